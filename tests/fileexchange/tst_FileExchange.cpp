/*
 * Checks the static helpers behind a file exchange: looking up MIME types, building the text
 * messages that announce a file, and judging the URLs offered in return. Each table of rows feeds
 * the test function of the same name, and no test needs a socket or a real file. The helpers build
 * on each other: a path is percent-encoded, given a leading slash, then placed in the open message
 * with its type. Expected messages are compared byte for byte, so blanks and line ends count.
 */
#include "fileexchange/FileExchange.h"

#include <QtTest>

class tst_FileExchange : public QObject
{
    Q_OBJECT
private slots:
    void mimeTypeForSuffix_data()
    {
        QTest::addColumn<QString>("suffix");
        QTest::addColumn<QString>("type");
        QTest::newRow("c") << "c" << "text/plain";
        QTest::newRow("ts") << "ts" << "video/mp2ts";
        QTest::newRow("gz") << "gz" << "application/x-gzip";
        QTest::newRow("pdf") << "pdf" << "application/pdf";
        QTest::newRow("mkv last named row") << "mkv" << "video/*";
        // Listed more than once: the first row wins.
        QTest::newRow("asf") << "asf" << "video/x-ms-asf";
        QTest::newRow("aac") << "aac" << "audio/aac";
        QTest::newRow("mp2") << "mp2" << "audio/cedara";
        QTest::newRow("m3u") << "m3u" << "audio/x-mpegurl";
        QTest::newRow("m3u8") << "m3u8" << "application/vnd.apple.mpegurl";
        // Exact and case-sensitive: a tail or capitals match nothing.
        QTest::newRow("tail of flac") << "lac" << "";
        QTest::newRow("fl is not flv") << "fl" << "application/x-android-drm-fl";
        // The lookup does not change case; mimeTypeForFile lowers the suffix before it asks.
        QTest::newRow("capitals") << "PDF" << "";
        QTest::newRow("unknown") << "xyz" << "";
        QTest::newRow("empty is the catch-all row") << "" << "*/*";
    }
    void mimeTypeForSuffix()
    {
        QFETCH(QString, suffix);
        QFETCH(QString, type);
        QCOMPARE(FileExchange::mimeTypeForSuffix(suffix), type);
    }

    void mimeTypeForFile_data()
    {
        QTest::addColumn<QString>("path");
        QTest::addColumn<QString>("type");
        QTest::newRow("capital suffix is lowered") << "/home/u/Report.PDF" << "application/pdf";
        // Empty, not the catch-all type that an empty suffix gets from mimeTypeForSuffix: a file
        // without a suffix has no type.
        QTest::newRow("no suffix") << "/home/u/README" << "";
        // Only the part after the last dot is looked up, so this is "gz" and not "tar.gz".
        QTest::newRow("last dot counts") << "/home/u/a.tar.gz" << "application/x-gzip";
    }
    void mimeTypeForFile()
    {
        QFETCH(QString, path);
        QFETCH(QString, type);
        QCOMPARE(FileExchange::mimeTypeForFile(path), type);
    }

    void percentEncodePath_data()
    {
        QTest::addColumn<QString>("path");
        QTest::addColumn<QByteArray>("encoded");
        QTest::newRow("unreserved stay") << "aZ09-._~" << QByteArray("aZ09-._~");
        // Slashes are encoded as well, so the whole path travels as a single URL segment.
        QTest::newRow("slashes") << "/home/u/a.pdf" << QByteArray("%2Fhome%2Fu%2Fa.pdf");
        QTest::newRow("blank and drive colon")
            << "C:/My Files/x y.txt" << QByteArray("C%3A%2FMy%20Files%2Fx%20y.txt");
        // Encoding works on UTF-8 bytes, not characters: one accented letter is the two bytes C3
        // A9 and becomes %C3%A9.
        QTest::newRow("UTF-8 bytes upper hex") << QString::fromUtf8("/tmp/\xc3\xa9t\xc3\xa9")
                                               << QByteArray("%2Ftmp%2F%C3%A9t%C3%A9");
        // A percent sign must become %25, or the receiver would take it for the start of an
        // escape. A blank is %20, so a plus sign is encoded too and stays distinct.
        QTest::newRow("percent and plus") << "50%+1" << QByteArray("50%25%2B1");
    }
    void percentEncodePath()
    {
        QFETCH(QString, path);
        QFETCH(QByteArray, encoded);
        QCOMPARE(FileExchange::percentEncodePath(path), encoded);
        // The slash in front is a literal one; the path's own leading slash follows as %2F.
        QCOMPARE(FileExchange::announcedPath(path), '/' + encoded);
    }

    void messages()
    {
        // A blank stands before the first line end and an empty line closes this message; the open
        // message has no such empty line.
        QCOMPARE(FileExchange::authMessage(8990), QByteArray("auth\r\ntest 8990 Zelmor \r\n\r\n"));
        QCOMPARE(FileExchange::openFileMessage("/home/u/a b.pdf", "application/pdf"),
                 QByteArray("Openfile\r\nOpen /%2Fhome%2Fu%2Fa%20b.pdf application/pdf \r\n"));
        // Without a type the two blanks stay.
        QCOMPARE(FileExchange::openFileMessage("/x", QString()), QByteArray("Openfile\r\nOpen /%2Fx  \r\n"));
    }

    void offeredFileName_data()
    {
        QTest::addColumn<QString>("url");
        QTest::addColumn<QString>("name");
        QTest::newRow("plain") << "http://10.0.0.7:8080/files/a.pdf" << "a.pdf";
        // The escapes are decoded after the last path segment is taken: six bytes give two
        // characters in front of ".txt".
        QTest::newRow("encoded UTF-8 name") << "http://10.0.0.7/f/%E6%96%87%E4%BB%B6.txt"
                                            << QString::fromUtf8("\xe6\x96\x87\xe4\xbb\xb6.txt");
        QTest::newRow("empty") << "" << "";
    }
    void offeredFileName()
    {
        QFETCH(QString, url);
        QFETCH(QString, name);
        QCOMPARE(FileExchange::offeredFileName(url), name);
    }

    void isDownloadableUrl_data()
    {
        QTest::addColumn<QString>("url");
        QTest::addColumn<bool>("ok");
        QTest::newRow("http") << "http://10.0.0.7:8080/a.pdf" << true;
        // The scheme is compared without regard to case.
        QTest::newRow("https capitals") << "HTTPS://host.invalid/a" << true;
        QTest::newRow("file") << "file:///etc/passwd" << false;
        QTest::newRow("ftp") << "ftp://10.0.0.7/a" << false;
        // The right scheme is not enough: with three slashes the host is empty and the URL is
        // refused.
        QTest::newRow("no host") << "http:///a" << false;
        // A relative reference has neither scheme nor host, so there is nothing to connect to.
        QTest::newRow("relative") << "/a.pdf" << false;
        QTest::newRow("javascript") << "javascript:alert(1)" << false;
    }
    void isDownloadableUrl()
    {
        QFETCH(QString, url);
        QFETCH(bool, ok);
        QCOMPARE(FileExchange::isDownloadableUrl(url), ok);
    }
};

QTEST_GUILESS_MAIN(tst_FileExchange)
#include "tst_FileExchange.moc"
