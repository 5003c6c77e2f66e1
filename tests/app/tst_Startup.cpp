/*
 * Checks what the program relies on while starting: the choice of a translation catalogue, the
 * place of the main window, the built-in resources, the image formats and the command lists.
 * Functions ending in _data fill a table, and the function of the same name without that ending
 * runs once per row. initTestCase() registers the resources before any of them, since paths
 * starting with ":/" are looked up there.
 */
#include "app/GlobalConstants.h"
#include "app/Startup.h"
#include "platform/UiLanguage.h"

#include <QFile>
#include <QImageReader>
#include <QtTest>

class tst_Startup : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase()
    {
        // Explicit registration is needed when resources sit in a static library, where the linker
        // may drop their automatic initialisers.
        Q_INIT_RESOURCE(res);
        Q_INIT_RESOURCE(lang);
    }

    void catalogue_data()
    {
        // The low ten bits of an id are the language and the bits above them the region. 0x0416
        // and 0x0816 are both Portuguese (0x16), with regions 1 and 2, yet only the first gets
        // pt.qm. A test of the language bits alone would therefore not do.
        QTest::addColumn<int>("languageId");
        QTest::addColumn<QString>("catalogue");
        QTest::newRow("zh-TW") << 0x0404 << ":/lang/tw.qm";
        QTest::newRow("zh-HK") << 0x0C04 << ":/lang/tw.qm";
        QTest::newRow("zh-CN") << 0x0804 << ":/lang/zh.qm";
        QTest::newRow("en-US") << 0x0409 << ":/lang/en.qm";
        QTest::newRow("ja") << 0x0411 << ":/lang/ja.qm";
        QTest::newRow("pl") << 0x0415 << ":/lang/pl.qm";
        QTest::newRow("pt-BR") << 0x0416 << ":/lang/pt.qm";
        QTest::newRow("pt-PT") << 0x0816 << ":/lang/en.qm";
        QTest::newRow("ru") << 0x0419 << ":/lang/ru.qm";
        QTest::newRow("id") << 0x0421 << ":/lang/id.qm";
        QTest::newRow("vi") << 0x042A << ":/lang/vi.qm";
        QTest::newRow("es traditional") << 0x040A << ":/lang/es.qm";
        QTest::newRow("es-MX") << 0x080A << ":/lang/es.qm";
        QTest::newRow("es-PR") << 0x500A << ":/lang/es.qm";
        // Region 21 of Spanish (0x540A >> 10) is an exception and gets English, while the other
        // Spanish rows get es.qm.
        QTest::newRow("es-US") << 0x540A << ":/lang/en.qm";
        // A language without a catalogue of its own falls back to English.
        QTest::newRow("de") << 0x0407 << ":/lang/en.qm";
    }
    void catalogue()
    {
        QFETCH(int, languageId);
        QFETCH(QString, catalogue);
        QCOMPARE(catalogueForLanguage(quint16(languageId)), catalogue);
    }

    // The user's locale reaches the catalogue table through its language id.
    void localeToCatalogue_data()
    {
        // The names vary in form on purpose: underscore or hyphen, with an encoding suffix, with a
        // script part, or with no region at all.
        QTest::addColumn<QString>("locale");
        QTest::addColumn<QString>("catalogue");
        QTest::newRow("zh_TW.UTF-8") << "zh_TW.UTF-8" << ":/lang/tw.qm";
        QTest::newRow("zh-Hant-HK") << "zh-Hant-HK" << ":/lang/tw.qm";
        QTest::newRow("zh_CN") << "zh_CN" << ":/lang/zh.qm";
        QTest::newRow("pt_PT") << "pt_PT" << ":/lang/en.qm";
        QTest::newRow("pt_BR") << "pt_BR" << ":/lang/pt.qm";
        QTest::newRow("es_US") << "es_US" << ":/lang/en.qm";
        QTest::newRow("es_AR") << "es_AR" << ":/lang/es.qm";
        QTest::newRow("es") << "es" << ":/lang/es.qm";
        QTest::newRow("ja_JP") << "ja_JP" << ":/lang/ja.qm";
        QTest::newRow("vi") << "vi" << ":/lang/vi.qm";
        QTest::newRow("fr_FR") << "fr_FR" << ":/lang/en.qm";
        QTest::newRow("C") << "C" << ":/lang/en.qm";
    }
    void localeToCatalogue()
    {
        QFETCH(QString, locale);
        QFETCH(QString, catalogue);
        // If a row fails here while catalogue() passes, look at the step from locale name to id
        // first.
        QCOMPARE(catalogueForLanguage(platform::languageIdForLocaleName(locale)), catalogue);
    }

    // The results fit a window centred on QRect::center() and then moved 75 pixels down. If that
    // leaves the area, the bottom edge is pulled in first and the top left corner wins last: 500
    // high in 540 would start at 269 - 250 + 75 = 94 and end at 594, so it moves up to 40.
    void windowPosition()
    {
        // The centre is (959, 519), as QRect::center() rounds down: 959 - 400 = 559 and 519 - 300
        // + 75 = 294.
        QCOMPARE(mainWindowPosition(QRect(0, 0, 1920, 1040), QSize(800, 600)), QPoint(559, 294));
        QCOMPARE(mainWindowPosition(QRect(0, 0, 1920, 1080), QSize(400, 600)), QPoint(759, 314));
        // A primary screen right of another one.
        QCOMPARE(mainWindowPosition(QRect(1920, 0, 1920, 1080), QSize(880, 800)), QPoint(2439, 214));
        // The band would hang below the area: moved up to its bottom.
        QCOMPARE(mainWindowPosition(QRect(0, 0, 960, 540), QSize(525, 500)), QPoint(217, 40));
        // Larger than the area: its top left corner shows.
        QCOMPARE(mainWindowPosition(QRect(0, 30, 960, 510), QSize(1000, 600)), QPoint(0, 30));
    }

    void resourcesOpen_data()
    {
        QTest::addColumn<QString>("path");
        for (const char *theme : {"blue", "black", "gray", "navy"})
            QTest::newRow(theme) << QStringLiteral(":/res/%1.css").arg(theme);
        QTest::newRow("icon font") << ":/res/fontawesome-webfont.ttf";
        for (const char *l : {"en", "es", "id", "ja", "pl", "pt", "ru", "tw", "vi", "zh"})
            QTest::newRow(l) << QStringLiteral(":/lang/%1.qm").arg(l);
        // This second set is not the same as the one above: it has "ar" but no "id". The "res/"
        // prefix keeps the row names apart, so a failure tells which folder is meant.
        for (const char *l : {"ar", "en", "es", "ja", "pl", "pt", "ru", "tw", "vi", "zh"})
            QTest::newRow(qPrintable(QStringLiteral("res/%1").arg(l)))
                << QStringLiteral(":/res/res/%1.qm").arg(l);
    }
    void resourcesOpen()
    {
        QFETCH(QString, path);
        QFile f(path);
        QVERIFY2(f.open(QIODevice::ReadOnly), qPrintable(path));
        // An entry that exists but is empty would still open, so the size is checked too.
        QVERIFY(f.size() > 0);
    }

    void translationsLoad()
    {
        QTranslator t;
        QVERIFY(t.load(":/lang/zh.qm"));
        // Context and source text are lookup keys and must match the catalogue exactly, odd
        // spelling included; otherwise translate() returns an empty string.
        QCOMPARE(t.translate("ZelmorClientMain", "Connectting"), QStringLiteral("正在连接..."));
    }

    // The image formats the program registers at start-up are readable.
    void imageFormats_data()
    {
        QTest::addColumn<QByteArray>("format");
        for (const char *f : {"icns", "ico", "cur", "mng", "tga", "tiff", "tif", "wbmp", "webp"})
            QTest::newRow(f) << QByteArray(f);
    }
    void imageFormats()
    {
        QFETCH(QByteArray, format);
        // Qt finds most of these formats through plugins at run time, so a plugin that is not
        // installed shows up here as a failed row.
        QVERIFY2(QImageReader::supportedImageFormats().contains(format), format.constData());
    }

    void commandLists()
    {
        // The count is fixed here, so adding or removing a command means changing this number too.
        QCOMPARE(gApiCommandList.size(), 23);
        QVERIFY(gApiCommandList.indexOf("startShareScreen") < gApiCommandList.indexOf("stopRunning"));
        QCOMPARE(gLocalCommandList, QStringList{"stopRunning"});
        QVERIFY(gTvMirrorTitle.isEmpty());
    }
};

QTEST_MAIN(tst_Startup)
#include "tst_Startup.moc"
