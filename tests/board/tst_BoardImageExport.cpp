// The export of the annotated screen on a private X server with a window
// manager, with an injected save chooser and clock. A stand-in board (a
// full-screen translucent window with ink and a "bar" child) over a blue
// desktop window is saved without and with a compositor; the proposed path,
// the cancelled dialog, the failures shown to the user and the one dialog
// per start run with a fixed picture in place of the screen.
#include "app/SettingsFiles.h"
#include "board/BoardImageExport.h"
#include "platform/ScreenOverlay.h"
#include "tests/support/TestCompositor.h"

#include <QDir>
#include <QFile>
#include <QImageReader>
#include <QMessageBox>
#include <QPainter>
#include <QScreen>
#include <QSettings>
#include <QSignalSpy>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QWidget>
#include <QtTest>

namespace {

const QColor kDesktopColor(0x30, 0x60, 0xa0);
const QColor kBarColor(0x10, 0xe0, 0x20);
const QRect kBarRect(1400, 900, 300, 80);
const QRect kInkBox(200, 280, 700, 40); // a thick red stroke
const QDateTime kExportTime(QDate(2026, 12, 14), QTime(23, 5, 9));

// Close enough for JPEG.
bool near(const QColor &a, const QColor &b, int tolerance = 28)
{
    return qAbs(a.red() - b.red()) <= tolerance && qAbs(a.green() - b.green()) <= tolerance
        && qAbs(a.blue() - b.blue()) <= tolerance;
}

QString describe(const QColor &c)
{
    return c.name();
}

// One pixel of the screen as it shows now (a whole-screen grab is too slow
// to poll).
QColor screenPixel(const QPoint &at)
{
    return QGuiApplication::primaryScreen()->grabWindow(0, at.x(), at.y(), 1, 1).toImage().pixelColor(0, 0);
}

// Behaves as the board window does for the export: translucent over the
// desktop with a compositor, the desktop it saw when it opened as its
// background without one.
class StandInBoard : public QWidget
{
public:
    StandInBoard()
        : QWidget(nullptr, Qt::Tool | Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint)
    {
        setAttribute(Qt::WA_TranslucentBackground);
        bar = new QWidget(this);
        bar->setAutoFillBackground(true);
        QPalette palette = bar->palette();
        palette.setColor(QPalette::Window, kBarColor);
        bar->setPalette(palette);
        bar->setGeometry(kBarRect);
        exporter = new BoardImageExport(this, hooks());
    }

    void open(QScreen *screen)
    {
        composited = platform::overlayComposited();
        if (!composited)
            snapshot = platform::grabScreenArea(screen);
        setGeometry(screen->geometry());
        ink = QImage(screen->geometry().size(), QImage::Format_ARGB32);
        ink.fill(0x01000000);
        QPainter(&ink).fillRect(kInkBox, Qt::red);
        show();
    }

    BoardImageExport::Hooks hooks()
    {
        BoardImageExport::Hooks h;
        h.hide = [this] { bar->hide(); };
        h.restore = [this] {
            ++restores;
            bar->show();
        };
        h.frozenPicture = [this] { return BoardImageExport::composedOverSnapshot(snapshot, ink); };
        return h;
    }

    QWidget *bar = nullptr;
    BoardImageExport *exporter = nullptr;
    QImage snapshot;
    QImage ink;
    bool composited = false;
    int restores = 0;

protected:
    void paintEvent(QPaintEvent *) override
    {
        QPainter painter(this);
        painter.setCompositionMode(QPainter::CompositionMode_Source);
        if (!composited) {
            painter.drawImage(0, 0, snapshot);
            painter.setCompositionMode(QPainter::CompositionMode_SourceOver);
        }
        painter.drawImage(0, 0, ink);
    }
};

struct ChooserCall
{
    QWidget *parent = nullptr;
    QString title;
    QString proposedPath;
    QString filter;
    bool barVisible = true;
};

void writeFolderSetting(const QString &folder)
{
    settingsfiles::ensureDataFolder();
    QSettings settings(settingsfiles::settingsIniPath(), QSettings::IniFormat);
    if (folder.isEmpty())
        settings.remove(QLatin1String(BoardImageExport::kSaveFolderKey));
    else
        settings.setValue(QLatin1String(BoardImageExport::kSaveFolderKey), folder);
}

} // namespace

