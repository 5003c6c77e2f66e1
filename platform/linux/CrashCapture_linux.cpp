// Fatal-signal handlers. Everything the handler touches is prepared at
// installation: paths, buffers, the time-zone offset and the unwinder. Inside
// the handler only async-signal-safe calls are made (open, write, read,
// lseek, mkdir, close, clock_gettime, send, sigaction, raise, pause) plus the
// local unwinder of libunwind, whose stepping is documented as signal-safe.
#include "platform/CrashCapture.h"

#define UNW_LOCAL_ONLY
#include <libunwind.h>

#include <QFile>
#include <QFileInfo>

#include <atomic>
#include <cerrno>
#include <climits>
#include <csignal>
#include <cstring>
#include <ctime>
#include <fcntl.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/syscall.h>
#include <ucontext.h>
#include <unistd.h>

namespace platform {

namespace {

constexpr int kMaxFrames = 100;
// The reserve the handler runs on after a stack overflow.
constexpr size_t kAltStackBytes = 131072;
constexpr size_t kPathBytes = PATH_MAX + 64;

const int kCrashSignals[] = {SIGSEGV, SIGBUS, SIGILL, SIGFPE, SIGABRT, SIGTRAP, SIGSYS};

// Static storage for all the handler needs, because it can neither allocate memory nor count on
// much stack. Settings are filled in by installCrashCapture(); the scratch part belongs to the
// thread that has claimed handlingTid.
struct CaptureState
{
    char dumpFolder[kPathBytes];
    char logFolder[kPathBytes];
    char dumpPrefix[64];
    char version[64];
    // A socket to the watching process, or -1 for none. It is not duplicated, so it must stay open
    // as long as the handlers are installed.
    int notifyFd = -1;
    long utcOffsetSeconds = 0;
    // Thread id of the thread writing the report, 0 while there is none.
    std::atomic<long> handlingTid{0};

    // Scratch space of the handler.
    char dumpPath[kPathBytes];
    char logPath[kPathBytes];
    // Kept apart from the other paths because makeFolders() cuts its copy at each slash while it
    // works.
    char mkdirPath[kPathBytes];
    char timeText[32];
    char copyBuffer[4096];
    unw_word_t frames[kMaxFrames];
    int frameCount = 0;
};

CaptureState g_state;
alignas(16) char g_mainAltStack[kAltStackBytes];

// ---- async-signal-safe text output ---------------------------------------

size_t textLength(const char *s)
{
    size_t n = 0;
    while (s[n])
        ++n;
    return n;
}

// Carries on after a partial write or an interruption and gives up silently on any other error, as
// there is nobody to report it to.
void writeAll(int fd, const char *data, size_t length)
{
    while (length > 0) {
        const ssize_t n = ::write(fd, data, length);
        if (n < 0) {
            if (errno == EINTR)
                continue;
            return;
        }
        data += n;
        length -= size_t(n);
    }
}

// A small buffered writer on a descriptor.
class SafeWriter
{
public:
    explicit SafeWriter(int fd) : m_fd(fd) {}
    // Leaving the scope is what gets the last bytes out. The descriptor itself is not closed.
    ~SafeWriter() { flush(); }

    SafeWriter &text(const char *s)
    {
        while (*s)
            put(*s++);
        return *this;
    }
    // Collects the digits from the lowest up and puts them out in reverse. minDigits only pads: 11
    // with 8 digits gives "0000000B", while a longer value is written in full.
    SafeWriter &hex(unsigned long long value, int minDigits)
    {
        char digits[32];
        int n = 0;
        do {
            digits[n++] = "0123456789ABCDEF"[value & 0xF];
            value >>= 4;
        } while (value != 0 && n < 32);
        while (n < minDigits && n < 32)
            digits[n++] = '0';
        while (n > 0)
            put(digits[--n]);
        return *this;
    }
    SafeWriter &dec(long long value)
    {
        char digits[24];
        int n = 0;
        // Negating as unsigned also works for the smallest long long, whose positive counterpart
        // does not fit the signed type.
        unsigned long long v = value < 0 ? 0ULL - static_cast<unsigned long long>(value)
                                         : static_cast<unsigned long long>(value);
        do {
            digits[n++] = char('0' + v % 10);
            v /= 10;
        } while (v != 0);
        if (value < 0)
            put('-');
        while (n > 0)
            put(digits[--n]);
        return *this;
    }
    void flush()
    {
        if (m_used > 0 && m_fd >= 0)
            writeAll(m_fd, m_buffer, m_used);
        m_used = 0;
    }

private:
    void put(char c)
    {
        if (m_used == sizeof(m_buffer))
            flush();
        m_buffer[m_used++] = c;
    }

