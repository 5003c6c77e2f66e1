// The kit's slider for horizontal use: groove, filled part and handle are
// drawn from a sheet built in code at the screen's scale in a colour of
// choice; a left click is reported as a jump request (jumpClicked) instead
// of moving the handle. Set Qt::Horizontal after construction.
#pragma once

#include <QSlider>
#include <QString>

class ZSlider : public QSlider
{
    Q_OBJECT
public:
    explicit ZSlider(QWidget *parent = nullptr);

    // Builds the sheet text from the primary screen and the colour; 0.
    int buildStyle();
    // Six hexadecimal digits without "#"; shows after the next applyStyle(); 0.
    int setColor(QString color);
    // buildStyle(), then applies the text to the slider; 0.
    int applyStyle();

    QString styleText() const { return m_styleText; }
    QString color() const { return m_colour; }

signals:
    void jumpClicked(int value);

protected:
    void mousePressEvent(QMouseEvent *event) override;

private:
    QString m_styleText;
    QString m_colour;
    QString m_grooveTemplate;
    QString m_subPageTemplate;
    QString m_handleTemplate;
};
