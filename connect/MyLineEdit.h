// The address input of the receiver pages: a line edit that reports when it
// gains or loses the keyboard focus, so the page can show or hide the
// address history.
#pragma once

#include <QLineEdit>

class MyLineEdit : public QLineEdit
{
    Q_OBJECT
public:
    explicit MyLineEdit(QWidget *parent = nullptr);

signals:
    // true: focus gained; false: focus lost.
    void focusChangeSignal(bool focused);

protected:
    void focusInEvent(QFocusEvent *event) override;
    void focusOutEvent(QFocusEvent *event) override;
};
