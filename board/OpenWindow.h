// The older board's open button: a small floating round button that the user
// may drag anywhere; a press released within 200 ms is a click, which hides
// the button and reports it. Nothing in the program creates it yet.
// GUI thread only.
#pragma once

#include <QDialog>
#include <QPoint>

#include <functional>

class QPushButton;

class OpenWindow : public QDialog
{
    Q_OBJECT

public:
    // A press held longer than this was a drag, not a click.
    static constexpr quint32 kClickThresholdMs = 200;
    // A monotonic millisecond tick; it may wrap around.
    using TickSource = std::function<quint32()>;

    explicit OpenWindow(QWidget *parent = nullptr);
    ~OpenWindow() override;

    QPushButton *pushButton() const { return m_pushButton; }
    // Tests give a clock of their own.
    void setTickSource(TickSource ticks) { m_ticks = std::move(ticks); }

signals:
    void SignalClick();

public slots:
    void on_pushButton_clicked();

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    QPushButton *m_pushButton = nullptr;
    QPoint m_dragOffset;
    quint32 m_pressTick = 0;
    TickSource m_ticks;
};
