#include "api/ApiCast.h"
#include "api/ApiController.h"
#include "api/ConnectDeviceHelper.h"
#include "api/DevicesManager.h"
#include "app/SettingsFiles.h"
#include "cast/CastStatus.h"
#include "cast/pointercontrl.h"
#include "connect/Messenger.h"
#include "connect/desktop_heartbeat.h"
#include "app/GlobalConstants.h"
#include "app/socketPortTool.h"
#include "preview/StreamReceiverLink.h"
#include "preview/VideoPreviewServer.h"
#include "preview/desktop_preview_v2.h"
#include "tests/preview/RecordingSender.h"
#include "tests/support/FakeCommandPort.h"
#include "tests/support/FakeControlChannel.h"
#include "tests/support/StalledListener.h"

#include <QImage>
#include <QJsonDocument>
#include <QJsonObject>
#include <QPointer>
#include <QTemporaryDir>
#include <QtTest>

#include <sys/stat.h>

// The API controller with a fake cast: the cast session's statuses become
// "replyStartShareScreen" results (restarts, the receiver's stop within the
// lost-stream window), every stop cancels a pending restart, the settings
// commands check their values, and the control channel's events become
// replies.
namespace {

class FakeCast : public ApiCast
{
public:
    void stopSession() override { session = false; }
    bool hasSession() const override { return session; }
    void pause() override { ++pauses; }
    void resume() override { ++resumes; }
    bool receiverEndedCast() const override { return ended; }

    bool session = true;
    bool ended = false;
    int pauses = 0;
    int resumes = 0;
};

// The API's viewer with its event sender recorded and the rotations handed
// to it during a session noted.
class RecordingViewer : public desktop_preview_v2
{
public:
    RecordingViewer(VideoPreviewServer *hub, QList<QByteArray> *sent)
        : desktop_preview_v2(nullptr, hub)
    {
        setSenderFactory([sent](const QString &ip) { return new RecordingSender(ip, sent); });
    }
    void resetServerRotation(int degrees) override { rotations << degrees; }

    QList<int> rotations;
};

// The stream receiver's stand-in: it takes streams from nobody in particular.
class IdleLink : public StreamReceiverLink
{
public:
    int start() override { return 0; }
    void setAllowedSenders(const QStringList &) override {}
};

enum ReceiverStop { NoStop, StopBeforeLoss, StopSignalledInWindow, StopSeenAtWindowEnd };

} // namespace

Q_DECLARE_METATYPE(ReceiverStop)

class tst_ApiController : public QObject
{
    Q_OBJECT
private:
    std::unique_ptr<DevicesManager> m_devices;
    std::unique_ptr<ApiController> m_controller;
    QList<QPointer<FakeCast>> m_casts;
    QList<QJsonObject> m_replies;
    // The viewer test's stream hub and the messages its viewer queued; both
    // outlive the controller, which owns the viewer.
    std::unique_ptr<VideoPreviewServer> m_hub;
    QList<QByteArray> m_sent;

    FakeCast *lastCast() const { return m_casts.isEmpty() ? nullptr : m_casts.last().data(); }

    void command(const QString &name, const QVariantMap &parameters = QVariantMap())
    {
        m_controller->runCommand(name, parameters);
    }
    // The values of one key in the replies of one reply key, in order.
    QVariantList values(const QString &replyKey, const QString &key = QStringLiteral("result")) const
    {
        QVariantList list;
        for (const QJsonObject &reply : m_replies) {
            if (reply.contains(replyKey))
                list << reply.value(key).toVariant();
        }
        return list;
    }
    QVariantMap start() const { return {{"startShareScreen", "N"}, {"IP", "127.0.0.1"}}; }

private slots:
    void init()
    {
        m_casts.clear();
        m_replies.clear();
        m_devices = std::make_unique<DevicesManager>();
        m_controller = std::make_unique<ApiController>(
            [this](const QString &) {
                auto cast = std::make_unique<FakeCast>();
                m_casts << cast.get();
                return cast;
            },
            m_devices.get());
        connect(m_controller.get(), &ApiCommandTarget::sendMsg, this, [this](const QByteArray &line) {
            QVERIFY(line.endsWith('\n'));
            QVERIFY(!line.chopped(1).contains('\n'));
            m_replies << QJsonDocument::fromJson(line).object();
        });
    }
    void cleanup()
    {
        m_controller.reset();
        m_devices.reset();
        m_hub.reset();
        m_sent.clear();
        gTvMirrorTitle.clear();
    }

