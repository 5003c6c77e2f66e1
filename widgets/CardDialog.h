// The look shared by the connection dialogs: a frameless white card that
// stays on top, 10 pixels inside the window, sized from the longer side of
// the desktop. Where a compositor runs the band around the card is
// translucent and carries a soft shadow; without one the band is painted
// opaque white with the shadow's outlines as a faint frame, so no black or
// stale pixels show around the card. GUI thread only.
#pragma once

#include <QBoxLayout>
#include <QDialog>
#include <QSize>

class CardDialog : public QDialog
{
    Q_OBJECT
public:
    // Width of the band around the card, in pixels.
    static constexpr int kShadowPx = 10;

    struct Geometry
    {
        int cardPixels = 0; // a: the larger of k x long side and the base x windowShrink(), truncated
        QSize size;         // (a + 20) x (a x 200 / base + 20)
        float scale = 1.0f; // a / base: factor of the design font sizes
    };
    // The size rule of the cards for a desktop whose longer side is longSide.
    static Geometry geometryFor(int longSide, double factor, int basePixels);

    // Forces the compositor answer for new cards (tests and the picture
    // gallery): 1 composited, 0 not, -1 ask the display again.
    static void setCompositingOverride(int composited);
    static bool compositingActive();

    bool softShadow() const { return m_softShadow; }
    // Asks for the compositor again before the window is first created, so
    // a card built at start-up follows a compositor started since.
    void setVisible(bool visible) override;
    float cardScale() const { return m_geometry.scale; }

protected:
    // factor and basePixels: the size rule's k and B. typeFlags adds a window
    // type (Qt::Tool) to the frameless, stay-on-top flags.
    CardDialog(QWidget *parent, double factor, int basePixels, Qt::WindowFlags typeFlags);

    // The dialog's own layout: spacing 0, the given margins, and no size
    // constraint, so the layout never grows the card beyond its rule.
    QBoxLayout *makeCardLayout(QBoxLayout::Direction direction, const QMargins &margins);
    // Sets the widget's font to the design size x the card's scale, weight 50.
    void scaleFont(QWidget *widget, int designPixels) const;

    void paintEvent(QPaintEvent *event) override;

private:
    Geometry m_geometry;
    bool m_softShadow = false;
};
