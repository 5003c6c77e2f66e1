#include "tests/support/TestHelpers.h"

#include <QFile>
#include <QProcess>
#include <QRegularExpression>

#include <sys/stat.h>

namespace testhelpers {

QString clientExecutable()
{
    return QString::fromUtf8(qgetenv("VEXOCAST_CLIENT_EXE"));
}

QByteArray readFile(const QString &path)
{
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly))
        return QByteArray();
    return f.readAll();
}

int fileMode(const QString &path)
{
    struct stat st;
    if (::stat(QFile::encodeName(path).constData(), &st) != 0)
        return -1;
    return int(st.st_mode & 0777);
}

bool inIsolatedNetwork()
{
    return !qEnvironmentVariableIsEmpty("VEXOCAST_TEST_NETNS");
}

QPoint clientWindowPosition()
{
    QProcess info;
    info.start(QStringLiteral("xwininfo"), {QStringLiteral("-root"), QStringLiteral("-tree")});
    if (!info.waitForFinished(5000))
        return QPoint(-1, -1);
    const QString out = QString::fromUtf8(info.readAllStandardOutput());
    const auto m = QRegularExpression(QStringLiteral(
        ": \\(\\\"vexocastClient\\\" \\\"vexocastClient\\\"\\)\\s+"
        "\\d+x\\d+[+-]\\d+[+-]\\d+\\s+\\+(-?\\d+)\\+(-?\\d+)")).match(out);
    if (!m.hasMatch())
        return QPoint(-1, -1);
    return QPoint(m.captured(1).toInt(), m.captured(2).toInt());
}

} // namespace testhelpers
