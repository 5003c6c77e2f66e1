/*
 * Makes both input structs known by name to Qt's queued connections.
 */
#include "board/DrawTypes.h"

void registerDrawTypes()
{
    qRegisterMetaType<DrawEvent>("DrawEvent");
    qRegisterMetaType<DrawPen>("DrawPen");
}
