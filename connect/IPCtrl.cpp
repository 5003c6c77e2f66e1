/*
 * Joins four line edits into one address input and moves the focus between them as the user types.
 * Key presses pass through eventFilter() before the field handles them: separators and arrows may
 * move the focus at once, while digits go through signalTextChanged to slotTextChanged(), which
 * runs later and sees the new text. The order of m_fields is the order on screen, and text() and
 * the focus methods depend on it.
 */
#include "connect/IPCtrl.h"

#include "widgets/KitFonts.h"

#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QRegularExpressionValidator>

namespace {
// 0 to 255 without leading zeros.
const char kPartPattern[] = "^(0|[1-9]|[1-9][0-9]|1[0-9][0-9]|2([0-4][0-9]|5[0-5]))$";
} // namespace

IPCtrl::IPCtrl(QWidget *parent)
    : QFrame(parent)
{
    KitFonts::installAliases();
    setObjectName(QStringLiteral("IPCtrl"));
    resize(312, 37);
    setFrameShape(QFrame::StyledPanel);
    setFrameShadow(QFrame::Sunken);
    auto *layout = new QHBoxLayout(this);
    layout->setObjectName(QStringLiteral("horizontalLayout"));
    layout->setSpacing(10);
    layout->setContentsMargins(20, 0, 20, 0);
    QFont fieldFont(QString::fromUtf8(KitFonts::uiFamily()));
    fieldFont.setPointSize(12);
    QFont dotFont = fieldFont;
    dotFont.setWeight(QFont::Bold);
    const QRegularExpression part(QString::fromLatin1(kPartPattern));
    for (int i = 0; i < kFieldCount; ++i) {
        if (i > 0) {
            auto *dot = new QLabel(QStringLiteral("."), this);
            dot->setObjectName(i == 1 ? QStringLiteral("label") : QStringLiteral("label_%1").arg(i));
            dot->setFont(dotFont);
            dot->setAlignment(Qt::AlignBottom | Qt::AlignHCenter);
            layout->addWidget(dot);
        }
        auto *edit = new QLineEdit(this);
        edit->setObjectName(i == 0 ? QStringLiteral("lineEdit") : QStringLiteral("lineEdit_%1").arg(i + 1));
        edit->installEventFilter(this);
        edit->setFrame(false);
        edit->setAlignment(Qt::AlignCenter);
        QFont font = fieldFont;
        font.setStyleHint(QFont::Monospace, QFont::PreferDefault);
        font.setFixedPitch(true);
        edit->setFont(font);
        // The validator refuses a keystroke that can no longer lead to a valid part: "25" may grow
        // to "255" but not to "256". The field owns its validator.
        edit->setValidator(new QRegularExpressionValidator(part, edit));
        layout->addWidget(edit);
        m_fields.append(edit);
    }
    // Queued: the slot looks at the field after the key has taken effect.
    connect(this, &IPCtrl::signalTextChanged, this, &IPCtrl::slotTextChanged, Qt::QueuedConnection);
}

IPCtrl::~IPCtrl() = default;

QString IPCtrl::text() const
{
    QStringList parts;
    for (const QLineEdit *edit : m_fields) {
        if (edit->text().isEmpty())
            return QStringLiteral("NULL");
        parts << edit->text();
    }
    return parts.join(QLatin1Char('.'));
}

void IPCtrl::clear()
{
    for (QLineEdit *edit : qAsConst(m_fields))
        edit->clear();
    m_fields.first()->setFocus(Qt::OtherFocusReason);
}

void IPCtrl::focusNextField(int index)
{
    // The last field has no successor, so only the indexes 0 to 2 move on.
    if (index < 0 || index >= kFieldCount - 1)
        return;
    QLineEdit *next = m_fields.at(index + 1);
    next->setFocus();
    next->setCursorPosition(0);
    // With the old number selected, the next digit typed replaces it instead of being added to it.
    next->selectAll();
}

void IPCtrl::focusPreviousField(int index)
{
    if (index <= 0 || index >= kFieldCount)
        return;
    QLineEdit *previous = m_fields.at(index - 1);
    previous->setFocus();
    // The cursor goes behind the last digit, so that a further Backspace deletes from the end of
    // this field.
    previous->setCursorPosition(previous->text().size());
}

bool IPCtrl::eventFilter(QObject *watched, QEvent *event)
{
    // The base class filter returns false, and so does this one: the key still goes to the field
    // it was pressed in, even when the focus has moved on meanwhile.
    const bool result = QFrame::eventFilter(watched, event);
    if (event->type() != QEvent::KeyPress)
        return result;
    // For an object that is not a line edit the cast gives null, which is not in m_fields, so the
    // index is -1.
    const int i = m_fields.indexOf(qobject_cast<QLineEdit *>(watched));
    if (i < 0)
        return result;
    QLineEdit *edit = m_fields.at(i);
    auto *key = static_cast<QKeyEvent *>(event);
    switch (key->key()) {
    case Qt::Key_Comma:
    case Qt::Key_Period:
        if (!edit->text().isEmpty())
            focusNextField(i);
        break;
    case Qt::Key_0:
        // A part that starts with 0 is complete. The text is set here and the focus moves on; the
        // key then still reaches the old field, where the validator refuses "00". In a field
        // holding "1" the 0 is typed normally and gives "10".
        if (edit->text().isEmpty() || edit->text() == QLatin1String("0")) {
            edit->setText(QStringLiteral("0"));
            focusNextField(i);
        }
        emit signalTextChanged(edit);
        break;
    case Qt::Key_Backspace:
        if (edit->text().isEmpty() || edit->cursorPosition() == 0)
            focusPreviousField(i);
        break;
    case Qt::Key_Left:
        if (edit->cursorPosition() == 0)
            focusPreviousField(i);
        break;
    case Qt::Key_Right:
        if (edit->text().isEmpty() || edit->cursorPosition() == edit->text().size())
            focusNextField(i);
        break;
    default:
        emit signalTextChanged(edit);
        break;
    }
    return result;
}

void IPCtrl::slotTextChanged(QLineEdit *pEdit)
{
    const int i = m_fields.indexOf(pEdit);
    if (i < 0)
        return;
    // Moves on only when the third digit was typed at the end. After "25" and "5" the cursor
    // stands at 3 and the focus advances; a digit changed in the middle of "255" leaves it where
    // it is.
    const bool full = pEdit->text().size() == 3 && pEdit->cursorPosition() == pEdit->text().size();
    if ((full || pEdit->text() == QLatin1String("0")) && i < kFieldCount - 1) {
        QLineEdit *next = m_fields.at(i + 1);
        next->setFocus(Qt::OtherFocusReason);
        next->selectAll();
    }
}
