/*
 * Drives LayoutStateMachine and compares the effects it asks for, in exact order, with expected
 * lists. RecordingEffects takes the place of windows, timers, viewer and control channel, so no
 * real time passes: a test moves clockMs and calls timerExpired itself. Input enters through
 * updateLayoutStatus, through dealCMD for receiver commands, or through connectManagerUpdateUI.
 * apply() turns setup words into a prepared machine and recorder. The log is cleared between
 * preparation and the step under test, because a comparison takes in the whole log.
 */
#include "connect/Messenger.h"
#include "mainwindow/LayoutStateMachine.h"
#include "tests/mainwindow/RecordingEffects.h"

#include <QtTest>

using namespace LayoutStatus;

// The layout-state table and the receiver commands, run against a recorder
// of effects with a fake clock.
class tst_LayoutStateMachine : public QObject
{
    Q_OBJECT
private:
    // Preconditions as words: "cc" control-channel receiver, "cast=N",
    // "tv=N", "casting", "previewing", "page=N", "nomsg", "noviewer",
    // "reqvis", "invvis", "auto", "reconnect", "extend", "prev=N" (state
    // before), "kind=N" (pending request), "name=X", "rot=N", "product=N",
    // "cmd=N" (command for this receiver), "msgvis" (a message card open).
    static void apply(const QString &setup, RecordingEffects &fx, LayoutStateMachine &m)
    {
        ReceiverSession &s = m.session();
        s.receiverIp = QStringLiteral("10.0.0.5");
        s.localIp = QStringLiteral("10.0.0.9");
        s.receiverName = QStringLiteral("Room");
        for (const QString &word : setup.split(QLatin1Char(' '), Qt::SkipEmptyParts)) {
            const QString key = word.section(QLatin1Char('='), 0, 0);
            const QString value = word.section(QLatin1Char('='), 1);
            if (key == QLatin1String("cc")) s.isControlChannelReceiver = true;
            else if (key == QLatin1String("cast")) s.castAuthMode = short(value.toInt());
            else if (key == QLatin1String("tv")) s.tvMirrorAuthMode = short(value.toInt());
            else if (key == QLatin1String("casting")) fx.casting = true;
            else if (key == QLatin1String("previewing")) fx.recordingViewer.previewing = true;
            else if (key == QLatin1String("page")) fx.page = MainPage(value.toInt());
            else if (key == QLatin1String("nomsg")) fx.messenger = false;
            else if (key == QLatin1String("noviewer")) fx.hasViewer = false;
            else if (key == QLatin1String("reqvis")) fx.requestVisible = true;
            else if (key == QLatin1String("invvis")) fx.inviteVisible = true;
            else if (key == QLatin1String("msgvis")) fx.messageVisible = true;
            else if (key == QLatin1String("auto")) fx.autoAccept = true;
            else if (key == QLatin1String("reconnect")) fx.reconnecting = true;
            else if (key == QLatin1String("extend")) fx.extendSupported = true;
            else if (key == QLatin1String("prev")) m.updateLayoutStatus(value.toInt());
            else if (key == QLatin1String("name")) s.receiverName = value;
            else if (key == QLatin1String("rot")) s.rotation = short(value.toInt());
            else if (key == QLatin1String("product")) s.productType = short(value.toInt());
            else if (key == QLatin1String("multi")) s.multiScreen = short(value.toInt());
            else if (key == QLatin1String("cmd")) m.setPendingCommand(value.toInt(), s.receiverIp);
            else if (key == QLatin1String("kind")) {
                // A request of this kind is pending: start it the way state 5/11/30/39 would.
                fx.messenger = true;
                // Whatever earlier words said, a control channel is needed here, because without
                // one no request is sent and none would be pending.
                s.isControlChannelReceiver = true;
                const int kind = value.toInt();
                // Indexed by kind: 0 cast, 1 TV mirror, 2 full screen, 3 file share. The value is
                // not checked, so a setup must keep to 0 to 3.
                const int startState[] = {STATUS_START_MIRROR, STATUS_TV_MIRROR, STATUS_REQUEST_FULLSCREEN,
                                          STATUS_SHARE_FILE};
                // With OnRequest the state asks the receiver and waits, instead of starting at
                // once. Both modes stay that way for the step under test.
                s.castAuthMode = CastAuthMode::OnRequest;
                s.tvMirrorAuthMode = TvMirrorAuthMode::OnRequest;
                m.updateLayoutStatus(startState[kind]);
            } else
                qFatal("unknown setup word %s", qPrintable(word));
        }
        // "prev" and "kind" run real states, whose effects must not count in the test.
        fx.log.clear();
    }

private slots:
    void everyState_data()
    {
        // The effects column is the full log in order, so an extra, missing or swapped effect
        // fails the row. An empty list means that the state does nothing but get stored.
        QTest::addColumn<QString>("setup");
        QTest::addColumn<int>("state");
        QTest::addColumn<QStringList>("effects");

        // The bar separates the two parts of a message in the log. In the second text the part
        // before it is empty.
        const QString disabled = QStringLiteral("message quanxian|Server has disabled this feature!");
        const QString stopTvFirst = QStringLiteral("message |Please stop TV Mirror first!");

        QTest::newRow("0 only stored") << "" << 0 << QStringList();
        QTest::newRow("1 connecting") << "" << 1 << QStringList{"loading Connectting"};
        QTest::newRow("2 connect timeout")
            << "" << 2 << QStringList{"message Zelmor|connect time out!!", "disconnect"};
        QTest::newRow("3 connected")
            << "" << 3
            << QStringList{"page 2", "casting bar 0", "source 0", "connected header Room 10.0.0.5", "fullscreen ui",
                           "camera monitor"};
        // A pending command does not run on connecting. It arms a timer of 1000 ms and runs when
        // that expires, as pauseAndCommandTimers shows.
        QTest::newRow("3 connected, command 1 for this receiver")
            << "cmd=1" << 3
            << QStringList{"page 2", "casting bar 0", "source 0", "connected header Room 10.0.0.5", "fullscreen ui",
                           "timer CommandAction 1000", "camera monitor"};
        // The setup lacks "extend", so command 3 arms no timer and the log equals that of a plain
        // connect.
        QTest::newRow("3 connected, command 3 without extended screen")
            << "cmd=3" << 3
            << QStringList{"page 2", "casting bar 0", "source 0", "connected header Room 10.0.0.5", "fullscreen ui",
                           "camera monitor"};
        QTest::newRow("4 disconnect") << "" << 4 << QStringList{"disconnect"};
        // A running cast ends state 5 at once, so a second start is harmless.
        QTest::newRow("5 casting already") << "cc cast=1 casting" << 5 << QStringList();
        // The preview is looked at before the mode: cast=1 would allow the start, yet the user is
        // told to stop TV Mirror first.
        QTest::newRow("5 while previewing, any mode") << "cc cast=1 previewing" << 5 << QStringList{stopTvFirst};
        // The modes of state 5 over a control channel: 0 shows the disabled message, 1 starts, 2
        // asks the receiver first, and an unknown value such as -1 does nothing.
        QTest::newRow("5 disabled") << "cc cast=0" << 5 << QStringList{disabled};
        QTest::newRow("5 allowed") << "cc cast=1" << 5 << QStringList{"start mirror"};
        QTest::newRow("5 on request")
            << "cc cast=2" << 5
            << QStringList{"send RequestCast", "timer Request 11000", "request dialog request cast"};
        QTest::newRow("5 unknown mode") << "cc cast=-1" << 5 << QStringList();
        // Without a control channel receiver the mode is ignored: cast=0 would mean disabled, but
        // the cast starts.
        QTest::newRow("5 older receiver") << "cast=0" << 5 << QStringList{"start mirror"};
        // When the request cannot be sent, no timer or dialog follows either; otherwise the user
        // would wait for an answer that cannot come.
        QTest::newRow("5 without a control channel") << "cc cast=2 nomsg" << 5 << QStringList();
        QTest::newRow("6 on connected page")
            << "page=2" << 6 << QStringList{"minimize", "close reconnect", "casting bar 1"};
        // A first frame that arrives when the device list is already showing ends the cast instead
        // of hiding the window.
        QTest::newRow("6 on device list") << "page=1" << 6 << QStringList{"stop mirror 1"};
        QTest::newRow("6 closes an open message")
            << "page=2 msgvis" << 6 << QStringList{"close message", "minimize", "close reconnect", "casting bar 1"};
        QTest::newRow("7 cast error")
            << "" << 7 << QStringList{"casting bar 0", "stop mirror 0", "show normal", "front"};
        QTest::newRow("7 closes an open message")
            << "msgvis" << 7 << QStringList{"close message", "casting bar 0", "stop mirror 0", "show normal", "front"};
        // The pause takes two steps. State 8 changes the look, minimizes and arms 300 ms; "pause
        // cast" itself comes when the PauseCast timer expires.
        QTest::newRow("8 pause")
            << "" << 8
            << QStringList{"paused look 1", "state text has stop mirror", "minimize", "timer PauseCast 300",
                           "primary screen"};
        QTest::newRow("9 resume") << "" << 9 << QStringList{"paused look 0", "resume cast", "state text casting"};
        QTest::newRow("10 stop")
            << "" << 10 << QStringList{"primary screen", "stop mirror 1", "casting bar 0", "front"};
        QTest::newRow("10 closes an open message")
            << "msgvis" << 10 << QStringList{"close message", "primary screen", "stop mirror 1", "casting bar 0", "front"};
        // Rotation is handed over before anything else is decided. With a preview running, its
        // window is brought forward instead of a second one being started.
        QTest::newRow("11 previewing")
            << "cc tv=1 previewing rot=90" << 11
            << QStringList{"viewer rotation 90", "viewer show normal", "viewer front"};
        QTest::newRow("11 disabled") << "cc tv=0" << 11 << QStringList{"viewer rotation 0", disabled};
        // In state 11 mode 1 starts the viewer with touch, 2 without touch, and 3 asks the
        // receiver first. The touch call comes after the start.
        QTest::newRow("11 with touch")
            << "cc tv=1" << 11
            << QStringList{"viewer rotation 0", "viewer start 10.0.0.5 10.0.0.9 0", "viewer touch 1"};
        QTest::newRow("11 without touch")
            << "cc tv=2" << 11
            << QStringList{"viewer rotation 0", "viewer start 10.0.0.5 10.0.0.9 0", "viewer touch 0"};
        QTest::newRow("11 on request")
            << "cc tv=3" << 11
            << QStringList{"viewer rotation 0", "send RequestTvMirror", "timer Request 11000",
                           "request dialog request mirror"};
        // An older receiver of product type 0 starts with a last argument of 1 and gets no touch
        // call.
        QTest::newRow("11 older B2B receiver")
            << "product=0" << 11 << QStringList{"viewer rotation 0", "viewer start 10.0.0.5 10.0.0.9 1"};
        QTest::newRow("11 without a control channel") << "cc tv=3 nomsg" << 11 << QStringList{"viewer rotation 0"};
        // With no viewer even the rotation is left out, although mode 1 would allow the mirror.
        QTest::newRow("11 without a viewer") << "cc tv=1 noviewer" << 11 << QStringList();
        QTest::newRow("12 nothing") << "" << 12 << QStringList();
        // The device sweep stops along with the network. State 14 refreshes the devices when the
        // network returns.
        QTest::newRow("13 network lost")
            << "" << 13 << QStringList{"disconnect", "sweep 0", "network 0", "empty event"};
        QTest::newRow("14 network back") << "" << 14 << QStringList{"refresh devices", "network 1"};
        QTest::newRow("15 refused, dialog open")
            << "reqvis" << 15
            << QStringList{"stop timer Request", "request dialog close 0", "message cast result|Request is refused!"};
        // The timer stops in any case, but the message needs an open request dialog, so an answer
        // that comes after the dialog has closed stays quiet.
        QTest::newRow("15 refused, dialog closed") << "" << 15 << QStringList{"stop timer Request"};
        // State 16 goes by the pending request: kind 0 starts the cast, 1 the viewer, 3 plays the
        // file. For full screen, kind 2, nothing is left to do on this side but close the dialog.
        QTest::newRow("16 cast allowed")
            << "kind=0" << 16 << QStringList{"stop timer Request", "request dialog close 1", "start mirror"};
        QTest::newRow("16 TV mirror allowed: no touch call")
            << "kind=1" << 16
            << QStringList{"stop timer Request", "request dialog close 1", "viewer start 10.0.0.5 10.0.0.9 0"};
        QTest::newRow("16 full screen allowed")
            << "kind=2" << 16 << QStringList{"stop timer Request", "request dialog close 1"};
        QTest::newRow("16 file share allowed")
            << "kind=3" << 16 << QStringList{"stop timer Request", "request dialog close 1", "play file"};
        QTest::newRow("17 timeout, dialog open")
            << "reqvis" << 17
            << QStringList{"stop timer Request", "request dialog close 0", "message cast result|Request timeout!"};
        // Cancelling tells the receiver and stops the timer; the state itself does not close the
        // dialog.
        QTest::newRow("18 cancel") << "" << 18 << QStringList{"stop timer Request", "send CancelRequest"};
        QTest::newRow("18 cancel without channel") << "nomsg" << 18 << QStringList{"stop timer Request"};
        QTest::newRow("19 invitation")
            << "" << 19 << QStringList{"timer Invite 10000", "invite dialog Room,invite cast"};
        // The casting check comes before auto accept, so an invitation during a cast changes
        // nothing.
        QTest::newRow("19 while casting") << "casting auto" << 19 << QStringList();
        // Auto accept goes on to state 22 within the same call. That explains "stop timer Invite"
        // without a timer having been armed, and why everyState does not expect 19 to remain.
        QTest::newRow("19 auto accept: 22 without a dialog")
            << "auto" << 19 << QStringList{"stop timer Invite", "start mirror", "send InviteAllow"};
        QTest::newRow("20 invitation timeout")
            << "invvis" << 20 << QStringList{"stop timer Invite", "invite dialog close 0", "send InviteTimeout"};
        // Nothing is sent back here, unlike states 20 and 23, because the receiver itself withdrew
        // the invitation.
        QTest::newRow("21 invitation withdrawn")
            << "invvis" << 21 << QStringList{"stop timer Invite", "invite dialog close 0"};
        // An accepted invitation stops the preview first and then casts, where state 5 would have
        // refused with a message.
        QTest::newRow("22 accept while previewing")
            << "invvis previewing" << 22
            << QStringList{"stop timer Invite", "viewer stop", "start mirror", "invite dialog close 1",
                           "send InviteAllow"};
        // Without a channel the cast still starts; just the answer is dropped.
        QTest::newRow("22 accept without channel")
            << "nomsg" << 22 << QStringList{"stop timer Invite", "start mirror"};
        QTest::newRow("23 deny")
            << "invvis" << 23 << QStringList{"stop timer Invite", "invite dialog close 0", "send InviteDeny"};
        QTest::newRow("24 only stored") << "" << 24 << QStringList();
        // A mode that changes to disabled stops a running preview and says why. With no preview
        // there is nothing to stop and no message.
        QTest::newRow("25 disabled while previewing")
            << "tv=0 previewing" << 25 << QStringList{"viewer stop", disabled};
        QTest::newRow("25 disabled, not previewing") << "tv=0" << 25 << QStringList();
        // While state 11 treats mode 3 as a request, here it means touch on: the mode is applied
        // to the viewer and nothing is asked.
        QTest::newRow("25 touch") << "tv=3" << 25 << QStringList{"viewer touch 1"};
        QTest::newRow("25 no touch") << "tv=2" << 25 << QStringList{"viewer touch 0", "viewer check touch"};
        QTest::newRow("26 screens") << "" << 26 << QStringList{"fullscreen ui"};
        QTest::newRow("27 cast state") << "" << 27 << QStringList{"fullscreen ui"};
        QTest::newRow("28 rename") << "" << 28 << QStringList{"send ClientInfo"};
        QTest::newRow("28 rename without channel") << "nomsg" << 28 << QStringList();
        QTest::newRow("29 renamed") << "name=Hall" << 29 << QStringList{"name Hall"};
        QTest::newRow("30 disabled") << "cc cast=0" << 30 << QStringList{disabled};
        // Full screen needs a message to the receiver even when it is allowed. Mode 2 sends the
        // same message and adds the timer and the dialog to wait for the answer.
        QTest::newRow("30 allowed") << "cc cast=1" << 30 << QStringList{"send RequestFullScreen"};
        QTest::newRow("30 on request")
            << "cc cast=2" << 30
            << QStringList{"send RequestFullScreen", "timer Request 11000", "request dialog request mirror"};
        QTest::newRow("30 without a control channel") << "cc cast=1 nomsg" << 30 << QStringList();
        QTest::newRow("31 leave full screen") << "" << 31 << QStringList{"send CancelFullScreen"};
        QTest::newRow("31 without a control channel") << "nomsg" << 31 << QStringList();
        // A restart needs the connected page and no running cast. If either is missing, the
        // reconnect notice is closed and nothing starts.
        QTest::newRow("32 restart on connected page")
            << "page=2" << 32 << QStringList{"show normal", "start mirror"};
        QTest::newRow("32 restart while casting") << "page=2 casting" << 32 << QStringList{"close reconnect"};
        QTest::newRow("32 restart on device list") << "page=1" << 32 << QStringList{"close reconnect"};
        QTest::newRow("33 loading") << "" << 33 << QStringList{"loading dialog"};
        QTest::newRow("34 receiver starts") << "" << 34 << QStringList{"start mirror"};
        QTest::newRow("34 while casting") << "casting" << 34 << QStringList();
        // The receiver's own start request meets the same preview guard as state 5.
        QTest::newRow("34 while previewing") << "previewing" << 34 << QStringList{stopTvFirst};
        QTest::newRow("35 receiver stops")
            << "" << 35 << QStringList{"primary screen", "stop mirror 1", "casting bar 0", "front"};
        QTest::newRow("35 closes an open message")
            << "msgvis" << 35 << QStringList{"close message", "primary screen", "stop mirror 1", "casting bar 0", "front"};
        // Like state 35, but the window is also restored before it is brought to the front.
        QTest::newRow("36 stop and restore")
            << "" << 36 << QStringList{"primary screen", "stop mirror 1", "casting bar 0", "show normal", "front"};
        QTest::newRow("36 closes an open message")
            << "msgvis" << 36
            << QStringList{"close message", "primary screen", "stop mirror 1", "casting bar 0", "show normal", "front"};
        QTest::newRow("37 TV mirror offered") << "" << 37 << QStringList{"tv entries 1"};
        QTest::newRow("38 exit") << "" << 38 << QStringList{"exit"};
        // The picker is hidden before the mode is looked at, so it goes away in the refused case
        // and without a channel as well.
        QTest::newRow("39 disabled") << "cc cast=0" << 39 << QStringList{"hide picker", disabled};
        QTest::newRow("39 allowed") << "cc cast=1" << 39 << QStringList{"hide picker", "play file"};
        QTest::newRow("39 on request")
            << "cc cast=2" << 39
            << QStringList{"hide picker", "send RequestCast", "timer Request 11000", "request dialog request cast"};
        QTest::newRow("39 older receiver") << "" << 39 << QStringList{"hide picker", "play file"};
        QTest::newRow("39 without a control channel") << "cc cast=2 nomsg" << 39 << QStringList{"hide picker"};
        QTest::newRow("40 file offered") << "" << 40 << QStringList{"receive file"};
        QTest::newRow("41 only stored") << "" << 41 << QStringList();
    }

