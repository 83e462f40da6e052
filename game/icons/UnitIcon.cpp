// The unit icon: its clock, backdrop, tactical-view sprites and relevance.
#include "game/icons/UnitIcon.h"
#include "core/script/NativeOperands.h"
#include "engine/actor/InfoActors.h"
#include "engine/framework/Canvas.h"
#include "engine/framework/HUD.h"
#include "engine/game_engine/ClientLink.h"
#include "engine/pawn/Controllers.h"
#include "engine/pawn/Pawn.h"
#include "engine/render/CanvasUtil.h"
#include "engine/render/Material.h"
#include "engine/render/SceneViewLink.h"
#include "engine/render/Texture.h"
#include "game/glue/JexBaseNatives.h"
#include "game/hud/JexHUD.h"
#include "game/pawns/JexPawn.h"
#include "game/rules/JexPlayerController.h"
#include "game/squads/Unit.h"
#include "net/service/JexBaseNames.h"

#include <algorithm>
#include <cmath>

// Draws a unit's icon with a coloured clock behind it and decides from the viewing player whether
// it is wanted. Each HUD draw runs UpdatePlacement first, for visibility and distance scale, then
// either steps the clock colour and draws backdrop and clock or, in the tactical view, picks
// side-dependent sprites; RenderIcon comes last and draws whatever Icon and Overlay then hold.
// These two and the tile fields are working state, put back from the defaults in the normal view.
// Script can also draw the clock by itself and switch the order mode.
IMPLEMENT_CLASS(AInWorldUnitIcon, "jexBase", "InWorldUnitIcon", 0)

#define NATIVE_MEMBER_CLASS AInWorldUnitIcon
#define NATIVE_MEMBER_NAME "InWorldUnitIcon"
#define NATIVE_MEMBER_FILE "game/icons/UnitIconMembers.inc"
#include "core/object/NativeMemberRows.inc"

namespace
{
	constexpr FLOAT ClockPi = 3.1415925f;

	// The game pawn behind Actor (its class or its marker), or null.
	AjexPawn* GamePawnOf(AActor* Actor)
	{
		if (!Actor)
			return nullptr;
		if (AjexPawn* Pawn = Cast<AjexPawn>(Actor))
			return Pawn;
		// The cast is unchecked: it relies on bCustomInterlace being set only on actors laid out
		// as an AjexPawn.
		return (Actor->ActorFlags1 & AActor::bCustomInterlace) ? (AjexPawn*)Actor : nullptr;
	}

	// Moves one channel the fraction Rate of the way to its target, dropping the fraction: at a
	// rate of 0.5, 100 heading for 200 becomes 150, 175, then 187. The clamp covers rates that
	// overshoot the byte range.
	BYTE StepChannel(BYTE C, BYTE Target, FLOAT Rate)
	{
		const FLOAT Next = (FLOAT)C + Rate * ((FLOAT)Target - (FLOAT)C);
		return (BYTE)std::clamp((INT)Next, 0, 255);
	}

	// Draws with the canvas colour Colour for the one call.
	template<class F> void WithDrawColour(UCanvas* C, const FColor& Colour, F&& Draw)
	{
		// The colour is put back so that later draws on the same canvas are not tinted.
		const FColor Saved = C->DrawColour;
		C->DrawColour = Colour;
		Draw();
		C->DrawColour = Saved;
	}
} // namespace

void AInWorldUnitIcon::Destroy()
{
	ClockRecords.Empty();
	AInWorldAttachTarget::Destroy();
}

AActor* AInWorldUnitIcon::GetMarkedActor()
{
	return Unit;
}

// A unit without a leader cannot be targeted. Another pawn may target it only from a different
// team, while an actor that is no pawn always may.
UBOOL AInWorldUnitIcon::IsTargetableBy(AActor* Other)
{
	APawn* Leader = Unit ? Unit->Leader : nullptr;
	APawn* OtherPawn = Cast<APawn>(Other);
	if (!Leader)
		return 0;
	return OtherPawn ? !Leader->IsSameTeam(OtherPawn) : 1;
}

