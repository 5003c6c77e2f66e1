/*
 * Runs one viewing session at a time around a VideoPreview and the event sender held by the base
 * class. startPreview lets the receiver's address through, activates the display and sends the
 * start command; the display then reports back through SLOT_VideoLoadingStatus, which drives the
 * loading label, the restarts and the stop. A restart is split in two: reconnect tears down the
 * display and sender, and finishReconnect rebuilds them when the single-shot timer fires. Between
 * the two there is no sender, though the window stays visible and the session counts as running.
 */
#include "preview/desktop_preview_v2.h"

#include "app/GlobalConstants.h"
#include "app/QsLog.h"
#include "widgets/MyLineEdit.h"
#include "preview/VideoPreview.h"
#include "preview/VideoPreviewServer.h"
#include "preview/desktop_eventhelper.h"
#include "preview/desktop_preview_toolbar.h"
#include "protocol/ReceiverPorts.h"

#include <QApplication>
#include <QHBoxLayout>
#include <QIcon>
#include <QImageReader>
#include <QLabel>
#include <QMouseEvent>
#include <QPixmap>
#include <QPushButton>
#include <QStyle>

desktop_preview_v2::desktop_preview_v2(QWidget *parent, VideoPreviewServer *server)
    : desktop_preview_base("desktop_preview_v2", parent)
{
    setObjectName(QStringLiteral("desktop_preview_v2"));
    resize(400, 300);
    setMinimumSize(300, 300);
    m_layout = new QHBoxLayout(this);
    m_layout->setObjectName(QStringLiteral("horizontalLayout"));
    m_layout->setSpacing(0);
    m_layout->setContentsMargins(0, 0, 0, 0);
    m_video = new VideoPreview(this, server);
    m_video->setObjectName(QStringLiteral("mVideoPreview"));
    m_layout->addWidget(m_video);
    // The loading text lies over the whole picture (the display widget has a
    // layout of its own for the picture); it is sized with the window.
    m_loadingLabel = new QLabel(m_video);
    m_loadingLabel->setObjectName(QStringLiteral("mLoadingLabel"));
    m_loadingLabel->setFont(QFont(QStringLiteral("微软雅黑"), 16));
    m_loadingLabel->setStyleSheet(QStringLiteral("color: rgb(255, 255, 255);\nbackground:black;"));
    m_loadingLabel->setAlignment(Qt::AlignCenter);
    m_loadingLabel->setGeometry(m_video->rect());
    m_loadingLabel->raise();
    setWindowTitle(tr("Zelmor"));
    m_loadingLabel->setText(tr("Loading desktop..."));

    if (!gTvMirrorTitle.isEmpty())
        setWindowTitle(gTvMirrorTitle);
    if (!gTvMirrorIcon.isEmpty()) {
        // Read as a picture only, whatever the file claims to be.
        QImageReader reader(gTvMirrorIcon);
        reader.setDecideFormatFromContent(true);
        const QImage icon = reader.read();
        // An unreadable file costs only the custom icon; the window keeps the one it had.
        if (icon.isNull())
            QLOG_WARN() << "TV mirror icon not readable:" << gTvMirrorIcon << reader.errorString();
        else
            setWindowIcon(QIcon(QPixmap::fromImage(icon)));
    }

    // m_video must exist by now because it becomes the text field's parent, and the two lines
    // below rely on the widgets made here.
    buildCommon(m_video);
    m_textField->setFocusPolicy(Qt::WheelFocus);
    showNormalWindow();

    m_reconnectTimer.setSingleShot(true);
    m_reconnectTimer.setInterval(kReconnectWaitMs);
    connect(&m_reconnectTimer, &QTimer::timeout, this, &desktop_preview_v2::finishReconnect);
    connect(m_video, &VideoPreview::VideoLoadingStatus, this, &desktop_preview_v2::SLOT_VideoLoadingStatus);
    connect(m_video, &VideoPreview::ByomRequestAgain, this, &desktop_preview_v2::SLOT_ByomRequestAgain);
}

