/*
 * Runs a panel at the right screen edge whose tab slides a tool strip in and out. Clicking the tab
 * starts the slide in and hides the tab; the end of the slide out brings the tab back. Menu hints
 * from the strip become signals for the owner, and showSignal also loops back to the panel's own
 * applyShowRequest. Both slides read the two strip positions that placeParts() computes, so sizes
 * must be set before it runs.
 */
#include "board/RemoteDesktopWidget.h"

#include "app/GlobalVarStorage.h"
#include "board/OlderBoardSizes.h"
#include "board/RemoteDesktopToolBar.h"
#include "widgets/ScreenScale.h"

#include <QEasingCurve>
#include <QLoggingCategory>
#include <QPropertyAnimation>
#include <QPushButton>
#include <QResizeEvent>

Q_DECLARE_LOGGING_CATEGORY(lcBoard)

namespace {

// Truncates: 45 at scale 1.25 gives 56.
int scaled(int length, float scale)
{
    return static_cast<int>(length * scale);
}

} // namespace

RemoteDesktopWidget::RemoteDesktopWidget(QWidget *parent)
    : QWidget(parent)
    , m_storage(GlobalVarStorage::instance())
    , m_settings(m_storage->getGlobalVar())
{
    setObjectName(QStringLiteral("RemoteDesktopWidget"));
    const int screenWidth = ScreenScale::primaryGeometry().width();
    m_scale = sidePanelScale(screenWidth);
    if (screenWidth > 1920)
        qCDebug(lcBoard) << "draw scale:" << m_scale;

    setWindowFlags(Qt::Tool | Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint);
    setAttribute(Qt::WA_TranslucentBackground);

    m_tab = new QPushButton(this);
    m_tab->setObjectName(QStringLiteral("arrowTab"));
    m_tab->resize(scaled(45, m_scale), scaled(99, m_scale));
    m_tab->setStyleSheet(QStringLiteral("background-color:transparent;border-image: url(:/res/icon_arrow_left.png);"));
    m_tab->setFocusPolicy(Qt::NoFocus);

    m_toolBar = new RemoteDesktopToolBar(this);
    m_toolBar->allowShrinking();
    m_toolBar->resize(scaled(75, m_scale), scaled(200, m_scale));
    m_toolBar->hide();

    m_slideIn = new QPropertyAnimation(m_toolBar, "pos", this);
    m_slideOut = new QPropertyAnimation(m_toolBar, "pos", this);
    for (QPropertyAnimation *a : {m_slideIn, m_slideOut}) {
        a->setDuration(kDefaultSlideMs);
        a->setEasingCurve(QEasingCurve::Linear);
    }
    // Both positions are still (0, 0) here; showToolBar() and hideToolBar() set the range again
    // before each slide, which also picks up later resizes.
    m_slideIn->setStartValue(m_hiddenPos);
    m_slideIn->setEndValue(m_shownPos);
    m_slideOut->setStartValue(m_shownPos);
    m_slideOut->setEndValue(m_hiddenPos);

    connect(m_tab, &QPushButton::clicked, this, &RemoteDesktopWidget::showToolBar);
    connect(m_toolBar, &RemoteDesktopToolBar::onMenuClicked, this, &RemoteDesktopWidget::onMenuClicked);
    connect(m_slideOut, &QPropertyAnimation::finished, this, &RemoteDesktopWidget::showRightMenu);

    resize(scaled(80, m_scale), scaled(250, m_scale));
    // A hidden widget gets its resize event only when shown, too late for the
    // window manager to map the panel at its place: place it now as well.
    placeParts();
    connect(this, &RemoteDesktopWidget::showSignal, this, &RemoteDesktopWidget::applyShowRequest);
}

RemoteDesktopWidget::~RemoteDesktopWidget() = default;

void RemoteDesktopWidget::setSlideDuration(int ms)
{
    m_slideIn->setDuration(ms);
    m_slideOut->setDuration(ms);
}

void RemoteDesktopWidget::showWindow(bool show)
{
    emit showSignal(show);
}

// annotatorPen is read at every request, from the settings record taken at construction.
void RemoteDesktopWidget::applyShowRequest(bool show)
{
    setVisible(show);
    const int annotatorPen = m_settings->values->annotatorPen;
    if (annotatorPen == 0)
        hideRightMenu();
    else if (annotatorPen == 1)
        showRightMenu();
}

void RemoteDesktopWidget::showToolBar()
{
    m_slideIn->stop();
    m_slideIn->setStartValue(m_hiddenPos);
    m_slideIn->setEndValue(m_shownPos);
    m_slideIn->start();
    m_toolBar->show();
    m_tab->hide();
}

// The strip is not hidden at the end; it rests just beyond the panel's right edge, where the panel
// clips it. stop() does not emit finished, so restarting a slide does not bring the tab back
// early.
void RemoteDesktopWidget::hideToolBar()
{
    m_slideOut->stop();
    m_slideOut->setStartValue(m_shownPos);
    m_slideOut->setEndValue(m_hiddenPos);
    m_slideOut->start();
}

void RemoteDesktopWidget::showRightMenu()
{
    m_tab->show();
}

void RemoteDesktopWidget::hideRightMenu()
{
    m_tab->hide();
}

void RemoteDesktopWidget::onMenuClicked(int hint)
{
    qCDebug(lcBoard).nospace() << "DesktopWidget Menu clicked " << hint;
    switch (hint) {
    case kMenuCloseStrip:
        hideToolBar();
        break;
    // The panel disappears before the drawing surface is announced. The strip still slides out
    // meanwhile, so the next showing starts with the strip away and the tab back.
    case kMenuDrawOn:
        emit showSignal(false);
        hideToolBar();
        emit Signal_draw_show(true);
        break;
    case kMenuDrawOff:
        emit showSignal(true);
        emit Signal_draw_show(false);
        break;
    case kMenuClearDrawing:
        emit Signal_draw_clear();
        break;
    default:
        break;
    }
}

void RemoteDesktopWidget::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    placeParts();
}

// With a panel of 80 x 250, a strip of 75 x 200 and a tab of 45 x 99, the strip moves between (80,
// 25) and (5, 25) and the tab sits at (35, 76). The strip is also hidden, so a resize puts it
// away.
void RemoteDesktopWidget::placeParts()
{
    const QSize panel = size();
    const QSize strip = m_toolBar->size();
    const QSize tab = m_tab->size();
    m_hiddenPos = QPoint(panel.width(), (panel.height() - strip.height()) / 2);
    m_shownPos = QPoint(panel.width() - strip.width(), (panel.height() - strip.height()) / 2);
    m_toolBar->move(m_shownPos);
    m_toolBar->hide();
    m_tab->move(panel.width() - tab.width(), panel.height() / 2 - tab.height() / 2);
    // left() + width() is used because QRect::right() lies one pixel short of the edge. On a 1920
    // x 1080 screen starting at (0, 0) the 80 x 250 panel lands at (1840, 415).
    const QRect screen = ScreenScale::primaryGeometry();
    move(screen.left() + screen.width() - panel.width(),
         screen.top() + screen.height() / 2 - panel.height() / 2);
}