void AInWorldUnitIcon::StepClockColor(BYTE ClockAlpha)
{
	// A reset jumps to ClockResetColor once and then still takes this call's blend step toward the
	// target.
	if (UnitIconFlags & bResetClockColor)
	{
		ClockColor = ClockResetColor;
		UnitIconFlags &= ~bResetClockColor;
	}
	const FColor& Target = (IconFlags & bUseAltColors) ? ClockAltTargetColor : ClockTargetColor;
	ClockColor.R = StepChannel(ClockColor.R, Target.R, ColorBlendRate);
	ClockColor.G = StepChannel(ClockColor.G, Target.G, ColorBlendRate);
	ClockColor.B = StepChannel(ClockColor.B, Target.B, ColorBlendRate);
	// Alpha follows the icon at once instead of blending. The backdrop's is capped: a clock alpha
	// of 200 with a MaxTileAlpha of 120 gives 120.
	ClockColor.A = ClockAlpha;
	TileColor.A = std::min(ClockAlpha, MaxTileAlpha);
}

// Draws the part of the clock still left as a fan of triangles around the projected point, each
// carrying the same piece of the texture. Nothing is drawn without a canvas, its batcher and blend
// wrapper, or a material.
void AInWorldUnitIcon::RenderClock(UMaterial* M, FLOAT U, FLOAT V, FLOAT UL, FLOAT VL, const FVector& Location, FLOAT Radius, FLOAT Percent,
	UCanvas* C)
{
	if (!C || !C->Batcher || !C->BlendWrapper || !M)
		return;
	UMaterial* Drawn = C->PrepareTile(M);
	if (!Drawn)
		return;
	// A plain texture at Style 255 is drawn directly instead of through the prepared material,
	// though PrepareTile must have succeeded all the same.
	if (Cast<UTexture>(M) && Style == 255)
		Drawn = M;
	const FVector Screen = C->ScreenProject(Location);
	// Written as a negation so that a depth that is not a number is refused too.
	if (!(Screen.Z < 1.f))
		return;
	// Tiles batched earlier go out first, keeping them under the clock.
	C->FlushBatcher();
	// A percentage from script beyond 0..100 would turn past a full turn.
	const FLOAT Q = std::clamp(Percent, 0.f, 100.f);
	// What is left shrinks as Percent grows: 0 gives the full disc, 75 a quarter turn (about 1.57
	// radians) and 100 nothing.
	FLOAT Sweep = (1.f - Q / 100.f) * ClockPi * 2.f;
	FLOAT A = 0.f;
	// Slices are at most ClockStep wide and the last is cut to what remains. The loop ends only
	// because ClockStep is above zero.
	while (Sweep > 0.f)
	{
		const FLOAT S = std::min(Sweep, ClockStep);
		const FCanvasVertex Centre = BatchVertex(Screen.X, Screen.Y, Screen.Z, U, V, ClockColor);
		// Angle 0 lies at Screen.Y - Radius and growing angles move toward smaller X, so at 75
		// percent the quarter left runs from there to Screen.X - Radius.
		const FCanvasVertex From = BatchVertex(Screen.X - std::sin(A) * Radius, Screen.Y - std::cos(A) * Radius, Screen.Z, U + UL, V, ClockColor);
		const FCanvasVertex To =
			BatchVertex(Screen.X - std::sin(A + S) * Radius, Screen.Y - std::cos(A + S) * Radius, Screen.Z, U + UL, V + VL, ClockColor);
		AddBatchTriangle(*C->Batcher, Drawn, Centre, From, To);
		Sweep -= ClockStep;
		A += ClockStep;
	}
}

void AInWorldUnitIcon::RestoreDrawnFields()
{
	const auto* Defaults = (const AInWorldUnitIcon*)GetClass()->GetDefaultObject();
	// The class default itself has nothing to copy from.
	if (!Defaults || Defaults == this)
		return;
	Icon = Defaults->Icon;
	TileSizeX = Defaults->TileSizeX;
	TileSizeY = Defaults->TileSizeY;
	TileSpareX = Defaults->TileSpareX;
	TileSpareY = Defaults->TileSpareY;
	TileScaleX = Defaults->TileScaleX;
	TileScaleY = Defaults->TileScaleY;
}

