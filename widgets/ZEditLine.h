// The kit's line edit: records the font size of its designer sheet once and
// re-applies the sheet with a scaled size (UiScaler::scaleEditLineFonts).
#pragma once

#include "widgets/ZResolutionAdapter.h"

#include <QLineEdit>

class ZEditLine : public QLineEdit, public ZResolutionAdapter
{
    Q_OBJECT
public:
    explicit ZEditLine(QWidget *parent = nullptr);

    // 1 (nothing changed) when the sheet holds "image" or nothing was recorded.
    int setFontSize(int pixelSize) override;
    int fontSize() override;
    int recordStyle() override;
    int setStoredStyle(QString style) override;

    QString styleTemplate() const { return m_styleTemplate; }
    QString appliedStyle() const { return m_appliedStyle; }

signals:
    // Declared for users of the kit; the line edit never emits it itself.
    void signalLongPress();

private:
    bool m_recordPending = true;
    int m_recordedFontSize = 0;
    QString m_styleTemplate;
    QString m_appliedStyle;
    QString m_storedStyle;
};
