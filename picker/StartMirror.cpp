/*
 * Runs the picker window in which the user chooses what to cast: the whole screen, an extended
 * screen or one application window. The constructor builds the form and then wires it. ShowIt()
 * starts a window scan on a pool thread, and applyScan() turns the result into signals on the GUI
 * thread, from which tiles are created and updated. m_state holds the listed windows with their
 * ticks and the current tool; it stays on the GUI thread, and a scan gets copies. Choices are
 * signalled as they are made, so the start button just hides the picker.
 */
#include "picker/StartMirror.h"

#include "app/QsLog.h"
#include "picker/MirrorItem.h"
#include "picker/WindowMirror.h"
#include "platform/Compositing.h"
#include "platform/WindowList.h"
#include "platform/WindowStacking.h"
#include "platform/WindowState.h"
#include "widgets/KitFonts.h"
#include "widgets/ScreenScale.h"
#include "widgets/UiScaler.h"
#include "widgets/ZLabel.h"
#include "widgets/ZPushButton.h"
#include "widgets/ZWidgetButton.h"

#include <QGraphicsDropShadowEffect>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QListWidget>
#include <QMutex>
#include <QMutexLocker>
#include <QStyle>
#include <QThreadPool>
#include <QVBoxLayout>
#include <QtConcurrent>

namespace {

// Equals the sums of the shadow grid in buildForm(): 5 + 840 + 5 across and 5 + 460 + 5 down.
constexpr QSize kDesignSize(850, 470);

// Scans run one at a time, whichever picker started them.
QMutex &scanMutex()
{
    // One mutex for the whole process, created at first use; C++ makes that creation thread-safe.
    static QMutex mutex;
    return mutex;
}

QString fontLine()
{
    return QStringLiteral("font-family: %1;\nfont-weight: 400;\n").arg(QString::fromUtf8(KitFonts::uiFamily()));
}

QString toolTileSheet(const char *name, bool checkedByDefault)
{
    // Both values go into one arg() call, which replaces them in a single pass. The second is
    // empty unless the tile starts checked.
    return QStringLiteral("QWidget#%1\n{\n\tbackground-color: #6D6D6D;\n\tborder-radius: 12px;\n"
                          "\tborder:3px solid transparent;\n}\n\nQWidget#%1:checked\n{\n%2"
                          "\tborder:3px solid #009EA1;\n}")
        .arg(QLatin1String(name), checkedByDefault ? QStringLiteral("\tdefault-checked:true;\n") : QString());
}

// Design pixels (for a 1920 x 1080 screen) at the picker's factor.
int scaledPx(int designPixels, float factor)
{
    // At factor 0.5 a length of 12 becomes 6. The lower bound of 1 keeps a thin gap or border from
    // vanishing on a small screen.
    return qMax(1, qRound(designPixels * factor));
}

ZWidgetButton *makeToolTile(QWidget *parent, const char *name, const char *logoName, const QString &logo,
                            const char *captionName, const QString &caption, bool checkedByDefault, bool wrap,
                            float factor)
{
    auto *tile = new ZWidgetButton(parent);
    // The name serves twice: the sheet's selector matches it, and the constructor finds the tile
    // by it. Changing it in one place loses the style or the tile.
    tile->setObjectName(QLatin1String(name));
    tile->setStyleSheet(toolTileSheet(name, checkedByDefault));
    auto *column = new QVBoxLayout(tile);
    column->setContentsMargins(scaledPx(6, factor), scaledPx(12, factor), scaledPx(6, factor), scaledPx(12, factor));
    auto *logoLabel = new ZLabel(tile);
    logoLabel->setObjectName(QLatin1String(logoName));
    logoLabel->setAttribute(Qt::WA_TransparentForMouseEvents);
    logoLabel->setAlignment(Qt::AlignCenter);
    logoLabel->setStyleSheet(QStringLiteral("background: transparent;"));
    // At the screen's device pixels, so the logo stays sharp when scaled.
    const qreal ratio = parent->devicePixelRatioF();
    // At factor 1 and device ratio 2 the logo is scaled to 96 x 96 pixels and shown as 48 x 48.
    const int logoSide = scaledPx(48, factor);
    QPixmap logoPicture = QPixmap(logo).scaled(QSize(logoSide, logoSide) * ratio, Qt::KeepAspectRatio,
                                               Qt::SmoothTransformation);
    logoPicture.setDevicePixelRatio(ratio);
    logoLabel->setPixmap(logoPicture);
    column->addWidget(logoLabel, 3);
    auto *captionLabel = new ZLabel(tile);
    captionLabel->setObjectName(QLatin1String(captionName));
    captionLabel->setAttribute(Qt::WA_TransparentForMouseEvents);
    captionLabel->setAlignment(Qt::AlignCenter);
    captionLabel->setWordWrap(wrap);
    captionLabel->setStyleSheet(
        QStringLiteral("font-size: 14px;\n%1color: white;\nbackground: transparent;").arg(fontLine()));
    captionLabel->setText(caption);
    column->addWidget(captionLabel, 2);
    return tile;
}

} // namespace

