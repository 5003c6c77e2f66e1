// The one reader of the IPv4 addresses that users type, the command line
// names and local programs send: a decimal dotted quad and nothing else.
// QHostAddress and inet_aton would take "010" as octal (8) and "1.2.3" or
// "0x7f.1" as addresses of other hosts; this reader takes none of them.
//
// Threads: plain functions, callable from any thread.
#pragma once

#include <QString>
#include <QtGlobal>

#include <optional>

class Ipv4Address
{
public:
    // The address as a host-order number when the whole text is four
    // decimal octets 0..255 joined by single dots: no zero in front of an
    // octet other than "0" itself, no signs, blanks, letters or other text.
    static std::optional<quint32> read(const QString &text);
    // read() succeeds.
    static bool isDottedQuad(const QString &text) { return read(text).has_value(); }

    // The first address a token holds: a run of digits and dots, not run
    // together with further digits or dots ("x10.0.0.7y" holds 10.0.0.7),
    // that read() accepts. Empty when no run is one ("1110.0.0.7",
    // "10.0.0.777", "1.2.3.4.5", "010.0.0.1").
    static QString findInToken(const QString &token);
    // The token has a run of digits and dots with three dots or more, that
    // is something written as an address, whether or not read() accepts it.
    static bool looksLikeAddress(const QString &token);
};