    // Statuses of the cast (each to the newest one) -> the start's results.
    void castStatuses_data()
    {
        QTest::addColumn<QList<int>>("statuses");
        QTest::addColumn<ReceiverStop>("stop");
        QTest::addColumn<QVariantList>("results");
        using namespace CastStatus;
        QTest::newRow("first frame") << QList<int>{FirstFrameSent} << NoStop << QVariantList{1};
        QTest::newRow("never connected") << QList<int>{ControlConnectFailed} << NoStop << QVariantList{0};
        QTest::newRow("lost, three restarts fail")
            << QList<int>{FirstFrameSent, StreamLost, ControlConnectFailed, ControlConnectFailed, ControlConnectFailed}
            << NoStop << QVariantList{1, 2};
        QTest::newRow("a restart that succeeds resets the count")
            << QList<int>{FirstFrameSent, StreamLost, FirstFrameSent, StreamLost, VideoConnectFailed,
                          VideoConnectFailed, VideoConnectFailed}
            << NoStop << QVariantList{1, 2};
        QTest::newRow("receiver stopped before the loss")
            << QList<int>{FirstFrameSent, StreamLost} << StopBeforeLoss << QVariantList{1, 3};
        QTest::newRow("receiver's stop within the window")
            << QList<int>{FirstFrameSent, StreamLost} << StopSignalledInWindow << QVariantList{1, 3};
        QTest::newRow("receiver's stop seen only at the window's end")
            << QList<int>{FirstFrameSent, StreamLost} << StopSeenAtWindowEnd << QVariantList{1, 3};
    }
    void castStatuses()
    {
        QFETCH(QList<int>, statuses);
        QFETCH(ReceiverStop, stop);
        QFETCH(QVariantList, results);
        command(QStringLiteral("startShareScreen"), start());
        QCOMPARE(m_casts.size(), 1);
        for (int status : statuses) {
            const int castsBefore = m_casts.size();
            const int repliesBefore = m_replies.size();
            FakeCast *cast = lastCast();
            QVERIFY(cast);
            if (status == CastStatus::StreamLost && stop == StopBeforeLoss)
                cast->ended = true;
            emit cast->status(status);
            if (status == CastStatus::FirstFrameSent) {
                QTRY_VERIFY(!m_controller->isRestartPending() && m_replies.size() >= repliesBefore);
                QCoreApplication::processEvents();
                continue;
            }
            if (status == CastStatus::StreamLost && stop == StopSignalledInWindow) {
                QTRY_VERIFY(m_controller->isRestartPending());
                cast->ended = true;
                emit cast->receiverEnded();
            } else if (status == CastStatus::StreamLost && stop == StopSeenAtWindowEnd) {
                QTRY_VERIFY(m_controller->isRestartPending());
                cast->ended = true; // no signal: only the window's end sees it
            }
            QTRY_VERIFY(m_casts.size() > castsBefore || m_replies.size() > repliesBefore);
        }
        QCOMPARE(values(QStringLiteral("replyStartShareScreen")), results);
        QVERIFY(!m_controller->isRestartPending());
    }

    // Whatever ends the cast also ends a pending restart: the delayed start
    // of a second "startShareScreen" and the wait after a lost stream.
    void stopsCancelRestarts_data()
    {
        QTest::addColumn<bool>("lostStream");
        QTest::addColumn<QString>("stopCommand");
        for (bool lost : {false, true}) {
            const char *prefix = lost ? "lost stream, " : "second start, ";
            for (const char *stopCommand : {"stopShareScreen", "disconnectDevice", "startShareScreen"})
                QTest::newRow(qPrintable(QString::fromLatin1(prefix) + QLatin1String(stopCommand)))
                    << lost << QString::fromLatin1(stopCommand);
        }
    }
    void stopsCancelRestarts()
    {
        QFETCH(bool, lostStream);
        QFETCH(QString, stopCommand);
        command(QStringLiteral("startShareScreen"), start());
        QPointer<FakeCast> first = lastCast();
        emit first->status(CastStatus::FirstFrameSent);
        QTRY_COMPARE(values(QStringLiteral("replyStartShareScreen")), QVariantList{1});
        if (lostStream) {
            emit first->status(CastStatus::StreamLost);
        } else {
            // A start while a cast runs ends and deletes that cast at once.
            command(QStringLiteral("startShareScreen"), start());
            QVERIFY(first.isNull());
        }
        QTRY_VERIFY(m_controller->isRestartPending());
        const int casts = m_casts.size();
        command(stopCommand, stopCommand == QLatin1String("startShareScreen") ? start() : QVariantMap());
        QVERIFY(!m_controller->isRestartPending());
        QCOMPARE(m_casts.size(), stopCommand == QLatin1String("startShareScreen") ? casts + 1 : casts);
        QVERIFY(!lostStream || !first.isNull() || stopCommand == QLatin1String("startShareScreen"));
    }

