/*
 * Keeps a list of connection records in memory and mirrors it as one string in an ini file. The
 * constructor and reloadData go from file to text to list; addData changes the list and sends it
 * back the same way. Escaping each field keeps the separators unambiguous, so the writer and the
 * parser here must change together. The list runs from oldest to newest, and both trimming steps
 * rely on that order.
 */
#include "connect/IPConnectDataHelper.h"

#include "app/ZSingletonTemp.h"

#include "app/QsLog.h"
#include "app/SettingsFiles.h"

#include <QDateTime>
#include <QMutex>
#include <QSettings>
#include <QStringList>

namespace {

// QSettings ignores the leading slash, so the value is ipConnectData in the section [other].
const char kKey[] = "/other/ipConnectData";


} // namespace

IPConnectDataHelper *IPConnectDataHelper::getInstance()
{
    return ZSingletonTemp<IPConnectDataHelper>::instance();
}

IPConnectDataHelper::IPConnectDataHelper()
{
    m_list.clear();
    string2List(readData());
}

void IPConnectDataHelper::addData(const QString &ip, const QString &name)
{
    IPConnectData record;
    record.time = QDateTime::currentMSecsSinceEpoch();
    record.ip = ip;
    record.name = name;
    // Walks backwards because removeAt shifts the later entries down. Only the address is
    // compared, exactly, so a receiver with a new name replaces its old record.
    for (int i = m_list.size() - 1; i >= 0; --i) {
        if (m_list.at(i).ip == ip)
            m_list.removeAt(i);
    }
    m_list.append(record);
    // With five records, a new address makes six and the oldest goes; a known address was removed
    // first, so the count returns to five and nothing is dropped.
    if (m_list.size() > kMaxRecords)
        m_list.removeFirst();
    saveData(list2String());
}

QString IPConnectDataHelper::escapeField(const QString &text)
{
    QString out;
    out.reserve(text.size());
    for (const QChar c : text) {
        // The escape sign itself has to be escaped, or a name that contains "%26" would come back
        // as "&". It is stored as "%2526".
        if (c == QLatin1Char('%'))
            out += QLatin1String("%25");
        else if (c == QLatin1Char('&'))
            out += QLatin1String("%26");
        else if (c == QLatin1Char('^'))
            out += QLatin1String("%5E");
        else
            out += c;
    }
    return out;
}

QString IPConnectDataHelper::unescapeField(const QString &text)
{
    if (!text.contains(QLatin1Char('%')))
        return text;
    QString out;
    out.reserve(text.size());
    for (int i = 0; i < text.size(); ++i) {
        // One pass from left to right, never looking again at what it produced: "%2526" gives "%"
        // and then the plain "26". A "%" that starts none of the three codes is copied as it is,
        // also at the end of the text.
        const QStringRef next = text.midRef(i, 3);
        if (next.compare(QLatin1String("%25"), Qt::CaseInsensitive) == 0) {
            out += QLatin1Char('%');
            i += 2;
        } else if (next.compare(QLatin1String("%26"), Qt::CaseInsensitive) == 0) {
            out += QLatin1Char('&');
            i += 2;
        } else if (next.compare(QLatin1String("%5E"), Qt::CaseInsensitive) == 0) {
            out += QLatin1Char('^');
            i += 2;
        } else {
            out += text.at(i);
        }
    }
    return out;
}

QString IPConnectDataHelper::list2String() const
{
    QStringList pieces;
    for (const IPConnectData &record : m_list) {
        pieces << escapeField(record.ip) + QLatin1Char('&') + escapeField(record.name) + QLatin1Char('&')
                      + QString::number(record.time);
    }
    const QString text = pieces.join(QLatin1Char('^'));
    QLOG_DEBUG() << "IPConnectDataHelper::list2String" << " string:" << text;
    return text;
}

void IPConnectDataHelper::string2List(const QString &text)
{
    m_list.clear();
    // Replaces the list without saving. Empty parts are kept so that a record without a name, such
    // as "ip&&1000", still has three parts. Empty text gives one empty piece, which is passed over
    // without being counted as malformed.
    const QStringList pieces = text.split(QLatin1Char('^'), Qt::KeepEmptyParts);
    int skipped = 0;
    for (const QString &piece : pieces) {
        const QStringList parts = piece.split(QLatin1Char('&'), Qt::KeepEmptyParts);
        if (parts.size() < 3) {
            if (!piece.isEmpty())
                ++skipped;
            continue;
        }
        IPConnectData record;
        record.ip = unescapeField(parts.at(0));
        record.name = unescapeField(parts.at(1));
        bool ok = false;
        record.time = parts.at(2).toLongLong(&ok, 10);
        // An unreadable time does not cost the record; it stays with time 0.
        if (!ok)
            record.time = 0;
        m_list.append(record);
    }
    if (skipped > 0) {
        QLOG_DEBUG() << "IPConnectDataHelper::string2List skipped" << skipped << "malformed records";
    }
    if (m_list.size() > kMaxStoredRecords) {
        QLOG_WARN() << "IPConnectDataHelper::string2List keeps the newest" << kMaxStoredRecords << "of"
                    << m_list.size() << "records";
        // The newest are at the end: of 70 records, mid(6) keeps the last 64.
        m_list = m_list.mid(m_list.size() - kMaxStoredRecords);
    }
}

QString IPConnectDataHelper::readData() const
{
    QSettings settings(settingsfiles::vexocastIniPath(), QSettings::IniFormat);
    return settings.value(QLatin1String(kKey), QString()).toString();
}

void IPConnectDataHelper::saveData(const QString &text)
{
    settingsfiles::ensureDataFolder();
    QSettings settings(settingsfiles::vexocastIniPath(), QSettings::IniFormat);
    settings.setValue(QLatin1String(kKey), text);
    // Forces the write now, so that status() reports its result. On failure only a warning is
    // logged, and the list in memory keeps the change.
    settings.sync();
    if (settings.status() != QSettings::NoError) {
        QLOG_WARN() << "IPConnectDataHelper::saveData cannot write" << settings.fileName();
    }
}

void IPConnectDataHelper::reloadData()
{
    string2List(readData());
}
