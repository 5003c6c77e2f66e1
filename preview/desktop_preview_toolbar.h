// The viewers' side menu: a narrow strip that slides in from the right edge
// with Home, Back, Draw (checkable), Clear and Close, each turned into a menu
// hint for the viewer's onMenuClicked(int). GUI thread only.
#pragma once

#include <QWidget>

class QPushButton;

class desktop_preview_toolbar : public QWidget
{
    Q_OBJECT
public:
    enum Hint {
        HintBack = 1,
        HintHome = 2,
        HintClose = 4,
        HintDrawOn = 8,
        HintDrawOff = 16,
        HintClear = 32,
    };

    explicit desktop_preview_toolbar(QWidget *parent = nullptr);

    // HintDrawOff unchecks the draw button, HintDrawOn checks it, anything
    // else does nothing; no signal results.
    void setDrawChecked(int hint);
    bool isDrawChecked() const;

    QPushButton *button(Hint hint) const;

signals:
    void onMenuClicked(int hint);

public slots:
    void onClicked();
    void on_btnDraw_clicked(bool checked);

private:
    QPushButton *btnHome = nullptr;
    QPushButton *btnBack = nullptr;
    QPushButton *btnDraw = nullptr;
    QPushButton *btnClear = nullptr;
    QPushButton *btnClose = nullptr;
};