    // "stopRunning" stops a running cast, or drops a pending restart, and
    // ends the running event loop with 0.
    void stopRunningEndsTheLoop()
    {
        // The application's own loop, as in the program (an exit also ends
        // every loop started after it until the application's loop runs).
        const auto stopRunning = [this] {
            QTimer::singleShot(0, this, [this] { command(QStringLiteral("stopRunning"), {{"stopRunning", "N"}}); });
            QTimer failSafe;
            failSafe.setSingleShot(true);
            connect(&failSafe, &QTimer::timeout, [] { QCoreApplication::exit(7); });
            failSafe.start(30000);
            return QCoreApplication::exec();
        };
        command(QStringLiteral("startShareScreen"), start());
        QPointer<FakeCast> cast = lastCast();
        emit cast->status(CastStatus::FirstFrameSent);
        QVERIFY(cast->session);
        QCOMPARE(stopRunning(), 0);
        QVERIFY(cast.isNull() || !cast->session);

        // A start while a cast runs waits 1000 ms before the new one.
        command(QStringLiteral("startShareScreen"), start());
        emit lastCast()->status(CastStatus::FirstFrameSent);
        command(QStringLiteral("startShareScreen"), start());
        QVERIFY(m_controller->isRestartPending());
        QCOMPARE(stopRunning(), 0);
        QVERIFY(!m_controller->isRestartPending());
    }

    void startParameters()
    {
        gTouchAble = true;
        command(QStringLiteral("startShareScreen"), {{"startShareScreen", "N"}});
        command(QStringLiteral("startShareScreen"), {{"startShareScreen", "N"}, {"IP", "10.0.0"}});
        // No virtual-monitor back-end here: the extended screen is refused,
        // after the touch value of the same message was applied.
        QVERIFY(!ApiController::isExtendScreenSupported());
        command(QStringLiteral("startShareScreen"),
                {{"startShareScreen", "N"}, {"IP", "127.0.0.1"}, {"extendScreen", true}, {"touchAble", false}});
        QCOMPARE(values(QStringLiteral("replyStartShareScreen")), (QVariantList{0, 0, 4}));
        QVERIFY(m_casts.isEmpty());
        QVERIFY(!gTouchAble.load());
        gTouchAble = true;
    }

    void volume_data()
    {
        QTest::addColumn<QVariant>("volume");
        QTest::addColumn<int>("result");
        QTest::newRow("100") << QVariant(100) << 1;
        QTest::newRow("0") << QVariant(0) << 1;
        QTest::newRow("101") << QVariant(101) << 0;
        QTest::newRow("-1") << QVariant(-1) << 0;
        QTest::newRow("text") << QVariant(QStringLiteral("loud")) << 0;
        QTest::newRow("missing") << QVariant() << 0;
        // As JSON delivers them: numbers are doubles. A number that does not
        // fit an int must not wrap into the range, nor must another type
        // pass as a number.
        QTest::newRow("JSON number") << QVariant(55.0) << 1;
        QTest::newRow("number as text") << QVariant(QStringLiteral("60")) << 1;
        QTest::newRow("2^32 + 50") << QVariant(4294967346.0) << 0;
        QTest::newRow("-2^32 + 7") << QVariant(-4294967289.0) << 0;
        QTest::newRow("2^32 + 50 as text") << QVariant(QStringLiteral("4294967346")) << 0;
        QTest::newRow("1e30") << QVariant(1e30) << 0;
        QTest::newRow("true") << QVariant(true) << 0;
        QTest::newRow("object") << QVariant(QVariantMap{{"volume", 50}}) << 0;
        QTest::newRow("list") << QVariant(QVariantList{50}) << 0;
    }
    void volume()
    {
        QFETCH(QVariant, volume);
        QFETCH(int, result);
        command(QStringLiteral("setShareScreenVolume"), {{"volume", 42}});
        QCOMPARE(getVolumeSetting(), 42);
        QVariantMap parameters{{"setShareScreenVolume", "N"}};
        if (volume.isValid())
            parameters.insert(QStringLiteral("volume"), volume);
        command(QStringLiteral("setShareScreenVolume"), parameters);
        QCOMPARE(values(QStringLiteral("replyShareScreenVolume")), (QVariantList{1, result}));
        QCOMPARE(getVolumeSetting(), result ? volume.toInt() : 42);
    }

