/*
 * Turns a plain widget into a button whose look is swapped by replacing its whole style sheet. The
 * designer sheet is split into per-state rules once, at the first paint or in an earlier
 * setChecked(), and applyStateStyle() then writes a sheet put together from those rules. Presses
 * and double clicks meet in handlePress(), which toggles or reports a click, while the other input
 * handlers emit a signal before handing the event to QWidget.
 */
#include "widgets/ZWidgetButton.h"

#include "widgets/ScreenScale.h"
#include "widgets/StateStyleParser.h"

#include <QMouseEvent>
#include <QPainter>
#include <QStyleOption>
#include <QWheelEvent>

ZWidgetButton::ZWidgetButton(QWidget *parent) : QWidget(parent, Qt::WindowFlags())
{
    // The widget filters its own events, so eventFilter() sees a double click before
    // mouseDoubleClickEvent() does.
    installEventFilter(this);
}

ZWidgetButton::~ZWidgetButton() = default;

bool ZWidgetButton::setChecked(bool checked)
{
    // Parsing comes before the assignment below because it can set m_checked itself; the caller's
    // value must win.
    if (!m_checkable && m_parsePending) {
        m_parsePending = false;
        parseStyleSheet();
    }
    m_checked = checked;
    applyStateStyle();
    return m_checked;
}

bool ZWidgetButton::setCheckable(bool checkable, bool checked)
{
    // Only the flags change here; the sheet stays as it is until applyStateStyle() runs again.
    m_checkable = checkable;
    m_checked = checked;
    return m_checkable;
}

bool ZWidgetButton::toggleCheckable()
{
    m_checked = false;
    m_checkable = !m_checkable;
    return m_checkable;
}

void ZWidgetButton::parseStyleSheet()
{
    using Parser = StateStyleParser;
    // Reads the designer sheet, which applyStateStyle() overwrites at the end, so a second parse
    // would see generated text instead. The callback's m_checkable decides whether the merge below
    // runs.
    const Parser::Rules rules =
        Parser::scan(styleSheet(), QByteArray("QWidget"), objectName().toUtf8(),
                     screenScaleFactor(), Parser::Variant::KeepTabs, [this](Parser::State state) {
                         if (state == Parser::State::Checked) {
                             m_checkable = true;
                             m_checked = false;
                         }
                     });
    m_normalRule = rules.normal;
    m_hoverRule = rules.hover;
    m_disabledRule = rules.disabled;
    m_checkedRule = rules.checked;

    if (m_checkable) {
        // The checked look repeats the normal declarations it does not override.
        const QList<StyleProperty> checkedDeclarations = m_checkedRule.properties();
        const QList<StyleProperty> normalDeclarations = m_normalRule.properties();
        // Edits go to copies, as the loops still walk the originals. With normal "color:red;
        // border:0" and checked "color:blue", the result is "color:blue; border:0".
        QList<StyleProperty> c = checkedDeclarations;
        QList<StyleProperty> n = normalDeclarations;
        for (const StyleProperty &p : checkedDeclarations) {
            for (const StyleProperty &q : normalDeclarations) {
                if (q.name() == p.name())
                    n.removeAll(q);
            }
            // This entry is a marker for the button, not a Qt property, so it is taken out of the
            // sheet.
            if (p.name() == "default-checked" && p.format() == ":true;") {
                m_checked = true;
                c.removeAll(p);
            }
        }
        m_checkedRule.setProperties(c + n);
    }
    applyStateStyle();
}

void ZWidgetButton::applyStateStyle()
{
    const QByteArray sheet =
        (m_checked ? m_checkedRule.toString() : m_normalRule.toString()) + m_hoverRule.toString();
    setStyleSheet(QString::fromUtf8(sheet));
}

bool ZWidgetButton::event(QEvent *e)
{
    switch (e->type()) {
    case QEvent::WindowActivate:
        emit signalActive(e);
        break;
    case QEvent::WindowDeactivate:
        emit signalDeactive(e);
        break;
    case QEvent::TouchBegin:
    case QEvent::TouchUpdate:
    case QEvent::TouchEnd:
        emit signalTouchEvent(e);
        break;
    default:
        break;
    }
    return QWidget::event(e);
}

bool ZWidgetButton::eventFilter(QObject *watched, QEvent *e)
{
    if (e->type() == QEvent::MouseButtonDblClick)
        emit doubleClicked();
    Q_UNUSED(watched);
    // False lets the event carry on to the normal handlers.
    return false;
}

void ZWidgetButton::handlePress(QMouseEvent *e)
{
    if (e->button() == Qt::LeftButton) {
        // Acts on the press, not the release. The new sheet is in place before checked() goes out.
        if (m_checkable) {
            m_checked = !m_checked;
            applyStateStyle();
            emit checked(m_checked);
        } else {
            emit clicked();
        }
    }
    emit signalMousePress(e);
}

void ZWidgetButton::mousePressEvent(QMouseEvent *e)
{
    // Not passed on: a press on the button does not reach its parent.
    handlePress(e);
}

void ZWidgetButton::mouseReleaseEvent(QMouseEvent *e)
{
    emit signalMouseRelease(e);
    QWidget::mouseReleaseEvent(e);
}

void ZWidgetButton::mouseDoubleClickEvent(QMouseEvent *e)
{
    emit signalDoubleClick(e);
    // Qt delivers the second press of a double click here, so it counts as another press: a
    // checkable button toggles twice and ends where it began.
    handlePress(e);
}

void ZWidgetButton::mouseMoveEvent(QMouseEvent *e)
{
    emit signalMouseMove(e);
    QWidget::mouseMoveEvent(e);
}

void ZWidgetButton::wheelEvent(QWheelEvent *e)
{
    emit signalWheel(e);
    QWidget::wheelEvent(e);
}

void ZWidgetButton::enterEvent(QEvent *e)
{
    emit signalEnter(e);
    QWidget::enterEvent(e);
}

void ZWidgetButton::leaveEvent(QEvent *e)
{
    emit signalLeave(e);
    QWidget::leaveEvent(e);
}

void ZWidgetButton::paintEvent(QPaintEvent *e)
{
    Q_UNUSED(e);
    {
        // Lets sheet backgrounds, borders and images show on a plain widget.
        QStyleOption option;
        option.initFrom(this);
        QPainter painter(this);
        style()->drawPrimitive(QStyle::PE_Widget, &option, &painter, this);
    }
    if (m_parsePending) {
        // Cleared before parsing, since setting the sheet can ask for further paints, which must
        // not parse again. The painter above has already ended by then.
        m_parsePending = false;
        parseStyleSheet();
    }
}
