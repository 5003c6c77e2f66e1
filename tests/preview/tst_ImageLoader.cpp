// The stills loader: the fragment assembly as a table of datagram
// sequences, and over loopback the exact request, its pacing and fragments
// that become one picture.
#include "preview/ImageLoader.h"
#include "tests/support/FakeReceiver.h"

#include <QtTest>

#include <QtEndian>

#include <limits>

namespace {

// Builds fragment datagrams by hand and feeds them to the assembly, first directly and then
// through a real loader over loopback. The helpers write the header and cut a picture into
// numbered parts, and the table rows damage such a sequence in one way each. A fresh assembly
// drops its first picture, so the sequences start with a sacrificial one. Rows that lose a picture
// mostly add another behind it to show that the assembly recovers.
constexpr qint32 kDataSize = std::numeric_limits<qint32>::min();

// Rows fill this by position, so the order of the fields matters. The last field is the index of
// the final part, not the number of parts: three parts have last = 2.
struct Fragment
{
    int type = 1;
    qint32 total = 0;
    qint32 index = 0;
    qint32 last = 0;
    QByteArray data;
    // The default is a marker for "use the real data size". It has to be a value no row needs, as
    // 5000 and -7 are lengths under test.
    qint32 length = kDataSize;   // the header's length field
};

QByteArray datagram(const Fragment &f)
{
    // Header bytes that are not set below stay zero. The numbers are big-endian, at offsets 0, 16,
    // 20, 24 and 36.
    QByteArray d(StillsAssembly::kHeaderBytes, '\0');
    uchar *p = reinterpret_cast<uchar *>(d.data());
    qToBigEndian<quint32>(quint32(f.type), p);
    qToBigEndian<quint32>(quint32(f.total), p + 16);
    qToBigEndian<quint32>(quint32(f.index), p + 20);
    qToBigEndian<quint32>(quint32(f.last), p + 24);
    qToBigEndian<quint32>(quint32(f.length == kDataSize ? f.data.size() : f.length), p + 36);
    return d + f.data;
}

// A picture of the given part sizes (bytes 'a', 'b', ...), numbered from 0.
QList<QByteArray> picture(const QList<int> &sizes, char seed, QByteArray *whole = nullptr)
{
    QByteArray all;
    QList<QByteArray> parts;
    // Sizes 10, 20, 30 with seed 'k' give ten 'k', twenty 'l' and thirty 'm', so a missing or
    // misplaced part changes the result.
    for (int i = 0; i < sizes.size(); ++i)
        parts << QByteArray(sizes.at(i), char(seed + i));
    // A separate pass, because each header carries the size of the whole picture, here 60.
    for (const QByteArray &part : parts)
        all += part;
    QList<QByteArray> out;
    for (int i = 0; i < parts.size(); ++i)
        out << datagram({1, qint32(all.size()), i, qint32(parts.size() - 1), parts.at(i)});
    if (whole)
        *whole = all;
    return out;
}

} // namespace

class tst_ImageLoader : public QObject
{
    Q_OBJECT

private slots:
    void assembly_data()
    {
        QTest::addColumn<QList<QByteArray>>("datagrams");
        QTest::addColumn<QList<QByteArray>>("pictures");

        QByteArray second;
        const QList<QByteArray> warmUp = picture({10, 20, 30}, 'a');
        // The picture call fills the variable that the right-hand list reads. This relies on
        // C++17, which evaluates the left operand of << first.
        QTest::newRow("the first picture is dropped, the second shown")
            << warmUp + picture({10, 20, 30}, 'k', &second) << QList<QByteArray>{second};

        QList<QByteArray> gap = picture({10, 20, 30}, 'k');
        gap.removeAt(1);
        QByteArray third;
        QTest::newRow("a lost fragment drops that picture only")
            << warmUp + gap + picture({5, 6, 7}, 'p', &third) << QList<QByteArray>{third};

        QList<QByteArray> reordered = picture({10, 20, 30, 40}, 'k');
        // The parts arrive as 0, 2, 1, 3: all are present, but out of order.
        reordered.swapItemsAt(1, 2);
        QTest::newRow("reordered fragments drop that picture")
            << warmUp + reordered + picture({5, 6, 7}, 'p', &third) << QList<QByteArray>{third};

        QTest::newRow("a two-fragment picture is never shown")
            << warmUp + picture({10, 20}, 'k') + picture({5, 6, 7}, 'p', &third) << QList<QByteArray>{third};

        QList<QByteArray> withOther = picture({10, 20, 30}, 'k', &second);
        // Placed between two parts and given a wrong total, so it would spoil the picture if its
        // header were taken into account.
        withOther.insert(2, datagram({2, 999, 0, 0, QByteArray(3, 'z')}));
        QTest::newRow("another type changes nothing") << warmUp + withOther << QList<QByteArray>{second};

        QList<QByteArray> withShort = picture({10, 20, 30}, 'k', &second);
        // One byte short of a header, then an empty datagram, both ahead of part 1. Neither may
        // count as a part or break the sequence.
        withShort.insert(1, datagram({1, 60, 1, 2, QByteArray()}).left(StillsAssembly::kHeaderBytes - 1));
        withShort.insert(2, QByteArray());
        QTest::newRow("datagrams shorter than the header are ignored") << warmUp + withShort << QList<QByteArray>{second};

        // The middle part is empty but still has its number, and the announced total is 40, so the
        // picture is complete.
        QList<QByteArray> headerOnly = picture({10, 0, 30}, 'k', &second);
        QCOMPARE(headerOnly.at(1).size(), StillsAssembly::kHeaderBytes);
        QTest::newRow("a fragment of just the 44-byte header counts")
            << warmUp + headerOnly << QList<QByteArray>{second};

        QList<QByteArray> overLong = picture({10, 20, 30}, 'k', &second);
        // The 20 bytes equal those of the part it replaces, so the expected picture stays the same
        // although the header claims 5000.
        overLong[1] = datagram({1, 60, 1, 2, QByteArray(20, 'l'), 5000});
        QTest::newRow("a length past the end is cut to the bytes present")
            << warmUp + overLong << QList<QByteArray>{second};

        QList<QByteArray> negativeLength = picture({10, 20, 30}, 'k');
        // Without these 20 bytes 40 of the announced 60 remain, and no picture is expected.
        negativeLength[1] = datagram({1, 60, 1, 2, QByteArray(20, 'l'), -7});
        QTest::newRow("a negative length carries nothing")
            << warmUp + negativeLength << QList<QByteArray>{};
    }

