// A small frameless dialog: a title bar (icon, title, close button), two
// text lines, an OK button and a line for a link; it can show the program's
// version, a rights notice and the maker's web address. Closing deletes it.
#pragma once

#include <QDialog>

namespace Ui {
class messageBox;
}

class messageBox : public QDialog
{
    Q_OBJECT
public:
    explicit messageBox(QWidget *parent = nullptr);
    ~messageBox() override;

    // label_top: version; label_middle: rights notice; label_bottom: web address link.
    void fillVersionTexts();
    void setMessage(const QString &text);

private slots:
    void on_btn_close_clicked();

private:
    Ui::messageBox *ui;
};
