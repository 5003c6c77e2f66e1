/*
 * Builds the panel from nested stretch layouts and turns its clicks and slider moves into signals.
 * Palette clicks and the slider meet in m_currentColor: a click replaces the whole colour, the
 * slider only its alpha, and both then emit draw_style_color. m_opacity and m_opacityChanged carry
 * the slider's setting over to later palette clicks. The constructor sets its initial checks and
 * values before it connects the matching signals, so building the bar runs none of the handlers.
 */
#include "board/DrawPenStyleToolBar.h"

#include "board/BoardScale.h"
#include "board/PenPalette.h"
#include "widgets/ScreenScale.h"
#include "widgets/UiScaler.h"
#include "widgets/ZLabel.h"

#include <QButtonGroup>
#include <QHBoxLayout>
#include <QPushButton>
#include <QSlider>
#include <QVBoxLayout>

namespace {

const char kBarSheet[] = "QWidget #DrawPenStyleToolBar{\nbackground: #00000000;\n\n}\n\n\n";
const char kPanelSheet[] = "QWidget #widget{\nbackground:white;\n\tborder:1px solid #EEEEEE;\n}";

QString labelSheet()
{
    return QStringLiteral("color: rgb(0, 0, 0);\nfont-size: 12px;\nfont-family:\"") + QString::fromUtf8("微软雅黑")
        + QStringLiteral("\";");
}

// The name picks both pictures: "btn_color_6" shows btn_color_6.png, and btn_color_6_on.png while
// checked. choiceButton also uses it as the object name, so renaming a button changes the pictures
// it looks for.
QString choiceSheet(const QString &name)
{
    const QString image = QStringLiteral("border-image:url(%1);background-repeat:no-repeat;"
                                         "background-position:center;background-origin:border;border:0px;");
    return QStringLiteral("QPushButton{") + image.arg(boardImage(name + QStringLiteral(".png")))
        + QStringLiteral("}QPushButton:checked{") + image.arg(boardImage(name + QStringLiteral("_on.png")))
        + QStringLiteral("}");
}

QPushButton *choiceButton(QWidget *parent, const QString &name)
{
    auto *button = new QPushButton(parent);
    button->setObjectName(name);
    button->setCheckable(true);
    button->setCursor(Qt::PointingHandCursor);
    button->setFocusPolicy(Qt::NoFocus);
    // Ignored: the stretch factors alone share out the rows.
    button->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Ignored);
    button->setMinimumSize(0, 0);
    button->setStyleSheet(choiceSheet(name));
    return button;
}

// A row (or column) of items with stretch factors; a null item is a gap.
void fill(QBoxLayout *layout, const QList<QPair<QObject *, int>> &items)
{
    layout->setSpacing(0);
    layout->setContentsMargins(0, 0, 0, 0);
    // The null test has to come first: qobject_cast gives null for a null item as well, which
    // would then be taken for a layout. Whatever is neither null nor a widget must be a QLayout,
    // since the static_cast does not check.
    for (const auto &item : items) {
        if (!item.first)
            layout->addStretch(item.second);
        else if (auto *widget = qobject_cast<QWidget *>(item.first))
            layout->addWidget(widget, item.second);
        else
            layout->addLayout(static_cast<QLayout *>(item.first), item.second);
    }
}

QString px(int designLength, int screenWidth)
{
    return QString::number(boardScaledLength(designLength, screenWidth)) + QStringLiteral("px");
}

// Style sheet lengths are plain pixels and do not follow the layout, so each is scaled here for
// the screen width w. The radius of 5 is half the groove's height of 10, which rounds its ends.
QString sliderSheet(int w)
{
    const QString blanks(41, QLatin1Char(' '));
    return QStringLiteral("QSlider::groove:horizontal{ width:") + px(90, w) + QStringLiteral(";height:") + px(10, w)
        + QStringLiteral("; left:0px; right: 0px;  border:0px; background:rgb(213, 214, 215);border-radius:")
        + px(5, w) + QStringLiteral(";}") + blanks
        // "heght" as the sheet has always read: the handle keeps the groove's height.
        + QStringLiteral("QSlider::handle:horizontal{ heght:") + px(10, w) + QStringLiteral(";width:") + px(10, w)
        + QStringLiteral(";margin-left:") + px(-5, w) + QStringLiteral(";background:rgb(242, 233, 233);border-radius:")
        + px(5, w) + QStringLiteral(";}") + blanks
        + QStringLiteral("QSlider::sub-page:horizontal{background:rgb(18, 68, 235);border-radius:") + px(4, w)
        + QStringLiteral(";}");
}

} // namespace