    void pauseAndResume()
    {
        command(QStringLiteral("pauseShareScreen"));
        command(QStringLiteral("resumeShareScreen"));
        command(QStringLiteral("startShareScreen"), start());
        command(QStringLiteral("pauseShareScreen"));
        command(QStringLiteral("resumeShareScreen"));
        QCOMPARE(values(QStringLiteral("replyPauseShareScreen")), (QVariantList{-1, 1}));
        QCOMPARE(values(QStringLiteral("replyResumeShareScreen")), (QVariantList{-1, 1}));
        QCOMPARE(lastCast()->pauses, 1);
        QCOMPARE(lastCast()->resumes, 1);
        command(QStringLiteral("getShareScreenState"));
        QCOMPARE(values(QStringLiteral("replyShareScreenState"), QStringLiteral("sharing")), QVariantList{true});
        // The keep-alive's start while the cast runs keeps it; its stop ends
        // the cast, reported as 3; a start after that casts again.
        emit lastCast()->keepAliveState(desktop_heartbeat::StateReceiverStartsCast);
        emit lastCast()->keepAliveState(desktop_heartbeat::StateReceiverStopsCast);
        QTRY_COMPARE(values(QStringLiteral("replyStartShareScreen")), QVariantList{3});
        QCOMPARE(m_casts.size(), 1);
        QVERIFY(!m_controller->isCasting());
        emit lastCast()->keepAliveState(desktop_heartbeat::StateReceiverStartsCast);
        QTRY_COMPARE(m_casts.size(), 2);
        QVERIFY(m_controller->isCasting());
    }

    // Events of the control channel -> the replies they cause.
    void controlEvents_data()
    {
        QTest::addColumn<QList<QVariantList>>("events"); // {code} or {code, value}
        QTest::addColumn<QString>("replyKey");
        QTest::addColumn<QString>("key");
        QTest::addColumn<QVariantList>("expected");
        const QString start = QStringLiteral("replyStartControlServer");
        const QString request = QStringLiteral("replyControlServerRequestCast");
        const QString state = QStringLiteral("replyControlServerState");
        const QString result = QStringLiteral("result");
        using namespace MessengerCmd;
        QTest::newRow("failed to connect") << QList<QVariantList>{{ConnectTimeout}} << start << result << QVariantList{0};
        QTest::newRow("heartbeat lost") << QList<QVariantList>{{HeartbeatMissed}} << start << result << QVariantList{2};
        QTest::newRow("dropped") << QList<QVariantList>{{DisconnectClient}} << start << result << QVariantList{3};
        QTest::newRow("request answers")
            << QList<QVariantList>{{ReplyCastRequest, 1}, {ReplyCastRequest, 0}, {ReplyCastRequest, 2}, {ReplyCastRequest, 5}}
            << request << result << QVariantList{1, 0, 2};
        QTest::newRow("full screen left") << QList<QVariantList>{{ReplyExitFullscreen}}
                                          << QStringLiteral("replyControlServerCancelFullScreen") << result
                                          << QVariantList{1};
        QTest::newRow("count: the first report is silent")
            << QList<QVariantList>{{MultiScreen, 2}, {MultiScreen, 2}, {MultiScreen, 4}} << state
            << QStringLiteral("maxCastScreen") << QVariantList{4};
        QTest::newRow("mode changes")
            << QList<QVariantList>{{CastState, 0}, {CastState, 1}} << state << QStringLiteral("state") << QVariantList{3};
        QTest::newRow("rename") << QList<QVariantList>{{DeviceName, "Room 1"}, {DeviceName, "Room 2"}} << state
                                << QStringLiteral("serverName") << QVariantList{"Room 2"};
    }
    void controlEvents()
    {
        QFETCH(QList<QVariantList>, events);
        QFETCH(QString, replyKey);
        QFETCH(QString, key);
        QFETCH(QVariantList, expected);
        for (const QVariantList &event : events) {
            const short code = short(event.at(0).toInt());
            if (event.size() == 1)
                m_controller->dealCMD(code);
            else if (event.at(1).type() == QVariant::String)
                m_controller->dealCMD(code, event.at(1).toString());
            else
                m_controller->dealCMD(code, short(event.at(1).toInt()));
        }
        QCOMPARE(values(replyKey, key), expected);
    }

