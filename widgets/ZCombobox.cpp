/*
 * Builds the style sheets of a combo box and its pop-up list in code, sized for a screen. The
 * constructor installs the list view and fills the properties with base sizes and the scale of
 * that moment. applyStyle() then rescales part of them, renders them to text, wraps the text in
 * rules tied to the object names, and sets one sheet on the view and one on the box. It has to run
 * again after the object name or the screen changes.
 */
#include "widgets/ZCombobox.h"

#include "widgets/KitFonts.h"
#include "widgets/ScreenScale.h"
#include "widgets/ZWidget.h"

#include <QListView>
#include <QWheelEvent>

ZCombobox::ZCombobox(QWidget *parent)
    : QComboBox(parent)
    , m_comboPadding(0.0f, 0.0f, 2.0f, 8.0f, screenScaleFactor())
    , m_itemPadding(2.0f, 0.0f, 2.0f, 0.0f, screenScaleFactor())
{
    KitFonts::installAliases();
    const float s = screenScaleFactor();
    // setView hands the view to the combo box, which deletes it.
    m_view = new QListView();
    // applyStyle() writes through m_view, so this view must stay the box's view: another setView()
    // would delete it and leave the pointer dangling.
    setView(m_view);
    m_comboFont = FontStyle(18.0f, KitFonts::uiFamily(), "black", "normal", s);
    m_listFont = FontStyle(18.0f, KitFonts::uiFamily(), "black", "normal", s);
    m_outline = StyleProperty("outline:", "none;", QByteArray(), 0.0f, s);
    m_frame = StyleProperty("border:", "%.0fpx solid %s;", "gray", 1.0f, s);
    m_itemMarker = StyleProperty("border-left:", "%.0fpx solid %s;", "transparent", 6.0f, s);
    // kTextOnly goes with the formats that hold just %s; those with a pixel value (%.0f) get the
    // scale.
    m_itemHighlight = StyleProperty("background:", "%s;", "#CDE8FF", 0.0f, StyleProperty::kTextOnly);
    m_radius = StyleProperty("border-radius:", "%.0fpx;", QByteArray(), 5.0f, s);
    m_background = StyleProperty("background:", "%s;", "#E7E7E7", 0.0f, StyleProperty::kTextOnly);
    m_arrowWidth = StyleProperty("width:", "%.0fpx;", QByteArray(), 25.0f, s);
    m_arrowHeight = StyleProperty("height:", "%.0fpx;", QByteArray(), 25.0f, s);
    m_arrowImage = StyleProperty("image:", "%s", "url(:/res/ic_v4_guide_hide_black_normal.png);", 0.0f,
                                 StyleProperty::kTextOnly);
}

void ZCombobox::applyStyle()
{
    // The screen whose size counts: the one a ZWidget parent recorded (0 when
    // it recorded none), else the primary screen. The divisors follow the
    // primary screen's orientation.
    int screen = -1;
    // Just the direct parent is tested: a box in a plain container inside a ZWidget is sized for
    // the primary screen.
    if (const ZWidget *holder = dynamic_cast<const ZWidget *>(parentWidget()))
        screen = holder->screenNumber() < 0 ? 0 : holder->screenNumber();
    const QRect size = screen >= 0 ? ScreenScale::screenGeometry(screen) : ScreenScale::primaryGeometry();
    const QRect primary = ScreenScale::primaryGeometry();
    const bool portrait = primary.width() < primary.height();
    // Both factors are 1 on a 1920 x 1080 landscape screen; with a landscape primary, a 3440 x
    // 1440 screen gives s = 1.79 and v = 1.33.
    const float s = float(size.width()) / (portrait ? 1080.0f : 1920.0f);
    const float v = float(size.height()) / (portrait ? 1920.0f : 1080.0f);

    const QByteArray name = objectName().toUtf8();
    m_comboRule = StyleRule(name, "QComboBox", QByteArray(), QByteArray());
    m_dropDownRule = StyleRule(name, "QComboBox", "drop-down", QByteArray());
    m_downArrowRule = StyleRule(name, "QComboBox", "down-arrow", QByteArray());

    const QByteArray listName = name + "ListView";
    // Set before the sheet goes on the view, because the list rules are built for this name. A box
    // named "unit" gets a view named "unitListView".
    m_view->setObjectName(QString::fromUtf8(listName));
    m_listRule = StyleRule(listName, "QListView", QByteArray(), QByteArray());
    m_itemRule = StyleRule(listName, "QListView", "item", QByteArray());
    m_itemSelectedRule = StyleRule(listName, "QListView", "item", "selected");
    m_itemHoverRule = StyleRule(listName, "QListView", "item", "hover");

    m_listFont.setScale(s);
    m_itemMarker.setScale(s);
    m_itemPadding.setScale(s);

    // These keep the scale of the moment the box was built.
    m_comboDeclarations = {m_outline, m_frame, m_radius, m_background};
    m_comboBody.clear();
    m_comboBody += renderPropertyList(m_comboDeclarations);

    m_comboFont.setScale(s);
    // Height is the one size here that follows the vertical factor, so the arrow's proportions
    // change with those of the screen.
    m_arrowHeight.setScale(v);
    m_arrowWidth.setScale(s);
    // m_comboPadding gets no setScale() in this method, so it too keeps the scale from
    // construction.
    m_comboBody += m_comboFont.toString() + m_comboPadding.toString();

    m_arrowBody += m_arrowHeight.toString() + m_arrowWidth.toString() + m_arrowImage.toString();
    m_dropDownBody += m_arrowWidth.toString() + "background:transparent;";

    const QByteArray listFont = m_listFont.toString();
    const QByteArray outline = m_outline.toString();
    const QByteArray marker = m_itemMarker.toString();
    const QByteArray itemPadding = m_itemPadding.toString();
    // Selected and hovered items share this body, so the two states look the same.
    const QByteArray highlighted = marker + outline + listFont + m_itemHighlight.toString() + itemPadding;
    const QByteArray listSheet = m_listRule.toStyleSheet(listFont + outline)
                                 + m_itemRule.toStyleSheet(marker + outline + itemPadding)
                                 + m_itemSelectedRule.toStyleSheet(highlighted)
                                 + m_itemHoverRule.toStyleSheet(highlighted);
    const QByteArray comboSheet = m_comboRule.toStyleSheet(m_comboBody)
                                  + m_dropDownRule.toStyleSheet(m_dropDownBody)
                                  + m_downArrowRule.toStyleSheet(m_arrowBody);

    // The drop-down and arrow bodies grow by += and are emptied nowhere else; without this, each
    // restyle would repeat the declarations of the one before.
    m_comboBody.clear();
    m_dropDownBody.clear();
    m_arrowBody.clear();

    m_listSheet = QString::fromUtf8(listSheet);
    m_comboSheet = QString::fromUtf8(comboSheet);
    m_view->setStyleSheet(m_listSheet);
    setStyleSheet(m_comboSheet);
}

void ZCombobox::wheelEvent(QWheelEvent *event)
{
    // The wheel never changes the item; the event goes on to the parent.
    event->ignore();
}
