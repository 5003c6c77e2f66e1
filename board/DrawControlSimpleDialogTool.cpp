/*
 * Fills a panel of fixed size with a colour row and a pen width row from two tables, and reveals
 * it by animating the window's geometry. The height doubles as the state: 0 means folded, anything
 * else counts as unfolded, and a hidden picker is put back to the folded size before that test.
 * Button groups turn clicks into ids, which go out as colorJudge and sizeJudge. The strip supplies
 * its position with each toggle and each move; the picker does not look it up.
 */
#include "board/DrawControlSimpleDialogTool.h"

#include "board/OlderBoardSizes.h"
#include "widgets/ScreenScale.h"

#include <QButtonGroup>
#include <QHBoxLayout>
#include <QPropertyAnimation>
#include <QPushButton>
#include <QVBoxLayout>

namespace {

// One colour button. The colour reported and the background painted are separate fields, so they
// must be changed together: "green" in a style sheet is 0x00, 0x80, 0x00.
struct ColorButton
{
    const char *name;
    QColor color;
    const char *background;
    const char *checkedBorder;
    // Adds "border:none" to the unchecked style; the checked border applies either way.
    bool borderless;
};

// In button order; the group id is the index.
const ColorButton kColorButtons[] = {
    {"btn_color_1", QColor(0, 0, 0), "black", "#63e063", true},
    {"btn_color_2", QColor(255, 0, 0), "red", "#63e063", true},
    {"btn_color_3", QColor(0, 0, 255), "blue", "#63e063", true},
    {"btn_color_4", QColor(0x00, 0x80, 0x00), "green", "#63e063", true},
    {"btn_color_5", QColor(0xff, 0xa5, 0x00), "#ffA500", "#638363", true},
    {"btn_color_6", QColor(255, 255, 0), "yellow", "#638363", true},
    {"btn_color_7", QColor(255, 255, 255), "white", "#638363", true},
    {"btn_color_8", QColor(0x00, 0xff, 0x7f), "#00ff7f", "#638363", false},
};
// An index into the colour table, so 1 is red.
const int kCheckedColorId = 1;

// One pen width button. The width is also its id in the group, so widths must be distinct, and not
// -1, which makes the group choose an id of its own.
struct SizeButton
{
    const char *name;
    int width;
    const char *image;
};

const SizeButton kSizeButtons[] = {
    {"btn_size_1", 3, ":/res/Point_10.png"},
    {"btn_size_2", 7, ":/res/Point_20.png"},
    {"btn_size_3", 13, ":/res/Point_40.png"},
    {"btn_size_4", 16, ":/res/Point_50.png"},
    {"btn_size_5", 20, ":/res/Point_60.png"},
};
// A pen width, not an index: 3 selects the first button.
const int kCheckedSizeId = 3;

QPushButton *pickerButton(const char *name, const QString &style, QWidget *parent)
{
    auto *button = new QPushButton(parent);
    button->setObjectName(QLatin1String(name));
    // Both the group's exclusive choice and the ":checked" style rule depend on this.
    button->setCheckable(true);
    button->setFocusPolicy(Qt::NoFocus);
    button->setMinimumSize(1, 1);
    button->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Ignored);
    button->setStyleSheet(style);
    return button;
}

} // namespace

QList<QColor> DrawControlSimpleDialogTool::paletteColors()
{
    QList<QColor> colors;
    for (const ColorButton &b : kColorButtons)
        colors << b.color;
    return colors;
}

QList<int> DrawControlSimpleDialogTool::penWidths()
{
    QList<int> widths;
    for (const SizeButton &b : kSizeButtons)
        widths << b.width;
    return widths;
}

