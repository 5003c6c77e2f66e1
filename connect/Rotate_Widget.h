// The spinner: one picture (":/res/ui/loading.png") drawn rotated a little
// further at every paint, repainted every 20 ms while it is shown (a hidden
// spinner runs no timer). All spinners of the process
// share one angle, so each paint of any of them advances it by 10 degrees.
// GUI thread only.
#pragma once

#include <QPixmap>
#include <QWidget>

class QTimer;

class Rotate_Widget : public QWidget
{
    Q_OBJECT
public:
    static constexpr int kRepaintMs = 20;
    static constexpr int kStepDegrees = 10;

    explicit Rotate_Widget(QWidget *parent = nullptr);

    // The picture as scaled at the last resize (null before it).
    QPixmap pixmap() const { return m_pixmap; }
    // The shared angle, in degrees; reset for tests and the gallery.
    static int angle();
    static void setAngle(int degrees);
    // Whether the repaint timer runs.
    bool isSpinning() const;

protected:
    void paintEvent(QPaintEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;
    void showEvent(QShowEvent *event) override;
    void hideEvent(QHideEvent *event) override;

private:
    QPixmap m_pixmap;
    QTimer *m_timer = nullptr;
};
