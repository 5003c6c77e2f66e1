/*
 * Checks that the program's embedded pictures exist, decode and have the properties that code
 * relies on. One function builds the list of resource paths, and the setup step registers the
 * resources and checks that list before other tests use it. Each path then becomes a row of the
 * loading test, and the cursor test picks its rows from the same list. Sizes, hot spots and the
 * animation are checked on the decoded pixels, so a replaced picture of the wrong shape fails
 * here.
 */
#include <QFile>
#include <QImage>
#include <QImageReader>
#include <QtTest>

// The pictures the windows, dialogs and the annotation board name by their
// ":/res/..." paths. Every one must be embedded and readable.
static QStringList pictureNames()
{
    QStringList names;
    // Each table holds bare file names, and the loop after it adds the folder. Resource paths are
    // matched letter for letter, so a name here must be spelled exactly as it is embedded.
    const char *const res[] = {
        "clear.png", "close.png", "close_hover.png", "icon_delete.png",
        "icon_delete_pressed.png", "icon_right_panel_pen.png", "menu_fullscreen.png",
        "menu_normal.png", "min.png", "mouse_state.png", "open.png", "pen_stete.png",
        "pencil2.png", "start_mirror.png", "stop_mirror.png"};
    for (const char *n : res)
        names << QStringLiteral(":/res/") + n;

    // The older board's control strip, picker and side panel.
    const char *const older[] = {
        "clear_pressed.png", "pen_off.png", "pen_on.png", "save.png", "save_pressed.png",
        "pen_close.png", "pen_close_pressed.png", "move_draw.png", "move_draw_pressed.png",
        "Point_10.png", "Point_20.png", "Point_40.png", "Point_50.png", "Point_60.png",
        "icon_arrow_left.png", "icon_arrow_right.png", "icon_arrow_right_pressed.png"};
    for (const char *n : older)
        names << QStringLiteral(":/res/") + n;

    // Some of these names, such as icon_arrow_left.png, also occur in the table above. The folder
    // differs, so they are separate resources and do not count as duplicates.
    const char *const resRes[] = {
        "background.png", "icon.png", "icon_arrow_left.png", "icon_arrow_right.png",
        "icon_arrow_right_pressed.png", "icon_home_right_panel.png",
        "icon_home_right_panel_pressed.png", "icon_right_panel_back.png",
        "icon_right_panel_back_pressed.png", "no_camera.png"};
    for (const char *n : resRes)
        names << QStringLiteral(":/res/res/") + n;

    const char *const ui[] = {
        "abtout_dialog_logo.png", "connected_control_cancel_full_btn_normal.png",
        "connected_control_cancel_full_btn_pressed.png",
        "connected_control_screen_full_btn_normal.png",
        "connected_control_screen_full_btn_pressed.png", "connected_cut_normal.png",
        "connected_cut_pressed.png", "connected_doc_btn_normal.png",
        "connected_doc_btn_pressed.png", "connected_group_btn_normal.png",
        "connected_group_btn_pressed.png", "connected_main_control_btn_normal.png",
        "connected_main_control_btn_pressed.png", "connected_select_mirror_hover.png",
        "connected_select_mirror_normal.png", "connected_share_button_btn_normal.png",
        "connected_share_button_btn_pressed.png", "connected_share_pause_normal.png",
        "connected_share_pause_pressed.png", "connected_share_play_normal.png",
        "connected_share_play_pressed.png", "connected_share_stop_normal.png",
        "connected_share_stop_pressed.png", "connected_share_tv_screen_bg.png",
        "connected_shortcut_normal.png", "connected_shortcut_pressed.png",
        "connected_signal_high.png", "connected_signal_low.png", "connected_signal_normal.png",
        "connected_volume_background.png", "connected_volume_btn_normal.png",
        "connected_volume_btn_pressed.png", "dailog_password_error.png",
        "devices_expansion_btn_check_normal.png", "devices_expansion_btn_check_pressed.png",
        "devices_expansion_btn_normal.png", "devices_expansion_btn_pressed.png",
        "devices_refresh_btn_normal.png", "devices_refresh_btn_pressed.png",
        "dialog_change_name_rename_picture.png", "dialog_close_btn_normal.png",
        "dialog_close_btn_pressed.png", "history_empty.png", "ic_camera_close.png",
        "ic_camera_disable.png", "ic_camera_open.png", "loading.png",
        "main_close_btn_normal.png", "main_close_btn_pressed.png", "main_finding.gif",
        "main_landing_btn_normal.png", "main_landing_btn_pressed.png",
        "main_min_btn_normal.png", "main_min_btn_pressed.png", "main_setting_btn_normal.png",
        "main_setting_btn_pressed.png", "main_setting_support_bg.png",
        "mute_volume_btn_normal.png", "mute_volume_btn_pressed.png", "win_pen_normal.png",
        "win_pen_pressed.png"};
    for (const char *n : ui)
        names << QStringLiteral(":/res/ui/") + n;

    // These paths hold Chinese characters, a space and brackets, so this source file has to be
    // read as UTF-8 for them to match.
    names << QStringLiteral(":/res/切图/叉号 (1).png") << QStringLiteral(":/res/切图/叉号 (2).png");

    // These 19 names, the 8 x 4 = 32 from the colour loop and the 3 x 2 = 6 from the width loop
    // make up the 57 in the expected total.
    const char *const slices[] = {
        "btn_clear.png", "btn_clear_on.png", "btn_close.png", "btn_close_on.png",
        "btn_desktop_pen.png", "btn_draw.png", "btn_draw_on.png", "btn_eraser.png",
        "btn_eraser_center_on.png", "btn_eraser_on.png", "btn_erser_center.png", "btn_last.png",
        "btn_last_on.png", "btn_next.png", "btn_next_on.png", "btn_save.png", "btn_save_on.png",
        "erser.png", "pen.png"};
    for (const char *n : slices)
        names << QStringLiteral(":/res/icon_slices/") + n;
    // Numbering starts at 1. For i = 1 the names are btn_color_1.png, btn_color_1_on.png,
    // btn_pen_color1.png and btn_pen_color1_on.png; the pen names have no underscore before the
    // number.
    for (int i = 1; i <= 8; ++i) {
        names << QStringLiteral(":/res/icon_slices/btn_color_%1.png").arg(i)
              << QStringLiteral(":/res/icon_slices/btn_color_%1_on.png").arg(i)
              << QStringLiteral(":/res/icon_slices/btn_pen_color%1.png").arg(i)
              << QStringLiteral(":/res/icon_slices/btn_pen_color%1_on.png").arg(i);
    }
    for (int i = 1; i <= 3; ++i) {
        names << QStringLiteral(":/res/icon_slices/btn_width_%1.png").arg(i)
              << QStringLiteral(":/res/icon_slices/btn_width_%1_on.png").arg(i);
    }
    // The colour is the whole file name, so "light blue" yields a path with a space in it.
    for (const char *c :
         {"black", "blue", "green", "light blue", "purple", "red", "white", "yellow"})
        names << QStringLiteral(":/res/icon_slices/cursor/") + c + ".png";
    return names;
}

