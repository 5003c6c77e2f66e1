// Starting the client when the user logs in, through the desktop's autostart
// entry "Zelmor".
#pragma once

// Whether the entry is present and switched on.
bool isAutoStartEnabled();

// 0 removes the entry; 2 starts this executable with "-slient"; any other
// mode starts it without arguments. False when the entry could not be
// written or removed.
bool setAutoStart(int mode);
