// The window map and the language list of the shared settings record.
#pragma once

#include <QList>
#include <QMap>
#include <QtGlobal>

// Fixed window identifiers of the window map. The annotation board registers
// itself under kAnnotationBoardWindowId.
constexpr int kFirstRegisteredWindowId = 1551;
constexpr int kLastRegisteredWindowId = 1560;
constexpr int kAnnotationBoardWindowId = 1560;

struct GlobalMapLike
{
    // Window identifier to native window id (0 until a window registers).
    QMap<int, quintptr> windows;
    // 16-bit interface-language identifiers whose texts run long.
    QList<int> languages;
};
