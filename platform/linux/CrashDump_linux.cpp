// Reading the crash handler's dump and resolving its frames: symbols from the
// ELF symbol tables of the mapped files, source lines through addr2line.
#include "platform/CrashDump.h"

#include <QFile>
#include <QFileInfo>
#include <QHash>
#include <QProcess>
#include <QRegularExpression>
#include <QStandardPaths>
#include <QStringList>

#include <algorithm>
#include <cstring>
#include <cxxabi.h>
#include <elf.h>
#include <memory>

namespace platform {

namespace {

// A dump is small; a larger file is not one of ours.
constexpr qint64 kMaxDumpBytes = 16 * 1024 * 1024;
// Frame lines beyond this count are dropped without an error, and the sections after them are
// still read.
constexpr int kMaxDumpFrames = 256;
// This limits a single addr2line run. There is one run per module, so a dump that touches several
// modules can take a multiple of it.
constexpr int kAddr2LineTimeoutMs = 15000;
const QString kUnknown = QStringLiteral("N/A");

// The "0x" prefix is optional. On failure *value is still written, as 0, so callers that ignore
// the result end up with a zero field.
bool parseHex(const QString &text, quint64 *value)
{
    QString t = text.trimmed();
    if (t.startsWith(QLatin1String("0x")))
        t = t.mid(2);
    bool ok = false;
    *value = t.toULongLong(&ok, 16);
    return ok;
}

// "start-end perms offset dev inode path"; the path may hold blanks.
bool parseMapping(const QString &line, CrashMapping *mapping)
{
    // Static, because the pattern is used for each map line and should be compiled once. Captures
    // 1 to 3 are start, end and offset; capture 4 is the rest of the line, empty for an anonymous
    // mapping.
    static const QRegularExpression pattern(QStringLiteral(
        "^([0-9a-fA-F]+)-([0-9a-fA-F]+)\\s+\\S+\\s+([0-9a-fA-F]+)\\s+\\S+\\s+\\d+\\s*(.*)$"));
    const QRegularExpressionMatch m = pattern.match(line);
    if (!m.hasMatch() || !parseHex(m.captured(1), &mapping->start) || !parseHex(m.captured(2), &mapping->end)
        || !parseHex(m.captured(3), &mapping->offset))
        return false;
    mapping->path = m.captured(4).trimmed();
    if (mapping->path.endsWith(QLatin1String(" (deleted)")))
        mapping->path.chop(10);
    // The end is exclusive, so a range with end equal to start covers no address and is refused.
    return mapping->end > mapping->start;
}

// ---- ELF symbol tables ----------------------------------------------------

struct ElfSymbol
{
    // An address as linked into the file, not a runtime address; it compares only with results of
    // vaddrForOffset().
    quint64 value;
    // Zero means the table records no size; symbolAt() then lets the symbol reach up to the next
    // one.
    quint64 size;
    QByteArray name;
};

// Maps one ELF file and copies out its loadable segments and function symbols. A lookup takes two
// steps: vaddrForOffset() turns a file offset into a virtual address, then symbolAt() turns that
// into a name. If loading stops early the lists stay empty and both lookups simply find nothing.
class ElfImage
{
public:
    explicit ElfImage(const QString &path)
    {
        m_file.setFileName(path);
        if (!m_file.open(QIODevice::ReadOnly))
            return;
        m_size = m_file.size();
        m_data = m_file.map(0, m_size);
        // Must come before the header is read: the mapping may have failed, or the file may be
        // shorter than an ELF header.
        if (!m_data || m_size < qint64(sizeof(Elf64_Ehdr)))
            return;
        const auto *eh = reinterpret_cast<const Elf64_Ehdr *>(m_data);
        // The structures used here are the Elf64 ones, and a 32-bit file lays out its headers
        // differently.
        if (std::memcmp(eh->e_ident, ELFMAG, SELFMAG) != 0 || eh->e_ident[EI_CLASS] != ELFCLASS64)
            return;
        // Set before the tables are read, so a file without symbols still counts as valid and its
        // addresses can still go to addr2line.
        m_valid = true;
        readSegments(eh);
        readSymbols(eh);
    }