StartMirror::Desktop StartMirror::Desktop::system()
{
    Desktop d;
    // Called on a pool thread, once per scan, so it must not reach into the picker.
    d.openList = [] { return platform::WindowList::create(); };
    d.windowExists = [](WindowHandle w) { return platform::windowExists(w); };
    d.desktopWindow = platform::desktopWindow();
    return d;
}

StartMirror::StartMirror(QWidget *parent, Desktop desktop) : QWidget(parent), m_desktop(std::move(desktop))
{
    KitFonts::installAliases();
    setObjectName(QStringLiteral("StartMirror"));
    // Every design length of the form follows the screen, as the picker's
    // own size does: on a 960-pixel-wide desktop (a 1080p screen at scale
    // 2) the picker is half its design size, and so are its buttons, logos
    // and gaps, which would otherwise crowd the list and the start button
    // off the panel.
    const QRect screen = ScreenScale::primaryGeometry();
    m_factor = scaleFactorForSize(screen.width(), screen.height());
    // A factor of zero or less would shrink the lengths to nothing, so the design size is used
    // instead.
    if (m_factor <= 0.0f)
        m_factor = 1.0f;
    // Must come before the rest: the code below uses the buttons, the tiles and m_windowMirror
    // that it creates, and finds children by the names it sets.
    buildForm();
    setWindowTitle(QStringLiteral("Zelmor"));
    setWindowFlags(Qt::Tool | Qt::FramelessWindowHint | Qt::WindowSystemMenuHint | Qt::WindowMinimizeButtonHint);
    // The frame around the panel shows what lies behind only where a
    // compositing manager blends it; elsewhere it would come out black, so it
    // is painted white.
    if (platform::isCompositingManagerRunning()) {
        setAttribute(Qt::WA_TranslucentBackground);
    } else {
        QPalette white = palette();
        white.setColor(QPalette::Window, Qt::white);
        setPalette(white);
        setAutoFillBackground(true);
    }

    // pickerGeometry() counts from the screen's own corner; the shift places the picker on a
    // primary screen that does not start at 0, 0.
    setGeometry(pickerGeometry(screen.size()).translated(screen.topLeft()));
    // buildForm() scales its lengths itself but writes font sizes in design pixels, so the same
    // factor is passed on for the labels and buttons.
    uiScalerInstance()->scaleLabelFonts(this, m_factor);
    uiScalerInstance()->scalePushButtonFonts(this, m_factor);

    m_returnButton->hide();
    m_toolButtons.insert(MirrorWholeScreen, findChild<ZWidgetButton *>(QStringLiteral("widget_screen_mirror_body")));
    m_toolButtons.insert(MirrorExtendedScreen,
                         findChild<ZWidgetButton *>(QStringLiteral("widget_expand_screen_body")));
    // The whole-screen tile starts checked (its sheet says so); the sheet is
    // read now rather than at the first paint, so the state holds at once.
    for (ZWidgetButton *tile : qAsConst(m_toolButtons)) {
        // Ticked before the connection, so setting the first state does not run OnMirrorTool().
        tile->setChecked(tile == m_toolButtons.value(MirrorWholeScreen));
        connect(tile, &ZWidgetButton::checked, this, &StartMirror::OnMirrorTool, Qt::UniqueConnection);
    }
    // This connection and the next are both queued to the GUI thread, so their slots run in the
    // order of the signals. A list update sent before a new window is handled before that window's
    // tile is made.
    connect(this, &StartMirror::signalAddWinItem, this, &StartMirror::OnNewWindowUpdate, Qt::QueuedConnection);
    connect(this, &StartMirror::signalUpdateWindowList, m_windowMirror, &WindowMirror::OnUpdateWindowList,
            Qt::QueuedConnection);
    // Binds the on_<object name>_clicked() slots at the end of this file. It matches names at run
    // time, so the buttons must already exist, and a renamed button loses its slot without a
    // compile error.
    QMetaObject::connectSlotsByName(this);

    auto *shadow = new QGraphicsDropShadowEffect(this);
    shadow->setOffset(0, 0);
    shadow->setColor(QColor(Qt::gray));
    shadow->setBlurRadius(8);
    findChild<QWidget *>(QStringLiteral("widget_shadow"))->setGraphicsEffect(shadow);

    m_fallbackIcon = style()->standardIcon(QStyle::SP_DesktopIcon).pixmap(32, 32);
    registerMirrorTypes();
}

