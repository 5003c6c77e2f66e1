// The kit's font-rescaling interface: a widget records the font size of its
// designer style sheet once and can later re-apply the sheet with a new size.
//
// Usual order: recordStyle(), then setFontSize(int(fontSize() * factor)).
// Because the record is made once, repeating that gives the same sheet.
#pragma once

#include <QString>

class ZResolutionAdapter
{
public:
    virtual ~ZResolutionAdapter() = default;

    // Rebuild the sheet from the recorded template with the new font size and
    // apply it: 0 when applied, 1 when the current sheet rules the change out.
    virtual int setFontSize(int pixelSize) = 0;
    // The font size in pixels recorded from the sheet.
    virtual int fontSize() = 0;
    // Once in the widget's life: record font size and template. -1 when the
    // record was already made (nothing is done), 0 otherwise.
    virtual int recordStyle() = 0;
    // Keep the given text in the widget; 0.
    virtual int setStoredStyle(QString style) = 0;
};
