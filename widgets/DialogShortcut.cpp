/*
 * Lets the user choose three global hot keys and keeps them registered while this object exists,
 * whether it is visible or not. The stored settings are the single source: an edit is saved first,
 * and setShortcutKey() then rebuilds the button texts and the registrations from them. A key
 * button notes its action in m_editing and opens m_capture, whose signalAccept() leads to
 * changeShortcutKey(). A pressed hot key runs from QxtGlobalShortcut through a handler slot to one
 * of the dialog's signals. Where the display offers no key grabs, editing still works and only the
 * registration is left out.
 */
#include "widgets/DialogShortcut.h"

#include "app/QsLog.h"
#include "app/QxtGlobalShortcut.h"
#include "app/SettingsFiles.h"
#include "platform/GlobalKeyGrabber.h"
#include "widgets/ClickableLabel.h"
#include "widgets/KitFonts.h"
#include "widgets/ZLabel.h"
#include "widgets/ZPushButton.h"

#include <QHBoxLayout>
#include <QKeySequence>
#include <QVBoxLayout>

namespace {

// The stored form of "no hot key". It is compared with the settings, so it stays untranslated; the
// buttons show tr("NONE").
const QString kNone = QStringLiteral("NONE");

// Indexed by Action, like handlers[] in setShortcutKey(), so the order here must follow the values
// of StartStopCast, PauseResumeCast and Mute. The names must also match those given in
// buildForm().
const char *const kButtonNames[] = {"btn_start_end", "btn_pause_resume", "btn_mute"};

// Makes a row without margins and hands its layout back through the pointer. The widget owns the
// layout; the caller only fills it.
QWidget *rowWidget(QWidget *parent, const char *name, QBoxLayout **layout)
{
    auto *widget = new QWidget(parent);
    widget->setObjectName(QLatin1String(name));
    *layout = new QHBoxLayout(widget);
    (*layout)->setContentsMargins(0, 0, 0, 0);
    (*layout)->setSpacing(0);
    return widget;
}

} // namespace

DialogShortcut::DialogShortcut(QWidget *parent) : ShadowFrameDialog(parent)
{
    // Has to be first: the steps after it look up their widgets by object name. Likewise
    // m_hotKeysAvailable must be known before setShortcutKey() decides whether to register
    // anything.
    buildForm();
    applyScaling();
    m_hotKeysAvailable = platform::createGlobalKeyGrabber()->isAvailable();
    if (!m_hotKeysAvailable) {
        QLOG_WARN() << "hot keys unavailable:" << "the display offers no global key grabs";
    }
    setShortcutKey();
    // The link is connected by hand because toDefault() does not follow the on_name_signal pattern
    // that buildForm() relies on for the buttons.
    connect(findChild<ClickableLabel *>(QStringLiteral("label_to_default")), &ClickableLabel::clicked, this,
            &DialogShortcut::toDefault);
    connect(&m_capture, &DialogGetShorCut::signalAccept, this, &DialogShortcut::changeShortcutKey);
}

DialogShortcut::~DialogShortcut()
{
    // The hot keys are also children of this object, but the base class would delete them only
    // after this class's part is gone. Removing them here ends their connections while the
    // handlers still exist.
    clearShortcutKeys();
}

