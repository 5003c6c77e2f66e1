#pragma once

#include <QImage>
#include <QString>
#include <QVector>

#include <functional>

// One picture of the client's resources: where it goes below res/ and how it
// is drawn.
struct ArtItem
{
    QString path;
    std::function<QImage()> draw;
};

// Every picture the client embeds, drawn from shapes and icon-font glyphs.
class Catalogue
{
public:
    // The still pictures, in resource order.
    static QVector<ArtItem> items();

    // The frames of the "searching for receivers" animation, shown one after
    // the other every findingFrameMs, and where the assembled GIF goes.
    static QVector<QImage> findingFrames();
    static constexpr int findingFrameMs = 60;
    static QString findingPath() { return QStringLiteral("ui/main_finding.gif"); }

    // The frames of the kit's loading spinner, likewise.
    static QVector<QImage> loaderFrames();
    static constexpr int loaderFrameMs = 80;
    static QString loaderPath() { return QStringLiteral("loader.gif"); }
};