// Tells whether the whole tile box, not just its centre, fits the HUD's reference screen. The
// caller must have checked Canvas.
bool AInWorldUnitIcon::ScreenBoxInside(UCanvas* Canvas, AHUD* HUD) const
{
	FVector Point;
	// The answer can be ignored, since a failure leaves the actor's Location in Point.
	GetWorldLocation(Canvas, Point);
	const FVector S = Canvas->ScreenProject(Point);
	const FLOAT SpriteX = HUD ? HUD->SpriteScaleX : 1.f, SpriteY = HUD ? HUD->SpriteScaleY : 1.f;
	// A tile 32 wide with every scale at 1 has a half width of 16, so its centre must lie between
	// 16 and Width - 16.
	const FLOAT HalfW = (FLOAT)TileSizeX * IconScaleX * DistanceScale * TileScaleX * SpriteX * 0.5f;
	const FLOAT HalfH = (FLOAT)TileSizeY * IconScaleY * DistanceScale * TileScaleY * SpriteY * 0.5f;
	const AjexHUD* Game = Cast<AjexHUD>(HUD);
	// Without an AjexHUD the screen counts as 0 by 0, so a box of any size fails the test.
	const FLOAT Width = Game ? Game->ReferenceWidth : 0.f, Height = Game ? Game->ReferenceHeight : 0.f;
	return S.X - HalfW >= 0.f && S.X + HalfW <= Width && S.Y - HalfH >= 0.f && S.Y + HalfH <= Height && S.Z >= 0.01f && S.Z < 1.f;
}

void AInWorldUnitIcon::DrawJEXHud(UCanvas* Canvas, AHUD* HUD, INT Extra, UBOOL bSkip)
{
	(void)Extra;
	if (bSkip)
		return;
	// Must come first: it settles bVisible and the DistanceScale that the sizes below use.
	UpdatePlacement(Canvas);
	APlayerController* PC = Canvas ? Cast<APlayerController>(ClientLink->GetViewportActor(Canvas->Viewport)) : nullptr;
	AjexPlayerController* Game = Cast<AjexPlayerController>(PC);
	// Without a player controller nothing forbids the icon; with one, either flag hides it.
	const bool Allowed = !PC || !((PC->PlayerFlags3 & APlayerController::bHideUnitIcons) || (Game && (Game->JexFlags & AjexPlayerController::bAuthenticDifficulty)));
	if ((IconFlags & bVisible) && Allowed && Canvas)
	{
		bool OnScreen = ScreenBoxInside(Canvas, HUD);
		FVector Point;
		GetWorldLocation(Canvas, Point);
		const FLOAT SpriteX = HUD ? HUD->SpriteScaleX : 1.f;
		if (PC && !(Game && Game->IsOracleViewActive()))
		{
			// The colour steps even while the icon is off the screen, so it does not lag when the
			// icon comes back. An Alpha of 200 at Opacity 0.5 gives 100.
			StepClockColor((BYTE)std::clamp((INT)((FLOAT)Alpha * Opacity), 0, 255));
			if (OnScreen)
			{
				// One size serves for width and height, so the backdrop is square whatever
				// TileSizeY says.
				const FLOAT W = (FLOAT)TileSizeX * IconScaleX * DistanceScale * 2.f * (HUD ? HUD->HUDScaleX * HUD->SpriteScaleX : 1.f);
				if (HUD && HUD->HUDAtlas)
					WithDrawColour(Canvas, TileColor,
						[&] { Canvas->DrawTile3D(HUD->HUDAtlas, Point, W, W, 106.f, 87.f, 21.f, 22.f, TilePivotX, TilePivotY); });
				// With every scale at 1 the radius is 27 x 1.5 = 40.5.
				RenderClock(ClockTexture, (FLOAT)ClockTexU, (FLOAT)ClockTexV, (FLOAT)ClockTexUL, (FLOAT)ClockTexVL, Point,
					IconScaleX * 27.f * DistanceScale * 1.5f * SpriteX, ClockPercent, Canvas);
			}
			Overlay = DefaultOverlay;
			// After the backdrop, so tile sizes changed since the last draw still count for it,
			// and before RenderIcon, so the default sprite is drawn.
			RestoreDrawnFields();
		}
		else if (AjexPawn* Own = PC ? GamePawnOf(PC->Pawn) : nullptr; Own && Own->Unit)
		{
			const bool Friendly = Own->Unit->IsFriendlyUnit(Unit) != 0;
			const bool TeamOne = Own->PawnTeam == 1;
			// Friendly seen from team 1 and hostile seen from another team both choose A. With two
			// sides, a unit thus keeps its colour whichever side is looking.
			Overlay = Friendly == TeamOne ? OracleOverlayA : OracleOverlayB;
			Icon = OracleIcon;
			Icon.Color = Friendly == TeamOne ? OracleColorA : OracleColorB;
			// In this net mode, a unit inside the player's own one that is not relevant is left
			// out.
			if (Level && Level->NetMode == 0 && Own->Unit->ContainsSubUnit(Unit) && !(Game && Game->IsUnitIconRelevant(this)))
				OnScreen = false;
		}
		if (OnScreen)
		{
			// OverlayB wins when both flags are set.
			if (UnitIconFlags & bOverlayB)
				Overlay = OverlayB;
			else if (UnitIconFlags & bOverlayA)
				Overlay = OverlayA;
			else
				Overlay.Texture = nullptr;
			const AjexHUD* Owner = Cast<AjexHUD>(HUD);
			AjexPawn* Viewed = Owner ? GamePawnOf(Owner->PawnOwner) : nullptr;
			// HUD can be used without a test here, because Viewed is set only when the cast of HUD
			// succeeded.
			if (Viewed && HUD->PlayerOwner && !HUD->PlayerOwner->IsNetClientOrFlagged() && Viewed->Unit && Viewed->Unit->CountLivingMembers(true) < 2)
			{
				Overlay = DefaultOverlay;
				Overlay.Texture = nullptr;
			}
			// RenderIcon reads the scales from the icon itself, so they are reduced for this one
			// draw and put back. Otherwise a scale of 1 would be 0.85 after one frame and 0.7225
			// after two.
			const FLOAT ScaleX = IconScaleX, ScaleY = IconScaleY;
			IconScaleX = ScaleX * 0.85f;
			IconScaleY = ScaleY * 0.78f;
			RenderIcon(Canvas, HUD, true);
			IconScaleX = ScaleX;
			IconScaleY = ScaleY;
		}
	}
	// A reset request lasts for one draw, even if the clock was not drawn; a skipped draw returns
	// earlier and keeps it.
	UnitIconFlags &= ~bResetClockColor;
}