StartMirror::~StartMirror()
{
    // The scans hold nothing of ours, but their results must not arrive at
    // a half-destroyed picker.
    for (QFutureWatcher<windowscan::ScanResult> *scan : qAsConst(m_scans)) {
        // Disconnecting first drops the finished handler, whose context is this picker. The wait
        // can also include scans of other pickers that hold the scan mutex.
        scan->disconnect(this);
        scan->waitForFinished();
    }
}

// The picker's rectangle, centred and relative to the screen's corner; a portrait screen swaps the
// design's sides. For 1920 x 1080 the size is 850 x 470 plus one percent, cut to 858 x 474, at 960
// - 429 = 531 and 540 - 237 = 303.
QRect StartMirror::pickerGeometry(const QSize &screen)
{
    const int w = screen.width();
    const int h = screen.height();
    const double designW = w >= h ? 1920 : 1080;
    const double designH = w >= h ? 1080 : 1920;
    double width = kDesignSize.width() * (w / designW);
    double height = kDesignSize.height() * (h / designH);
    if (w <= 1920) {
        width *= 1.01;
        height *= 1.01;
    }
    const int iw = int(width);
    const int ih = int(height);
    return QRect(w / 2 - iw / 2, h / 2 - ih / 2, iw, ih);
}

void StartMirror::buildForm()
{
    auto *outer = new QGridLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    auto *shadowFrame = new QWidget(this);
    shadowFrame->setObjectName(QStringLiteral("widget_shadow"));
    shadowFrame->setStyleSheet(QStringLiteral("QWidget#widget_shadow{background: transparent;}"));
    outer->addWidget(shadowFrame, 0, 0);

    auto *shadowGrid = new QGridLayout(shadowFrame);
    shadowGrid->setContentsMargins(0, 0, 0, 0);
    shadowGrid->setSpacing(0);
    auto *panel = new ZWidgetButton(shadowFrame);
    panel->setObjectName(QStringLiteral("widget_start_mirror_background"));
    panel->setStyleSheet(QStringLiteral(
        "QWidget#widget_start_mirror_background\n{\n\tbackground-color: white;\n\tborder-radius: 12px;\n}"));
    // The panel takes the middle cell; the 5 parts around it leave room for the shadow's blur.
    shadowGrid->addWidget(panel, 1, 1);
    shadowGrid->setRowStretch(0, 5);
    shadowGrid->setRowStretch(1, 460);
    shadowGrid->setRowStretch(2, 5);
    shadowGrid->setColumnStretch(0, 5);
    shadowGrid->setColumnStretch(1, 840);
    shadowGrid->setColumnStretch(2, 5);

    auto *column = new QVBoxLayout(panel);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);

    // Title area: title, close cross, a thin rule.
    auto *titleArea = new QWidget(panel);
    auto *titleGrid = new QGridLayout(titleArea);
    titleGrid->setContentsMargins(0, 0, 0, 0);
    titleGrid->setSpacing(0);
    auto *title = new ZLabel(titleArea);
    title->setObjectName(QStringLiteral("label_title"));
    title->setAlignment(Qt::AlignCenter);
    title->setStyleSheet(QStringLiteral("font-size: 17px;\n%1color: black;\nbackground: transparent;").arg(fontLine()));
    title->setText(tr("str_chose_window_hint"));
    titleGrid->addWidget(title, 0, 1);
    auto *close = new ZPushButton(titleArea);
    close->setObjectName(QStringLiteral("pushButton_close"));
    close->setCursor(Qt::PointingHandCursor);
    close->setFixedSize(scaledPx(32, m_factor), scaledPx(32, m_factor));
    // No padding: the theme's button padding would leave the small button
    // no room for its cross.
    close->setStyleSheet(QStringLiteral("QPushButton{border: none; background: transparent; padding: 0px;"
                                        " image: url(\":/res/切图/叉号 (2).png\");}"
                                        "QPushButton:hover{image: url(\":/res/切图/叉号 (1).png\");}"));
    titleGrid->addWidget(close, 0, 2, Qt::AlignRight | Qt::AlignVCenter);
    // Equal outer columns keep the title centred, although only the right one holds a button.
    titleGrid->setColumnStretch(0, 70);
    titleGrid->setColumnStretch(1, 700);
    titleGrid->setColumnStretch(2, 70);
    auto *rule = new QWidget(titleArea);
    rule->setObjectName(QStringLiteral("widget_line_body"));
    rule->setFixedHeight(1);
    rule->setStyleSheet(QStringLiteral("background-color: #EEEEEE;"));
    titleGrid->addWidget(rule, 1, 1);
    titleGrid->setRowStretch(0, 59);
    titleGrid->setRowStretch(1, 1);
    // The stretch factors are proportions, not pixels. Title area, body and bottom bar take 75 +
    // 304 + 81, the 460 parts of the panel.
    column->addWidget(titleArea, 75);

    // Body: the tool section, a band, the window list.
    auto *body = new QWidget(panel);
    auto *bodyColumn = new QVBoxLayout(body);
    bodyColumn->setContentsMargins(0, 0, 0, 0);
    bodyColumn->setSpacing(0);
    m_toolSection = new QWidget(body);
    m_toolSection->setObjectName(QStringLiteral("widget_other_mirror"));
    auto *tools = new QHBoxLayout(m_toolSection);
    tools->setContentsMargins(0, scaledPx(8, m_factor), 0, 0);
    tools->setSpacing(scaledPx(12, m_factor));
    // The row adds up to the panel's 840 parts: 33 + 144 + 144 + 519. The last stretch keeps the
    // tiles at the left.
    tools->addStretch(33);
    tools->addWidget(makeToolTile(m_toolSection, "widget_screen_mirror_body", "label_screen_mirror_logo",
                                  QStringLiteral(":/res/切图/镜像icon.png"), "label_screen_mirror",
                                  tr("str_screen_mirror"), true, true, m_factor),
                     144);
    tools->addWidget(makeToolTile(m_toolSection, "widget_expand_screen_body", "label_expand_screen_logo",
                                  QStringLiteral(":/res/切图/扩展屏幕icon.png"), "label_expand_screen",
                                  tr("str_expand_screen"), false, false, m_factor),
                     144);
    tools->addStretch(519);
    // The body's parts are shared out among themselves: 162, 25 and 142 of their sum of 329,
    // whatever height the body gets. With the first two hidden, the window list has the body to
    // itself.
    bodyColumn->addWidget(m_toolSection, 162);
    m_space = new QWidget(body);
    m_space->setObjectName(QStringLiteral("widget_space"));
    bodyColumn->addWidget(m_space, 25);
    m_windowMirror = new WindowMirror(body);
    m_windowMirror->setObjectName(QStringLiteral("widget_window_mirror"));
    bodyColumn->addWidget(m_windowMirror, 142);
    column->addWidget(body, 304);

    // Bottom bar: return (never shown) and start.
    auto *bottom = new QWidget(panel);
    auto *bottomRow = new QHBoxLayout(bottom);
    bottomRow->setContentsMargins(scaledPx(33, m_factor), 0, scaledPx(33, m_factor), 0);
    bottomRow->addStretch(1);
    m_returnButton = new ZPushButton(bottom);
    m_returnButton->setObjectName(QStringLiteral("pushButton_start_return"));
    m_returnButton->setText(tr("str_return"));
    m_returnButton->setStyleSheet(QStringLiteral("font-size: 17px;\n%1").arg(fontLine()));
    bottomRow->addWidget(m_returnButton);
    m_startButton = new ZPushButton(bottom);
    m_startButton->setObjectName(QStringLiteral("pushButton_start_mirror"));
    m_startButton->setText(tr("str_mirror_start"));
    m_startButton->setCursor(Qt::PointingHandCursor);
    m_startButton->setMinimumHeight(scaledPx(40, m_factor));
    // Each chained arg() fills the lowest marker left, so the calls must follow the order of %1,
    // %2 and %3. The last one fills both paddings.
    m_startButton->setStyleSheet(
        QStringLiteral("QPushButton{\nfont-size: 18px;\n%1color: #333333;\n"
                       "border-image: url(:/res/ui/connected_share_button_btn_normal.png);\n"
                       "border-radius: %2px;\npadding-left: %3px;\npadding-right: %3px;\n}\n"
                       "QPushButton:hover, QPushButton:disabled{\n"
                       "border-image: url(:/res/ui/connected_share_button_btn_pressed.png);\n}")
            .arg(fontLine())
            .arg(scaledPx(8, m_factor))
            .arg(scaledPx(10, m_factor)));
    bottomRow->addWidget(m_startButton);
    column->addWidget(bottom, 81);

    // The parts share the panel's height by their design proportions alone.
    // Their size hints (a list's default hint is 192 pixels high) would
    // otherwise come first wherever the panel is smaller than their sum, as
    // on a 960 x 540 desktop, and squeeze the start button onto the panel's
    // edge and the window tiles below the list's end.
    for (QWidget *part : {titleArea, body, bottom, m_toolSection, m_space, static_cast<QWidget *>(m_windowMirror)}) {
        QSizePolicy policy = part->sizePolicy();
        // With this policy the layout disregards the part's size hint and goes by the stretch
        // factors set above.
        policy.setVerticalPolicy(QSizePolicy::Ignored);
        part->setSizePolicy(policy);
    }
}

