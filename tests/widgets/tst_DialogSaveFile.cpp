// The save-file dialog: each offer is answered exactly once (Saved, Refused
// or TimedOut after 10 s), on a clock the test moves by hand and with a save
// chooser that needs no native dialog.
#include "widgets/DialogSaveFile.h"
#include "widgets/OfferClock.h"

#include <QApplication>
#include <QLabel>
#include <QPushButton>
#include <QSignalSpy>
#include <QStandardPaths>
#include <QtTest>

namespace {

// Time moves only through advance(), which runs the armed callback on the caller's stack. A 10 s
// limit is thus tested at once and to the millisecond.
class ManualClock : public OfferClock
{
public:
    qint64 nowMs() const override { return m_now; }
    // There is one deadline at a time, and arming again replaces the earlier one. Armed for 10000
    // at time 1000, it falls due at 11000: advance(9999) reaches 10999 and does nothing, and one
    // more millisecond fires it.
    void arm(int ms, std::function<void()> onDeadline) override
    {
        m_deadline = m_now + ms;
        m_onDeadline = std::move(onDeadline);
    }
    // An empty callback is what marks the clock as disarmed, so the old m_deadline may stay behind
    // unused.
    void disarm() override { m_onDeadline = nullptr; }
    bool isArmed() const override { return bool(m_onDeadline); }

    void advance(qint64 ms)
    {
        m_now += ms;
        if (m_onDeadline && m_now >= m_deadline) {
            // The callback is taken out and the member cleared before the call, so the callback
            // may arm the clock again without its new deadline being wiped afterwards. The
            // explicit null is needed because a moved-from std::function has no guaranteed state.
            const auto callback = std::move(m_onDeadline);
            m_onDeadline = nullptr;
            callback();
        }
    }

private:
    qint64 m_now = 1000;
    qint64 m_deadline = 0;
    std::function<void()> m_onDeadline;
};

// Holds the chooser's pending answers, oldest first.
struct ManualChooser
{
    // Paths stay here after their answers are taken from pending, so a test can still see what was
    // proposed.
    QStringList startPaths;
    QList<std::function<void(const QString &)>> pending;

    DialogSaveFile::SaveChooser chooser()
    {
        // Returns without calling done, which leaves the choice open until the test calls the
        // stored function. The lambda keeps a pointer to this object, so the object must stay in
        // place for as long as the dialog may use the chooser.
        return [this](const QString &, const QString &startPath, const std::function<void(const QString &)> &done) {
            startPaths << startPath;
            pending << done;
        };
    }
};

} // namespace

class tst_DialogSaveFile : public QObject
{
    Q_OBJECT
private:
    DialogSaveFile *m_dialog = nullptr;
    // Points into a clock whose ownership has been moved to the dialog, so it must not be used
    // once m_dialog is deleted.
    ManualClock *m_clock = nullptr;
    ManualChooser m_chooser;

    QPushButton *button(const char *name) { return m_dialog->findChild<QPushButton *>(QLatin1String(name)); }

private slots:
    void init()
    {
        m_dialog = new DialogSaveFile;
        auto clock = std::make_unique<ManualClock>();
        m_clock = clock.get();
        m_dialog->setClock(std::move(clock));
        // Assigning empties the old lists but keeps the object's address, which the chooser's
        // lambda relies on.
        m_chooser = ManualChooser();
        m_dialog->setSaveChooser(m_chooser.chooser());
    }
    void cleanup()
    {
        delete m_dialog;
        // The long side is set through a static function and outlives the dialog, so it is reset
        // here to keep one sizes() row from affecting the next test.
        ShadowFrameDialog::setDesktopLongSideForTest(0);
    }

    void answers_data();
    void answers();
    void secondOfferIsShownAndFirstAnsweredOnce();
    void offeredNameIsOneComponent_data();
    void offeredNameIsOneComponent();
    void receiverTextsAreNotMarkup();
    void sizes_data();
    void sizes();
};

