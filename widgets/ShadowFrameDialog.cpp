/*
 * Base for frameless dialogs that stay on top and draw their own soft shadow in a 10-pixel band
 * around a white area. The band is translucent where a compositing manager runs and white
 * elsewhere; this is decided in the constructor and again before the native window is created.
 * addWhitePanel() builds the layout that keeps content out of the band. The other helpers derive
 * lengths and font sizes from the screen and supply button styles.
 */
#include "widgets/ShadowFrameDialog.h"

#include "app/ScreenSize.h"
#include "platform/Compositing.h"
#include "widgets/ScreenScale.h"
#include "widgets/UiScaler.h"

#include <QPainter>
#include <QVBoxLayout>

#include <algorithm>

namespace {
// Zero or less means the real desktop size is used.
int g_longSideOverride = 0;
// Negative asks the platform; 0 forces compositing off and a positive value forces it on.
int g_compositingOverride = -1;
} // namespace

ShadowFrameDialog::ShadowFrameDialog(QWidget *parent) : QDialog(parent)
{
    // A window of its own even when given a parent (a parent must not
    // embed it as a child widget).
    setWindowFlags(Qt::Dialog | Qt::FramelessWindowHint | Qt::WindowSystemMenuHint | Qt::WindowMinMaxButtonsHint
                   | Qt::WindowStaysOnTopHint);
    // Translucency only where something blends it; otherwise the window
    // system would show undefined (mostly black) pixels in the band.
    setAttribute(Qt::WA_TranslucentBackground, compositingActive());
}

void ShadowFrameDialog::setCompositingOverride(int composited)
{
    g_compositingOverride = composited;
}

bool ShadowFrameDialog::compositingActive()
{
    if (g_compositingOverride >= 0)
        return g_compositingOverride != 0;
    return platform::isCompositingManagerRunning();
}

void ShadowFrameDialog::setVisible(bool visible)
{
    // A compositing manager may have started or stopped since construction. Translucency has to be
    // settled before the native window exists, so later calls leave it alone.
    if (visible && !testAttribute(Qt::WA_WState_Created))
        setAttribute(Qt::WA_TranslucentBackground, compositingActive());
    QDialog::setVisible(visible);
}

int ShadowFrameDialog::baseLength(double factor, int floor)
{
    // A long side of 1366 and a factor of 0.3 give 409.8, cut to 409. With a floor of 500 and a
    // window shrink of 0.9 the least size is 450, which then wins.
    const int longSide = g_longSideOverride > 0 ? g_longSideOverride : getDesktopLongSide();
    // The least size is a design size: it shrinks with a window that had to.
    return int(std::max(longSide * factor, double(floor) * windowShrink()));
}

void ShadowFrameDialog::setDesktopLongSideForTest(int pixels)
{
    g_longSideOverride = pixels;
}

void ShadowFrameDialog::paintShadowFrame(QPainter &painter, const QSize &size)
{
    painter.setRenderHint(QPainter::Antialiasing);
    const int w = size.width();
    const int h = size.height();
    painter.fillRect(QRect(10, 10, w - 20, h - 20), Qt::white);
    // Ten nested outlines run from inset 10 with alpha 15 to inset 1 with alpha int(15 - 13.5) =
    // 1, so the shadow fades outwards. The painter must have no brush, as is the default, or each
    // rectangle would also tint the white area.
    for (int i = 0; i < 10; ++i) {
        QColor color(Qt::black);
        color.setAlpha(int(15 - 1.5 * i));
        painter.setPen(color);
        painter.drawRect(QRect(10 - i, 10 - i, w - 20 + 2 * i, h - 20 + 2 * i));
    }
}

void ShadowFrameDialog::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    // Without translucency the band needs an opaque ground for the shadow to blend with.
    if (!testAttribute(Qt::WA_TranslucentBackground))
        painter.fillRect(rect(), Qt::white);
    paintShadowFrame(painter, size());
}

void ShadowFrameDialog::scaleFont(QWidget *widget, double ratio, int designPixels)
{
    // The pixel size is cut, not rounded: a ratio of 0.75 and 14 design pixels give 10.
    uiScalerInstance()->setWidgetFontPixelSize(widget, int(ratio * designPixels), QFont::Normal);
}

QString ShadowFrameDialog::quietButtonStyle()
{
    return QStringLiteral("QPushButton{\nborder-radius:4px;\nborder:1px solid rgba(233,228,227,1);\n"
                          "background:white;\ncolor:#999999;\n}\nQPushButton:hover{\nbackground:#EAEAEA;\n}");
}

QString ShadowFrameDialog::accentButtonStyle()
{
    return QStringLiteral("QPushButton{\nborder-radius:4px;\nborder:1px solid rgba(220,75,41,1);\n"
                          "background:rgba(220,75,41,1);\ncolor:white;\n}\nQPushButton:hover{\nbackground:#CC4322;\n}");
}

// Call this once, on a dialog that has no layout yet, since a widget takes only one. The returned
// panel belongs to the dialog through its parents and has no layout, so the caller adds one.
QWidget *ShadowFrameDialog::addWhitePanel(const QString &holderName)
{
    auto *outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    auto *holder = new QWidget(this);
    holder->setObjectName(holderName);
    outer->addWidget(holder);
    auto *holderLayout = new QVBoxLayout(holder);
    // Must match the band width in paintShadowFrame(), or the panel would cover the shadow or
    // leave a gap.
    holderLayout->setContentsMargins(10, 10, 10, 10);
    auto *panel = new QWidget(holder);
    panel->setObjectName(QStringLiteral("widget_main"));
    // The selector names the panel, so widgets placed inside it do not take on its background and
    // radius.
    panel->setStyleSheet(QStringLiteral("QWidget#widget_main{\nbackground:#FFFFFF;\nborder-radius:6px;\n}"));
    holderLayout->addWidget(panel);
    return panel;
}
