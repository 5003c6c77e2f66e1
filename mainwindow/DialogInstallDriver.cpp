/*
 * Asks the user about virtual-monitor support and answers whether that support is missing. The two
 * halves are independent: the form only ends in accept or reject, while needInstallDriver()
 * gathers its facts afresh and lets needInstallDriverFor() decide, without the dialog being shown.
 * The size comes from one base length with a floor of 350, to which the fonts are scaled as well.
 */
#include "mainwindow/DialogInstallDriver.h"

#include "app/DriverFolder.h"
#include "app/QsLog.h"
#include "app/QtServiceController.h"
#include "drivers/VirtualMonitorClient.h"
#include "widgets/ZLabel.h"
#include "widgets/ZPushButton.h"

#include <QCoreApplication>
#include <QHBoxLayout>
#include <QVBoxLayout>

#include <algorithm>
#include <cmath>

namespace {

// The width is this share of the screen's longer side but at least kLengthFloor, the width at
// which text is kDesignFontPixels high.
constexpr double kLengthFactor = 0.182;
constexpr int kLengthFloor = 350;
constexpr int kDesignFontPixels = 15;

// The id selector confines the colour to the title row. Set on the content widget as well, it
// leaves the message and the buttons alone.
const char kTitleStyle[] = "QWidget#widget_title{\nbackground:#DC4B29;\n}";

// A horizontal row holding the widgets with these stretch factors; a null
// widget is a gap.
QWidget *row(const char *name, const char *layoutName,
             std::initializer_list<std::pair<QWidget *, int>> items)
{
    // The layout belongs to holder, so adding a widget makes it holder's child. The holder itself
    // has no parent until buildForm() adds it to the column.
    auto *holder = new QWidget;
    holder->setObjectName(QLatin1String(name));
    auto *layout = new QHBoxLayout(holder);
    layout->setObjectName(QLatin1String(layoutName));
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    for (const auto &item : items) {
        if (item.first)
            layout->addWidget(item.first, item.second);
        else
            layout->addStretch(item.second);
    }
    return holder;
}

} // namespace

// Window types share bits, so the old type is masked out before Qt::Tool is set, while the other
// window flags stay. Construction also passes the program's folder to saveInstallPath(), with the
// slash that applicationDirPath() leaves off.
DialogInstallDriver::DialogInstallDriver(QWidget *parent) : ShadowFrameDialog(parent)
{
    // A tool window, unlike the other small dialogs.
    setWindowFlags((windowFlags() & ~Qt::WindowType_Mask) | Qt::Tool);
    buildForm();
    applyScaledSizes();
    saveInstallPath(QCoreApplication::applicationDirPath() + QLatin1Char('/'));
}

void DialogInstallDriver::buildForm()
{
    setObjectName(QStringLiteral("DialogInstallDriver"));
    setWindowTitle(tr("Dialog"));
    auto *outer = new QHBoxLayout(this);
    outer->setObjectName(QStringLiteral("horizontalLayout"));
    outer->setContentsMargins(10, 0, 10, 0);
    outer->setSpacing(0);
    auto *middle = new QVBoxLayout;
    middle->setObjectName(QStringLiteral("verticalLayout"));
    middle->setContentsMargins(0, 10, 0, 10);
    middle->setSpacing(0);
    outer->addLayout(middle);
    auto *widget = new QWidget(this);
    widget->setObjectName(QStringLiteral("widget"));
    auto *widgetLayout = new QHBoxLayout(widget);
    widgetLayout->setObjectName(QStringLiteral("horizontalLayout_2"));
    widgetLayout->setContentsMargins(0, 0, 0, 0);
    middle->addWidget(widget);
    auto *content = new QWidget(widget);
    content->setObjectName(QStringLiteral("widget_3"));
    content->setStyleSheet(QLatin1String(kTitleStyle));
    widgetLayout->addWidget(content);

    auto *title = new ZLabel;
    title->setObjectName(QStringLiteral("label_title"));
    title->setFont(QFont(QStringLiteral("微软雅黑")));
    title->setStyleSheet(QStringLiteral("color:white;"));
    title->setText(tr("Zelmor"));
    auto *close = new ZPushButton;
    close->setObjectName(QStringLiteral("btn_close"));
    close->setMinimumHeight(10);
    close->setStyleSheet(QStringLiteral(
        "QPushButton#btn_close{\n\tbackground:none;\n    border-radius:0px;\n    "
        "border-image:url(:/res/ui/main_close_btn_normal.png);\n\n}\n\n"
        "QPushButton#btn_close:hover{\n    border-image:url(:/res/ui/main_close_btn_pressed.png);\n\n}"));
    auto *closeHolder = new QWidget;
    closeHolder->setObjectName(QStringLiteral("widget_6"));
    closeHolder->setMinimumSize(0, 0);
    auto *closeColumn = new QVBoxLayout(closeHolder);
    closeColumn->setObjectName(QStringLiteral("verticalLayout_3"));
    closeColumn->setContentsMargins(0, 0, 0, 0);
    closeColumn->setSpacing(0);
    closeColumn->addStretch(4);
    closeColumn->addWidget(close, 26);
    closeColumn->addStretch(4);
    // The factors are pixels of the 350-wide design: 10 + 110 + 200 + 26 + 4. The 26 matches the
    // close button's share of the height in its own column, between two gaps of 4.
    QWidget *titleRow = row("widget_title", "horizontalLayout_5",
                            {{nullptr, 10}, {title, 110}, {nullptr, 200}, {closeHolder, 26}, {nullptr, 4}});
    titleRow->setStyleSheet(QLatin1String(kTitleStyle));

    auto *message = new ZLabel;
    message->setObjectName(QStringLiteral("label_msg"));
    message->setStyleSheet(QStringLiteral("color:#666666;"));
    message->setAlignment(Qt::AlignCenter);
    message->setWordWrap(true);
    message->setText(tr("install_driver"));

    auto *cancel = new ZPushButton;
    cancel->setObjectName(QStringLiteral("btn_cancel"));
    cancel->setText(tr("Cancel"));
    cancel->setStyleSheet(QStringLiteral(
        "QPushButton#btn_cancel{\nborder-radius:4px;\nborder:1px solid rgba(233,228,227,1);\n   "
        "background-color:white;\ncolor:#999999;\n\n}\n\nQPushButton#btn_cancel:hover{\n   "
        "background-color:#EAEAEA;\n\n}"));
    auto *ok = new ZPushButton;
    ok->setObjectName(QStringLiteral("btn_ok"));
    ok->setText(tr("Install"));
    ok->setStyleSheet(QStringLiteral(
        "QPushButton#btn_ok{\nborder-radius:4px;\nborder:1px solid rgba(220,75,41,1);\n"
        "background:rgba(220,75,41,1);\ncolor:white;\n\n}\n\nQPushButton#btn_ok:hover{\n   "
        "background-color:#CC4322;\n\n}"));

    auto *column = new QVBoxLayout(content);
    column->setObjectName(QStringLiteral("verticalLayout_2"));
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    column->addWidget(titleRow);
    column->addWidget(row("widget_4", "horizontalLayout_3", {{nullptr, 25}, {message, 300}, {nullptr, 25}}));
    column->addWidget(row("widget_2", "horizontalLayout_4",
                          {{nullptr, 25}, {cancel, 125}, {nullptr, 20}, {ok, 125}, {nullptr, 25}}));
    // Finds the three buttons by object name and ties them to their slots. The rows must already
    // be in the column, as only descendants of the dialog are searched.
    QMetaObject::connectSlotsByName(this);
}