// What the user does (at which time after the offer) and the one answer.
void tst_DialogSaveFile::answers_data()
{
    QTest::addColumn<QString>("action");
    QTest::addColumn<int>("atMs");
    QTest::addColumn<QString>("chosen");
    QTest::addColumn<int>("result");
    QTest::newRow("cancel") << "cancel" << 2000 << "" << int(DialogSaveFile::Refused);
    QTest::newRow("escape") << "escape" << 2000 << "" << int(DialogSaveFile::Refused);
    QTest::newRow("silence") << "none" << 10000 << "" << int(DialogSaveFile::TimedOut);
    // This row and the next differ only in the time: an empty path from the chooser means Refused
    // at 3 s, but TimedOut at 12 s, when the 10 s have already run out.
    QTest::newRow("chooser cancelled at 3 s") << "save" << 3000 << "" << int(DialogSaveFile::Refused);
    QTest::newRow("chooser cancelled at 12 s") << "save" << 12000 << "" << int(DialogSaveFile::TimedOut);
    QTest::newRow("chosen at 12 s") << "save" << 12000 << "/tmp/x/report.pdf" << int(DialogSaveFile::Saved);
}

void tst_DialogSaveFile::answers()
{
    QFETCH(QString, action);
    QFETCH(int, atMs);
    QFETCH(QString, chosen);
    QFETCH(int, result);
    QSignalSpy answered(m_dialog, &DialogSaveFile::offerAnswered);
    const int offer = m_dialog->showMessage(QStringLiteral("Room A"), QStringLiteral("report.pdf"));
    QVERIFY(m_dialog->isVisible());
    QVERIFY(!m_dialog->isModal());

    if (action == QLatin1String("none")) {
        // Stops at 9999 ms to show that no answer comes early, then adds the last millisecond.
        m_clock->advance(atMs - 1);
        QCOMPARE(answered.count(), 0);
        m_clock->advance(1);
    } else if (action == QLatin1String("save")) {
        m_clock->advance(1000);
        QTest::mouseClick(button("btn_save"), Qt::LeftButton);
        QCOMPARE(m_chooser.pending.size(), 1);
        // The deadline does not cut the user's choice short.
        m_clock->advance(atMs - 1000);
        QCOMPARE(answered.count(), 0);
        m_chooser.pending.takeFirst()(chosen);
    } else {
        m_clock->advance(atMs);
        if (action == QLatin1String("cancel"))
            QTest::mouseClick(button("btn_cancel"), Qt::LeftButton);
        else
            QTest::keyClick(m_dialog, Qt::Key_Escape);
    }

    QCOMPARE(answered.count(), 1);
    QCOMPARE(answered.at(0).at(0).toInt(), offer);
    QCOMPARE(answered.at(0).at(1).toInt(), result);
    // The third argument carries a path only for Saved and is empty otherwise.
    QCOMPARE(answered.at(0).at(2).toString(), result == DialogSaveFile::Saved ? chosen : QString());
    QVERIFY(!m_dialog->isVisible());
    // Zero stands for no open offer.
    QCOMPARE(m_dialog->currentOffer(), 0);
    if (result == DialogSaveFile::Saved)
        QCOMPARE(m_dialog->savePath(), chosen);

    // Nothing answers it a second time.
    m_clock->advance(60000);
    QTest::mouseClick(button("btn_cancel"), Qt::LeftButton);
    QCOMPARE(answered.count(), 1);
}

// A new offer arriving while the first one's chooser is open refuses the first at once and takes
// over the card.
void tst_DialogSaveFile::secondOfferIsShownAndFirstAnsweredOnce()
{
    QSignalSpy answered(m_dialog, &DialogSaveFile::offerAnswered);
    const int first = m_dialog->showMessage(QStringLiteral("Room A"), QStringLiteral("one.pdf"));
    QTest::mouseClick(button("btn_save"), Qt::LeftButton);
    QCOMPARE(m_chooser.pending.size(), 1);

    m_clock->advance(4000);
    const int second = m_dialog->showMessage(QStringLiteral("Room A"), QStringLiteral("two.pdf"));
    QVERIFY(second != first);
    QCOMPARE(answered.count(), 1);
    QCOMPARE(answered.at(0).at(0).toInt(), first);
    QCOMPARE(answered.at(0).at(1).toInt(), int(DialogSaveFile::Refused));
    QVERIFY(m_dialog->isVisible());
    QCOMPARE(m_dialog->currentOffer(), second);
    QVERIFY(m_dialog->findChild<QLabel *>(QStringLiteral("label_msg"))->text().contains(QLatin1String("two.pdf")));

    // The first offer's late choice changes nothing.
    m_chooser.pending.takeFirst()(QStringLiteral("/tmp/one.pdf"));
    QCOMPARE(answered.count(), 1);
    QCOMPARE(m_dialog->currentOffer(), second);

    // The second offer gets its own full 10 s.
    m_clock->advance(9999);
    // The first offer is now 13999 ms old. Still having one answer shows that its deadline no
    // longer counts.
    QCOMPARE(answered.count(), 1);
    m_clock->advance(1);
    QCOMPARE(answered.count(), 2);
    QCOMPARE(answered.at(1).at(0).toInt(), second);
    QCOMPARE(answered.at(1).at(1).toInt(), int(DialogSaveFile::TimedOut));
}

