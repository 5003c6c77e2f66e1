// Renders the connection dialogs and pages in their states to PNG files, for
// a reviewer's eye, with the English catalogue loaded.
//     render_connect_dialogs [output-folder]
// Without a folder the pictures go to a temporary folder that is removed
// again (the run then only checks that everything renders).
#include "widgets/CardDialog.h"
#include "widgets/ConnectScale.h"
#include "connect/DevieceNotFoundWidget.h"
#include "connect/DialogLoading.h"
#include "connect/DialogPassword.h"
#include "widgets/DialogPublic.h"
#include "connect/DialogReconnect.h"
#include "connect/HistoryWidget.h"
#include "connect/IPCtrl.h"
#include "widgets/MyLineEdit.h"
#include "connect/PassWorddialog.h"
#include "connect/Rotate_Widget.h"
#include "widgets/KitFonts.h"

#include <QApplication>
#include <QDir>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPainter>
#include <QPushButton>
#include <QStackedWidget>
#include <QTemporaryDir>
#include <QTextStream>
#include <QTranslator>

#include <cstdio>

// Puts each dialog or page into a state by calling its methods directly, grabs it without showing
// it, and writes the picture. The card dialogs are drawn once for each combination of desktop size
// and compositing, the pages afterwards with those overrides reset. One Renderer carries the
// target folder and a failure flag through the whole run, and the flag becomes the exit code.
// Resources and translator have to be in place before the first widget is built.
static void registerResources()
{
    // Q_INIT_RESOURCE must not be used inside a namespace, which is why this function stands
    // outside the anonymous one below.
    Q_INIT_RESOURCE(res);
    Q_INIT_RESOURCE(lang);
}

namespace {

// A failed picture does not stop the run: m_failed stays set once a save has failed, and main
// reads it at the end.
class Renderer
{
public:
    explicit Renderer(const QString &dir) : m_dir(dir) {}

