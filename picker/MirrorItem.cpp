/*
 * Builds one window tile and keeps its picture current. The constructor lays out the card by
 * stretch factors, shows the scan's picture and starts a timer, whose ticks run
 * refreshLivePicture(). That method opens or reuses m_capture, or lets it go through
 * dropLivePicture(). m_live tells which kind of picture the label holds, and UpdateWinInfo() reads
 * it so that a new scan does not overwrite a live frame. A tick by the user goes out as
 * signalWindowSelected(), while ticks decided elsewhere come in through SetChecked().
 */
#include "picker/MirrorItem.h"

#include "app/QsLog.h"
#include "platform/WindowCapture.h"
#include "platform/WindowState.h"
#include "widgets/KitFonts.h"
#include "widgets/ScreenScale.h"
#include "widgets/UiScaler.h"
#include "widgets/ZLabel.h"
#include "widgets/ZWidgetButton.h"

#include <QGridLayout>
#include <QPainter>
#include <QStyleOption>
#include <QVBoxLayout>

namespace {

struct TileScale
{
    qreal x = 1;
    qreal y = 1;
};

// Factors from the 1920 x 1080 design to the primary screen, with the design turned on its side
// for a portrait one. A 960 x 540 screen gives 0.5 and 0.5, and so does a 540 x 960 one.
TileScale tileScale()
{
    const QRect screen = ScreenScale::primaryGeometry();
    const qreal w = qMax(1, screen.width());
    const qreal h = qMax(1, screen.height());
    if (w >= h)
        return {w / 1920, h / 1080};
    return {w / 1080, h / 1920};
}

// The picture fitted into a box of logical pixels, drawn at the device
// pixels of the given ratio, so it stays sharp on a scaled screen.
QPixmap fitted(const QImage &picture, const QSize &box, qreal ratio, Qt::AspectRatioMode mode)
{
    // A null picture stays a null pixmap, which the callers test. Otherwise a box of 160 x 90 at
    // ratio 2 is filled with up to 320 x 180 device pixels and still measures 160 x 90 in the
    // layout.
    if (picture.isNull())
        return QPixmap();
    QPixmap pixmap = QPixmap::fromImage(picture.scaled(box * ratio, mode, Qt::SmoothTransformation));
    pixmap.setDevicePixelRatio(ratio);
    return pixmap;
}

QString cardSheet()
{
    return QStringLiteral(
        "QWidget#widget_window_preview\n{\n\tbackground-color: #EEEEEE;\n\tborder-radius: 6px;\n"
        "\tborder:4px solid transparent;\n}\n\nQWidget#widget_window_preview:checked\n{\n"
        "\tborder:4px solid #DC4B29;\n}");
}

} // namespace