// The groups get no Qt parent because the unique pointers own them. As members they are destroyed
// before the base class deletes the buttons.
DrawControlSimpleDialogTool::DrawControlSimpleDialogTool(QWidget *parent)
    : QDialog(parent)
    , m_colors(paletteColors())
    , m_colorGroup(new QButtonGroup)
    , m_sizeGroup(new QButtonGroup)
{
    setObjectName(QStringLiteral("DrawControlSimpleDialogTool"));
    setWindowFlags(Qt::Tool | Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint);
    const ControlStripSizes sizes = ControlStripSizes::forScreenWidth(ScreenScale::primaryGeometry().width());
    m_foldedSize = sizes.pickerFolded;
    m_unfoldedSize = sizes.pickerUnfolded;
    m_unfoldedHeight = sizes.pickerHeight;
    // The sizes must be set by now, since the panel is fixed to the unfolded size while it is
    // built.
    buildForm();
    resize(m_foldedSize);
}

DrawControlSimpleDialogTool::~DrawControlSimpleDialogTool() = default;

void DrawControlSimpleDialogTool::buildForm()
{
    // The inner panel keeps the unfolded size; folding only clips it.
    m_panel = new QWidget(this);
    m_panel->setObjectName(QStringLiteral("widget"));
    m_panel->setAttribute(Qt::WA_StyledBackground, true);
    m_panel->setFixedSize(m_unfoldedSize);
    m_panel->setStyleSheet(QStringLiteral("QWidget#widget{background:#2f2f2f;}"));
    auto *rows = new QVBoxLayout(m_panel);
    rows->setContentsMargins(0, 0, 0, 0);
    rows->setSpacing(0);

    auto *colorRow = new QWidget(m_panel);
    colorRow->setObjectName(QStringLiteral("widget_color"));
    auto *colorLayout = new QHBoxLayout(colorRow);
    colorLayout->setContentsMargins(0, 0, 0, 0);
    colorLayout->setSpacing(0);
    m_colorGroup->setExclusive(true);
    int id = 0;
    for (const ColorButton &b : kColorButtons) {
        const QString style = QStringLiteral("QPushButton{background:%1;border-radius:0px;%2}"
                                             "QPushButton:checked{border:1px solid %3;}")
                                  .arg(QLatin1String(b.background),
                                       b.borderless ? QStringLiteral("border:none;") : QString(),
                                       QLatin1String(b.checkedBorder));
        QPushButton *button = pickerButton(b.name, style, colorRow);
        colorLayout->addWidget(button, 1);
        // Ids count up from 0 in table order and so match the positions in m_colors, which
        // ColorButtonJudge relies on.
        m_colorGroup->addButton(button, id++);
    }
    // Checking a button in code does not emit idClicked, so the initial choice is shown but not
    // reported to the strip. The same holds for the size row.
    m_colorGroup->button(kCheckedColorId)->setChecked(true);

    auto *sizeRow = new QWidget(m_panel);
    sizeRow->setObjectName(QStringLiteral("widget_size"));
    sizeRow->setAttribute(Qt::WA_StyledBackground, true);
    sizeRow->setStyleSheet(QStringLiteral("QWidget#widget_size{border-top:1px solid #808080;"
                                          "border-bottom:1px solid #808080;border-right:1px solid #808080;}"));
    auto *sizeLayout = new QHBoxLayout(sizeRow);
    sizeLayout->setContentsMargins(0, 0, 0, 0);
    sizeLayout->setSpacing(0);
    m_sizeGroup->setExclusive(true);
    for (const SizeButton &b : kSizeButtons) {
        const QString style = QStringLiteral("QPushButton{border-image:url(%1);border:none;}"
                                             "QPushButton:checked{background:#20ffffff;}")
                                  .arg(QLatin1String(b.image));
        QPushButton *button = pickerButton(b.name, style, sizeRow);
        sizeLayout->addWidget(button, 1);
        m_sizeGroup->addButton(button, b.width);
    }
    m_sizeGroup->button(kCheckedSizeId)->setChecked(true);

    // The rows share the height 25 : 33.
    rows->addWidget(colorRow, 25);
    // Used as stretch factors: a panel 58 pixels high gives the rows 25 and 33 pixels.
    rows->addWidget(sizeRow, 33);

    // idClicked also fires for a click on the button already checked, so the same choice can be
    // reported repeatedly.
    connect(m_colorGroup.get(), &QButtonGroup::idClicked, this, &DrawControlSimpleDialogTool::ColorButtonJudge);
    connect(m_sizeGroup.get(), &QButtonGroup::idClicked, this, &DrawControlSimpleDialogTool::SizeButtonJudge);
}

