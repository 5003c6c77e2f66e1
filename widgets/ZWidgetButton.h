// A plain widget that acts as a button: it can hold children (an icon and a
// caption), reports clicks, can be checkable, and switches its own sheet
// between a normal and a checked look. The look comes from its designer
// sheet (see StateStyleParser), parsed once at the first paint and rebuilt
// at the screen's scale; a ":checked" block makes the button checkable, and
// "default-checked:true;" in it makes the button start checked.
#pragma once

#include "widgets/StyleRule.h"

#include <QWidget>

class QMouseEvent;
class QWheelEvent;

class ZWidgetButton : public QWidget
{
    Q_OBJECT
public:
    explicit ZWidgetButton(QWidget *parent = nullptr);
    ~ZWidgetButton() override;

    // Returns the new state. A button that is not checkable reads its sheet
    // first when that has not happened yet.
    bool setChecked(bool checked);
    bool isChecked() const { return m_checked; }
    bool isCheckable() const { return m_checkable; }
    bool setCheckable(bool checkable, bool checked);
    bool toggleCheckable();

    const StyleRule &normalRule() const { return m_normalRule; }
    const StyleRule &hoverRule() const { return m_hoverRule; }
    const StyleRule &disabledRule() const { return m_disabledRule; }
    const StyleRule &checkedRule() const { return m_checkedRule; }

signals:
    void clicked();
    void doubleClicked();
    void hover(bool inOrOut);
    void checked(bool isCheck);
    void signalMousePress(QMouseEvent *e);
    void signalMouseRelease(QMouseEvent *e);
    void signalMouseMove(QMouseEvent *e);
    void signalWheel(QWheelEvent *e);
    void signalDoubleClick(QMouseEvent *e);
    void signalTouchEvent(QEvent *e);
    void signalEnter(QEvent *e);
    void signalLeave(QEvent *e);
    void signalDeactive(QEvent *e);
    void signalActive(QEvent *e);

protected:
    bool event(QEvent *e) override;
    bool eventFilter(QObject *watched, QEvent *e) override;
    void mousePressEvent(QMouseEvent *e) override;
    void mouseReleaseEvent(QMouseEvent *e) override;
    void mouseDoubleClickEvent(QMouseEvent *e) override;
    void mouseMoveEvent(QMouseEvent *e) override;
    void wheelEvent(QWheelEvent *e) override;
    void enterEvent(QEvent *e) override;
    void leaveEvent(QEvent *e) override;
    void paintEvent(QPaintEvent *e) override;

private:
    void parseStyleSheet();
    void applyStateStyle();
    void handlePress(QMouseEvent *e);

    bool m_checkable = false;
    bool m_checked = false;
    bool m_parsePending = true;
    StyleRule m_normalRule;
    StyleRule m_hoverRule;
    StyleRule m_disabledRule;
    StyleRule m_checkedRule;
};
