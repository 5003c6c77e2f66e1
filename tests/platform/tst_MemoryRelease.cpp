#include "platform/MemoryRelease.h"
#include "tests/support/TestHelpers.h"

#include <QtTest>

#include <cstdlib>

// What a cast leaves behind (testhelpers::leaveFreedHeap) goes back.
class tst_MemoryRelease : public QObject
{
    Q_OBJECT
private slots:
    void threadsFreedMemoryGoesBack()
    {
#ifndef __GLIBC__
        QSKIP("the C library gives freed memory back on its own terms");
#endif
        void *kept = testhelpers::leaveFreedHeap(64);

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
