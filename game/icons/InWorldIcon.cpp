// The in-world icon: placement, culling, the show and hide requests, the
// draw of its two sprites, and attachment in slots.
#include "game/icons/InWorldIcon.h"
#include "core/script/NativeOperands.h"
#include "engine/actor/InfoActors.h"
#include "engine/framework/Canvas.h"
#include "engine/framework/HUD.h"
#include "engine/framework/HUDIcon.h"
#include "engine/game_engine/ClientLink.h"
#include "engine/level/CheckResult.h"
#include "engine/level/Level.h"
#include "engine/pawn/Controllers.h"
#include "engine/render/SceneViewLink.h"
#include "engine/render/Terrain.h"
#include "game/glue/JexBaseNatives.h"
#include "game/rules/JexPlayerController.h"
#include "net/service/JexBaseNames.h"

#include <algorithm>
#include <cmath>

// Places icons at points in the world, decides whether each may be seen, and draws its two sprites
// on the canvas. A frame enters through DrawJEXHud: UpdatePlacement settles culling, state
// requests, colour and distance scale, and RenderIcon then projects the point and draws with those
// values. IconFlags is the shared state: culling is recorded there, and the appearing, shown and
// disappearing bits tell whether a new state request is needed. Icons can also sit in the slots of
// a parent, and one with bFollowParent takes its visibility answers from up that chain. The exec
// functions at the end unpack script parameters and hand them to the same methods.
IMPLEMENT_CLASS(AInWorldIcon, "jexBase", "InWorldIcon", 0)
IMPLEMENT_CLASS(AInWorldAttachTarget, "jexBase", "InWorldAttachTarget", 0)
IMPLEMENT_CLASS(AInWorldActionIcon, "jexBase", "InWorldActionIcon", 0)
IMPLEMENT_CLASS(AInWorldPickupIcon, "jexBase", "InWorldPickupIcon", 0)
IMPLEMENT_CLASS(AInWorldTurretIcon, "jexBase", "InWorldTurretIcon", 0)
IMPLEMENT_CLASS(AInWorldObjectiveIcon, "jexBase", "InWorldObjectiveIcon", 0)

#define NATIVE_MEMBER_CLASS AInWorldIcon
#define NATIVE_MEMBER_NAME "InWorldIcon"
#define NATIVE_MEMBER_FILE "game/icons/InWorldIconMembers.inc"
#include "core/object/NativeMemberRows.inc"
NATIVE_EMPTY_MEMBER_LIST(AInWorldAttachTarget, "InWorldAttachTarget")
#define NATIVE_MEMBER_CLASS AInWorldActionIcon
#define NATIVE_MEMBER_NAME "InWorldActionIcon"
#define NATIVE_MEMBER_FILE "game/icons/MarkedIconMembers.inc"
#include "core/object/NativeMemberRows.inc"
#define NATIVE_MEMBER_CLASS AInWorldPickupIcon
#define NATIVE_MEMBER_NAME "InWorldPickupIcon"
#define NATIVE_MEMBER_FILE "game/icons/MarkedIconMembers.inc"
#include "core/object/NativeMemberRows.inc"
#define NATIVE_MEMBER_CLASS AInWorldTurretIcon
#define NATIVE_MEMBER_NAME "InWorldTurretIcon"
#define NATIVE_MEMBER_FILE "game/icons/MarkedIconMembers.inc"
#include "core/object/NativeMemberRows.inc"
#define NATIVE_MEMBER_CLASS AInWorldObjectiveIcon
#define NATIVE_MEMBER_NAME "InWorldObjectiveIcon"
#define NATIVE_MEMBER_FILE "game/icons/MarkedIconMembers.inc"
#include "core/object/NativeMemberRows.inc"

namespace
{
	constexpr FLOAT IconPi = 3.1415925f;

	// The camera distance's growth of a screen offset at a field of view
	// of Fov degrees.
	FLOAT OffsetFactor(FLOAT Distance, FLOAT Fov)
	{
		// At a distance of 1000 and a field of view of 60 degrees the cosine is 0.5, so the factor
		// is 2000. At 0 degrees it is the distance itself.
		return Distance / std::cos(Fov * IconPi / 180.f);
	}

	BYTE FadedAlpha(BYTE Alpha, FLOAT Opacity)
	{
		// Clamped as an integer before narrowing, so an opacity above 1 can't wrap around: 255 *
		// 1.5 gives 382 and ends at 255, while 200 * 0.5 gives 100.
		return (BYTE)std::clamp((INT)((FLOAT)Alpha * Opacity), 0, 255);
	}
} // namespace

