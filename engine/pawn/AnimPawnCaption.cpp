// The animated pawn's rank caption and marker over it on the HUD, and its
// natives: the caption's draw and the rank value scripts set.
#include "core/object/Property.h"
#include "core/script/NativeOperands.h"
#include "core/script/Script.h"
#include "engine/actor/InfoActors.h"
#include "engine/framework/Canvas.h"
#include "engine/framework/HUD.h"
#include "engine/pawn/AnimPawn.h"
#include "platform/ImageSection.h"

#include <cstring>

ENGINE_IMAGE_DATA FPlane GCharacterRank(0.f, 0.f, 0.f, 35.f / 255.f);

namespace
{
	// The caption's text colour, and how far above its bone it stands.
	constexpr BYTE CaptionRed = 228, CaptionGreen = 220, CaptionBlue = 197;
	constexpr FLOAT CaptionRise = 32.f;
	// The marker: its offset up and left of the aim bone and its size, in
	// HUD scale units, and its tile in the HUD's icon texture.
	constexpr FLOAT MarkerOffset = 10.f;
	constexpr FLOAT MarkerSize = 20.f;
	constexpr FLOAT MarkerU = 34.f, MarkerV = 19.f, MarkerUL = 11.f, MarkerVL = 11.f;
	// Only points in front of the camera and short of the far plane carry
	// the marker.
	constexpr FLOAT MarkerNearDepth = 0.001f;
	constexpr FLOAT MarkerFarDepth = 1.f;
	// A string result's parameter block is small; a declaration asking
	// for more (a script from outside) is not called.
	constexpr INT MaxRankNameParms = 64;

	// Opaque for the first half second after the stamp, then fading out
	// over the last quarter.
	BYTE FadeAlpha(FLOAT Age)
	{
		if (Age <= AAnimPawn::CaptionFadeStart)
			return 255;
		const INT Alpha = FloatToIntTruncate((1.f - (Age - AAnimPawn::CaptionFadeStart) * 4.f) * 255.f);
		return (BYTE)(Alpha < 0 ? 0 : (Alpha > 255 ? 255 : Alpha));
	}
}

FString AAnimPawn::GetCharacterRankName()
{
	FString Name;
	UFunction* Function = FindScriptFunction(FName("GetCharacterRankName", FNAME_Add));
	if (!Function || Function->ParamsSize > MaxRankNameParms)
		return Name;
	UStrProperty* Return = Cast<UStrProperty>(Function->GetReturnProperty());
	if (!Return || Return->Offset < 0 || Return->Offset + (INT)sizeof(FString) > Function->ParamsSize)
		return Name;
	alignas(16) BYTE Parms[MaxRankNameParms] = {};
	CallEvent(Function, Parms);
	FString* Result = (FString*)(Parms + Return->Offset);
	Name = *Result;
	Return->DestroyValue(Result);
	return Name;
}

UBOOL AAnimPawn::NotifyAimedAt(FVector HitLocation, APawn* Shooter, UBOOL bMarker)
{
	(void)HitLocation;
	(void)Shooter;
	if (!(AnimFlags & bRankCaptionAllowed) || !Level || Level->NetPlayMode != ALevelInfo::NM_Standalone)
		return 0;
	StampCaption(bMarker);
	return 1;
}

void AAnimPawn::StampCaption(UBOOL bMarker)
{
	if (!Level)
		return;
	CaptionTime = Level->TimeSeconds;
	if (bMarker)
		MarkerTime = Level->TimeSeconds;
}

