/*
 * Builds the popup's layout in code and keeps slider, number and listeners in step. The slider
 * holds the only copy of the volume: a drag and setVolume() both end in its valueChanged signal,
 * which runs dealSliderMove() to emit sliderMoved() and rewrite the label. setScale() works apart
 * from that path and touches only looks and size.
 */
#include "mainwindow/widget_voice.h"

#include "widgets/KitFonts.h"
#include "widgets/MySlider.h"

#include <QLabel>
#include <QVBoxLayout>
#include <QtDebug>

namespace {

const QString kFormSliderStyle = QStringLiteral(
    "QSlider::add-page:vertical{\nbackground:#DC4B29;\nborder-radius:2px;\n}\n"
    "QSlider::sub-page:vertical{\nbackground:#cccccc;\nborder-radius:2px;\n}\n"
    "QSlider::groove:vertical{\nborder:1px solid #999999;\nwidth:3px;\nborder-radius:2px;\n}\n"
    "QSlider::handle:vertical{\nheight:18px;\nwidth:18px;\nborder-radius:9px;\nborder:none;\n"
    "margin-left:-8px;\nmargin-right:-8px;\nmargin-top:-1px;\nmargin-bottom:-1px;\nbackground:#DC4B29;\n}");

} // namespace

widget_voice::widget_voice(QWidget *parent) : QWidget(parent)
{
    KitFonts::installAliases();
    setObjectName(QStringLiteral("widget_voice"));
    setWindowTitle(QStringLiteral("Form"));
    resize(56, 180);
    // The rules select by object name, so the image stays off the label and slider inside;
    // renaming either widget drops its rule.
    setStyleSheet(QStringLiteral(
        "QWidget#widget_voice{\nborder-image:url(:/res/ui/connected_volume_background.png);\n}\n"
        "QWidget#widget_voice_main{\nborder-image:url(:/res/ui/connected_volume_background.png);\n}"));

    auto *outer = new QVBoxLayout(this);
    outer->setObjectName(QStringLiteral("verticalLayout_2"));
    outer->setContentsMargins(0, 0, 0, 0);
    outer->setSpacing(0);
    auto *main = new QWidget(this);
    main->setObjectName(QStringLiteral("widget_voice_main"));
    outer->addWidget(main);
    auto *column = new QVBoxLayout(main);
    column->setObjectName(QStringLiteral("verticalLayout"));
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);

    m_value = new QLabel(main);
    m_value->setObjectName(QStringLiteral("labelVol"));
    m_value->setFont(QFont(QStringLiteral("微软雅黑")));
    m_value->setStyleSheet(QStringLiteral("color:#DC4B29"));
    m_value->setAlignment(Qt::AlignCenter);
    m_value->setText(QStringLiteral("0"));

    auto *sliderRow = new QWidget(main);
    sliderRow->setObjectName(QStringLiteral("widget"));
    auto *row = new QHBoxLayout(sliderRow);
    row->setObjectName(QStringLiteral("horizontalLayout"));
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(0);
    m_slider = new MySlider(sliderRow);
    m_slider->setObjectName(QStringLiteral("slider_voice"));
    m_slider->setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Preferred);
    m_slider->setMinimumSize(2, 0);
    m_slider->setOrientation(Qt::Vertical);
    m_slider->setValue(23);
    m_slider->setStyleSheet(kFormSliderStyle);
    row->addStretch(1);
    row->addWidget(m_slider, 20);
    row->addStretch(1);

    // The stretches add up to 28 shares: of 180 px the label gets about 26 and the slider row
    // about 116, if their minimum heights allow.
    column->addStretch(2);
    column->addWidget(m_value, 4);
    column->addWidget(sliderRow, 18);
    column->addStretch(4);

    m_slider->setRange(0, 100);
    // Connected after the starting value and range are set, so construction itself emits no
    // sliderMoved().
    connect(m_slider, &QSlider::valueChanged, this, &widget_voice::dealSliderMove);
    setWindowFlags(Qt::Popup | Qt::FramelessWindowHint | Qt::NoDropShadowWindowHint);
    setAttribute(Qt::WA_TranslucentBackground);
}

// Emits before the label changes, so a directly connected slot still sees the old text. Calling
// this slot directly reports a value without moving the slider.
void widget_voice::dealSliderMove(int value)
{
    qDebug() << "slide value " << value;
    emit sliderMoved(value);
    m_value->setText(QString::number(value));
}

void widget_voice::setVolume(int volume)
{
    // With QSlider's default tracking this changes the value too, so a caller that sets a new
    // volume gets sliderMoved() back before the call returns.
    m_slider->setSliderPosition(volume);
}

int widget_voice::volume() const
{
    return m_slider->value();
}

// Sizes are computed from the unscaled design numbers, not the current ones, so repeated calls do
// not compound.
void widget_voice::setScale(float scale)
{
    QFont font = m_value->font();
    font.setPixelSize(int(14 * scale));
    font.setWeight(QFont::Normal);
    m_value->setFont(font);
    if (!(scale > 1))
        return;
    resize(int(56 * scale), int(180 * scale));
    // The negative margin lets the handle overhang the 3 px groove equally on both sides. At scale
    // 1.5: handle 27, radius 13, margin 12. At 2: 36, 18 and 16.5 rounded up to 17.
    const int handle = int(18 * scale);
    const int radius = int(handle * 0.5);
    const int margin = int((handle - 3) * 0.5 + 0.5);
    // Replaces the slider's whole sheet, hence the repeated groove and page rules. Each arg()
    // fills only its own literal before the parts are joined, so %1 can mean handle size in one
    // and margin in another.
    const QString style =
        QStringLiteral("QSlider::add-page:vertical {background: #DC4B29; border-radius:2px;}")
        + QStringLiteral("QSlider::sub-page:vertical { background: #cccccc;border-radius:2px; }")
        + QStringLiteral(" QSlider::groove:vertical {border: 1px solid #999999; width:3px;border-radius:2px;}")
        + QStringLiteral(" QSlider::handle:vertical {height:%1px;width:%1px;border-radius:%2px;").arg(handle).arg(radius)
        + QStringLiteral("border:none;background:#DC4B29;")
        + QStringLiteral("margin:%1px;}").arg(-margin);
    qDebug() << "sss::" << style;
    m_slider->setStyleSheet(style);
}
