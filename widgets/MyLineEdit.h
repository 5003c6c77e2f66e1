// A line edit that reports focus changes and turns Return, Backspace and
// Delete into the receiver's key codes (66 enter, 67 delete backwards, the
// Android key-code values). The address inputs listen to its focus; the
// receiver viewers use a zero-size instance to catch keys. GUI thread only.
#pragma once

#include <QLineEdit>

class MyLineEdit : public QLineEdit
{
    Q_OBJECT
public:
    // Receiver key codes emitted by keyPressSignal.
    enum ReceiverKey { ReceiverKeyEnter = 66, ReceiverKeyDelete = 67 };

    explicit MyLineEdit(QWidget *parent = nullptr);

signals:
    void focusChangeSignal(bool focused);
    // Declared for its users; no key emits it.
    void deleteButtonPressSignal();
    void keyPressSignal(int receiverKey);

protected:
    void keyPressEvent(QKeyEvent *event) override;
    void focusInEvent(QFocusEvent *event) override;
    void focusOutEvent(QFocusEvent *event) override;
};
