// The texts of the file exchange with a receiver: the name of an offered
// file, the MIME type of a shared file, the percent-encoded path under which
// the PC's file server announces it, and the two command-port messages of a
// share ("auth", then "Openfile"). Pure functions, any thread.
#pragma once

#include <QByteArray>
#include <QString>

namespace FileExchange {

// The name the PC's file server gives itself in the "auth" message.
inline constexpr char kServerName[] = "Zelmor";

// The file name of an offered URL: its percent escapes decoded as UTF-8, the
// part after the last slash. Empty for an empty URL.
QString offeredFileName(const QString &url);

// True for an absolute http or https URL with a host: the only offers the
// client downloads.
bool isDownloadableUrl(const QString &url);

// The MIME type of a suffix (without its dot) from the receiver's table:
// exact, case-sensitive match, the first listed row wins; empty when the
// suffix is not listed. Callers lower-case the suffix first.
QString mimeTypeForSuffix(const QString &suffix);

// The MIME type announced for a local file: the table's type of its suffix
// (after the last dot) in lower case, empty without a suffix.
QString mimeTypeForFile(const QString &localPath);

// Every byte of the UTF-8 path other than A-Z a-z 0-9 - . _ ~ as "%XX"
// (upper-case hexadecimal), slashes and colons included.
QByteArray percentEncodePath(const QString &localPath);

// The path under which the file server announces a shared file:
// "/" + percentEncodePath(localPath).
QByteArray announcedPath(const QString &localPath);

// "auth\r\ntest <port> Zelmor \r\n\r\n" in UTF-8.
QByteArray authMessage(int serverPort);

// "Openfile\r\nOpen /<encoded path> <mime> \r\n" (the type may be empty).
QByteArray openFileMessage(const QString &localPath, const QString &mimeType);

// The filter of the file picker: the four groups of shareable files joined
// by single blanks.
QString openFileFilter();

} // namespace FileExchange
