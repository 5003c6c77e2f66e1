// Rescales or restyles the kit widgets of a window in one call, right after
// its form is set up. One instance per process (uiScalerInstance()); GUI
// thread only; the helpers keep no state between calls.
#pragma once

#include <QList>
#include <QObject>
#include <QString>
#include <QStringList>

class QLineEdit;
class QWidget;

class UiScaler
{
public:
    UiScaler();

    // The root's children in order, then each child's descendants by the
    // same rule (first level first, then each subtree). Null gives empty.
    QList<QObject *> collectChildWidgets(QObject *root) const;

    // For every ZLabel / ZPushButton / ZEditLine / ZEditPlainText below root:
    // record its sheet, then set its font size to int(recorded x factor).
    void scaleLabelFonts(QWidget *root, float factor) const;
    void scalePushButtonFonts(QWidget *root, float factor) const;
    void scaleEditLineFonts(QWidget *root, float factor) const;
    void scalePlainTextFonts(QWidget *root, float factor) const;
    // Every ZPushButton: record its sheet, then give it the default look.
    void styleChildPushButtons(QWidget *root) const;
    // Every ZCombobox: rebuild its look for the current screen.
    void restyleAllComboBoxes(QWidget *root) const;
    // Push buttons here are descendants whose class name Qt reports as
    // "QPushButton" (plain ones and ZPushButton).
    void resizePushButtons(QWidget *root, int width, int height, float factor) const;
    void fixPushButtonSizes(QWidget *root, int width, int height, float factor) const;
    // Sets the font's pixel size and weight when the size is 1..299.
    void setWidgetFontPixelSize(QWidget *widget, int pixelSize, int weight) const;
    // Gives the entry the minimum width that shows its whole placeholder in
    // its current font (call again after the font or the text changes).
    void fitPlaceholder(QLineEdit *edit) const;
    // Restyles every descendant whose class name one of classNames contains,
    // through the state-style parser, with the first such entry as type.
    void applyNamedStyles(QWidget *root, const QStringList &classNames) const;
    // Sets and returns "QWidget#name{background:C;border-radius:Rpx;}" with R scaled.
    QString setWidgetBackground(QWidget *widget, int radius, const QString &color) const;

    void setDefaultColor(const QString &color) { m_defaultColor = color; }
    QString defaultColor() const { return m_defaultColor; }

private:
    QString m_defaultColor;
};

// The process-wide scaler, created on the first call (safe from any thread)
// and kept until the process ends; never null.
UiScaler *uiScalerInstance();
