/*
 * Hooks a destination into the process-wide log dispatcher for the object's lifetime and restores
 * the earlier level on the way out. The mutex covers m_lines in the slot and in both readers.
 */
#include "tests/support/CapturedLog.h"

#include "app/QsLogDest.h"

CapturedLog::CapturedLog(int level, QObject *parent)
    : QObject(parent)
    , m_previousLevel(QsLogging::LogDispatcher::instance()->level())
{
    m_destination = QsLogging::makeFunctorDestination(this, SLOT(onLine(QString, int)));
    QsLogging::LogDispatcher::instance()->addDestination(m_destination);
    // The initialiser list read the old level before this call replaces it, so the destructor can
    // put it back.
    QsLogging::LogDispatcher::instance()->setLevel(level);
}

CapturedLog::~CapturedLog()
{
    QsLogging::LogDispatcher::instance()->removeDestination(m_destination);
    QsLogging::LogDispatcher::instance()->setLevel(m_previousLevel);
}

QStringList CapturedLog::lines() const
{
    QMutexLocker lock(&m_mutex);
    return m_lines;
}

int CapturedLog::count(const QString &contains) const
{
    QMutexLocker lock(&m_mutex);
    int n = 0;
    for (const QString &line : m_lines)
        if (line.contains(contains))
            ++n;
    return n;
}

void CapturedLog::onLine(const QString &message, int)
{
    QMutexLocker lock(&m_mutex);
    m_lines.append(message);
}
