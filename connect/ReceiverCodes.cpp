/*
 * Converts between IPv4 addresses and receiver codes by modular arithmetic on the address taken as
 * one 32-bit number. pinCodeToIp picks the decoder by length and character set; the 8-letter form
 * carries the whole address, while the 6-digit form borrows its first two parts from the local
 * one. encodePinCode is the inverse of the letter form. Text that fits neither form comes back as
 * an empty string, so callers must test for that.
 */
#include "connect/ReceiverCodes.h"

#include "app/QsLog.h"

#include <QRandomGenerator>
#include <QStringList>

namespace {

constexpr quint64 kTwoTo32 = 4294967296ULL;

int letterValue(QChar c)
{
    for (int i = 0; i < 26; ++i) {
        if (c == QLatin1Char(char('A' + i)))
            return i;
    }
    return 0;
}

QString dotted(quint32 value)
{
    return QStringLiteral("%1.%2.%3.%4")
        .arg(value >> 24)
        .arg((value >> 16) & 0xFF)
        .arg((value >> 8) & 0xFF)
        .arg(value & 0xFF);
}

} // namespace

bool isAllDigits(const QString &text)
{
    const QByteArray bytes = text.toUtf8();
    for (char c : bytes) {
        if (c < '0' || c > '9')
            return false;
    }
    return true;
}

bool isAllLetters(const QString &text)
{
    const QByteArray bytes = text.toUtf8();
    for (char c : bytes) {
        const unsigned char u = static_cast<unsigned char>(c);
        if (u < 65 || u > 122)
            return false;
    }
    return true;
}

QString decode8BitLetter(const QString &code)
{
    // Unsigned arithmetic: a code longer than 8 characters wraps instead of
    // overflowing; only the low 32 bits reach the address anyway.
    quint64 n = 0;
    quint64 power = 1;
    for (int i = code.size() - 1; i >= 0; --i) {
        n += quint64(letterValue(code.at(i))) * power;
        power *= 26;
    }
    // Unsigned wrap-around is harmless since 2^32 divides 2^64. "AAAAAAAB" gives n = 1, so t =
    // 0x5A3C91E6, which is 90.60.145.230.
    const quint32 t = quint32((quint64(kPinCode8Offset) - n) % kTwoTo32);
    return dotted(t);
}

QString decode6BitDigital(const QString &code)
{
    bool ok = false;
    const qint32 v = code.toInt(&ok, 10);
    if (!ok) {
        QLOG_DEBUG() << "the pincode is unable,pincode::" << typedInputForLog(code);
        return QStringLiteral("0.0");
    }
    // For "123456" w is 876543; modulo 65536 that leaves 24575, so c = 95 and d = 255. The digit
    // check in pinCodeToIp keeps v within 0..999999, so w and both remainders stay non-negative.
    const qint64 w = qint64(kPinCode6Complement) - v; // stays in 32 bits for six digits
    const qint64 c = (w % 65536) / 256;
    const qint64 d = w % 256;
    return QStringLiteral("%1.%2").arg(c).arg(d);
}

QString pinCodeToIp(const QString &code, const QString &localIp)
{
    if (code.size() == 8 && isAllLetters(code))
        return decode8BitLetter(code);
    if (code.size() == 6 && isAllDigits(code)) {
        const QStringList parts = localIp.split(QLatin1Char('.'));
        if (parts.size() < 4)
            return QString();
        return parts.at(0) + QLatin1Char('.') + parts.at(1) + QLatin1Char('.') + decode6BitDigital(code);
    }
    return QString();
}

QString encodePinCode(const QString &ip, bool letters)
{
    if (!letters)
        return QString();
    const QStringList parts = ip.split(QLatin1Char('.'));
    if (parts.size() < 4)
        return QString();
    quint64 a = 0;
    for (int i = 0; i < 4; ++i)
        a = (a << 8) + (parts.at(i).toULongLong() & 0xFF);
    // Each r gives a different code for the same address, because r * 2^32 vanishes in the
    // decoder's modulo.
    const quint64 r = QRandomGenerator::global()->bounded(kPinCode8RandomBound);
    quint64 n = quint64(kPinCode8Offset) - a - r * kTwoTo32;
    QString code(8, QLatin1Char('A'));
    quint64 power = 26ULL * 26 * 26 * 26 * 26 * 26 * 26; // 26^7
    for (int i = 0; i < 8; ++i) {
        // The quotient stays below 26 because n starts below 26^8 and each pass leaves a remainder
        // below the next place's range.
        code[i] = QLatin1Char(char('A' + n / power));
        n %= power;
        power /= 26;
    }
    return code;
}

QString typedInputForLog(const QString &text)
{
    if (text.isEmpty())
        return text;
    bool dot = false;
    for (const QChar c : text) {
        if (c == QLatin1Char('.'))
            dot = true;
        else if (c < QLatin1Char('0') || c > QLatin1Char('9'))
            return QStringLiteral("***");
    }
    // Digits without a dot may be a 6-digit code, so "1234" is masked while "192.168" is shown.
    return dot ? text : QStringLiteral("***");
}

QString randomIpAddress()
{
    QStringList parts;
    for (int i = 0; i < 4; ++i)
        parts << QString::number(QRandomGenerator::global()->generate() % 255);
    return parts.join(QLatin1Char('.'));
}

void selfTestPinCodes()
{
    for (;;) {
        const QString ip = randomIpAddress();
        const QString code = encodePinCode(ip, false);
        const QString decoded = pinCodeToIp(code, ip);
        qDebug() << "ip:" << ip << "  pincode:" << code << "  switch_ip:" << decoded;
        if (decoded != ip)
            break;
    }
}
