// An event sender that records the messages viewers queue instead of
// sending them; its worker only idles until stopped.
#pragma once

#include "preview/desktop_eventhelper.h"

#include <QByteArray>
#include <QList>

class RecordingSender : public desktop_eventhelper
{
public:
    RecordingSender(const QString &ip, QList<QByteArray> *log)
        : desktop_eventhelper(ip, 0)
        , m_log(log)
    {
    }
    ~RecordingSender() override { stopThread(); }

protected:
    void enqueue(const QByteArray &message) override { m_log->append(message); }
    void run() override
    {
        while (keepRunning())
            QThread::msleep(5);
    }

private:
    QList<QByteArray> *m_log;
};
