// The fake receiver the whole-program benchmarks cast to: every port of a
// receiver on its fixed ports, with no password, named "Room 1", with the
// features of a current receiver.
#pragma once

#include "protocol/ReceiverPorts.h"
#include "tests/support/FakeWholeReceiver.h"

namespace bench {

constexpr const char *kFeatureMask = "0x11100300";

inline bool startOpenReceiver(FakeWholeReceiver &receiver)
{
    if (!receiver.start(ReceiverPorts::kCommand, ReceiverPorts::kCursor))
        return false;
    receiver.commandPort()->setPasswordConfigReply("nopass");
    receiver.commandPort()->setServerInfo(
        FakeCommandPort::serverInfoJson(QStringLiteral("Room 1"), QString::fromLatin1(kFeatureMask)));
    return true;
}

// Calls reported once the client has reported itself on the control channel.
template <typename Reported>
void onClientReport(FakeWholeReceiver &receiver, Reported reported)
{
    FakeControlChannel *control = receiver.controlChannel();
    QObject::connect(control, &FakeControlChannel::lineReceived, control,
                     [reported](const FakeControlChannel::Line &line) {
                         if (line.object.contains(QStringLiteral("reportClientInfo")))
                             reported(line);
                     });
}

// The receiver lets the client cast without asking, once it knows it.
inline void letCastWithoutAsking(FakeWholeReceiver &receiver)
{
    FakeControlChannel *control = receiver.controlChannel();
    onClientReport(receiver, [control](const FakeControlChannel::Line &line) {
        control->sendMessage({{QStringLiteral("castMode"), 1}}, line.connection);
    });
}

} // namespace bench
