/*
 * Builds and fills one row of a device list. buildForm() creates the labels, the button and the
 * nested layouts first; the constructor then sets scaled fonts and the texts from its own copy of
 * the record. A click passes through on_btnConnect_clicked() and leaves as connect_device with
 * that copy's fields, so a changed device needs a new row.
 */
#include "connect/ZelmorDeviceItemWidget.h"

#include "widgets/ConnectScale.h"
#include "connect/ReceiverFeature.h"

#include <QBoxLayout>
#include <QFontMetrics>
#include <QLabel>
#include <QPushButton>
#include <QSpacerItem>

namespace {

const char kFontFamily[] = "微软雅黑";

QFont pixelFont(int pixels)
{
    QFont font(QString::fromUtf8(kFontFamily));
    // Qt rejects a pixel size of zero or less, which truncating a small scaled size can produce:
    // int(16 * 0.05) is 0 and becomes 1.
    font.setPixelSize(qMax(1, pixels));
    font.setWeight(QFont::Normal);
    return font;
}

QBoxLayout *bareLayout(QBoxLayout *layout)
{
    layout->setSpacing(0);
    layout->setContentsMargins(0, 0, 0, 0);
    return layout;
}

} // namespace

ZelmorDeviceItemWidget::ZelmorDeviceItemWidget(QWidget *parent, const DeviceInfo &device)
    : QWidget(parent)
    , m_device(device)
{
    buildForm();
    setFocusPolicy(Qt::NoFocus);
    const int nameWidth = ConnectScale::scaled(200);
    m_scale = ConnectScale::factor();

    // Sizes are cut down, not rounded: at a factor of 1.3, 16 gives 20 and 12 gives 15. The fonts
    // come before the texts because the name is shortened by the metrics of its label's font.
    m_name->setFont(pixelFont(int(16 * m_scale)));
    m_ip->setFont(pixelFont(int(12 * m_scale)));
    m_btnConnect->setFont(pixelFont(int(16 * m_scale)));
    m_time->setFont(pixelFont(int(12 * m_scale)));

    // Names come from the network: plain text only, never markup.
    m_name->setText(QFontMetrics(m_name->font()).elidedText(m_device.name, Qt::ElideRight, nameWidth));
    m_ip->setText(m_device.ip);
    m_btnConnect->setText(tr("connect"));
}

ZelmorDeviceItemWidget::~ZelmorDeviceItemWidget() = default;

void ZelmorDeviceItemWidget::buildForm()
{
    setObjectName(QStringLiteral("ZelmorDeviceItemWidget"));
    setWindowTitle(QStringLiteral("Form"));
    resize(550, 67);

    auto *outer = bareLayout(new QHBoxLayout(this));
    auto *item = new QWidget(this);
    item->setObjectName(QStringLiteral("widget_item"));
    outer->addWidget(item);
    auto *row = bareLayout(new QHBoxLayout(item));

    auto *left = new QWidget(item);
    left->setObjectName(QStringLiteral("widget_2"));
    auto *leftLayout = bareLayout(new QVBoxLayout(left));
    m_name = new QLabel(left);
    m_name->setObjectName(QStringLiteral("name"));
    m_name->setStyleSheet(QStringLiteral("color:#333333;"));
    m_name->setAlignment(Qt::AlignLeft | Qt::AlignBottom);
    m_name->setTextFormat(Qt::PlainText);
    m_ip = new QLabel(QStringLiteral("0.0.0.0"), left);
    m_ip->setObjectName(QStringLiteral("ip"));
    m_ip->setStyleSheet(QStringLiteral("color:#BCBCBC;"));
    m_ip->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    m_ip->setTextFormat(Qt::PlainText);
    // Equal stretch, with the name aligned to the bottom and the address to the top, makes the two
    // texts meet at the middle of the row.
    leftLayout->addWidget(m_name, 1);
    leftLayout->addWidget(m_ip, 1);

    auto *middle = new QWidget(item);
    middle->setObjectName(QStringLiteral("widget_3"));
    auto *middleLayout = bareLayout(new QVBoxLayout(middle));
    m_time = new QLabel(middle);
    m_time->setObjectName(QStringLiteral("time"));
    m_time->setStyleSheet(QStringLiteral("color:#BCBCBC;"));
    m_time->setAlignment(Qt::AlignCenter);
    m_time->setWordWrap(true);
    m_time->setTextFormat(Qt::PlainText);
    middleLayout->addWidget(m_time);

    auto *right = new QWidget(item);
    right->setObjectName(QStringLiteral("widget_4"));
    auto *rightLayout = bareLayout(new QHBoxLayout(right));
    rightLayout->addItem(new QSpacerItem(24, 20, QSizePolicy::Expanding, QSizePolicy::Minimum));
    auto *column = bareLayout(new QVBoxLayout);
    column->addItem(new QSpacerItem(20, 18, QSizePolicy::Minimum, QSizePolicy::Expanding));
    m_btnConnect = new QPushButton(right);
    m_btnConnect->setObjectName(QStringLiteral("btnConnect"));
    m_btnConnect->setMinimumSize(0, 0);
    // The selectors match the object name set above; renaming the button drops both its border and
    // its hover look.
    m_btnConnect->setStyleSheet(QStringLiteral(
        "QPushButton#btnConnect{\n\tbackground:none;\n\tborder-radius:5px;\n\tpadding:5px;\n"
        "\tborder:1px solid #DFDFDF;\n\tcolor:#5A5A5A;\n}\n\n"
        "QPushButton#btnConnect:hover{\n\tborder:2px solid #DC4B29;\n}\n\n"));
    column->addWidget(m_btnConnect);
    column->addItem(new QSpacerItem(20, 40, QSizePolicy::Minimum, QSizePolicy::Expanding));
    // Equal stretch above and below keeps the button in the middle of the height, although the
    // spacers' size hints differ.
    column->setStretch(0, 1);
    column->setStretch(1, 4);
    column->setStretch(2, 1);
    rightLayout->addLayout(column);
    rightLayout->setStretch(0, 130);
    rightLayout->setStretch(1, 70);

    // The stretch shares add up to the 550 pixels set by resize(), and the button column takes 70
    // of the last 200. In a row 1100 pixels wide they double, the button column to 140.
    row->addWidget(left, 200);
    row->addWidget(middle, 150);
    row->addWidget(right, 200);

    // The slot's name also fits QMetaObject::connectSlotsByName(); calling that as well would emit
    // connect_device twice per click.
    connect(m_btnConnect, &QPushButton::clicked, this, &ZelmorDeviceItemWidget::on_btnConnect_clicked);
}

void ZelmorDeviceItemWidget::on_btnConnect_clicked()
{
    // The full name is sent, not the shortened text on the label.
    emit connect_device(m_device.ip, m_device.name, m_device.sn);
}

bool ZelmorDeviceItemWidget::isHavePassword() const
{
    return ReceiverFeature::isHavePassword(m_device.sn);
}

bool ZelmorDeviceItemWidget::isWindowsFeature() const
{
    return ReceiverFeature::isWindowsFeature(m_device.sn);
}
