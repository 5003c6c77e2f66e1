// libFuzzer entry point: a client's bytes, cut into reads at points the input
// chooses, through one connection's message handler with a recording command
// target. Every command that runs must be a listed one, and the text kept
// without a line end must stay within its bound.
#include "api/ApiCommandTarget.h"
#include "api/ApiCommands.h"
#include "api/ApiMessageHandler.h"
#include "app/GlobalConstants.h"

#include <QCoreApplication>
#include <QTcpSocket>

#include <cstddef>
#include <cstdint>
#include <cstdlib>

namespace {

class CountingTarget : public ApiCommandTarget
{
public:
    void runCommand(const QString &name, const QVariantMap &parameters) override
    {
        if (!gApiCommandList.contains(name) || !api::hasParameter(parameters, name))
            abort();
        // The integer parameters the controller reads.
        for (const char *key : {"volume", "type"}) {
            const std::optional<int> value = api::intParameter(parameters, QString::fromLatin1(key));
            if (value && !api::hasParameter(parameters, QString::fromLatin1(key)))
                abort();
        }
        ++commands;
        emit sendMsg(QByteArrayLiteral("{}\n"));
    }
    int commands = 0;
};

} // namespace

extern "C" int LLVMFuzzerInitialize(int *argc, char ***argv)
{
    static QCoreApplication app(*argc, *argv);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    if (size < 1)
        return 0;
    const int piece = data[0] % 64 + 1;
    const QByteArray bytes(reinterpret_cast<const char *>(data + 1), int(size - 1));
    CountingTarget target;
    QTcpSocket unconnected;
    {
        ApiMessageHandler handler(&unconnected, QStringLiteral("127.0.0.1"), &target);
        for (int at = 0; at < bytes.size(); at += piece) {
            handler.dealMessage(&unconnected, bytes.mid(at, piece));
            if (handler.pendingBytes() > ApiMessageHandler::kMaxPendingBytes)
                abort();
        }
        // The commands posted run, and their replies reach the handler's
        // write(), which drops them (no connection).
        QCoreApplication::sendPostedEvents();
        QCoreApplication::sendPostedEvents();
    }
    api::maskSecrets(QString::fromUtf8(bytes));
    return 0;
}