class tst_BoardImageExport : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase();
    void init();
    void picture_data();
    void picture();
    void inkOverSnapshotAtItsRatio_data();
    void inkOverSnapshotAtItsRatio();
    void proposedPath_data();
    void proposedPath();
    void outcomes_data();
    void outcomes();
    void oneDialogPerStart();
    void warningShowsThePathAsWritten();

private:
    // A board whose export takes a fixed picture, chooses `chosen` and
    // records the calls; for the cases that do not look at the screen.
    struct Rig
    {
        StandInBoard board;
        QList<ChooserCall> calls;
        QStringList errors;
        QStringList notices;
        QString chosen;
    };
    void rigUp(Rig &rig);

    QTemporaryDir m_tmp;
};

void tst_BoardImageExport::initTestCase()
{
    if (QGuiApplication::platformName() != QLatin1String("xcb"))
        QSKIP("no X11 display");
    QVERIFY(m_tmp.isValid());
    QVERIFY(!platform::overlayComposited());
}

void tst_BoardImageExport::init()
{
    writeFolderSetting(QString());
}

void tst_BoardImageExport::rigUp(Rig &rig)
{
    BoardImageExport *exporter = rig.board.exporter;
    exporter->setClock([] { return kExportTime; });
    QImage desktop(64, 48, QImage::Format_RGB32);
    desktop.fill(kDesktopColor);
    rig.board.snapshot = desktop;
    exporter->setScreenGrabber([desktop](const QRect &) { return desktop; });
    exporter->setChooser([&rig](QWidget *parent, const QString &title, const QString &proposed,
                                const QString &filter) {
        rig.calls.append({parent, title, proposed, filter, rig.board.bar->isVisible()});
        return rig.chosen;
    });
    exporter->setErrorReporter([&rig](QWidget *, const QString &message) { rig.errors.append(message); });
    exporter->setSavedNotice([&rig](QWidget *parent, const QString &message) {
        QCOMPARE(parent, &rig.board);
        // Told once the board is whole again.
        QVERIFY(rig.board.bar->isVisible());
        rig.notices.append(message);
    });
    rig.board.setGeometry(0, 0, 400, 300);
    rig.board.show();
}

void tst_BoardImageExport::picture_data()
{
    TestCompositor::addRows();
}

