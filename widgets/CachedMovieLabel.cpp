#include "widgets/CachedMovieLabel.h"

#include "platform/ServerPictures.h"

#include <QCoreApplication>
#include <QEvent>
#include <QGraphicsEffect>
#include <QMovie>
#include <QPainter>
#include <QPlatformSurfaceEvent>
#include <QWindow>

#include <cmath>

namespace {
// A frame bigger than this is not kept: the copy would cost more memory
// than the repaint costs time (the searching radar is 150 x 96).
constexpr qint64 kMaxCachedFrameBytes = 1024 * 1024;
constexpr int kMaxCachedFrames = 120;

bool fullyOpaque(const QImage &image)
{
    if (!image.hasAlphaChannel())
        return true;
    for (int y = 0; y < image.height(); ++y) {
        const auto *line = reinterpret_cast<const QRgb *>(image.constScanLine(y));
        for (int x = 0; x < image.width(); ++x)
            if (qAlpha(line[x]) != 255)
                return false;
    }
    return true;
}

// A copy on the server matches Qt's paint pixel for pixel only where the
// label's device rectangle has whole-pixel edges, as at ratios 1 and 2.
bool wholeDevicePixels(qreal ratio)
{
    return ratio >= 1 && std::abs(ratio - std::round(ratio)) < 1e-9;
}
} // namespace

CachedMovieLabel::CachedMovieLabel(QWidget *parent)
    : QLabel(parent)
{
}

CachedMovieLabel::~CachedMovieLabel()
{
    if (m_ownTurns) {
        m_ownTurns.reset();
        if (QCoreApplication::instance())
            QCoreApplication::instance()->removeEventFilter(this);
    }
    if (m_watchedWindow)
        m_watchedWindow->removeEventFilter(this);
}

void CachedMovieLabel::setMovie(QMovie *movie)
{
    stopOwnTurns();
    m_resumeAt = -1;
    if (m_movie)
        disconnect(m_movie, nullptr, this, nullptr);
    dropCachedFrames();
    m_delays.clear();
    QLabel::setMovie(movie);
    m_movie = movie;
    if (!movie)
        return;
    // QLabel repaints on every updated(); here each turn decides between that
    // repaint and a copy on the server, after keeping the frame. Where the
    // connection cannot be taken over, QLabel keeps repainting and the
    // frames are only kept.
    m_ownsTurns = disconnect(movie, SIGNAL(updated(QRect)), this, SLOT(_q_movieUpdated(QRect)));
    connect(movie, &QMovie::updated, this, &CachedMovieLabel::movieUpdated);
    // Paused or stopped by its owner, or gone: the thread's turns end too.
    connect(movie, &QMovie::stateChanged, this, [this](QMovie::MovieState state) {
        if (state != QMovie::Running)
            stopOwnTurns();
    });
    connect(movie, &QObject::destroyed, this, &CachedMovieLabel::stopOwnTurns);
}

bool CachedMovieLabel::turnsOnOwnThread() const
{
    return m_ownTurns != nullptr;
}

bool CachedMovieLabel::turnsOnServer() const
{
    return m_serverFrames != nullptr;
}

int CachedMovieLabel::cachedFrames() const
{
    int kept = 0;
    for (const QImage &frame : m_frames)
        kept += frame.isNull() ? 0 : 1;
    return kept;
}

void CachedMovieLabel::dropCachedFrames()
{
    stopOwnTurns();
    m_frames.clear();
    m_serverFrames.reset();
    m_serverFramesTried = false;
    // Until the current frame is kept again the backgrounds under the label
    // must be painted.
    setAttribute(Qt::WA_OpaquePaintEvent, false);
}

bool CachedMovieLabel::cacheStillFits() const
{
    return m_posInWindow == mapTo(window(), QPoint()) && m_size == size() && m_pixelRatio == devicePixelRatioF();
}

int CachedMovieLabel::shownFrameNumber() const
{
    if (m_ownTurns)
        return m_ownTurns->current();
    const QMovie *movie = QLabel::movie();
    return movie ? movie->currentFrameNumber() : -1;
}

const QImage *CachedMovieLabel::cachedFrame() const
{
    const int frame = shownFrameNumber();
    if (frame < 0 || frame >= m_frames.size() || m_frames.at(frame).isNull())
        return nullptr;
    return &m_frames.at(frame);
}