MirrorItem::MirrorItem(const WindowInfo &info, QWidget *host, QWidget *parent)
    : QWidget(parent), m_info(info), m_host(host)
{
    KitFonts::installAliases();
    setAttribute(Qt::WA_TranslucentBackground);
    const TileScale s = tileScale();
    m_pictureSize = QSize(int(160 * s.x), int(90 * s.y));

    auto *outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    outer->setSpacing(0);
    auto *background = new QWidget(this);
    background->setObjectName(QStringLiteral("widget_background"));
    background->setStyleSheet(QStringLiteral("background: transparent;"));
    outer->addWidget(background);

    // The card takes 182 of 193 parts across and 140 of 162 down; the rest
    // is the gap to the next tile.
    auto *grid = new QGridLayout(background);
    grid->setContentsMargins(0, 0, 0, 0);
    grid->setSpacing(0);
    m_previewButton = new ZWidgetButton(background);
    m_previewButton->setObjectName(QStringLiteral("widget_window_preview"));
    m_previewButton->setStyleSheet(cardSheet());
    grid->addWidget(m_previewButton, 0, 0);
    grid->setColumnStretch(0, 182);
    grid->setColumnStretch(1, 11);
    grid->setRowStretch(0, 140);
    grid->setRowStretch(1, 22);

    auto *card = new QVBoxLayout(m_previewButton);
    card->setContentsMargins(0, 0, 0, 0);
    card->setSpacing(0);
    auto *screenshotArea = new QWidget(m_previewButton);
    screenshotArea->setObjectName(QStringLiteral("widget_screenshot"));
    // Clicks pass through the picture, and through the title below, to the card, which alone
    // handles ticking.
    screenshotArea->setAttribute(Qt::WA_TransparentForMouseEvents);
    auto *pictureGrid = new QGridLayout(screenshotArea);
    pictureGrid->setContentsMargins(0, 0, 0, 0);
    pictureGrid->setSpacing(0);
    m_screenshotLabel = new ZLabel(screenshotArea);
    m_screenshotLabel->setObjectName(QStringLiteral("label_screenshot"));
    m_screenshotLabel->setAlignment(Qt::AlignCenter);
    m_screenshotLabel->setStyleSheet(QStringLiteral("background: transparent;"));
    pictureGrid->addWidget(m_screenshotLabel, 1, 1);
    // The picture's cell has the proportions of m_pictureSize: 11 + 160 + 11 make the card's 182
    // across. Down, 11 + 90 make the 101 given to this area, which with the title's 39 add up to
    // the card's 140.
    pictureGrid->setColumnStretch(0, 11);
    pictureGrid->setColumnStretch(1, 160);
    pictureGrid->setColumnStretch(2, 11);
    pictureGrid->setRowStretch(0, 11);
    pictureGrid->setRowStretch(1, 90);
    card->addWidget(screenshotArea, 101);
    m_titleLabel = new ZLabel(m_previewButton);
    m_titleLabel->setObjectName(QStringLiteral("label_win_title"));
    m_titleLabel->setAttribute(Qt::WA_TransparentForMouseEvents);
    m_titleLabel->setAlignment(Qt::AlignCenter);
    m_titleLabel->setWordWrap(true);
    // Another program's text: never read as markup (an image tag would make
    // the label load whatever file it names).
    m_titleLabel->setTextFormat(Qt::PlainText);
    m_titleLabel->setStyleSheet(QStringLiteral("font-size: 14px;\nfont-family: %1;\nfont-weight: 400;\n"
                                               "color: black;\nbackground: transparent;")
                                    .arg(QString::fromUtf8(KitFonts::uiFamily())));
    card->addWidget(m_titleLabel, 39);

    uiScalerInstance()->scaleLabelFonts(this, float(s.x));
    setFixedSize(int(193 * s.x), int(162 * s.y));

    // Pictures are kept fitted to the tile at the screen's device pixels.
    m_info.screenshot = fitted(m_info.screenshot.toImage(), m_pictureSize, devicePixelRatioF(), Qt::KeepAspectRatio);
    // Both sides use the horizontal factor, so the icon's box stays square where the two factors
    // differ.
    const QSize iconSize(int(22 * s.x), int(22 * s.y));
    m_info.icon = fitted(m_info.icon.toImage(), iconSize, devicePixelRatioF(), Qt::IgnoreAspectRatio);
    m_info.title = cutTitle(m_info.title);
    m_titleLabel->setText(m_info.title);

    // Outside the layouts and created after the background, so it lies on top of the card's
    // corner.
    m_iconLabel = new ZLabel(this);
    m_iconLabel->setObjectName(QStringLiteral("label_icon"));
    m_iconLabel->setStyleSheet(QStringLiteral("background: transparent;"));
    m_iconLabel->setGeometry(QRect(QPoint(0, 0), iconSize));
    if (!m_info.icon.isNull())
        m_iconLabel->setPixmap(m_info.icon);

    // Ticked before the connection is made, so the initial state cannot be reported as a choice of
    // the user.
    m_previewButton->setChecked(m_info.checked);
    showStaticPicture();
    connect(m_previewButton, &ZWidgetButton::checked, this, &MirrorItem::OnWindowSelected);
    m_info.visible = platform::windowShown(m_info.hwnd);

    // The first live picture can come one interval after construction; until then the scan's
    // picture shows.
    m_visibilityTimer.setInterval(kLiveIntervalMs);
    connect(&m_visibilityTimer, &QTimer::timeout, this, &MirrorItem::refreshLivePicture);
    m_visibilityTimer.start();
}