// Before C++17 a static constexpr array indexed at run time, as in chooseWidth, needs this
// definition outside the class or linking fails.
constexpr int DrawPenStyleToolBar::kWidths[3];

DrawPenStyleToolBar::DrawPenStyleToolBar(QWidget *parent)
    : QWidget(parent)
{
    // The form.
    setObjectName(QStringLiteral("DrawPenStyleToolBar"));
    resize(kDesignWidth, kDesignHeight);
    setStyleSheet(QString::fromLatin1(kBarSheet));
    auto *panel = new QWidget(this);
    panel->setObjectName(QStringLiteral("widget"));
    panel->setStyleSheet(QString::fromLatin1(kPanelSheet));
    panel->setAttribute(Qt::WA_StyledBackground);
    auto *outer = new QHBoxLayout(this);
    fill(outer, {{panel, 0}});

    auto *widthColumn = new QVBoxLayout();
    for (int i = 0; i < 3; ++i)
        m_widthButtons << choiceButton(panel, QStringLiteral("btn_width_%1").arg(i + 1));
    // The factors are design pixels: 22 + 17 + 11 + 17 + 11 + 17 = 95, the height topRow gets in
    // the panel. The selector column beside it adds up to 95 too, so change both together.
    fill(widthColumn, {{nullptr, 22}, {m_widthButtons[0], 17}, {nullptr, 11}, {m_widthButtons[1], 17},
                       {nullptr, 11}, {m_widthButtons[2], 17}});

    auto *selector = new QWidget(panel);
    selector->setObjectName(QStringLiteral("widget_opacity_selector"));
    auto *labelLabel = new ZLabel(selector);
    labelLabel->setObjectName(QStringLiteral("label_rgba"));
    labelLabel->setStyleSheet(labelSheet());
    labelLabel->setText(tr("str_opacity"));
    auto *valueLabel = new ZLabel(selector);
    valueLabel->setObjectName(QStringLiteral("label_rgba_value"));
    valueLabel->setStyleSheet(labelSheet());
    m_opacityLabel = labelLabel;
    m_opacityValue = valueLabel;
    m_slider = new QSlider(Qt::Horizontal, selector);
    m_slider->setObjectName(QStringLiteral("horizontalSlider"));
    // The maximum goes first: a new QSlider ends at 99 and would cut the value 255 down to that.
    // 255 also matches the initial m_opacity.
    m_slider->setMaximum(255);
    m_slider->setValue(255);
    m_slider->setTickPosition(QSlider::NoTicks);
    auto *labelRow = new QHBoxLayout();
    fill(labelRow, {{nullptr, 2}, {labelLabel, 38}, {valueLabel, 31}, {nullptr, 25}});
    auto *selectorColumn = new QVBoxLayout(selector);
    fill(selectorColumn, {{nullptr, 65}, {labelRow, 15}, {m_slider, 15}});

    auto *topRow = new QHBoxLayout();
    fill(topRow, {{nullptr, 12}, {widthColumn, 104}, {nullptr, 16}, {selector, 96}, {nullptr, 28}});

    for (int i = 0; i < kPenPaletteSize; ++i)
        m_colorButtons << choiceButton(panel, QStringLiteral("btn_color_%1").arg(i + 1));
    auto colorRow = [this](int first) {
        auto *row = new QHBoxLayout();
        fill(row, {{nullptr, 22}, {m_colorButtons[first], 48}, {nullptr, 6}, {m_colorButtons[first + 1], 48},
                   {nullptr, 6}, {m_colorButtons[first + 2], 48}, {nullptr, 6}, {m_colorButtons[first + 3], 48},
                   {nullptr, 22}});
        return row;
    };
    auto *colorBlock = new QVBoxLayout();
    fill(colorBlock, {{colorRow(0), 48}, {nullptr, 17}, {colorRow(4), 48}});

    auto *panelColumn = new QVBoxLayout(panel);
    // 95 + 22 + 113 + 20 = 250, the design height, with 113 being the colour block's own 48 + 17 +
    // 48.
    fill(panelColumn, {{topRow, 95}, {nullptr, 22}, {colorBlock, 113}, {nullptr, 20}});

    m_colorButtons[5]->setChecked(true);
    m_widthButtons[1]->setChecked(true);

    // Construction proper.
    setWindowFlags(Qt::Tool | Qt::FramelessWindowHint | Qt::WindowSystemMenuHint | Qt::WindowStaysOnTopHint);
    // As a window of its own the bar is placed in screen coordinates, hence the whole rectangle
    // and not just a size. The move comes before the scaling resize, while size() is still the
    // design size.
    const QRect screen = boardScreenGeometry();
    move(boardCornerPosition(size(), kGapX, kGapY, screen));
    m_opacityValue->setText(opacityPercentText(m_opacity));
    m_currentColor = penPaletteColor(1);
    for (int i = 0; i < kPenPaletteSize; ++i)
        connect(m_colorButtons[i], &QPushButton::clicked, this, [this, i] { chooseColor(i); });
    for (int i = 0; i < 3; ++i)
        connect(m_widthButtons[i], &QPushButton::clicked, this, [this, i] { chooseWidth(i); });
    // Two groups, so that picking a width leaves the checked colour alone. Clicking the button
    // that is already checked keeps it checked but still raises clicked, so the choice is reported
    // again.
    m_colorGroup = new QButtonGroup(this);
    m_colorGroup->setExclusive(true);
    for (int i = 0; i < kPenPaletteSize; ++i)
        m_colorGroup->addButton(m_colorButtons[i], i);
    m_widthGroup = new QButtonGroup(this);
    m_widthGroup->setExclusive(true);
    for (int i = 0; i < 3; ++i)
        m_widthGroup->addButton(m_widthButtons[i], i);
    resize(boardScaledSize(QSize(kDesignWidth, kDesignHeight), screen.width()));
    m_slider->setStyleSheet(sliderSheet(screen.width()));
    uiScalerInstance()->scaleLabelFonts(selector, scaleFactorForSize(screen.width(), screen.height()));
    // Connected after the initial setValue(255); otherwise that call would set m_opacityChanged
    // and the very first colour click would report two colours.
    connect(m_slider, &QSlider::valueChanged, this, &DrawPenStyleToolBar::on_horizontalSlider_valueChanged);
}

