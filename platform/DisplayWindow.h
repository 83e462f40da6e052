#pragma once
#include <cstdint>

// The display's window (inside the platform layer only). The first frame
// opens it on a thread of its own, which first opens SDL2 by its soname
// (platform/HostLibrary.h); a window that cannot open, SDL2 missing among
// the reasons, is reported once and frames go on without it.

constexpr const char* DISPLAY_WINDOW_LIBRARY = "libSDL2-2.0.so.0";

// Queues a DISPLAY_WIDTH x DISPLAY_HEIGHT RGB frame for the window.
void DisplayWindowShow(const uint8_t* Rgb);
