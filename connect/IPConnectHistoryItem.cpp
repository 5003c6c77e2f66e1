/*
 * Turns one connection record into a single text label, with font and width scaled alike. The full
 * text is kept apart from the shortened one on show, so a caller can still get at the whole name.
 */
#include "connect/IPConnectHistoryItem.h"

#include "widgets/ConnectScale.h"

#include <QFontMetrics>
#include <QHBoxLayout>
#include <QLabel>

IPConnectHistoryItem::IPConnectHistoryItem(QWidget *parent, const IPConnectData &data)
    : QWidget(parent)
{
    setObjectName(QStringLiteral("IPConnectHistoryItem"));
    setWindowTitle(tr("Form"));
    resize(264, 30);
    auto *layout = new QHBoxLayout(this);
    layout->setObjectName(QStringLiteral("horizontalLayout"));
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    m_label = new QLabel(this);
    m_label->setObjectName(QStringLiteral("label"));
    // Names come from receivers: plain text, never markup.
    m_label->setTextFormat(Qt::PlainText);
    QFont font(QString::fromUtf8("微软雅黑"));
    font.setWeight(QFont::Normal);
    font.setPixelSize(ConnectScale::scaled(12));
    m_label->setFont(font);
    m_label->setStyleSheet(QStringLiteral("QLabel{\ncolor:#333333;\n}\nQLabel:selected{\ncolor:white;\n}"));
    m_label->setText(tr("192.168.0.111 (devices name)"));
    layout->addWidget(m_label);

    // A name of blanks counts as missing. In the other case both values go in with one arg call,
    // so a "%1" inside a received name is not filled in again.
    if (data.name.trimmed().isEmpty())
        m_fullText = tr("%1 ").arg(data.ip);
    else
        m_fullText = tr("%1 (%2)").arg(data.ip, data.name);
    const int textWidth = ConnectScale::scaled(240);
    // Measured with the label's own font, so this has to come after setFont. The text gets 240 of
    // the row's 264 units.
    m_label->setText(QFontMetrics(m_label->font()).elidedText(m_fullText, Qt::ElideRight, textWidth));
}

IPConnectHistoryItem::~IPConnectHistoryItem() = default;
