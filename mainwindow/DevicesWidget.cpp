/*
 * Shows the discovered receivers and takes a typed address or code, handing both clicks and text
 * to m_helper, which does the connecting. updateDeviceList() only merges; receivers leave the list
 * when the sweep timer fires or refreshDevices() empties it. Return, the enter button and
 * enterText() all end in on_btn_enter_clicked(), and by then textChangeEvent() has turned the text
 * to upper case.
 */
#include "mainwindow/DevicesWidget.h"

#include "app/QsLog.h"
#include "connect/ConnectServerHelper.h"
#include "widgets/MyLineEdit.h"
#include "connect/ZelmorDeviceListView.h"
#include "mainwindow/WindowScale.h"
#include "ui_DevicesWidget.h"
#include "widgets/UiScaler.h"

#include <QKeyEvent>
#include <QRegularExpressionValidator>

// Lower case passes here because textChangeEvent() raises it afterwards. A sixteenth typed
// character is refused.
const char DevicesWidget::kInputPattern[] = "^[A-Za-z0-9\\.]{0,15}";

DevicesWidget::DevicesWidget(QWidget *parent, ConnectServerHelper *helper)
    : QWidget(parent)
    , ui(new Ui::DevicesWidget)
    , m_helper(helper ? helper : ConnectServerHelper::getInstance())
{
    ui->setupUi(this);
    letStretchFactorsShare(this);
    initInput();
    connect(ui->listWidget, &ZelmorDeviceListView::connect_device_signal, m_helper,
            &ConnectServerHelper::on_clicked_connect_device);
    connect(&m_sweepTimer, &QTimer::timeout, this, &DevicesWidget::clearUselessDevices);
    m_sweepTimer.start(m_sweepIntervalMs);
}

DevicesWidget::~DevicesWidget()
{
    // The address entry loses focus while QWidget's destructor removes it;
    // by then this page is no longer whole and must not hear of it.
    disconnect(ui->lineEdit_pincode, nullptr, this, nullptr);
    // Frees only the struct of pointers. The widgets are children of this page and die later, in
    // QWidget's destructor, which is why the disconnect must come first.
    delete ui;
}

void DevicesWidget::initInput()
{
    ui->lineEdit_pincode->setPlaceholderText(tr("str_input_ip_pincode"));
    ui->lineEdit_pincode->setValidator(
        new QRegularExpressionValidator(QRegularExpression(QString::fromLatin1(kInputPattern)), ui->lineEdit_pincode));
    ui->label_empty->hide();
    connect(ui->lineEdit_pincode, &QLineEdit::textChanged, this, &DevicesWidget::textChangeEvent);
    connect(ui->lineEdit_pincode, &MyLineEdit::focusChangeSignal, this, &DevicesWidget::lineEditFocusChangeEvent);
}

ZelmorDeviceListView *DevicesWidget::listView() const { return ui->listWidget; }
QLineEdit *DevicesWidget::input() const { return ui->lineEdit_pincode; }
QLabel *DevicesWidget::emptyWarning() const { return ui->label_empty; }

void DevicesWidget::updateDeviceList(const QList<DeviceInfo> &devices)
{
    ui->listWidget->mergeDevices(devices);
}

// While the list stays empty the signal goes out again at each sweep, so listeners must accept
// repeats.
void DevicesWidget::clearUselessDevices()
{
    QLOG_DEBUG() << "DevicesWidget::clearUselessDevices";
    ui->listWidget->removeVanishedDevices();
    if (ui->listWidget->count() == 0)
        emit signalShowEmpty();
}

void DevicesWidget::on_btn_refresh_devices_clicked()
{
    refreshDevices();
}

// Restarting the timer gives receivers a full interval to answer. Without it, a refresh 9 s into a
// 10 s interval would be swept 1 s later, perhaps with the list still empty. It also ends a pause.
void DevicesWidget::refreshDevices()
{
    ui->listWidget->clearDevices();
    m_sweepTimer.stop();
    m_sweepTimer.start(m_sweepIntervalMs);
}

void DevicesWidget::setSweepIntervalMs(int ms)
{
    m_sweepIntervalMs = ms;
    if (m_sweepTimer.isActive())
        m_sweepTimer.start(ms);
}

