// A whole fake receiver ready for casts from the main window: no password,
// a name and a feature mask that asks the client for server information and
// the listened ports, casts allowed without asking once the client has
// introduced itself on the control channel, and an audio data port for the
// audio SETUP reply. Used by the tests that cast through the real program
// and by those that drive the window in their own process.
#pragma once

#include "tests/cast/H264Check.h"
#include "tests/support/FakeWholeReceiver.h"
#include "tests/support/RtpAudioPort.h"

#include <QElapsedTimer>
#include <QJsonObject>
#include <QtTest>

struct CastingReceiverRig
{
    // Pro and Windows receiver, edition flag, query before connecting, port report.
    static constexpr const char *kMask = "0x11100300";
    static constexpr quint16 kFrameType = 257;

    FakeWholeReceiver receiver;
    // Made by start(), so that a test that takes a network namespace of its
    // own first has the port there.
    std::unique_ptr<RtpAudioPort> audio;

    // commandPort, cursorPort: 0 picks free ports (the real program reaches
    // the receiver's own 8121 and 51050).
    bool start(quint16 commandPort = 0, quint16 cursorPort = 0)
    {
        if (!receiver.start(commandPort, cursorPort))
            return false;
        receiver.commandPort()->setPasswordConfigReply("nopass");
        receiver.commandPort()->setServerInfo(
            FakeCommandPort::serverInfoJson(QStringLiteral("Room 1"), QString::fromLatin1(kMask)));
        FakeControlChannel *control = receiver.controlChannel();
        QObject::connect(control, &FakeControlChannel::lineReceived, &receiver,
                         [control](const FakeControlChannel::Line &line) {
                             if (line.object.contains(QStringLiteral("reportClientInfo")))
                                 control->sendMessage({{QStringLiteral("castMode"), 1}}, line.connection);
                         });
        audio = std::make_unique<RtpAudioPort>();
        receiver.cast()->setAudioSetupReply(audio->port(), 0, receiver.cast()->cursor()->port());
        return true;
    }

    FakeCastReceiver *cast() { return receiver.cast(); }

    int videoFrames()
    {
        int n = 0;
        for (const FakeCastReceiver::Frame &f : cast()->frames())
            n += f.type == kFrameType ? 1 : 0;
        return n;
    }
    int soundPackets() const { return audio ? audio->count() : 0; }
    int setupCount() { return cast()->methods().count("SETUP"); }
    int teardownCount() { return cast()->methods().count("TEARDOWN"); }

    // More than two new video frames after framesBefore came within the time.
    bool waitForCastFrames(int framesBefore, int timeoutMs = 20000)
    {
        QElapsedTimer t;
        t.start();
        while (t.elapsed() < timeoutMs) {
            if (videoFrames() > framesBefore + 2)
                return true;
            QTest::qWait(100);
        }
        return false;
    }

    // Feeds FFmpeg every payload from the index-th received one on (the
    // payloads of a new cast start with its codec configuration).
    void decodeFrom(int index, H264Check &decoder)
    {
        const QList<FakeCastReceiver::Frame> frames = cast()->frames();
        for (int i = index; i < frames.size(); ++i)
            decoder.feedPayload(frames.at(i).type, frames.at(i).payload);
        decoder.flush();
    }
};
