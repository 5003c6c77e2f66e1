// The viewers' drawing overlay: a transparent child over the whole viewer
// holding the drawing surface. Hidden and empty until the side menu's draw
// button shows it; while shown it takes all mouse input. GUI thread only.
#pragma once

#include <QWidget>

class ScribbleAreaV1;
class desktop_eventhelper;

class PreviewDrawWidget : public QWidget
{
    Q_OBJECT
public:
    explicit PreviewDrawWidget(QWidget *parent = nullptr);

    // Remembers the sender and hands it to the surface.
    void setEventHelper(desktop_eventhelper *sender);
    desktop_eventhelper *eventHelper() const { return m_sender; }
    // Hides the overlay and clears the surface.
    void hideAndClear();
    // Clears the surface and has the sender queue "CLEAR" (when there is one).
    void clearDrawing();
    // Hides, clears and forgets the sender (here and in the surface).
    void detach();

    ScribbleAreaV1 *surface() const { return m_surface; }

protected:
    void resizeEvent(QResizeEvent *event) override;

private:
    ScribbleAreaV1 *m_surface = nullptr;
    desktop_eventhelper *m_sender = nullptr;
};
