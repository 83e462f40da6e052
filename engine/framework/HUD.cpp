/*
 * Registers the HUD class with its member rows, and holds the overlay settings and the line native
 * that need no canvas.
 */
#include "engine/framework/HUD.h"
#include "core/math/Color.h"
#include "core/script/NativeOperands.h"
#include "engine/render/Texture.h"

IMPLEMENT_CLASS(AHUD, "Engine", "HUD", CF_Config)

#define NATIVE_MEMBER_CLASS AHUD
#define NATIVE_MEMBER_NAME "HUD"
#define NATIVE_MEMBER_FILE "engine/framework/HUDMembers.inc"
#include "core/object/NativeMemberRows.inc"

AHUD::FInWorldOverlay AHUD::GetInWorldOverlay()
{
	// The fields are copied, so later changes to the HUD need a fresh call.
	FInWorldOverlay Overlay;
	Overlay.PosScaleX = HUDScaleX;
	Overlay.PosScaleY = HUDScaleY;
	Overlay.IconScaleX = SpriteScaleX;
	Overlay.IconScaleY = SpriteScaleY;
	Overlay.IconTexture = HUDAtlas;
	return Overlay;
}

DWORD AHUD::execDraw3DLine(UObject* Context, FFrame& Stack, void* Result)
{
	(void)Context;
	(void)Result;
	const FVector Start = ReadVectorParm(Stack);
	const FVector End = ReadVectorParm(Stack);
	FColor LineColor;
	// The colour is read as a whole structure, so the size passed must be that of FColor.
	Stack.ReadStructParm(&LineColor, sizeof(LineColor));
	Stack.SkipEndOfParms();
	(void)Start;
	(void)End;
	return NR_NoValue;
}