    bool isValid() const { return m_valid; }

    // The ELF virtual address of a file offset, through the loadable segments.
    bool vaddrForOffset(quint64 fileOffset, quint64 *vaddr) const
    {
        for (const Elf64_Phdr &ph : m_segments) {
            // p_filesz rather than p_memsz, because zero-filled memory past it has no bytes in the
            // file. With p_offset 0x1000, p_vaddr 0x2000 and p_filesz 0x500, offset 0x1234 gives
            // 0x2234.
            if (fileOffset >= ph.p_offset && fileOffset < ph.p_offset + ph.p_filesz) {
                *vaddr = fileOffset - ph.p_offset + ph.p_vaddr;
                return true;
            }
        }
        return false;
    }

    QByteArray symbolAt(quint64 vaddr) const
    {
        // Finds the first symbol above the address, which needs m_symbols sorted by value. With
        // symbols at 0x1000 (size 0x40) and 0x1100, address 0x1020 steps back to the first and
        // matches, while 0x1050 lies past its end and gets no name.
        auto it = std::upper_bound(m_symbols.begin(), m_symbols.end(), vaddr,
                                   [](quint64 v, const ElfSymbol &s) { return v < s.value; });
        // The table is empty or starts above the address, so there is no earlier entry to step
        // back to.
        if (it == m_symbols.begin())
            return QByteArray();
        --it;
        // The nearest symbol at or below the address covers it, if any does.
        if (it->size == 0 || vaddr < it->value + it->size)
            return it->name;
        return QByteArray();
    }

private:
    template <typename T>
    const T *at(quint64 offset, quint64 count = 1) const
    {
        // Written with a subtraction and a division so that large values from the file cannot
        // overflow, as offset + count * sizeof(T) could. With a 100-byte file, offset 40 and
        // 24-byte entries, a count of 2 passes and 3 is refused.
        if (offset > quint64(m_size) || count > (quint64(m_size) - offset) / sizeof(T))
            return nullptr;
        return reinterpret_cast<const T *>(m_data + offset);
    }

    void readSegments(const Elf64_Ehdr *eh)
    {
        const auto *ph = at<Elf64_Phdr>(eh->e_phoff, eh->e_phnum);
        // ph[i] advances by sizeof(Elf64_Phdr), so a file with another entry size would be read
        // out of step.
        if (!ph || eh->e_phentsize != sizeof(Elf64_Phdr))
            return;
        for (int i = 0; i < eh->e_phnum; ++i) {
            if (ph[i].p_type == PT_LOAD)
                m_segments.append(ph[i]);
        }
    }

    void readSymbols(const Elf64_Ehdr *eh)
    {
        const auto *sh = at<Elf64_Shdr>(eh->e_shoff, eh->e_shnum);
        if (!sh || eh->e_shentsize != sizeof(Elf64_Shdr))
            return;
        for (int i = 0; i < eh->e_shnum; ++i) {
            // SHT_SYMTAB is the full table, which stripping removes; SHT_DYNSYM stays for dynamic
            // linking. Both are read, so a function listed in both appears twice at the same
            // address.
            if (sh[i].sh_type != SHT_SYMTAB && sh[i].sh_type != SHT_DYNSYM)
                continue;
            // sh_link of a symbol table is the index of its string table, so it is checked before
            // it indexes sh.
            if (sh[i].sh_link >= eh->e_shnum || sh[i].sh_entsize != sizeof(Elf64_Sym))
                continue;
            const Elf64_Shdr &strings = sh[sh[i].sh_link];
            const quint64 count = sh[i].sh_size / sizeof(Elf64_Sym);
            const auto *syms = at<Elf64_Sym>(sh[i].sh_offset, count);
            const char *names = at<char>(strings.sh_offset, strings.sh_size);
            if (!syms || !names)
                continue;
            for (quint64 k = 0; k < count; ++k) {
                const Elf64_Sym &sym = syms[k];
                const int type = ELF64_ST_TYPE(sym.st_info);
                // Keeps functions defined in this file; undefined entries are imports that live
                // elsewhere. The st_name check also keeps the subtraction for room from wrapping.
                if ((type != STT_FUNC && type != STT_GNU_IFUNC) || sym.st_shndx == SHN_UNDEF
                    || sym.st_value == 0 || sym.st_name >= strings.sh_size)
                    continue;
                const char *name = names + sym.st_name;
                // The bytes left in the string table. They bound the name's length even if its
                // terminating zero is absent, and 4096 caps it further.
                const size_t room = size_t(strings.sh_size - sym.st_name);
                m_symbols.append({sym.st_value, sym.st_size, QByteArray(name, int(qstrnlen(name, uint(qMin<size_t>(room, 4096)))))});
            }
        }
        // Sorted once after all sections are in, since symbolAt() does a binary search over the
        // merged list.
        std::sort(m_symbols.begin(), m_symbols.end(),
                  [](const ElfSymbol &a, const ElfSymbol &b) { return a.value < b.value; });
    }

