/*
 * Wraps the history list in a translucent panel that paints its own frame and sizes itself to the
 * number of rows. updateHistory() refills the list and then shows or hides the panel. A click
 * travels from the list to onItemClickedEvent(), which looks up the address of the row and emits
 * it.
 */
#include "connect/IPConnectHistoryWidget.h"

#include "app/QsLog.h"
#include "widgets/ConnectScale.h"
#include "connect/IPConnectDataHelper.h"
#include "connect/IPConnectHistoryListView.h"
#include "widgets/ShadowFrameDialog.h"

#include <QHBoxLayout>
#include <QPainter>

IPConnectHistoryWidget::IPConnectHistoryWidget(QWidget *parent)
    : QWidget(parent)
{
    setObjectName(QStringLiteral("IPConnectHistoryWidget"));
    setWindowTitle(tr("Form"));
    resize(264, 109);
    setAttribute(Qt::WA_TranslucentBackground);
    // Frameless and on top, but no window type: it stays a child of the main window.
    setWindowFlags(Qt::WindowFlags(Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint | Qt::WindowSystemMenuHint
                                   | Qt::WindowMinimizeButtonHint | Qt::WindowMaximizeButtonHint));
    auto *outer = new QHBoxLayout(this);
    outer->setObjectName(QStringLiteral("horizontalLayout"));
    // Keeps the list off the outer 10 pixels of the panel, so that what paintEvent() draws there
    // is not covered by the child widgets.
    outer->setContentsMargins(10, 10, 10, 10);
    outer->setSpacing(0);
    auto *inner = new QWidget(this);
    inner->setObjectName(QStringLiteral("widget"));
    outer->addWidget(inner);
    auto *innerLayout = new QHBoxLayout(inner);
    innerLayout->setObjectName(QStringLiteral("horizontalLayout_2"));
    innerLayout->setContentsMargins(0, 0, 0, 0);
    innerLayout->setSpacing(0);
    m_list = new IPConnectHistoryListView(inner);
    m_list->setObjectName(QStringLiteral("listWidget"));
    m_list->setStyleSheet(QStringLiteral("QListView{\n\tborder: none; \ncolor:#333333;\n}\n"
                                         "QListView::item:selected{\nbackground-color: #5555FF;    "
                                         "background: #FFFFFF; \n}\n"));
    innerLayout->addWidget(m_list);
    // Read once, so a later change of the factor does not reach the size computed in
    // updateHistory().
    m_scale = ConnectScale::factor();
    connect(m_list, &QListWidget::itemClicked, this, &IPConnectHistoryWidget::onItemClickedEvent);
    hide();
}

IPConnectHistoryWidget::~IPConnectHistoryWidget() = default;

void IPConnectHistoryWidget::updateHistory(const QString &filter)
{
    if (IPConnectDataHelper::getInstance()->getDataList().isEmpty())
        return;
    const int rows = m_list->updateData(filter);
    if (rows == 0) {
        hide();
        return;
    }
    // The height is 30 scaled pixels per row plus a fixed 22, of which the layout margins take 20.
    // Three rows at a scale of 1.5 give 135 + 22 = 157, with a width of 396.
    resize(int(264 * m_scale), int(30 * rows * m_scale + 22));
    show();
}

void IPConnectHistoryWidget::onItemClickedEvent(QListWidgetItem *item)
{
    QLOG_DEBUG() << "IPConnectHistoryWidget::onItemClickedEvent";
    if (IPConnectDataHelper::getInstance()->getDataList().isEmpty())
        return;
    // An item that is no longer in the list has row -1, for which ipAt() returns an empty text,
    // and nothing is emitted.
    const QString ip = m_list->ipAt(m_list->row(item));
    if (!ip.isEmpty())
        emit ipClickSignal(ip);
}

void IPConnectHistoryWidget::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    ShadowFrameDialog::paintShadowFrame(painter, size());
}