void AInWorldIcon::Destroy()
{
	AttachedIcons.Empty();
	AActor::Destroy();
}

// Climbs to the first icon that doesn't follow its parent and returns that icon's wish. A follower
// without a parent gives false, and so does a chain longer than MaxParentDepth, which also bounds
// the walk if the links ever form a loop.
bool AInWorldIcon::ShouldShow() const
{
	const AInWorldIcon* Icon = this;
	for (INT Depth = 0; Depth < MaxParentDepth; Depth++)
	{
		if (!(Icon->IconFlags & bFollowParent))
			return (Icon->IconFlags & bShouldShow) != 0;
		Icon = Icon->ParentIcon;
		if (!Icon)
			return false;
	}
	return false;
}

// Climbs like ShouldShow, but a follower without a parent answers from its own flags instead of
// false.
bool AInWorldIcon::IsShowing() const
{
	const AInWorldIcon* Icon = this;
	for (INT Depth = 0; Depth < MaxParentDepth; Depth++)
	{
		if (!(Icon->IconFlags & bFollowParent) || !Icon->ParentIcon)
		{
			const DWORD F = Icon->IconFlags;
			// An icon on its way out counts as showing only while bDisappearingShown is set as
			// well.
			return (F & (bAppearing | bShown)) || ((F & bDisappearing) && (F & bDisappearingShown));
		}
		Icon = Icon->ParentIcon;
	}
	return false;
}

// Demands a pawn as well as a controller, which GetWorldLocation does not. Without a pawn
// UpdatePlacement stops early, yet a world point can still be had for drawing.
APlayerController* AInWorldIcon::ViewingPlayer(UCanvas* Canvas)
{
	AActor* Viewer = Canvas ? ClientLink->GetViewportActor(Canvas->Viewport) : nullptr;
	APlayerController* Player = Cast<APlayerController>(Viewer);
	return Player && Player->Pawn ? Player : nullptr;
}

bool AInWorldIcon::GetWorldLocation(UCanvas* Canvas, FVector& Out) const
{
	// Set before any test, so callers that ignore the result still get the icon's plain location.
	Out = Location;
	AActor* Viewer = Canvas ? ClientLink->GetViewportActor(Canvas->Viewport) : nullptr;
	if (!Cast<APlayerController>(Viewer))
		return false;
	FVector Camera;
	FRotator Rotation;
	SceneViewLink->GetLastView(Viewer, Camera, Rotation);
	const FLOAT Distance = (Camera - Location).Size();
	// The offset grows with distance to hold its place on screen. With a factor of 2000, an offset
	// of 0.02 moves the point 40 units.
	Out = Location + ScreenOffset * OffsetFactor(Distance, SceneViewLink->GetFieldOfView(Viewer));
	return true;
}

FVector AInWorldIcon::GetScreenToWorldDelta(const FVector& Delta, FLOAT Distance) const
{
	AActor* Local = Level ? Level->GetLocalPlayerController() : nullptr;
	// With no local player the angle is 0 and its cosine 1, so the result is simply Delta *
	// Distance.
	const FLOAT Fov = Local ? SceneViewLink->GetFieldOfView(Local) : 0.f;
	return Delta * OffsetFactor(Distance, Fov);
}

void AInWorldIcon::RequestState(FName State, bool bLabel)
{
	if (bLabel)
		GotoStateAndLabel(State, FName(NAME_Begin));
	else
		GotoState(State);
}

// The list's length is no answer: DetachIcon leaves null slots behind, and AttachIcon fills
// skipped slots with null.
bool AInWorldIcon::HasAttachedIcon() const
{
	for (INT i = 0; i < AttachedIcons.Num; i++)
		if (AttachedIcons[i])
			return true;
	return false;
}

