// A label that shows an animation whose frames repeat (a spinner, the
// searching radar): each frame, once painted, is kept together with what the
// window shows behind it, so later turns paint only the label's own rectangle
// from that copy instead of repainting the window's backgrounds under it.
// Frames are kept only while nothing of the window covers the label and at a
// whole device-pixel ratio. Where the display server can keep the copies
// (X11), a turn is a copy on the server into the window, without any
// repaint; and once a running movie that loops for ever has shown every
// frame so, its turns go on from a thread of their own, the movie itself
// slowed down meanwhile: the GUI thread is then not woken for them. Any
// change of the window that could reach the label (a widget shown, moved
// or resized, an expose, the movie paused) hands the turns back to the
// movie at the frame on the screen. GUI thread only.
#pragma once

#include <QImage>
#include <QLabel>
#include <QPoint>
#include <QPointer>
#include <QRect>
#include <QSize>
#include <QVector>

#include <memory>

#include "platform/ServerPictures.h"

class QMovie;
class QWindow;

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
    // Whether the turns run on their own thread now (for tests and the
    // benchmark's explanation).
    bool turnsOnOwnThread() const;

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
    // The label's device rectangle in the window that its ancestors let show.
    QRect visibleDeviceRect() const;
    // Notes the delay the movie waits after frame.
    void noteTurn(int frame);
    // After frame was shown on the server: hands the turns to a thread when
    // every frame is kept there and the movie loops for ever.
    void startOwnTurns(int frame);
    // Takes the turns back from the thread; the movie goes on (queued) from
    // the frame on the screen.
    void stopOwnTurns();
    void resumeMovie();
    // Whether a widget event may reach what the label shows.
    bool reachesLabel(QObject *watched, QEvent *event) const;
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
    // The frame on the screen: the thread's while it turns, else the movie's.
    int shownFrameNumber() const;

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

    QVector<int> m_delays; // by frame number, ms after it as the movie waited; 0: not seen
    std::unique_ptr<platform::ServerPictures::Animation> m_ownTurns;
    int m_speedBefore = 100; // the movie's speed before the thread took its turns
    int m_resumeAt = -1;     // the frame the movie goes on from (queued), -1: none
};