void StartMirror::setExtendedScreenAvailable(bool available)
{
    // value() gives null for a tool without a tile. Only the tile's visibility changes, not its
    // tick or the current tool.
    if (ZWidgetButton *tile = m_toolButtons.value(MirrorExtendedScreen))
        tile->setVisible(available);
}

// Opens the picker with the tool tiles, or with the window list alone. In the second case the
// hidden tool section also serves as the mark of that mode, which closePicker() and
// CheckStartMirrorBtnStatus() read.
void StartMirror::ShowIt(bool fullConfig)
{
    if (fullConfig) {
        m_toolSection->show();
        m_space->show();
    } else {
        for (ZWidgetButton *tile : qAsConst(m_toolButtons))
            tile->setChecked(false);
        m_state.currentTool = MirrorAppWindow;
        m_toolSection->hide();
        m_space->hide();
    }
    // The scan runs on another thread and its result comes through the event loop, so the picker
    // opens without waiting for it.
    startUpdateListAsync();
    show();
    platform::setWindowKeepAbove(winId(), true);
    // It takes the keyboard as it opens, so that Escape closes it at once.
    raise();
    activateWindow();
}

void StartMirror::HideIt()
{
    // Ends the window-list mode, so code that asks for that mode, as closePicker() does, has to do
    // it before calling this.
    m_toolSection->show();
    m_space->show();
    hide();
    emit signalUpdateWindowList();
}

