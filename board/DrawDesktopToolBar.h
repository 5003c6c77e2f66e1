// The floating ball's own tool bar: a top-level copy of the board bar's
// layout with draw, close and save actions. The ball keeps it hidden; no
// flow of the board shows it.
#pragma once

#include <QColor>
#include <QWidget>

class QPushButton;

class DrawDesktopToolBar : public QWidget
{
    Q_OBJECT

public:
    explicit DrawDesktopToolBar(QWidget *parent = nullptr);
    ~DrawDesktopToolBar() override;

    QPushButton *drawButton() const { return m_draw; }
    QPushButton *saveButton() const { return m_save; }
    QPushButton *closeButton() const { return m_close; }

    // A palette colour's pen icon on the draw button (normal image only).
    void setPenIcon(const QColor &color);
    // Moves the bar to `pos` when one is given, then shows it.
    void showAt(const QPoint *pos);

signals:
    void signal_desktop_open_draw();
    void signal_desktop_close();
    void signal_desktop_save();

public slots:
    void on_draw_btn_clicked();
    void on_close_btn_clicked();
    void on_save_btn_clicked();

private:
    QPushButton *m_draw = nullptr;
    QPushButton *m_save = nullptr;
    QPushButton *m_close = nullptr;
};
