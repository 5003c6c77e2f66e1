// A label that shows an animation whose frames repeat (a spinner, the
// searching radar): each frame, once painted, is kept together with what the
// window shows behind it, so later turns paint only the label's own rectangle
// from that copy instead of repainting the window's backgrounds under it.
// GUI thread only.
#pragma once

#include <QImage>
#include <QLabel>
#include <QPoint>
#include <QSize>
#include <QVector>

class QMovie;

class CachedMovieLabel : public QLabel
{
    Q_OBJECT
public:
    explicit CachedMovieLabel(QWidget *parent = nullptr);

    // As QLabel::setMovie; frames are kept from then on.
    void setMovie(QMovie *movie);

    // Frames kept so far (for tests and the benchmark's explanation).
    int cachedFrames() const;
    // Drops the kept frames: the backdrop changed in a way the label cannot see.
    void dropCachedFrames();

protected:
    void paintEvent(QPaintEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;
    void moveEvent(QMoveEvent *event) override;
    void showEvent(QShowEvent *event) override;
    void changeEvent(QEvent *event) override;

private:
    void frameChanged(int frame);
    // Paints the label's rectangle of the window, backgrounds and this label
    // as QLabel paints it, into one image; null when it is not fully opaque
    // (a translucent window: what is behind is not ours to keep).
    QImage renderFrame() const;
    bool cacheStillFits() const;
    const QImage *cachedFrame() const;

    QVector<QImage> m_frames; // by frame number; a null image: not kept (yet)
    QPoint m_posInWindow;
    QSize m_size;
    qreal m_pixelRatio = 1.0;
    bool m_rendering = false;
};
