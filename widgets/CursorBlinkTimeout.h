// The text cursor stops blinking after a while without input, as desktop
// toolkits do: a focused line edit left alone (the address box of the empty
// receiver list, for hours) otherwise repaints twice a second for nothing.
// The cursor then stays shown; a key, a click or a change of focus anywhere
// in the program makes it blink again for another while.
//
// One per application, on the GUI thread. It changes the application's
// cursor flash time, which every text widget follows at once, and puts the
// flash time it found back when it goes.
#pragma once

#include <QObject>
#include <QTimer>

class CursorBlinkTimeout : public QObject
{
    Q_OBJECT
public:
    // GNOME's default blink timeout.
    static constexpr int kDefaultTimeoutMs = 10000;

    explicit CursorBlinkTimeout(int timeoutMs = kDefaultTimeoutMs, QObject *parent = nullptr);
    ~CursorBlinkTimeout() override;

    bool blinking() const { return !m_stopped; }

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void stopBlinking();
    void restartBlinking();

    QTimer m_timer;
    int m_flashTime = 0;
    bool m_stopped = false;
};
