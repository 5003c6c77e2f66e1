#include "board/RemoteDrawToolBar.h"

#include <QPushButton>

RemoteDrawToolBar::RemoteDrawToolBar(QWidget *parent)
    : QWidget(parent)
{
    setObjectName(QStringLiteral("RemoteDrawToolBar"));
    m_form.setupUi(this);
    setWindowTitle(tr("Form"));
    connect(m_form.btnClear, &QPushButton::clicked, this, &RemoteDrawToolBar::onClicked);
    connect(m_form.btnClose, &QPushButton::clicked, this, &RemoteDrawToolBar::onClicked);
    connect(m_form.btnDraw, &QPushButton::clicked, this, &RemoteDrawToolBar::on_btnDraw_clicked);
}

RemoteDrawToolBar::~RemoteDrawToolBar() = default;

void RemoteDrawToolBar::onClicked()
{
    if (sender() == m_form.btnClose)
        emit onMenuClicked(kMenuCloseStrip);
    else if (sender() == m_form.btnClear)
        emit onMenuClicked(kMenuClearDrawing);
}

void RemoteDrawToolBar::on_btnDraw_clicked(bool checked)
{
    emit onMenuClicked(checked ? kMenuDrawOn : kMenuDrawOff);
}

void RemoteDrawToolBar::setMenuHint(int hint)
{
    if (hint == kMenuDrawOn)
        m_form.btnDraw->setChecked(true);
    else if (hint == kMenuDrawOff)
        m_form.btnDraw->setChecked(false);
}

void RemoteDrawToolBar::showEvent(QShowEvent *event)
{
    m_form.btnDraw->setChecked(false);
    QWidget::showEvent(event);
}