void tst_BoardImageExport::picture()
{
    FETCH_COMPOSITOR(compositor);
    QScreen *screen = QGuiApplication::primaryScreen();
    QWidget desktop(nullptr, Qt::FramelessWindowHint | Qt::X11BypassWindowManagerHint);
    desktop.setStyleSheet(QStringLiteral("background:%1;").arg(kDesktopColor.name()));
    desktop.setGeometry(screen->geometry());
    desktop.show();
    // Below every other window, as a desktop is.
    desktop.lower();
    QVERIFY(QTest::qWaitForWindowExposed(&desktop));
    QTRY_COMPARE(screenPixel(kBarRect.center()), kDesktopColor);

    StandInBoard board;
    board.open(screen);
    QVERIFY(QTest::qWaitForWindowExposed(&board));
    // The bar and the ink are on the screen before the export starts.
    QTRY_COMPARE(screenPixel(kBarRect.center()), kBarColor);
    QTRY_COMPARE(screenPixel(kInkBox.center()), QColor(Qt::red));

    const QString path = m_tmp.filePath(composited ? "composited.jpg" : "frozen.jpg");
    bool barShownInDialog = true;
    board.exporter->setClock([] { return kExportTime; });
    board.exporter->setChooser([&](QWidget *, const QString &, const QString &, const QString &) {
        barShownInDialog = board.bar->isVisible();
        return path;
    });
    QStringList errors;
    board.exporter->setErrorReporter([&errors](QWidget *, const QString &m) { errors.append(m); });
    QSignalSpy finished(board.exporter, &BoardImageExport::finished);
    board.exporter->start();
    QVERIFY(!board.bar->isVisible());
    QVERIFY(finished.wait(10000));
    QCOMPARE(finished.first().at(0).value<BoardImageExport::Outcome>(), BoardImageExport::Outcome::Saved);
    QCOMPARE(errors, QStringList());
    QVERIFY(!barShownInDialog);
    // The bar is back.
    QVERIFY(board.bar->isVisible());
    QCOMPARE(board.restores, 1);

    QImageReader reader(path);
    QCOMPARE(reader.format(), QByteArray("jpeg"));
    const QImage saved = reader.read();
    QCOMPARE(saved.size(), screen->geometry().size());
    const QColor ink = saved.pixelColor(kInkBox.center());
    QVERIFY2(near(ink, Qt::red), qPrintable(describe(ink)));
    // Where the bar was, the desktop shows; elsewhere too.
    const QColor underBar = saved.pixelColor(kBarRect.center());
    QVERIFY2(near(underBar, kDesktopColor), qPrintable(describe(underBar)));
    const QColor corner = saved.pixelColor(60, 60);
    QVERIFY2(near(corner, kDesktopColor), qPrintable(describe(corner)));

    board.hide();
    if (composited) {
        QVERIFY(compositor.stop());
        QVERIFY(!platform::overlayComposited());
    }
}

void tst_BoardImageExport::inkOverSnapshotAtItsRatio_data()
{
    QTest::addColumn<qreal>("ratio");
    QTest::addColumn<bool>("withSnapshot");
    QTest::newRow("scale 1") << 1.0 << true;
    QTest::newRow("scale 2") << 2.0 << true;
    QTest::newRow("scale 2, no snapshot") << 2.0 << false;
}

// The board's ink and its snapshot both hold the screen's device pixels: the
// ink lands one to one, a single device pixel of ink stays a single pixel
// (not a logical pixel stretched over 2 x 2).
void tst_BoardImageExport::inkOverSnapshotAtItsRatio()
{
    QFETCH(qreal, ratio);
    QFETCH(bool, withSnapshot);
    const QSize device = QSize(32, 24) * ratio;
    QImage snapshot;
    if (withSnapshot) {
        snapshot = QImage(device, QImage::Format_RGB32);
        snapshot.fill(kDesktopColor);
        snapshot.setDevicePixelRatio(ratio);
    }
    QImage ink(device + QSize(8, 8), QImage::Format_ARGB32);
    ink.fill(0x01000000);
    ink.setDevicePixelRatio(ratio);
    const QPoint dot(13, 7); // odd device coordinates
    ink.setPixel(dot, qRgb(255, 0, 0));

    const QImage picture = BoardImageExport::composedOverSnapshot(snapshot, ink);
    QCOMPARE(picture.size(), withSnapshot ? device : ink.size());
    QCOMPARE(picture.devicePixelRatio(), ratio);
    const QColor under = withSnapshot ? kDesktopColor : QColor(Qt::black);
    QCOMPARE(picture.pixelColor(dot), QColor(Qt::red));
    for (const QPoint &beside : {dot + QPoint(1, 0), dot + QPoint(0, 1), dot - QPoint(1, 0), dot - QPoint(0, 1)})
        QVERIFY2(near(picture.pixelColor(beside), under, 2), qPrintable(describe(picture.pixelColor(beside))));
}

void tst_BoardImageExport::proposedPath_data()
{
    QTest::addColumn<QString>("setting");
    QTest::addColumn<QString>("folder");
    const QString pictures = QStandardPaths::writableLocation(QStandardPaths::PicturesLocation);
    QTest::newRow("pictures folder") << QString() << pictures + "/ZelmorBoard/";
    const QString chosen = m_tmp.filePath("chosen/boards");
    QTest::newRow("folder setting") << chosen << chosen + "/";
    QTest::newRow("folder setting with slash") << chosen + "/" << chosen + "/";
}