    void everyState()
    {
        QFETCH(QString, setup);
        QFETCH(int, state);
        QFETCH(QStringList, effects);
        // Each row gets a new recorder and machine. The recorder comes first because the machine
        // keeps using it through the pointer.
        RecordingEffects fx;
        LayoutStateMachine machine(&fx);
        apply(setup, fx, machine);
        machine.updateLayoutStatus(state);
        QCOMPARE(fx.log, effects);
        // The exception is an auto-accepted invitation, which ends in 22 and not in 19. With
        // "casting" added the invitation is ignored and 19 stays, so that row is checked like the
        // others.
        if (!(state == 19 && setup.contains(QLatin1String("auto")) && !setup.contains(QLatin1String("casting"))))
            QCOMPARE(machine.currentLayoutState(), state);
    }

    // A request the receiver never answers ends in state 17 with the
    // time-out message when its timer runs out, 11 s on the fake clock.
    void requestTimesOut()
    {
        RecordingEffects fx;
        LayoutStateMachine machine(&fx);
        apply(QStringLiteral("cc cast=2"), fx, machine);
        machine.updateLayoutStatus(STATUS_START_MIRROR);
        // The request must go out once, and its timer must be armed, or expiring it below would
        // prove little.
        QCOMPARE(fx.log.count(QStringLiteral("send RequestCast")), 1);
        QVERIFY(fx.log.contains(QStringLiteral("timer Request 11000")));
        fx.log.clear();
        // The clock moves first and the timer is fired by hand, since the recorder merely logs
        // that one was asked for.
        fx.clockMs += 11000;
        machine.timerExpired(LayoutTimer::Request);
        QCOMPARE(machine.currentLayoutState(), int(STATUS_REQUEST_TIMEOUT));
        QCOMPARE(fx.log, (QStringList{"stop timer Request", "request dialog close 0",
                                      "message cast result|Request timeout!"}));
    }

