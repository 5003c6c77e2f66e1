/*
 * Runs the window's update check end to end against HTTP servers on loopback. Each test first
 * stores a service address in the settings file, then builds a window and starts the check by
 * emitting the about dialog's signal. From there the event loop carries the exchange, so the tests
 * poll for the first visible result and then check the remaining widgets without waiting. A
 * package that gets through arrives in a list on the test object, filled by a URL handler that is
 * registered once for the whole run.
 */
#include "app/SettingsFiles.h"
#include "connect/ConnectServerHelper.h"
#include "connect/DeviceInfo.h"
#include "connect/DialogLoading.h"
#include "update/UpdateManager.h"
#include "update/UpdateMessageDialog.h"
#include "update/UpdateProgressDialog.h"
#include "mainwindow/ZelmorClientMain.h"
#include "tests/mainwindow/TestMainWindow.h"
#include "tests/support/LoopbackHttp.h"
#include "tests/support/TestHelpers.h"
#include "widgets/DialogAbout.h"

#include <QCryptographicHash>
#include <QDesktopServices>
#include <QJsonDocument>
#include <QJsonObject>
#include <QLabel>
#include <QPushButton>
#include <QSettings>
#include <QtTest>

// The update through the window: the about dialog's update signal shows the
// checking dialog (when the answer takes a while) and posts to the configured service; "newest" and a
// failure close it with their message; an offer hides the window and the
// about dialog, and Upgrade ends with the verified package handed to the
// desktop (caught here by a URL handler) and the exit path.
class tst_MainWindowUpdate : public QObject
{
    Q_OBJECT
public:
    // Nothing clears this between tests, so the size of 1 expected in offerAndHandOver also means
    // that no earlier test opened a file.
    QList<QUrl> openedUrls;

public slots:
    // Has to stay a slot taking a QUrl: QDesktopServices calls it by name through the meta-object.
    void openUrl(const QUrl &url) { openedUrls << url; }

private:
    struct Window : TestMainWindow
    {
        Window() { window->show(); }
        DialogLoading *loading() const { return window->findChild<DialogLoading *>(); }
        // The search also reaches labels inside child dialogs. The visibility test is needed
        // because a hidden dialog may already hold the text.
        bool messageShows(const QString &text) const
        {
            for (QLabel *label : window->findChildren<QLabel *>()) {
                if (label->isVisible() && label->text() == text)
                    return true;
            }
            return false;
        }
        void checkFor() { emit window->findChild<DialogAbout *>()->updtateClickSignal(); }
    };

    static void setServiceUrl(const QString &url)
    {
        // The temporary QSettings writes its change out when destroyed at the end of this
        // statement, so a window built afterwards finds the address in the file.
        QSettings(settingsfiles::settingsIniPath(), QSettings::IniFormat)
            .setValue(QStringLiteral("updateServiceUrl"), url);
    }

private slots:
    void initTestCase()
    {
        DeviceInfo::registerMetaTypes();
        // From here on QDesktopServices::openUrl passes file: URLs to openUrl instead of starting
        // a desktop program.
        QDesktopServices::setUrlHandler(QStringLiteral("file"), this, "openUrl");
    }

    void outcomes_data()
    {
        QTest::addColumn<int>("status"); // 0: nobody listens
        QTest::addColumn<QByteArray>("reply");
        QTest::addColumn<QString>("message");
        QTest::newRow("newest") << 200 << QByteArray("{\"code\": 0, \"needUpdate\": false}")
                                << "The current version is the latest version";
        QTest::newRow("not JSON") << 200 << QByteArray("<html></html>") << "The current update is network error!";
        QTest::newRow("refused") << 0 << QByteArray() << "The current update is network error!";
    }
    void outcomes()
    {
        QFETCH(int, status);
        QFETCH(QByteArray, reply);
        QFETCH(QString, message);
        LoopbackHttp service;
        service.setReply(status, reply);
        // For status 0 the address names a refused port, so the service above gets no request;
        // that is why the request is checked only for a nonzero status.
        const quint16 port = status ? service.port() : testhelpers::refusedPort();
        setServiceUrl(QStringLiteral("http://127.0.0.1:%1/app_update.php").arg(port));
        Window w;
        w.checkFor();
        QTRY_VERIFY_WITH_TIMEOUT(w.messageShows(message), 10000);
        // Not polled: the loading dialog must already be closed once the message is visible.
        QVERIFY(!w.loading()->isVisible());
        QVERIFY(w.window->isVisible());
        if (status)
            QVERIFY(service.request().startsWith("POST /app_update.php "));
    }

    // The checking card shows while the service keeps silent (an answer
    // that comes at once closes it before it would show).
    void checkingCardWhileServiceSilent()
    {
        LoopbackHttp service;
        service.setReply(200, QByteArray(), LoopbackHttp::Mode::Stall);
        setServiceUrl(QStringLiteral("http://127.0.0.1:%1/app_update.php").arg(service.port()));
        Window w;
        w.checkFor();
        QTRY_VERIFY(w.loading()->isVisible());
        QCOMPARE(w.loading()->currentPage(), int(DialogLoading::PageLoading));
        QTRY_VERIFY(service.request().startsWith("POST /app_update.php "));
    }

    void offerAndHandOver()
    {
        // 14 bytes repeated 4000 times, 56000 in all. The same array is the download's body, the
        // source of the offered MD5 and the reference for the file handed over.
        const QByteArray package = QByteArray("package bytes\n").repeated(4000);
        LoopbackHttp files;
        files.setReply(200, package);
        LoopbackHttp service;
        service.setReply(
            200, QJsonDocument(
                     QJsonObject{{"code", 0},
                                 {"needUpdate", true},
                                 {"versionCode", "440"},
                                 {"packageUrl", QStringLiteral("http://127.0.0.1:%1/client.deb").arg(files.port())},
                                 {"md5Code", QString::fromLatin1(
                                                 QCryptographicHash::hash(package, QCryptographicHash::Md5).toHex())},
                                 {"updateInfo", "7.5.229"}})
                     .toJson());
        setServiceUrl(QStringLiteral("http://127.0.0.1:%1/app_update.php").arg(service.port()));
        Window w;
        auto *about = w.window->findChild<DialogAbout *>();
        // Shown first, so that finding it hidden beside the offer proves a change.
        about->show();
        w.checkFor();
        UpdateMessageDialog *offer = w.window->updateManager()->messageDialog();
        QTRY_VERIFY_WITH_TIMEOUT(offer->isVisible(), 10000);
        QVERIFY(!w.window->isVisible());
        QVERIFY(!about->isVisible());
        QVERIFY(!w.loading()->isVisible());
        // The offer alone must not start the download; only the click below may.
        QVERIFY(files.requests().isEmpty());

        QTest::mouseClick(offer->findChild<QPushButton *>(QStringLiteral("BtnOk")), Qt::LeftButton);
        // mouseClick delivers press and release before returning, so the progress dialog has to be
        // visible by then.
        QVERIFY(w.window->updateManager()->progressDialog()->isVisible());
        QTRY_COMPARE_WITH_TIMEOUT(openedUrls.size(), 1, 10000);
        QCOMPARE(testhelpers::readFile(openedUrls.at(0).toLocalFile()), package);
        QVERIFY(openedUrls.at(0).toLocalFile().endsWith(QStringLiteral(".deb")));
    }
};

QTEST_MAIN(tst_MainWindowUpdate)
#include "tst_MainWindowUpdate.moc"
