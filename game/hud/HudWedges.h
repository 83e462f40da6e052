#pragma once
#include "core/math/Color.h"
#include "core/math/Geometry.h"
#include "engine/actor/Actor.h"

class AHUD;
class UCanvas;
class UMaterial;

// Fans of textured wedges in the canvas batcher: the HUD's clock face and
// the beacons' ring sector. A wedge is one batch primitive of three
// vertices; the texture coordinates are texels, as the batcher's other
// users store them.

// The most wedges a full turn is cut into: a count from script above it
// is held to it (the beacons ask for 32).
constexpr INT MaxWedgeSegments = 256;

// A clock face ("HUDClockIcon" of "jexBase"): a pie covering Fraction of a
// full turn, in ClockColor, which script draws while it draws the HUD.
class AHUDClockIcon : public AActor
{
	DECLARE_CLASS(AHUDClockIcon, AActor, UObject)
public:
#define NATIVE_MEMBER_FILE "game/hud/HUDClockIconMembers.inc"
#include "core/object/NativeMemberDeclare.inc"
	AHUDClockIcon()
	{}

	// The pie about Pos (scaled by H's position scales) of Radius (by its
	// sprite scales and 0.55), from straight up turning left, Segments
	// wedges to a full turn (0: one wedge for the whole fraction; below 0:
	// nothing), the texels (U, V) at the centre and (U + UL, V) and
	// (U + UL, V + VL) at the edges.
	void RenderClock(UMaterial* M, FLOAT U, FLOAT V, FLOAT UL, FLOAT VL, const FVector& Pos, FLOAT Radius, INT Segments, FLOAT Fraction, AHUD* H,
		UCanvas* C);

	DECLARE_NATIVE(execRenderClock)
};

// The ring sector: a pie of Fraction of a full turn about the direction
// Yaw (65536 a turn, 0 straight up, turning right), Segments wedges to a
// full turn, centred on Centre (x, y in pixels, z the depth 0..1), its
// texels from a quarter disc of Radius at (U, V + VL) scaled by M's texel
// scale, mirrored into each quadrant. Style 255 draws a plain texture
// without the canvas's blend. HUD and Unused are not read.
void DrawArcImpl(UMaterial* M, const FVector& Centre, INT Segments, INT Yaw, const FColor& Colour, AHUD* HUD, UCanvas* C, BYTE Style, FLOAT U,
	FLOAT V, FLOAT Unused, FLOAT VL, FLOAT Radius, FLOAT Fraction);
