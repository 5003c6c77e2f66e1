// The receiver's feature mask: hexadecimal text from a discovery reply ("sn")
// or from the server information ("feature"), and the bits the client reads.
#pragma once

#include <QString>
#include <QtGlobal>

class ReceiverFeature
{
public:
    enum Bit : qint32 {
        PasswordBit = 0x40,          // bit 6: the receiver asks for a password
        ProVersionBit = 0x100,       // bit 8: professional version
        WindowsBit = 0x200,          // bit 9: the receiver runs on Windows
        ProEditionBit = 0x100000,    // bit 20: professional edition
        PreviewV2Bit = 0x200000,     // bit 21: second-version viewer
        ServerInfoBit = 0x1000000,   // bit 24: ask for server information before a connect
        DynamicPortBit = 0x10000000, // bit 28: reports its listened ports on request
    };

    // Product line from the server information's "productType".
    enum ProductType { ProductUnknown = -1, ProductB2B = 0, ProductB2C = 1 };

    // Hexadecimal text, with or without "0x", as a signed 32-bit number; text
    // that is no such number, or above 7FFFFFFF, reads as 0 (no bit set).
    static qint32 parseMask(const QString &sn);

    static bool isHavePassword(const QString &sn) { return has(sn, PasswordBit); }
    static bool isProVsionFeature(const QString &sn);
    static bool isWindowsFeature(const QString &sn) { return has(sn, WindowsBit); }
    static bool isTarnelProFeature(const QString &sn) { return has(sn, ProEditionBit); }
    static bool isPreviewV2Feature(const QString &sn) { return has(sn, PreviewV2Bit); }
    static bool isSupportServerInfo(const QString &sn) { return has(sn, ServerInfoBit); }
    static bool isSupportDynamicPort(const QString &sn) { return has(sn, DynamicPortBit); }
    // A list click on such a receiver queries it instead of using the record.
    static bool isNeedServerQuery(const QString &sn)
    {
        return isSupportServerInfo(sn) || isSupportDynamicPort(sn);
    }

    // 0 when the text holds "BrovoLumo B2B", else 1 for "BrovoLumo B2C"
    // (case-sensitive, B2B first), else -1.
    static int productType(const QString &productTypeText);

private:
    static bool has(const QString &sn, qint32 bit) { return (parseMask(sn) & bit) != 0; }
};