DrawPenStyleToolBar::~DrawPenStyleToolBar() = default;

QString DrawPenStyleToolBar::opacityPercentText(int opacity)
{
    // Integer division: 254 gives 25400 / 255 = 99, so only 255 shows 100%, while 1 and 2 show 0%.
    return QString::number(opacity * 100 / 255) + QLatin1Char('%');
}

QString DrawPenStyleToolBar::opacityText() const
{
    return m_opacityValue->text();
}

void DrawPenStyleToolBar::setCurrentColor(const QColor &color)
{
    // Stored before the signal, so a directly connected receiver that asks currentColor() gets the
    // new colour.
    m_currentColor = color;
    emit draw_style_color(m_currentColor);
}

void DrawPenStyleToolBar::setCurrentWidth(int width)
{
    m_currentWidth = width;
    emit draw_style_width(width);
}

// With the slider moved to 128, a click emits the palette colour at alpha 255 and then at 128.
// m_opacityChanged stays set even when the slider returns to 255; the click then reports the same
// colour twice.
void DrawPenStyleToolBar::chooseColor(int index)
{
    setCurrentColor(penPaletteColor(index));
    if (m_opacityChanged)
        setCurrentColor(penPaletteColor(index, m_opacity));
}

void DrawPenStyleToolBar::chooseWidth(int index)
{
    // The index is not checked and must be 0 to 2; the constructor's loop passes just these.
    setCurrentWidth(kWidths[index]);
}

void DrawPenStyleToolBar::on_horizontalSlider_valueChanged(int value)
{
    // The slot is public, so the value is bounded before the narrowing cast: 300 becomes 255 and
    // -5 becomes 0.
    m_opacity = static_cast<qint16>(qBound(0, value, 255));
    m_currentColor.setAlpha(m_opacity);
    // Sent before the label is updated: a directly connected receiver that reads opacityText()
    // still gets the previous percentage, while opacity() is already new.
    emit draw_style_color(m_currentColor);
    m_opacityValue->setText(opacityPercentText(m_opacity));
    m_opacityChanged = true;
}