QPushButton *DrawControlSimpleDialogTool::colorButton(int id) const
{
    // An id that is not in the group gives null.
    return qobject_cast<QPushButton *>(m_colorGroup->button(id));
}

QPushButton *DrawControlSimpleDialogTool::sizeButton(int width) const
{
    return qobject_cast<QPushButton *>(m_sizeGroup->button(width));
}

void DrawControlSimpleDialogTool::Animation(QPoint stripPos)
{
    // A hidden picker starts folded on the strip. It is shown with the
    // unfolding's first non-empty frame: an X11 window cannot be mapped at
    // height 0, and one shown so is placed by the window manager instead.
    if (isHidden())
        setGeometry(QRect(stripPos, m_foldedSize));
    const QRect folded(stripPos, m_foldedSize);
    // The + 1 makes the picker's last pixel row cover the strip's first. With the strip at y 500
    // and a height of 58, the top is 443 and the last row is 443 + 57 = 500.
    const QRect unfolded(QPoint(stripPos.x(), stripPos.y() - m_unfoldedHeight + 1), m_unfoldedSize);
    // A press during an unfolding has a height above 0 and therefore folds, starting from the full
    // unfolded geometry, not from the current frame.
    if (height() != 0) {
        animateGeometry(unfolded, folded, true);
    } else {
        move(stripPos);
        animateGeometry(folded, unfolded, false);
    }
}

// One animation at a time: a press during a running one starts from where
// the picker is headed instead of fighting it.
void DrawControlSimpleDialogTool::animateGeometry(const QRect &from, const QRect &to, bool folding)
{
    // Animations delete themselves when stopped, and the QPointer then turns null instead of
    // dangling. An animation stopped early does not emit finished, so an interrupted folding does
    // not hide the picker.
    if (m_animation)
        m_animation->stop();
    // Each run gets a new object because folding and unfolding need different connections.
    auto *animation = new QPropertyAnimation(this, "geometry", this);
    animation->setDuration(m_animationMs);
    animation->setStartValue(from);
    animation->setEndValue(to);
    // A window of height 0 cannot be mapped on X11 (it shows as a one-pixel
    // line), so the folded picker is hidden; the next unfolding shows it.
    if (folding) {
        connect(animation, &QPropertyAnimation::finished, this, &QWidget::hide);
    } else {
        // The geometry is written before valueChanged is emitted, so the window appears with this
        // frame's size and place. Once it is visible, later frames skip the call.
        connect(animation, &QVariantAnimation::valueChanged, this, [this](const QVariant &value) {
            if (isHidden() && value.toRect().height() > 0)
                show();
        });
    }
    m_animation = animation;
    animation->start(QAbstractAnimation::DeleteWhenStopped);
}

void DrawControlSimpleDialogTool::moveToPos(QPoint stripPos)
{
    // The same top edge as the unfolded rectangle in Animation; the two formulas must stay equal,
    // or the picker would jump when the strip moves.
    move(stripPos.x(), stripPos.y() - m_unfoldedHeight + 1);
}

void DrawControlSimpleDialogTool::ColorButtonJudge(int id)
{
    // The check keeps at() within the list. For id 1 the name sent is "#ff0000", which the strip
    // parses back into a colour.
    if (id >= 0 && id < m_colors.size())
        emit colorJudge(id, m_colors.at(id).name());
}

void DrawControlSimpleDialogTool::SizeButtonJudge(int id)
{
    emit sizeJudge(id);
}