// m_video is deleted by hand, while this class's members still exist, rather than left to the
// QWidget destructor that runs after them. allowReceiver comes earlier because it reaches the
// server through m_video. The loading label and the text field are children of m_video and die
// with it, so neither may be touched afterwards. Unlike stopPreview, no stop command is queued for
// the receiver.
desktop_preview_v2::~desktop_preview_v2()
{
    QLOG_DEBUG() << "desktop_preview_v2::~desktop_preview_v2";
    m_reconnectTimer.stop();
    allowReceiver(false);
    destroySender(false);
    m_video->setActive(false);
    delete m_video;
    m_video = nullptr;
}

// Keeps at most one address of this viewer on the allow-list. The old entry is withdrawn by
// m_allowedIp, not m_ip, since startPreview has already overwritten m_ip: going from A to B
// removes A, then adds B and remembers it. With false, or with an empty m_ip, it only withdraws.
void desktop_preview_v2::allowReceiver(bool allow)
{
    if (!m_video)
        return;
    if (!m_allowedIp.isEmpty()) {
        m_video->server()->allowViewerSource(m_allowedIp, false);
        m_allowedIp.clear();
    }
    if (allow && !m_ip.isEmpty()) {
        m_video->server()->allowViewerSource(m_ip, true);
        m_allowedIp = m_ip;
    }
}

void desktop_preview_v2::startPreview(const QString &ip, const QString &localIp, bool hideMenu)
{
    // A restart still pending from the previous session would otherwise fire into this one and
    // start it a second time.
    m_reconnectTimer.stop();
    // Counted per session: earlier sessions' stalls do not cut this one short.
    m_reconnectCount = 0;
    // Changing window flags hides a visible window in Qt; showForSession below brings it back.
    setWindowFlags(windowFlags() & ~Qt::FramelessWindowHint);
    m_ip = ip;
    // Reads m_ip, so it follows the assignment, and it precedes the start command so that the
    // receiver is already admitted when it begins to push.
    allowReceiver(true);
    m_video->setActive(true);
    if (!m_sender)
        createSender(ip);
    m_sender->sendStartTvMirror();
    m_fullScreen = false;
    styleResizeButton();
    showForSession(ip, localIp);
    if (!m_video->server()->ensureReceiving()) {
        // Nothing the receiver pushes can arrive; the session still runs its
        // course, and the user learns why it shows nothing.
        QLOG_WARN() << "desktop_preview_v2::startPreview" << "the stream receiver is not listening; ports"
                    << ReceiverPorts::kStreamReceiverControl << "and" << ReceiverPorts::kStreamReceiverData
                    << "are in use by another program";
        showNotice(tr("Cannot receive the screen: ports %1 and %2 are in use by another program.")
                       .arg(ReceiverPorts::kStreamReceiverControl)
                       .arg(ReceiverPorts::kStreamReceiverData));
    }
    if (hideMenu) {
        m_toolbar->hide();
        m_handle->hide();
    } else {
        // Only the handle is offered at first; the menu stays hidden until it is asked for.
        m_handle->show();
        m_toolbar->hide();
    }
    QLOG_INFO() << "desktop_preview_v2::startPreview" << " ip:" << ip;
}

void desktop_preview_v2::stopPreview()
{
    // Stopped first so that no pending finishReconnect can create a new sender after the teardown.
    m_reconnectTimer.stop();
    m_video->setActive(false);
    destroySender(true);
    allowReceiver(false);
    m_toolbar->setDrawChecked(desktop_preview_toolbar::HintDrawOff);
    // Hiding is what ends the session for isPreviewing() and for the visibility checks in the
    // reconnect steps.
    hide();
    QLOG_INFO() << "desktop_preview_v2::stopPreview" << " over";
}

bool desktop_preview_v2::setCameraRunning(const QString &receiverIp, bool run)
{
    return m_video->setCameraRunning(receiverIp, run);
}

bool desktop_preview_v2::isCameraRunning() const
{
    return m_video->isCameraRunning();
}

void desktop_preview_v2::SLOT_ByomRequestAgain()
{
    emit previewByomRequestAgainSignal();
}

