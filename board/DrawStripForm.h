// The form shared by the two vertical draw strips (RemoteDesktopToolBar and
// RemoteDrawToolBar): a column of three image buttons, draw (checkable),
// clear and close, on a dark translucent ground; and the menu hints the
// strips emit.
#pragma once

class QGridLayout;
class QPushButton;
class QVBoxLayout;
class QWidget;

// What a strip's buttons ask for (the int of onMenuClicked).
enum DrawMenuHint : int {
    kMenuCloseStrip = 4,
    kMenuDrawOn = 8,
    kMenuDrawOff = 16,
    kMenuClearDrawing = 32,
};

struct DrawStripForm
{
    // Design size, and the least size the form asks for.
    static constexpr int kDesignWidth = 77;
    static constexpr int kDesignHeight = 268;
    static constexpr int kMinimumWidth = 75;
    static constexpr int kMinimumHeight = 268;
    static constexpr int kButtonMinimumWidth = 75;
    static constexpr int kButtonMinimumHeight = 80;

    QGridLayout *gridLayout = nullptr;
    QVBoxLayout *column = nullptr;
    QPushButton *btnDraw = nullptr;
    QPushButton *btnClear = nullptr;
    QPushButton *btnClose = nullptr;

    // Builds the form on `strip`; the strip sets its own (translated) title.
    void setupUi(QWidget *strip);
    // Lets the strip and its buttons shrink below the design minimum, the
    // buttons sharing the height (the side panel's strip is 200 high).
    void allowShrinking(QWidget *strip);
};
