/*
 * Registers the picker's types by name, since queued signals look argument types up by spelling.
 */
#include "picker/WindowInfo.h"

void registerMirrorTypes()
{
    qRegisterMetaType<MirrorTool>("MirrorTool");
    qRegisterMetaType<WindowInfo>("WindowInfo");
    qRegisterMetaType<WindowHandle>("WindowHandle");
    qRegisterMetaType<WindowHandle>("HWND");
}
