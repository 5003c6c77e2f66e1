/*
 * Checks dotted-quad text strictly and looks for such addresses inside longer tokens. The token
 * searches cut the text into whole runs of digits and dots, and a run is judged as it stands, so
 * "10.0.0.7." with its last dot is no address.
 */
#include "protocol/Ipv4Address.h"


namespace {

bool isDigit(QChar c)
{
    // ASCII only: QChar::isDigit() also takes other Unicode digits, for which subtracting '0' in
    // read() gives wrong values.
    return c >= QLatin1Char('0') && c <= QLatin1Char('9');
}

// Calls visit(run) for each maximal run of digits and dots in text, in
// order, until visit returns true.
template<typename Visit>
void forEachRun(const QString &text, Visit visit)
{
    const int n = text.size();
    int i = 0;
    while (i < n) {
        if (!isDigit(text.at(i)) && text.at(i) != QLatin1Char('.')) {
            ++i;
            continue;
        }
        const int start = i;
        while (i < n && (isDigit(text.at(i)) || text.at(i) == QLatin1Char('.')))
            ++i;
        if (visit(text.mid(start, i - start)))
            return;
    }
}

} // namespace

std::optional<quint32> Ipv4Address::read(const QString &text)
{
    quint32 address = 0;
    int octets = 0;
    int i = 0;
    const int n = text.size();
    while (octets < 4) {
        if (octets > 0) {
            if (i >= n || text.at(i) != QLatin1Char('.'))
                return std::nullopt;
            ++i;
        }
        const int start = i;
        int value = 0;
        // Stopping at three digits keeps value at 999 or less; a fourth digit then fails the dot
        // check or the end check.
        while (i < n && isDigit(text.at(i)) && i - start < 3) {
            value = value * 10 + (text.at(i).unicode() - '0');
            ++i;
        }
        const int digits = i - start;
        if (digits == 0 || value > 255 || (digits > 1 && text.at(start) == QLatin1Char('0')))
            return std::nullopt;
        address = (address << 8) | quint32(value);
        ++octets;
    }
    if (i != n)
        return std::nullopt;
    return address;
}

QString Ipv4Address::findInToken(const QString &token)
{
    QString found;
    forEachRun(token, [&found](const QString &run) {
        if (!isDottedQuad(run))
            return false;
        found = run;
        return true;
    });
    return found;
}

bool Ipv4Address::looksLikeAddress(const QString &token)
{
    bool looks = false;
    forEachRun(token, [&looks](const QString &run) {
        // Overwritten for each run, but the first true ends the walk, so no later run can reset
        // it.
        looks = run.count(QLatin1Char('.')) >= 3;
        return looks;
    });
    return looks;
}
