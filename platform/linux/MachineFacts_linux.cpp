#include "platform/MachineFacts.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

namespace platform {

namespace {

constexpr qint64 kMaxFactBytes = 4096;
// Device-mapper and RAID devices stack on others; we follow their first
// underlying device this many levels down at most.
constexpr int kMaxStackDepth = 8;

// The first line of a small text file, trimmed; empty when unreadable.
QString readFact(const QString &path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return QString();
    const QByteArray bytes = file.read(kMaxFactBytes);
    const int end = bytes.indexOf('\n');
    return QString::fromUtf8(end >= 0 ? bytes.left(end) : bytes).trimmed();
}

// "major:minor" of the file system mounted on "/", from mountinfo's third
// field on the line whose fifth field is "/".
QString rootDeviceNumber(const QString &root)
{
    QFile file(root + QStringLiteral("/proc/self/mountinfo"));
    if (!file.open(QIODevice::ReadOnly))
        return QString();
    QString found;
    while (!file.atEnd()) {
        const QList<QByteArray> fields = file.readLine(kMaxFactBytes).split(' ');
        if (fields.size() > 4 && fields.at(4) == "/")
            found = QString::fromLatin1(fields.at(2)); // a later mount over "/" hides an earlier one
    }
    return found;
}

// The sysfs folder of the whole disk that holds a block device: a partition's
// parent, and for a stacked device its first underlying device's disk.
QString diskFolder(const QString &root, const QString &deviceNumber)
{
    if (deviceNumber.isEmpty())
        return QString();
    QString folder = QFileInfo(root + QStringLiteral("/sys/dev/block/") + deviceNumber).canonicalFilePath();
    for (int depth = 0; depth < kMaxStackDepth && !folder.isEmpty(); ++depth) {
        if (QFileInfo::exists(folder + QStringLiteral("/partition")))
            folder = QFileInfo(folder).path();
        const QStringList below = QDir(folder + QStringLiteral("/slaves"))
                                      .entryList(QDir::Dirs | QDir::NoDotAndDotDot, QDir::Name);
        if (below.isEmpty())
            return folder;
        folder = QFileInfo(folder + QStringLiteral("/slaves/") + below.first()).canonicalFilePath();
    }
    return QString();
}

QString diskSerial(const QString &disk)
{
    if (disk.isEmpty())
        return QString();
    for (const char *name : {"serial", "device/serial", "wwid", "device/wwid"}) {
        const QString value = readFact(disk + QLatin1Char('/') + QLatin1String(name));
        if (!value.isEmpty())
            return value;
    }
    return QString();
}

} // namespace

MachineFacts readMachineFacts(const QString &root)
{
    const QString dmi = root + QStringLiteral("/sys/class/dmi/id/");
    MachineFacts facts;
    facts.vendor = readFact(dmi + QStringLiteral("sys_vendor"));
    facts.productUuid = readFact(dmi + QStringLiteral("product_uuid"));
    facts.biosSerial = readFact(dmi + QStringLiteral("product_serial"));
    facts.machineId = readFact(root + QStringLiteral("/etc/machine-id"));
    facts.diskSerial = diskSerial(diskFolder(root, rootDeviceNumber(root)));
    return facts;
}

} // namespace platform
