// Lets the user set the name receivers show for this PC ("client_name"):
// 1 to 13 characters, stored without surrounding blanks. On OK the name is
// stored and signalNameChange() tells the main window; Cancel, the close
// button and Esc leave the stored name alone. GUI thread only.
#pragma once

#include "widgets/ShadowFrameDialog.h"

class QLabel;
class QLineEdit;

class DialogChangeName : public ShadowFrameDialog
{
    Q_OBJECT
public:
    static constexpr int kMaxNameLength = 13;

    explicit DialogChangeName(QWidget *parent = nullptr);

    // Fills the input with the stored name; call before each showing.
    void loadCurrentName();

signals:
    // A new name was stored.
    void signalNameChange();

private slots:
    void on_btn_ok_clicked();
    void on_btn_cancel_clicked();
    void on_btn_close_clicked();
    void textChangeEvent(const QString &name);

private:
    void buildForm();
    void applyScaledSizes();
    void initInput();

    QLineEdit *m_input = nullptr;
    QLabel *m_emptyWarning = nullptr;
};
