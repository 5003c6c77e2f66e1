// Puts glyphs of the icon font carried in the resources
// (":/res/fontawesome-webfont.ttf") on labels and buttons.
#pragma once

#include <QChar>
#include <QFont>
#include <QObject>

class QAbstractButton;
class QLabel;

class IconHelper : public QObject
{
    // No Q_OBJECT: no signals or slots of its own.
public:
    // The parent is always the application object, whatever is passed.
    explicit IconHelper(QObject *parent = nullptr);

    // Gives the widget the icon font at `size` points and the glyph as its
    // text. The size stays in the helper's font for later calls.
    void applyIcon(QLabel *label, QChar glyph, int size = 12);
    void applyIcon(QAbstractButton *button, QChar glyph, int size = 12);

    QFont iconFont() const { return m_iconFont; }

private:
    QFont m_iconFont;
};