QImage CachedMovieLabel::renderFrame() const
{
    const qreal ratio = devicePixelRatioF();
    QImage image(size() * ratio, QImage::Format_ARGB32_Premultiplied);
    if (image.isNull())
        return QImage();
    image.setDevicePixelRatio(ratio);
    image.fill(Qt::transparent);
    QWidget *top = window();
    const QRect inWindow(mapTo(top, QPoint()), size());
    auto *self = const_cast<CachedMovieLabel *>(this);
    self->m_rendering = true;
    // A see-through window has no background of its own under its pages.
    QWidget::RenderFlags flags = QWidget::DrawChildren;
    if (!top->testAttribute(Qt::WA_TranslucentBackground))
        flags |= QWidget::DrawWindowBackground;
    top->render(&image, QPoint(), QRegion(inWindow), flags);
    self->m_rendering = false;
    if (!fullyOpaque(image))
        return QImage();
    return image.convertToFormat(QImage::Format_RGB32);
}

void CachedMovieLabel::movieUpdated(const QRect &rect)
{
    QMovie *movie = QLabel::movie();
    if (!movie || movie != m_movie)
        return;
    const int frame = movie->currentFrameNumber();
    if (m_ownTurns) {
        // The slowed movie's turn, once in a while: a chance to look at
        // what no event tells (a failed thread, say).
        QWindow *handle = window()->windowHandle();
        if (m_ownTurns->failed() || !isVisible() || !cacheStillFits() || !handle || !handle->isExposed()
            || coveredInWindow(QRect(m_posInWindow, m_size)))
            stopOwnTurns();
        return;
    }
    noteTurn(frame);
    const bool kept = keepFrame(frame);
    if (m_ownsTurns && kept && showOnServer(frame)) {
        startOwnTurns(frame);
        return;
    }
    QMetaObject::invokeMethod(this, "_q_movieUpdated", Qt::DirectConnection, Q_ARG(QRect, rect));
}

void CachedMovieLabel::noteTurn(int frame)
{
    if (frame < 0 || frame >= kMaxCachedFrames)
        return;
    if (frame >= m_delays.size())
        m_delays.resize(frame + 1);
    m_delays[frame] = m_movie->nextFrameDelay();
}

void CachedMovieLabel::startOwnTurns(int frame)
{
    QMovie *movie = m_movie;
    // A movie that ends, or reads its frames again on every turn, keeps
    // its own turns.
    if (!m_serverFrames || !movie || movie->state() != QMovie::Running
        || movie->cacheMode() != QMovie::CacheAll || movie->loopCount() != -1 || movie->speed() <= 1)
        return;
    // Every frame has been shown once: kept on the server, its delay noted.
    const int frames = movie->frameCount();
    if (frames < 2 || frames > m_delays.size())
        return;
    std::vector<platform::ServerPictures::Turn> turns;
    turns.reserve(size_t(frames));
    for (int i = 0; i < frames; ++i) {
        if (!m_serverFrames->contains(i) || m_delays.at(i) <= 0)
            return;
        turns.push_back({i, m_delays.at(i)});
    }
    const int ratio = int(std::round(m_pixelRatio));
    m_ownTurns = m_serverFrames->animate(turns, size_t(frame), std::chrono::steady_clock::now(),
                                         m_posInWindow * ratio, QRegion(visibleDeviceRect()));
    if (!m_ownTurns)
        return;
    m_resumeAt = -1;
    // The movie stays running, so that its owner sees no change; it waits
    // a hundred times its delays meanwhile.
    m_speedBefore = movie->speed();
    movie->setSpeed(1);
    // Widgets of the window shown, moved or resized over the label.
    QCoreApplication::instance()->installEventFilter(this);
}

void CachedMovieLabel::stopOwnTurns()
{
    if (!m_ownTurns)
        return;
    const int shown = m_ownTurns->stop();
    m_ownTurns.reset();
    if (QCoreApplication::instance())
        QCoreApplication::instance()->removeEventFilter(this);
    m_backingStoreBehind = true;
    if (!m_movie)
        return;
    m_movie->setSpeed(m_speedBefore);
    // Queued: this may run inside a paint or the movie's own signal.
    m_resumeAt = shown;
    QMetaObject::invokeMethod(this, &CachedMovieLabel::resumeMovie, Qt::QueuedConnection);
}

