/*
 * Frees the ports in steps that never block the GUI thread. OK shows the waiting page and hands
 * the program names to PortRelease. When it reports back, terminationsDone sends the stop message
 * and tests the ports, then either accepts or starts a timer that repeats the test until they are
 * free. m_releasing and m_ticket decide whether a report still counts, and done() clears the wait
 * however the dialog closes.
 */
#include "localstop/DialogCheckPort.h"

#include "localstop/PortRelease.h"
#include "app/QsLog.h"
#include "platform/ListeningPorts.h"
#include "protocol/ReceiverPorts.h"
#include "widgets/CardForm.h"
#include "widgets/KitFonts.h"

#include <QCoreApplication>
#include <QLabel>
#include <QPushButton>
#include <QStackedWidget>
#include <QTimer>
#include <QVBoxLayout>

#include <utility>

namespace {

// A page of the dialog: its message above a row of buttons (3 : 1), the
// buttons three times as wide as the springs around them.
QWidget *messagePage(const char *pageName, const char *labelName, const QString &text,
                     std::initializer_list<std::pair<const char *, QString>> buttons)
{
    QWidget *holder = nullptr;
    QWidget *page = CardForm::page(QLatin1String(pageName), QStringLiteral("widget_%1").arg(QLatin1String(pageName)),
                                   &holder);
    const QFont uiFont(QString::fromUtf8(KitFonts::uiFamily()));
    QLabel *label = CardForm::label(holder, QLatin1String(labelName), QStringLiteral("color:#666666;"));
    label->setFont(uiFont);
    label->setText(text);
    // A null item is a spring. Two buttons give spring, button, spring, button, spring with
    // stretches 1, 3, 1, 3, 1; one button gives 1, 3, 1.
    QList<QWidget *> items{nullptr};
    QList<int> stretch{1};
    for (const auto &[name, buttonText] : buttons) {
        const QString objectName = QLatin1String(name);
        QPushButton *button =
            CardForm::button(holder, objectName, buttonText, CardForm::accentButtonStyle(objectName));
        button->setFont(uiFont);
        // Buttons in a QDialog are auto-default unless told otherwise, and Enter could then press
        // one.
        button->setAutoDefault(false);
        items << button << nullptr;
        stretch << 3 << 1;
    }
    auto *column = new QVBoxLayout(holder);
    CardForm::column(column, {label, CardForm::row(holder, QStringLiteral("widget_buttons"), items, stretch)}, {3, 1});
    column->setContentsMargins(20, 10, 20, 20);
    return page;
}

} // namespace

DialogCheckPort::DialogCheckPort(QWidget *parent) : DialogCheckPort(Options(), parent) {}

DialogCheckPort::DialogCheckPort(Options options, QWidget *parent)
    : ShadowFrameDialog(parent), m_options(std::move(options))
{
    // Empty or zero options are replaced once here, so the later code uses them without testing.
    // The kill list is left alone, since an empty one is looked up when OK is pressed.
    if (m_options.ports.isEmpty())
        m_options.ports = {ReceiverPorts::kStreamReceiverControl, ReceiverPorts::kStreamReceiverData};
    if (m_options.ownPid == 0)
        m_options.ownPid = QCoreApplication::applicationPid();
    if (m_options.stopPort == 0)
        m_options.stopPort = PortRelease::kStopMessagePort;
    // The form comes first: fitToScreen finds the labels and buttons by name, and the next line
    // needs the pages.
    buildForm();
    fitToScreen();
    m_pages->setCurrentWidget(m_closeServerPage);
    retryTimer = new QTimer(this);
    connect(retryTimer, &QTimer::timeout, this, &DialogCheckPort::checkPort);
    m_release = new PortRelease(this);
    connect(m_release, &PortRelease::terminationsDone, this, &DialogCheckPort::terminationsDone);
}

DialogCheckPort::~DialogCheckPort() = default;

