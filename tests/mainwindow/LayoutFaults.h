// Whether a window shows each of its controls whole: no control reaches
// past the widget that holds it, no two visible controls overlap, and each
// text fits the control that shows it (its font's width and height within
// the control's content). Shared by the tests that lay windows out on a
// small logical screen (scale 2 on 1080p).
#pragma once

#include <QAbstractButton>
#include <QAbstractScrollArea>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QStringList>
#include <QStyle>
#include <QTextDocument>
#include <QWidget>

namespace layoutcheck {

inline QString describe(const QWidget *widget)
{
    QString name = widget->objectName();
    if (name.isEmpty())
        name = QString::fromLatin1(widget->metaObject()->className());
    return name;
}

inline QString rectText(const QRect &r)
{
    return QStringLiteral("%1,%2 %3x%4").arg(r.x()).arg(r.y()).arg(r.width()).arg(r.height());
}

// What a user reads or presses: buttons, texts, pictures, entries.
inline bool isControl(const QWidget *widget)
{
    if (qobject_cast<const QAbstractButton *>(widget) || qobject_cast<const QLineEdit *>(widget)
        || qobject_cast<const QComboBox *>(widget))
        return true;
    if (const auto *label = qobject_cast<const QLabel *>(widget))
        return !label->text().isEmpty() || (label->pixmap() && !label->pixmap()->isNull());
    return false;
}

// Lies within a scroll area's viewport, where a part beyond the visible
// rows is what the scroll bar is for.
inline bool scrolled(const QWidget *widget, const QWidget *root)
{
    for (const QWidget *w = widget->parentWidget(); w && w != root; w = w->parentWidget()) {
        if (const auto *area = qobject_cast<const QAbstractScrollArea *>(w->parentWidget())) {
            if (area->viewport() == w)
                return true;
        }
    }
    return false;
}

// The part of the widget that its holders leave visible, in its own
// coordinates.
inline QRect visibleRect(const QWidget *widget, const QWidget *root)
{
    QRect visible = widget->rect();
    for (const QWidget *holder = widget->parentWidget(); holder; holder = holder->parentWidget()) {
        visible &= QRect(holder->mapTo(widget->window(), QPoint(0, 0)) - widget->mapTo(widget->window(), QPoint(0, 0)),
                         holder->size());
        if (holder == root)
            break;
    }
    return visible;
}

// The text of a control does not show whole: its line, as wide as the
// font's advance and as high as its height, placed by the control's
// alignment, reaches past the content or past what the holders leave
// visible.
inline QString textFault(const QWidget *widget, const QWidget *root)
{
    QString text;
    QRect content = widget->contentsRect();
    bool wraps = false;
    if (const auto *label = qobject_cast<const QLabel *>(widget)) {
        if (label->textFormat() == Qt::RichText
            || (label->textFormat() == Qt::AutoText && Qt::mightBeRichText(label->text())))
            return QString();
        text = label->text();
        wraps = label->wordWrap();
        const int margin = label->margin();
        content.adjust(margin, margin, -margin, -margin);
    } else if (const auto *button = qobject_cast<const QAbstractButton *>(widget)) {
        text = button->text();
    } else {
        return QString();
    }
    if (text.isEmpty())
        return QString();
    const QFontMetrics metrics(widget->font());
    Qt::Alignment alignment = Qt::AlignCenter;
    if (const auto *label = qobject_cast<const QLabel *>(widget))
        alignment = label->alignment();
    const QRect visible = visibleRect(widget, root);
    if (wraps) {
        const QRect needed = metrics.boundingRect(QRect(0, 0, content.width(), 100000),
                                                  Qt::TextWordWrap | Qt::AlignLeft, text);
        const QRect lines = QStyle::alignedRect(widget->layoutDirection(), alignment, needed.size(), content);
        if (needed.height() > content.height() || needed.width() > content.width() || !visible.contains(lines))
            return QStringLiteral("%1: \"%2\" needs %3x%4 in %5x%6")
                .arg(describe(widget), text)
                .arg(needed.width())
                .arg(needed.height())
                .arg(content.width())
                .arg(content.height());
        return QString();
    }
    const int width = metrics.horizontalAdvance(text);
    const QRect line = QStyle::alignedRect(widget->layoutDirection(), alignment,
                                           QSize(width, metrics.height()), content);
    if (width > content.width() || metrics.height() > content.height() || !visible.contains(line))
        return QStringLiteral("%1: \"%2\" needs %3x%4 in %5x%6")
            .arg(describe(widget), text)
            .arg(width)
            .arg(metrics.height())
            .arg(content.width())
            .arg(content.height());
    return QString();
}

// Everything below root that does not show whole.
inline QStringList layoutFaults(QWidget *root)
{
    QStringList faults;
    QList<QWidget *> controls;
    for (QWidget *widget : root->findChildren<QWidget *>()) {
        if (!widget->isVisibleTo(root) || widget->isWindow())
            continue;
        QWidget *parent = widget->parentWidget();
        const QRect placed = widget->geometry();
        if (!scrolled(widget, root) && !parent->rect().contains(placed) && !placed.isEmpty())
            faults << QStringLiteral("%1 at %2 leaves %3 (%4)")
                          .arg(describe(widget), rectText(placed), describe(parent), rectText(parent->rect()));
        if (!isControl(widget))
            continue;
        const QString text = textFault(widget, root);
        if (!text.isEmpty())
            faults << text;
        if (const auto *label = qobject_cast<const QLabel *>(widget)) {
            if (label->pixmap() && !label->pixmap()->isNull() && !label->hasScaledContents()) {
                const QSize picture = label->pixmap()->size() / label->pixmap()->devicePixelRatioF();
                if (picture.width() > label->contentsRect().width() || picture.height() > label->contentsRect().height())
                    faults << QStringLiteral("%1: picture %2x%3 in %4")
                                  .arg(describe(widget))
                                  .arg(picture.width())
                                  .arg(picture.height())
                                  .arg(rectText(label->contentsRect()));
            }
        }
        if (!scrolled(widget, root))
            controls << widget;
    }
    // No two controls share a pixel (one inside the other is a control
    // drawn on its holder, which the check above covers).
    for (int i = 0; i < controls.size(); ++i) {
        const QRect a(controls[i]->mapTo(root, QPoint(0, 0)), controls[i]->size());
        for (int j = i + 1; j < controls.size(); ++j) {
            if (controls[i]->isAncestorOf(controls[j]) || controls[j]->isAncestorOf(controls[i]))
                continue;
            const QRect b(controls[j]->mapTo(root, QPoint(0, 0)), controls[j]->size());
            if (a.intersects(b))
                faults << QStringLiteral("%1 at %2 overlaps %3 at %4")
                              .arg(describe(controls[i]), rectText(a), describe(controls[j]), rectText(b));
        }
    }
    return faults;
}

// What of a control is drawn to be seen: a label's line of text (where its
// alignment puts it), a button with a text whole (its frame); empty for
// the rest (a picture button draws its picture inside its box).
inline QRect drawnPart(const QWidget *widget)
{
    if (const auto *label = qobject_cast<const QLabel *>(widget)) {
        if (label->text().isEmpty() || label->wordWrap())
            return QRect();
        const QFontMetrics metrics(label->font());
        return QStyle::alignedRect(label->layoutDirection(), label->alignment(),
                                   QSize(metrics.horizontalAdvance(label->text()), metrics.height()),
                                   label->contentsRect());
    }
    if (const auto *button = qobject_cast<const QAbstractButton *>(widget))
        return button->text().isEmpty() ? QRect() : button->rect();
    return QRect();
}

// Controls on a window's rounded panel keep off its rim: a text or a text
// button that touches the panel's edge sits on it.
inline QStringList panelEdgeFaults(QWidget *panel)
{
    QStringList faults;
    const QRect inside = panel->rect().adjusted(1, 1, -1, -1);
    for (QWidget *widget : panel->findChildren<QWidget *>()) {
        if (!widget->isVisibleTo(panel) || scrolled(widget, panel))
            continue;
        const QRect drawn = drawnPart(widget);
        if (drawn.isEmpty())
            continue;
        const QRect placed = drawn.translated(widget->mapTo(panel, QPoint(0, 0)));
        if (!inside.contains(placed))
            faults << QStringLiteral("%1 at %2 sits on the edge of %3 (%4)")
                          .arg(describe(widget), rectText(placed), describe(panel), rectText(panel->rect()));
    }
    return faults;
}

} // namespace layoutcheck
