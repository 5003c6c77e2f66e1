// A window whose parts follow it when it is shown or hidden.
#pragma once

class QWidget;

class IDialogVisibility
{
public:
    virtual ~IDialogVisibility() = default;
    virtual void on_dialog_visibility_change(bool visiable) = 0;
    virtual void set_main_pos_ptr(QWidget *main) = 0;
};