void tst_BoardImageExport::proposedPath()
{
    QFETCH(QString, setting);
    QFETCH(QString, folder);
    writeFolderSetting(setting);
    Rig rig;
    rigUp(rig);
    QSignalSpy finished(rig.board.exporter, &BoardImageExport::finished);
    rig.board.exporter->start();
    QVERIFY(finished.wait(10000));
    QCOMPARE(rig.calls.size(), 1);
    const ChooserCall call = rig.calls.first();
    QCOMPARE(call.proposedPath, folder + "ZelmorBoard_20261214_230509.jpg");
    QCOMPARE(call.parent, &rig.board);
    QCOMPARE(call.title, QStringLiteral("ZelmorBoard"));
    QCOMPARE(call.filter, QStringLiteral("jpg File (*.jpg)"));
    // The folder is made for the dialog.
    QVERIFY(QFileInfo(folder).isDir());
    QCOMPARE(rig.errors, QStringList());
}

void tst_BoardImageExport::outcomes_data()
{
    QTest::addColumn<QString>("setting"); // "" for the pictures folder
    QTest::addColumn<QString>("chosen");
    QTest::addColumn<BoardImageExport::Outcome>("outcome");
    QTest::addColumn<QStringList>("errorParts"); // texts each shown error holds, one entry per error
    QTest::addColumn<bool>("written");
    // A plain file where a folder is expected: unwritable even for root.
    const QString blocker = m_tmp.filePath("plain-file");
    QTest::newRow("saved") << QString() << m_tmp.filePath("saved.jpg") << BoardImageExport::Outcome::Saved
                           << QStringList() << true;
    QTest::newRow("empty choice writes nothing")
        << QString() << QString() << BoardImageExport::Outcome::Cancelled << QStringList() << false;
    QTest::newRow("unwritable path") << QString() << blocker + "/board.jpg" << BoardImageExport::Outcome::Failed
                                     << QStringList{blocker + "/board.jpg"} << false;
    QTest::newRow("folder cannot be made, another chosen")
        << blocker + "/boards" << m_tmp.filePath("elsewhere.jpg") << BoardImageExport::Outcome::Saved
        << QStringList{blocker + "/boards"} << true;
}

void tst_BoardImageExport::outcomes()
{
    QFETCH(QString, setting);
    QFETCH(QString, chosen);
    QFile blocker(m_tmp.filePath("plain-file"));
    QVERIFY(blocker.open(QIODevice::WriteOnly));
    blocker.close();
    writeFolderSetting(setting);
    if (!chosen.isEmpty())
        QFile::remove(chosen);
    const QStringList picturesBefore = QDir(BoardImageExport::defaultSaveFolder()).entryList(QDir::Files);

    QFETCH(QStringList, errorParts);
    for (int i = 0; i < errorParts.size(); ++i)
        QTest::ignoreMessage(QtWarningMsg, QRegularExpression(QStringLiteral("BoardImageExport: cannot")));

    Rig rig;
    rigUp(rig);
    rig.chosen = chosen;
    QSignalSpy finished(rig.board.exporter, &BoardImageExport::finished);
    rig.board.exporter->start();
    QVERIFY(finished.wait(10000));
    QTEST(finished.first().at(0).value<BoardImageExport::Outcome>(), "outcome");
    QCOMPARE(finished.first().at(1).toString(), chosen);
    // Restored whether or not a file was written.
    QCOMPARE(rig.board.restores, 1);
    QVERIFY(rig.board.bar->isVisible());
    QCOMPARE(rig.calls.size(), 1);
    // Every dialog opens in a folder that exists: where the folder setting
    // cannot be made, the pictures folder stands in for it (Qt's dialog
    // would open a missing folder's path in the process's working folder).
    QCOMPARE(QFileInfo(rig.calls.first().proposedPath).path() + QLatin1Char('/'),
             BoardImageExport::defaultSaveFolder());

    QCOMPARE(rig.errors.size(), errorParts.size());
    for (int i = 0; i < errorParts.size(); ++i)
        QVERIFY2(rig.errors.at(i).contains(errorParts.at(i)), qPrintable(rig.errors.at(i)));
    if (finished.first().at(0).value<BoardImageExport::Outcome>() == BoardImageExport::Outcome::Failed) {
        // The writer's reason follows the path.
        const QString error = rig.errors.first();
        const int at = error.indexOf(errorParts.first() + QStringLiteral(": "));
        QVERIFY2(at >= 0 && !error.mid(at + errorParts.first().size() + 2).trimmed().isEmpty(), qPrintable(error));
    }

    QFETCH(bool, written);
    // A saved picture is named to the user, and nothing else is.
    QCOMPARE(rig.notices.size(), written ? 1 : 0);
    if (written) {
        QVERIFY2(rig.notices.first().contains(QDir::toNativeSeparators(chosen)), qPrintable(rig.notices.first()));
        const QImage image(chosen, "JPG");
        QCOMPARE(image.size(), QSize(64, 48));
    } else if (!chosen.isEmpty()) {
        QVERIFY(!QFileInfo::exists(chosen));
    }
    // Nothing lands in the proposed folder by itself.
    QCOMPARE(QDir(BoardImageExport::defaultSaveFolder()).entryList(QDir::Files), picturesBefore);
}

