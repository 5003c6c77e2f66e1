#include "widgets/MyLineEdit.h"

#include <QKeyEvent>

MyLineEdit::MyLineEdit(QWidget *parent)
    : QLineEdit(parent)
{
}

void MyLineEdit::keyPressEvent(QKeyEvent *event)
{
    // The base edits the text and leaves Return unaccepted, so it travels
    // on to the parent widgets.
    QLineEdit::keyPressEvent(event);
    // No key is logged: the box takes receiver codes, which are passwords.
    if (!isVisible())
        return;
    switch (event->key()) {
    case Qt::Key_Backspace:
    case Qt::Key_Delete:
        emit keyPressSignal(ReceiverKeyDelete);
        break;
    case Qt::Key_Return:
        emit keyPressSignal(ReceiverKeyEnter);
        break;
    default:
        break;
    }
}

void MyLineEdit::focusInEvent(QFocusEvent *event)
{
    emit focusChangeSignal(true);
    QLineEdit::focusInEvent(event);
}

void MyLineEdit::focusOutEvent(QFocusEvent *event)
{
    emit focusChangeSignal(false);
    QLineEdit::focusOutEvent(event);
}