    int m_fd;
    char m_buffer[512];
    size_t m_used = 0;
};

// Appends src to dst (capacity cap), always terminated.
void appendText(char *dst, size_t cap, const char *src)
{
    size_t n = textLength(dst);
    // Text that does not fit is cut off without notice: with a capacity of 8, "abc" plus "defghij"
    // becomes "abcdefg".
    while (*src && n + 1 < cap)
        dst[n++] = *src++;
    dst[n] = '\0';
}

void copyText(char *dst, size_t cap, const char *src)
{
    dst[0] = '\0';
    appendText(dst, cap, src);
}

// Creates the folder and its missing parents (like mkdir -p).
void makeFolders(const char *path, mode_t mode)
{
    copyText(g_state.mkdirPath, sizeof(g_state.mkdirPath), path);
    char *p = g_state.mkdirPath;
    // Starts behind the first character so that a leading '/' is not cut down to an empty path.
    // Results of mkdir are ignored: folders that exist already fail harmlessly, and a real failure
    // shows when the file in them is opened.
    for (char *s = p + 1; *s; ++s) {
        if (*s == '/') {
            *s = '\0';
            ::mkdir(p, 0755);
            *s = '/';
        }
    }
    ::mkdir(p, mode);
}

// Local time as "yyyy-MM-dd hh-mm-ss", from the offset taken at installation
// (localtime() is not safe here).
void formatLocalTime(char *out)
{
    struct timespec now;
    ::clock_gettime(CLOCK_REALTIME, &now);
    // The offset is not refreshed, so after a change to or from summer time the text keeps the
    // time that applied at installation.
    long long t = static_cast<long long>(now.tv_sec) + g_state.utcOffsetSeconds;
    long long days = t / 86400;
    long long secs = t % 86400;
    // Division rounds towards zero, so a moment before 1970 needs correcting: -1 second becomes
    // second 86399 of day -1.
    if (secs < 0) {
        secs += 86400;
        --days;
    }
    // Civil date from days since 1970-01-01 (H. Hinnant's algorithm).
    days += 719468;
    // The shifted count starts at 1 March of year 0, which puts the leap day at the end of a year.
    // An era is 400 years or 146097 days. For 1970-01-01, day 719468 gives era 4, day 135080 of
    // the era, year 369 of the era and day 306 of that year.
    const long long era = (days >= 0 ? days : days - 146096) / 146097;
    const long long doe = days - era * 146097;
    const long long yoe = (doe - doe / 1460 + doe / 36524 - doe / 146096) / 365;
    long long year = yoe + era * 400;
    const long long doy = doe - (365 * yoe + yoe / 4 - yoe / 100);
    // Counts months from March as 0. Day 306 gives 10, which becomes January, and day 1; since
    // January and February belong to the next calendar year, 1969 turns into 1970 below.
    const long long mp = (5 * doy + 2) / 153;
    const long long day = doy - (153 * mp + 2) / 5 + 1;
    const long long month = mp < 10 ? mp + 3 : mp - 9;
    if (month <= 2)
        ++year;
    const long long fields[] = {year, month, day, secs / 3600, (secs / 60) % 60, secs % 60};
    const char separators[] = {'-', '-', ' ', '-', '-', '\0'};
    int n = 0;
    for (int i = 0; i < 6; ++i) {
        const int width = i == 0 ? 4 : 2;
        long long v = fields[i];
        // Fills each field from its last digit back, which supplies the leading zeros: 3 becomes
        // "03". The text takes 19 characters plus the terminator and is used in file names.
        for (int d = width - 1; d >= 0; --d) {
            out[n + d] = char('0' + v % 10);
            v /= 10;
        }
        n += width;
        if (separators[i])
            out[n++] = separators[i];
    }
    out[n] = '\0';
}

const char *signalName(int sig)
{
    switch (sig) {
    case SIGSEGV: return "SIGSEGV";
    case SIGBUS: return "SIGBUS";
    case SIGILL: return "SIGILL";
    case SIGFPE: return "SIGFPE";
    case SIGABRT: return "SIGABRT";
    case SIGTRAP: return "SIGTRAP";
    case SIGSYS: return "SIGSYS";
    default: return "signal";
    }
}

// For the other signals si_addr is no fault address; with a raised SIGABRT the same bytes hold the
// sender's process and user id.
bool faultHasAddress(int sig)
{
    return sig == SIGSEGV || sig == SIGBUS || sig == SIGILL || sig == SIGFPE || sig == SIGTRAP;
}

unsigned long long instructionPointer(const ucontext_t *uc)
{
#if defined(__x86_64__)
    return static_cast<unsigned long long>(uc->uc_mcontext.gregs[REG_RIP]);
#elif defined(__aarch64__)
    return static_cast<unsigned long long>(uc->uc_mcontext.pc);
#else
    (void)uc;
    return 0;
#endif
}

void writeRegisters(SafeWriter &out, const ucontext_t *uc)
{
#if defined(__x86_64__)
    // The order must match the register indexes of gregs, because the loop pairs names and values
    // by position.
    static const char *const names[] = {"r8", "r9", "r10", "r11", "r12", "r13", "r14", "r15",
                                        "rdi", "rsi", "rbp", "rbx", "rdx", "rax", "rcx", "rsp",
                                        "rip", "eflags", "csgsfs", "err", "trapno", "oldmask", "cr2"};
    for (int i = 0; i < NGREG && i < int(sizeof(names) / sizeof(names[0])); ++i)
        out.text(names[i]).text(" 0x").hex(static_cast<unsigned long long>(uc->uc_mcontext.gregs[i]), 16).text("\n");
#elif defined(__aarch64__)
    for (int i = 0; i < 31; ++i)
        out.text("x").dec(i).text(" 0x").hex(uc->uc_mcontext.regs[i], 16).text("\n");
    out.text("sp 0x").hex(uc->uc_mcontext.sp, 16).text("\n");
    out.text("pc 0x").hex(uc->uc_mcontext.pc, 16).text("\n");
    out.text("pstate 0x").hex(uc->uc_mcontext.pstate, 16).text("\n");
#else
    (void)out;
    (void)uc;
#endif
}

// Walks the interrupted thread's stack from the signal's context.
void collectFrames(ucontext_t *uc)
{
    g_state.frameCount = 0;
    unw_cursor_t cursor;
#if defined(__x86_64__)
    // On x86-64 libunwind's context is the ucontext_t itself, so the walk can
    // start at the faulting instruction.
    if (unw_init_local2(&cursor, reinterpret_cast<unw_context_t *>(uc), UNW_INIT_SIGNAL_FRAME) != 0)
        return;
#else
    unw_context_t context;
    if (unw_getcontext(&context) != 0 || unw_init_local(&cursor, &context) != 0)
        return;
    // Without a usable signal context the faulting instruction goes first and
    // the walk of the handler's own frames follows.
    if (const unsigned long long pc = instructionPointer(uc))
        g_state.frames[g_state.frameCount++] = pc;
#endif
    // The first address is stored before any step, so a frame is left even if the stack cannot be
    // walked. The count is tested before stepping on, which keeps a looping or very deep stack
    // within the array.
    do {
        unw_word_t ip = 0;
        if (unw_get_reg(&cursor, UNW_REG_IP, &ip) != 0 || ip == 0)
            break;
        g_state.frames[g_state.frameCount++] = ip;
    } while (g_state.frameCount < kMaxFrames && unw_step(&cursor) > 0);
}

// Addresses differ from run to run, so the dump needs the map to relate each frame to its module
// and offset. The copy goes through the static buffer, past any SafeWriter.
void copyMemoryMap(int out)
{
    const int in = ::open("/proc/self/maps", O_RDONLY | O_CLOEXEC);
    if (in < 0)
        return;
    for (;;) {
        const ssize_t n = ::read(in, g_state.copyBuffer, sizeof(g_state.copyBuffer));
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0)
            break;
        writeAll(out, g_state.copyBuffer, size_t(n));
    }
    ::close(in);
}

void writeRawReport(int fd, int sig, int code, unsigned long long pc)
{
    SafeWriter out(fd);
    // The casts to unsigned int keep negative codes at eight digits: SIGSEGV (11) is written as
    // 0000000B and a si_code of -6 as FFFFFFFA.
    out.text("ErrorCode:").hex(static_cast<unsigned int>(sig), 8).text("\r\n");
    out.text("Address:").hex(pc, 8).text("\r\n");
    out.text("Flags:").hex(static_cast<unsigned int>(code), 8).text("\r\n");
    out.text("Version:").text(g_state.version).text("\r\n");
    out.text("CallStack:\r\n");
    for (int i = 0; i < g_state.frameCount; ++i)
        out.text("0x").hex(g_state.frames[i], 16).text("():[N/A](File:N/A@LineN/A)\r\n");
}

// The dump's head and registers go first, so that even a walk that fails on
// a wrecked stack leaves them behind.
void writeDumpHead(int fd, int sig, const siginfo_t *info, const ucontext_t *uc, long tid,
                   long long logOffset)
{
    // Its destructor flushes on return, so the head has been written before crashFilter() starts
    // the stack walk.
    SafeWriter out(fd);
    out.text("vexocast crash dump 1\n");
    out.text("Signal: ").dec(sig).text(" ").text(signalName(sig)).text("\n");
    out.text("Code: ").dec(info->si_code).text("\n");
    const unsigned long long fault =
        faultHasAddress(sig) ? reinterpret_cast<unsigned long long>(info->si_addr) : 0ULL;
    out.text("FaultAddress: 0x").hex(fault, 16).text("\n");
    out.text("InstructionAddress: 0x").hex(instructionPointer(uc), 16).text("\n");
    out.text("Pid: ").dec(::getpid()).text("\n");
    out.text("Tid: ").dec(tid).text("\n");
    out.text("Time: ").text(g_state.timeText).text("\n");
    out.text("CrashLog: ").text(g_state.logPath).text("\n");
    out.text("CrashLogOffset: ").dec(logOffset).text("\n");
    out.text("Registers:\n");
    writeRegisters(out, uc);
}

void writeDumpFrames(int fd)
{
    SafeWriter out(fd);
    out.text("Frames:\n");
    for (int i = 0; i < g_state.frameCount; ++i)
        out.text("0x").hex(g_state.frames[i], 16).text("\n");
    out.text("Maps:\n");
    // copyMemoryMap() writes straight to the descriptor. Without this flush the buffered frames
    // would end up behind the map.
    out.flush();
    copyMemoryMap(fd);
}

// Sends the dump's path as one line. The newline takes the place of the terminator for the
// duration of the sending, so no second buffer is needed, and the terminator is put back
// afterwards.
void notifyWatcher()
{
    if (g_state.notifyFd < 0)
        return;
    const size_t length = textLength(g_state.dumpPath);
    g_state.dumpPath[length] = '\n';
    const char *p = g_state.dumpPath;
    size_t left = length + 1;
    while (left > 0) {
        // MSG_NOSIGNAL turns a closed peer into an error instead of a SIGPIPE that would end the
        // process in the middle of the report.
        const ssize_t n = ::send(g_state.notifyFd, p, left, MSG_NOSIGNAL);
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0)
            break;
        p += n;
        left -= size_t(n);
    }
    g_state.dumpPath[length] = '\0';
}

