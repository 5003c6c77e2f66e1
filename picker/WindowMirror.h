// The cast-source picker's list of window tiles: wrapped left to right in
// rows, scrolled vertically. Emptying the list deletes every tile.
// GUI thread only.
#pragma once

#include "picker/WindowInfo.h"

#include <QWidget>

class MirrorItem;
class QListWidget;

class WindowMirror : public QWidget
{
    Q_OBJECT
public:
    explicit WindowMirror(QWidget *parent = nullptr);
    ~WindowMirror() override;

    QListWidget *list() const { return m_list; }
    // The tiles in list order.
    QList<MirrorItem *> tiles() const;

signals:
    void signalDeleteItem();

public slots:
    void OnItemSelected(WindowHandle handler);
    void OnUpdateWindowList();

private:
    QListWidget *m_list = nullptr;
};
