#pragma once
#include "core/base/Types.h"

// The front end's start-up: puts the menu manager behind the engine's
// menu link. Start-up calls it before the game engine starts (and again
// after a memory image, whose start-up does not run it).
void RegisterFrontEnd();
// The end of a boot pass: the menus closed while their heap is still there,
// then every pointer the front end kept into it forgotten.
void ForgetFrontEnd();

// The network state the two-console pages set: the partner console lost,
// and a network game in play.
extern BYTE GPartnerLost;
extern BYTE GNetGameRunning;
