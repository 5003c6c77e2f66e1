/*
 * Fills a list widget with one row per matching connection record and keeps a parallel copy of the
 * shown records, so that a row number can be turned back into an address. updateData() empties
 * both, walks the store from its end to its start and hands the matches to addHistoryItem(), which
 * appends to the widget and to m_shown together. ipAt() relies on the two staying in step.
 */
#include "connect/IPConnectHistoryListView.h"

#include "app/QsLog.h"
#include "widgets/ConnectScale.h"
#include "connect/IPConnectDataHelper.h"
#include "connect/IPConnectHistoryItem.h"
#include "connect/ReceiverCodes.h"

IPConnectHistoryListView::IPConnectHistoryListView(QWidget *parent)
    : QListWidget(parent)
{
    setFocusPolicy(Qt::NoFocus);
    setVerticalScrollMode(QAbstractItemView::ScrollPerPixel);
    m_rowHeight = ConnectScale::scaled(30);
}

IPConnectHistoryListView::~IPConnectHistoryListView() = default;

int IPConnectHistoryListView::updateData(const QString &filter)
{
    QLOG_DEBUG() << "IPConnectHistoryListView::updateData" << " input:" << typedInputForLog(filter);
    clear();
    m_shown.clear();
    const QList<IPConnectData> records = IPConnectDataHelper::getInstance()->getDataList();
    if (records.isEmpty())
        return 0;
    int rows = 0;
    if (!filter.isEmpty()) {
        QLOG_DEBUG() << "input is not Empty input is:" << typedInputForLog(filter);
        // Walking backwards puts the last stored record in row 0: records A, B, C give the rows C,
        // B, A.
        for (int i = records.size() - 1; i >= 0; --i) {
            if (records.at(i).ip.startsWith(filter, Qt::CaseSensitive)) {
                addHistoryItem(records.at(i));
                ++rows;
            }
        }
    } else {
        QLOG_DEBUG() << "input isEmpty";
        for (int i = records.size() - 1; i >= 0; --i) {
            addHistoryItem(records.at(i));
            ++rows;
        }
    }
    return rows;
}

void IPConnectHistoryListView::addHistoryItem(const IPConnectData &data)
{
    auto *item = new QListWidgetItem;
    item->setSizeHint(QSize(m_rowHeight, m_rowHeight));
    auto *row = new IPConnectHistoryItem(this, data);
    addItem(item);
    // The item must already be in the list here, because the row widget is attached through the
    // item's index.
    setItemWidget(item, row);
    m_shown.append(data);
}

QString IPConnectHistoryListView::ipAt(int row) const
{
    if (row < 0 || row >= m_shown.size())
        return QString();
    return m_shown.at(row).ip;
}
