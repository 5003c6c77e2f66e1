/*
 * Shows still pictures in a label that fills the window and feeds input back through the sender
 * kept by the base class. startPreview creates the loader and the sender, and the loader's
 * pictures reach showImage through a queued connection on the GUI thread. stopPreview undoes both
 * and hides the window, so the same object can start again.
 */
#include "preview/desktop_preview.h"

#include "app/QsLog.h"
#include "preview/ImageLoader.h"
#include "preview/desktop_preview_toolbar.h"

#include <QImage>
#include <QLabel>
#include <QPixmap>
#include <QTimer>
#include <QVBoxLayout>

desktop_preview::desktop_preview(QWidget *parent)
    : desktop_preview_base("desktop_preview", parent)
    , m_stillsPort(ImageLoader::kDefaultPort)
{
    setObjectName(QStringLiteral("desktop_preview"));
    resize(400, 300);
    setMinimumSize(300, 300);
    m_layout = new QVBoxLayout(this);
    m_layout->setObjectName(QStringLiteral("verticalLayout"));
    m_layout->setSpacing(0);
    m_layout->setContentsMargins(0, 0, 0, 0);
    m_label = new QLabel(this);
    m_label->setObjectName(QStringLiteral("label"));
    QFont font(QStringLiteral("微软雅黑"), 30);
    font.setWeight(75);
    m_label->setFont(font);
    m_label->setScaledContents(true);
    m_label->setAlignment(Qt::AlignCenter);
    m_layout->addWidget(m_label);
    setWindowTitle(tr("Quillor"));
    m_label->setText(tr("Loading..."));

    setWindowFlags(windowFlags() | Qt::WindowStaysOnTopHint);
    // Needed before showNormalWindow, which uses the resize button created here.
    buildCommon(m_label);
    showNormalWindow();
}

desktop_preview::~desktop_preview()
{
    m_loader.reset();
}

void desktop_preview::startPreview(const QString &ip, const QString &localIp, bool hideMenu)
{
    // A loader or sender that already exists is kept, so another ip takes effect only after
    // stopPreview.
    Q_UNUSED(hideMenu)
    if (!m_loader) {
        m_loader = std::make_unique<ImageLoader>(ip, m_stillsPort);
        ImageLoader *loader = m_loader.get();
        // Queued, and pictures of a loader that is gone are ignored.
        connect(loader, &ImageLoader::imageLoadSuccess, this,
                [this, loader](const QByteArray &bytes) {
                    if (m_loader.get() == loader)
                        showImage(bytes);
                },
                Qt::QueuedConnection);
        m_loader->startThread();
    }
    if (!m_sender)
        createSender(ip);
    showForSession(ip, localIp);
    QLOG_INFO() << "desktop_preview::startPreview";
}

void desktop_preview::stopPreview()
{
    if (m_loader) {
        m_loader->stopThread();
        m_loader.reset();
    }
    // No stream stop is sent: this viewer pulls its pictures itself.
    destroySender(false);
    m_toolbar->setDrawChecked(desktop_preview_toolbar::HintDrawOff);
    hide();
    m_label->setText(tr("Loading..."));
    QLOG_INFO() << "desktop_preview::stopPreview";
}

void desktop_preview::resetServerRotation(int degrees)
{
    QLOG_INFO() << "desktop_preview::resetServerRotation" << " rotation " << degrees;
    setRotation(degrees);
    showNormalWindow();
    // Fits the window again a second later, when the frame margins may differ after setRotation
    // changed the window flags.
    QTimer::singleShot(1000, this, &desktop_preview::showNormalWindow);
}

void desktop_preview::toggleFullscreen()
{
    if (m_fullScreen) {
        // Set before the window changes, because the resize event picks the button's picture from
        // this flag.
        m_fullScreen = false;
        showNormal();
        QTimer::singleShot(100, this, &desktop_preview::showNormalWindow);
    } else {
        m_fullScreen = true;
        showFullScreen();
    }
    styleResizeButton();
}

void desktop_preview::showImage(const QByteArray &bytes)
{
    QImage image = QImage::fromData(bytes);
    if (image.isNull())
        return;
    // Only the width decides: in a 960 x 540 window a 1280 x 720 picture is scaled down here,
    // while a narrower one is left for the label to stretch.
    if (image.width() > m_normalWidth)
        image = image.scaled(m_normalWidth, m_normalHeight, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
    m_label->setPixmap(QPixmap::fromImage(image));
}
