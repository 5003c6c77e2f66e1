// A vertical draw strip: draw (on and off), clear and close buttons whose
// clicks become menu hints (DrawStripForm.h). The side panel's strip
// (RemoteDesktopToolBar) and the stand-alone one (RemoteDrawToolBar) are
// this strip under their own class and object names.
// GUI thread only.
#pragma once

#include "board/DrawStripForm.h"

#include <QWidget>

class DrawStripToolBar : public QWidget
{
    Q_OBJECT

public:
    ~DrawStripToolBar() override;

    QPushButton *drawButton() const { return m_form.btnDraw; }
    QPushButton *clearButton() const { return m_form.btnClear; }
    QPushButton *closeButton() const { return m_form.btnClose; }
    // See DrawStripForm::allowShrinking.
    void allowShrinking() { m_form.allowShrinking(this); }
    // Mirrors a hint on the draw button: drawing on checks it, drawing off
    // unchecks it, other hints change nothing.
    void setMenuHint(int hint);

signals:
    void onMenuClicked(int hint);

public slots:
    void onClicked();
    void on_btnDraw_clicked(bool checked);

protected:
    DrawStripToolBar(const QString &objectName, QWidget *parent);
    // Every showing starts with the draw button unchecked.
    void showEvent(QShowEvent *event) override;

private:
    DrawStripForm m_form;
};