// Turns the controller's relevance answer into bShouldShow before the base update, which reads it.
// The state is requested only when the answer changes, so it is not restarted every frame.
void AInWorldUnitIcon::UpdatePlacement(UCanvas* Canvas)
{
	APlayerController* PC = Canvas ? Cast<APlayerController>(ClientLink->GetViewportActor(Canvas->Viewport)) : nullptr;
	// Without a controlled pawn the icon loses bVisible at once, with no Disappearing state.
	if (PC && PC->Pawn)
	{
		AjexPlayerController* Game = Cast<AjexPlayerController>(PC);
		// A controller of another class finds no icon relevant.
		const bool Relevant = Game && Game->IsUnitIconRelevant(this);
		const bool OwnDecision = !(IconFlags & (bFollowParent | bManualVisibility));
		if (Relevant && OwnDecision && !ShouldShow())
		{
			IconFlags |= bShouldShow;
			RequestState(FName(NAME_Appearing));
		}
		else if (!Relevant && OwnDecision && ShouldShow())
		{
			IconFlags &= ~bShouldShow;
			RequestState(FName(NAME_Disappearing));
		}
	}
	else
		IconFlags &= ~bVisible;
	AInWorldAttachTarget::UpdatePlacement(Canvas);
}

void AInWorldUnitIcon::DrawSuppressionClock(UCanvas* C, UMaterial* T, FLOAT SX, FLOAT SY)
{
	// Takes Alpha without Opacity, and steps even when there is no canvas.
	StepClockColor(Alpha);
	if (C)
	{
		// The world point through the level's local player's view.
		AActor* Local = Level ? Level->GetLocalPlayerController() : nullptr;
		// Without a local player the camera stands at the icon, so the distance is 0 and the point
		// is Location itself.
		FVector Camera = Location;
		FRotator Rotation;
		if (Local)
			SceneViewLink->GetLastView(Local, Camera, Rotation);
		const FLOAT Fov = Local ? SceneViewLink->GetFieldOfView(Local) : 0.f;
		// Keeps the offset in step with distance and view angle: 1000 units away at 60 degrees the
		// cosine is 0.5, so ScreenOffset is multiplied by 2000.
		const FVector Point = Location + ScreenOffset * ((Camera - Location).Size() / std::cos(Fov * ClockPi / 180.f));
		const FLOAT W = (FLOAT)TileSizeX * IconScaleX * DistanceScale * 2.f * TileScaleX * SX;
		const FLOAT H = (FLOAT)TileSizeY * IconScaleY * DistanceScale * 2.f * TileScaleY * SY;
		if (T)
			WithDrawColour(C, TileColor, [&] { C->DrawTile3D(T, Point, W, H, 99.f, 26.f, 8.f, 8.f, TilePivotX, TilePivotY); });
		// The radius has TileScaleX in it and no factor of 1.5, unlike the one in DrawJEXHud.
		RenderClock(T, (FLOAT)ClockTexU, (FLOAT)ClockTexV, (FLOAT)ClockTexUL, (FLOAT)ClockTexVL, Point, IconScaleX * 27.f * DistanceScale * TileScaleX * SX,
			ClockPercent, C);
	}
	// Put back after drawing, so tile fields changed before the call shape this clock only.
	Overlay = DefaultOverlay;
	RestoreDrawnFields();
}

