// The eraser bar: a small white panel above the board bar with the eraser
// mode switch and the clear-all button. A child of the board window.
#pragma once

#include <QWidget>

class QPushButton;

class DrawEraserToolBar : public QWidget
{
    Q_OBJECT

public:
    static constexpr int kDesignWidth = 150;
    static constexpr int kDesignHeight = 60;
    // Design gap from the window's lower right corner: the bar stands above
    // the board bar's eraser button.
    static constexpr int kGapX = 278;
    static constexpr int kGapY = 171;

    explicit DrawEraserToolBar(QWidget *parent = nullptr);
    ~DrawEraserToolBar() override;

    QPushButton *eraserModeButton() const { return m_clean; }
    QPushButton *clearAllButton() const { return m_clearAll; }

    // Unchecks the eraser-mode button without a signal: the canvas stays in
    // whichever mode it is; callers that mean to leave eraser mode say so.
    void uncheckEraser();

signals:
    void signal_draw_clear();
    void signal_draw_clean(bool on);

public slots:
    // Reports the mode, then shows it on the button. The board window calls
    // it with true when it opens the bar.
    void on_btn_eraser_clean_clicked(bool checked);
    void on_btn_eraser_clear_clicked();

private:
    QPushButton *m_clean = nullptr;
    QPushButton *m_clearAll = nullptr;
};