// Defined here, where platform::WindowCapture is a complete type, as the unique_ptr member needs
// for its deletion.
MirrorItem::~MirrorItem() = default;

QString MirrorItem::cutTitle(const QString &title)
{
    // 23 characters stay as they are, while 24 or more become the first 24 plus "...". Cutting a
    // cut title again gives the same text.
    QString cut = title.left(kTitleChars);
    if (cut.size() == kTitleChars)
        cut += QStringLiteral("...");
    return cut;
}

bool MirrorItem::isChecked() const
{
    return m_previewButton->isChecked();
}

void MirrorItem::OnWindowSelected(bool checked)
{
    // The tick is only reported here; m_info.checked is written by SetChecked() and
    // UpdateWinInfo().
    if (checked)
        emit signalWindowSelected(m_info.hwnd);
    else
        m_previewButton->setChecked(true);  // a second click does not untick
}

void MirrorItem::SetChecked(bool checked)
{
    m_previewButton->setChecked(checked);
    m_info.checked = checked;
}

int MirrorItem::UpdateWinInfo(WindowInfo info)
{
    // The picker sends each update to all its tiles, so a tile must drop those meant for another
    // window.
    if (info.hwnd != m_info.hwnd)
        return -1;
    // The icon was fitted at construction and is kept; the one in the update is ignored.
    const QPixmap icon = m_info.icon;
    m_info = info;
    m_info.icon = icon;
    m_info.title = cutTitle(info.title);
    m_titleLabel->setText(m_info.title);
    m_info.screenshot = fitted(m_info.screenshot.toImage(), m_pictureSize, devicePixelRatioF(), Qt::KeepAspectRatio);
    // During a live picture the new one is only stored, and dropLivePicture() brings it up later.
    if (!m_live)
        showStaticPicture();
    SetChecked(info.checked);
    return 0;
}

void MirrorItem::showStaticPicture()
{
    if (m_info.screenshot.isNull())
        m_screenshotLabel->clear();
    else
        m_screenshotLabel->setPixmap(m_info.screenshot);
}

void MirrorItem::dropLivePicture()
{
    // Can be called at every tick: without a capture the reset does nothing, and the label is
    // touched only if it held a live frame.
    m_capture.reset();
    if (m_live) {
        m_live = false;
        showStaticPicture();
    }
}

// Every second: a live picture while the tile can be seen and its window is
// shown; the capture (and its display connection) is let go otherwise.
void MirrorItem::refreshLivePicture()
{
    const bool shown = platform::windowShown(m_info.hwnd);
    m_info.visible = shown;
    // A tile scrolled out of the list still counts as visible to Qt, but its visible region is
    // empty.
    const bool inView = isVisible() && !visibleRegion().isEmpty();
    if (!shown || !inView) {
        dropLivePicture();
        return;
    }
    // The capture is kept from tick to tick and opened only when there is none.
    if (!m_capture)
        m_capture = platform::WindowCapture::create(m_info.hwnd);
    if (!m_capture || !m_capture->grab()) {
        // Gone, or resized below its size at capture start: try afresh next time.
        dropLivePicture();
        return;
    }
    m_screenshotLabel->setPixmap(fitted(m_capture->view(), m_pictureSize, devicePixelRatioF(), Qt::KeepAspectRatio));
    m_live = true;
    ++m_liveFrames;
}

void MirrorItem::paintEvent(QPaintEvent *)
{
    // A QWidget subclass does not draw a style sheet's background by itself; this primitive does
    // it.
    QStyleOption option;
    option.initFrom(this);
    QPainter painter(this);
    style()->drawPrimitive(QStyle::PE_Widget, &option, &painter, this);
}
