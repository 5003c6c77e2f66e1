// A window list without a display: the records, icons and pictures are set
// by the test. Shared state, so a test can change the desktop between scans
// that each open their own list; safe to read from a pool thread.
#pragma once

#include "platform/WindowList.h"

#include <QImage>
#include <QMap>
#include <QMutex>
#include <QMutexLocker>
#include <QSemaphore>
#include <QSet>

#include <atomic>
#include <memory>

struct FakeDesktop
{
    static constexpr quintptr kRoot = 1;

    QMutex mutex;
    QVector<platform::WindowRecord> windows;  // topmost first
    QSet<quintptr> existing;                  // beyond the listed ones
    QSet<quintptr> withoutIcon;
    std::atomic<int> opened{0};
    // When set, every scan waits here until the test releases it.
    QSemaphore *gate = nullptr;

    static platform::WindowRecord normal(quintptr id, const QString &title)
    {
        platform::WindowRecord r;
        r.id = id;
        r.title = title;
        r.mapped = true;
        return r;
    }
    void setWindows(const QVector<platform::WindowRecord> &list)
    {
        QMutexLocker lock(&mutex);
        windows = list;
    }
    bool exists(quintptr id)
    {
        QMutexLocker lock(&mutex);
        if (existing.contains(id))
            return true;
        for (const platform::WindowRecord &r : qAsConst(windows)) {
            if (r.id == id)
                return true;
        }
        return false;
    }
};

class FakeWindowList : public platform::WindowList
{
public:
    explicit FakeWindowList(std::shared_ptr<FakeDesktop> desktop) : m_desktop(std::move(desktop))
    {
        ++m_desktop->opened;
    }
    quintptr desktopWindow() const override { return FakeDesktop::kRoot; }
    QVector<platform::WindowRecord> topLevelWindows() override
    {
        if (m_desktop->gate)
            m_desktop->gate->acquire();
        QMutexLocker lock(&m_desktop->mutex);
        return m_desktop->windows;
    }
    QImage icon(quintptr window) override
    {
        if (m_desktop->withoutIcon.contains(window))
            return QImage();
        QImage image(16, 16, QImage::Format_ARGB32);
        image.fill(QColor::fromRgb(QRgb(0xff000000 | quint32(window))));
        return image;
    }
    QImage picture(quintptr window) override
    {
        static const QColor colours[] = {QColor("#4A8FF8"), QColor("#E0E0E0"), QColor("#2E7D32"), QColor("#F9A825")};
        QImage image(640, 400, QImage::Format_RGB32);
        image.fill(colours[window % 4]);
        return image;
    }
    bool exists(quintptr window) override { return m_desktop->exists(window); }

private:
    std::shared_ptr<FakeDesktop> m_desktop;
};
