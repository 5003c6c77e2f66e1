/*
 * Unlocks the read-only line edit just while the base class handles a key.
 */
#include "widgets/LineEdit.h"

#include <QKeyEvent>

LineEdit::LineEdit(QWidget *parent) : QLineEdit(parent)
{
    setReadOnly(true);
    setAlignment(Qt::AlignCenter);
}

void LineEdit::keyPressEvent(QKeyEvent *event)
{
    if (event->key() == Qt::Key_Backspace)
        emit keyBackSpace();
    setReadOnly(false);
    QLineEdit::keyPressEvent(event);
    // Unconditional, so a caller's own setReadOnly(false) lasts only until the next key.
    setReadOnly(true);
}
