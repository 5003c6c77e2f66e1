/*
 * Builds the about box in code, fills in the version and scales it to the desktop. The constructor
 * runs buildForm() first, because everything after it looks widgets up by object name and uses the
 * result unchecked. The stretch factors are the design's pixel sizes, 380 wide and 410 high, and
 * applyScaling() resizes the window in that proportion and fits the fonts to it. Clicks reach the
 * two slots through their names alone: one closes the dialog, the other only emits a signal.
 */
#include "widgets/DialogAbout.h"

#include "widgets/KitFonts.h"
#include "widgets/ZLabel.h"
#include "widgets/ZPushButton.h"

#include <QHBoxLayout>
#include <QVBoxLayout>

#ifndef CLIENT_VERSION_STRING
// Used when the build sets no version. A definition from the build must be a quoted string literal
// too, as versionText() puts it into QStringLiteral.
#define CLIENT_VERSION_STRING "7.5.228"
#endif

namespace {

// Makes a named widget with an empty horizontal layout, without margins or spacing. Children are
// created with this widget as parent and then placed through rowLayout(), in order from the left.
QWidget *row(QWidget *parent, const char *name)
{
    auto *widget = new QWidget(parent);
    widget->setObjectName(QLatin1String(name));
    auto *layout = new QHBoxLayout(widget);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    return widget;
}

QHBoxLayout *rowLayout(QWidget *row)
{
    // The cast is unchecked: pass only widgets made by row(), whose layout is known to be a
    // QHBoxLayout.
    return static_cast<QHBoxLayout *>(row->layout());
}

ZLabel *textLabel(QWidget *parent, const char *name, const QString &style, Qt::Alignment alignment)
{
    auto *label = new ZLabel(parent);
    label->setObjectName(QLatin1String(name));
    label->setFont(QFont(QStringLiteral("微软雅黑")));
    label->setStyleSheet(style);
    label->setAlignment(alignment);
    return label;
}

} // namespace

DialogAbout::DialogAbout(QWidget *parent) : ShadowFrameDialog(parent)
{
    buildForm();
    // With the default version and no translation the label reads "Ver:7.5.228".
    findChild<QLabel *>(QStringLiteral("label_ver"))->setText(tr("Ver:%1").arg(versionText()));
    applyScaling();
    // The policy and agreement links open nothing yet.
    for (const char *name : {"btn_policy", "btn_protocol", "label_line"})
        findChild<QWidget *>(QLatin1String(name))->hide();
    // These labels are emptied rather than hidden, so their rows keep their shares of the height
    // and nothing above them moves.
    findChild<QLabel *>(QStringLiteral("label_bottom"))->clear();
    findChild<QLabel *>(QStringLiteral("label_bottom_2"))->clear();
}

QString DialogAbout::versionText()
{
    return QStringLiteral(CLIENT_VERSION_STRING);
}