// Resuming begins a whole new interval, and so does passing false while the sweep already runs.
void DevicesWidget::setSweepPaused(bool paused)
{
    m_sweepTimer.stop();
    if (!paused)
        m_sweepTimer.start(m_sweepIntervalMs);
}

bool DevicesWidget::isDeviceListEmpty() const
{
    return ui->listWidget->count() == 0;
}

// setText() runs textChangeEvent() before it returns, so "ab12" is already "AB12" when
// on_btn_enter_clicked() reads the entry.
void DevicesWidget::enterText(const QString &text)
{
    ui->lineEdit_pincode->setText(text);
    on_btn_enter_clicked();
}

void DevicesWidget::clearInput()
{
    // Clearing does not hide the warning by itself, since textChangeEvent() hides it only for
    // non-empty text.
    ui->lineEdit_pincode->clear();
    ui->label_empty->hide();
}

void DevicesWidget::setInputFocus()
{
    ui->lineEdit_pincode->setFocus(Qt::OtherFocusReason);
}

void DevicesWidget::setCurrentNet(const QString &text)
{
    ui->label_ssid->setText(text);
}

void DevicesWidget::textChangeEvent(const QString &text)
{
    if (!text.isEmpty())
        ui->label_empty->hide();
    const QString upper = text.toUpper();
    if (text != upper) {
        // Calls this slot again with the upper-case text.
        ui->lineEdit_pincode->setText(upper);
        // The nested call has already asked for the history with the upper-case text; going on
        // would ask again with the old one.
        return;
    }
    m_helper->showIPConnectHistory(text);
}

void DevicesWidget::lineEditFocusChangeEvent(bool focused)
{
    QLOG_DEBUG() << "DevicesWidget::lineEditFocusChangeEvent" << "::" << (focused ? "true" : "false");
    if (focused) {
        m_helper->showIPConnectHistory(ui->lineEdit_pincode->text());
        ui->label_empty->hide();
    } else {
        m_helper->hideIPConnectHistory();
    }
}

void DevicesWidget::on_btn_enter_clicked()
{
    const QString text = ui->lineEdit_pincode->text();
    if (text.isEmpty()) {
        ui->label_empty->show();
        return;
    }
    // A busy helper leaves text and focus as they are, so the user can simply press again.
    if (m_helper->busy())
        return;
    ui->lineEdit_pincode->clearFocus();
    m_helper->on_btn_enter_clicked(text, false);
}

void DevicesWidget::on_btn_expansion_clicked(bool checked)
{
    emit showHistorySignal(checked);
}

void DevicesWidget::keyPressEvent(QKeyEvent *event)
{
    if (event->key() != Qt::Key_Return || !ui->lineEdit_pincode->hasFocus())
        return;
    qDebug() << "keycode:" << event->key();
    on_btn_enter_clicked();
    // An empty entry has just raised the warning. Moving the focus to the button keeps it visible,
    // and returning to the entry hides it.
    if (ui->lineEdit_pincode->text().isEmpty())
        ui->btn_enter->setFocus(Qt::OtherFocusReason);
}

void DevicesWidget::setScale(float scale)
{
    m_scale = scale;
    resize(int(860 * scale), int(590 * scale));
    const auto pixelFont = [scale](QWidget *widget, int designPx, int weight) {
        QFont font = widget->font();
        // The product is cut to whole pixels: 18 at scale 1.5 gives 27. The minimum of 1 matters
        // at tiny scales, because QFont rejects a pixel size of 0.
        font.setPixelSize(qMax(1, int(designPx * scale)));
        font.setWeight(weight);
        widget->setFont(font);
    };
    pixelFont(ui->label_devices_title, 18, QFont::Bold);
    pixelFont(ui->btn_expansion, 14, QFont::Normal);
    pixelFont(ui->lineEdit_pincode, 16, QFont::Normal);
    pixelFont(ui->label_ssid, 16, QFont::Normal);
    pixelFont(ui->label_empty, 15, QFont::Normal);
    uiScalerInstance()->fitPlaceholder(ui->lineEdit_pincode);
    ui->btn_expansion->hide();
}
