// Keeping the display and the system from going to sleep while the program
// needs them, through the desktop's screen-saver service.
#pragma once

namespace platform {

// awake = true asks the desktop to hold off the screen saver and sleep until
// called with false. False when there is no session bus or no screen-saver
// service answers. Any thread.
bool setKeepAwake(bool awake);

} // namespace platform