void DialogAbout::buildForm()
{
    KitFonts::installAliases();
    setObjectName(QStringLiteral("DialogAbout"));
    setWindowTitle(tr("Dialog"));
    setStyleSheet(QStringLiteral("QDialog{\nborder:none;\nbackground:rgba(255,255,255,1);\n}"));

    auto *outer = new QVBoxLayout(this);
    outer->setObjectName(QStringLiteral("verticalLayout"));
    // The 10 pixels on each side are the 20 that applyScaling() adds to width and height; change
    // them together.
    outer->setContentsMargins(10, 10, 10, 10);
    outer->setSpacing(0);
    auto *content = new QWidget(this);
    content->setObjectName(QStringLiteral("widget"));
    outer->addWidget(content);
    auto *column = new QVBoxLayout(content);
    column->setObjectName(QStringLiteral("verticalLayout_2"));
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);

    // 1: title row with the close button.
    QWidget *titleRow = row(content, "widget_2");
    auto *title = textLabel(titleRow, "label_title", QStringLiteral("color:#000000;"),
                            Qt::AlignHCenter | Qt::AlignBottom);
    title->setText(tr("About"));
    QWidget *closeHolder = row(titleRow, "widget_6");
    auto *close = new ZPushButton(closeHolder);
    close->setObjectName(QStringLiteral("btn_close"));
    close->setStyleSheet(QStringLiteral(
        "QPushButton{\nimage:url(:/res/ui/dialog_close_btn_normal.png);\nbackground:none;\nborder:none;\n"
        "padding:0px;\nmin-width:0px;\n}\n"
        "QPushButton:hover{\nimage:url(:/res/ui/dialog_close_btn_pressed.png);\n}"));
    // A push button is fixed in height by default; Preferred lets it grow to the 26 parts its cell
    // gives it.
    close->setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Preferred);
    // Buttons in a QDialog are auto-default unless told otherwise, and Enter could then press this
    // one.
    close->setAutoDefault(false);
    auto *closeLayout = new QVBoxLayout;
    closeLayout->setSpacing(0);
    // 4 + 26 + 4 make the title row's 34, so the button is a 26-pixel square at design size.
    closeLayout->addStretch(4);
    closeLayout->addWidget(close, 26);
    closeLayout->addStretch(4);
    rowLayout(closeHolder)->addLayout(closeLayout);
    // The factors of this row add up to the design width: 30 + 320 + 26 + 4 = 380. The logo row
    // (160 + 60 + 160) and the update row (150 + 80 + 150) do the same, so a changed factor needs
    // its counterpart adjusted.
    rowLayout(titleRow)->addStretch(30);
    rowLayout(titleRow)->addWidget(title, 320);
    rowLayout(titleRow)->addWidget(closeHolder, 26);
    rowLayout(titleRow)->addStretch(4);

    // 3: logo row.
    QWidget *logoRow = row(content, "widget_3");
    auto *logo = new ZLabel(logoRow);
    logo->setObjectName(QStringLiteral("label_5"));
    // A border image is stretched over the whole label, so the logo follows its cell of 60 by 60
    // parts as the dialog scales.
    logo->setStyleSheet(QStringLiteral("border-image:url(:/res/ui/abtout_dialog_logo.png);"));
    rowLayout(logoRow)->addStretch(160);
    rowLayout(logoRow)->addWidget(logo, 60);
    rowLayout(logoRow)->addStretch(160);

    auto *name = textLabel(content, "label_zelmor", QStringLiteral("color:#4D4D4D"),
                           Qt::AlignHCenter | Qt::AlignBottom);
    name->setText(tr("Zelmor"));
    // Left without text here; the constructor finds it by name and writes the version.
    auto *version = textLabel(content, "label_ver", QStringLiteral("color:#999999;"), Qt::AlignHCenter | Qt::AlignTop);

    // 7: update button.
    QWidget *updateRow = row(content, "widget_4");
    auto *update = new ZPushButton(updateRow);
    update->setObjectName(QStringLiteral("btn_update"));
    update->setText(tr("update"));
    update->setFont(QFont(QStringLiteral("微软雅黑")));
    update->setStyleSheet(QStringLiteral(
        "QPushButton{\ncolor:#4D4D4D;\nborder:1px solid #999999;\nborder-radius:8px;\n"
        "padding:4px;\nbackground:white;\n}\nQPushButton:hover{\ncolor:#1A1A1A;\nborder:1px solid #4D4D4D;\n}"));
    update->setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Preferred);
    update->setAutoDefault(false);
    rowLayout(updateRow)->addStretch(150);
    rowLayout(updateRow)->addWidget(update, 80);
    rowLayout(updateRow)->addStretch(150);

    // 9: links row (hidden).
    QWidget *linksRow = row(content, "widget_5");
    const QString linkStyle = QStringLiteral(
        "QPushButton{\nbackground:none;\nborder:none;\npadding-left:10px;\npadding-right:10px;\ncolor:#576B94;\n}\n"
        "QPushButton:hover{\ncolor:#9A9A9A;\n}");
    auto *policy = new ZPushButton(linksRow);
    policy->setObjectName(QStringLiteral("btn_policy"));
    policy->setText(tr("policy"));
    policy->setStyleSheet(linkStyle);
    auto *line = new ZLabel(linksRow);
    line->setObjectName(QStringLiteral("label_line"));
    line->setFixedWidth(1);
    line->setStyleSheet(QStringLiteral("background:#576B94;"));
    auto *protocol = new ZPushButton(linksRow);
    protocol->setObjectName(QStringLiteral("btn_protocol"));
    protocol->setText(tr("protocol"));
    protocol->setStyleSheet(linkStyle);
    // The constructor hides the three widgets between these springs but not the row itself, so the
    // row still takes its 25 parts of the column.
    rowLayout(linksRow)->addStretch(1);
    rowLayout(linksRow)->addWidget(policy);
    rowLayout(linksRow)->addWidget(line);
    rowLayout(linksRow)->addWidget(protocol);
    rowLayout(linksRow)->addStretch(1);

    auto *company = textLabel(content, "label_bottom_2", QStringLiteral("color:#9A9A9A;"),
                              Qt::AlignHCenter | Qt::AlignBottom);
    QWidget *copyrightRow = row(content, "widget_9");
    auto *copyright = textLabel(copyrightRow, "label_bottom", QStringLiteral("color:#9A9A9A;\n"),
                                Qt::AlignHCenter | Qt::AlignTop);
    copyright->setWordWrap(true);
    rowLayout(copyrightRow)->addWidget(copyright);

    // The column's factors add up to 410, the design height, so at a card width of 380 each factor
    // is a height in pixels. Adding a row means taking its height from a spring or changing the
    // 410 in applyScaling().
    column->addWidget(titleRow, 34);
    column->addStretch(44);
    column->addWidget(logoRow, 60);
    column->addWidget(name, 30);
    column->addWidget(version, 25);
    column->addStretch(54);
    column->addWidget(updateRow, 26);
    column->addStretch(50);
    column->addWidget(linksRow, 25);
    column->addWidget(company, 25);
    column->addWidget(copyrightRow, 37);

    // Connects on_btn_close_clicked() and on_btn_update_clicked() to the children named btn_close
    // and btn_update. It has to come after these are created and named, and must run once only, or
    // each click would call its slot twice. A renamed button still compiles but loses its slot.
    QMetaObject::connectSlotsByName(this);
}

void DialogAbout::applyScaling()
{
    // If a comes out as 456, the window is 476 wide and 456 x 410 / 380 + 20 = 512 high, and the
    // ratio of 1.2 takes the title's 16 pixels to 19.2 before any rounding.
    const int a = baseLength(0.197, 380);
    resize(a + 20, int(a * 410 / 380) + 20);
    const double ratio = a / 380.0;
    scaleFont(findChild<QWidget *>(QStringLiteral("label_title")), ratio, 16);
    scaleFont(findChild<QWidget *>(QStringLiteral("label_zelmor")), ratio, 18);
    for (const char *name : {"label_ver", "btn_update", "btn_policy", "btn_protocol", "label_bottom", "label_bottom_2"})
        scaleFont(findChild<QWidget *>(QLatin1String(name)), ratio, 12);
}

void DialogAbout::on_btn_close_clicked()
{
    reject();
}

void DialogAbout::on_btn_update_clicked()
{
    // The dialog stays open and starts no update itself; what happens next is up to whoever is
    // connected to the signal.
    emit updtateClickSignal();
}
