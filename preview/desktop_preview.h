// The stills viewer: shows the receiver's screen from pictures pulled every
// 200 ms (ImageLoader), for receivers without the pushed-stream feature.
// Touches, keys, text, side menu and drawing go back through the session's
// event sender. A top-level window without parent that stays on top; closing
// it ends the session and only hides it. GUI thread only.
#pragma once

#include "preview/desktop_preview_base.h"

#include <memory>

class ImageLoader;
class QLabel;
class QVBoxLayout;

class desktop_preview : public desktop_preview_base
{
    Q_OBJECT
public:
    explicit desktop_preview(QWidget *parent = nullptr);
    ~desktop_preview() override;

    void startPreview(const QString &ip, const QString &localIp, bool hideMenu) override;
    void stopPreview() override;
    void resetServerRotation(int degrees) override;
    // True exactly while a stills loader exists.
    bool isPreviewing() const override { return m_loader != nullptr; }

    // The receiver's stills port for the next loader (48689).
    void setStillsPort(quint16 port) { m_stillsPort = port; }
    QLabel *pictureLabel() const { return m_label; }

public slots:
    void toggleFullscreen() override;
    // A picture from the loader, in any format Qt can read.
    void showImage(const QByteArray &bytes);

private:
    QVBoxLayout *m_layout = nullptr;
    QLabel *m_label = nullptr;
    std::unique_ptr<ImageLoader> m_loader;
    quint16 m_stillsPort;
};