    // A request that timed out leaves its message card open; when an
    // invitation then starts a cast, the first frame closes the card, which
    // would otherwise stay over the casting page.
    void castStartedByInvitationClosesTheTimedOutCard()
    {
        RecordingEffects fx;
        LayoutStateMachine machine(&fx);
        // Page 2 is needed for the last step: on page 1 the first frame would stop the cast.
        apply(QStringLiteral("cc cast=2 page=2"), fx, machine);
        machine.updateLayoutStatus(STATUS_START_MIRROR);
        // Called without moving the clock, so expiry takes effect whatever the time. Its time-out
        // message is what opens the card.
        machine.timerExpired(LayoutTimer::Request);
        QVERIFY(fx.messageVisible);
        // The name must equal the session's receiver name, or the invitation is ignored.
        machine.dealCMD(MessengerCmd::InviteCast, QStringLiteral("Room"));
        machine.updateLayoutStatus(STATUS_INVITE_ACCEPT);
        QVERIFY(fx.log.contains(QStringLiteral("start mirror")));
        fx.log.clear();
        machine.updateLayoutStatus(STATUS_MIRROR_SUCCESS);
        QVERIFY(!fx.messageVisible);
        // The card has to go before the other effects of the first frame, such as minimizing.
        QCOMPARE(fx.log.first(), QStringLiteral("close message"));
    }