    // The receiver accepted the client: "result" 1 at once, the channel's
    // state 200 ms later. Requests without a channel answer -1; a bad
    // address answers 4.
    void controlChannelReplies()
    {
        m_controller->dealCMD(MessengerCmd::ClientConfirmed);
        QCOMPARE(values(QStringLiteral("replyStartControlServer")), QVariantList{1});
        QTRY_COMPARE(values(QStringLiteral("replyControlServerState"), QStringLiteral("state")), QVariantList{0});
        QCOMPARE(values(QStringLiteral("replyControlServerState"), QStringLiteral("maxCastScreen")), QVariantList{-1});
        command(QStringLiteral("controlServerRequestCast"), {{"type", 9}});
        command(QStringLiteral("controlServerCancelFullScreen"));
        command(QStringLiteral("startControlServer"), {{"IP", "abc"}});
        QCOMPARE(values(QStringLiteral("replyControlServerRequestCast")), QVariantList{-1});
        QCOMPARE(values(QStringLiteral("replyControlServerCancelFullScreen")), QVariantList{-1});
        QCOMPARE(values(QStringLiteral("replyStartControlServer")), (QVariantList{1, 4}));
        QVERIFY(!m_controller->controlChannel());
        command(QStringLiteral("stopControlServer"));
        QCOMPARE(values(QStringLiteral("replyStopControlServer")), QVariantList{1});
    }

    // A real control channel to a fake receiver on loopback: accepted, its
    // state 200 ms later, a full-screen request and the goodbye on the wire.
    void controlChannelToReceiver()
    {
        FakeTcpService service;
        QVERIFY(service.listen());
        FakeControlChannel channel(&service);
        socketPortTool::getInstance()->setMessengerPort(service.port());
        command(QStringLiteral("startControlServer"), {{"IP", "127.0.0.1"}});
        QVERIFY(m_controller->controlChannel());
        QTRY_COMPARE(values(QStringLiteral("replyStartControlServer")), QVariantList{1});
        QTRY_COMPARE(values(QStringLiteral("replyControlServerState"), QStringLiteral("state")), QVariantList{0});
        command(QStringLiteral("controlServerRequestCast"), {{"type", 8}});
        QTRY_COMPARE(channel.countWithKey(QStringLiteral("requestCast")), 1);
        QCOMPARE(channel.linesWithKey(QStringLiteral("requestCast")).first().object.value(QStringLiteral("requestCast")).toInt(), 8);
        // 2^32 + 8 is no 8: the default request goes.
        command(QStringLiteral("controlServerRequestCast"), {{"type", 4294967304.0}});
        QTRY_COMPARE(channel.countWithKey(QStringLiteral("requestCast")), 2);
        QCOMPARE(channel.linesWithKey(QStringLiteral("requestCast")).last().object.value(QStringLiteral("requestCast")).toInt(), 7);
        command(QStringLiteral("stopControlServer"));
        QVERIFY(!m_controller->controlChannel());
        QCOMPARE(values(QStringLiteral("replyStopControlServer")), QVariantList{1});
        socketPortTool::getInstance()->init();
    }

