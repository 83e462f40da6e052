#pragma once
#include "core/containers/Array.h"

// 1 while a pause page that the player controller's menu native opened is
// up; the HUD, the saved-game loader and the front-end pages read it.
extern INT GPausedByMenu;

// The title card shown before the end movie: the bytes of the file Path
// names, read whole. False (Out empty) when the path names no device
// ("disc0:", "host0:", "ms0:"), the file does not open, is empty or larger
// than TitleCardMaxBytes, or a seek or read still fails after
// TitleCardAttempts tries (the disc is activated before each).
constexpr INT TitleCardMaxBytes = 4 << 20;
constexpr INT TitleCardAttempts = 8;
bool ReadTitleCard(const TCHAR* Path, TArray<BYTE>& Out);
// The title card's brightness Seconds after it started: a 5-second fade
// in, 3 seconds at full, a 5-second fade out; below 0 once it is over.
FLOAT TitleCardBrightness(FLOAT Seconds);
