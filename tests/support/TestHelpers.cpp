#include "tests/support/TestHelpers.h"

#include <QFile>
#include <QProcess>
#include <QTcpServer>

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

quint16 refusedPort()
{
    QTcpServer probe;
    if (!probe.listen(QHostAddress::LocalHost))
        return 0;
    return probe.serverPort();
}

bool inIsolatedNetwork()
{
    return !qEnvironmentVariableIsEmpty("VEXOCAST_TEST_NETNS");
}

} // namespace testhelpers