    // A probe still running: the next request fails at once. Unusable
    // parameters fail without reaching the receiver.
    void receiverQueries()
    {
        StalledListener stalled;
        QVERIFY(stalled.isValid());
        m_controller->connectHelper()->setCommandPort(stalled.port());
        command(QStringLiteral("connectDevice"), {{"IP", "127.0.0.1"}});
        QVERIFY(m_controller->connectHelper()->isBusy());
        command(QStringLiteral("connectDevice"), {{"IP", "127.0.0.1"}});
        QTRY_COMPARE(values(QStringLiteral("replyConnectDevice")), QVariantList{0});

        command(QStringLiteral("checkPassword"), {{"IP", "127.0.0.1"}, {"password", ""}});
        command(QStringLiteral("checkPassword"), {{"IP", "127.0.0.1"}, {"password", "ab\r\nCHECKPASSWORD"}});
        command(QStringLiteral("checkPassword"), {{"IP", "127.0.0.1x"}, {"password", "secret"}});
        QCOMPARE(values(QStringLiteral("replyCheckPassword")), (QVariantList{0, 0, 0}));
        command(QStringLiteral("getExtraInfo"), {{"IP", "300.1.1.1"}});
        QCOMPARE(values(QStringLiteral("replyGetExtraInfo")), QVariantList{0});
        command(QStringLiteral("getDeviceList"));
        QCOMPARE(values(QStringLiteral("replyGetDeviceList"), QStringLiteral("length")), QVariantList{0});

        // A code probe's answer carries "IP"; the next address probe's does not.
        m_controller->dealConnectResult(1, QStringLiteral("10.0.0.7"), QStringLiteral("Room"));
        m_controller->dealConnectResult(2, QStringLiteral("Room"));
        QCOMPARE(values(QStringLiteral("replyConnectDevice"), QStringLiteral("IP")),
                 (QVariantList{QVariant(), "10.0.0.7", QVariant()}));
    }

    // Title and icon before any viewer exists are kept for the next one;
    // the icon's path is read as a picture only, and a file that is none
    // (whatever its name says) is not kept.
    void viewerTitleAndIcon()
    {
        QTemporaryDir dir;
        const QString picture = dir.filePath(QStringLiteral("icon.dat"));
        QImage image(8, 8, QImage::Format_ARGB32);
        image.fill(Qt::red);
        QVERIFY(image.save(picture, "PNG"));
        const QString fake = dir.filePath(QStringLiteral("fake.png"));
        QFile text(fake);
        QVERIFY(text.open(QIODevice::WriteOnly));
        text.write("#!/bin/sh\necho not a picture\n");
        text.close();

        command(QStringLiteral("setTVMirrorTitle"), {{"title", "Room view"}});
        command(QStringLiteral("setTVMirrorIcon"), {{"icon", picture}});
        command(QStringLiteral("setTVMirrorIcon"), {{"icon", fake}});
        // A path that is no file must not block the command: a pipe without
        // a writer would wait for one for ever.
        const QString pipe = dir.filePath(QStringLiteral("pipe.png"));
        QVERIFY(::mkfifo(QFile::encodeName(pipe).constData(), 0600) == 0);
        command(QStringLiteral("setTVMirrorIcon"), {{"icon", pipe}});
        command(QStringLiteral("setTVMirrorIcon"), {{"icon", dir.path()}});
        QCOMPARE(gTvMirrorTitle, QStringLiteral("Room view"));
        QCOMPARE(gTvMirrorIcon, picture);
        QVERIFY(m_replies.isEmpty());
        gTvMirrorTitle.clear();
        gTvMirrorIcon.clear();
    }

    // An address is a whole decimal dotted quad. A zero-led octet is none:
    // read as octal, 127.0.0.010 would name 127.0.0.8, where the fake
    // receiver listens. Every command answers at once as for a missing
    // address, and nothing reaches a receiver.
    void addressesAreDecimal_data()
    {
        QTest::addColumn<QString>("address");
        QTest::newRow("zero-led last octet") << "127.0.0.010";
        QTest::newRow("zero-led octets") << "127.000.000.010";
        QTest::newRow("three parts") << "127.8";
        QTest::newRow("hexadecimal") << "0x7f.0.0.8";
        QTest::newRow("blank after") << "127.0.0.8 ";
    }
    void addressesAreDecimal()
    {
        QFETCH(QString, address);
        FakeCommandPort receiver;
        QVERIFY(receiver.listen(QHostAddress(QStringLiteral("127.0.0.8"))));
        receiver.setServerInfo(FakeCommandPort::serverInfoJson("Room", "0x10000340"));
        m_controller->connectHelper()->setCommandPort(receiver.port());
        command(QStringLiteral("checkPassword"), {{"IP", address}, {"password", "secret"}});
        command(QStringLiteral("getExtraInfo"), {{"IP", address}});
        command(QStringLiteral("connectDevice"), {{"IP", address}});
        command(QStringLiteral("startShareScreen"), {{"IP", address}});
        command(QStringLiteral("startControlServer"), {{"IP", address}});
        command(QStringLiteral("startTVMirror"), {{"IP", address}});
        QCOMPARE(values(QStringLiteral("replyCheckPassword")), QVariantList{0});
        QCOMPARE(values(QStringLiteral("replyGetExtraInfo")), QVariantList{0});
        QCOMPARE(values(QStringLiteral("replyConnectDevice")), QVariantList{0});
        QCOMPARE(values(QStringLiteral("replyStartShareScreen")), QVariantList{0});
        QCOMPARE(values(QStringLiteral("replyStartControlServer")), QVariantList{4});
        QVERIFY(!m_controller->connectHelper()->isBusy());
        QVERIFY(m_casts.isEmpty());
        QVERIFY(!m_controller->controlChannel());
        QVERIFY(!m_controller->viewer());
        QCOMPARE(receiver.requests().size(), 0);
    }