// Changes the two tiles only; the callers see to the window ticks and to m_state.currentTool.
void StartMirror::checkWholeScreenTile()
{
    if (ZWidgetButton *extended = m_toolButtons.value(MirrorExtendedScreen))
        extended->setChecked(false);
    if (ZWidgetButton *whole = m_toolButtons.value(MirrorWholeScreen))
        whole->setChecked(true);
}

// Brings tiles, window ticks and m_state in line with the given tool. The switch itself sends no
// signalStartMirrorTool().
void StartMirror::MirrorToolChanged(MirrorTool tool)
{
    QLOG_DEBUG() << "StartMirror::MirrorToolChanged" << int(tool);
    switch (tool) {
    case MirrorWholeScreen:
        uncheckAllWindow();
        checkWholeScreenTile();
        m_state.currentTool = MirrorWholeScreen;
        break;
    case MirrorExtendedScreen:
        uncheckAllWindow();
        m_toolButtons.value(MirrorExtendedScreen)->setChecked(true);
        m_toolButtons.value(MirrorWholeScreen)->setChecked(false);
        m_state.currentTool = MirrorExtendedScreen;
        break;
    // The window ticks are left alone here, since one of them may be the choice.
    case MirrorAppWindow:
        for (ZWidgetButton *tile : qAsConst(m_toolButtons))
            tile->setChecked(false);
        m_state.currentTool = MirrorAppWindow;
        break;
    default:
        // A negative value is stored as the current tool without touching a tile; other values
        // without a case are ignored.
        if (int(tool) < 0)
            m_state.currentTool = int(tool);
        break;
    }
}

