// Draws the client's pictures into res/ (see README.md).
#include "ArtKit.h"
#include "Catalogue.h"

#include <QCommandLineParser>
#include <QDir>
#include <QFileInfo>
#include <QGuiApplication>
#include <QTextStream>

#ifndef ARTWORK_ICON_FONT
// Used only as the default of --font, and a build can define its own path instead.
#define ARTWORK_ICON_FONT "/usr/share/fonts-font-awesome/fonts/fontawesome-webfont.ttf"
#endif

namespace {

QTextStream &err()
{
    // Built at the first call and kept until exit. The stream buffers, so a message may show up
    // only when the program ends.
    static QTextStream s(stderr);
    return s;
}

bool writePng(const QImage &img, const QString &file)
{
    // QImage::save() creates no folders, so the target's folder is made first; mkpath() also
    // succeeds when it already exists.
    if (!QDir().mkpath(QFileInfo(file).absolutePath()))
        return false;
    // Quality 0 asks for the strongest compression; the pixels are the same.
    return img.convertToFormat(QImage::Format_ARGB32).save(file, "PNG", 0);
}

QImage checker(int w, int h)
{
    QImage img(w, h, QImage::Format_ARGB32_Premultiplied);
    QPainter p(&img);
    // x and y step in eights, so (x + y) / 8 counts squares and its parity picks the colour: (0,0)
    // gives 0, white; (8,0) gives 1, grey; (8,8) gives 2, white again.
    for (int y = 0; y < h; y += 8)
        for (int x = 0; x < w; x += 8)
            p.fillRect(x, y, 8, 8, ((x + y) / 8) % 2 ? QColor(0xE4, 0xE4, 0xE4) : Qt::white);
    return img;
}

// Pages of thumbnails, each picture once on a light checker board and once on
// a dark ground, with its name below.
bool writeSheets(const QVector<ArtItem> &items, const QVector<QImage> &frames,
                 const QVector<QImage> &loader, const QString &stem)
{
    struct Entry { QString name; QImage img; };
    QVector<Entry> all;
    for (const ArtItem &it : items)
        all.append(Entry{it.path, it.draw()});
    // A sample is enough to judge the motion: 13 frames would give #0, #6 and #12.
    for (int i = 0; i < frames.size(); i += 6)
        all.append(Entry{Catalogue::findingPath() + " #" + QString::number(i), frames.at(i)});
    for (int i = 0; i < loader.size(); i += 4)
        all.append(Entry{Catalogue::loaderPath() + " #" + QString::number(i), loader.at(i)});

    // A cell holds two boxes side by side with the label below: 260 by 150 pixels, so a sheet of
    // 24 cells is 1040 by 900.
    const int cols = 4, rows = 6, box = 120, cellW = 2 * box + 20, cellH = box + 30;
    const int perPage = cols * rows;
    const QImage light = checker(box, box);
    // The last page may be partly filled: 30 entries give one page of 24 and one of 6. With no
    // entries nothing is written, and that counts as success.
    for (int page = 0; page * perPage < all.size(); ++page) {
        QImage sheet = ArtKit::canvas(cols * cellW, rows * cellH, QColor(0xFA, 0xFA, 0xFA));
        QPainter p(&sheet);
        ArtKit::prepare(p);
        QFont f = p.font();
        f.setPixelSize(11);
        p.setFont(f);
        for (int k = 0; k < perPage && page * perPage + k < all.size(); ++k) {
            const Entry &e = all.at(page * perPage + k);
            // Cells fill row by row: k = 5 is column 1, row 1, so its corner is at (266, 156).
            const int x = (k % cols) * cellW + 6, y = (k / cols) * cellH + 6;
            QImage thumb = e.img;
            // Fits the picture into the box but enlarges it at most twice: 16x16 becomes 32x32,
            // while 240x60 is halved to 120x30 and then centred by an offset of (0, 45).
            const qreal s = qMin<qreal>(2.0, qMin<qreal>(qreal(box) / thumb.width(),
                                                         qreal(box) / thumb.height()));
            thumb = thumb.scaled(qRound(thumb.width() * s), qRound(thumb.height() * s),
                                 Qt::KeepAspectRatio, Qt::SmoothTransformation);
            const QPoint off((box - thumb.width()) / 2, (box - thumb.height()) / 2);
            p.drawImage(x, y, light);
            p.drawImage(QPoint(x, y) + off, thumb);
            p.fillRect(x + box + 4, y, box, box, QColor(0x46, 0x46, 0x46));
            p.drawImage(QPoint(x + box + 4, y) + off, thumb);
            p.setPen(Qt::black);
            // The size shown is the picture's own, not the thumbnail's.
            const QString label = QString("%1 (%2x%3)").arg(e.name).arg(e.img.width()).arg(e.img.height());
            p.drawText(QRect(x, y + box + 2, cellW - 8, 20), Qt::AlignLeft | Qt::AlignVCenter,
                       p.fontMetrics().elidedText(label, Qt::ElideMiddle, cellW - 8));
        }
        // Painting must be over before the sheet is converted and saved.
        p.end();
        const QString file = QString("%1-%2.png").arg(stem).arg(page + 1);
        if (!writePng(sheet, file))
            return false;
        err() << "sheet " << file << "\n";
    }
    return true;
}

} // namespace

