/*
 * Shows the window tiles as item widgets of a QListWidget and keeps at most one of them ticked. A
 * tile that gets selected reports to OnItemSelected(), which walks tiles() and unticks the others.
 * OnUpdateWindowList() empties the list before new tiles are put in. The list itself is the only
 * record of the tiles; no second container has to be kept in step.
 */
#include "picker/WindowMirror.h"

#include "app/QsLog.h"
#include "picker/MirrorItem.h"

#include <QHBoxLayout>
#include <QListWidget>

namespace {

const char kListSheet[] =
    "QListWidget{background: transparent; border: none; outline: none;}"
    "QListWidget::item{background: transparent; border: none; outline: none;}"
    "QListWidget::item:hover, QListWidget::item:selected, QListWidget::item:focus"
    "{background: transparent; border: none; outline: none;}"
    "QScrollBar:vertical{width: 12px; background: white; border-radius: 6px; margin: 0px;}"
    "QScrollBar::handle:vertical{background: #EEEEEE; min-height: 20px; border-radius: 6px;}"
    "QScrollBar::add-line:vertical, QScrollBar::sub-line:vertical{height: 0px;}"
    "QScrollBar::add-page:vertical, QScrollBar::sub-page:vertical{background: none;}";

} // namespace

WindowMirror::WindowMirror(QWidget *parent) : QWidget(parent)
{
    setAttribute(Qt::WA_TranslucentBackground);
    auto *row = new QHBoxLayout(this);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(0);
    // The stretches 33, 791 and 16 share the width: at 840 pixels the list gets about 791, and it
    // scales with the widget.
    row->addStretch(33);
    m_list = new QListWidget(this);
    m_list->setObjectName(QStringLiteral("window_list"));
    m_list->setFlow(QListView::LeftToRight);
    m_list->setWrapping(true);
    m_list->setMovement(QListView::Snap);
    m_list->setResizeMode(QListView::Adjust);
    m_list->setSelectionMode(QAbstractItemView::NoSelection);
    m_list->setAutoScroll(false);
    m_list->setFocusPolicy(Qt::WheelFocus);
    m_list->setVerticalScrollMode(QAbstractItemView::ScrollPerPixel);
    m_list->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    m_list->setStyleSheet(QString::fromLatin1(kListSheet));
    row->addWidget(m_list, 791);
    row->addStretch(16);
}

WindowMirror::~WindowMirror() = default;

QList<MirrorItem *> WindowMirror::tiles() const
{
    QList<MirrorItem *> result;
    for (int i = 0; i < m_list->count(); ++i) {
        // Items without a widget, or with one of another type, are skipped, so the result can be
        // shorter than count().
        if (auto *tile = qobject_cast<MirrorItem *>(m_list->itemWidget(m_list->item(i))))
            result.append(tile);
    }
    return result;
}

void WindowMirror::OnItemSelected(WindowHandle)
{
    // The tile to keep is known only by sender(), so this must run as a slot of that tile's
    // signal. Called directly, sender() is null and every tile is unticked.
    QObject *from = sender();
    for (MirrorItem *tile : tiles()) {
        if (tile == from)
            continue;
        QLOG_DEBUG() << "unchecke item:" << tile->info().title;
        tile->SetChecked(false);
    }
}

void WindowMirror::OnUpdateWindowList()
{
    m_list->clear();
    // Sent after clearing, so receivers find the list already empty.
    emit signalDeleteItem();
}