void DialogCheckPort::buildForm()
{
    KitFonts::installAliases();
    setObjectName(QStringLiteral("DialogCheckPort"));
    setWindowTitle(tr("Dialog"));
    QWidget *panel = addWhitePanel(QStringLiteral("widget_holder"));
    auto *column = new QVBoxLayout(panel);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    auto *title = new QWidget;
    title->setObjectName(QStringLiteral("widget_title"));
    title->setAttribute(Qt::WA_StyledBackground);
    title->setStyleSheet(QStringLiteral("QWidget#widget_title{background:#DC4B29;}"));
    column->addWidget(title, 1);

    m_pages = new QStackedWidget;
    m_pages->setObjectName(QStringLiteral("stackedWidget"));
    m_closeServerPage = messagePage("page_close_sever", "label_msg", tr("str_close_server"),
                                    {{"btn_cancel", tr("Cancel")}, {"btn_ok", tr("OK")}});
    m_checkPortPage = messagePage("page_check_port", "label_request_msg", tr("check portting"),
                                  {{"btn_cancel_request", tr("Cancel")}});
    m_pages->addWidget(m_closeServerPage);
    m_pages->addWidget(m_checkPortPage);
    column->addWidget(m_pages, 9);
    // Binds slots such as on_btn_ok_clicked to the child named btn_ok. It must run after the pages
    // are in place, and renaming a button or its slot breaks the link without a compile error.
    QMetaObject::connectSlotsByName(this);
}

void DialogCheckPort::fitToScreen()
{
    const int a = baseLength(0.182, 350);
    // Multiplying before dividing keeps the integer result: 350 gives 370 x 220 and a font ratio
    // of 1, 525 gives 545 x 320 and 1.5. The other order would make 200 / 350 zero.
    resize(a + 20, a * 200 / 350 + 20);
    const double ratio = a / 350.0;
    for (const char *name : {"label_msg", "label_request_msg", "btn_ok", "btn_cancel", "btn_cancel_request"})
        scaleFont(findChild<QWidget *>(QLatin1String(name)), ratio, 16);
}

int DialogCheckPort::showCheckPage()
{
    showFirstPage();
    return exec();
}

void DialogCheckPort::showFirstPage()
{
    // Drops what an earlier round left, so its timer or late report cannot close the dialog while
    // the first page shows.
    retryTimer->stop();
    m_releasing = false;
    m_pages->setCurrentWidget(m_closeServerPage);
}

bool DialogCheckPort::checkPortAvailable() const
{
    for (const quint16 port : m_options.ports) {
        if (!platform::isPortAvailable(port, m_options.ownPid))
            return false;
    }
    return true;
}

bool DialogCheckPort::killProcessByName(const QString &name)
{
    return PortRelease::killProcessByName(name);
}

bool DialogCheckPort::isWaitingForPorts() const
{
    return m_releasing && m_pages->currentWidget() == m_checkPortPage;
}

// The terminations may wait up to two seconds for each program: they run
// on a worker, and the waiting page shows meanwhile.
void DialogCheckPort::on_btn_ok_clicked()
{
    QLOG_INFO() << "DialogCheckPort::on_btn_ok_clicked";
    // A second press during a round must not start the terminations again.
    if (m_releasing)
        return;
    m_releasing = true;
    m_pages->setCurrentWidget(m_checkPortPage);
    const QStringList names = m_options.killList.isEmpty() ? PortRelease::killListSetting() : m_options.killList;
    m_ticket = m_release->terminateAll(names);
}

void DialogCheckPort::terminationsDone(int ticket)
{
    // The ticket matters when OK follows a cancelled round: if the first round had ticket 1 and
    // the new one has 2, the late report of 1 finds m_releasing set again and only the number
    // rules it out.
    if (!m_releasing || ticket != m_ticket)
        return; // cancelled meanwhile
    startStopRunningThread();
    if (checkPortAvailable()) {
        accept();
    } else {
        // The timer repeats every two seconds until checkPort() accepts or the dialog closes. The
        // stop message is not sent again in between.
        retryTimer->start(kRetryMs);
    }
}

void DialogCheckPort::startStopRunningThread()
{
    m_release->startStopMessage(m_options.stopAddress, m_options.stopPort);
}

void DialogCheckPort::checkPort()
{
    if (checkPortAvailable())
        accept();
}

void DialogCheckPort::on_btn_cancel_clicked()
{
    reject();
}

void DialogCheckPort::on_btn_cancel_request_clicked()
{
    reject();
}

// Every way out (OK's end, Cancel, Esc) ends the wait for the ports.
void DialogCheckPort::done(int result)
{
    // A timer left running could accept the dialog after it has closed, and clearing the flag
    // makes a report from terminations still under way go unused.
    retryTimer->stop();
    m_releasing = false;
    ShadowFrameDialog::done(result);
}
