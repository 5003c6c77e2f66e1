/*
 * Builds the rename form in code, fills it with the stored name and saves the edited one. The
 * constructor creates the widgets, sizes them for the screen and then attaches the validator; the
 * later steps rely on the widgets and object names made by the first. For each showing,
 * loadCurrentName() resets the field and the warning. Only on_btn_ok_clicked() writes the name,
 * and it does so before it emits signalNameChange and closes the dialog.
 */
#include "mainwindow/DialogChangeName.h"

#include "app/SettingsFiles.h"
#include "mainwindow/MainWindowSettings.h"
#include "widgets/KitFonts.h"
#include "widgets/ZLabel.h"
#include "widgets/ZPushButton.h"

#include <QHBoxLayout>
#include <QLineEdit>
#include <QRegularExpressionValidator>
#include <QVBoxLayout>

namespace {

// A row of gaps and widgets: a positive stretch with a null widget is a gap.
QWidget *stretchRow(QWidget *parent, const char *name, std::initializer_list<std::pair<QWidget *, int>> items)
{
    auto *row = new QWidget(parent);
    row->setObjectName(QLatin1String(name));
    auto *layout = new QHBoxLayout(row);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    for (const auto &item : items) {
        if (item.first) {
            // The row becomes the parent, so widgets created without one are freed together with
            // the dialog.
            item.first->setParent(row);
            layout->addWidget(item.first, item.second);
        } else {
            layout->addStretch(item.second);
        }
    }
    return row;
}

// The label comes back without a parent, so the caller must place it in a row or give it one. The
// object name is also the key by which applyScaledSizes() finds it. A pointSize of -1 leaves the
// size to QFont's default.
ZLabel *uiLabel(const char *name, const QString &style, int pointSize = -1)
{
    auto *label = new ZLabel;
    label->setObjectName(QLatin1String(name));
    label->setFont(QFont(QStringLiteral("微软雅黑"), pointSize));
    label->setStyleSheet(style);
    return label;
}

} // namespace

DialogChangeName::DialogChangeName(QWidget *parent) : ShadowFrameDialog(parent)
{
    buildForm();
    applyScaledSizes();
    initInput();
}

void DialogChangeName::buildForm()
{
    KitFonts::installAliases();
    setObjectName(QStringLiteral("DialogChangeName"));
    setWindowTitle(tr("Dialog"));
    setStyleSheet(QStringLiteral(
        "QDialog{\nborder: 1px solid white; \nbackground:rgba(255,255,255,1);\nborder-radius:6px;\n}"));

    auto *outer = new QHBoxLayout(this);
    outer->setObjectName(QStringLiteral("horizontalLayout"));
    outer->setContentsMargins(10, 0, 10, 0);
    outer->setSpacing(0);
    auto *middle = new QVBoxLayout;
    middle->setObjectName(QStringLiteral("verticalLayout"));
    middle->setContentsMargins(-1, 10, -1, 10);
    middle->setSpacing(0);
    outer->addLayout(middle);
    auto *main = new QWidget(this);
    main->setObjectName(QStringLiteral("widget_main"));
    middle->addWidget(main);

    auto *close = new ZPushButton;
    close->setObjectName(QStringLiteral("btn_close"));
    close->setMinimumSize(0, 10);
    close->setFont(QFont(QStringLiteral("微软雅黑"), 2));
    close->setStyleSheet(QStringLiteral(
        "QPushButton{\nborder-image:url(:/res/ui/dialog_close_btn_normal.png);\nbackground:none;\nborder-radius:0px;\n}\n"
        "QPushButton:hover{\nborder-image:url(:/res/ui/dialog_close_btn_pressed.png);\n}"));
    // Push buttons in a QDialog are auto-default, so a focused close button would take the Return
    // key. With this off here and on btn_cancel, Return goes to OK, the default button.
    close->setAutoDefault(false);
    auto *closeHolder = new QWidget;
    closeHolder->setObjectName(QStringLiteral("widget_5"));
    auto *closeColumn = new QVBoxLayout(closeHolder);
    closeColumn->setObjectName(QStringLiteral("verticalLayout_3"));
    closeColumn->setContentsMargins(0, 0, 0, 0);
    closeColumn->setSpacing(0);
    // The 4, 26 and 4 add up to 34, the share of the height that this row gets in the main column.
    closeColumn->addStretch(4);
    close->setParent(closeHolder);
    closeColumn->addWidget(close, 26);
    closeColumn->addStretch(4);

    auto *picture = uiLabel("label_pic", QStringLiteral("border-image:url(:/res/ui/dialog_change_name_rename_picture.png);"), 4);
    auto *name = uiLabel("label_name", QStringLiteral("color:#000000;"));
    name->setAlignment(Qt::AlignCenter);
    name->setText(tr("Name"));
    auto *tip = uiLabel("label_tip", QStringLiteral("color:#999999;"));
    tip->setAlignment(Qt::AlignCenter);
    tip->setWordWrap(true);
    tip->setText(tr("name show server"));

    m_input = new QLineEdit;
    m_input->setObjectName(QStringLiteral("lineEdit"));
    m_input->setFont(QFont(QStringLiteral("微软雅黑")));
    m_input->setStyleSheet(QStringLiteral("background:rgba(236,236,236,1);\nborder-radius:4px;\ncolor:#DC4B29;\n"
                                          "border:1px solid rgba(236,236,236,1);\n"));
    m_input->setAlignment(Qt::AlignLeft | Qt::AlignVCenter);

    // Starts out visible; loadCurrentName() hides it, which is one reason to call that before each
    // showing. Hiding it does not close the gap, because the row around it keeps its share of the
    // height.
    m_emptyWarning = uiLabel("label_empty", QStringLiteral("color:red;"), 6);
    m_emptyWarning->setAlignment(Qt::AlignHCenter | Qt::AlignTop);
    m_emptyWarning->setWordWrap(true);
    m_emptyWarning->setText(tr("Input cannot be empty!"));

    auto *cancel = new ZPushButton;
    cancel->setObjectName(QStringLiteral("btn_cancel"));
    cancel->setFont(QFont(QStringLiteral("微软雅黑"), 8));
    cancel->setStyleSheet(quietButtonStyle());
    cancel->setText(tr("Cancel"));
    cancel->setAutoDefault(false);
    cancel->setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Preferred);
    auto *ok = new ZPushButton;
    ok->setObjectName(QStringLiteral("btn_ok"));
    ok->setFont(QFont(QStringLiteral("微软雅黑"), 8));
    ok->setStyleSheet(accentButtonStyle());
    ok->setText(tr("OK"));
    ok->setDefault(true);
    ok->setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Preferred);

    // The stretch factors are pixels of a 300 by 320 design. Each row's factors add up to 300,
    // such as 25 + 110 + 30 + 110 + 25 for the buttons, and the heights from 34 down to the last
    // 22 add up to 320. Change one and another must make up for it to keep the proportions.
    auto *column = new QVBoxLayout(main);
    column->setObjectName(QStringLiteral("verticalLayout_2"));
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    column->addWidget(stretchRow(main, "widget", {{nullptr, 270}, {closeHolder, 26}, {nullptr, 4}}), 34);
    column->addWidget(stretchRow(main, "widget_2", {{nullptr, 96}, {picture, 108}, {nullptr, 96}}), 76);
    column->addStretch(3);
    name->setParent(main);
    column->addWidget(name, 30);
    tip->setParent(main);
    column->addWidget(tip, 24);
    column->addStretch(15);
    column->addWidget(stretchRow(main, "widget_3", {{nullptr, 25}, {m_input, 250}, {nullptr, 25}}), 43);
    column->addWidget(stretchRow(main, "widget_6", {{nullptr, 25}, {m_emptyWarning, 250}, {nullptr, 25}}), 30);
    column->addWidget(stretchRow(main, "widget_4", {{nullptr, 25}, {cancel, 110}, {nullptr, 30}, {ok, 110}, {nullptr, 25}}),
                      43);
    column->addStretch(22);

    // Qt can order only widgets of the same window, so this waits until the rows have adopted
    // them. Tab goes from OK to Cancel, the input and the close button.
    setTabOrder(ok, cancel);
    setTabOrder(cancel, m_input);
    setTabOrder(m_input, close);

    // Connects on_btn_ok_clicked() to the child named "btn_ok", and the cancel and close slots
    // likewise. It must follow all naming and parenting; renaming a button or its slot alone
    // breaks the link without a compile error.
    QMetaObject::connectSlotsByName(this);
}