void tst_BoardImageExport::oneDialogPerStart()
{
    Rig rig;
    rigUp(rig);
    QSignalSpy finished(rig.board.exporter, &BoardImageExport::finished);
    rig.board.exporter->start();
    QVERIFY(rig.board.exporter->isBusy());
    // A second press while the first export waits is ignored.
    rig.board.exporter->start();
    QVERIFY(finished.wait(10000));
    QVERIFY(!rig.board.exporter->isBusy());
    // A time-out bound twice would have run the second export before the
    // wait returned.
    QCOMPARE(rig.calls.size(), 1);
    QCOMPARE(finished.size(), 1);
    QCOMPARE(rig.board.restores, 1);

    rig.board.exporter->start();
    QTRY_COMPARE(finished.size(), 2);
    QCOMPARE(rig.calls.size(), 2);
}

// The program's own warning box names the chosen path: a folder's name is
// shown as written, never read as markup.
void tst_BoardImageExport::warningShowsThePathAsWritten()
{
    QFile blocker(m_tmp.filePath("plain-file"));
    QVERIFY(blocker.open(QIODevice::WriteOnly));
    blocker.close();
    Rig rig;
    rigUp(rig);
    // An export of its own, with the default warning box.
    auto *exporter = new BoardImageExport(&rig.board, rig.board.hooks());
    exporter->setClock([] { return kExportTime; });
    exporter->setScreenGrabber([](const QRect &) {
        QImage desktop(64, 48, QImage::Format_RGB32);
        desktop.fill(kDesktopColor);
        return desktop;
    });
    const QString chosen = m_tmp.filePath("plain-file") + QStringLiteral("/<b>x</b>.jpg");
    exporter->setChooser([&chosen](QWidget *, const QString &, const QString &, const QString &) { return chosen; });
    QTest::ignoreMessage(QtWarningMsg, QRegularExpression(QStringLiteral("BoardImageExport: cannot")));
    Qt::TextFormat format = Qt::RichText;
    QString text;
    QTimer closer;
    closer.setInterval(20);
    connect(&closer, &QTimer::timeout, this, [&] {
        if (auto *box = qobject_cast<QMessageBox *>(QApplication::activeModalWidget())) {
            format = box->textFormat();
            text = box->text();
            box->done(QMessageBox::Ok);
        }
    });
    closer.start();
    QSignalSpy finished(exporter, &BoardImageExport::finished);
    exporter->start();
    QVERIFY(finished.wait(10000));
    QCOMPARE(format, Qt::PlainText);
    QVERIFY2(text.contains(QStringLiteral("<b>x</b>.jpg")), qPrintable(text));
}

QTEST_MAIN(tst_BoardImageExport)
#include "tst_BoardImageExport.moc"