void StartMirror::OnMirrorTool(bool checked)
{
    // Meant to run from a tile's signal. In a direct call sender() is null, so no tile would match
    // as the pressed one.
    auto *pressed = qobject_cast<ZWidgetButton *>(sender());
    for (auto it = m_toolButtons.constBegin(); it != m_toolButtons.constEnd(); ++it) {
        if (it.value() == pressed) {
            emit signalStartMirrorTool(MirrorTool(it.key()));
            // Ticked again even when the click unticked it, so a second click on the chosen tile
            // does not leave the picker without a choice.
            it.value()->setChecked(true);
        } else if (checked) {
            it.value()->setChecked(false);
        }
    }
    uncheckAllWindow();
}

// Handles a ticked window in three ways: the desktop window stands for the whole screen, an
// existing window becomes the only ticked one, and a vanished one leads to a new scan with the
// whole-screen tile ticked.
void StartMirror::OnWindowSelected(WindowHandle selected)
{
    QLOG_DEBUG() << "StartMirror::OnWindowSelected" << selected;
    if (selected == m_desktop.desktopWindow) {
        uncheckAllWindow();
        emit signalStartMirrorTool(MirrorWholeScreen);
        // Catches ticks that a directly connected receiver set during the signal; without any, the
        // call does nothing.
        uncheckAllWindow();
        checkWholeScreenTile();
        m_state.currentTool = MirrorWholeScreen;
    } else if (m_desktop.windowExists && m_desktop.windowExists(selected)) {
        emit signalSelectedWindowChange(selected);
        for (auto it = m_state.windowMap.begin(); it != m_state.windowMap.end(); ++it)
            it->checked = it.key() == selected;
        for (ZWidgetButton *tile : qAsConst(m_toolButtons))
            tile->setChecked(false);
    } else {
        QLOG_INFO() << "StartMirror: the ticked window" << selected << "is gone; listing again";
        // Removed before the new scan starts, so that the request no longer names it among the
        // remembered windows.
        m_state.windowMap.remove(selected);
        emit signalUpdateWindowList();
        startUpdateListAsync();
        uncheckAllWindow();
        checkWholeScreenTile();
    }
}

