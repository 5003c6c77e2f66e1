/*
 * Sizes, sets up and paints a frameless card window. The constructor works out the geometry once
 * from the desktop's longer side; the window size and scaleFont() both draw on it, so card and
 * fonts share one scale. Whether a compositor runs is asked there and again just before the window
 * is created, and that answer sets both the translucency attribute and the way paintEvent() fills
 * the band.
 */
#include "widgets/CardDialog.h"

#include "widgets/ConnectScale.h"
#include "platform/Compositing.h"
#include "widgets/KitFonts.h"
#include "widgets/ModalWhileShown.h"
#include "widgets/ScreenScale.h"
#include "widgets/UiScaler.h"

#include <QPainter>
#include <QtMath>

namespace {
int g_compositingOverride = -1;
}

CardDialog::Geometry CardDialog::geometryFor(int longSide, double factor, int basePixels)
{
    Geometry g;
    // The least size is the design size, shrunk with a window that had to.
    g.cardPixels = int(qMax(factor * longSide, double(basePixels) * windowShrink()));
    // With longSide 1920, factor 0.25, basePixels 380 and no shrink, 480 beats 380: the card is
    // 480 wide and 480 x 200 / 380 = 252 high (truncated), the window 500 x 272 and the scale
    // about 1.26.
    g.size = QSize(g.cardPixels + 2 * kShadowPx, g.cardPixels * 200 / basePixels + 2 * kShadowPx);
    g.scale = float(g.cardPixels) / float(basePixels);
    return g;
}

void CardDialog::setCompositingOverride(int composited)
{
    g_compositingOverride = composited;
}

bool CardDialog::compositingActive()
{
    if (g_compositingOverride >= 0)
        return g_compositingOverride != 0;
    return platform::isCompositingManagerRunning();
}

CardDialog::CardDialog(QWidget *parent, double factor, int basePixels, Qt::WindowFlags typeFlags)
    : QDialog(parent)
{
    KitFonts::installAliases();
    setWindowFlags(typeFlags | Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint | Qt::WindowSystemMenuHint
                   | Qt::WindowMinimizeButtonHint | Qt::WindowMaximizeButtonHint);
    m_softShadow = compositingActive();
    // Translucency only where something blends it; otherwise the window
    // system would show undefined pixels in the band.
    setAttribute(Qt::WA_TranslucentBackground, m_softShadow);
    QFont font = this->font();
    font.setFamily(QString::fromUtf8(KitFonts::uiFamily()));
    setFont(font);
    m_geometry = geometryFor(ConnectScale::desktopLongSide(), factor, basePixels);
    resize(m_geometry.size);
    ModalWhileShown::install(this);
}

void CardDialog::setVisible(bool visible)
{
    // Translucency has to be settled before the native window exists, since its pixel format is
    // chosen at creation. A window already created keeps its answer through later hides and shows.
    if (visible && !testAttribute(Qt::WA_WState_Created)) {
        m_softShadow = compositingActive();
        setAttribute(Qt::WA_TranslucentBackground, m_softShadow);
    }
    QDialog::setVisible(visible);
}

QBoxLayout *CardDialog::makeCardLayout(QBoxLayout::Direction direction, const QMargins &margins)
{
    auto *layout = new QBoxLayout(direction, this);
    layout->setContentsMargins(margins);
    layout->setSpacing(0);
    layout->setSizeConstraint(QLayout::SetNoConstraint);
    return layout;
}

void CardDialog::scaleFont(QWidget *widget, int designPixels) const
{
    uiScalerInstance()->setWidgetFontPixelSize(widget, int(m_geometry.scale * designPixels), QFont::Normal);
}

void CardDialog::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const int w = width();
    const int h = height();
    if (!m_softShadow)
        painter.fillRect(rect(), Qt::white);
    painter.fillRect(QRect(kShadowPx, kShadowPx, w - 2 * kShadowPx, h - 2 * kShadowPx), Qt::white);
    // Ten 1-pixel outlines fading outwards: alpha 15, 13, 12, 10, ... 1.
    for (int i = 0; i < kShadowPx; ++i) {
        QColor color(Qt::black);
        color.setAlpha(int(15 - 1.5 * i));
        painter.setPen(color);
        // Each turn moves the outline out by one pixel on every side. At i = 9 it starts at 1 and
        // is w - 2 wide, so it stays inside the window.
        painter.drawRect(QRect(kShadowPx - i, kShadowPx - i, w - 2 * kShadowPx + 2 * i, h - 2 * kShadowPx + 2 * i));
    }
}