// Works in a fixed order: culling first, then the state request that depends on it, then colour
// and scale for an icon that is visible. With no viewing player it returns with all flags as they
// were.
void AInWorldIcon::UpdatePlacement(UCanvas* Canvas)
{
	FVector Point;
	GetWorldLocation(Canvas, Point);
	APlayerController* Player = ViewingPlayer(Canvas);
	if (!Player)
		return;
	FVector Camera;
	FRotator Rotation;
	SceneViewLink->GetLastView(Player, Camera, Rotation);
	const FLOAT DistSq = (Point - Camera).SizeSquared();

	AjexPlayerController* Game = Cast<AjexPlayerController>(Player);
	// The tactical view, a HUD override or an attached icon switches culling off altogether,
	// distance limits included.
	const bool Forced = (Game && (Game->IsOracleViewActive() || Game->bHUDOverride != 0)) || HasAttachedIcon();
	const FLOAT Now = Level ? Level->TimeSeconds : 0.f;
	// The cheap distance tests come before the trace. With limits of 100 and 5000, an icon at 80
	// or 6000 is culled without one; a negative MaxDrawDistance means no far limit. When no branch
	// applies, because the next trace isn't due, bCulled keeps its last value.
	if (Forced)
		IconFlags &= ~bCulled;
	else if (DistSq < MinDrawDistance * MinDrawDistance)
		IconFlags |= bCulled;
	else if (MaxDrawDistance >= 0.f && DistSq > MaxDrawDistance * MaxDrawDistance)
		IconFlags |= bCulled;
	else if (NextOcclusionTime < Now && OwningLevel)
	{
		// Spaces the traces out: with an interval of 0.5, a trace at 12.0 holds the next one back
		// until the time has passed 12.5.
		NextOcclusionTime = Now + OcclusionInterval;
		// The world point again: nothing has moved it since step one.
		const FVector& Target = Point;
		FCheckResult Hit;
		// A true result means nothing blocked the line. Terrain in the way culls at any distance;
		// other obstacles cull only when hit farther from the icon than the tolerance. With a
		// tolerance of 50, a hit 30 units away leaves the icon visible (900 against 2500) and one
		// 80 units away hides it (6400). A negative tolerance lets only terrain cull.
		if (OwningLevel->LineCheckFirstHit(Hit, nullptr, Target, Camera, OcclusionTraceFlags, FVector(0.f, 0.f, 0.f)))
			IconFlags &= ~bCulled;
		else if (Hit.Actor && Hit.Actor->IsA(ATerrainInfo::GetClassObject()))
			IconFlags |= bCulled;
		else if (OcclusionTolerance >= 0.f && (Target - Hit.Location).SizeSquared() > OcclusionTolerance * OcclusionTolerance)
			IconFlags |= bCulled;
		else
			IconFlags &= ~bCulled;
		// Overrides the trace alone. The distance limits above still apply to such an icon.
		if (IconFlags & bIgnoreOcclusion)
			IconFlags &= ~bCulled;
	}

	// Icons under manual control or following a parent never request a state here, though their
	// bCulled bit is still kept up to date.
	const bool OwnDecision = !(IconFlags & (bManualVisibility | bFollowParent));
	if ((IconFlags & bShouldShow) && !(IconFlags & bCulled))
	{
		// The IsShowing test keeps an icon that is already appearing or shown from being sent to
		// the state again each frame.
		if (OwnDecision && !IsShowing())
			RequestState(FName(NAME_Appearing));
	}
	else if (OwnDecision && IsShowing())
		RequestState(FName(NAME_Disappearing));

	// bVisible is separate from bCulled: a culled icon that is still disappearing goes on being
	// coloured and scaled while this bit is set.
	if (!(IconFlags & bVisible))
		return;
	// Runs before the colour is set, so changes the event makes to Alpha or Opacity count in this
	// frame.
	if (IconFlags & bTween)
		CallEventWith(this, FName("DoTweenCalculations", FNAME_Add), nullptr, 0);
	if (Canvas)
	{
		Canvas->DrawColour = DrawColor;
		Canvas->DrawColour.A = FadedAlpha(Alpha, Opacity);
	}
	const FLOAT Dist = std::sqrt(DistSq);
	FLOAT T = 0.f;
	// T runs from 0 at FarDistance to 1 at NearDistance. With near 500, far 2500 and a distance of
	// 1500, T is 0.5; scales of 1.0 near and 0.4 far then give 0.7.
	if (!(Dist <= FarDistance))
		T = 0.f;
	else if (Dist < NearDistance)
		T = 1.f;
	else
		T = (FarDistance - Dist) / (FarDistance - NearDistance);
	DistanceScale = FarScale + T * (NearScale - FarScale);
}

