#include "widgets/CachedMovieLabel.h"

#include <QEvent>
#include <QMovie>
#include <QPainter>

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
} // namespace

CachedMovieLabel::CachedMovieLabel(QWidget *parent)
    : QLabel(parent)
{
}

void CachedMovieLabel::setMovie(QMovie *movie)
{
    if (QMovie *old = QLabel::movie())
        disconnect(old, &QMovie::frameChanged, this, nullptr);
    dropCachedFrames();
    QLabel::setMovie(movie);
    // QLabel has asked for its repaint (updated() comes before frameChanged()):
    // the frame is kept here before that repaint happens.
    if (movie)
        connect(movie, &QMovie::frameChanged, this, &CachedMovieLabel::frameChanged);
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
    m_frames.clear();
    // Until the current frame is kept again the backgrounds under the label
    // must be painted.
    setAttribute(Qt::WA_OpaquePaintEvent, false);
}

bool CachedMovieLabel::cacheStillFits() const
{
    return m_posInWindow == mapTo(window(), QPoint()) && m_size == size() && m_pixelRatio == devicePixelRatioF();
}

const QImage *CachedMovieLabel::cachedFrame() const
{
    const QMovie *movie = QLabel::movie();
    if (!movie)
        return nullptr;
    const int frame = movie->currentFrameNumber();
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

void CachedMovieLabel::frameChanged(int frame)
{
    if (!isVisible() || frame < 0 || frame >= kMaxCachedFrames)
        return;
    if (!cacheStillFits()) {
        dropCachedFrames();
        m_posInWindow = mapTo(window(), QPoint());
        m_size = size();
        m_pixelRatio = devicePixelRatioF();
    }
    if (qint64(m_size.width()) * m_size.height() * 4 * m_pixelRatio * m_pixelRatio > kMaxCachedFrameBytes) {
        setAttribute(Qt::WA_OpaquePaintEvent, false);
        return;
    }
    if (frame >= m_frames.size())
        m_frames.resize(frame + 1);
    if (m_frames.at(frame).isNull())
        m_frames[frame] = renderFrame();
    // Opaque only while the frame about to be painted is kept and covers
    // the whole label; otherwise the window paints what lies behind it.
    setAttribute(Qt::WA_OpaquePaintEvent, !m_frames.at(frame).isNull());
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
    // What lies behind may have changed while the label was hidden.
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
