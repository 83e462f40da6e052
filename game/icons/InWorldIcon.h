#pragma once
#include "core/math/Color.h"
#include "core/math/Geometry.h"
#include "core/math/Rotator.h"
#include "engine/actor/Actor.h"
#include "engine/framework/HUDIcon.h"

class AHUD;
class APawn;
class APlayerController;
class UCanvas;

// An in-world icon ("InWorldIcon" of "jexBase"): a sprite with a second
// one drawn over it, standing at the actor's location plus ScreenOffset
// (scaled with the camera distance), projected onto the screen, scaled
// between NearScale and FarScale by the camera distance, faded by Alpha x
// Opacity, and culled when too near, too far or hidden behind the level.
// Whether it shows is its script states' work: every drawn frame
// UpdatePlacement asks for "Appearing" or "Disappearing" from what the
// icon wants (bShouldShow) and whether it is culled. Icons attach to
// icons in numbered slots; an attached icon with bFollowParent leaves its
// visibility questions to its parent. The HUD draws each icon of its list
// through DrawJEXHud.
class AInWorldIcon : public AActor
{
	DECLARE_CLASS(AInWorldIcon, AActor, UObject)
public:
#define NATIVE_MEMBER_FILE "game/icons/InWorldIconMembers.inc"
#include "core/object/NativeMemberDeclare.inc"
	// Every default comes from the class defaults.
	AInWorldIcon()
	{}

	// Occlusion traces meet the level's geometry and blocking actors.
	static constexpr DWORD OcclusionTraceFlags = 0x286;
	// The deepest parent chain bFollowParent walks: a longer one (or a loop
	// script made) answers false.
	static constexpr INT MaxParentDepth = 16;
	// The most slots an icon holds: AttachIcon refuses a slot at or beyond
	// it, as it refuses a negative one.
	static constexpr INT MaxAttachSlots = 64;

	// Frees AttachedIcons (the attached icons themselves are not touched).
	void Destroy() override;

	// Culls the icon, asks its states to show or hide it, and sets the
	// canvas colour and DistanceScale for the frame's draw.
	virtual void UpdatePlacement(UCanvas* Canvas);
	// UpdatePlacement, then RenderIcon while visible; a hidden icon with
	// bDestroyWhenHidden is destroyed. Nothing with bSkip.
	virtual void DrawJEXHud(UCanvas* Canvas, AHUD* HUD, INT Extra, UBOOL bSkip);
	virtual AActor* GetMarkedActor() { return nullptr; }
	virtual UBOOL IsTargetableBy(AActor* Other)
	{
		(void)Other;
		return 0;
	}

	// The wanted and showing answers, through the parent with
	// bFollowParent.
	bool ShouldShow() const;
	bool IsShowing() const;
	// The icon's world point: Location + ScreenOffset x the camera distance
	// / cos(the field of view) of the canvas's viewer; false (and Location)
	// without a player controller viewing.
	bool GetWorldLocation(UCanvas* Canvas, FVector& Out) const;
	// Delta x (Distance / cos(the level's local player's field of view)),
	// the cosine of 0 without a local player.
	FVector GetScreenToWorldDelta(const FVector& Delta, FLOAT Distance) const;
	// Draws both sprites at the world point's projection (nothing unless
	// the depth is strictly between 0 and 1). bHUDScaled draws at the HUD's
	// sprite scale; otherwise the icon scales are held to 1 (and stored).
	void RenderIcon(UCanvas* Canvas, AHUD* HUD, bool bHUDScaled);