int main(int argc, char **argv)
{
    // Must exist before fonts are loaded or text is painted.
    QGuiApplication app(argc, argv);
    QCommandLineParser cli;
    cli.setApplicationDescription("Draws the client's pictures into the resource folder.");
    cli.addHelpOption();
    QCommandLineOption fontOpt("font", "Icon font (TrueType).", "file", ARTWORK_ICON_FONT);
    QCommandLineOption framesOpt("frames", "Write the animation's frames into this folder.",
                                 "dir");
    QCommandLineOption sheetOpt("sheet", "Write contact sheets <stem>-N.png for review.", "stem");
    cli.addOption(fontOpt);
    cli.addOption(framesOpt);
    cli.addOption(sheetOpt);
    cli.addPositionalArgument("resdir", "The resource folder (res/) to write the pictures into.",
                              "[resdir]");
    // Ends the program itself after --help or an unknown option.
    cli.process(app);

    // Comes before any drawing, because pictures are made from this font's glyphs.
    if (!ArtKit::loadIconFont(cli.value(fontOpt))) {
        err() << "cannot load the icon font " << cli.value(fontOpt) << "\n";
        return 1;
    }

    const QVector<ArtItem> items = Catalogue::items();
    const QStringList args = cli.positionalArguments();
    // Without a folder no pictures are written, but --frames and --sheet still work.
    if (!args.isEmpty()) {
        const QDir res(args.first());
        for (const ArtItem &it : items) {
            const QImage img = it.draw();
            // The first failure ends the run; pictures already written stay.
            if (img.isNull() || !writePng(img, res.filePath(it.path))) {
                err() << "cannot write " << res.filePath(it.path) << "\n";
                return 1;
            }
        }
        err() << items.size() << " pictures written to " << res.path() << "\n";
    }

    const QVector<QImage> frames = Catalogue::findingFrames();
    const QVector<QImage> loader = Catalogue::loaderFrames();
    if (cli.isSet(framesOpt)) {
        const QDir dir(cli.value(framesOpt));
        // frame_NNN.png: the "searching" animation; loader_NNN.png: the spinner.
        const struct { const char *prefix; const QVector<QImage> &list; int ms; } sets[] = {
            {"frame_", frames, Catalogue::findingFrameMs},
            {"loader_", loader, Catalogue::loaderFrameMs}};
        for (const auto &set : sets) {
            for (int i = 0; i < set.list.size(); ++i) {
                // Padding to three digits keeps the files in playing order when sorted by name:
                // frame 7 becomes frame_007.png.
                const QString file =
                    dir.filePath(QString("%1%2.png").arg(set.prefix).arg(i, 3, 10, QChar('0')));
                if (!writePng(set.list.at(i), file)) {
                    err() << "cannot write " << file << "\n";
                    return 1;
                }
            }
            err() << set.list.size() << " " << set.prefix << "frames written to " << dir.path()
                  << " (" << set.ms << " ms each)\n";
        }
    }

    // The items are drawn anew here, even if they were just written to the folder.
    if (cli.isSet(sheetOpt) && !writeSheets(items, frames, loader, cli.value(sheetOpt))) {
        err() << "cannot write the contact sheets\n";
        return 1;
    }
    return 0;
}
