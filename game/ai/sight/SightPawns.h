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

// How much of Target is seen from Eye, Viewer's (whose level the lines
// cross, Viewer itself ignored): 1.0 head and body, 0.5 the head only,
// 0.25 a crouched game pawn whose head is hidden by cover within
// CoverReach of it and farther than ViewerClearance from Viewer while its
// standing eyes would be seen, else 0.0. An actor that is no pawn has no
// eye height: its head is its location.
FLOAT TargetExposureFrom(AjexPawn* Viewer, const FVector& Eye, AActor* Target, FLOAT CoverReach, FLOAT ViewerClearance);