    // Owns the mapping m_data points into, so it has to live as long as the image. QFile cannot be
    // copied, hence images are shared by pointer.
    QFile m_file;
    const uchar *m_data = nullptr;
    qint64 m_size = 0;
    bool m_valid = false;
    QVector<Elf64_Phdr> m_segments;
    QVector<ElfSymbol> m_symbols;
};

// The function's name without its parameter list: the report adds "()".
QString functionName(const QByteArray &mangled)
{
    int status = -1;
    // Plain C names are not mangled and fail here with a non-zero status; the raw name is then
    // used. A successful result is allocated with malloc and has to be freed.
    char *demangled = abi::__cxa_demangle(mangled.constData(), nullptr, nullptr, &status);
    QString name = status == 0 && demangled ? QString::fromUtf8(demangled) : QString::fromUtf8(mangled);
    std::free(demangled);
    // Drop trailing qualifiers and the outermost parenthesised parameter list.
    int end = name.size();
    // Walks back over endings such as " const &" to the closing parenthesis. Any other character,
    // as the bracket in "f(int) [clone .cold]", returns the name whole; "main" runs down to 0 and
    // is returned whole too.
    while (end > 0 && name.at(end - 1) != QLatin1Char(')')) {
        const QChar c = name.at(end - 1);
        if (!(c.isLetter() || c.isSpace() || c == QLatin1Char('&')))
            return name;
        --end;
    }
    if (end == 0)
        return name;
    int depth = 0;
    // Matching from the right finds the parameter list even when the name itself holds
    // parentheses: "A::operator()(int) const" becomes "A::operator()", and "run(void (*)(int))"
    // becomes "run".
    for (int i = end - 1; i >= 0; --i) {
        if (name.at(i) == QLatin1Char(')'))
            ++depth;
        else if (name.at(i) == QLatin1Char('(') && --depth == 0)
            return i > 0 ? name.left(i) : name;
    }
    return name;
}

// File and line of ELF addresses through addr2line, one call per module.
QVector<QPair<QString, QString>> sourceLines(const QString &module, const QVector<quint64> &vaddrs)
{
    // The result has one entry per address in the same order, already filled with the placeholder,
    // so each early return hands back a usable list.
    QVector<QPair<QString, QString>> result(vaddrs.size(), qMakePair(kUnknown, kUnknown));
    const QString tool = QStandardPaths::findExecutable(QStringLiteral("addr2line"));
    if (tool.isEmpty() || vaddrs.isEmpty())
        return result;
    // Without options for function names or inlined frames, addr2line prints one line per address
    // in argument order, so output line i belongs to vaddrs[i].
    QStringList args{QStringLiteral("-e"), module};
    for (quint64 a : vaddrs)
        args << QStringLiteral("0x%1").arg(a, 0, 16);
    QProcess process;
    process.setProcessChannelMode(QProcess::SeparateChannels);
    process.start(tool, args);
    // Also false when the tool could not be started. After a timeout the process is killed and
    // briefly waited for, so it is not still running when the QProcess is destroyed.
    if (!process.waitForFinished(kAddr2LineTimeoutMs)) {
        process.kill();
        process.waitForFinished(1000);
        return result;
    }
    const QStringList lines = QString::fromUtf8(process.readAllStandardOutput()).split(QLatin1Char('\n'));
    for (int i = 0; i < vaddrs.size() && i < lines.size(); ++i) {
        QString text = lines[i].trimmed();
        // "a.cpp:42 (discriminator 3)" is cut to "a.cpp:42"; otherwise the line part would not
        // parse as a number.
        const int discriminator = text.indexOf(QLatin1String(" (discriminator"));
        if (discriminator >= 0)
            text.truncate(discriminator);
        // The last colon, because the path may contain colons itself.
        const int colon = text.lastIndexOf(QLatin1Char(':'));
        if (colon <= 0)
            continue;
        const QString file = text.left(colon);
        const QString line = text.mid(colon + 1);
        if (file != QLatin1String("??"))
            result[i].first = file;
        bool numeric = false;
        const int number = line.toInt(&numeric);
        if (numeric && number > 0)
            result[i].second = QString::number(number);
    }
    return result;
}

} // namespace

// A failure to open, an oversized file or a wrong first line leaves *dump untouched. A missing
// signal is noticed only at the end, when *dump has already been overwritten. The error pointer
// may be null.
bool readCrashDump(const QString &path, CrashDump *dump, QString *error)
{
    auto fail = [error](const QString &why) {
        if (error)
            *error = why;
        return false;
    };
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return fail(file.errorString());
    if (file.size() > kMaxDumpBytes)
        return fail(QStringLiteral("dump larger than %1 bytes").arg(kMaxDumpBytes));
    const QStringList lines = QString::fromUtf8(file.readAll()).split(QLatin1Char('\n'));
    if (lines.isEmpty() || !lines.first().startsWith(QLatin1String("vexocast crash dump ")))
        return fail(QStringLiteral("not a crash dump"));

    *dump = CrashDump();
    // A heading line switches the section for the lines after it, so sections may come in any
    // order. Lines that do not parse in their section are skipped rather than failing the whole
    // dump.
    enum Section { Head, Registers, Frames, Maps } section = Head;
    for (int i = 1; i < lines.size(); ++i) {
        const QString &line = lines[i];
        if (line == QLatin1String("Registers:")) {
            section = Registers;
            continue;
        }
        if (line == QLatin1String("Frames:")) {
            section = Frames;
            continue;
        }
        if (line == QLatin1String("Maps:")) {
            section = Maps;
            continue;
        }
        if (line.isEmpty())
            continue;
        switch (section) {
        case Head: {
            const int colon = line.indexOf(QLatin1String(": "));
            if (colon < 0)
                break;
            const QString key = line.left(colon);
            // The split is at the first ": ", so a value may contain further colons.
            const QString value = line.mid(colon + 2);
            if (key == QLatin1String("Signal")) {
                // "11 SIGSEGV" gives number 11 and name "SIGSEGV"; the name takes everything after
                // the first blank.
                dump->signalNumber = value.section(QLatin1Char(' '), 0, 0).toInt();
                dump->signalName = value.section(QLatin1Char(' '), 1);
            } else if (key == QLatin1String("Code")) {
                dump->signalCode = value.toInt();
            } else if (key == QLatin1String("FaultAddress")) {
                parseHex(value, &dump->faultAddress);
            } else if (key == QLatin1String("InstructionAddress")) {
                parseHex(value, &dump->instructionAddress);
            } else if (key == QLatin1String("Pid")) {
                dump->pid = value.toLongLong();
            } else if (key == QLatin1String("Tid")) {
                dump->tid = value.toLongLong();
            } else if (key == QLatin1String("Time")) {
                dump->time = value;
            } else if (key == QLatin1String("CrashLog")) {
                dump->crashLogPath = value;
            } else if (key == QLatin1String("CrashLogOffset")) {
                dump->crashLogOffset = value.toLongLong();
            }
            break;
        }
        case Registers: {
            const int space = line.indexOf(QLatin1Char(' '));
            CrashRegister reg;
            // A register needs a non-empty name before the blank and a hexadecimal value after it,
            // as in "rip 0x401000".
            if (space > 0 && parseHex(line.mid(space + 1), &reg.value)) {
                reg.name = line.left(space);
                dump->registers.append(reg);
            }
            break;
        }
        case Frames: {
            quint64 address = 0;
            if (dump->frames.size() < kMaxDumpFrames && parseHex(line, &address))
                dump->frames.append(address);
            break;
        }
        case Maps: {
            CrashMapping mapping;
            if (parseMapping(line, &mapping))
                dump->mappings.append(mapping);
            break;
        }
        }
    }
    // The number stays 0 when the Signal line is absent or does not parse.
    if (dump->signalNumber <= 0)
        return fail(QStringLiteral("dump without a signal"));
    return true;
}

// Returns one entry per dump frame, in order. Each step fills its own fields, so a frame that
// fails midway keeps what was found and shows the placeholder for the rest.
QVector<CrashFrameInfo> resolveCrashFrames(const CrashDump &dump)
{
    QVector<CrashFrameInfo> frames(dump.frames.size(), CrashFrameInfo{kUnknown, kUnknown, kUnknown, kUnknown});
    // Each file is opened and its symbols read once per call, however many frames fall in it. A
    // file that could not be loaded is kept as well and not tried again.
    QHash<QString, std::shared_ptr<ElfImage>> images;
    // Per module: the frames that fall in it and their ELF addresses.
    QHash<QString, QVector<QPair<int, quint64>>> byModule;

    for (int i = 0; i < dump.frames.size(); ++i) {
        // Frames above the first hold return addresses: look up the call
        // instruction just before them.
        const quint64 address = i == 0 ? dump.frames[i] : dump.frames[i] - 1;
        const CrashMapping *mapping = nullptr;
        for (const CrashMapping &m : dump.mappings) {
            if (address >= m.start && address < m.end) {
                mapping = &m;
                break;
            }
        }
        if (!mapping || mapping->path.isEmpty())
            continue;
        frames[i].module = QFileInfo(mapping->path).fileName();
        if (frames[i].module.isEmpty())
            frames[i].module = mapping->path;
        // Names such as "[vdso]" are not files: the module is reported, but there is nothing to
        // open.
        if (!mapping->path.startsWith(QLatin1Char('/')))
            continue;
        std::shared_ptr<ElfImage> &image = images[mapping->path];
        if (!image)
            image = std::make_shared<ElfImage>(mapping->path);
        quint64 vaddr = 0;
        // The runtime address becomes a file offset first. With a mapping at 0x7f0000001000 and
        // offset 0x2000, address 0x7f0000001234 is file offset 0x2234.
        if (!image->isValid() || !image->vaddrForOffset(address - mapping->start + mapping->offset, &vaddr))
            continue;
        const QByteArray symbol = image->symbolAt(vaddr);
        if (!symbol.isEmpty())
            frames[i].symbol = functionName(symbol);
        // Added even when no symbol was found, since addr2line may still know the line. The index
        // i leads the answer back to its frame.
        byModule[mapping->path].append(qMakePair(i, vaddr));
    }

    for (auto it = byModule.cbegin(); it != byModule.cend(); ++it) {
        QVector<quint64> vaddrs;
        for (const auto &entry : it.value())
            vaddrs.append(entry.second);
        const auto lines = sourceLines(it.key(), vaddrs);
        // vaddrs was built in the order of it.value(), so position k means the same frame in both
        // lists.
        for (int k = 0; k < it.value().size(); ++k) {
            CrashFrameInfo &frame = frames[it.value()[k].first];
            frame.file = lines[k].first;
            frame.line = lines[k].second;
        }
    }
    return frames;
}

} // namespace platform