void DialogShortcut::buildForm()
{
    KitFonts::installAliases();
    setObjectName(QStringLiteral("DialogShortcut"));
    setWindowTitle(tr("Dialog"));
    const QFont uiFont(QStringLiteral("微软雅黑"));

    QWidget *main = addWhitePanel(QStringLiteral("widget_shadow"));
    auto *column = new QVBoxLayout(main);
    column->setObjectName(QStringLiteral("verticalLayout"));
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);

    // Reused for every row: each rowWidget() call points it at the new row, so a row must be
    // filled before the next one is made.
    QBoxLayout *layout = nullptr;
    QWidget *titleRow = rowWidget(main, "widget_shortcut_title", &layout);
    auto *close = new ZPushButton(titleRow);
    close->setObjectName(QStringLiteral("btn_close"));
    close->setStyleSheet(QStringLiteral(
        "QPushButton{\nimage:url(:/res/ui/dialog_close_btn_normal.png);\nbackground:none;\nborder:none;\n"
        "padding:0px;\nmin-width:0px;\n}\n"
        "QPushButton:hover{\nimage:url(:/res/ui/dialog_close_btn_pressed.png);\n}"));
    close->setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Preferred);
    layout->addStretch(316);
    layout->addWidget(close, 26);
    layout->addStretch(8);

    auto *title = new ZLabel(main);
    title->setObjectName(QStringLiteral("label_title"));
    title->setFont(uiFont);
    title->setAlignment(Qt::AlignCenter);
    title->setText(tr("Shortcut Keys"));

    const QString keyButtonStyle = QStringLiteral(
        "QPushButton{\nbackground:#FFFFFF;\nborder:1px solid #979797;\ncolor:#000000;\nborder-radius:0px;\n}\n"
        "QPushButton:hover{\ncolor:#666666;\n}");
    struct ActionRow
    {
        const char *row;
        const char *label;
        const char *buttonName;
        QString text;
    };
    // The button names do three jobs: they are looked up through kButtonNames, they select the
    // on_..._clicked() slots, and applyScaling() finds the buttons by them. Change them in all
    // these places together.
    const ActionRow rows[] = {{"widget_2", "label_start_stop", "btn_start_end", tr("start_stop_share")},
                              {"widget_4", "label_pause_resume", "btn_pause_resume", tr("pause_resume")},
                              {"widget_6", "label_mute", "btn_mute", tr("keep_mute")}};
    QWidget *actionRows[3] = {};
    for (int i = 0; i < 3; ++i) {
        actionRows[i] = rowWidget(main, rows[i].row, &layout);
        auto *label = new ZLabel(actionRows[i]);
        label->setObjectName(QLatin1String(rows[i].label));
        label->setFont(uiFont);
        label->setStyleSheet(QStringLiteral("color: #000000;"));
        label->setText(rows[i].text);
        // The row's stretch decides the widths, whatever the text's length.
        label->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
        label->setWordWrap(true);
        auto *keyButton = new ZPushButton(actionRows[i]);
        keyButton->setObjectName(QLatin1String(rows[i].buttonName));
        keyButton->setFont(uiFont);
        keyButton->setStyleSheet(keyButtonStyle);
        keyButton->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
        keyButton->setAutoDefault(false);
        // The weights add up to 164 + 16 + 170 = 350, the unscaled panel width, as they do in the
        // other rows. At the smallest size one unit is thus about one pixel, before the side
        // margins set in applyScaling().
        layout->addWidget(label, 164);
        layout->addStretch(16);
        layout->addWidget(keyButton, 170);
    }

    QWidget *defaultRow = rowWidget(main, "widget_8", &layout);
    auto *toDefaultLink = new ClickableLabel(defaultRow);
    toDefaultLink->setObjectName(QStringLiteral("label_to_default"));
    toDefaultLink->setFont(uiFont);
    toDefaultLink->setStyleSheet(QStringLiteral("color:#777070;\ntext-decoration:underline;"));
    toDefaultLink->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    toDefaultLink->setCursor(Qt::PointingHandCursor);
    toDefaultLink->setText(tr("toDefault"));
    layout->addStretch(160);
    layout->addWidget(toDefaultLink, 121);
    layout->addStretch(69);

    QWidget *bottomRow = rowWidget(main, "widget_bottom", &layout);
    auto *ok = new ZPushButton(bottomRow);
    ok->setObjectName(QStringLiteral("btn_OK"));
    ok->setFont(uiFont);
    ok->setText(tr("OK"));
    ok->setStyleSheet(accentButtonStyle());
    ok->setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Preferred);
    layout->addStretch(120);
    layout->addWidget(ok, 110);
    layout->addStretch(120);

    column->addStretch(8);
    column->addWidget(titleRow, 26);
    column->addWidget(title, 30);
    column->addStretch(38);
    column->addWidget(actionRows[0], 26);
    column->addStretch(25);
    column->addWidget(actionRows[1], 26);
    column->addStretch(25);
    column->addWidget(actionRows[2], 26);
    column->addStretch(25);
    column->addWidget(defaultRow, 26);
    column->addStretch(50);
    column->addWidget(bottomRow, 26);
    column->addStretch(33);

    // Connects the five buttons to their slots by object name, so it must follow the creation of
    // all of them.
    QMetaObject::connectSlotsByName(this);
}

