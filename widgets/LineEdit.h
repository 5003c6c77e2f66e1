// A centred line edit that looks read-only but still takes typed keys, and
// reports the Backspace key. Outside key handling it stays read-only, so
// the text changes only through key presses (no context menu editing, drag
// and drop or input method).
#pragma once

#include <QLineEdit>

class LineEdit : public QLineEdit
{
    Q_OBJECT
public:
    explicit LineEdit(QWidget *parent = nullptr);

signals:
    // Emitted before the key is handled, also on an empty line.
    void keyBackSpace();

protected:
    void keyPressEvent(QKeyEvent *event) override;
};
