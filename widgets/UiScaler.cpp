/*
 * Applies a screen factor or a style to the descendants of a given root widget. Most methods
 * collect the whole subtree first, pick out one kind of widget by cast or class name, and change
 * its font, size or style sheet. Named styles go through the state style parser, which scales
 * their pixel values, and the result replaces the widget's own sheet. Sizes are cut to whole
 * pixels, not rounded.
 */
#include "widgets/UiScaler.h"

#include "app/QsLog.h"
#include "widgets/ScreenScale.h"
#include "widgets/StateStyleParser.h"
#include "widgets/StyleProperty.h"
#include "widgets/StyleRule.h"
#include "widgets/ZCombobox.h"
#include "widgets/ZEditLine.h"
#include "widgets/ZEditPlainText.h"
#include "widgets/ZLabel.h"
#include "widgets/ZPushButton.h"

#include <QLineEdit>
#include <QWidget>

#include <cstring>

namespace {

// Record, then set int(recorded x factor), for every descendant of kind T.
template <typename T>
void scaleAdapters(const UiScaler &scaler, QWidget *root, float factor)
{
    for (QObject *object : scaler.collectChildWidgets(root)) {
        // The list also holds layouts and other plain objects; the cast gives null for these and
        // they are skipped.
        if (T *widget = dynamic_cast<T *>(object)) {
            ZResolutionAdapter *adapter = widget;
            adapter->recordStyle();
            // The product is truncated: 15 at factor 1.25 gives 18.75 and is set as 18.
            const float size = float(adapter->fontSize()) * factor;
            adapter->setFontSize(int(size));
        }
    }
}

// Compares the exact meta-object name, so a subclass that declares Q_OBJECT is not matched, while
// one without the macro still reports "QPushButton" and is. The widget test comes first and makes
// the callers' static_cast to QWidget valid.
bool isPushButtonClass(const QObject *object)
{
    return object->isWidgetType()
           && std::strcmp(object->metaObject()->className(), "QPushButton") == 0;
}

} // namespace

UiScaler::UiScaler() : m_defaultColor(QStringLiteral("black"))
{
}

// Lists the direct children first and then each child's subtree in turn: a root with A (holding C)
// and B gives A, B, C. The root itself is left out, and null gives an empty list. The entries are
// bare pointers, so a loop over them must not delete descendants still to be visited.
QList<QObject *> UiScaler::collectChildWidgets(QObject *root) const
{
    QList<QObject *> result;
    if (!root)
        return result;
    const QObjectList children = root->children();
    result += children;
    for (QObject *child : children)
        result += collectChildWidgets(child);
    return result;
}

void UiScaler::scaleLabelFonts(QWidget *root, float factor) const
{
    for (QObject *object : collectChildWidgets(root)) {
        if (ZLabel *label = dynamic_cast<ZLabel *>(object)) {
            label->recordStyle();
            const float size = label->fontSize() * factor;
            label->setFontSize(int(size));
        }
    }
}

void UiScaler::scalePushButtonFonts(QWidget *root, float factor) const
{
    scaleAdapters<ZPushButton>(*this, root, factor);
}

void UiScaler::scaleEditLineFonts(QWidget *root, float factor) const
{
    scaleAdapters<ZEditLine>(*this, root, factor);
}

void UiScaler::scalePlainTextFonts(QWidget *root, float factor) const
{
    scaleAdapters<ZEditPlainText>(*this, root, factor);
}

void UiScaler::styleChildPushButtons(QWidget *root) const
{
    for (QObject *object : collectChildWidgets(root)) {
        if (ZPushButton *button = dynamic_cast<ZPushButton *>(object)) {
            button->recordStyle();
            button->applyDefaultStyle();
        }
    }
}

void UiScaler::restyleAllComboBoxes(QWidget *root) const
{
    for (QObject *object : collectChildWidgets(root)) {
        if (ZCombobox *box = dynamic_cast<ZCombobox *>(object))
            box->applyStyle();
    }
}

// Sets the current size only, so a layout that manages the button can change it again. 100 x 30 at
// factor 1.25 becomes 125 x 37.
void UiScaler::resizePushButtons(QWidget *root, int width, int height, float factor) const
{
    const float w = float(width) * factor;
    const float h = float(height) * factor;
    for (QObject *object : collectChildWidgets(root)) {
        if (isPushButtonClass(object))
            static_cast<QWidget *>(object)->resize(int(w), int(h));
    }
}