    // Restarts keep at least a second apart without sleeping: the second of
    // two within a second waits on a timer for the rest of the second, and
    // further ones meanwhile do not add waits.
    void restartSpacing()
    {
        RecordingEffects fx;
        LayoutStateMachine machine(&fx);
        apply(QStringLiteral("page=2"), fx, machine);
        // With no restart before it, the first one runs at once and sets the start of the spacing.
        machine.updateLayoutStatus(STATUS_RESTART_MIRROR);
        QCOMPARE(fx.log, (QStringList{"show normal", "start mirror"}));
        fx.log.clear();
        fx.clockMs += 400;
        machine.updateLayoutStatus(STATUS_RESTART_MIRROR);
        // 400 ms have passed since the last restart, and 1001 - 400 leaves 601 to wait.
        QCOMPARE(fx.log, QStringList{"timer RestartMirror 601"});
        fx.clockMs += 100;
        machine.updateLayoutStatus(STATUS_RESTART_MIRROR);
        // The log was not cleared, so a single entry shows that this third call, 500 ms after the
        // first, armed no timer of its own.
        QCOMPARE(fx.log, QStringList{"timer RestartMirror 601"});
        fx.log.clear();
        // 400 + 100 + 501 make 1001 ms since the first restart, the moment the waiting one is due.
        fx.clockMs += 501;
        machine.timerExpired(LayoutTimer::RestartMirror);
        QCOMPARE(fx.log, (QStringList{"show normal", "start mirror"}));
        fx.log.clear();
        // Again 1001 ms after the last restart, which is the one the timer ran. This time nothing
        // has to wait.
        fx.clockMs += 1001;
        machine.updateLayoutStatus(STATUS_RESTART_MIRROR);
        QCOMPARE(fx.log, (QStringList{"show normal", "start mirror"}));
    }

