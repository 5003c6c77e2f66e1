// A label that acts as a link: a left-button press released within 300 ms
// is a click. The time comes from the events' own time stamps.
#pragma once

#include <QLabel>

class ClickableLabel : public QLabel
{
    Q_OBJECT
public:
    static constexpr quint32 kClickMs = 300;

    explicit ClickableLabel(QWidget *parent = nullptr);

signals:
    void clicked();

protected:
    void mousePressEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;

private:
    quint32 m_pressTime = 0;
};
