// The older annotation board: a full-screen transparent window whose whole
// client area is the canvas (ScribbleArea), steered by the floating control
// strip (DrawControlSimpleDialog). No key and no close request closes it;
// only its slots do. Nothing in the program creates it yet. GUI thread only.
#pragma once

#include <QColor>
#include <QMainWindow>

class DrawControlSimpleDialog;
class ScribbleArea;

class DrawWindow : public QMainWindow
{
    Q_OBJECT

public:
    // The strip's left edge when the board opens.
    static constexpr int kControlLeft = 50;

    explicit DrawWindow(QWidget *parent = nullptr);
    ~DrawWindow() override;

    ScribbleArea *canvas() const { return m_canvas; }
    DrawControlSimpleDialog *controlDialog() const { return m_control; }

    // Clears the ink, hides the window, then the picker and the strip,
    // without signalling.
    void closeQuietly();

signals:
    // The window has been hidden by one of its own close paths.
    void signalClose();

public slots:
    void open_click();
    void Close_All();
    void close_click();
    void penColor(QColor newColor);
    void penWidth(int width);

protected:
    void keyPressEvent(QKeyEvent *event) override;
    void closeEvent(QCloseEvent *event) override;

private:
    ScribbleArea *m_canvas = nullptr;
    DrawControlSimpleDialog *m_control = nullptr;
};
