// The kit's label: its designer sheet's font size (one declaration per line,
// "font-size: 14px;") can be replaced later by a scaled size without touching
// the other declarations, and its text can carry a fixed line height.
#pragma once

#include <QLabel>
#include <QStringList>

class ZLabel : public QLabel
{
    // No Q_OBJECT on purpose: Qt reports the class as QLabel, so QLabel type
    // selectors of the themes apply to it.
public:
    explicit ZLabel(QWidget *parent = nullptr);
    ~ZLabel() override;

    // Records the style sheet once: font size, line height and a template in
    // which every "font-size: N px" reads "font-size: %1px". A sheet that
    // mentions "image" records nothing. -1 when already made, 0 otherwise.
    int recordStyle();
    // The recorded font size; makes the record first when it is still pending.
    float fontSize();
    // Applies the template with the given size: 0 when applied, -1 when
    // nothing was done (no record, an image sheet, or no font size recorded).
    int setFontSize(int pixelSize);
    // Sets text with the recorded line height x factor: 0 when the line-height
    // form was used, -1 when the plain text was set.
    int setLineHeightText(const QString &text, float factor);
    // Replaces the colour line of the template and re-applies the sheet at
    // the screen's scale: 0, or -1 when no record was made yet.
    int setColor(const QString &color);

    float lineHeight() const { return m_lineHeight; }
    QString appliedStyle() const { return m_appliedStyle; }
    QString fontTemplate() const { return m_fontTemplate; }

private:
    QString m_fontTemplate;
    QString m_appliedStyle;
    QString m_color;
    QStringList m_templateLines;
    int m_fontSizeLine = -1;
    int m_colorLine = -1;
    bool m_recordPending = true;
    bool m_fontSizeRecorded = false;
    float m_fontSize = 0.0f;
    float m_lineHeight = 0.0f;
};
