/*
 * Checks how HttpCookie splits a cookie line at semicolons, reads name, value and attributes from
 * it, and writes it back as text. Splitting has a table of its own; the other tests build cookies
 * from a line or from separate fields and compare getters and serialised text.
 */
#include "protocol/HttpCookie.h"

#include <QtTest>

class tst_HttpCookie : public QObject
{
    Q_OBJECT
private slots:
    void splitList_data()
    {
        QTest::addColumn<QByteArray>("source");
        QTest::addColumn<QList<QByteArray>>("parts");
        // The semicolon inside the quotes does not split, and the quotes are removed: b="x;y"
        // becomes b=x;y.
        QTest::newRow("quoted semicolon") << QByteArray("a=1; b=\"x;y\"; c")
                                          << QList<QByteArray>{"a=1", "b=x;y", "c"};
        QTest::newRow("empty parts dropped") << QByteArray(" ; a ;; ") << QList<QByteArray>{"a"};
        QTest::newRow("commas do not split") << QByteArray("a=1, b=2") << QList<QByteArray>{"a=1, b=2"};
        // An unclosed quote runs to the end, so the later semicolon stays in the value.
        QTest::newRow("unclosed quote") << QByteArray("a=\"x;y") << QList<QByteArray>{"a=x;y"};
        QTest::newRow("empty") << QByteArray() << QList<QByteArray>{};
    }
    void splitList()
    {
        QFETCH(QByteArray, source);
        QFETCH(QList<QByteArray>, parts);
        QCOMPARE(HttpCookie::splitList(source), parts);
    }

    void parseAndSerialise()
    {
        const HttpCookie cookie(QByteArray("sid=42; Path=/; Secure; Max-Age=60"));
        QCOMPARE(cookie.getName(), QByteArray("sid"));
        QCOMPARE(cookie.getValue(), QByteArray("42"));
        QCOMPARE(cookie.getPath(), QByteArray("/"));
        QVERIFY(cookie.getSecure());
        QCOMPARE(cookie.getMaxAge(), 60);
        // The source line has no Version, so this is the default.
        QCOMPARE(cookie.getVersion(), 1);
        // Attributes come out in a fixed order, not the source's: Max-Age moves ahead of Path.
        QCOMPARE(cookie.toByteArray(), QByteArray("sid=42; Max-Age=60; Path=/; Secure; Version=1"));
    }

    void attributes()
    {
        // The attribute names are case-sensitive; a second plain pair is dropped
        // with a warning that does not show its value.
        QTest::ignoreMessage(QtWarningMsg, "HttpCookie: Ignoring unknown path=(2 bytes)");
        QTest::ignoreMessage(QtWarningMsg, "HttpCookie: Ignoring unknown other=(6 bytes)");
        const HttpCookie cookie(QByteArray(
            "n=v; Comment=c; Domain=d.example; Max-Age=abc; Version=2; path=/p; other=secret"));
        QCOMPARE(cookie.getComment(), QByteArray("c"));
        QCOMPARE(cookie.getDomain(), QByteArray("d.example"));
        // "abc" is not a number and gives 0.
        QCOMPARE(cookie.getMaxAge(), 0);
        QCOMPARE(cookie.getVersion(), 2);
        QCOMPARE(cookie.getPath(), QByteArray());
        QCOMPARE(cookie.getName(), QByteArray("n"));
        // Each ignoreMessage call covers one message, so the second cookie needs its own.
        QTest::ignoreMessage(QtWarningMsg, "HttpCookie: Ignoring unknown other=(6 bytes)");
        const HttpCookie second(QByteArray("path=/p; other=secret"));
        QCOMPARE(second.getName(), QByteArray("path"));
        QCOMPARE(second.getValue(), QByteArray("/p"));
    }

    void constructedFromFields()
    {
        // A max age of 0 and the empty fields are left out of the text.
        HttpCookie cookie("a", "b", 0, QByteArray(), "note", QByteArray(), false);
        QCOMPARE(cookie.toByteArray(), QByteArray("a=b; Comment=note; Version=1"));
        cookie.setDomain("x");
        cookie.setSecure(true);
        QCOMPARE(cookie.toByteArray(), QByteArray("a=b; Comment=note; Domain=x; Secure; Version=1"));
        QCOMPARE(HttpCookie().toByteArray(), QByteArray("=; Version=1"));
    }
};

QTEST_GUILESS_MAIN(tst_HttpCookie)
#include "tst_HttpCookie.moc"