    void pauseAndCommandTimers()
    {
        RecordingEffects fx;
        LayoutStateMachine machine(&fx);
        apply(QStringLiteral("cmd=2"), fx, machine);
        // Connecting arms the CommandAction timer for command 2; the log is then cleared so that
        // just the two expiries show.
        machine.updateLayoutStatus(STATUS_CONNECTED);
        fx.log.clear();
        machine.timerExpired(LayoutTimer::CommandAction);
        machine.timerExpired(LayoutTimer::PauseCast);
        QCOMPARE(fx.log, (QStringList{"command action 2", "pause cast"}));
    }

    // Every receiver command code, with the state it leads to and what is stored.
    void receiverCommands_data()
    {
        QTest::addColumn<QString>("setup");
        QTest::addColumn<int>("code");
        QTest::addColumn<int>("kind"); // 0 no value, 1 16-bit value, 2 text
        QTest::addColumn<QString>("value");
        QTest::addColumn<int>("state"); // resulting current state; -2: unchanged
        QTest::addColumn<QStringList>("effects");

        QTest::newRow("0 accepted") << "" << 0 << 0 << "" << 3
            << QStringList{"page 2", "casting bar 0", "source 0", "connected header Room 10.0.0.5", "fullscreen ui",
                           "camera monitor"};
        // Code 1 depends on the state before it: while connecting (1) it becomes a connect
        // time-out (2), once connected (3) a disconnect (4). Code 13 behaves in the same way.
        QTest::newRow("1 while connecting") << "prev=1" << 1 << 0 << "" << 2
            << QStringList{"message Zelmor|connect time out!!", "disconnect"};
        QTest::newRow("1 when connected") << "prev=3" << 1 << 0 << "" << 4 << QStringList{"disconnect"};
        QTest::newRow("2 cast mode") << "" << 2 << 1 << "2" << 24 << QStringList();
        QTest::newRow("3 mirror mode") << "" << 3 << 1 << "2" << 25
            << QStringList{"viewer touch 0", "viewer check touch"};
        QTest::newRow("4 screens") << "" << 4 << 1 << "2" << 26 << QStringList{"fullscreen ui"};
        QTest::newRow("5 cast state") << "" << 5 << 1 << "2" << 27 << QStringList{"fullscreen ui"};
        // The value of code 6 picks the state: 0 gives 15, 1 gives 16 and 2 gives 17. Another
        // value, such as 7, leaves the state alone.
        QTest::newRow("6 refused") << "reqvis" << 6 << 1 << "0" << 15
            << QStringList{"stop timer Request", "request dialog close 0", "message cast result|Request is refused!"};
        QTest::newRow("6 allowed") << "kind=0" << 6 << 1 << "1" << 16
            << QStringList{"stop timer Request", "request dialog close 1", "start mirror"};
        QTest::newRow("6 timed out") << "reqvis" << 6 << 1 << "2" << 17
            << QStringList{"stop timer Request", "request dialog close 0", "message cast result|Request timeout!"};
        QTest::newRow("6 other value") << "prev=3" << 6 << 1 << "7" << 3 << QStringList();
        QTest::newRow("7 this receiver") << "" << 7 << 2 << "Room" << 19
            << QStringList{"timer Invite 10000", "invite dialog Room,invite cast"};
        // Names are compared with case, so "room" is not "Room" and the invitation is taken as
        // meant for another receiver.
        QTest::newRow("7 another receiver") << "prev=3" << 7 << 2 << "room" << 3 << QStringList();
        QTest::newRow("8 withdrawn") << "" << 8 << 0 << "" << 21 << QStringList{"stop timer Invite"};
        QTest::newRow("9 new name") << "" << 9 << 2 << "Hall" << 29 << QStringList{"name Hall"};
        // A name that has not changed is dropped before state 29, so no effects repeat.
        QTest::newRow("9 same name") << "prev=3" << 9 << 2 << "Room" << 3 << QStringList();
        // Missed replies during a cast or a reconnect raise the limit and keep the connection.
        // When idle, the same code disconnects.
        QTest::newRow("10 casting: only the limit") << "prev=3 casting" << 10 << 0 << "" << 3
            << QStringList{"raise miss limit"};
        QTest::newRow("10 reconnecting: only the limit") << "prev=3 reconnect" << 10 << 0 << "" << 3
            << QStringList{"raise miss limit"};
        QTest::newRow("10 idle: disconnect") << "prev=3" << 10 << 0 << "" << 4 << QStringList{"disconnect"};
        // 0 is the rotation a new session starts with, so nothing has changed and the running
        // viewer is left alone.
        QTest::newRow("11 same rotation") << "prev=3 previewing" << 11 << 1 << "0" << 3 << QStringList();
        QTest::newRow("11 new rotation, previewing") << "prev=3 previewing" << 11 << 1 << "90" << 3
            << QStringList{"viewer reset rotation 90"};
        // Without a preview the new rotation is merely kept; state 11 hands it to the viewer when
        // one starts.
        QTest::newRow("11 new rotation, not previewing") << "prev=3" << 11 << 1 << "90" << 3 << QStringList();
        QTest::newRow("12 no TV mirror") << "" << 12 << 1 << "0" << 37 << QStringList{"tv entries 0"};
        QTest::newRow("12 TV mirror") << "" << 12 << 1 << "1" << 37 << QStringList{"tv entries 1"};
        QTest::newRow("13 while connecting") << "prev=1" << 13 << 0 << "" << 2
            << QStringList{"message Zelmor|connect time out!!", "disconnect"};
        QTest::newRow("13 when connected") << "prev=3" << 13 << 0 << "" << 4 << QStringList{"disconnect"};
        QTest::newRow("14 full screen left") << "prev=3" << 14 << 0 << "" << 3 << QStringList();
        QTest::newRow("15 file offered") << "" << 15 << 2 << "http://10.0.0.5/a.pdf" << 40
            << QStringList{"receive file"};
        // An empty address is not filtered out here and leads to state 40 like a full one.
        QTest::newRow("15 empty address") << "" << 15 << 2 << "" << 40 << QStringList{"receive file"};
        // dealCMD has three forms: no value, a 16-bit value, a text. A code sent through the wrong
        // form is ignored, so state 3 stays in this row and in the two after it.
        QTest::newRow("value code without value ignored") << "prev=3" << 2 << 0 << "" << 3 << QStringList();
        QTest::newRow("no-value code with a value ignored") << "prev=3" << 0 << 1 << "1" << 3 << QStringList();
        QTest::newRow("text code with a value ignored") << "prev=3" << 9 << 1 << "1" << 3 << QStringList();
        // 16 is the first number past the codes tested above.
        QTest::newRow("unknown code") << "prev=3" << 16 << 0 << "" << 3 << QStringList();
    }

