/*
 * Shows an animated picture beside a text and ties the animation to the widget's visibility. The
 * first show starts the movie, a hide pauses it and the next show resumes it at the same frame, so
 * a hidden indicator costs no frame timer. Labels and movie are children of the widget and go with
 * it.
 */
#include "widgets/CircleLoadingProgressBar.h"

#include "app/QsLog.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QMovie>

CircleLoadingProgressBar::CircleLoadingProgressBar(QWidget *parent)
    : QWidget(parent, Qt::WindowFlags())
    , m_layout(new QHBoxLayout)
    , m_spinnerLabel(new QLabel(this))
    , m_movie(new QMovie(QStringLiteral(":/res/loader.gif"), QByteArray(), this))
    , m_textLabel(new QLabel(this))
{
    if (!m_movie->isValid()) {
        // The text still shows; only the picture is missing.
        QLOG_WARN() << "CircleLoadingProgressBar: no loading animation" << m_movie->fileName();
    }
    // Its few frames are decoded once, not on every turn.
    m_movie->setCacheMode(QMovie::CacheAll);
    m_spinnerLabel->setMovie(m_movie);
    m_textLabel->setStyleSheet(QStringLiteral("font-size: 20px; font-weight: bold; color: white"));
    m_textLabel->setText(tr("str_loading"));
    m_layout->addStretch(0);
    m_layout->addWidget(m_spinnerLabel, 0, Qt::AlignHCenter);
    m_layout->addWidget(m_textLabel, 0, Qt::AlignHCenter);
    m_layout->addStretch(0);
    // The layout was made without a parent; this call hands it to the widget, which then owns it.
    setLayout(m_layout);
}

void CircleLoadingProgressBar::showEvent(QShowEvent *event)
{
    QWidget::showEvent(event);
    if (m_movie->state() == QMovie::Paused)
        m_movie->setPaused(false);
    else
        m_movie->start();
}

void CircleLoadingProgressBar::hideEvent(QHideEvent *event)
{
    QWidget::hideEvent(event);
    // A movie that is not running is left as it is, so the next show takes the start() branch
    // again.
    if (m_movie->state() == QMovie::Running)
        m_movie->setPaused(true);
}

void CircleLoadingProgressBar::setText(const QString &text)
{
    m_textLabel->setText(text);
}