WindowHandle StartMirror::GetSelectedWindow()
{
    return 0;
}

// Starts a scan and returns at once. Several may be under way; each has its own watcher in m_scans
// until its result is applied.
void StartMirror::startUpdateListAsync()
{
    QThreadPool *pool = QThreadPool::globalInstance();
    const int maxThreads = pool->maxThreadCount();
    const int active = pool->activeThreadCount();
    // With all threads busy the scan would wait behind unrelated work, so the pool gets one more:
    // 8 of 8 active makes the limit 9.
    if (maxThreads == active) {
        QLOG_INFO() << QStringLiteral("reach max thread in pool %1, add more").arg(active);
        pool->setMaxThreadCount(maxThreads + 1);
    } else {
        QLOG_INFO() << QStringLiteral("max thread: %1, active thread: %2").arg(maxThreads).arg(active);
    }

    windowscan::ScanRequest request;
    if (m_mainWindow)
        request.neverListed.insert(m_mainWindow->winId());
    // winId() would create the native window if there were none, so it is asked only once the
    // window exists.
    if (testAttribute(Qt::WA_WState_Created))
        request.neverListed.insert(winId());
    for (auto it = m_state.windowMap.constBegin(); it != m_state.windowMap.constEnd(); ++it)
        request.remembered.insert(it.key());
    // The task gets only values: the way to open a connection and the request.
    const auto openList = m_desktop.openList;
    auto *watcher = new QFutureWatcher<windowscan::ScanResult>(this);
    m_scans.append(watcher);
    ++m_scansStarted;
    // Connected before setFuture(), so that even a scan that ends at once is noticed. The watcher
    // leaves m_scans first, so the destructor cannot meet a deleted one, and goes by deleteLater()
    // because its own signal is still running.
    connect(watcher, &QFutureWatcherBase::finished, this, [this, watcher] {
        m_scans.removeOne(watcher);
        watcher->deleteLater();
        applyScan(watcher->result());
    });
    watcher->setFuture(QtConcurrent::run(pool, [openList, request] {
        // Held until the task ends, so opening the window list is serialised along with the
        // reading.
        QMutexLocker serial(&scanMutex());
        QLOG_DEBUG() << "concurrent started";
        windowscan::ScanResult result;
        std::unique_ptr<platform::WindowList> list = openList ? openList() : nullptr;
        if (list)
            result = windowscan::collectWindows(*list, request);
        QLOG_DEBUG() << "thread stop";
        return result;
    }));
}

void StartMirror::applyScan(const windowscan::ScanResult &result)
{
    if (!result.displayReached) {
        QLOG_WARN() << "StartMirror: no display to list windows on";
    }
    // Copies the tiles' ticks into m_state, because the windowscan functions work on that state
    // and not on widgets.
    m_state.toolChecked.clear();
    for (auto it = m_toolButtons.constBegin(); it != m_toolButtons.constEnd(); ++it)
        m_state.toolChecked.insert(it.key(), it.value()->isChecked());
    // The signals of the pruning go out before the listing is worked out, and thus ahead of those
    // for new windows.
    sendScanEvents(windowscan::pruneScan(m_state, result));
    sendScanEvents(windowscan::listScan(m_state, result, m_fallbackIcon));
    // Queued behind the new-window signals just sent, so the button is judged after their tiles
    // are made. The slot is looked up by name at run time and must keep it.
    QMetaObject::invokeMethod(this, "CheckStartMirrorBtnStatus", Qt::QueuedConnection);
    emit signalUpdateListPos();
}

