/*
 * Builds a slider sheet from three text templates, the primary screen's width and a colour, and
 * turns left clicks into value requests. Construction only prepares the text; nothing is set on
 * the widget until applyStyle(), which rebuilds it first and so picks up a colour given to
 * setColor().
 */
#include "widgets/ZSlider.h"

#include "widgets/ScreenScale.h"

#include <QDebug>
#include <QMouseEvent>

#include <climits>

ZSlider::ZSlider(QWidget *parent)
    : QSlider(parent)
    , m_colour(QStringLiteral("dc4b29"))
    , m_grooveTemplate(QStringLiteral(
          "QSlider::groove:horizontal,QSlider::add-page:horizontal{background:#808080;height:%1px;"
          "border-radius:%2px;}"))
    , m_subPageTemplate(QStringLiteral(
          "QSlider::sub-page:horizontal{height:%1px;border-radius:%2px;background:qlineargradient("
          "spread:pad,x1:0,y1:0,x2:0,y2:1,stop:0 #%3, stop:1 #%3);}"))
    , m_handleTemplate(QStringLiteral(
          "QSlider::handle:horizontal{width:%1px;margin-top:-%2px;margin-bottom:-%2px;border-radius:"
          "%3px;background:qradialgradient(spread:pad, cx:1, cy:1, radius:1, fx:1, fy:1,stop:0 #%4, "
          "stop:1 #%4);}"))
{
    buildStyle();
}

int ZSlider::buildStyle()
{
    // Sizes scale with the width against 1920, or 1080 in portrait: 2560x1440 gives h = 8, r = 4
    // and w = 17, fractions cut off.
    const QRect primary = ScreenScale::primaryGeometry();
    const int width = primary.width();
    const double divisor = primary.width() < primary.height() ? 1080.0 : 1920.0;
    const int h = int(double(width * 6) / divisor);
    const int r = int(double(width * 3) / divisor);
    const int w = int(double(width * 13) / divisor);
    // In the handle template %2 takes r, the overhang beyond the groove, and %3 takes h, the
    // corner radius.
    m_styleText = m_grooveTemplate.arg(h).arg(r)
                  + m_subPageTemplate.arg(h).arg(r).arg(m_colour)
                  + m_handleTemplate.arg(w).arg(r).arg(h).arg(m_colour);
    return 0;
}

int ZSlider::setColor(QString color)
{
    m_colour = color;
    return 0;
}

int ZSlider::applyStyle()
{
    buildStyle();
    setStyleSheet(m_styleText);
    return 0;
}

void ZSlider::mousePressEvent(QMouseEvent *event)
{
    // The press is not handed to QSlider: whoever gets jumpClicked moves the value.
    if (event->button() != Qt::LeftButton)
        return;
    const int w = width();
    if (w <= 0)
        return;
    // Linear from the left edge: range 0 to 100, width 200 and x 50 request 25.
    const int x = qRound(event->localPos().x());
    // 64-bit, so that wide ranges cannot overflow.
    const qint64 value = minimum() + (qint64(maximum()) - minimum()) * x / w;
    emit jumpClicked(int(qBound<qint64>(INT_MIN, value, INT_MAX)));
    qDebug() << "??";
}
