// The translation catalogues: what start-up can load from ":/lang" (and the
// second set under ":/res/res"), the texts the interface relies on, and the
// state of the .ts sources they are compiled from. Also the two kit pictures
// that are named by path only (the loading spinner and the combo-box arrow).
#include <QDir>
#include <QFile>
#include <QImage>
#include <QImageReader>
#include <QMovie>
#include <QRegularExpression>
#include <QTranslator>
#include <QXmlStreamReader>
#include <QtTest>

namespace {

const QStringList kStartupLanguages = {"en", "es", "id", "ja", "pl", "pt", "ru", "tw", "vi", "zh"};
const QStringList kAllLanguages = kStartupLanguages + QStringList{"ar"};

// Arabic is only in the second set, which start-up never loads.
QString cataloguePath(const QString &lang)
{
    return lang == QLatin1String("ar") ? QStringLiteral(":/res/res/ar.qm")
                                       : QStringLiteral(":/lang/%1.qm").arg(lang);
}

struct TsMessage
{
    QString context;
    QString source;
    QString translation;
    QString type; // "unfinished", "obsolete", "vanished" or empty
};

// Reads one .ts source; an empty list and a message on failure.
QVector<TsMessage> readTs(const QString &lang, QString *error)
{
    QVector<TsMessage> out;
    QFile f(QStringLiteral(CLIENT_LANG_SOURCE_DIR "/%1.ts").arg(lang));
    if (!f.open(QIODevice::ReadOnly)) {
        *error = f.fileName() + ": " + f.errorString();
        return {};
    }
    QXmlStreamReader xml(&f);
    QString context;
    TsMessage msg;
    while (!xml.atEnd()) {
        xml.readNext();
        if (xml.isStartElement()) {
            const auto name = xml.name();
            if (name == QLatin1String("context")) {
                context.clear();
            } else if (name == QLatin1String("name")) {
                context = xml.readElementText();
            } else if (name == QLatin1String("message")) {
                msg = TsMessage{context, {}, {}, {}};
            } else if (name == QLatin1String("source")) {
                msg.source = xml.readElementText();
            } else if (name == QLatin1String("translation")) {
                msg.type = xml.attributes().value(QLatin1String("type")).toString();
                msg.translation = xml.readElementText();
            }
        } else if (xml.isEndElement() && xml.name() == QLatin1String("message")) {
            out.append(msg);
        }
    }
    if (xml.hasError()) {
        *error = f.fileName() + ": " + xml.errorString();
        return {};
    }
    return out;
}

QSet<QString> placeholders(const QString &text)
{
    static const QRegularExpression re(QStringLiteral("%\\d"));
    QSet<QString> set;
    for (auto it = re.globalMatch(text); it.hasNext();)
        set.insert(it.next().captured());
    return set;
}

} // namespace