void CachedMovieLabel::resumeMovie()
{
    const int at = m_resumeAt;
    m_resumeAt = -1;
    QMovie *movie = m_movie;
    if (at < 0 || !movie || m_ownTurns || movie->state() == QMovie::NotRunning)
        return;
    // The movie goes on from the frame on the screen. jumpToFrame() starts
    // the movie's wait afresh only when the frame changes: on the frame
    // already, it goes on with the next one.
    const int frames = movie->frameCount();
    movie->jumpToFrame(movie->currentFrameNumber() == at && frames > 0 ? (at + 1) % frames : at);
}

bool CachedMovieLabel::reachesLabel(QObject *watched, QEvent *event) const
{
    switch (event->type()) {
    case QEvent::Show:
    case QEvent::Hide:
    case QEvent::Move:
    case QEvent::Resize:
    case QEvent::ZOrderChange:
    case QEvent::ParentChange:
        break;
    default:
        return false;
    }
    if (!watched->isWidgetType())
        return false;
    const auto *widget = static_cast<const QWidget *>(watched);
    const QWidget *top = window();
    // The window moving on the desktop moves nothing within it.
    if (widget == top)
        return event->type() != QEvent::Move;
    return widget->window() == top;
}

bool CachedMovieLabel::keepFrame(int frame)
{
    if (!isVisible() || frame < 0 || frame >= kMaxCachedFrames)
        return false;
    if (!cacheStillFits()) {
        dropCachedFrames();
        m_posInWindow = mapTo(window(), QPoint());
        m_size = size();
        m_pixelRatio = devicePixelRatioF();
    }
    // A frame is kept as the window shows it, so only while nothing of the
    // window lies over the label: a copy with a sibling in it would be
    // wrong once the sibling goes. At a fractional ratio the copy, drawn
    // back, would not meet the device pixels Qt's own paint fills.
    if (qint64(m_size.width()) * m_size.height() * 4 * m_pixelRatio * m_pixelRatio > kMaxCachedFrameBytes
        || !wholeDevicePixels(m_pixelRatio) || coveredInWindow(QRect(m_posInWindow, m_size))) {
        setAttribute(Qt::WA_OpaquePaintEvent, false);
        return false;
    }
    if (frame >= m_frames.size())
        m_frames.resize(frame + 1);
    if (m_frames.at(frame).isNull()) {
        m_frames[frame] = renderFrame();
        uploadFrame(frame);
    }
    // Opaque only while the frame about to be painted is kept and covers
    // the whole label; otherwise the window paints what lies behind it.
    const bool kept = !m_frames.at(frame).isNull();
    setAttribute(Qt::WA_OpaquePaintEvent, kept);
    return kept;
}

void CachedMovieLabel::uploadFrame(int frame)
{
    const QImage &image = m_frames.at(frame);
    if (image.isNull())
        return;
    if (!m_serverFramesTried) {
        m_serverFramesTried = true;
        QWindow *handle = window()->windowHandle();
        if (handle)
            m_serverFrames = platform::ServerPictures::create(handle);
        if (m_serverFrames)
            watchWindow();
    }
    if (m_serverFrames && !m_serverFrames->upload(frame, image))
        m_serverFrames.reset(); // the server refused: turn through Qt until the frames are kept again
}

void CachedMovieLabel::watchWindow()
{
    QWindow *handle = window()->windowHandle();
    if (handle == m_watchedWindow)
        return;
    if (m_watchedWindow)
        m_watchedWindow->removeEventFilter(this);
    m_watchedWindow = handle;
    if (handle)
        handle->installEventFilter(this);
}

bool CachedMovieLabel::eventFilter(QObject *watched, QEvent *event)
{
    if (m_ownTurns && watched != m_watchedWindow && reachesLabel(watched, event))
        stopOwnTurns();
    if (watched == m_watchedWindow) {
        switch (event->type()) {
        case QEvent::Expose:
            // Uncovered, hidden or moved to another screen: the movie's own
            // turns paint and check again.
            stopOwnTurns();
            // The window is about to be flushed from its backing store, which
            // holds the frame Qt painted last: paint the current one first.
            if (m_backingStoreBehind)
                update();
            break;
        case QEvent::PlatformSurface:
            if (static_cast<QPlatformSurfaceEvent *>(event)->surfaceEventType()
                == QPlatformSurfaceEvent::SurfaceAboutToBeDestroyed)
                dropCachedFrames();
            break;
        default:
            break;
        }
    }
    return QLabel::eventFilter(watched, event);
}