    // Cards are drawn on a mid-grey backdrop so that a translucent band and
    // its shadow show as they would over a desktop; pages on the white of the
    // main window's page they sit in.
    bool save(QWidget *widget, const QString &name, const QColor &backdrop = QColor(0x9A, 0xA4, 0xB0))
    {
        // The widget is never shown, so style and layout have to be brought up to date by hand
        // before the grab.
        widget->ensurePolished();
        if (QLayout *layout = widget->layout())
            layout->activate();
        QPixmap pixmap = widget->grab();
        // Passing an invalid QColor() skips the backdrop and saves the grab as it is.
        if (backdrop.isValid() && !pixmap.isNull()) {
            QPixmap composed(pixmap.size());
            composed.fill(backdrop);
            QPainter painter(&composed);
            painter.drawPixmap(0, 0, pixmap);
            // Ended before the copy, so that the pixmap is no longer being painted on when it is
            // assigned.
            painter.end();
            pixmap = composed;
        }
        const QString path = QDir(m_dir).filePath(name + QStringLiteral(".png"));
        const bool ok = !pixmap.isNull() && pixmap.save(path);
        QTextStream(stdout) << (ok ? "wrote " : "FAILED ") << path << '\n';
        m_failed = m_failed || !ok;
        return ok;
    }
    bool failed() const { return m_failed; }

private:
    QString m_dir;
    bool m_failed = false;
};

// One dialog goes through its states in sequence, so each picture builds on the calls before it;
// moving a step changes the later pictures. The suffix keeps the variants apart, as in
// password_input_1920.png.
void renderPassword(Renderer &r, const QString &suffix)
{
    DialogPassword dialog;
    dialog.askPassword(QStringLiteral("192.168.1.20"), QStringLiteral("Meeting Room 3"));
    r.save(&dialog, QStringLiteral("password_input") + suffix);
    // The object name has to match the one in the dialog, since findChild returns null for an
    // unknown name.
    dialog.findChild<QLineEdit *>(QStringLiteral("lineEdit"))->setText(QStringLiteral("AB12"));
    r.save(&dialog, QStringLiteral("password_input_typed") + suffix);
    // The typed text must go first, or the click below would not meet an empty field.
    dialog.findChild<QLineEdit *>(QStringLiteral("lineEdit"))->clear();
    dialog.on_btn_ok_clicked(); // empty: the red tip
    r.save(&dialog, QStringLiteral("password_input_empty") + suffix);
    dialog.changeLayoutStatus(DialogPassword::StatusCheckStarted);
    r.save(&dialog, QStringLiteral("password_loading") + suffix);
    // The error page is selected straight on the stack, without going through changeLayoutStatus.
    dialog.findChild<QStackedWidget *>()->setCurrentIndex(DialogPassword::PageError);
    r.save(&dialog, QStringLiteral("password_error") + suffix);
    dialog.changeLayoutStatus(DialogPassword::StatusFailed);
    r.save(&dialog, QStringLiteral("password_retry") + suffix);
    dialog.reject();
}

void renderPublic(Renderer &r, const QString &suffix)
{
    DialogPublic dialog;
    dialog.showConfirm(QString(), QStringLiteral("Meeting Room 3,invite cast"));
    r.save(&dialog, QStringLiteral("public_invitation") + suffix);
    dialog.showRequest(QString(), QStringLiteral("Waiting for cast permission..."));
    r.save(&dialog, QStringLiteral("public_request") + suffix);
    dialog.showMessage(QString(), QStringLiteral("The receiver refused the cast request. Please try again later."));
    r.save(&dialog, QStringLiteral("public_message") + suffix);
    dialog.reject();
}

void renderLoading(Renderer &r, const QString &suffix)
{
    DialogLoading dialog;
    // The angle is static and outlives the dialog: without this line the second variant would
    // start at the 40 left by the first.
    Rotate_Widget::setAngle(0);
    dialog.setCancelPage(true);
    r.save(&dialog, QStringLiteral("loading_connecting") + suffix);
    Rotate_Widget::setAngle(40);
    dialog.setCancelPage(false);
    r.save(&dialog, QStringLiteral("loading_update_check") + suffix);
    dialog.reject();
}

void renderReconnect(Renderer &r, const QString &suffix)
{
    DialogReconnect dialog;
    dialog.setReconnect(true);
    // Three calls, to match the 3 in the picture's name.
    for (int i = 0; i < 3; ++i)
        dialog.addReconnectCount();
    r.save(&dialog, QStringLiteral("reconnect_3") + suffix);
    dialog.closeReconnect();
}

// Writes 36 pictures: three variants of twelve each.
void renderCards(Renderer &r)
{
    struct Variant
    {
        int longSide;
        int composited;
        const char *suffix;
    };
    const Variant variants[] = {{1920, 1, "_1920"}, {2560, 1, "_2560"}, {1920, 0, "_1920_no_compositor"}};
    for (const Variant &v : variants) {
        // Both overrides are set before the render functions run, because each of those builds its
        // dialogs anew.
        ConnectScale::setDesktopLongSideOverride(v.longSide);
        CardDialog::setCompositingOverride(v.composited);
        const QString suffix = QString::fromLatin1(v.suffix);
        renderPassword(r, suffix);
        renderPublic(r, suffix);
        renderLoading(r, suffix);
        renderReconnect(r, suffix);
    }
    // The overrides are static, so the last variant's values would otherwise carry over into
    // renderPages.
    ConnectScale::setDesktopLongSideOverride(0);
    CardDialog::setCompositingOverride(-1);
}

void renderPages(Renderer &r)
{
    // The pages sit in the main window's white page area.
    auto whitePage = [](QWidget *page) {
        // The area becomes the page's parent and owner, so deleting the area deletes the page as
        // well. The selector by object name keeps the white background from spreading to child
        // widgets.
        auto *area = new QWidget;
        area->setObjectName(QStringLiteral("page_area"));
        area->setStyleSheet(QStringLiteral("QWidget#page_area{background-color:white;}"));
        page->setParent(area);
        // The size is copied once, so the page has to be scaled before it is handed in.
        area->resize(page->size());
        return area;
    };
    for (float scale : {1.0f, 1.5f}) {
        // Scale 1.0 adds nothing to the name, while 1.5 gives no_receiver_x1.5.png.
        const QString suffix = scale > 1.0f ? QStringLiteral("_x1.5") : QString();
        auto *page = new DevieceNotFoundWidget;
        page->setScale(scale);
        QWidget *area = whitePage(page);
        page->setCurrentNet(QStringLiteral("Office-WLAN"));
        r.save(area, QStringLiteral("no_receiver") + suffix, QColor());
        page->on_btn_enter_clicked(); // empty: the red warning
        r.save(area, QStringLiteral("no_receiver_empty_warning") + suffix, QColor());
        page->input()->setText(QStringLiteral("192.168.1.20"));
        r.save(area, QStringLiteral("no_receiver_typed") + suffix, QColor());
        // The address typed above stays in the field for this picture.
        page->setNetworkState(false);
        page->setCurrentNet(QStringLiteral("Network unavailable"));
        r.save(area, QStringLiteral("no_receiver_network_lost") + suffix, QColor());
        delete area;
    }

    auto *history = new HistoryWidget;
    QWidget *historyArea = whitePage(history);
    r.save(historyArea, QStringLiteral("history_empty"), QColor());
    delete historyArea;

    PassWorddialog older;
    older.askForIp(QStringLiteral("192.168.1.20"));
    r.save(&older, QStringLiteral("older_password_input"), QColor());
    older.changeLayoutStatus(PassWorddialog::StatusCheckStarted);
    r.save(&older, QStringLiteral("older_password_verifying"), QColor());
    older.changeLayoutStatus(PassWorddialog::StatusFailed);
    r.save(&older, QStringLiteral("older_password_error"), QColor());
    older.reject();

    QWidget holder;
    holder.setObjectName(QStringLiteral("panel"));
    holder.setStyleSheet(QStringLiteral("QWidget#panel{background:#F0F0F0;}"));
    auto *layout = new QVBoxLayout(&holder);
    layout->setContentsMargins(12, 12, 12, 12);
    IPCtrl *empty = new IPCtrl(&holder);
    IPCtrl *filled = new IPCtrl(&holder);
    const QStringList parts = {QStringLiteral("192"), QStringLiteral("168"), QStringLiteral("1"), QStringLiteral("20")};
    // The list needs at least kFieldCount entries, as at() does not accept an index past the end.
    for (int i = 0; i < IPCtrl::kFieldCount; ++i)
        filled->field(i)->setText(parts.at(i));
    // Both controls get the same fixed size, so the empty and the filled one can be compared in
    // one picture.
    for (IPCtrl *ctrl : {empty, filled}) {
        ctrl->setFixedSize(312, 37);
        layout->addWidget(ctrl);
    }
    r.save(&holder, QStringLiteral("ipv4_entry"), QColor());
}

} // namespace

int main(int argc, char **argv)
{
    registerResources();
    QApplication app(argc, argv);
    KitFonts::installAliases();
    QTranslator english;
    // If the catalogue does not load, the run goes on with the untranslated texts and does not
    // count it as a failure.
    if (english.load(QStringLiteral(":/lang/en.qm")))
        QCoreApplication::installTranslator(&english);

    // Declared at function level so that the folder lasts until the final picture is written; it
    // is created even when an output folder is given.
    QTemporaryDir temporary;
    QString dir;
    if (argc > 1) {
        dir = QString::fromLocal8Bit(argv[1]);
        // mkpath also succeeds for a folder that already exists, so repeated runs can use the same
        // one.
        if (!QDir().mkpath(dir)) {
            std::fprintf(stderr, "render_connect_dialogs: cannot make %s\n", argv[1]);
            return 1;
        }
    } else {
        if (!temporary.isValid())
            return 1;
        dir = temporary.path();
    }

    Renderer r(dir);
    renderCards(r);
    renderPages(r);
    return r.failed() ? 1 : 0;
}
