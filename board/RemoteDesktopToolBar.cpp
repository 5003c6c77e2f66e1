#include "board/RemoteDesktopToolBar.h"

#include <QPushButton>

RemoteDesktopToolBar::RemoteDesktopToolBar(QWidget *parent)
    : QWidget(parent)
{
    setObjectName(QStringLiteral("RemoteDesktopToolBar"));
    m_form.setupUi(this);
    setWindowTitle(tr("Form"));
    connect(m_form.btnClear, &QPushButton::clicked, this, &RemoteDesktopToolBar::onClicked);
    connect(m_form.btnClose, &QPushButton::clicked, this, &RemoteDesktopToolBar::onClicked);
    connect(m_form.btnDraw, &QPushButton::clicked, this, &RemoteDesktopToolBar::on_btnDraw_clicked);
}

RemoteDesktopToolBar::~RemoteDesktopToolBar() = default;

void RemoteDesktopToolBar::onClicked()
{
    if (sender() == m_form.btnClose)
        emit onMenuClicked(kMenuCloseStrip);
    else if (sender() == m_form.btnClear)
        emit onMenuClicked(kMenuClearDrawing);
}

void RemoteDesktopToolBar::on_btnDraw_clicked(bool checked)
{
    emit onMenuClicked(checked ? kMenuDrawOn : kMenuDrawOff);
}

void RemoteDesktopToolBar::setMenuHint(int hint)
{
    if (hint == kMenuDrawOn)
        m_form.btnDraw->setChecked(true);
    else if (hint == kMenuDrawOff)
        m_form.btnDraw->setChecked(false);
}

void RemoteDesktopToolBar::showEvent(QShowEvent *event)
{
    m_form.btnDraw->setChecked(false);
    QWidget::showEvent(event);
}
