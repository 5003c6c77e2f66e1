// One row of the connect-history drop-down: "ip (name)", elided to the row.
#pragma once

#include "connect/IPConnectData.h"

#include <QWidget>

class QLabel;

class IPConnectHistoryItem : public QWidget
{
    Q_OBJECT
public:
    IPConnectHistoryItem(QWidget *parent, const IPConnectData &data);
    ~IPConnectHistoryItem() override;

    QLabel *label() const { return m_label; }
    // The text before elision.
    QString fullText() const { return m_fullText; }

private:
    QLabel *m_label = nullptr;
    QString m_fullText;
};
