// The rows of the connect-history drop-down, newest first, filtered by the
// text typed so far.
#pragma once

#include "connect/IPConnectData.h"

#include <QList>
#include <QListWidget>

class IPConnectHistoryListView : public QListWidget
{
    Q_OBJECT
public:
    explicit IPConnectHistoryListView(QWidget *parent = nullptr);
    ~IPConnectHistoryListView() override;

    // Rebuilds the rows from the store: the records whose ip starts with the
    // filter (all when it is empty), newest first. Returns the row count.
    int updateData(const QString &filter);
    void addHistoryItem(const IPConnectData &data);
    // The ip of a shown row; empty outside the shown rows.
    QString ipAt(int row) const;
    int rowHeight() const { return m_rowHeight; }

private:
    QList<IPConnectData> m_shown;
    int m_rowHeight = 30;
};
