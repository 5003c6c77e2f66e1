// A side panel for the right edge of the screen: a translucent window with an
// arrow tab; the tab slides in a strip (RemoteDesktopToolBar) with draw,
// clear and close, whose hints the panel turns into signals for whoever owns
// it (switch a drawing surface on or off, clear it). The "annotatorPen"
// setting read at construction decides whether the tab shows with the panel.
// Nothing in the program creates it yet. GUI thread only.
#pragma once

#include "app/GlobalVar.h"

#include <QPoint>
#include <QSharedPointer>
#include <QWidget>

class GlobalVarStorage;
class QPropertyAnimation;
class QPushButton;
class RemoteDesktopToolBar;

class RemoteDesktopWidget : public QWidget
{
    Q_OBJECT

public:
    static constexpr int kDefaultSlideMs = 200;

    // Takes the process-wide settings store's current record.
    explicit RemoteDesktopWidget(QWidget *parent = nullptr);
    ~RemoteDesktopWidget() override;

    QPushButton *arrowTab() const { return m_tab; }
    RemoteDesktopToolBar *toolBar() const { return m_toolBar; }
    float scale() const { return m_scale; }
    QPoint hiddenPos() const { return m_hiddenPos; }
    QPoint shownPos() const { return m_shownPos; }
    // Tests shorten the 200 ms slides.
    void setSlideDuration(int ms);

signals:
    void showSignal(bool show);
    void Signal_draw_show(bool show);
    void Signal_draw_clear();

public slots:
    void showWindow(bool show);
    void showToolBar();
    void hideToolBar();
    void showRightMenu();
    void hideRightMenu();
    void onMenuClicked(int hint);

protected:
    void resizeEvent(QResizeEvent *event) override;

private slots:
    // Shows or hides the panel, then the tab by "annotatorPen": 0 hides it,
    // 1 shows it, other values leave it. (Not named showEvent: that would hide
    // QWidget::showEvent.)
    void applyShowRequest(bool show);

private:
    // Strip positions, tab and panel placement for the current sizes.
    void placeParts();

    QPushButton *m_tab = nullptr;
    RemoteDesktopToolBar *m_toolBar = nullptr;
    QPropertyAnimation *m_slideIn = nullptr;
    QPropertyAnimation *m_slideOut = nullptr;
    QPoint m_hiddenPos;
    QPoint m_shownPos;
    GlobalVarStorage *m_storage = nullptr;
    QSharedPointer<GlobalVar> m_settings;
    float m_scale = 1.0f;
};
