#include "widgets/messageBox.h"

#include "ui_messageBox.h"
#include "widgets/KitFonts.h"

#include <QCoreApplication>

#ifndef CLIENT_VERSION_STRING
#define CLIENT_VERSION_STRING "0.0.0"
#endif
#ifndef CLIENT_MAKER_URL
#define CLIENT_MAKER_URL "https://zelmor.example"
#endif

messageBox::messageBox(QWidget *parent) : QDialog(parent, Qt::WindowFlags()), ui(new Ui::messageBox)
{
    KitFonts::installAliases();
    // setupUi sets the form's texts (empty, btn_ok "str_ok") and joins
    // btn_close's clicked() to on_btn_close_clicked() by name.
    ui->setupUi(this);
    ui->label_title->setText(QCoreApplication::translate("messageBox", "Zelmor"));
    // The dialog window type keeps it a window of its own also when it has a
    // parent (with no type it would be embedded in the parent as a child).
    setWindowFlags(Qt::Dialog | Qt::FramelessWindowHint | Qt::WindowSystemMenuHint
                   | Qt::WindowMinimizeButtonHint | Qt::WindowMaximizeButtonHint
                   | Qt::WindowStaysOnTopHint);
    setAttribute(Qt::WA_DeleteOnClose);
    connect(ui->btn_close, &QAbstractButton::clicked, this, &QWidget::close);
    connect(ui->btn_ok, &QAbstractButton::clicked, this, &QWidget::close);
}

messageBox::~messageBox()
{
    delete ui;
}

void messageBox::fillVersionTexts()
{
    ui->label_top->setText(QCoreApplication::translate("messageBox", "str_version")
                           + QStringLiteral(CLIENT_VERSION_STRING));
    ui->label_middle->setText(QCoreApplication::translate("messageBox", "str_copyright"));
    const QString address = QStringLiteral(CLIENT_MAKER_URL).toHtmlEscaped();
    ui->label_bottom->setText(QCoreApplication::translate("messageBox", "str_company_website")
                              + QStringLiteral("<a href=%1>%1</a>").replace(QLatin1String("%1"), address));
    ui->label_bottom->setOpenExternalLinks(true);
}

void messageBox::setMessage(const QString &text)
{
    ui->label_middle->setText(text);
}

void messageBox::on_btn_close_clicked()
{
}
