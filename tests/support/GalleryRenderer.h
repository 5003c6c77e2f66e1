#pragma once

// Writes widgets of a gallery as PNG files into one folder, each on a light
// grey page with a 12 px margin, so a translucent shadow frame shows.
#include <QColor>
#include <QDir>
#include <QLayout>
#include <QPixmap>
#include <QString>
#include <QTextStream>
#include <QWidget>

class GalleryRenderer
{
public:
    explicit GalleryRenderer(const QString &dir) : m_dir(dir) {}

    void save(QWidget *widget, const QString &name)
    {
        widget->ensurePolished();
        if (QLayout *layout = widget->layout())
            layout->activate();
        QPixmap page(widget->size() + QSize(24, 24));
        page.fill(QColor(QStringLiteral("#D8D8D8")));
        widget->render(&page, QPoint(12, 12), QRegion(), QWidget::DrawChildren);
        const QString path = QDir(m_dir).filePath(name + QStringLiteral(".png"));
        const bool ok = page.save(path);
        QTextStream(stdout) << (ok ? "wrote " : "FAILED ") << path << '\n';
        m_failed = m_failed || !ok;
    }
    bool failed() const { return m_failed; }

private:
    QString m_dir;
    bool m_failed = false;
};
