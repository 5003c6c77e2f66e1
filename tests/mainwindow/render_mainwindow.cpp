// Renders the main window's four pages to PNG files, for a reviewer's eye.
//     render_mainwindow [output-folder]
// Without a folder the pictures go to a temporary folder that is removed
// again (the run then only checks that every page renders). It also prints
// where, inside the window, the first receiver row's connect button and the
// cast buttons lie (the end-to-end tests click there).
#include "connect/ConnectServerHelper.h"
#include "connect/ZelmorDeviceListView.h"
#include "mainwindow/DevicesWidget.h"
#include "mainwindow/LayoutStateMachine.h"
#include "mainwindow/ZelmorClientMain.h"
#include "tests/mainwindow/FakeSleepNotifier.h"
#include "app/Startup.h"
#include "widgets/KitFonts.h"

#include <QApplication>
#include <QDir>
#include <QPushButton>
#include <QStackedWidget>
#include <QTemporaryDir>

#include <cstdio>

// Drives one real main window through its states without any receiver and grabs a picture after
// each step. The states are set by calling the window and its state machine directly, in the order
// a session would go: no devices, a device list, connecting, connected, casting, paused. Each step
// builds on the one before, so the order of the calls in main matters. A picture that cannot be
// written makes the exit code 1, while the remaining ones are still tried.
static void registerResources()
{
    // Q_INIT_RESOURCE declares a function of the global namespace, so these calls cannot move into
    // the unnamed namespace below.
    Q_INIT_RESOURCE(res);
    Q_INIT_RESOURCE(lang);
}

namespace {

bool save(QWidget *window, const QString &folder, const char *name)
{
    // Lets pending layout and update events run first; otherwise the grab could show the state
    // before the last change.
    QCoreApplication::processEvents();
    const QString path = QDir(folder).filePath(QString::fromLatin1(name) + QStringLiteral(".png"));
    if (!window->grab().save(path)) {
        std::fprintf(stderr, "cannot write %s\n", qPrintable(path));
        return false;
    }
    std::printf("%s\n", qPrintable(path));
    return true;
}

// The name is read as UTF-8 because one of the sample names is Chinese.
DeviceInfo receiver(const char *name, const char *ip)
{
    DeviceInfo d;
    d.name = QString::fromUtf8(name);
    d.ip = QString::fromLatin1(ip);
    d.sn = QStringLiteral("0x300000");
    return d;
}

// A missing or hidden button prints nothing and does not count as a failure. A 100x40 button at
// 200,300 gives 249,319, since QRect's centre rounds down from 49.5 and 19.5.
void printButtonCentre(const QWidget *window, const char *name)
{
    const auto *button = window->findChild<QPushButton *>(QString::fromLatin1(name));
    if (!button || !button->isVisible())
        return;
    const QPoint centre = button->mapTo(window, button->rect().center());
    std::printf("%s centre in the window: %d,%d\n", name, centre.x(), centre.y());
}

} // namespace

int main(int argc, char *argv[])
{
    registerResources();
    QApplication app(argc, argv);
    KitFonts::installAliases();
    installTranslator();
    QTemporaryDir scratch;
    const QString folder = argc > 1 ? QString::fromLocal8Bit(argv[1]) : scratch.path();
    QDir().mkpath(folder);

    // Declared before the window, which gets a plain pointer to it, so it is destroyed after the
    // window.
    ConnectServerHelper helper;
    ZelmorClientMain::Options options;
    options.sleepNotifier = std::make_unique<FakeSleepNotifier>();
    options.startDiscovery = false;
    options.connectHelper = &helper;
    ZelmorClientMain window(std::move(options));
    window.show();

    bool ok = save(&window, folder, "page0_not_found");
    window.deviceAvailibleList({receiver("Meeting Room A", "192.168.1.20"), receiver("Board room", "192.168.1.31"),
                                receiver("会议室 3", "192.168.1.44")});
    // The save stands on the right of &=, so it runs even after an earlier failure.
    ok &= save(&window, folder, "page1_devices");
    ZelmorDeviceListView *list = window.devicesWidget()->listView();
    auto *button = list->itemWidget(list->item(0))->findChild<QPushButton *>();
    if (button)
        std::printf("first row's connect button centre in the window: %d,%d\n",
                    button->mapTo(&window, button->rect().center()).x(),
                    button->mapTo(&window, button->rect().center()).y());

    window.stateMachine()->updateLayoutStatus(LayoutStatus::STATUS_CONNECTING);
    ok &= save(&window, folder, "page3_loading");

    // Filled in by hand before the status change, so the name and address are there when the
    // connected page is shown.
    ReceiverSession &s = window.stateMachine()->session();
    s.receiverName = QStringLiteral("Meeting Room A");
    s.receiverIp = QStringLiteral("192.168.1.20");
    window.stateMachine()->updateLayoutStatus(LayoutStatus::STATUS_CONNECTED);
    ok &= save(&window, folder, "page2_connected");
    printButtonCentre(&window, "btn_screen_share");
    printButtonCentre(&window, "btn_doc");
    window.stateMachine()->dealCMD(12, short(0));
    ok &= save(&window, folder, "page2_connected_without_tv_mirror");
    // The casting bar as the first video frame shows it.
    window.stateMachine()->updateLayoutStatus(LayoutStatus::STATUS_MIRROR_SUCCESS);
    // Puts the window back to its normal state before the grab, whatever the status change did to
    // it.
    window.showNormal();
    ok &= save(&window, folder, "page2_casting");
    // Printed while the casting bar is up, because hidden buttons are skipped.
    printButtonCentre(&window, "btn_share_pause");
    printButtonCentre(&window, "btn_share_stop");
    window.stateMachine()->updateLayoutStatus(LayoutStatus::STATUS_MIRROR_PAUSE);
    window.showNormal();
    ok &= save(&window, folder, "page2_paused");
    return ok ? 0 : 1;
}
