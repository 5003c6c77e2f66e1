// Key presses on the test's X server, made through XTest on a connection of
// the test's own, as the keyboard would make them.
#pragma once

#include <QList>
#include <QString>

#include <memory>

typedef struct _XDisplay Display;

class XTestKeyboard
{
public:
    // Opens $DISPLAY; check isReady() before use.
    XTestKeyboard();
    ~XTestKeyboard();

    // The display is open and has the XTest extension.
    bool isReady() const;
    Display *display() const;

    // One key down or up; false (and the reason in error()) when the
    // keyboard map has no key for the symbol.
    bool key(quint32 keySym, bool down);
    // Holds the keys in order, then releases them in reverse order.
    bool press(const QList<quint32> &keySyms);
    QString error() const { return m_error; }

private:
    struct Closer
    {
        void operator()(Display *display) const;
    };
    std::unique_ptr<Display, Closer> m_display;
    bool m_hasXTest = false;
    QString m_error;
};
