// Collects the application log's lines while it lives (at DEBUG level or
// the level given), so a test can check what was logged. Lines from other
// threads arrive queued: wait with QTRY_ before counting them.
#pragma once

#include "app/QsLog.h"

#include <QMutex>
#include <QObject>
#include <QStringList>

class CapturedLog : public QObject
{
    Q_OBJECT
public:
    explicit CapturedLog(int level = QsLogging::DebugLevel, QObject *parent = nullptr);
    ~CapturedLog() override;

    QStringList lines() const;
    int count(const QString &contains) const;

private slots:
    void onLine(const QString &message, int level);

private:
    mutable QMutex m_mutex;
    QStringList m_lines;
    QsLogging::DestinationPtr m_destination;
    int m_previousLevel;
};