    void receiverCommands()
    {
        QFETCH(QString, setup);
        QFETCH(int, code);
        QFETCH(int, kind);
        QFETCH(QString, value);
        QFETCH(int, state);
        QFETCH(QStringList, effects);
        RecordingEffects fx;
        LayoutStateMachine machine(&fx);
        apply(setup, fx, machine);
        // The kind picks the overload. The casts to short matter, because the argument's type
        // decides which form of dealCMD is called.
        if (kind == 0)
            machine.dealCMD(short(code));
        else if (kind == 1)
            machine.dealCMD(short(code), short(value.toInt()));
        else
            machine.dealCMD(short(code), value);
        QCOMPARE(fx.log, effects);
        QCOMPARE(machine.currentLayoutState(), state);
    }

    // Values are stored before the state runs, so its handler sees them.
    void storedValues()
    {
        RecordingEffects fx;
        LayoutStateMachine machine(&fx);
        // A reference and not a copy, so the checks see each stored value, and later the effect of
        // resetSession(), which has to change this same object.
        const ReceiverSession &s = machine.session();
        machine.dealCMD(MessengerCmd::CastMode, short(2));
        machine.dealCMD(MessengerCmd::MirrorMode, short(3));
        machine.dealCMD(MessengerCmd::MultiScreen, short(4));
        machine.dealCMD(MessengerCmd::CastState, short(2));
        machine.dealCMD(MessengerCmd::Rotation, short(270));
        // The value arrives as a number and is stored as a flag: 0 becomes false. The default is
        // true, so the check below cannot pass by chance.
        machine.dealCMD(MessengerCmd::SupportMirror, short(0));
        machine.dealCMD(MessengerCmd::DeviceName, QStringLiteral("Hall"));
        machine.dealCMD(MessengerCmd::RequestShareFile, QStringLiteral("http://x/f"));
        QCOMPARE(s.castAuthMode, short(2));
        QCOMPARE(s.tvMirrorAuthMode, short(3));
        QCOMPARE(s.multiScreen, short(4));
        QCOMPARE(s.castState, short(2));
        QCOMPARE(s.rotation, short(270));
        QCOMPARE(s.supportMirror, false);
        QCOMPARE(s.receiverName, QStringLiteral("Hall"));
        QCOMPARE(s.downloadUrl, QStringLiteral("http://x/f"));
        machine.resetSession();
        // After a reset the mode is -1, the unknown value for which state 5 does nothing over a
        // control channel, until the receiver reports its mode.
        QCOMPARE(s.castAuthMode, short(-1));
        QCOMPARE(s.supportMirror, true);
        QCOMPARE(s.rotation, short(0));
    }

    void olderReceiverStatus_data()
    {
        QTest::addColumn<int>("status");
        QTest::addColumn<int>("state");
        // The status numbers do not follow the order of the states: 1 leads to connected (3), 2 to
        // disconnect (4) and 3 to the connect time-out (2).
        QTest::newRow("connecting") << 0 << 1;
        QTest::newRow("first reply") << 1 << 3;
        QTest::newRow("no reply") << 2 << 4;
        QTest::newRow("failed") << 3 << 2;
        // An unknown status changes nothing, and -1 is the state a new machine starts in.
        QTest::newRow("other") << 4 << -1;
    }

    void olderReceiverStatus()
    {
        QFETCH(int, status);
        QFETCH(int, state);
        RecordingEffects fx;
        LayoutStateMachine machine(&fx);
        machine.connectManagerUpdateUI(status);
        QCOMPARE(machine.currentLayoutState(), state);
    }
};

QTEST_GUILESS_MAIN(tst_LayoutStateMachine)
#include "tst_LayoutStateMachine.moc"
