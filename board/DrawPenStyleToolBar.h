// The pen-style bar: a floating panel in which the user picks the pen colour
// (eight fixed colours), width (5, 8 or 11) and opacity (0..255, shown as a
// truncated percentage). It keeps only its own current colour and reports
// every choice; the board window passes it on. A top-most tool window of its
// own, created by the board window with the window as parent. GUI thread.
#pragma once

#include <QColor>
#include <QVector>
#include <QWidget>

class QButtonGroup;
class QLabel;
class QPushButton;
class QSlider;

class DrawPenStyleToolBar : public QWidget
{
    Q_OBJECT

public:
    static constexpr int kDesignWidth = 256;
    static constexpr int kDesignHeight = 250;
    // Design gap from the screen's lower right corner.
    static constexpr int kGapX = 216;
    static constexpr int kGapY = 176;
    static constexpr int kWidths[3] = {5, 8, 11};

    explicit DrawPenStyleToolBar(QWidget *parent = nullptr);
    ~DrawPenStyleToolBar() override;

    QColor currentColor() const { return m_currentColor; }
    int opacity() const { return m_opacity; }
    QPushButton *colorButton(int index) const { return m_colorButtons.value(index); }
    QPushButton *widthButton(int index) const { return m_widthButtons.value(index); }
    QSlider *opacitySlider() const { return m_slider; }
    QString opacityText() const;

    // The percentage shown for an opacity: opacity * 100 / 255, truncated.
    static QString opacityPercentText(int opacity);

    // Makes `color` (alpha included) the current colour and reports it; the
    // checked button, the slider and the percentage stay as they are.
    void setCurrentColor(const QColor &color);
    void setCurrentWidth(int width);

signals:
    void draw_style_color(const QColor &color);
    void draw_style_width(int width);

public slots:
    // Runs on every value change, also while the slider is dragged.
    void on_horizontalSlider_valueChanged(int value);

private:
    void chooseColor(int index);
    void chooseWidth(int index);

    QColor m_currentColor;
    int m_currentWidth = 0;
    QButtonGroup *m_colorGroup = nullptr;
    QButtonGroup *m_widthGroup = nullptr;
    qint16 m_opacity = 255;
    // Once the opacity has been changed, a colour click reports the palette
    // colour twice: at alpha 255, then at the opacity. Receivers have always
    // seen the pair, and the second one is what stays current.
    bool m_opacityChanged = false;
    QVector<QPushButton *> m_colorButtons;
    QVector<QPushButton *> m_widthButtons;
    QSlider *m_slider = nullptr;
    QLabel *m_opacityLabel = nullptr;
    QLabel *m_opacityValue = nullptr;
};
