// The kit's combo box: its whole look (frame, background, font, padding,
// drop-down arrow and the items of its pop-up list) is written in code so
// that every size follows the screen's scale factor. It ignores the mouse
// wheel. applyStyle() (or UiScaler::restyleAllComboBoxes) styles it; until
// then it looks like a plain QComboBox.
#pragma once

#include "widgets/FontStyle.h"
#include "widgets/PaddingProperty.h"
#include "widgets/StyleProperty.h"
#include "widgets/StyleRule.h"

#include <QByteArray>
#include <QComboBox>
#include <QList>

class QListView;

class ZCombobox : public QComboBox
{
    // No Q_OBJECT on purpose: Qt reports the class as QComboBox.
public:
    explicit ZCombobox(QWidget *parent = nullptr);

    // Builds both sheets from the current screen and applies them: the pop-up
    // list's (on the view, named object name + "ListView") and the box's.
    // The screen is the one recorded by a ZWidget parent, else the primary.
    void applyStyle();

    QString comboSheet() const { return m_comboSheet; }
    QString listSheet() const { return m_listSheet; }
    QListView *listView() const { return m_view; }

protected:
    void wheelEvent(QWheelEvent *event) override;

private:
    QListView *m_view = nullptr;
    FontStyle m_comboFont;
    FontStyle m_listFont;
    StyleProperty m_outline;
    StyleProperty m_frame;
    StyleProperty m_itemMarker;
    StyleProperty m_itemHighlight;
    StyleProperty m_radius;
    StyleProperty m_background;
    StyleProperty m_arrowWidth;
    StyleProperty m_arrowHeight;
    StyleProperty m_arrowImage;
    QList<StyleProperty> m_comboDeclarations;
    PaddingProperty m_comboPadding;
    PaddingProperty m_itemPadding;
    StyleRule m_comboRule;
    StyleRule m_dropDownRule;
    StyleRule m_downArrowRule;
    QByteArray m_comboBody;
    QByteArray m_dropDownBody;
    QByteArray m_arrowBody;
    StyleRule m_listRule;
    StyleRule m_itemRule;
    StyleRule m_itemSelectedRule;
    StyleRule m_itemHoverRule;
    QString m_comboSheet;
    QString m_listSheet;
};
