// A label that shows an animation whose frames repeat (a spinner, the
// searching radar): each frame, once painted, is kept together with what the
// window shows behind it, so later turns paint only the label's own rectangle
// from that copy instead of repainting the window's backgrounds under it.
// Frames are kept only while nothing of the window covers the label and at a
// whole device-pixel ratio. Where the display server can keep the copies
// (X11), a turn is a copy on the server into the window, without any
// repaint. GUI thread only.
#pragma once

#include <QImage>
#include <QLabel>
#include <QPoint>
#include <QPointer>
#include <QRect>
#include <QSize>
#include <QVector>

#include <memory>

class QMovie;
class QWindow;

namespace platform {
class ServerPictures;
}

class CachedMovieLabel : public QLabel
{
    Q_OBJECT
public:
    explicit CachedMovieLabel(QWidget *parent = nullptr);
    ~CachedMovieLabel() override;

    // As QLabel::setMovie; frames are kept from then on.
    void setMovie(QMovie *movie);

    // Frames kept so far (for tests and the benchmark's explanation).
    int cachedFrames() const;
    // Drops the kept frames: the backdrop changed in a way the label cannot see.
    void dropCachedFrames();
    // Whether kept frames are also kept by the display server, so turns
    // need no repaint (for tests and the benchmark's explanation).
    bool turnsOnServer() const;

protected:
    void paintEvent(QPaintEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;
    void moveEvent(QMoveEvent *event) override;
    void showEvent(QShowEvent *event) override;
    void changeEvent(QEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    // One turn of the movie: keeps the frame, then shows it by a copy on
    // the server or asks QLabel's repaint.
    void movieUpdated(const QRect &rect);
    // True when the frame is kept, fits and nothing of the window covers
    // the label.
    bool keepFrame(int frame);
    // Called only after keepFrame() returned true for the frame.
    bool showOnServer(int frame);
    // inWindow: the label's rectangle in the window, its corner at
    // m_posInWindow (as keepFrame() has just set it).
    bool coveredInWindow(const QRect &inWindow) const;
    void uploadFrame(int frame);
    void watchWindow();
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

    QPointer<QMovie> m_movie;
    // False when QLabel's own repaint on each turn could not be taken over.
    bool m_ownsTurns = false;
    std::unique_ptr<platform::ServerPictures> m_serverFrames;
    bool m_serverFramesTried = false;
    // A turn was shown by the server since the label's last paint: the
    // backing store holds an older frame.
    bool m_backingStoreBehind = false;
    QPointer<QWindow> m_watchedWindow;
};
