// The history panel that the main window slides in under the receiver list:
// an empty-state picture with "No device found" on a light grey panel, and a
// second page that nothing fills. No behaviour of its own.
#pragma once

#include <QWidget>

class QStackedWidget;

class HistoryWidget : public QWidget
{
    Q_OBJECT
public:
    explicit HistoryWidget(QWidget *parent = nullptr);
    ~HistoryWidget() override;

    QStackedWidget *stackedWidget() const { return m_stack; }

private:
    QStackedWidget *m_stack = nullptr;
};
