// A loading indicator: the animation ":/res/loader.gif" beside a "loading"
// text in 20-pixel bold white, centred in the widget's width. The animation
// runs only while the widget is shown.
#pragma once

#include <QWidget>

class QHBoxLayout;
class QLabel;
class QMovie;

class CircleLoadingProgressBar : public QWidget
{
    Q_OBJECT
public:
    explicit CircleLoadingProgressBar(QWidget *parent = nullptr);

    // Shows the text in place of the loading text.
    void setText(const QString &text);

    QLabel *spinnerLabel() const { return m_spinnerLabel; }
    QLabel *textLabel() const { return m_textLabel; }
    QMovie *movie() const { return m_movie; }

protected:
    void showEvent(QShowEvent *event) override;
    void hideEvent(QHideEvent *event) override;

private:
    QHBoxLayout *m_layout;
    QLabel *m_spinnerLabel;
    QMovie *m_movie;
    QLabel *m_textLabel;
};
