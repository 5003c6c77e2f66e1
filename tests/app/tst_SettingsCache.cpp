#include "app/SettingsCache.h"

#include <QDir>
#include <QSettings>
#include <QTemporaryDir>
#include <QtTest>

// The settings cache over real files, with the test's own clock and a count
// of the looks at a file's version; the folder's notices are the system's,
// a watch that never tells anything (a file system whose notices miss
// another machine's write), or none.
enum class Notices { System, Silent, None };
Q_DECLARE_METATYPE(Notices)

class tst_SettingsCache : public QObject
{
    Q_OBJECT

    struct SilentWatch : platform::FolderWatch
    {
        Changes takeChanges() override { return {}; }
        bool watching() const override { return true; }
    };

    QTemporaryDir m_dir;
    qint64 m_nowMs = 1000;
    int m_looks = 0;

    SettingsCache::Hooks hooks(Notices notices)
    {
        SettingsCache::Hooks h;
        h.nowMs = [this] { return m_nowMs; };
        h.fileVersion = [this](const QString &path) {
            ++m_looks;
            return platform::fileVersion(path);
        };
        h.watchFolder = [notices](const QString &folder) -> std::unique_ptr<platform::FolderWatch> {
            if (notices == Notices::System)
                return platform::watchFolder(folder);
            if (notices == Notices::Silent && QDir(folder).exists())
                return std::make_unique<SilentWatch>();
            return nullptr;
        };
        return h;
    }

    static void write(const QString &path, const QString &key, int value)
    {
        QSettings settings(path, QSettings::IniFormat);
        settings.setValue(key, value);
    }

    static int volume(SettingsCache &cache, const QString &path)
    {
        return cache.value(path, QStringLiteral("/other/volume"), 100).toInt();
    }

private slots:
    void init()
    {
        QVERIFY(m_dir.isValid());
        QDir(m_dir.path()).removeRecursively();
        QVERIFY(QDir().mkpath(m_dir.path() + "/data"));
        m_looks = 0;
    }

    // A burst of asks, as the senders make every frame: one look at the
    // file and one read of each key, then no more until the interval ends.
    void burstLooksOnce_data()
    {
        QTest::addColumn<Notices>("notices");
        QTest::newRow("notices") << Notices::System;
        QTest::newRow("notices that miss changes") << Notices::Silent;
    }
    void burstLooksOnce()
    {
        QFETCH(Notices, notices);
        const QString path = m_dir.path() + "/data/settings.ini";
        write(path, "/other/volume", 37);
        write(path, "HardwareEncode", 0);
        SettingsCache cache(hooks(notices));
        for (int i = 0; i < 1000; ++i) {
            QCOMPARE(volume(cache, path), 37);
            QCOMPARE(cache.value(path, "HardwareEncode", 1).toInt(), 0);
            QCOMPARE(cache.value(path, "missing", 5).toInt(), 5);
        }
        QCOMPARE(m_looks, 1);
        QCOMPARE(cache.reads(), 3);

        m_nowMs += SettingsCache::kLookIntervalMs - 1;
        volume(cache, path);
        QCOMPARE(m_looks, 1);
        m_nowMs += 1;
        for (int i = 0; i < 100; ++i)
            QCOMPARE(volume(cache, path), 37);
        QCOMPARE(m_looks, 2);
    }

    // A write (of the same size, right after the read) and a removal are
    // seen at the next ask with notices, and within the interval without.
    void changeSeen_data()
    {
        QTest::addColumn<Notices>("notices");
        QTest::addColumn<bool>("folderLater"); // the folder is made after the first ask
        QTest::addColumn<int>("seenAfterMs");
        QTest::newRow("notices") << Notices::System << false << 0;
        QTest::newRow("notices, folder made later") << Notices::System << true << 0;
        QTest::newRow("notices that miss changes") << Notices::Silent << false << int(SettingsCache::kLookIntervalMs);
        QTest::newRow("no notices") << Notices::None << false << 0;
    }
    void changeSeen()
    {
        QFETCH(Notices, notices);
        QFETCH(bool, folderLater);
        QFETCH(int, seenAfterMs);
        const QString folder = m_dir.path() + "/data";
        const QString path = folder + "/settings.ini";
        if (folderLater)
            QVERIFY(QDir(folder).removeRecursively());
        else
            write(path, "/other/volume", 37);
        SettingsCache cache(hooks(notices));
        QCOMPARE(volume(cache, path), folderLater ? 100 : 37);

        const auto seenAfter = [&](int expected) {
            if (seenAfterMs > 0) {
                m_nowMs += seenAfterMs - 1;
                const int looks = m_looks;
                volume(cache, path);
                QCOMPARE(m_looks, looks); // no look before the interval ends
                m_nowMs += 1;
            }
            QCOMPARE(volume(cache, path), expected);
        };
        write(path, "/other/volume", 38);
        seenAfter(38);
        write(path, "/other/volume", 39);
        seenAfter(39);
        QVERIFY(QFile::remove(path));
        seenAfter(100);
    }

    // The asks of every frame or packet make no system call between the
    // cache's reads of the notices (or looks at the file), one per interval
    // for all of them. A write is seen once they are read, at once after a
    // Latest ask; the file's listeners hear of it then, and no more once
    // removed.
    void recentAsks_data()
    {
        QTest::addColumn<Notices>("notices");
        QTest::newRow("notices") << Notices::System;
        QTest::newRow("no notices") << Notices::None;
    }
    void recentAsks()
    {
        QFETCH(Notices, notices);
        const QString path = m_dir.path() + "/data/settings.ini";
        write(path, "/other/volume", 37);
        SettingsCache cache(hooks(notices));
        int heard = 0;
        const int listener = cache.addListener(path, [&] { ++heard; });
        const auto recent = [&] {
            return cache.value(path, QStringLiteral("/other/volume"), 100, SettingsCache::Freshness::Recent).toInt();
        };
        const auto systemCalls = [&] { return cache.noticePolls() + m_looks; };
        QCOMPARE(recent(), 37);
        int calls = systemCalls();
        for (int i = 0; i < 1000; ++i)
            QCOMPARE(recent(), 37);
        QCOMPARE(systemCalls(), calls);

        heard = 0;
        write(path, "/other/volume", 38);
        m_nowMs += SettingsCache::kNoticePollMs - 1;
        QCOMPARE(recent(), 37);
        QCOMPARE(heard, 0);
        m_nowMs += 1;
        QCOMPARE(recent(), 38);
        QVERIFY(heard >= 1);
        QVERIFY(systemCalls() > calls);

        write(path, "/other/volume", 39);
        QCOMPARE(cache.value(path, "HardwareEncode", 1).toInt(), 1); // Latest
        QCOMPARE(recent(), 39);

        cache.removeListener(listener);
        heard = 0;
        write(path, "/other/volume", 40);
        m_nowMs += SettingsCache::kNoticePollMs;
        QCOMPARE(recent(), 40);
        QCOMPARE(heard, 0);
    }
};

QTEST_GUILESS_MAIN(tst_SettingsCache)
#include "tst_SettingsCache.moc"
