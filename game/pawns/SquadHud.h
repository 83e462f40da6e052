#pragma once
#include "core/math/Color.h"
#include "core/math/Coords.h"

class UCanvas;

// What the squad HUD and the soldiers' in-world overlay share: the health
// colours, the tiles of the HUD's icon texture, the two blink timers and
// the axes of a rotation. The drawing itself is the wargame pawn's
// (game/pawns/WargamePawn.h).

// A texel rectangle of the HUD's icon texture.
struct FSquadHudTile
{
	FLOAT U, V, UL, VL;
};

namespace SquadHudTiles
{
	inline constexpr FSquadHudTile FigureStanding{64.f, 0.f, 20.f, 34.f};
	inline constexpr FSquadHudTile FigureCrouched{84.f, 0.f, 24.f, 34.f};
	inline constexpr FSquadHudTile UnitIcon{88.f, 110.f, 20.f, 18.f};
	inline constexpr FSquadHudTile UnitIconKind2{108.f, 110.f, 18.f, 18.f};
	inline constexpr FSquadHudTile NearOwnTeam{80.f, 50.f, 14.f, 14.f};
	inline constexpr FSquadHudTile NearOtherTeam{94.f, 50.f, 14.f, 14.f};
	// From the HUD's hit-marker texture.
	inline constexpr FSquadHudTile HitMarker{34.f, 19.f, 11.f, 11.f};
	// Every tile the icon texture holds, in the order above (the hit
	// marker's texture is a separate one).
	inline constexpr FSquadHudTile IconTextureTiles[] = {FigureStanding, FigureCrouched, UnitIcon, UnitIconKind2, NearOwnTeam, NearOtherTeam};
}

// The colour of a soldier's health (below 30 red, below 50 orange, below
// 80 yellow-green, else green), alpha 255.
FColor HealthColour(INT Health);
// The same colours by a unit's health level 0..3 (a level outside is held
// to the nearer end).
FColor HealthLevelColour(INT Level);

// One of the squad HUD's two blink timers. Armed at start; the first run
// after arming starts 2.5 s of blinking, during which every run fades the
// canvas's draw alpha (in every half second the factor falls from 1 to 0
// in the first quarter, then climbs to 0.5 in the second) and answers
// true; the first run after the 2.5 s re-arms and answers false, leaving
// the alpha alone.
class FHudBlink
{
public:
	static constexpr FLOAT Duration = 2.5f;
	bool Run(UCanvas* Canvas, FLOAT Now);
	bool IsArmed() const { return bArmed; }

private:
	bool bArmed = true;
	FLOAT StartTime = 0.f;
};
// The process's two timers (every pawn shares them), on the GetSeconds
// clock.
FHudBlink& HudBlinkA();
FHudBlink& HudBlinkB();

// The forward, right and up axes of Rotation (the unit frame turned by it).
FCoords RotatorAxes(const FRotator& Rotation);