// A longer side of 1920 gives 349, which the floor lifts to 350, so the size is 370 by 220. With
// 2560 the base is 465 and the size 485 by 285. The multiplication by 200 has to come first, since
// 200 / 350 is 0 in integer arithmetic. applyScaledSizes() repeats the last formula, so change
// both together.
QSize DialogInstallDriver::dialogSize(int longSide)
{
    const int a = std::max(static_cast<int>(std::floor(kLengthFactor * longSide)), kLengthFloor);
    return QSize(a + 20, a * 200 / 350 + 20);
}

void DialogInstallDriver::applyScaledSizes()
{
    const int a = baseLength(kLengthFactor, kLengthFloor);
    resize(a + 20, a * 200 / 350 + 20);
    // The cast keeps the fraction: 465 / 350 is about 1.33, where integer division would give 1
    // and leave the fonts unscaled.
    const double scale = double(a) / kLengthFloor;
    // These names must match the ones set in buildForm(); a label or button missing here does not
    // follow the scale.
    for (const char *name : {"label_msg", "label_title", "btn_cancel", "btn_ok"})
        scaleFont(findChild<QWidget *>(QLatin1String(name)), scale, kDesignFontPixels);
}

// Takes the facts as an argument, so the rule can be checked without a display or a service. A
// missing service with a possible monitor gives false; an installed service without one gives
// true, as do default Facts.
bool DialogInstallDriver::needInstallDriverFor(const Facts &facts)
{
    // The service has no say here (see the class comment).
    return !facts.virtualMonitorPossible;
}

bool DialogInstallDriver::needInstallDriver() const
{
    // Nothing is cached: each call queries the service and the display again, so a change shows at
    // the next call.
    Facts facts;
    facts.remoteServiceInstalled = isRemoteServiceInstalled();
    facts.virtualMonitorPossible = isVirtualMonitorDevicePresent();
    return needInstallDriverFor(facts);
}

// Installed is all that is asked; a service that is stopped still counts.
bool DialogInstallDriver::isRemoteServiceInstalled()
{
    return QtServiceController(QLatin1String(kCompanionServiceName)).isInstalled();
}

bool DialogInstallDriver::isVirtualMonitorDevicePresent()
{
    // Only the value 1 means ready. Any other result, negative ones included, counts as no virtual
    // monitor.
    const bool ready = isMonitorDriverReady() == 1;
    QLOG_DEBUG() << "deviceInfo = " << (ready ? "virtual monitors available" : "none");
    return ready;
}

void DialogInstallDriver::logPublicExpandPath()
{
    const QString dir = QCoreApplication::applicationDirPath();
    QLOG_DEBUG() << dir;
    QLOG_DEBUG() << dir + QStringLiteral("/ZelmorPublicExpand.exe");
}

// Nothing is installed from here. Accepting only reports the user's choice, and acting on it is up
// to whoever shows the dialog.
void DialogInstallDriver::on_btn_ok_clicked()
{
    logPublicExpandPath();
    accept();
}

void DialogInstallDriver::on_btn_cancel_clicked()
{
    reject();
}

void DialogInstallDriver::on_btn_close_clicked()
{
    reject();
}