void desktop_preview_v2::SLOT_VideoLoadingStatus(int status)
{
    QLOG_DEBUG() << "Preview loading status: " << status;
    switch (status) {
    case LoadingTimedOut:
        m_loadingLabel->hide();
        reconnect();
        break;
    case LoadingStarted:
        m_loadingLabel->show();
        break;
    case LoadingFirstFrame:
    case LoadingStopped:
        m_loadingLabel->hide();
        break;
    case LoadingEndedByReceiver:
        // Emitted before stopPreview hides the window, so a directly connected slot still sees
        // isPreviewing() as true.
        emit previewStopByServerSignal();
        stopPreview();
        break;
    default:
        break;
    }
}

// The count is cleared only by startPreview, not by a first picture, so time-outs far apart in one
// session add up. With kMaxReconnects at 2, counts 1 and 2 restart and 3 > 2 stops. The 3 in the
// log text is a literal and does not follow the constant.
void desktop_preview_v2::reconnect()
{
    ++m_reconnectCount;
    QLOG_INFO() << "desktop_preview_v2::reconnect" << m_reconnectCount;
    if (!isVisible())
        return;
    if (m_reconnectCount > kMaxReconnects) {
        QLOG_INFO() << "desktop_preview_v2::reconnect" << "reconnect count is 3,stopPreview!";
        stopPreview();
        return;
    }
    m_video->setActive(false);
    // No stop command is queued, because the same receiver is asked to start again after the wait.
    destroySender(false);
    // The GUI thread goes on while the receiver is given its second.
    m_reconnectTimer.start();
}

void desktop_preview_v2::finishReconnect()
{
    // The window may have been hidden during the wait; the session is then not revived.
    if (!isVisible())
        return;
    // reconnect deleted the old sender, so a new one is needed before the start command. The
    // allow-list entry was kept through the wait and needs no renewal.
    createSender(m_ip);
    m_video->setActive(true);
    m_sender->sendStartTvMirror();
}

// Full screen here is a plain frameless window, not Qt's full-screen state, so m_fullScreen is
// what records it. Each flag change hides the window, which is why both branches end in a show
// call.
void desktop_preview_v2::toggleFullscreen()
{
    if (!m_fullScreen) {
        m_fullScreen = true;
        setWindowFlags(windowFlags() | Qt::FramelessWindowHint);
        const int titleBarHeight = style()->pixelMetric(QStyle::PM_TitleBarHeight);
        const QSize screen = screenSize();
        move(screenArea().topLeft());
        // On a 1920 x 1080 screen this gives 1920 x 1081.
        resize(screen.width(), screen.height() + 1);
        QLOG_DEBUG() << "iTitleBarHeight" << titleBarHeight
                     << " QApplication::desktop()->screenGeometry().width() " << screen.width()
                     << " QApplication::desktop()->screenGeometry().height() " << screen.height();
        showNormal();
    } else {
        setWindowFlags(windowFlags() & ~Qt::FramelessWindowHint);
        m_fullScreen = false;
        // With this as the context object, the call is dropped if the viewer is destroyed within
        // the 100 ms.
        QTimer::singleShot(100, this, [this] {
            showNormalWindow();
            showMinimized();
            showNormal();
        });
    }
    // Runs after m_fullScreen has changed in either branch.
    styleResizeButton();
}

// A click may have moved the focus; giving it back to the text field keeps the typed keys arriving
// there.
void desktop_preview_v2::mouseReleaseEvent(QMouseEvent *event)
{
    desktop_preview_base::mouseReleaseEvent(event);
    if (m_textField->isVisible())
        m_textField->setFocus();
}

void desktop_preview_v2::resizeEvent(QResizeEvent *event)
{
    QLOG_DEBUG() << "desktop_preview_v2::resizeEvent";
    desktop_preview_base::resizeEvent(event);
    // The label is in no layout, so it is resized by hand. The window's size fits because the
    // layout around m_video has no margins.
    m_loadingLabel->resize(size());
}
