// libFuzzer entry point: the board's remote point and pen texts, on a screen
// size the input chooses. A point must land within the parser's bound, a pen
// width within its range.
#include "board/RemoteInkParser.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    if (size < 4)
        return 0;
    const QSize screen(1 + (data[0] | (data[1] << 8)) % 8192, 1 + (data[2] | (data[3] << 8)) % 8192);
    const QString text = QString::fromUtf8(reinterpret_cast<const char *>(data + 4), int(size - 4));
    if (const std::optional<DrawEvent> event = parseRemotePoint(text, screen)) {
        if (qAbs(event->pos.x()) > kRemoteInkMaxCoordinate || qAbs(event->pos.y()) > kRemoteInkMaxCoordinate)
            abort();
    }
    if (const std::optional<DrawPen> pen = parseRemotePen(text)) {
        if (pen->width < 0 || pen->width > kRemoteInkMaxPenWidth || !pen->color.isValid())
            abort();
    }
    return 0;
}
