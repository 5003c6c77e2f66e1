// The port-conflict dialog: its pages and size, OK ending the programs of
// the kill list on a worker while the dialog stays responsive, the stop
// message, the wait for held ports, and Cancel at any time.
#include "localstop/PortRelease.h"
#include "localstop/DialogCheckPort.h"

#include <QCoreApplication>
#include <QFile>
#include <QLabel>
#include <QProcess>
#include <QPushButton>
#include <QSignalSpy>
#include <QStackedWidget>
#include <QTcpServer>
#include <QTcpSocket>
#include <QTemporaryDir>
#include <QUuid>
#include <QtTest>

#include <memory>

class tst_DialogCheckPort : public QObject
{
    Q_OBJECT
private:
    QTemporaryDir m_programs;

    // A system program copied under a name of the test's own and started,
    // so nothing else running here can match the name.
    std::unique_ptr<QProcess> startNamed(const QString &source, const QString &name, const QStringList &arguments)
    {
        const QString path = m_programs.filePath(name);
        if (!QFile::copy(source, path))
            return nullptr;
        QFile::setPermissions(path, QFile::ReadOwner | QFile::ExeOwner);
        auto helper = std::make_unique<QProcess>();
        helper->start(path, arguments);
        if (!helper->waitForStarted(10000))
            return nullptr;
        return helper;
    }
    static QString uniqueName(const char *stem)
    {
        return QString::fromLatin1(stem) + QUuid::createUuid().toString(QUuid::Id128).left(8) + QStringLiteral(".exe");
    }
    static quint16 freePort()
    {
        QTcpServer probe;
        probe.listen(QHostAddress::LocalHost);
        return probe.serverPort();
    }
    static QString page(const DialogCheckPort &dialog)
    {
        return dialog.findChild<QStackedWidget *>(QStringLiteral("stackedWidget"))->currentWidget()->objectName();
    }
    static void click(const DialogCheckPort &dialog, const char *name)
    {
        QTest::mouseClick(dialog.findChild<QPushButton *>(QLatin1String(name)), Qt::LeftButton);
    }

private slots:
    void initTestCase()
    {
        QVERIFY(m_programs.isValid());
    }
    void cleanup()
    {
        ShadowFrameDialog::setDesktopLongSideForTest(0);
    }

    void formAndSize_data()
    {
        QTest::addColumn<int>("longSide");
        QTest::addColumn<QSize>("size");
        QTest::addColumn<int>("fontPixels");
        // a = max(long side x 0.182, 350): a + 20 wide, a x 200 / 350 + 20 high.
        QTest::newRow("1920") << 1920 << QSize(370, 220) << 16;
        QTest::newRow("3840") << 3840 << QSize(718, 418) << 31;
    }
    void formAndSize()
    {
        QFETCH(int, longSide);
        QFETCH(QSize, size);
        QFETCH(int, fontPixels);
        ShadowFrameDialog::setDesktopLongSideForTest(longSide);
        DialogCheckPort dialog;
        QCOMPARE(dialog.size(), size);
        QCOMPARE(page(dialog), QStringLiteral("page_close_sever"));
        for (const char *name : {"label_msg", "label_request_msg", "btn_ok", "btn_cancel", "btn_cancel_request"}) {
            auto *widget = dialog.findChild<QWidget *>(QLatin1String(name));
            QVERIFY2(widget, name);
            QCOMPARE(widget->font().pixelSize(), fontPixels);
        }
        QVERIFY(dialog.findChild<QWidget *>(QStringLiteral("widget_title")));
        QVERIFY(dialog.windowFlags() & Qt::FramelessWindowHint);
        QVERIFY(dialog.windowFlags() & Qt::WindowStaysOnTopHint);
    }

