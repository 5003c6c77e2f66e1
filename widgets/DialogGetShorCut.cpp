/*
 * Turns key presses into the text of a hot key and shows it until the user confirms or cancels.
 * keyPressEvent() hands a press to combinationFor(), which judges it by itself, so a later press
 * replaces the shown text instead of extending it. The label is the only store of the combination
 * and currentKey() reads it back from there, while m_captured tells whether a press was taken
 * since setCurrentKey(). The object can be shown again, so setCurrentKey() has to come before a
 * new showing; otherwise the last text stays.
 */
#include "widgets/DialogGetShorCut.h"

#include "app/QsLog.h"
#include "widgets/KitFonts.h"
#include "widgets/ZLabel.h"
#include "widgets/ZPushButton.h"

#include <QHBoxLayout>
#include <QKeyEvent>
#include <QKeySequence>
#include <QVBoxLayout>

namespace {
// The untranslated marker for callers. The label shows tr("NONE") instead, so what is handed out
// does not depend on the language of the interface.
const QString kNone = QStringLiteral("NONE");
}

DialogGetShorCut::DialogGetShorCut(QWidget *parent) : ShadowFrameDialog(parent)
{
    KitFonts::installAliases();
    setObjectName(QStringLiteral("DialogGetShorCut"));
    setWindowTitle(tr("Dialog"));

    QWidget *main = addWhitePanel(QStringLiteral("widget_shandow"));
    auto *column = new QVBoxLayout(main);
    column->setObjectName(QStringLiteral("verticalLayout"));
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);

    auto *tipRow = new QWidget(main);
    tipRow->setObjectName(QStringLiteral("widget_2"));
    auto *tipLayout = new QHBoxLayout(tipRow);
    tipLayout->setContentsMargins(0, 0, 0, 0);
    tipLayout->setSpacing(0);
    auto *tip = new ZLabel(tipRow);
    tip->setObjectName(QStringLiteral("label_tip"));
    tip->setFont(QFont(QStringLiteral("微软雅黑")));
    tip->setStyleSheet(QStringLiteral("color:#000000;"));
    tip->setWordWrap(true);
    tip->setText(tr("please input shortcut "));
    tipLayout->addStretch(12);
    tipLayout->addWidget(tip, 270);
    tipLayout->addStretch(12);

    m_result = new ZLabel(main);
    m_result->setObjectName(QStringLiteral("label_result"));
    m_result->setFont(QFont(QStringLiteral("微软雅黑")));
    m_result->setAlignment(Qt::AlignCenter);
    m_result->setTextFormat(Qt::PlainText);

    auto *buttonRow = new QWidget(main);
    buttonRow->setObjectName(QStringLiteral("widget_3"));
    auto *buttonLayout = new QHBoxLayout(buttonRow);
    buttonLayout->setContentsMargins(0, 0, 0, 0);
    buttonLayout->setSpacing(0);
    auto *cancel = new ZPushButton(buttonRow);
    cancel->setObjectName(QStringLiteral("btn_cancel"));
    cancel->setText(tr("Cancel"));
    cancel->setStyleSheet(quietButtonStyle());
    auto *ok = new ZPushButton(buttonRow);
    ok->setObjectName(QStringLiteral("btn_ok"));
    ok->setText(tr("OK"));
    ok->setStyleSheet(accentButtonStyle());
    for (QPushButton *button : {static_cast<QPushButton *>(cancel), static_cast<QPushButton *>(ok)}) {
        button->setFont(QFont(QStringLiteral("微软雅黑")));
        button->setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Preferred);
        // Keys belong to the capture, so no button takes Enter.
        button->setAutoDefault(false);
        // A focused button would take Space as a click before keyPressEvent() could see it.
        button->setFocusPolicy(Qt::NoFocus);
    }
    buttonLayout->addStretch(131);
    buttonLayout->addWidget(cancel, 64);
    buttonLayout->addStretch(22);
    buttonLayout->addWidget(ok, 64);
    buttonLayout->addStretch(13);

    column->addStretch(19);
    column->addWidget(tipRow, 24);
    column->addWidget(m_result, 90);
    column->addWidget(buttonRow, 26);
    column->addStretch(18);

    // Connects on_btn_ok_clicked() and on_btn_cancel_clicked() through the object names btn_ok and
    // btn_cancel, so it has to run after both exist. Renaming one side leaves the button dead
    // without a compile error.
    QMetaObject::connectSlotsByName(this);

    // The floor of 294 holds on every screen; the same factor is used for
    // the test and the length.
    const int a = baseLength(0.15, 294);
    // The 20 extra pixels are not scaled: at the floor, a = 294 gives 314 x 197.
    resize(a + 20, int(a * 177 / 294) + 20);
    const double ratio = a / 294.0;
    scaleFont(tip, ratio, 14);
    scaleFont(cancel, ratio, 14);
    scaleFont(ok, ratio, 14);
    scaleFont(m_result, ratio, 18);
    m_result->clear();
}

void DialogGetShorCut::setCurrentKey(const QString &text)
{
    m_result->setText(text);
    m_captured = false;
}

QString DialogGetShorCut::currentKey() const
{
    // An empty label comes back as an empty string, not as "NONE".
    const QString text = m_result->text();
    return text == tr("NONE") ? kNone : text;
}

QString DialogGetShorCut::combinationFor(int key, Qt::KeyboardModifiers modifiers)
{
    // Qt gives the same key code for "e" and "E", so Shift shows up only in the modifiers.
    // Ctrl+Alt with E gives "Ctrl+Alt+E", a bare E gives "E"; modifiers other than these three are
    // dropped.
    if (key >= Qt::Key_A && key <= Qt::Key_Z) {
        QString text;
        if (modifiers & Qt::ControlModifier)
            text += QStringLiteral("Ctrl+");
        if (modifiers & Qt::ShiftModifier)
            text += QStringLiteral("Shift+");
        if (modifiers & Qt::AltModifier)
            text += QStringLiteral("Alt+");
        return text + QKeySequence(key).toString(QKeySequence::PortableText);
    }
    // Ctrl+E arrives as two presses, Control first. The empty result keeps that first one from
    // replacing the shown text.
    if (key == Qt::Key_Shift || key == Qt::Key_Control || key == Qt::Key_Alt)
        return QString();
    return kNone;
}

// The base handler is not called, because QDialog would use Enter and Escape for its own purposes
// there.
void DialogGetShorCut::keyPressEvent(QKeyEvent *event)
{
    const int key = event->key();
    QLOG_DEBUG() << "DialogGetShorCut::keyPressEvent" << " key " << key << " modifiers " << int(event->modifiers());
    const QString combination = combinationFor(key, event->modifiers());
    // Escape too lands here: it picks "no hot key", it does not close.
    if (combination.isEmpty())
        return;
    m_captured = true;
    m_result->setText(combination == kNone ? tr("NONE") : combination);
}

void DialogGetShorCut::on_btn_ok_clicked()
{
    // Emitted before accept(), so the owner's handler runs while the dialog is still visible.
    // Without a capture, OK merely closes it.
    if (m_captured)
        emit signalAccept();
    accept();
}

void DialogGetShorCut::on_btn_cancel_clicked()
{
    m_captured = false;
    reject();
}