void AAnimPawn::DrawSelfForHUD(UCanvas* Canvas, AHUD* HUD, UObject* Unused, UObject* Selector)
{
	(void)Unused;
	if (!Canvas || !HUD || !Level || (HUD->HUDFlags & AHUD::bHideInWorldOverlay) || CaptionTime < 0.f)
		return;
	const AHUD::FInWorldOverlay Overlay = HUD->GetInWorldOverlay();
	Canvas->SetDrawColour(255, 255, 255, 255);

	const FLOAT CaptionAge = Level->TimeSeconds - CaptionTime;
	if (CaptionAge < CaptionShowTime && Selector && GetMeshInstance())
	{
		const FString Text = GetCharacterRankName();
		const FVector Anchor = GetBoneCoords(CaptionBone).Origin + FVector(0.f, 0.f, CaptionRise);
		const FVector Screen = Canvas->ScreenProject(Anchor);
		FLOAT Width = 0.f, Height = 0.f;
		Canvas->TextSize(*Text, Width, Height, 1.f, 1.f);
		FLOAT X = (Screen.X - Width / 2.f) * Overlay.PosScaleX;
		FLOAT Y = (Screen.Y - Height / 2.f) * Overlay.PosScaleY;
		FLOAT BoxW = 0.f, BoxH = 0.f;
		Canvas->SetDrawColour(CaptionRed, CaptionGreen, CaptionBlue, FadeAlpha(CaptionAge));
		Canvas->DrawTextBounded(*Text, 0, 0, X, Y, BoxW, BoxH, 1.f, 1.f, 0);
	}

	const FLOAT MarkerAge = Level->TimeSeconds - MarkerTime;
	if (MarkerTime >= 0.f && MarkerAge < CaptionShowTime && !Selector && GetMeshInstance())
	{
		const FVector Screen = Canvas->ScreenProject(GetBoneCoords(AimBone1).Origin);
		if (Screen.Z > MarkerNearDepth && Screen.Z < MarkerFarDepth)
		{
			Canvas->SetCursorPosition(Screen.X - MarkerOffset * Overlay.PosScaleX, Screen.Y - MarkerOffset * Overlay.PosScaleY);
			Canvas->SetDrawColour(255, 0, 0, FadeAlpha(MarkerAge));
			Canvas->DrawTile(Overlay.IconTexture, Canvas->DrawColourFloats(), FCanvasColour{}, 0, Canvas->OriginX + Canvas->CursorX,
				Canvas->OriginY + Canvas->CursorY, MarkerSize * Overlay.IconScaleX, MarkerSize * Overlay.IconScaleY, MarkerU, MarkerV, MarkerUL,
				MarkerVL, Canvas->Depth);
		}
	}
}

#define P_FINISH Stack.SkipEndOfParms()

DWORD AAnimPawn::execDrawSelfForJEXHudC(UObject* Context, FFrame& Stack, void* Result)
{
	(void)Result;
	UObject* Canvas = Stack.ReadObjectParm();
	UObject* HUD = Stack.ReadObjectParm();
	UObject* Unused = Stack.ReadObjectParm();
	UObject* Selector = Stack.ReadObjectParm();
	P_FINISH;
	((AAnimPawn*)Context)->DrawSelfForHUD(Cast<UCanvas>(Canvas), Cast<AHUD>(HUD), Unused, Selector);
	return NR_NoValue;
}

DWORD AAnimPawn::execSetCharacterRank(UObject* Context, FFrame& Stack, void* Result)
{
	(void)Context;
	(void)Result;
	const FLOAT Rank = Stack.ReadFloatParm();
	P_FINISH;
	const FLOAT Value = Rank / 255.f;
	GCharacterRank = FPlane(Value, Value, Value, Value);
	return NR_NoValue;
}

namespace
{
	FNativeRow AnimPawnFaceNatives[] = {
		{"intAAnimPawnexecDrawSelfForJEXHudC", &AAnimPawn::execDrawSelfForJEXHudC, nullptr},
		{"intAAnimPawnexecSetCharacterRank", &AAnimPawn::execSetCharacterRank, nullptr},
		{nullptr, nullptr, nullptr},
	};
}

FNativeRow* FindAnimPawnFaceNative(const TCHAR* Name)
{
	return FindNativeRow(AnimPawnFaceNatives, Name);
}