    void assembly()
    {
        QFETCH(QList<QByteArray>, datagrams);
        QFETCH(QList<QByteArray>, pictures);
        // One state for the whole row, since a picture grows over several calls.
        StillsAssembly state;
        QList<QByteArray> shown;
        for (const QByteArray &d : datagrams) {
            QByteArray out;
            if (state.add(d, &out))
                shown << out;
        }
        QCOMPARE(shown, pictures);
    }

    // A picture beyond the cap is dropped and the buffer starts over; the
    // next picture is shown.
    void assemblyCap()
    {
        StillsAssembly state;
        QByteArray out;
        for (const QByteArray &d : picture({10, 20, 30}, 'a'))
            state.add(d, &out);
        const int part = 1024 * 1024;
        // The division rounds down, so two more parts carry the sum past the cap even when it is
        // not a multiple of 1 MiB.
        const int parts = StillsAssembly::kMaxBufferBytes / part + 2;
        const QByteArray chunk(part, 'h');
        for (int i = 0; i < parts; ++i) {
            QVERIFY(!state.add(datagram({1, part * parts, i, parts - 1, chunk}), &out));
            QVERIFY(state.buffer.size() <= StillsAssembly::kMaxBufferBytes);
        }
        QByteArray next;
        bool shown = false;
        // add stands on the left so that it runs for each part. The other way round, || would skip
        // it once a picture had been shown.
        for (const QByteArray &d : picture({10, 20, 30}, 'p', &next))
            shown = state.add(d, &out) || shown;
        QVERIFY(shown);
        QCOMPARE(out, next);
    }

    void requestLayout()
    {
        const QByteArray request = ImageLoader::screenCapRequest();
        QByteArray expected(50, '\0');
        expected[3] = 26;
        // Equal to the length of the text, which fills bytes 20 to 31. The replacement keeps the
        // size at 50, and the bytes after it stay zero.
        expected[15] = 12;
        expected.replace(20, 12, "getScreenCap");
        QCOMPARE(request, expected);
    }

    // Over loopback: requests every 200 ms at least, and fragments sent back
    // become one picture (after the first, dropped one).
    void loopback()
    {
        FakeUdpService receiver;
        QVERIFY(receiver.bind());
        QByteArray whole;
        const QList<QByteArray> fragments = picture({1200, 1200, 700}, 'A', &whole);
        QList<qint64> arrivals;
        QElapsedTimer clock;
        clock.start();
        // Each request is answered with a complete picture of 3100 bytes in three parts, and its
        // arrival time is noted for the pacing check.
        receiver.setScript([&](const FakeUdpService::Datagram &) {
            arrivals << clock.elapsed();
            return fragments;
        });
        // The assembly is shared by all loaders, so it is reset before the thread starts.
        // Otherwise leftovers could decide which picture is dropped.
        ImageLoader::assembly() = StillsAssembly();
        ImageLoader loader(QStringLiteral("127.0.0.1"), receiver.port());
        QSignalSpy shown(&loader, &ImageLoader::imageLoadSuccess);
        QVERIFY(loader.startThread());
        // The first picture is dropped, so two shown pictures take at least three requests and
        // give at least two gaps to measure.
        QTRY_VERIFY_WITH_TIMEOUT(shown.count() >= 2, 15000);
        loader.stopThread();
        QCOMPARE(shown.at(0).at(0).toByteArray(), whole);
        for (const FakeUdpService::Datagram &d : receiver.received())
            QCOMPARE(d.data, ImageLoader::screenCapRequest());
        // Times are taken on arrival, where a late request followed by a punctual one looks too
        // close. The 20 ms allow for that.
        for (int i = 1; i < arrivals.size(); ++i)
            QVERIFY2(arrivals.at(i) - arrivals.at(i - 1) >= ImageLoader::kRequestIntervalMs - 20,
                     qPrintable(QStringLiteral("request %1 after %2 ms").arg(i).arg(arrivals.at(i) - arrivals.at(i - 1))));
    }
};

QTEST_MAIN(tst_ImageLoader)
#include "tst_ImageLoader.moc"