void AInWorldIcon::RenderIcon(UCanvas* Canvas, AHUD* HUD, bool bHUDScaled)
{
	FVector Point;
	if (!Canvas || !GetWorldLocation(Canvas, Point))
		return;
	const FVector Screen = Canvas->ScreenProject(Point);
	// Only depths strictly between 0 and 1 are drawn; a point at either limit is skipped.
	if (!(Screen.Z > 0.f && Screen.Z < 1.f))
		return;
	FLOAT X = Screen.X, Y = Screen.Y;
	FLOAT SX, SY;
	if (bHUDScaled)
	{
		// Both axes use the HUD's horizontal sprite scale, or 1 without a HUD. An icon scale of 1,
		// a distance scale of 0.5 and a HUD scale of 1.2 give 1 * 0.5 * 6.5 * 1.2 = 3.9.
		const FLOAT H = HUD ? HUD->SpriteScaleX : 1.f;
		SX = IconScaleX * DistanceScale * 6.5f * H;
		SY = IconScaleY * DistanceScale * 6.5f * H;
		X += 1.f;
		Y += 1.f;
	}
	else
	{
		// The cap is written back to the icon, so a scale above 1 is lost for later draws too. A
		// scale of 1.5 becomes 1, and with a distance scale of 0.7 the sprite is drawn at 1.4.
		IconScaleX = std::min(IconScaleX, 1.f);
		IconScaleY = std::min(IconScaleY, 1.f);
		SX = IconScaleX * 2.f * DistanceScale;
		SY = IconScaleY * 2.f * DistanceScale;
	}
	const BYTE A = FadedAlpha(Alpha, Opacity);
	Icon.Color.A = A;
	Overlay.Color.A = A;

	// Three sprites of the sheet keep their own size.
	FLOAT FixedScale = 0.f;
	// Sprites are picked by their position on the sheet. A FixedScale left at 0 means no match,
	// and the normal scales apply.
	if (Icon.U == 65 && Icon.V == 66)
		FixedScale = 1.f;
	else if (Icon.U == 83 && (Icon.V == 64 || Icon.V == 87))
		FixedScale = 0.6f;
	if (FixedScale > 0.f)
	{
		// The shift is for this sprite alone and is undone after it, because the overlay below
		// uses the same X.
		X -= 1.f;
		Canvas->DrawHUDIcon(X, Y, CanvasIconOfHUDIcon(Icon), IconRotation, FixedScale, FixedScale);
		X += 1.f;
	}
	else
		Canvas->DrawHUDIcon(X, Y, CanvasIconOfHUDIcon(Icon), IconRotation, SX, SY);

	// Overlays at U 94 are made fully transparent. Those at U 84 keep their own colour with the
	// alpha set above, and the rest take the icon's colour.
	if (Overlay.U == 94)
		Overlay.Color = FColor(255, 255, 255, 0);
	else if (Overlay.U != 84)
	{
		Overlay.Color = Icon.Color;
		Overlay.Color.A = A;
	}
	Canvas->DrawHUDIcon(X, Y, CanvasIconOfHUDIcon(Overlay), OverlayRotation, SX, SY);
}

void AInWorldIcon::DrawJEXHud(UCanvas* Canvas, AHUD* HUD, INT Extra, UBOOL bSkip)
{
	(void)Extra;
	if (bSkip)
		return;
	// Must come before the visibility test and RenderIcon, which use the flags and the distance
	// scale it leaves.
	UpdatePlacement(Canvas);
	if (IconFlags & bVisible)
		RenderIcon(Canvas, HUD, false);
	else if ((IconFlags & bDestroyWhenHidden) && OwningLevel)
		OwningLevel->DestroyActor(this, 0);
}

// Cuts the child's link to its parent and, unless it is kept, destroys it. Child must not be null,
// and the caller clears its own slot first so that no slot still points at an icon being
// destroyed.
void AInWorldIcon::ReleaseChild(AInWorldIcon* Child, bool bKeep)
{
	Child->ParentIcon = nullptr;
	if (bKeep)
		Child->IconFlags &= ~bDestroyWhenHidden;
	else
		Child->IconFlags |= bDestroyWhenHidden;
	if (!bKeep && OwningLevel)
		OwningLevel->DestroyActor(Child, 0);
}