void DialogShortcut::applyScaling()
{
    const int a = baseLength(0.18, 350);
    // For example, a = 350 gives 370 x 430 and a = 420 gives 440 x 512. The 20 added pixels are
    // the same at both sizes.
    resize(a + 20, int(a * 410 / 350) + 20);
    const double ratio = a / 350.0;
    for (const char *name : {"label_mute", "label_pause_resume", "label_start_stop", "btn_mute", "btn_pause_resume",
                             "btn_start_end", "btn_OK"})
        scaleFont(findChild<QWidget *>(QLatin1String(name)), ratio, 14);
    scaleFont(findChild<QWidget *>(QStringLiteral("label_to_default")), ratio, 12);
    QWidget *title = findChild<QWidget *>(QStringLiteral("label_title"));
    scaleFont(title, ratio, 19);
    // Keeps these widgets from being squeezed below their scaled height: at a ratio of 1.2 the
    // minimum is 31 pixels. The result of findChild() is used unchecked, so a name listed here
    // must exist in buildForm().
    for (const char *name : {"widget_shortcut_title", "widget_bottom", "btn_pause_resume", "btn_start_end", "btn_mute"})
        findChild<QWidget *>(QLatin1String(name))->setMinimumHeight(int(ratio * 26));
    // The action rows keep clear of the panel's edges.
    const int side = int(ratio * 16);
    for (const char *name : {"widget_2", "widget_4", "widget_6"})
        findChild<QWidget *>(QLatin1String(name))->layout()->setContentsMargins(side, 0, side, 0);
}

// Reads the setting anew on each call, so a value saved just before is seen at once. NoAction has
// no setting and gives "NONE".
QString DialogShortcut::storedShortcut(Action action)
{
    switch (action) {
    case StartStopCast:
        return getCastShortcut();
    case PauseResumeCast:
        return getPauseCastShortcut();
    case Mute:
        return getMuteShortcut();
    case NoAction:
        break;
    }
    return kNone;
}

bool DialogShortcut::isRegistered(Action action) const
{
    // NoAction is ruled out before it could be used as an index. The answer is also false for an
    // action set to "NONE", and for all of them when the display offers no key grabs, since their
    // entries stay null.
    return action != NoAction && m_hotKeys[action] && m_hotKeys[action]->isRegistered();
}

// Only for the three real actions: NoAction has no entry in kButtonNames.
QPushButton *DialogShortcut::button(Action action) const
{
    return findChild<QPushButton *>(QLatin1String(kButtonNames[action]));
}

void DialogShortcut::setShortcutKey()
{
    using Slot = void (DialogShortcut::*)();
    const Slot handlers[] = {&DialogShortcut::shortCutKeyStartCast, &DialogShortcut::shortCutKeyPauseCast,
                          &DialogShortcut::shortCutKeyMute};
    // Called alone too: what is registered always follows the settings.
    clearShortcutKeys();
    for (Action action : {StartStopCast, PauseResumeCast, Mute}) {
        const QString keys = storedShortcut(action);
        // After the clearing above, skipping the rest leaves this action's entry null, which means
        // "not registered".
        if (keys == kNone) {
            button(action)->setText(tr("NONE"));
            continue;
        }
        // Set before the availability test, so the user sees the stored keys even where they
        // cannot be registered.
        button(action)->setText(keys);
        if (!m_hotKeysAvailable)
            continue;
        // The settings hold portable text, the form combinationFor() writes, so "Ctrl+Shift+K" is
        // read back the same in every language.
        auto *hotKey = new QxtGlobalShortcut(QKeySequence::fromString(keys, QKeySequence::PortableText), this);
        connect(hotKey, &QxtGlobalShortcut::activated, this, handlers[action]);
        m_hotKeys[action] = hotKey;
    }
}

