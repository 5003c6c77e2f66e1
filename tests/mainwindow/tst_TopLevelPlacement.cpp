// The program's own top-level windows on a real X server with a window
// manager, opened as the program opens them: each lies within the primary
// monitor's available area, its title bar and borders included, however
// the desktop's monitors stand. Registered on two monitors with the primary
// one on the right (Qt 5 sees one screen across both), and on a 1080p screen
// that Qt scales by 2 (960 x 540 logical pixels, where the viewer's design
// size is the whole screen), and on the two monitors at scale 2.
#include "app/ScreenSize.h"
#include "connect/PassWorddialog.h"
#include "picker/StartMirror.h"
#include "preview/StreamReceiverLink.h"
#include "preview/VideoPreviewServer.h"
#include "preview/desktop_preview.h"
#include "preview/desktop_preview_v2.h"
#include "tests/mainwindow/LayoutFaults.h"
#include "tests/preview/RecordingSender.h"
#include "tests/support/TwoMonitors.h"
#include "update/UpdateMessageDialog.h"
#include "update/UpdateProgressDialog.h"
#include "widgets/WindowPlacement.h"

#include <QDialog>
#include <QWindow>
#include <QtTest>

#include <memory>

namespace {

// The stream hub's receiver, standing in: nothing listens.
class IdleLink : public StreamReceiverLink
{
public:
    int start() override { return 0; }
    void setAllowedSenders(const QStringList &) override {}
};

enum class Window { UpdateOffer, UpdateProgress, Password, PushedViewer, StillsViewer, Picker, Oversized };

QString describe(const QRect &r)
{
    return QStringLiteral("%1,%2 %3x%4").arg(r.x()).arg(r.y()).arg(r.width()).arg(r.height());
}

} // namespace

Q_DECLARE_METATYPE(Window)

class tst_TopLevelPlacement : public QObject
{
    Q_OBJECT
    std::unique_ptr<VideoPreviewServer> m_hub;
    QList<QByteArray> m_sent;

    // The window, opened as the program opens it.
    std::unique_ptr<QWidget> open(Window which)
    {
        const QString receiver = QStringLiteral("127.0.0.1");
        const QString local = QStringLiteral("10.0.0.5");
        auto sender = [this](const QString &ip) { return new RecordingSender(ip, &m_sent); };
        switch (which) {
        case Window::UpdateOffer:
        case Window::UpdateProgress:
        case Window::Password: {
            std::unique_ptr<QWidget> w;
            if (which == Window::UpdateOffer)
                w = std::make_unique<UpdateMessageDialog>();
            else if (which == Window::UpdateProgress)
                w = std::make_unique<UpdateProgressDialog>();
            else
                w = std::make_unique<PassWorddialog>();
            w->show();
            return w;
        }
        case Window::PushedViewer: {
            auto viewer = std::make_unique<desktop_preview_v2>(nullptr, m_hub.get());
            viewer->setSenderFactory(sender);
            viewer->startPreview(receiver, local, false);
            return viewer;
        }
        case Window::StillsViewer: {
            auto viewer = std::make_unique<desktop_preview>();
            viewer->setSenderFactory(sender);
            viewer->setStillsPort(1);   // nothing answers there
            viewer->startPreview(receiver, local, false);
            return viewer;
        }
        case Window::Oversized: {
            // Larger than any screen: shrunk, and fitted again once framed.
            auto dialog = std::make_unique<QDialog>();
            windowplacement::keepWithinPrimaryArea(dialog.get(), QSize(5000, 3000));
            dialog->show();
            return dialog;
        }
        case Window::Picker: {
            auto picker = std::make_unique<StartMirror>();
            picker->ShowIt(true);
            return picker;
        }
        }
        return nullptr;
    }

private slots:
    void initTestCase()
    {
        if (QGuiApplication::platformName() != QLatin1String("xcb"))
            QSKIP("needs the X server of the test runner");
        Q_INIT_RESOURCE(res);
        registerMirrorTypes();
        VideoPreviewServer::setStreamReceiverFactory(
            [](const StreamReceiverCallbacks &, void *) { return std::unique_ptr<StreamReceiverLink>(new IdleLink); });
        m_hub = std::make_unique<VideoPreviewServer>();
    }
    void cleanupTestCase()
    {
        m_hub.reset();
        VideoPreviewServer::setStreamReceiverFactory({});
    }

    void withinThePrimaryArea_data()
    {
        QTest::addColumn<Window>("which");
        QTest::newRow("update offer") << Window::UpdateOffer;
        QTest::newRow("update progress") << Window::UpdateProgress;
        QTest::newRow("password") << Window::Password;
        QTest::newRow("pushed-stream viewer") << Window::PushedViewer;
        QTest::newRow("stills viewer") << Window::StillsViewer;
        QTest::newRow("cast-source picker") << Window::Picker;
        QTest::newRow("a window larger than the screen") << Window::Oversized;
    }

    void withinThePrimaryArea()
    {
        QFETCH(Window, which);
        const QRect area = primaryAvailableArea();
        QVERIFY(!area.isEmpty());
        std::unique_ptr<QWidget> window = open(which);
        QVERIFY(QTest::qWaitForWindowExposed(window.get()));
        // The window manager's frame is part of what must fit: known once
        // the manager has framed the window (the window's own frame
        // geometry, not the widget's, which is updated late).
        const QWindow *handle = window->windowHandle();
        if (!(window->windowFlags() & Qt::FramelessWindowHint))
            QTRY_VERIFY(!handle->frameMargins().isNull());
        // A viewer sets its size again 100 ms after it opens: the check is
        // made after that step.
        if (which == Window::PushedViewer || which == Window::StillsViewer)
            QTest::qWait(300);
        QTRY_VERIFY2(area.contains(handle->frameGeometry()),
                     qPrintable(describe(handle->frameGeometry()) + QStringLiteral(" not in ") + describe(area)));
        if (TwoMonitors::inPlace()) {
            // The monitor in Qt's logical pixels.
            const qreal ratio = window->devicePixelRatioF();
            const QRect primary = TwoMonitors::primary();
            const QRect logical(QPoint(qRound(primary.x() / ratio), qRound(primary.y() / ratio)),
                                QSize(qRound(primary.width() / ratio), qRound(primary.height() / ratio)));
            QVERIFY2(logical.contains(handle->frameGeometry()), qPrintable(describe(handle->frameGeometry())));
        }
        // Fitted in, the window still shows its controls whole (the viewers
        // are pictures, the picker has a test of its own).
        if (which == Window::UpdateOffer || which == Window::UpdateProgress || which == Window::Password) {
            const QStringList faults = layoutcheck::layoutFaults(window.get());
            QVERIFY2(faults.isEmpty(), qPrintable(faults.join(QLatin1String("; "))));
        }
    }
};

QTEST_MAIN(tst_TopLevelPlacement)
#include "tst_TopLevelPlacement.moc"
