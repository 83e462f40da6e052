#pragma once
#include "engine/actor/Actor.h"

// The heads-up display's base actor: the game's HUD classes derive from
// it and draw through the canvas.
class AHUD : public AActor
{
	DECLARE_CLASS(AHUD, AActor, UObject)
public:
#define NATIVE_MEMBER_FILE "engine/framework/HUDMembers.inc"
#include "core/object/NativeMemberDeclare.inc"
	AHUD()
	{}

	// Bit 9 of HUDFlags, set by the game's HUDs: no overlays over actors
	// in the world (a pawn's rank caption).
	static constexpr DWORD bHideInWorldOverlay = 1u << 9;
	// What overlays drawn over actors in the world read of the HUD: the
	// scales of their screen positions and of their icons, and the
	// texture the icons come from. The game's HUDs keep them; this base
	// has unit scales and no icon texture.
	struct FInWorldOverlay
	{
		FLOAT PosScaleX = 1.f;
		FLOAT PosScaleY = 1.f;
		FLOAT IconScaleX = 1.f;
		FLOAT IconScaleY = 1.f;
		UMaterial* IconTexture = nullptr;
	};
	virtual FInWorldOverlay GetInWorldOverlay() { return FInWorldOverlay(); }

	// Takes a line's two ends and colour and draws nothing.
	DECLARE_NATIVE(execDraw3DLine)
};
