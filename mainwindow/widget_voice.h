// The volume popup of the connected page: a vertical slider 0..100 with the
// value shown above it. Every change of the value, by the user or through
// setVolume(), is reported once through sliderMoved(). A click outside
// closes it, as for every popup. GUI thread only.
#pragma once

#include <QWidget>

class MySlider;
class QLabel;

class widget_voice : public QWidget
{
    Q_OBJECT
public:
    explicit widget_voice(QWidget *parent = nullptr);

    // Font, and above a scale of 1 the size and the handle, for the scale.
    void setScale(float scale);
    // Moves the slider; values outside 0..100 are clamped. Nothing is
    // reported when the value does not change.
    void setVolume(int volume);
    int volume() const;

signals:
    void sliderMoved(int value);

public slots:
    void dealSliderMove(int value);

private:
    QLabel *m_value = nullptr;
    MySlider *m_slider = nullptr;
};