// Restores the default action so that the process still ends by the original signal, and its
// parent sees the real cause.
void resetAndRaise(int sig)
{
    struct sigaction dfl;
    std::memset(&dfl, 0, sizeof(dfl));
    dfl.sa_handler = SIG_DFL;
    sigemptyset(&dfl.sa_mask);
    ::sigaction(sig, &dfl, nullptr);
    // The signal is blocked while its handler runs: it arrives with the
    // default action as soon as the handler returns.
    ::raise(sig);
}

// Runs on the alternative stack. The first thread to arrive opens the log, then opens and
// announces the dump and writes its head; only then does it walk the stack, the step most likely
// to fail, and write the frames and the log report.
void crashFilter(int sig, siginfo_t *info, void *context)
{
    const int savedErrno = errno;
    auto *uc = static_cast<ucontext_t *>(context);
    const long tid = ::syscall(SYS_gettid);

    long expected = 0;
    // Thread ids are never 0, so 0 can mean unclaimed. When the exchange fails, expected holds the
    // id of the thread that got here first, which tells a fault within the handler from a crash in
    // a second thread.
    if (!g_state.handlingTid.compare_exchange_strong(expected, tid)) {
        if (expected == tid) {
            // A fault inside the handler itself: give up at once.
            resetAndRaise(sig);
            return;
        }
        // Another thread is writing the report; it ends the process.
        for (;;)
            ::pause();
    }

    // Taken once, so the log, the dump and the time inside the dump agree.
    formatLocalTime(g_state.timeText);
    const unsigned long long pc = instructionPointer(uc);

    // Crash log: its path and where this report starts go into the dump.
    copyText(g_state.logPath, sizeof(g_state.logPath), g_state.logFolder);
    appendText(g_state.logPath, sizeof(g_state.logPath), "/crash-");
    appendText(g_state.logPath, sizeof(g_state.logPath), g_state.timeText);
    appendText(g_state.logPath, sizeof(g_state.logPath), ".log");
    makeFolders(g_state.logFolder, 0700);
    // Appends, so a second crash within the same second keeps the earlier report. Seeking to the
    // end then gives the start of this one: 300 for a log of 300 bytes, 0 for a new file. It stays
    // -1 if the log cannot be opened.
    const int logFd = ::open(g_state.logPath, O_WRONLY | O_CREAT | O_APPEND | O_CLOEXEC, 0600);
    long long logOffset = -1;
    if (logFd >= 0)
        logOffset = ::lseek(logFd, 0, SEEK_END);

    copyText(g_state.dumpPath, sizeof(g_state.dumpPath), g_state.dumpFolder);
    appendText(g_state.dumpPath, sizeof(g_state.dumpPath), "/");
    appendText(g_state.dumpPath, sizeof(g_state.dumpPath), g_state.dumpPrefix);
    appendText(g_state.dumpPath, sizeof(g_state.dumpPath), "_");
    appendText(g_state.dumpPath, sizeof(g_state.dumpPath), g_state.timeText);
    appendText(g_state.dumpPath, sizeof(g_state.dumpPath), ".dmp");
    makeFolders(g_state.dumpFolder, 0700);
    const int dumpFd = ::open(g_state.dumpPath, O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0600);
    if (dumpFd >= 0) {
        // The watcher reads the dump only after this process has ended, so
        // it may hear of it before it is complete.
        notifyWatcher();
        writeDumpHead(dumpFd, sig, info, uc, tid, logOffset);
    }
    collectFrames(uc);
    if (dumpFd >= 0) {
        writeDumpFrames(dumpFd);
        ::close(dumpFd);
    }
    if (logFd >= 0) {
        writeRawReport(logFd, sig, info->si_code, pc);
        ::close(logFd);
    }

    errno = savedErrno;
    resetAndRaise(sig);
}

