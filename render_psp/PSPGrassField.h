#pragma once
#include "core/base/Types.h"

class AEGrassActor;

// The grass field's blades: generated on the CPU once for each distinct set
// of grass parameters, for a near and a far detail level, and shared by
// every grass actor whose key bytes are the same; each frame only moves the
// shared blades into the frame list.

// One blade vertex as generated, two per blade segment (the two edges).
struct FPSPGrassBladeVertex
{
	FLOAT BaseX, BaseY; // the blade's root in the actor's space
	FLOAT Height;
	FLOAT T;    // 0 at the root, 1 at the tip
	FLOAT Side; // -1 or +1 (the tip pair: both -1)
	FLOAT Tilt;
	FLOAT FacingCos, FacingSin; // of the blade's random angle, x 0.5
	FLOAT Tip;                  // 1 on the tip pair
	FLOAT OneMinusT;
	FLOAT Spare[2];
};
static_assert(sizeof(FPSPGrassBladeVertex) == 48, "blade vertices are 48 bytes");

// The vertex the graphics engine draws (type 0x183: float texture
// coordinates and position).
struct FPSPGrassVertex
{
	FLOAT U, V;
	FLOAT X, Y, Z;
};
static_assert(sizeof(FPSPGrassVertex) == 20, "drawn grass vertices are 20 bytes");
constexpr DWORD PSP_VERTEX_GRASS = 0x183;

// The key bytes: patch extent, density, variation, mode, the key byte, the
// random range, segments and the key flag.
constexpr INT PSP_GRASS_KEY_BYTES = 8;
// The key byte that marks a free entry, and its value there.
constexpr INT PSP_GRASS_FREE_KEY_BYTE = 3;
constexpr BYTE PSP_GRASS_FREE_MARK = 4;

struct FPSPGrassLevel
{
	FPSPGrassBladeVertex* Vertices;
	INT Count;
};

struct FPSPGrassEntry
{
	BYTE Key[PSP_GRASS_KEY_BYTES];
	INT UseCount;
	FPSPGrassLevel Levels[2]; // near, far
};

// The program's blade cache: entries grow 8 at a time and live for the
// run; a free entry (no users) is taken before one is appended.
struct FPSPGrassCache
{
	FPSPGrassEntry* Entries;
	INT Num, Max;
};
FPSPGrassCache& GetPSPGrassCache();

void MakeGrassKey(const AEGrassActor* Actor, BYTE Key[PSP_GRASS_KEY_BYTES]);
// The entry the actor draws with, found by its remembered handle or its
// key, built when no entry has the key; the actor's GeometryHandle (entry
// + 1) and GeometryVertexCount (near vertices - 2) are written. An actor
// whose key changed gives its old entry back first. Null only when the
// cache itself cannot grow. Mode 1 builds an entry without blades; a set
// whose blocks the engine heap cannot give is left without blades too
// (with a warning), so the actor draws nothing.
FPSPGrassEntry* FindGrassBlades(AEGrassActor* Actor);
// One user fewer; at none the entry's blades are given back and it is
// marked free.
void ReleaseGrassBlades(INT Entry);
// Gives every entry's blades back and empties the cache (tests).
void EmptyPSPGrassCache();
// Forgets the cache without giving anything back: for a new boot pass,
// whose engine heap starts afresh.
void ForgetPSPGrassCache();

// What moves the blades in one frame, in the actor's space.
struct FPSPGrassMotion
{
	FLOAT Time;        // the engine clock x 3
	FLOAT Wind[4];     // the actor's wind direction and its lean (W)
	FLOAT Anim[3];     // the actor's animation values, the first halved
	FLOAT HeightScale; // also scales the sway
	FLOAT Viewer[3];   // the viewer, in the actor's space
};

// The per-frame vertex transform: each blade vertex becomes a drawn vertex.
// The blade sways with a sine of the time and of its place along the wind,
// more towards the tip, leans by its tilt, narrows to its tip, and is
// pressed away from and down under a viewer within 140 units.
void TransformGrassBlades(const FPSPGrassBladeVertex* In, INT Count, const FPSPGrassMotion& Motion, FPSPGrassVertex* Out);
