// The kit's push button: records its designer sheet's font size and border
// radius once and re-applies the sheet with a scaled font size and a radius
// in proportion; can also take a built-in default look.
#pragma once

#include "widgets/FontStyle.h"
#include "widgets/StyleProperty.h"
#include "widgets/ZResolutionAdapter.h"

#include <QPushButton>

class ZPushButton : public ZResolutionAdapter, public QPushButton
{
    // No Q_OBJECT on purpose: Qt reports the class as QPushButton.
public:
    explicit ZPushButton(QWidget *parent = nullptr);
    ~ZPushButton() override;

    int setFontSize(int pixelSize) override;
    int fontSize() override;
    int recordStyle() override;
    int setStoredStyle(QString style) override;

    // The default look at the screen's scale: the recorded font size in
    // "微软雅黑", black, a half-pixel grey border, radius 5, grey background.
    int applyDefaultStyle();
    int applyStyleSheet(const QString &style);

    int borderRadius() const { return m_borderRadius; }
    QString styleTemplate() const { return m_styleTemplate; }
    QString appliedStyle() const { return m_appliedStyle; }
    QString storedStyle() const { return m_storedStyle; }

private:
    bool m_recordPending = true;
    int m_fontSize = 0;
    int m_borderRadius = 0;
    FontStyle m_fontGroup;
    StyleProperty m_border;
    StyleProperty m_radius;
    StyleProperty m_background;
    QString m_styleTemplate;
    QString m_appliedStyle;
    QString m_storedStyle;
};