void DialogShortcut::clearShortcutKeys()
{
    // A reference to the array entry, so that setting it to null below changes the array itself. A
    // second call in a row then finds only nulls and does nothing, which is why callers may clear
    // before setShortcutKey() clears again.
    for (QxtGlobalShortcut *&hotKey : m_hotKeys) {
        if (!hotKey)
            continue;
        // Cuts the connections first, so nothing the hot key emits while being deleted can reach a
        // handler.
        disconnect(hotKey, nullptr, this, nullptr);
        delete hotKey;
        hotKey = nullptr;
    }
}

void DialogShortcut::openCapture(Action action)
{
    // The capture dialog does not block, so the action has to be remembered until
    // changeShortcutKey() runs.
    m_editing = action;
    QString keys = storedShortcut(action);
    // In the capture dialog's own words, so that currentKey() reads it back.
    if (keys == kNone)
        keys = DialogGetShorCut::tr("NONE");
    // Centres the capture over this dialog. With x() = 100 and widths of 370 and 314, its left
    // edge goes to 100 + 56 / 2 = 128.
    m_capture.move(x() + (width() - m_capture.width()) / 2, y() + (height() - m_capture.height()) / 2);
    // Also clears the captured flag of the reused dialog, so "OK" without a key press leaves the
    // setting alone.
    m_capture.setCurrentKey(keys);
    // Modality has to be set before show() to take effect.
    m_capture.setAttribute(Qt::WA_ShowModal, true);
    m_capture.show();
}

void DialogShortcut::on_btn_start_end_clicked() { openCapture(StartStopCast); }
void DialogShortcut::on_btn_pause_resume_clicked() { openCapture(PauseResumeCast); }
void DialogShortcut::on_btn_mute_clicked() { openCapture(Mute); }

// Runs only for a newly captured key. Shift+Ctrl+K for Mute arrives as "Ctrl+Shift+K", is saved,
// and then all three hot keys are registered anew, not just the changed one. Saving has to come
// first, because setShortcutKey() reads the settings and not this text.
void DialogShortcut::changeShortcutKey()
{
    const QString keys = m_capture.currentKey();
    QLOG_DEBUG() << " action " << int(m_editing) << " key " << keys;
    switch (m_editing) {
    case StartStopCast:
        saveCastShortcut(keys);
        break;
    case PauseResumeCast:
        savePauseCastShortcut(keys);
        break;
    case Mute:
        saveMuteShortcut(keys);
        break;
    case NoAction:
        break;
    }
    clearShortcutKeys();
    setShortcutKey();
}

void DialogShortcut::toDefault()
{
    QLOG_DEBUG() << "DialogShortcut::toDefault";
    // Takes effect at once for all three actions, without waiting for "OK". The texts must be in
    // the portable form that setShortcutKey() parses.
    saveCastShortcut(QStringLiteral("Ctrl+E"));
    savePauseCastShortcut(QStringLiteral("Ctrl+P"));
    saveMuteShortcut(QStringLiteral("Ctrl+Alt+M"));
    clearShortcutKeys();
    setShortcutKey();
}

// This handler and the two below take no arguments, because setShortcutKey() keeps them in one
// table of member pointers with that signature.
void DialogShortcut::shortCutKeyStartCast()
{
    QLOG_DEBUG() << "DialogShortcut::shortCutKeyStartCast";
    emit signal_start_cast();
}

void DialogShortcut::shortCutKeyPauseCast()
{
    QLOG_DEBUG() << "DialogShortcut::shortCutKeyPauseCast";
    emit signal_pause_cast();
}

void DialogShortcut::shortCutKeyMute()
{
    QLOG_DEBUG() << "DialogShortcut::shortCutKeyMute";
    emit signal_mute();
}

// Both buttons just close the dialog. Changes were saved and registered when they were made, so
// leaving through btn_close does not undo them.
void DialogShortcut::on_btn_OK_clicked() { accept(); }
void DialogShortcut::on_btn_close_clicked() { reject(); }