void AInWorldIcon::AttachIcon(AInWorldIcon* Child, INT Index, bool bKeepDisplaced)
{
	if (!Child || Index < 0 || Index >= MaxAttachSlots)
		return;
	// A child that is this icon or one of its parents would close a loop.
	const AInWorldIcon* Up = this;
	for (INT Depth = 0; Up && Depth <= MaxParentDepth; Depth++, Up = Up->ParentIcon)
		if (Up == Child)
			return;
	// Putting a child back into the slot it already holds displaces nothing, so it is neither
	// released nor destroyed.
	if (Index < AttachedIcons.Num && AttachedIcons[Index] && AttachedIcons[Index] != Child)
	{
		AInWorldIcon* Displaced = AttachedIcons[Index];
		AttachedIcons[Index] = nullptr;
		ReleaseChild(Displaced, bKeepDisplaced);
	}
	Child->ParentIcon = this;
	Child->ParentSlot = Index;
	Child->RequestState(FName(NAME_AttachedToParent), false);
	// Skipped slots are filled with null. Attaching at index 3 to a list of one adds three
	// entries, for a length of 4.
	if (AttachedIcons.Num < Index + 1)
	{
		AttachedIcons.Reserve(Index + 1);
		AttachedIcons.AddZeroed(Index + 1 - AttachedIcons.Num);
	}
	AttachedIcons[Index] = Child;
}

void AInWorldIcon::DetachIcon(INT Index, bool bKeep)
{
	if (Index < 0 || Index >= AttachedIcons.Num || !AttachedIcons[Index])
		return;
	AInWorldIcon* Child = AttachedIcons[Index];
	// The slot is emptied but not removed, since removal would shift the others and make their
	// ParentSlot values wrong.
	AttachedIcons[Index] = nullptr;
	ReleaseChild(Child, bKeep);
}

// Goes through the parent so that its slot is cleared too. With bKeep false the icon may be
// destroyed by this call, so callers shouldn't use it afterwards.
void AInWorldIcon::DetachFromParent(bool bKeep)
{
	if (ParentIcon)
		ParentIcon->DetachIcon(ParentSlot, bKeep);
}

void AInWorldObjectiveIcon::UpdatePlacement(UCanvas* Canvas)
{
	// Parameter block of the script event, which gets the viewer, possibly null, and answers in
	// bDraw. That starts at 0, so an event that sets nothing hides the icon.
	struct
	{
		AActor* Player;
		UBOOL bDraw;
	} Parms = {Canvas ? ClientLink->GetViewportActor(Canvas->Viewport) : nullptr, 0};
	CallEventWith(this, FName("ShouldDrawForPlayer", FNAME_Add), &Parms, (INT)sizeof(Parms));
	// Since followers are excluded here, ShouldShow below reads this icon's own bShouldShow bit.
	const bool OwnDecision = !(IconFlags & (bFollowParent | bManualVisibility));
	if (Parms.bDraw && OwnDecision && !ShouldShow())
	{
		IconFlags |= bShouldShow;
		RequestState(FName(NAME_Appearing));
	}
	else if (!Parms.bDraw && OwnDecision && ShouldShow())
	{
		IconFlags &= ~bShouldShow;
		RequestState(FName(NAME_Disappearing));
	}
	// The flag is settled before the base method runs, because that method reads it for its own
	// state request and can still cull the icon.
	AInWorldIcon::UpdatePlacement(Canvas);
}

// RenderIcon (Canvas C, HUD H).
DWORD AInWorldIcon::execRenderIcon(UObject* Context, FFrame& Stack, void* Result)
{
	RegisterJexBaseNames();
	(void)Result;
	// Parameters must be read in the order script declares them, each exactly once, and
	// SkipEndOfParms must follow the last one.
	UCanvas* C = Cast<UCanvas>(Stack.ReadObjectParm());
	AHUD* H = Cast<AHUD>(Stack.ReadObjectParm());
	Stack.SkipEndOfParms();
	((AInWorldIcon*)Context)->RenderIcon(C, H, false);
	return NR_NoValue;
}

// GetWorldLocation (Canvas C) -> vector.
DWORD AInWorldIcon::execGetWorldLocation(UObject* Context, FFrame& Stack, void* Result)
{
	RegisterJexBaseNames();
	UCanvas* C = Cast<UCanvas>(Stack.ReadObjectParm());
	Stack.SkipEndOfParms();
	// The return value isn't needed: Point is filled even when there is no viewer.
	FVector Point;
	((AInWorldIcon*)Context)->GetWorldLocation(C, Point);
	return PutVector(Result, Point);
}

// GetScreenToWorldDelta (vector Delta, float Distance) -> vector.
DWORD AInWorldIcon::execGetScreenToWorldDelta(UObject* Context, FFrame& Stack, void* Result)
{
	RegisterJexBaseNames();
	// Read into locals rather than inside the call, because C++ doesn't fix the order in which
	// arguments are evaluated.
	const FVector Delta = ReadVectorParm(Stack);
	const FLOAT Distance = Stack.ReadFloatParm();
	Stack.SkipEndOfParms();
	return PutVector(Result, ((AInWorldIcon*)Context)->GetScreenToWorldDelta(Delta, Distance));
}

