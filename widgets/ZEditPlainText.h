// The kit's plain-text edit: records the font size and corner radius of its
// designer sheet once and re-applies the sheet with a scaled size and a
// radius in proportion (UiScaler::scalePlainTextFonts).
#pragma once

#include "widgets/ZResolutionAdapter.h"

#include <QPlainTextEdit>

class ZEditPlainText : public QPlainTextEdit, public ZResolutionAdapter
{
    // No Q_OBJECT on purpose: Qt reports the class as QPlainTextEdit.
public:
    explicit ZEditPlainText(QWidget *parent = nullptr);

    // 1 (nothing changed) when the sheet holds "image" or nothing was recorded.
    int setFontSize(int pixelSize) override;
    int fontSize() override;
    int recordStyle() override;
    int setStoredStyle(QString style) override;

    int recordedRadius() const { return m_recordedRadius; }
    QString styleTemplate() const { return m_styleTemplate; }
    QString appliedStyle() const { return m_appliedStyle; }

private:
    bool m_recordPending = true;
    int m_recordedFontSize = 0;
    int m_recordedRadius = 0;
    QString m_styleTemplate;
    QString m_appliedStyle;
    QString m_storedStyle;
};
