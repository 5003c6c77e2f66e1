// The kit's plain widget: keeps mouse moves to itself and remembers the
// screen it was created on (a ZCombobox placed on it takes its sizes from
// that screen).
#pragma once

#include <QWidget>

class ZWidget : public QWidget
{
    Q_OBJECT
public:
    explicit ZWidget(QWidget *parent = nullptr);

    // The screen number recorded at construction; -1 when it was on no screen.
    int screenNumber() const { return m_screenNumber; }

protected:
    // Accepts the move and does nothing, so it never reaches the parent.
    void mouseMoveEvent(QMouseEvent *event) override;

private:
    int m_screenNumber = -1;
};