// Unlike resizePushButtons, this fixes both the minimum and maximum size, so layouts keep to it.
void UiScaler::fixPushButtonSizes(QWidget *root, int width, int height, float factor) const
{
    const float w = float(width) * factor;
    const float h = float(height) * factor;
    for (QObject *object : collectChildWidgets(root)) {
        if (isPushButtonClass(object))
            static_cast<QWidget *>(object)->setFixedSize(int(w), int(h));
    }
}

void UiScaler::setWidgetFontPixelSize(QWidget *widget, int pixelSize, int weight) const
{
    // Sizes outside 1 to 299 leave the font untouched; Qt does not accept a pixel size of zero or
    // less.
    if (!widget || pixelSize < 1 || pixelSize > 299)
        return;
    // Working on a copy of the current font keeps its family and other attributes.
    QFont font = widget->font();
    font.setPixelSize(pixelSize);
    font.setWeight(weight);
    widget->setFont(font);
}

void UiScaler::fitPlaceholder(QLineEdit *edit) const
{
    if (!edit || edit->placeholderText().isEmpty())
        return;
    // The entry's size hint is room for 17 "x" plus its frame, margins and
    // padding (style sheet included); swap the 17 "x" for the placeholder.
    const QFontMetrics metrics = edit->fontMetrics();
    // With an "x" of 7 px and a hint of 131 px the overhead is 12; a placeholder 180 px wide then
    // needs a minimum of 193, including one spare pixel. The font and style sheet must be set
    // before this call, as both are measured here.
    const int overhead = edit->sizeHint().width() - metrics.horizontalAdvance(QLatin1Char('x')) * 17;
    edit->setMinimumWidth(metrics.horizontalAdvance(edit->placeholderText()) + overhead + 1);
}

void UiScaler::applyNamedStyles(QWidget *root, const QStringList &classNames) const
{
    for (QObject *object : collectChildWidgets(root)) {
        if (!object->isWidgetType())
            continue;
        const QString className = QString::fromLatin1(object->metaObject()->className());
        QString type;
        for (const QString &entry : classNames) {
            // The class name may be any part of an entry. The first entry that contains it wins
            // and is used whole as the type in the new selectors.
            if (entry.contains(className)) {
                type = entry;
                break;
            }
        }
        if (type.isEmpty())
            continue;
        QWidget *widget = static_cast<QWidget *>(object);
        const QList<StyleRule> rules =
            parseNamedStateStyles(widget->styleSheet(), type.toUtf8(), widget->objectName().toUtf8());
        QByteArray sheet;
        for (const StyleRule &rule : rules)
            sheet += rule.toString();
        // Keeps the existing sheet when no rule was found. This also makes a second pass harmless
        // to the scaling: the sheet written below is a single line with braces, which the parser
        // does not take for a selector, so nothing is scaled twice.
        if (sheet.isEmpty())
            continue;
        widget->setStyleSheet(QString::fromUtf8(sheet));
        QLOG_DEBUG() << qPrintable(QStringLiteral("named style: ") + QString::fromUtf8(sheet));
    }
}

QString UiScaler::setWidgetBackground(QWidget *widget, int radius, const QString &color) const
{
    if (!widget)
        return QString();
    // The object name limits the rule to this widget; with an empty name the selector is plain
    // "QWidget" and reaches child widgets too.
    const StyleRule rule(widget->objectName().toUtf8(), "QWidget", QByteArray(), QByteArray());
    // The colour is passed as an argument, not as part of the format, so a "%" in it stays
    // literal. Radius 8 at scale 1.5 gives "border-radius:12px;".
    const QByteArray body =
        StyleProperty("background:", "%s;", color.toUtf8(), 0.0f, StyleProperty::kTextOnly).toString()
        + StyleProperty("border-radius:", "%.0fpx;", QByteArray(), float(radius), screenScaleFactor())
              .toString();
    const QString sheet = QString::fromUtf8(rule.toStyleSheet(body));
    // This replaces the widget's whole style sheet, so rules set earlier are lost.
    widget->setStyleSheet(sheet);
    return sheet;
}

// Callers share this one object and must not delete it, since the static pointer would go on being
// handed out.
UiScaler *uiScalerInstance()
{
    // Created once under the compiler's guard for statics; never destroyed,
    // so it outlives every window that uses it.
    static UiScaler *const instance = new UiScaler;
    return instance;
}
