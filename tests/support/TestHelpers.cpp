#include "tests/support/TestHelpers.h"

#include <QFile>
#include <QProcess>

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

bool inIsolatedNetwork()
{
    return !qEnvironmentVariableIsEmpty("VEXOCAST_TEST_NETNS");
}

} // namespace testhelpers