bool CachedMovieLabel::showOnServer(int frame)
{
    if (!m_serverFrames || !m_serverFrames->contains(frame) || !updatesEnabled())
        return false;
    QWindow *handle = window()->windowHandle();
    if (!handle || handle != m_watchedWindow || !handle->isExposed())
        return false;
    const int ratio = int(std::round(m_pixelRatio));
    if (!m_serverFrames->show(frame, m_posInWindow * ratio, QRegion(visibleDeviceRect())))
        return false;
    m_backingStoreBehind = true;
    return true;
}

QRect CachedMovieLabel::visibleDeviceRect() const
{
    // What the ancestors let show of the label (keepFrame() found nothing
    // over it).
    const QWidget *top = window();
    QRect visible(m_posInWindow, m_size);
    for (const QWidget *w = parentWidget(); w; w = w->isWindow() ? nullptr : w->parentWidget())
        visible &= QRect(w->mapTo(top, QPoint()), w->size());
    const int ratio = int(std::round(m_pixelRatio));
    return QRect(visible.topLeft() * ratio, visible.size() * ratio);
}

// Whether something painted by Qt would have to show over the label: a child
// of its own, a visible sibling stacked above it (or above one of its
// ancestors) that reaches into it, a mask or a graphics effect on the way up.
bool CachedMovieLabel::coveredInWindow(const QRect &inWindow) const
{
    // isWidgetType(), not a cast: this runs on every turn.
    for (const QObject *child : children()) {
        const auto *w = child->isWidgetType() ? static_cast<const QWidget *>(child) : nullptr;
        if (w && !w->isWindow() && w->isVisible())
            return true;
    }
    // Each level compares in its parent's coordinates (the label's rectangle
    // moved along), so no sibling is mapped to the window.
    const QWidget *top = window();
    QRect inParent(inWindow.topLeft() - m_posInWindow + pos(), inWindow.size());
    for (const QWidget *w = this; w != top; w = w->parentWidget()) {
        if (w->graphicsEffect() || !w->mask().isEmpty())
            return true;
        const QObjectList &siblings = w->parentWidget()->children();
        for (int i = siblings.indexOf(const_cast<QWidget *>(w)) + 1; i < siblings.size(); ++i) {
            const QObject *sibling = siblings.at(i);
            const auto *above = sibling->isWidgetType() ? static_cast<const QWidget *>(sibling) : nullptr;
            if (above && !above->isWindow() && above->isVisible() && above->geometry().intersects(inParent))
                return true;
        }
        inParent.translate(w->parentWidget()->pos());
    }
    return top->graphicsEffect() != nullptr;
}

void CachedMovieLabel::paintEvent(QPaintEvent *event)
{
    if (!m_rendering && !cacheStillFits() && testAttribute(Qt::WA_OpaquePaintEvent)) {
        // An ancestor moved the label within the window: the kept frames
        // show another backdrop, and this paint did not include it. Paint
        // as a plain label, and once more with the backgrounds at once.
        dropCachedFrames();
        QLabel::paintEvent(event);
        update();
        return;
    }
    if (!m_rendering)
        m_backingStoreBehind = false;
    const QImage *frame = m_rendering || !cacheStillFits() ? nullptr : cachedFrame();
    if (!frame) {
        QLabel::paintEvent(event);
        return;
    }
    QPainter painter(this);
    painter.drawImage(rect(), *frame);
}

void CachedMovieLabel::resizeEvent(QResizeEvent *event)
{
    dropCachedFrames();
    QLabel::resizeEvent(event);
}

void CachedMovieLabel::moveEvent(QMoveEvent *event)
{
    dropCachedFrames();
    QLabel::moveEvent(event);
}

void CachedMovieLabel::showEvent(QShowEvent *event)
{
    // What lies behind may have changed while the label was hidden, and the
    // window may be another one.
    dropCachedFrames();
    QLabel::showEvent(event);
}

void CachedMovieLabel::changeEvent(QEvent *event)
{
    switch (event->type()) {
    case QEvent::StyleChange:
    case QEvent::PaletteChange:
    case QEvent::EnabledChange:
    case QEvent::ParentChange:
        dropCachedFrames();
        break;
    default:
        break;
    }
    QLabel::changeEvent(event);
}