    // "startTVMirror": the first start makes the viewer, carrying the title
    // set before, which asks the receiver to push its screen; another start
    // while it views begins afresh. The control channel's rotation reaches
    // the viewer only while it views. "stopTVMirror" ends the session on the
    // receiver and keeps the viewer for the next start.
    void tvMirrorViewer()
    {
        VideoPreviewServer::setStreamReceiverFactory(
            [](const StreamReceiverCallbacks &, void *) { return std::unique_ptr<StreamReceiverLink>(new IdleLink); });
        m_hub = std::make_unique<VideoPreviewServer>();
        QList<QByteArray> &sent = m_sent;
        QPointer<RecordingViewer> made;
        int viewers = 0;
        m_controller->setViewerFactory([&] {
            ++viewers;
            made = new RecordingViewer(m_hub.get(), &m_sent);
            return made.data();
        });
        const QByteArray start("TVMirrorStart\r\n0\r\n");
        const QByteArray stop("TVMirrorStop\r\n0\r\n");

        command(QStringLiteral("stopTVMirror"));
        m_controller->dealCMD(MessengerCmd::Rotation, short(90));
        QCOMPARE(viewers, 0);
        command(QStringLiteral("setTVMirrorTitle"), {{"title", "Room view"}});
        command(QStringLiteral("startTVMirror"), {{"IP", "127.0.0.1"}});
        QCOMPARE(viewers, 1);
        QVERIFY(made && made == m_controller->viewer());
        QVERIFY(made->isPreviewing());
        QCOMPARE(made->windowTitle(), QStringLiteral("Room view"));
        QCOMPARE(sent, QList<QByteArray>{start});

        m_controller->dealCMD(MessengerCmd::Rotation, short(90));
        m_controller->dealCMD(MessengerCmd::Rotation, short(270));
        QCOMPARE(made->rotations, (QList<int>{90, 270}));

        command(QStringLiteral("startTVMirror"), {{"IP", "127.0.0.1"}});
        QCOMPARE(viewers, 1);
        QCOMPARE(sent, (QList<QByteArray>{start, stop, start}));

        command(QStringLiteral("stopTVMirror"));
        QVERIFY(!made->isPreviewing());
        QCOMPARE(sent, (QList<QByteArray>{start, stop, start, stop}));
        m_controller->dealCMD(MessengerCmd::Rotation, short(0));
        QCOMPARE(made->rotations, (QList<int>{90, 270}));
        QVERIFY(m_replies.isEmpty());

        command(QStringLiteral("startTVMirror"), {{"IP", "127.0.0.1"}});
        QCOMPARE(viewers, 1);
        QVERIFY(made->isPreviewing());
        // The controller owns the viewer: it goes with it.
        m_controller.reset();
        QVERIFY(!made);
    }

    void clientName()
    {
        command(QStringLiteral("setClientName"), {{"name", "Desk 7"}});
        command(QStringLiteral("setClientName"), {{"name", ""}});
        command(QStringLiteral("getClientName"));
        QCOMPARE(values(QStringLiteral("replySetClientName")), (QVariantList{1, 0}));
        QCOMPARE(values(QStringLiteral("replyGetClientName"), QStringLiteral("name")), QVariantList{"Desk 7"});
    }
};

QTEST_MAIN(tst_ApiController)
#include "tst_ApiController.moc"
