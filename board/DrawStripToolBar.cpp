/*
 * Turns the form's button clicks into the one signal onMenuClicked, and takes hints back through
 * setMenuHint, which only sets the check mark and so cannot echo a hint to its sender.
 */
#include "board/DrawStripToolBar.h"

#include <QPushButton>

DrawStripToolBar::DrawStripToolBar(const QString &objectName, QWidget *parent)
    : QWidget(parent)
{
    setObjectName(objectName);
    m_form.setupUi(this);
    connect(m_form.btnClear, &QPushButton::clicked, this, &DrawStripToolBar::onClicked);
    connect(m_form.btnClose, &QPushButton::clicked, this, &DrawStripToolBar::onClicked);
    connect(m_form.btnDraw, &QPushButton::clicked, this, &DrawStripToolBar::on_btnDraw_clicked);
}

DrawStripToolBar::~DrawStripToolBar() = default;

void DrawStripToolBar::onClicked()
{
    // Called directly, not through a signal, sender() is null and no hint is sent.
    if (sender() == m_form.btnClose)
        emit onMenuClicked(kMenuCloseStrip);
    else if (sender() == m_form.btnClear)
        emit onMenuClicked(kMenuClearDrawing);
}

void DrawStripToolBar::on_btnDraw_clicked(bool checked)
{
    emit onMenuClicked(checked ? kMenuDrawOn : kMenuDrawOff);
}

void DrawStripToolBar::setMenuHint(int hint)
{
    if (hint == kMenuDrawOn)
        m_form.btnDraw->setChecked(true);
    else if (hint == kMenuDrawOff)
        m_form.btnDraw->setChecked(false);
}

void DrawStripToolBar::showEvent(QShowEvent *event)
{
    // setChecked() raises no clicked signal, so this reset sends no kMenuDrawOff.
    m_form.btnDraw->setChecked(false);
    QWidget::showEvent(event);
}
