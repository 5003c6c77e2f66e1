// The about dialog: logo, name and version of the program, and a button that
// asks for a software update check. Created once, shown any number of times.
// GUI thread only.
#pragma once

#include "widgets/ShadowFrameDialog.h"

class DialogAbout : public ShadowFrameDialog
{
    Q_OBJECT
public:
    explicit DialogAbout(QWidget *parent = nullptr);

    // The version it shows.
    static QString versionText();

signals:
    // The user asks for an update check; the dialog stays open.
    void updtateClickSignal();

private slots:
    void on_btn_close_clicked();
    void on_btn_update_clicked();

private:
    void buildForm();
    void applyScaling();
};
