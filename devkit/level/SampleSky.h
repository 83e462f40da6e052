#pragma once
#include "core/math/Vector.h"
#include "devkit/bsp/BspRoom.h"

class ALevelInfo;
class ULevel;
class UObject;

// The mission's sky: a closed room of its own (zone SampleSkyZone, away
// from the playing rooms, reached by no portal) holding a parallax sky
// zone ("SkyZone0", an AParallaxSkyZoneInfo at SampleSkyAt) inside a sky
// box ("SkyBox0", a static mesh facing inwards, "SampleSkyTexture": blue
// with white clouds). Room A's ceiling is a sky
// surface and its zone info names the sky zone: through the ceiling's
// skylight the sky box is drawn from the sky zone's place, which follows
// the view one part in SampleSkyParallax of the way from an anchor in
// room A's middle ("SkyWorldAnchor") about one in the sky room
// ("SkySkyAnchor").
constexpr unsigned char SampleSkyZone = 4;
constexpr FVector SampleSkyAt(-2400.f, 256.f, 512.f);
constexpr FLOAT SampleSkyBoxHalf = 480.f;
constexpr FLOAT SampleSkyParallax = 0.05f;

// The sky room, to be listed after the playing rooms.
FBspRoom SampleSkyRoom();

// Room A's ceiling as a sky surface (the flag its face takes).
constexpr DWORD SampleSkySurfaceFlags = 0x80;

// Places the sky zone, its anchors and its box; room A's zone info
// (already placed) takes the sky zone.
void PlaceSampleSky(UObject* Package, ULevel* Level, ALevelInfo* Info);