// Refuses what does not fit instead of cutting it, since a shortened path would point elsewhere. A
// 64-byte field takes 63 bytes plus the terminator. A zero byte inside the value would cut it just
// the same, so it is refused too.
bool copySetting(char *dst, size_t cap, const QByteArray &value)
{
    if (size_t(value.size()) + 1 > cap || value.contains('\0'))
        return false;
    std::memcpy(dst, value.constData(), size_t(value.size()));
    dst[value.size()] = '\0';
    return true;
}

// Applies to the calling thread only. A handler cannot run on an overflowed stack, so each thread
// needs such a reserve of its own.
bool setAltStack(void *base, size_t size)
{
    stack_t ss;
    std::memset(&ss, 0, sizeof(ss));
    ss.ss_sp = base;
    ss.ss_size = size;
    ss.ss_flags = 0;
    return ::sigaltstack(&ss, nullptr) == 0;
}

// Owns the alternative stack of one thread and gives it back when the thread ends. It is disabled
// before being freed, or a late signal would run on released memory.
struct ThreadAltStack
{
    void *base = nullptr;
    ~ThreadAltStack()
    {
        if (!base)
            return;
        stack_t ss;
        std::memset(&ss, 0, sizeof(ss));
        ss.ss_flags = SS_DISABLE;
        ::sigaltstack(&ss, nullptr);
        ::free(base);
    }
};

} // namespace

