#pragma once
#include <cstdint>

// The display's window (inside the platform layer only). The first frame
// opens it on a thread of its own; a window that cannot open is reported
// once and frames go on without it.

// Queues a DISPLAY_WIDTH x DISPLAY_HEIGHT RGB frame for the window.
void DisplayWindowShow(const uint8_t* Rgb);
