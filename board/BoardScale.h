// The board's scaling: its design lengths are for a 1920-pixel-wide screen
// and scale by the primary screen's width / 1920 in every orientation, in
// integer arithmetic truncated toward zero.
#pragma once

// `length` scaled for a primary screen `screenWidth` pixels wide.
int boardScaledLength(int length, int screenWidth);

// `length` scaled for the primary screen (the kit's screen list, which tests
// may replace). Needs a running application object.
int boardScaled(int length);

// The primary screen's width in pixels; 1920 when there is no screen.
int boardScreenWidth();