// Emits one signal per event, in the order of the vector; the queued receivers keep that order.
void StartMirror::sendScanEvents(const QVector<windowscan::ScanEvent> &events)
{
    using windowscan::ScanEvent;
    for (const ScanEvent &e : events) {
        switch (e.kind) {
        case ScanEvent::StartMirrorTool:
            emit signalStartMirrorTool(MirrorTool(e.tool));
            break;
        case ScanEvent::UpdateWindowList:
            emit signalUpdateWindowList();
            break;
        case ScanEvent::UpdateWinItem:
            emit signalUpdateWinItem(e.info);
            break;
        case ScanEvent::SelectedWindowChange:
            emit signalSelectedWindowChange(e.window);
            break;
        case ScanEvent::AddWinItem:
            emit signalAddWinItem(e.info);
            break;
        }
    }
}

// Unticks the stored entries and tells the tiles. Entries already unticked send nothing, so
// repeated calls cost little.
void StartMirror::uncheckAllWindow()
{
    for (auto it = m_state.windowMap.begin(); it != m_state.windowMap.end(); ++it) {
        if (!it->checked)
            continue;
        // Cleared before the signal, since the entry itself is what the tiles receive.
        it->checked = false;
        emit signalUpdateWinItem(it.value());
    }
}

void StartMirror::CheckStartMirrorBtnStatus()
{
    // Disabled only when there is nothing to choose: no window is listed and the tool tiles are
    // hidden. An empty list with the tiles in view still leaves it enabled.
    m_startButton->setEnabled(!(m_state.windowMap.isEmpty() && m_toolSection->isHidden()));
}

// Makes the tile for one new window, adds it to the list and connects it both ways: ticks go to
// the picker and to m_windowMirror, and updates come back to the tile.
void StartMirror::OnNewWindowUpdate(WindowInfo info)
{
    auto *item = new QListWidgetItem;
    auto *tile = new MirrorItem(info, this);
    // The tile has a fixed size; without this hint the row would not be given the room for it.
    item->setSizeHint(tile->size());
    connect(tile, &MirrorItem::signalWindowSelected, this, &StartMirror::OnWindowSelected);
    connect(tile, &MirrorItem::signalWindowSelected, m_windowMirror, &WindowMirror::OnItemSelected);
    connect(m_windowMirror, &WindowMirror::signalDeleteItem, tile, &QObject::deleteLater);
    // Reaches every tile; MirrorItem::UpdateWinInfo() ignores the updates of other windows.
    connect(this, &StartMirror::signalUpdateWinItem, tile, &MirrorItem::UpdateWinInfo, Qt::QueuedConnection);
    QListWidget *list = m_windowMirror->list();
    // The item must be in the list before setItemWidget() can attach the tile to it; the list then
    // owns both.
    list->addItem(item);
    list->setItemWidget(item, tile);
    list->update();
    // The tile ticks itself before its signals are connected, so a window that arrives ticked is
    // passed on here as if it had been clicked.
    if (info.checked)
        OnWindowSelected(info.hwnd);
}

void StartMirror::closePicker()
{
    // Closing the window-list mode without starting falls back to the whole screen and reports it.
    // With the tool tiles in view the present choice is kept.
    if (m_toolSection->isHidden()) {
        uncheckAllWindow();
        checkWholeScreenTile();
        m_state.currentTool = MirrorWholeScreen;
        emit signalStartMirrorTool(MirrorWholeScreen);
    }
    HideIt();
}

void StartMirror::keyPressEvent(QKeyEvent *event)
{
    // Escape with a modifier is left to QWidget, like the other keys.
    if (event->key() == Qt::Key_Escape && event->modifiers() == Qt::NoModifier) {
        closePicker();
        return;
    }
    QWidget::keyPressEvent(event);
}

void StartMirror::on_pushButton_close_clicked()
{
    closePicker();
}

void StartMirror::on_pushButton_start_return_clicked()
{
    closePicker();
}

void StartMirror::on_pushButton_start_mirror_clicked()
{
    // Nothing is sent about the choice here, as it was signalled when the tile was ticked.
    HideIt();
}
