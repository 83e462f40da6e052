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

	// Takes a line's two ends and colour and draws nothing.
	DECLARE_NATIVE(execDraw3DLine)
};