// Fills in the settings before any handler is installed, so a signal never meets half-copied
// paths. The calling thread gets the static stack; other threads have to call
// prepareCrashStackForThisThread() themselves. A false result can also mean that only some of the
// signals are covered.
bool installCrashCapture(const CrashCaptureSetup &setup)
{
    if (!copySetting(g_state.dumpFolder, sizeof(g_state.dumpFolder), QFile::encodeName(setup.dumpFolder))
        || !copySetting(g_state.logFolder, sizeof(g_state.logFolder), QFile::encodeName(setup.logFolder))
        || !copySetting(g_state.dumpPrefix, sizeof(g_state.dumpPrefix), setup.dumpPrefix)
        || !copySetting(g_state.version, sizeof(g_state.version), setup.versionText))
        return false;
    g_state.notifyFd = setup.notifyFd;

    const time_t now = ::time(nullptr);
    struct tm local;
    if (::localtime_r(&now, &local))
        g_state.utcOffsetSeconds = local.tm_gmtoff;

    // Let the unwinder set itself up now rather than inside the handler.
    unw_context_t context;
    unw_cursor_t cursor;
    if (unw_getcontext(&context) == 0 && unw_init_local(&cursor, &context) == 0)
        unw_step(&cursor);

    if (!setAltStack(g_mainAltStack, sizeof(g_mainAltStack)))
        return false;

    struct sigaction action;
    std::memset(&action, 0, sizeof(action));
    action.sa_sigaction = crashFilter;
    // SA_SIGINFO supplies the fault details and the register context that crashFilter() reads;
    // SA_ONSTACK selects the alternative stack.
    action.sa_flags = SA_SIGINFO | SA_ONSTACK;
    // An empty mask blocks only the signal being handled. A different fault inside the handler
    // therefore enters crashFilter() again, where the thread id check ends it.
    sigemptyset(&action.sa_mask);
    bool ok = true;
    // The call stands before "&& ok", so the remaining signals are still installed after one has
    // failed.
    for (const int sig : kCrashSignals)
        ok = ::sigaction(sig, &action, nullptr) == 0 && ok;
    return ok;
}

// Has to be called on the thread it is meant for. Further calls on that thread return true without
// allocating again.
bool prepareCrashStackForThisThread()
{
    thread_local ThreadAltStack stack;
    if (stack.base)
        return true;
    void *base = ::malloc(kAltStackBytes);
    if (!base)
        return false;
    if (!setAltStack(base, kAltStackBytes)) {
        ::free(base);
        return false;
    }
    // Set only once the kernel has accepted the stack, so the destructor at thread end has nothing
    // to undo after a failure.
    stack.base = base;
    return true;
}

QString currentExecutablePath()
{
    char buffer[PATH_MAX + 1];
    // readlink() adds no terminator, so the length it returns is what bounds the text. A failure
    // gives an empty string.
    const ssize_t n = ::readlink("/proc/self/exe", buffer, PATH_MAX);
    if (n <= 0)
        return QString();
    return QFile::decodeName(QByteArray(buffer, int(n)));
}

} // namespace platform
