// The board bar: the white panel near the board's lower right corner with
// six image buttons (pen style, eraser, undo, redo, save, close). It only
// reports clicks and shows state through its images; the board window wires
// it. A child of the board window.
#pragma once

#include <QColor>
#include <QWidget>

class QPushButton;

class DrawBoardToolBar : public QWidget
{
    Q_OBJECT

public:
    static constexpr int kDesignWidth = 440;
    static constexpr int kDesignHeight = 70;
    // Design gap from the window's lower right corner.
    static constexpr int kGapX = 32;
    static constexpr int kGapY = 91;

    explicit DrawBoardToolBar(QWidget *parent = nullptr);
    ~DrawBoardToolBar() override;

    QPushButton *penButton() const { return m_open; }
    QPushButton *eraserButton() const { return m_clear; }
    QPushButton *undoButton() const { return m_last; }
    QPushButton *redoButton() const { return m_next; }
    QPushButton *saveButton() const { return m_save; }
    QPushButton *closeButton() const { return m_close; }

    // Shows a palette colour's pen icon on the pen-style button; any other
    // colour leaves the icon as it is.
    void setPenIcon(const QColor &color);
    // Gives the close button its hover image back (a click takes it away).
    void resetCloseButton();
    // The undo (redo) button's hover image: plain while there is nothing to
    // undo (redo), lit otherwise. The buttons stay enabled either way.
    void setLastHoverPlain();
    void setLastHoverLit();
    void setNextHoverPlain();
    void setNextHoverLit();

signals:
    void signal_btn_open_clicked(bool checked);
    void signal_btn_clear_clicked();
    void signal_btn_last_clicked();
    void signal_btn_next_clicked();
    void signal_btn_save_clicked();
    void signal_btn_close_clicked(bool checked);

public slots:
    void on_btn_open_clicked(bool checked);
    void on_btn_clear_clicked();
    void on_btn_last_clicked();
    void on_btn_next_clicked();
    void on_btn_save_clicked();
    void on_btn_close_clicked(bool checked);
    // Undo, redo and eraser may be checked (a stroke is not in progress), or
    // not (which also unchecks them).
    void eraserAndLastAndNextOpen();
    void eraserAndLastAndNextClose();

private:
    // The buttons behave as a radio set by hand: a click unchecks the others.
    void uncheckAllBut(QPushButton *keep);

    QPushButton *m_open = nullptr;
    QPushButton *m_clear = nullptr;
    QPushButton *m_last = nullptr;
    QPushButton *m_next = nullptr;
    QPushButton *m_save = nullptr;
    QPushButton *m_close = nullptr;
};
