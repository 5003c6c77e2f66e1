/*
 * Reads the hexadecimal feature mask, with unreadable text counting as no features, and maps
 * product text to a product line.
 */
#include "connect/ReceiverFeature.h"

#include "app/QsLog.h"

qint32 ReceiverFeature::parseMask(const QString &sn)
{
    bool ok = false;
    const qlonglong value = sn.trimmed().toLongLong(&ok, 16);
    // Parsing in 64 bits allows this range check before narrowing: "80000000" is 2147483648 and
    // gives 0.
    if (!ok || value > 0x7FFFFFFFLL || value < -0x80000000LL)
        return 0;
    return qint32(value);
}

bool ReceiverFeature::isProVsionFeature(const QString &sn)
{
    const qint32 mask = parseMask(sn);
    QLOG_DEBUG() << "the hex is :::" << mask;
    return (mask & ProVersionBit) != 0;
}

int ReceiverFeature::productType(const QString &productTypeText)
{
    if (productTypeText.contains(QLatin1String("BrovoLumo B2B")))
        return ProductB2B;
    if (productTypeText.contains(QLatin1String("BrovoLumo B2C")))
        return ProductB2C;
    return ProductUnknown;
}