void AInWorldUnitIcon::SetOrderMode(bool bOn)
{
	const bool OwnDecision = !(IconFlags & (bFollowParent | bManualVisibility));
	if (bOn)
	{
		UnitIconFlags |= bOrderMode;
		// With no minimum distance the icon is not culled for being too near while orders are
		// given.
		MinDrawDistance = 0.f;
		if (OwnDecision && !ShouldShow())
		{
			IconFlags |= bShouldShow;
			RequestState(FName(NAME_Appearing));
		}
		return;
	}
	UnitIconFlags &= ~bOrderMode;
	// Leaving the mode brings back the class's own minimum, not the value held before it was
	// entered.
	if (const auto* Defaults = (const AInWorldUnitIcon*)GetClass()->GetDefaultObject())
		MinDrawDistance = Defaults->MinDrawDistance;
	// The next UpdatePlacement may reverse this choice, since it asks the controller again.
	if (OwnDecision && ShouldShow())
	{
		IconFlags &= ~bShouldShow;
		RequestState(FName(NAME_Disappearing));
	}
}

// RenderClock (Material M, float U, float V, float UL, float VL, vector
// Location, float Radius, float Percent, Canvas C).
DWORD AInWorldUnitIcon::execRenderClock(UObject* Context, FFrame& Stack, void* Result)
{
	(void)Result;
	RegisterJexBaseNames();
	// An object that is no material becomes null, and RenderClock then draws nothing.
	UMaterial* M = Cast<UMaterial>(Stack.ReadObjectParm());
	const FLOAT U = Stack.ReadFloatParm();
	const FLOAT V = Stack.ReadFloatParm();
	const FLOAT UL = Stack.ReadFloatParm();
	const FLOAT VL = Stack.ReadFloatParm();
	const FVector Point = ReadVectorParm(Stack);
	const FLOAT Radius = Stack.ReadFloatParm();
	const FLOAT Percent = Stack.ReadFloatParm();
	UCanvas* C = Cast<UCanvas>(Stack.ReadObjectParm());
	Stack.SkipEndOfParms();
	((AInWorldUnitIcon*)Context)->RenderClock(M, U, V, UL, VL, Point, Radius, Percent, C);
	return NR_NoValue;
}

// MyDrawSuppressionClock (Canvas C, Material T, float SX, float SY).
DWORD AInWorldUnitIcon::execMyDrawSuppressionClock(UObject* Context, FFrame& Stack, void* Result)
{
	(void)Result;
	RegisterJexBaseNames();
	// The canvas comes first here, while RenderClock's script call has it last; the reads have to
	// follow each declaration.
	UCanvas* C = Cast<UCanvas>(Stack.ReadObjectParm());
	UMaterial* T = Cast<UMaterial>(Stack.ReadObjectParm());
	const FLOAT SX = Stack.ReadFloatParm();
	const FLOAT SY = Stack.ReadFloatParm();
	Stack.SkipEndOfParms();
	((AInWorldUnitIcon*)Context)->DrawSuppressionClock(C, T, SX, SY);
	return NR_NoValue;
}

// SetOrderMode (bool bOn).
DWORD AInWorldUnitIcon::execSetOrderMode(UObject* Context, FFrame& Stack, void* Result)
{
	(void)Result;
	RegisterJexBaseNames();
	const UBOOL bOn = Stack.ReadBoolParm();
	Stack.SkipEndOfParms();
	((AInWorldUnitIcon*)Context)->SetOrderMode(bOn != 0);
	return NR_NoValue;
}

namespace
{
	// Each key joins the class and function name, so a new native needs both its exec function and
	// a row above the closing nulls.
	FNativeRow UnitIconNatives[] = {
		{"intAInWorldUnitIconexecRenderClock", &AInWorldUnitIcon::execRenderClock, nullptr},
		{"intAInWorldUnitIconexecMyDrawSuppressionClock", &AInWorldUnitIcon::execMyDrawSuppressionClock, nullptr},
		{"intAInWorldUnitIconexecSetOrderMode", &AInWorldUnitIcon::execSetOrderMode, nullptr},
		{nullptr, nullptr, nullptr},
	};
} // namespace

FNativeRow* FindNativeForAInWorldUnitIcon(const TCHAR* Key)
{
	return FindNativeRow(UnitIconNatives, Key);
}
