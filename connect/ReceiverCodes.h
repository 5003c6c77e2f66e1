// Receiver codes: the short codes a receiver shows instead of its address.
//   8 letters 'A'..'Z': a base-26 number N (first letter most significant);
//     address value = (kPinCode8Offset - N) mod 2^32.
//   6 digits v: w = kPinCode6Complement - v stands for the address's last
//     two numbers (w mod 65536) / 256 and w mod 256; the first two are those
//     of the PC's own network.
// The constants must match the receivers'. All functions are stateless and
// may be called from any thread.
#pragma once

#include <QString>
#include <QtGlobal>

// Additive constant of the 8-letter coding; only its value mod 2^32 matters
// for decoding. kPinCode8Offset - (2^32 - 1) - (kPinCode8RandomBound - 1) * 2^32
// stays >= 0 and kPinCode8Offset < 26^8, so every encoding is 8 letters.
constexpr qint64 kPinCode8Offset = 40LL * 4294967296LL + 0x5A3C91E7LL;
// Encodings draw r below this bound; N = offset - address - r * 2^32.
constexpr int kPinCode8RandomBound = 40;
// Complement of the 6-digit coding.
constexpr qint32 kPinCode6Complement = 999999;

// Every byte of the UTF-8 form is '0'..'9' (true for the empty text).
bool isAllDigits(const QString &text);
// Every byte of the UTF-8 form lies in 65..122 ('A'..'z', so also the six
// characters between 'Z' and 'a'); true for the empty text.
bool isAllLetters(const QString &text);

// The dotted address of an 8-letter code; a character outside 'A'..'Z'
// counts as 'A'. Callers upper-case typed codes first.
QString decode8BitLetter(const QString &code);
// "c.d", the last two numbers of a 6-digit code, or "0.0" when the text is
// no number.
QString decode6BitDigital(const QString &code);
// The receiver's address for a code and one of the PC's IPv4 addresses, or
// the empty text when the code is neither form (or the local address has
// fewer than four parts for a 6-digit code).
QString pinCodeToIp(const QString &code, const QString &localIp);

// The text of the address box for a log line. A receiver code is the
// receiver's password, and a part typed so far already gives most of it:
// only a (partial) dotted address, digits and dots with at least one dot,
// is shown; any other non-empty text becomes "***".
QString typedInputForLog(const QString &text);

// The code of an address: 8 letters (one of several valid codes, chosen at
// random) when letters is true; the 6-digit direction is not offered and
// gives the empty text.
QString encodePinCode(const QString &ip, bool letters);
// A random dotted address, each number 0..254.
QString randomIpAddress();
// Encodes and decodes random addresses with the 6-digit form until one does
// not come back, writing each pass to the debug output.
void selfTestPinCodes();
