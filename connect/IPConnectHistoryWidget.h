// The connect-history drop-down: a frameless panel with a soft shadow that
// the main window places under the address field. A click on a row emits
// ipClickSignal with the row's address; the panel does not hide itself.
#pragma once

#include <QWidget>

class QListWidgetItem;
class IPConnectHistoryListView;

class IPConnectHistoryWidget : public QWidget
{
    Q_OBJECT
public:
    explicit IPConnectHistoryWidget(QWidget *parent = nullptr);
    ~IPConnectHistoryWidget() override;

    // Shows the records matching the typed text, sized to them, or hides
    // the panel when none match; with an empty history it does nothing.
    void updateHistory(const QString &filter);
    IPConnectHistoryListView *listView() const { return m_list; }
    float scale() const { return m_scale; }

signals:
    void ipClickSignal(QString ip);

public slots:
    void onItemClickedEvent(QListWidgetItem *item);

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    IPConnectHistoryListView *m_list = nullptr;
    float m_scale = 1.0f;
};
