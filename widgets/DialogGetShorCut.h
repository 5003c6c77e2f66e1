// Captures one key combination for a hot key: Ctrl, Shift and Alt (in that
// order) with a letter A to Z, or "NONE" for any other key. Shown without
// blocking (Qt::WA_ShowModal); the owner reads currentKey() on signalAccept().
// GUI thread only.
#pragma once

#include "widgets/ShadowFrameDialog.h"

class QLabel;

class DialogGetShorCut : public ShadowFrameDialog
{
    Q_OBJECT
public:
    explicit DialogGetShorCut(QWidget *parent = nullptr);

    // Shows text as the current combination and clears the captured flag.
    void setCurrentKey(const QString &text);
    // The shown combination; the translated "NONE" is given back as "NONE".
    QString currentKey() const;
    bool hasCaptured() const { return m_captured; }

    // The text a key press gives: empty for Shift, Control or Alt alone (keep
    // waiting), "NONE" for keys that cannot be a hot key.
    static QString combinationFor(int key, Qt::KeyboardModifiers modifiers);

signals:
    // The user confirmed a combination captured since setCurrentKey().
    void signalAccept();

private slots:
    void on_btn_cancel_clicked();
    void on_btn_ok_clicked();

protected:
    void keyPressEvent(QKeyEvent *event) override;

private:
    QLabel *m_result = nullptr;
    bool m_captured = false;
};
