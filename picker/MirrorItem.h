// One window tile of the cast-source picker: the window's picture, its small
// icon at the top-left corner and its title underneath, on a card that can
// be ticked but not unticked by the user.
//
// While the tile is in view and its window is shown, the picture is replaced
// every second by a live one read from the window's off-screen (composite)
// picture; while the window is minimised or the tile is scrolled away the
// static picture of the latest scan shows and no capture is held, and the
// live picture comes back at the next tick after a restore.
//
// GUI thread only.
#pragma once

#include "picker/WindowInfo.h"

#include <QTimer>
#include <QWidget>

#include <memory>

class ZLabel;
class ZWidgetButton;

namespace platform {
class WindowCapture;
}

class MirrorItem : public QWidget
{
    Q_OBJECT
public:
    static constexpr int kTitleChars = 24;
    static constexpr int kLiveIntervalMs = 1000;

    MirrorItem(const WindowInfo &info, QWidget *host, QWidget *parent = nullptr);
    ~MirrorItem() override;

    // The first 24 characters, with "..." after a title that fills them.
    static QString cutTitle(const QString &title);

    const WindowInfo &info() const { return m_info; }
    bool isChecked() const;
    // Live pictures shown so far, and whether one shows now.
    int liveFrameCount() const { return m_liveFrames; }
    bool showsLivePicture() const { return m_live; }

signals:
    void signalWindowSelected(WindowHandle window);

public slots:
    void OnWindowSelected(bool checked);
    void SetChecked(bool checked);
    int UpdateWinInfo(WindowInfo info);

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    void refreshLivePicture();
    void dropLivePicture();
    void showStaticPicture();

    WindowInfo m_info;
    QPixmap m_staticPicture;  // the scan's picture, at the tile's width
    QWidget *m_host = nullptr;
    ZWidgetButton *m_previewButton = nullptr;
    ZLabel *m_screenshotLabel = nullptr;
    ZLabel *m_titleLabel = nullptr;
    ZLabel *m_iconLabel = nullptr;
    QTimer m_visibilityTimer;
    std::unique_ptr<platform::WindowCapture> m_capture;
    QSize m_pictureSize;
    int m_liveFrames = 0;
    bool m_live = false;
};