class tst_Translations : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase()
    {
        Q_INIT_RESOURCE(lang);
        Q_INIT_RESOURCE(res);
    }

    // Every catalogue loads; ":/lang" has no Arabic, ":/res/res" has no
    // Indonesian.
    void cataloguesLoad_data()
    {
        QTest::addColumn<QString>("path");
        for (const QString &l : kStartupLanguages)
            QTest::newRow(qPrintable("lang/" + l)) << cataloguePath(l);
        for (const char *l : {"ar", "en", "es", "ja", "pl", "pt", "ru", "tw", "vi", "zh"})
            QTest::newRow(qPrintable(QStringLiteral("res/%1").arg(l)))
                << QStringLiteral(":/res/res/%1.qm").arg(l);
    }
    void cataloguesLoad()
    {
        QFETCH(QString, path);
        QTranslator t;
        QVERIFY2(t.load(path), qPrintable(path));
        QVERIFY(!t.isEmpty());
    }
    void catalogueSets()
    {
        QVERIFY(!QFile::exists(":/lang/ar.qm"));
        QVERIFY(!QFile::exists(":/res/res/id.qm"));
    }

    // Texts the interface shows, as each catalogue gives them. An empty
    // expectation means "no entry": the source text shows.
    void keyTranslations_data()
    {
        QTest::addColumn<QString>("lang");
        QTest::addColumn<QString>("context");
        QTest::addColumn<QString>("source");
        QTest::addColumn<QString>("expected");

        // The list row's button.
        const QList<QPair<QString, QString>> connect = {
            {"en", "Connect"}, {"es", "Conectar"},   {"id", "Hubungkan"}, {"ja", "接続"},
            {"pl", "Połącz"},  {"pt", "Conectar"},   {"ru", "Подключить"}, {"tw", "連線"},
            {"vi", "Kết nối"}, {"zh", "连接"},        {"ar", "اتصال"}};
        for (const auto &c : connect)
            QTest::newRow(qPrintable("connect/" + c.first))
                << c.first << "ZelmorDeviceItemWidget" << "connect" << c.second;

        // A receiver that does not answer the server query is listed with a
        // blank name, except in Polish, which has no entry.
        for (const QString &l : kAllLanguages)
            QTest::newRow(qPrintable("unknow device/" + l))
                << l << "ConnectServerHelper" << "unknow device"
                << (l == QLatin1String("pl") ? QString() : QStringLiteral(" "));

        // The product's name stays as it is.
        for (const QString &l : kAllLanguages)
            QTest::newRow(qPrintable("Zelmor/" + l)) << l << "messageBox" << "Zelmor" << "Zelmor";

        // English texts of the catalogue.
        const char *const en[][3] = {
            {"messageBox", "str_ok", "OK"},
            {"messageBox", "str_version", "Version: "},
            {"CircleLoadingProgressBar", "str_loading", "Loading..."},
            {"ZelmorClientMain", "str_loading", "Connecting…"},
            {"ZelmorClientMain", "MainWindow", "vexo cast"},
            {"ZelmorClientMain", "connected", "Ready to share"},
            {"DialogPassword", "input %1 password", "Please enter the password for %1"},
            {"DialogPassword", "Retry", "Enter again"},
            {"DialogPublic", "Accpet", "Accept"},
            {"DialogLoading", "Checking", "Checking for update..."},
            {"DialogReconnect", "ReconnectingTip01", "Network error! Reconnecting: %1 (Total : %2)"},
            {"PassWorddialog", "Dialog", "Zelmor"},
            {"PassWorddialog", "Zelmor", "vexo cast"},
            {"DevicesWidget", "History", "History Device List"},
            {"DialogSaveFile", "server %1,send file %2",
             "The receiver %1 would like to send a file to you: %2"},
            {"DialogShortcut", "NONE", "None"},
            {"DialogGetShorCut", "please input shortcut ", "Enter a keyboard shortcut"},
            {"DialogAbout", "Ver:%1", "v%1"},
            {"DialogChangeName", "name show server", "Your name will be shown on receiver"},
            {"StartMirror", "str_mirror_start", "Share app window"},
        };
        for (const auto &row : en)
            QTest::newRow(qPrintable(QStringLiteral("en/%1/%2").arg(row[0], row[1])))
                << "en" << row[0] << row[1] << QString::fromUtf8(row[2]);

        // A few others, one script each.
        QTest::newRow("zh/str_ok") << "zh" << "messageBox" << "str_ok" << "确定";
        QTest::newRow("tw/str_ok") << "tw" << "messageBox" << "str_ok" << "確定";
        QTest::newRow("ru/NONE") << "ru" << "DialogShortcut" << "NONE" << "Нет";
        QTest::newRow("ar/Cancel") << "ar" << "DialogPassword" << "Cancel" << "إلغاء";
    }
    void keyTranslations()
    {
        QFETCH(QString, lang);
        QFETCH(QString, context);
        QFETCH(QString, source);
        QFETCH(QString, expected);
        QTranslator t;
        QVERIFY(t.load(cataloguePath(lang)));
        const QString got = t.translate(context.toUtf8().constData(), source.toUtf8().constData());
        if (expected.isNull())
            QVERIFY2(got.isNull(), qPrintable(got));
        else
            QCOMPARE(got, expected);
    }

    // Installed as start-up installs it: the Polish interface shows the
    // source text for the unknown device, the others a blank.
    void unknownDeviceInstalled_data()
    {
        QTest::addColumn<QString>("lang");
        QTest::addColumn<QString>("shown");
        QTest::newRow("pl") << "pl" << "unknow device";
        QTest::newRow("en") << "en" << " ";
        QTest::newRow("zh") << "zh" << " ";
    }
    void unknownDeviceInstalled()
    {
        QFETCH(QString, lang);
        QFETCH(QString, shown);
        QTranslator t;
        QVERIFY(t.load(cataloguePath(lang)));
        QVERIFY(QCoreApplication::installTranslator(&t));
        const QString got = QCoreApplication::translate("ConnectServerHelper", "unknow device");
        QCoreApplication::removeTranslator(&t);
        QCOMPARE(got, shown);
    }

    // The texts every window needs are translated (non-empty) everywhere.
    void requiredKeys_data()
    {
        QTest::addColumn<QString>("lang");
        for (const QString &l : kAllLanguages)
            QTest::newRow(qPrintable(l)) << l;
    }
    void requiredKeys()
    {
        QFETCH(QString, lang);
        QTranslator t;
        QVERIFY(t.load(cataloguePath(lang)));
        const char *const keys[][2] = {
            {"messageBox", "str_ok"},          {"messageBox", "str_version"},
            {"messageBox", "str_copyright"},   {"messageBox", "str_company_website"},
            {"messageBox", "Zelmor"},          {"CircleLoadingProgressBar", "str_loading"},
            {"ZelmorDeviceItemWidget", "connect"}, {"ZelmorClientMain", "Connectting"},
        };
        for (const auto &k : keys) {
            const QString got = t.translate(k[0], k[1]);
            QVERIFY2(!got.trimmed().isEmpty(), qPrintable(QStringLiteral("%1/%2").arg(k[0], k[1])));
        }
    }

    // The sources: no unfinished or left-over messages, the placeholders of
    // the English text kept (keys such as "ReconnectingTip01" have none of
    // their own), every language has the messages English has (Polish less
    // the unknown device), and the embedded catalogue says what its source
    // says.
    void sources_data() { requiredKeys_data(); }
    void sources()
    {
        QFETCH(QString, lang);
        QString error;
        const QVector<TsMessage> english = readTs("en", &error);
        QVERIFY2(!english.isEmpty(), qPrintable(error));
        const QVector<TsMessage> messages = readTs(lang, &error);
        QVERIFY2(!messages.isEmpty(), qPrintable(error));

        QHash<QString, QString> englishText;
        for (const TsMessage &m : english)
            englishText.insert(m.context + "/" + m.source, m.translation);

        QTranslator t;
        QVERIFY(t.load(cataloguePath(lang)));
        QSet<QString> keys;
        for (const TsMessage &m : messages) {
            const QString where = m.context + "/" + m.source;
            QVERIFY2(m.type.isEmpty(), qPrintable(where + " is " + m.type));
            QVERIFY2(!m.translation.isEmpty(), qPrintable(where + " has no translation"));
            const QSet<QString> wanted =
                placeholders(m.source) + placeholders(englishText.value(where));
            QVERIFY2(placeholders(m.translation) == wanted,
                     qPrintable(where + " -> " + m.translation));
            QCOMPARE(t.translate(m.context.toUtf8().constData(), m.source.toUtf8().constData()),
                     m.translation);
            keys.insert(where);
        }
        QSet<QString> expected(englishText.keyBegin(), englishText.keyEnd());
        if (lang == QLatin1String("pl"))
            expected.remove("ConnectServerHelper/unknow device");
        QCOMPARE(keys, expected);
    }

    // The kit names these two pictures by path.
    void comboArrow()
    {
        QImageReader reader(":/res/ic_v4_guide_hide_black_normal.png");
        const QImage img = reader.read().convertToFormat(QImage::Format_ARGB32);
        QVERIFY2(!img.isNull(), qPrintable(reader.errorString()));
        QCOMPARE(img.width(), img.height());
        QCOMPARE(qAlpha(img.pixel(0, 0)), 0);
        // A down arrow: drawn in the middle column, darker than mid grey.
        int drawn = 0;
        for (int y = 0; y < img.height(); ++y) {
            const QRgb p = img.pixel(img.width() / 2, y);
            if (qAlpha(p) > 128 && qGray(p) < 128)
                ++drawn;
        }
        QVERIFY(drawn > 0);
    }
    void loaderAnimation()
    {
        QMovie movie(":/res/loader.gif");
        QVERIFY(movie.isValid());
        QVERIFY2(movie.frameCount() > 1, qPrintable(QString::number(movie.frameCount())));
        QImage first;
        bool changes = false;
        for (int i = 0; i < movie.frameCount(); ++i) {
            QVERIFY(movie.jumpToFrame(i));
            const QImage frame = movie.currentImage();
            QCOMPARE(frame.size(), QSize(32, 32));
            QVERIFY(movie.nextFrameDelay() > 0);
            if (i == 0)
                first = frame;
            else if (frame != first)
                changes = true;
        }
        QVERIFY2(changes, "every frame is the same");
    }
};

QTEST_MAIN(tst_Translations)
#include "tst_Translations.moc"
