/*
 * Shows a floating button that can be dragged and clicked, telling the two apart by how long the
 * press lasted. An event filter on the inner button records the offset and tick of a press and
 * moves the window with the mouse. When the button then reports its click, the slot compares the
 * current tick with the recorded one and either drops the click or hides the window and emits
 * SignalClick.
 */
#include "board/OpenWindow.h"

#include "board/OlderBoardSizes.h"
#include "widgets/ScreenScale.h"

#include <QElapsedTimer>
#include <QLoggingCategory>
#include <QMouseEvent>
#include <QPushButton>
#include <QVBoxLayout>

Q_DECLARE_LOGGING_CATEGORY(lcBoard)

namespace {

// The cut to 32 bits makes the tick wrap after about 49.7 days, which the click test allows for.
quint32 monotonicTick()
{
    static QElapsedTimer clock = [] {
        QElapsedTimer t;
        t.start();
        return t;
    }();
    return static_cast<quint32>(clock.elapsed());
}

} // namespace

OpenWindow::OpenWindow(QWidget *parent)
    : QDialog(parent)
    , m_ticks(monotonicTick)
{
    setObjectName(QStringLiteral("OpenWindow"));
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    m_pushButton = new QPushButton(this);
    m_pushButton->setObjectName(QStringLiteral("pushButton"));
    m_pushButton->setFocusPolicy(Qt::NoFocus);
    m_pushButton->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Expanding);
    // The background's alpha of 1 is invisible but not zero; on Windows, fully transparent pixels
    // of a translucent window let clicks through.
    m_pushButton->setStyleSheet(QStringLiteral("padding: 5px;\t\nmin-height: 0px;\nborder:none;\nborder-radius: 5px;\n"
                                               "image: url(:/res/open.png);\nbackground: #01000000;"));
    layout->addWidget(m_pushButton);

    setWindowFlags(Qt::Tool | Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint);
    setAttribute(Qt::WA_TranslucentBackground);
    const int side = openButtonSide(ScreenScale::primaryGeometry().width());
    setFixedSize(side, side);

    m_pushButton->installEventFilter(this);
    connect(m_pushButton, &QPushButton::clicked, this, &OpenWindow::on_pushButton_clicked);
}

OpenWindow::~OpenWindow() = default;

// Only events with exactly the left button held count; a release no longer
// holds it, so it never does. The button still gets every event.
bool OpenWindow::eventFilter(QObject *watched, QEvent *event)
{
    const QEvent::Type type = event->type();
    if (watched == m_pushButton
        && (type == QEvent::MouseButtonPress || type == QEvent::MouseMove || type == QEvent::MouseButtonRelease)) {
        auto *mouse = static_cast<QMouseEvent *>(event);
        if (mouse->buttons() == Qt::LeftButton) {
            if (type == QEvent::MouseButtonPress) {
                // Keeps the grabbed point under the cursor: pressed at (510, 310) with the window
                // at (500, 300), the offset is (10, 10), and a move to (600, 400) puts the window
                // at (590, 390).
                m_dragOffset = mouse->globalPos() - pos();
                m_pressTick = m_ticks();
                qCDebug(lcBoard) << "Left pressed";
            } else if (type == QEvent::MouseMove) {
                move(mouse->globalPos() - m_dragOffset);
                qCDebug(lcBoard) << "Left move";
            } else {
                qCDebug(lcBoard) << "Left released";
            }
            event->accept();
        }
    }
    return QDialog::eventFilter(watched, event);
}

// A press of exactly 200 ms still counts as a click. Pressed 50 ticks before the wrap and released
// at tick 100, the difference is 150.
void OpenWindow::on_pushButton_clicked()
{
    // Unsigned difference: right across a wrap of the tick count.
    if (static_cast<quint32>(m_ticks() - m_pressTick) > kClickThresholdMs)
        return;
    hide();
    emit SignalClick();
}
