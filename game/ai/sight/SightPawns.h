#pragma once
#include "game/pawns/JexPawn.h"

// What the sight questions take of the pawns they ask about.

// The see point lies this far below the target's eyes; the point fired
// over a target's cover this far above them.
constexpr FLOAT SeePointDrop = 30.f;
constexpr FLOAT OverCoverRise = 25.f;

// Lines the pawns pass through: node sight and the visibility fraction.
constexpr DWORD NodeSightTraceFlags = 0x1000C6;

// Actor as a game pawn (a pawn carrying the game-pawn marker, with the
// game pawn's eye fields and cache index), or null.
inline AjexPawn* AsSightPawn(AActor* Actor)
{
	return Actor && (Actor->ActorFlags1 & AActor::bCustomInterlace) ? Cast<AjexPawn>(Actor) : nullptr;
}

// The level time Actor lives in (0 outside a level).
FLOAT LevelTimeOf(AActor* Actor);
