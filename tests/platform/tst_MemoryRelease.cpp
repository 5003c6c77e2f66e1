#include "platform/MemoryRelease.h"
#include "tests/support/TestHelpers.h"

#include <QtTest>

#include <cstdlib>
#include <cstring>
#include <thread>
#include <vector>

// What a cast leaves behind: a thread allocates many small blocks (in its
// own arena, as the encoder's threads do) and frees all but the last, which
// keeps the allocator from shrinking that heap by itself.
class tst_MemoryRelease : public QObject
{
    Q_OBJECT
private slots:
    void threadsFreedMemoryGoesBack()
    {
#ifndef __GLIBC__
        QSKIP("the C library gives freed memory back on its own terms");
#endif
        constexpr size_t kBlockBytes = 4096;
        constexpr size_t kBlocks = 16384; // 64 MiB
        void *kept = nullptr;
        std::thread worker([&] {
            std::vector<void *> blocks(kBlocks);
            for (void *&block : blocks) {
                block = std::malloc(kBlockBytes);
                std::memset(block, 1, kBlockBytes);
            }
            kept = std::malloc(64);
            for (void *block : blocks)
                std::free(block);
        });
        worker.join();

        const qint64 beforeKiB = testhelpers::residentKiB();
        platform::releaseFreedMemory();
        const qint64 afterKiB = testhelpers::residentKiB();
        std::free(kept);
        QVERIFY(beforeKiB > 0 && afterKiB > 0);
        QVERIFY2(beforeKiB - afterKiB >= 48 * 1024,
                 qPrintable(QStringLiteral("resident %1 KiB before, %2 KiB after").arg(beforeKiB).arg(afterKiB)));
    }
};

QTEST_GUILESS_MAIN(tst_MemoryRelease)
#include "tst_MemoryRelease.moc"
