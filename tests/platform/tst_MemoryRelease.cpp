#include "platform/MemoryRelease.h"
#include "tests/support/TestHelpers.h"

#include <QtTest>

#ifdef __GLIBC__
#include <malloc.h>
#endif

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <thread>
#include <vector>

// What a cast leaves behind: its threads' freed blocks. The test limits the
// allocator to one arena first thing, as main() does.
class tst_MemoryRelease : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase()
    {
#ifndef __GLIBC__
        QSKIP("the C library gives freed memory back on its own terms");
#endif
        QVERIFY(platform::useOneAllocatorArena());
    }

    void threadsFreedMemoryGoesBack()
    {
        void *kept = testhelpers::leaveFreedHeap(64);

        const qint64 beforeKiB = testhelpers::residentKiB();
        platform::releaseFreedMemory();
        const qint64 afterKiB = testhelpers::residentKiB();
        std::free(kept);
        QVERIFY(beforeKiB > 0 && afterKiB > 0);
        QVERIFY2(beforeKiB - afterKiB >= 48 * 1024,
                 qPrintable(QStringLiteral("resident %1 KiB before, %2 KiB after").arg(beforeKiB).arg(afterKiB)));
    }

    // Threads that live at the same time, as a cast's senders do, allocate
    // from the arenas there are (the main one, and one of the test
    // framework's watchdog thread, made before this test could set the
    // limit): every page they free is one that releaseFreedMemory() can
    // give back. With an arena each, what stayed resident after a cast's end
    // grew and shrank from cast to cast.
    void threadsMakeNoArenas()
    {
#ifdef __GLIBC__
        const int arenasBefore = arenas();
        constexpr int kThreads = 4;
        constexpr size_t kBlockBytes = 1u << 20;
        QMutex mutex;
        QWaitCondition allocated;
        int holding = 0;
        std::vector<std::thread> workers;
        for (int i = 0; i < kThreads; ++i) {
            workers.emplace_back([&] {
                void *block = std::malloc(kBlockBytes);
                std::memset(block, 1, kBlockBytes);
                QMutexLocker locker(&mutex);
                ++holding;
                allocated.wakeAll();
                while (holding < kThreads)
                    allocated.wait(&mutex);
                locker.unlock();
                std::free(block);
            });
        }
        for (std::thread &worker : workers)
            worker.join();
        QCOMPARE(arenas(), arenasBefore);
#endif
    }

private:
#ifdef __GLIBC__
    // The allocator's arenas, as malloc_info() lists them.
    static int arenas()
    {
        char *text = nullptr;
        size_t length = 0;
        FILE *out = open_memstream(&text, &length);
        if (!out)
            return -1;
        malloc_info(0, out);
        std::fclose(out);
        const QByteArray info(text, int(length));
        std::free(text);
        return info.count("<heap nr=");
    }
#endif
};

QTEST_GUILESS_MAIN(tst_MemoryRelease)
#include "tst_MemoryRelease.moc"