class tst_Resources : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase()
    {
        // Qt needs this call when resources sit in a static library, because the linker may
        // otherwise drop their registration. Qt Test runs initTestCase first, so the paths resolve
        // in the tests that follow.
        Q_INIT_RESOURCE(res);
        // 15 + 17 + 10 + 61 + 2 + 57 + 8: the whole list, so a typo in the
        // table cannot hide a missing picture.
        QCOMPARE(pictureNames().size(), 170);
        // removeDuplicates() returns how many entries it removed. Together with the total, this
        // catches a name entered twice in place of another one.
        QCOMPARE(pictureNames().removeDuplicates(), 0);
    }

    // The path doubles as the row's name, so a failure report says which picture is at fault.
    void pictureLoads_data()
    {
        QTest::addColumn<QString>("path");
        for (const QString &n : pictureNames())
            QTest::newRow(qPrintable(n)) << n;
    }
    void pictureLoads()
    {
        QFETCH(QString, path);
        // Asked before decoding, so that a picture left out of the resources is told apart from
        // one that is embedded but damaged.
        QVERIFY2(QFile::exists(path), "not embedded");
        // A reader is used instead of loading a QImage directly because it can say why decoding
        // failed.
        QImageReader reader(path);
        const QImage img = reader.read();
        QVERIFY2(!img.isNull(), qPrintable(reader.errorString()));
        QVERIFY(img.width() > 0 && img.height() > 0);
    }

    // Sizes the code depends on: the spinner and error pictures are shown at
    // their own size, the camera stand-in is copied into 1280 x 720 frames.
    void fixedSizes_data()
    {
        QTest::addColumn<QString>("path");
        QTest::addColumn<QSize>("size");
        QTest::newRow("spinner") << ":/res/ui/loading.png" << QSize(128, 128);
        QTest::newRow("password error") << ":/res/ui/dailog_password_error.png" << QSize(204, 192);
        QTest::newRow("no camera") << ":/res/res/no_camera.png" << QSize(1280, 720);
    }
    void fixedSizes()
    {
        QFETCH(QString, path);
        QFETCH(QSize, size);
        const QImage img(path);
        // A picture that cannot be loaded gives a null image of size 0 x 0, so this line also
        // fails for a missing file.
        QCOMPARE(img.size(), size);
        // Tests that the pixel format carries alpha, which does not mean that some pixel is
        // actually transparent.
        QVERIFY(img.hasAlphaChannel());
    }

    // The cursors are set with fixed hot spots; the drawn point must be there
    // and the far corner must stay clear.
    void cursorHotSpot_data()
    {
        QTest::addColumn<QString>("path");
        QTest::addColumn<QPoint>("hotSpot");
        QTest::addColumn<QPoint>("clear");
        // The eight coloured cursors and pen.png share one hot spot, giving nine rows. The eraser
        // and the older pencil have their own and are added below.
        for (const QString &n : pictureNames()) {
            if (n.startsWith(":/res/icon_slices/cursor/") || n == ":/res/icon_slices/pen.png")
                QTest::newRow(qPrintable(n)) << n << QPoint(5, 25) << QPoint(31, 31);
        }
        QTest::newRow("eraser") << ":/res/icon_slices/erser.png" << QPoint(20, 30)
                                << QPoint(0, 39);
        QTest::newRow("older board pencil") << ":/res/pencil2.png" << QPoint(0, 17)
                                            << QPoint(17, 17);
    }
    void cursorHotSpot()
    {
        QFETCH(QString, path);
        QFETCH(QPoint, hotSpot);
        QFETCH(QPoint, clear);
        // One common format makes the alpha values comparable. A picture without alpha becomes
        // fully opaque here and then fails the check of the clear corner.
        const QImage img = QImage(path).convertToFormat(QImage::Format_ARGB32);
        QVERIFY(!img.isNull());
        // The highest alpha in the 3 x 3 square around the hot spot decides, so a soft edge or an
        // offset of one pixel is tolerated.
        int nearAlpha = 0;
        for (int dy = -1; dy <= 1; ++dy) {
            for (int dx = -1; dx <= 1; ++dx) {
                const QPoint p = hotSpot + QPoint(dx, dy);
                // A hot spot can lie on the border: for (0, 17) the square reaches x = -1, and
                // reading a pixel outside the image is not valid.
                if (img.rect().contains(p))
                    nearAlpha = qMax(nearAlpha, qAlpha(img.pixel(p)));
            }
        }
        // Alpha runs from 0 to 255, so the strongest pixel must be more than half opaque; a faint
        // shadow is not enough.
        QVERIFY2(nearAlpha > 128, "nothing drawn at the hot spot");
        QCOMPARE(qAlpha(img.pixel(clear)), 0);
    }

    void findingAnimation()
    {
        QImageReader reader(":/res/ui/main_finding.gif");
        QVERIFY(reader.supportsAnimation());
        QVERIFY(reader.imageCount() > 1);
        int frames = 0;
        // Each read() moves on to the next frame and returns a null image at the end or on an
        // error, so the loop itself cannot tell these two apart.
        for (QImage img = reader.read(); !img.isNull(); img = reader.read()) {
            QCOMPARE(img.size(), QSize(150, 96));
            // A delay of zero would leave a player no time to show the frame.
            QVERIFY(reader.nextImageDelay() > 0);
            ++frames;
        }
        // Tells a complete run from a broken one: a frame that fails to decode ends the loop early
        // and leaves the count too low.
        QCOMPARE(frames, reader.imageCount());
    }
};

// No GUI application is created. QImage and QImageReader work without one, but a test using
// QPixmap would need a different main.
QTEST_GUILESS_MAIN(tst_Resources)
#include "tst_Resources.moc"
