// Base of the program's small frameless dialogs: a frameless, stay-on-top
// window that paints a white panel inset 10 px with a ten-step shadow around
// it, and the sizing rule those dialogs share. Where a compositor runs the
// band around the panel is translucent; without one it is painted opaque
// white with the shadow's outlines as a faint frame, so no black or stale
// pixels show around the panel. GUI thread only.
#pragma once

#include <QDialog>

class QPainter;

class ShadowFrameDialog : public QDialog
{
    Q_OBJECT
public:
    explicit ShadowFrameDialog(QWidget *parent = nullptr);

    // The integer part of the larger of L x factor and floor x
    // windowShrink(), L being the longer side of the primary screen's
    // available area.
    static int baseLength(double factor, int floor);
    // Pretends a desktop of this longer side (0: ask the screen again), for
    // tests whose screens have a fixed size.
    static void setDesktopLongSideForTest(int pixels);

    // The frame itself, for widgets that are not dialogs of this kind.
    static void paintShadowFrame(QPainter &painter, const QSize &size);

    // Forces the compositor answer for new dialogs (tests): 1 composited,
    // 0 not, -1 ask the display again.
    static void setCompositingOverride(int composited);
    static bool compositingActive();
    // Whether this dialog's band is translucent (decided when it is first shown).
    bool softShadow() const { return testAttribute(Qt::WA_TranslucentBackground); }
    // Asks for the compositor again before the window is first created, so
    // a dialog built at start-up follows a compositor started since.
    void setVisible(bool visible) override;

    // The two button looks of these dialogs: the quiet one (cancel) and the
    // accent one (save, OK).
    static QString quietButtonStyle();
    static QString accentButtonStyle();

protected:
    void paintEvent(QPaintEvent *event) override;
    // Fills the dialog with a holder (named holderName, margins 10 for the
    // shadow) around a white panel "widget_main" with rounded corners, and
    // returns the panel for the caller's layout.
    QWidget *addWhitePanel(const QString &holderName);
    // Gives the widget's font the pixel size int(ratio x designPixels) at
    // normal weight.
    static void scaleFont(QWidget *widget, double ratio, int designPixels);
};