    // Both ports free: OK ends the listed program, sends the stop message
    // all the same and closes accepted.
    void okReleasesAndAccepts()
    {
        const QString name = uniqueName("Pondo-");
        std::unique_ptr<QProcess> sibling = startNamed(QStringLiteral("/bin/sleep"), name, {QStringLiteral("600")});
        QVERIFY(sibling);
        QTcpServer stopListener;
        QVERIFY(stopListener.listen(QHostAddress::LocalHost));
        QByteArray stopMessage;
        connect(&stopListener, &QTcpServer::newConnection, this, [&] {
            QTcpSocket *peer = stopListener.nextPendingConnection();
            connect(peer, &QTcpSocket::readyRead, this, [&stopMessage, peer] { stopMessage += peer->readAll(); });
        });

        DialogCheckPort::Options options;
        options.ports = {freePort(), freePort()};
        options.killList = QStringList{QStringLiteral("NoSuchProgram.exe"), name};
        options.stopPort = stopListener.serverPort();
        DialogCheckPort dialog(options);
        QSignalSpy accepted(&dialog, &QDialog::accepted);
        dialog.showFirstPage();
        dialog.show();
        click(dialog, "btn_ok");
        QCOMPARE(page(dialog), QStringLiteral("page_check_port"));
        QTRY_COMPARE_WITH_TIMEOUT(accepted.count(), 1, 15000);
        QVERIFY(!dialog.isVisible());
        QVERIFY(sibling->state() == QProcess::NotRunning || sibling->waitForFinished(10000));
        QTRY_COMPARE_WITH_TIMEOUT(stopMessage, QByteArray("{\"stopRunning\":\"N\"}"), 10000);
    }

    // A held port keeps the dialog waiting, re-testing, until it is free.
    void waitsForAHeldPort()
    {
        QTcpServer holder;
        QVERIFY(holder.listen(QHostAddress::LocalHost));
        DialogCheckPort::Options options;
        options.ports = {freePort(), holder.serverPort()};
        options.ownPid = 1; // the test's own listener counts as another program's
        options.killList = QStringList{uniqueName("Nobody-")};
        options.stopPort = freePort(); // nothing takes the stop message
        DialogCheckPort dialog(options);
        QSignalSpy finished(&dialog, &QDialog::finished);
        dialog.showFirstPage();
        dialog.show();
        QVERIFY(!dialog.checkPortAvailable());
        click(dialog, "btn_ok");
        // The terminations are over once the first test of the ports has run.
        QTRY_VERIFY_WITH_TIMEOUT(dialog.findChild<QTimer *>() && dialog.findChild<QTimer *>()->isActive(), 10000);
        QVERIFY(finished.isEmpty());
        QVERIFY(dialog.isWaitingForPorts());
        holder.close();
        QTRY_COMPARE_WITH_TIMEOUT(finished.count(), 1, 15000);
        QCOMPARE(finished.first().first().toInt(), int(QDialog::Accepted));
    }

    // Cancel while a program that ignores the polite request is still being
    // waited for: the dialog answers at once, closes rejected and stays so
    // when the terminations end.
    void cancelWhileTerminating()
    {
        const QString name = uniqueName("Stubborn-");
        std::unique_ptr<QProcess> sibling = startNamed(QStringLiteral("/bin/sh"), name,
                                                       {QStringLiteral("-c"), QStringLiteral("trap '' TERM; read line")});
        QVERIFY(sibling);
        DialogCheckPort::Options options;
        options.ports = {freePort(), freePort()};
        options.killList = QStringList{name};
        options.stopPort = freePort();
        DialogCheckPort dialog(options);
        QSignalSpy finished(&dialog, &QDialog::finished);
        dialog.showFirstPage();
        dialog.show();
        click(dialog, "btn_ok");
        QCOMPARE(page(dialog), QStringLiteral("page_check_port"));
        click(dialog, "btn_cancel_request");
        QCOMPARE(finished.count(), 1);
        QCOMPARE(finished.first().first().toInt(), int(QDialog::Rejected));
        QVERIFY(sibling->state() == QProcess::NotRunning || sibling->waitForFinished(15000));
        QCOMPARE(sibling->exitStatus(), QProcess::CrashExit);
        // The terminations' end reaches the dialog and changes nothing.
        QSignalSpy released(dialog.findChild<PortRelease *>(), &PortRelease::terminationsDone);
        QVERIFY(released.count() == 1 || released.wait(10000));
        QCOMPARE(finished.count(), 1);
        QVERIFY(!dialog.isVisible());
    }
};

QTEST_MAIN(tst_DialogCheckPort)
#include "tst_DialogCheckPort.moc"