// DoRenderCalculations (Canvas C).
DWORD AInWorldIcon::execDoRenderCalculations(UObject* Context, FFrame& Stack, void* Result)
{
	RegisterJexBaseNames();
	(void)Result;
	UCanvas* C = Cast<UCanvas>(Stack.ReadObjectParm());
	Stack.SkipEndOfParms();
	((AInWorldIcon*)Context)->UpdatePlacement(C);
	return NR_NoValue;
}

// DrawJEXHud (Canvas C, HUD H, int Extra, bool bSkip).
DWORD AInWorldIcon::execDrawJEXHud(UObject* Context, FFrame& Stack, void* Result)
{
	RegisterJexBaseNames();
	(void)Result;
	UCanvas* C = Cast<UCanvas>(Stack.ReadObjectParm());
	AHUD* H = Cast<AHUD>(Stack.ReadObjectParm());
	const INT Extra = Stack.ReadIntParm();
	const UBOOL bSkip = Stack.ReadBoolParm();
	Stack.SkipEndOfParms();
	((AInWorldIcon*)Context)->DrawJEXHud(C, H, Extra, bSkip);
	return NR_NoValue;
}

// DetachFromParent (bool bKeep).
DWORD AInWorldIcon::execDetachFromParent(UObject* Context, FFrame& Stack, void* Result)
{
	RegisterJexBaseNames();
	(void)Result;
	const UBOOL bKeep = Stack.ReadBoolParm();
	Stack.SkipEndOfParms();
	((AInWorldIcon*)Context)->DetachFromParent(bKeep != 0);
	return NR_NoValue;
}

// DetachIcon (int Index, bool bKeep).
DWORD AInWorldIcon::execDetachIcon(UObject* Context, FFrame& Stack, void* Result)
{
	RegisterJexBaseNames();
	(void)Result;
	const INT Index = Stack.ReadIntParm();
	const UBOOL bKeep = Stack.ReadBoolParm();
	Stack.SkipEndOfParms();
	((AInWorldIcon*)Context)->DetachIcon(Index, bKeep != 0);
	return NR_NoValue;
}

// AttachIcon (InWorldIcon Child, int Index, bool bKeepDisplaced).
DWORD AInWorldIcon::execAttachIcon(UObject* Context, FFrame& Stack, void* Result)
{
	RegisterJexBaseNames();
	(void)Result;
	// An object that isn't an in-world icon becomes null here, and AttachIcon ignores a null
	// child.
	AInWorldIcon* Child = Cast<AInWorldIcon>(Stack.ReadObjectParm());
	const INT Index = Stack.ReadIntParm();
	const UBOOL bKeep = Stack.ReadBoolParm();
	Stack.SkipEndOfParms();
	((AInWorldIcon*)Context)->AttachIcon(Child, Index, bKeep != 0);
	return NR_NoValue;
}

namespace
{
	// Pairs each native's lookup name with its function. The row of nulls closes the table, so new
	// rows go above it.
	FNativeRow InWorldIconNatives[] = {
		{"intAInWorldIconexecRenderIcon", &AInWorldIcon::execRenderIcon, nullptr},
		{"intAInWorldIconexecGetWorldLocation", &AInWorldIcon::execGetWorldLocation, nullptr},
		{"intAInWorldIconexecGetScreenToWorldDelta", &AInWorldIcon::execGetScreenToWorldDelta, nullptr},
		{"intAInWorldIconexecDoRenderCalculations", &AInWorldIcon::execDoRenderCalculations, nullptr},
		{"intAInWorldIconexecDrawJEXHud", &AInWorldIcon::execDrawJEXHud, nullptr},
		{"intAInWorldIconexecDetachFromParent", &AInWorldIcon::execDetachFromParent, nullptr},
		{"intAInWorldIconexecDetachIcon", &AInWorldIcon::execDetachIcon, nullptr},
		{"intAInWorldIconexecAttachIcon", &AInWorldIcon::execAttachIcon, nullptr},
		{nullptr, nullptr, nullptr},
	};
} // namespace

FNativeRow* FindNativeForAInWorldIcon(const TCHAR* Key)
{
	return FindNativeRow(InWorldIconNatives, Key);
}