void DialogChangeName::applyScaledSizes()
{
    // The extra 20 makes room for the 10-pixel margins on each side. With a = 450 the dialog is
    // 470 by 500, the ratio is 1.5 and the close button's side is 30.
    const int a = baseLength(0.156, 300);
    resize(a + 20, int(a * 320 / 300.0) + 20);
    const double ratio = a / 300.0;
    // The close button keeps a usable size however the rows share the height.
    const int closeSide = int(20 * ratio);
    // The result is used unchecked, so this name must match the one set in buildForm().
    findChild<QWidget *>(QStringLiteral("btn_close"))->setMinimumSize(closeSide, closeSide);
    const struct
    {
        const char *name;
        int pixels;
    } fonts[] = {{"label_name", 18}, {"label_tip", 14}, {"lineEdit", 18},
                 {"label_empty", 14}, {"btn_ok", 16},   {"btn_cancel", 16}};
    for (const auto &font : fonts)
        scaleFont(findChild<QWidget *>(QLatin1String(font.name)), ratio, font.pixels);
}

void DialogChangeName::initInput()
{
    // Typing stops at 13 characters. An empty field still counts as unfinished input and not as
    // invalid, so the user can clear it, and the OK slot has to test for that itself.
    auto *validator = new QRegularExpressionValidator(
        QRegularExpression(QStringLiteral("^.{1,%1}$").arg(kMaxNameLength)), m_input);
    m_input->setValidator(validator);
    connect(m_input, &QLineEdit::textChanged, this, &DialogChangeName::textChangeEvent);
}

void DialogChangeName::loadCurrentName()
{
    m_input->setText(getClientName());
    m_input->setFocus(Qt::OtherFocusReason);
    // Hidden explicitly because setText() emits no textChanged when the text stays the same, and
    // an empty stored name would not hide it either.
    m_emptyWarning->hide();
}

void DialogChangeName::on_btn_ok_clicked()
{
    // Blanks satisfy the validator, so the test comes after trimming: three spaces raise the
    // warning, while " Den " is stored as "Den".
    const QString name = m_input->text().trimmed();
    if (name.isEmpty()) {
        m_emptyWarning->show();
        m_input->setFocus(Qt::OtherFocusReason);
        return;
    }
    // Stored before the signal, so that a slot reading the name back gets the new one.
    saveClientName(name);
    m_emptyWarning->hide();
    emit signalNameChange();
    accept();
}

void DialogChangeName::on_btn_cancel_clicked()
{
    reject();
}

void DialogChangeName::on_btn_close_clicked()
{
    reject();
}

void DialogChangeName::textChangeEvent(const QString &name)
{
    if (!name.isEmpty())
        m_emptyWarning->hide();
}