void tst_DialogSaveFile::offeredNameIsOneComponent_data()
{
    QTest::addColumn<QString>("offered");
    QTest::addColumn<QString>("proposed");
    QTest::newRow("plain") << "report.pdf" << "report.pdf";
    // The expected name fits two steps: slashes become underscores, giving ".._.._.bashrc", and
    // then the leading dots go, leaving "_.._.bashrc".
    QTest::newRow("traversal") << "../../.bashrc" << "_.._.bashrc";
    QTest::newRow("hidden") << ".profile" << "profile";
    QTest::newRow("windows path") << "C:\\Users\\x\\a.txt" << "C:_Users_x_a.txt";
    QTest::newRow("absolute") << "/etc/passwd" << "_etc_passwd";
}

void tst_DialogSaveFile::offeredNameIsOneComponent()
{
    QFETCH(QString, offered);
    QFETCH(QString, proposed);
    m_dialog->showMessage(QStringLiteral("Room A"), offered);
    QTest::mouseClick(button("btn_save"), Qt::LeftButton);
    // Comparing the whole list also shows that the chooser was asked just once.
    QCOMPARE(m_chooser.startPaths,
             QStringList{QStandardPaths::writableLocation(QStandardPaths::DownloadLocation) + '/' + proposed});
}

void tst_DialogSaveFile::receiverTextsAreNotMarkup()
{
    m_dialog->showMessage(QStringLiteral("<img src=\"/etc/x\">Room"), QStringLiteral("<b>a</b>.txt"));
    const QString text = m_dialog->findChild<QLabel *>(QStringLiteral("label_msg"))->text();
    QVERIFY(!text.contains(QLatin1String("<img")));
    QVERIFY(text.contains(QLatin1String("&lt;img src=&quot;/etc/x&quot;&gt;Room")));
    QVERIFY(text.contains(QLatin1String("&lt;b&gt;a&lt;/b&gt;.txt")));
    // The card's own colour tag has to survive, so only the room and file names are escaped, not
    // the finished text.
    QVERIFY(text.contains(QLatin1String("<font color = #DC4B29>")));
}

void tst_DialogSaveFile::sizes_data()
{
    QTest::addColumn<int>("longSide");
    QTest::addColumn<QSize>("size");
    QTest::addColumn<int>("fontPixels");
    QTest::newRow("1920") << 1920 << QSize(360, 254) << 16;
    // The sizes are not a plain 4/3 of the first row: 360 would give 480, not 473.
    QTest::newRow("2560") << 2560 << QSize(473, 331) << 21;
}

void tst_DialogSaveFile::sizes()
{
    QFETCH(int, longSide);
    QFETCH(QSize, size);
    QFETCH(int, fontPixels);
    ShadowFrameDialog::setDesktopLongSideForTest(longSide);
    // A new dialog is built because init() made m_dialog before the long side was set.
    DialogSaveFile dialog;
    QCOMPARE(dialog.size(), size);
    for (const char *name : {"label_msg", "btn_cancel", "btn_save"})
        QCOMPARE(dialog.findChild<QWidget *>(QLatin1String(name))->font().pixelSize(), fontPixels);
}

QTEST_MAIN(tst_DialogSaveFile)
#include "tst_DialogSaveFile.moc"