	// Attachment. AttachIcon puts Child into slot Index (growing the list
	// to exactly Index + 1), detaching the icon there (destroying it
	// without bKeepDisplaced); a negative slot, one at MaxAttachSlots or
	// beyond, and a Child that is this icon or one of its parents are
	// refused. DetachIcon empties slot Index (destroying its icon without
	// bKeep); DetachFromParent does it on the parent's slot of this icon.
	void AttachIcon(AInWorldIcon* Child, INT Index, bool bKeepDisplaced);
	void DetachIcon(INT Index, bool bKeep);
	void DetachFromParent(bool bKeep);
	// Whether some slot holds an icon.
	bool HasAttachedIcon() const;
	// Asks the script for State at its label "Begin" (or without the label).
	void RequestState(FName State, bool bLabel = true);

	DECLARE_NATIVE(execRenderIcon)
	DECLARE_NATIVE(execGetWorldLocation)
	DECLARE_NATIVE(execGetScreenToWorldDelta)
	DECLARE_NATIVE(execDoRenderCalculations)
	DECLARE_NATIVE(execDrawJEXHud)
	DECLARE_NATIVE(execDetachFromParent)
	DECLARE_NATIVE(execDetachIcon)
	DECLARE_NATIVE(execAttachIcon)

protected:
	// The canvas's viewer when it is a player controller with a pawn.
	static APlayerController* ViewingPlayer(UCanvas* Canvas);
	// Leaves Child without a parent, wanting it destroyed once hidden
	// without bKeep, and destroys it at once without bKeep.
	void ReleaseChild(AInWorldIcon* Child, bool bKeep);
};

// The icon under an attached one ("InWorldAttachTarget"): the base of the
// action, pickup, turret and unit icons.
class AInWorldAttachTarget : public AInWorldIcon
{
	DECLARE_CLASS(AInWorldAttachTarget, AInWorldIcon, UObject)
public:
	static const FNativeMemberList MemberList;
	AInWorldAttachTarget()
	{}
};

class AInWorldActionIcon : public AInWorldAttachTarget
{
	DECLARE_CLASS(AInWorldActionIcon, AInWorldAttachTarget, UObject)
public:
#define NATIVE_MEMBER_FILE "game/icons/MarkedIconMembers.inc"
#include "core/object/NativeMemberDeclare.inc"
	AInWorldActionIcon()
	{}
	AActor* GetMarkedActor() override { return MarkedActor; }
	UBOOL IsTargetableBy(AActor* Other) override
	{
		(void)Other;
		return 1;
	}
};

class AInWorldPickupIcon : public AInWorldAttachTarget
{
	DECLARE_CLASS(AInWorldPickupIcon, AInWorldAttachTarget, UObject)
public:
#define NATIVE_MEMBER_FILE "game/icons/MarkedIconMembers.inc"
#include "core/object/NativeMemberDeclare.inc"
	AInWorldPickupIcon()
	{}
};

class AInWorldTurretIcon : public AInWorldAttachTarget
{
	DECLARE_CLASS(AInWorldTurretIcon, AInWorldAttachTarget, UObject)
public:
#define NATIVE_MEMBER_FILE "game/icons/MarkedIconMembers.inc"
#include "core/object/NativeMemberDeclare.inc"
	AInWorldTurretIcon()
	{}
	AActor* GetMarkedActor() override { return MarkedActor; }
	UBOOL IsTargetableBy(AActor* Other) override
	{
		(void)Other;
		return 1;
	}
};

// An objective's marker: its script's "ShouldDrawForPlayer" says each frame
// whether the viewing player wants it.
class AInWorldObjectiveIcon : public AInWorldIcon
{
	DECLARE_CLASS(AInWorldObjectiveIcon, AInWorldIcon, UObject)
public:
#define NATIVE_MEMBER_FILE "game/icons/MarkedIconMembers.inc"
#include "core/object/NativeMemberDeclare.inc"
	AInWorldObjectiveIcon()
	{}
	AActor* GetMarkedActor() override { return MarkedActor; }
	void UpdatePlacement(UCanvas* Canvas) override;
};

// The HUD's icon queries answered by the icons (game/hud/HudQueries.h);
// installed by the base package's registration.
void InstallInWorldIconQueries();
