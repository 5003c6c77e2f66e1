// Pictures read from a pixmap of the test's X server (depth 24, drawn with
// core requests, which leave the fourth byte 0), through shared memory and
// through the connection: the colours as drawn, and the fourth byte as asked.
#include "platform/linux/XcbPictureReader.h"
#include "tests/support/ProgramSkip.h"

#include <QtTest>

#include <cstdlib>

// Lets the enum travel through addColumn and QFETCH; the macro has to stand at global scope.
Q_DECLARE_METATYPE(platform::FourthByte)

class tst_XcbPictureReader : public QObject
{
    Q_OBJECT

    xcb_connection_t *m_connection = nullptr;
    // Points into the setup data owned by the connection, so it is valid until xcb_disconnect and
    // is not freed.
    xcb_screen_t *m_screen = nullptr;
    xcb_pixmap_t m_pixmap = 0;
    static constexpr int kWidth = 37; // odd, so no width is a multiple of a vector
    static constexpr int kHeight = 11;
    static constexpr quint32 kLeft = 0x123456;
    static constexpr quint32 kRight = 0xfedcba;

    // Requests on one connection run in order, so the context can be freed right after the fill is
    // queued. The mask names one attribute, so the value list is just the address of one pixel
    // value.
    void fill(const QRect &r, quint32 pixel)
    {
        const xcb_gcontext_t gc = xcb_generate_id(m_connection);
        xcb_create_gc(m_connection, gc, m_pixmap, XCB_GC_FOREGROUND, &pixel);
        const xcb_rectangle_t rect{qint16(r.x()), qint16(r.y()), quint16(r.width()), quint16(r.height())};
        xcb_poly_fill_rectangle(m_connection, m_pixmap, gc, 1, &rect);
        xcb_free_gc(m_connection, gc);
    }

private slots:
    void initTestCase()
    {
        m_connection = xcb_connect(nullptr, nullptr);
        if (xcb_connection_has_error(m_connection))
            testhelpers::skipProgram("no X server");
        m_screen = xcb_setup_roots_iterator(xcb_get_setup(m_connection)).data;
        if (m_screen->root_depth != 24)
            testhelpers::skipProgram("the screen is not of depth 24");
        m_pixmap = xcb_generate_id(m_connection);
        xcb_create_pixmap(m_connection, 24, m_pixmap, m_screen->root, kWidth, kHeight);
        // A new pixmap has undefined contents, so the two fills must cover it: 37 / 2 = 18 gives
        // columns 0 to 17 on the left and the remaining 19, 18 to 36, on the right.
        fill(QRect(0, 0, kWidth / 2, kHeight), kLeft);
        fill(QRect(kWidth / 2, 0, kWidth - kWidth / 2, kHeight), kRight);
        // Waiting for a reply that is otherwise unused makes sure the server has handled the
        // requests before it. xcb replies are malloc'ed, hence free.
        std::free(xcb_get_input_focus_reply(m_connection, xcb_get_input_focus(m_connection), nullptr));
    }

    void cleanupTestCase()
    {
        if (m_connection)
            xcb_disconnect(m_connection);
    }

    void read_data()
    {
        QTest::addColumn<bool>("sharedMemory");
        QTest::addColumn<platform::FourthByte>("fourthByte");
        QTest::addColumn<quint32>("fourth");
        QTest::newRow("shared memory, opaque") << true << platform::FourthByte::Opaque << 0xff000000u;
        QTest::newRow("connection, opaque") << false << platform::FourthByte::Opaque << 0xff000000u;
        QTest::newRow("shared memory, as stored") << true << platform::FourthByte::AsStored << 0u;
        QTest::newRow("connection, as stored") << false << platform::FourthByte::AsStored << 0u;
    }
    void read()
    {
        QFETCH(bool, sharedMemory);
        QFETCH(platform::FourthByte, fourthByte);
        QFETCH(quint32, fourth);
        platform::XcbPictureReader reader;
        QVERIFY(reader.open(m_connection, m_screen, QSize(kWidth, kHeight), sharedMemory, 24, fourthByte));
        // A silent fall back to the connection would otherwise let the shared memory rows pass
        // without testing it.
        QCOMPARE(reader.usesSharedMemory(), sharedMemory);
        // Twice: a second read starts from the first one's buffer.
        for (int pass = 0; pass < 2; ++pass) {
            QVERIFY(reader.read(m_pixmap, QRect(0, 0, kWidth, kHeight)));
            const auto *pixels = reinterpret_cast<const quint32 *>(reader.pixels());
            // Rows are packed at kWidth words with no padding. With Opaque, column 17 must read
            // 0xff123456 and column 18 0xfffedcba.
            for (int y = 0; y < kHeight; ++y)
                for (int x = 0; x < kWidth; ++x)
                    QCOMPARE(pixels[y * kWidth + x], (x < kWidth / 2 ? kLeft : kRight) | fourth);
        }
    }
};

QTEST_GUILESS_MAIN(tst_XcbPictureReader)
#include "tst_XcbPictureReader.moc"
