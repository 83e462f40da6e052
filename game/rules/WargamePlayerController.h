#pragma once
#include "game/rules/JexPlayerController.h"

class AHUD;
class APawn;
class UCanvas;
class USound;
struct FCheckResult;

// The player controller the game spawns for the human player
// ("WargamePlayerController" of "jexGameplay"), over the game's player
// controller base: zooming with the weapon or a mounted gun, the weapon
// toggle, the view's return after recoil, class tick rates, the view's
// rotation with its free look and focus camera, the grenade and mortar
// aiming overlay, and the per-tick choice of the pawn the player aims at
// (AimTarget.cpp). Every default comes from the class defaults.
class AWargamePlayerController : public AjexPlayerController
{
	DECLARE_CLASS(AWargamePlayerController, AjexPlayerController, UObject)
public:
#define NATIVE_MEMBER_FILE "game/rules/WargamePlayerControllerMembers.inc"
#include "core/object/NativeMemberDeclare.inc"
	AWargamePlayerController()
	{}

	// The aim target's traces: the first-hit ones, the lock-on one and
	// the all-hits one of the clear-shot test.
	static constexpr DWORD AimTraceFlags = 0x1000BF;
	static constexpr DWORD LockOnTraceFlags = 0x100001;
	static constexpr DWORD ClearShotTraceFlags = 0x2000087;
	// The clear-shot test's reach and radius (squared), the cone's least
	// horizontal cosine, its reach and its size.
	static constexpr FLOAT ClearShotReach = 16000.f;
	static constexpr FLOAT ClearShotRadiusSq = 1000000.f;
	static constexpr FLOAT ConeMinCosine = 0.966f;
	static constexpr FLOAT ConeReach = 16000.f;
	static constexpr INT ConeSize = 5;

	// Zoomed: with a game pawn manning a turret, the turret weapon's own
	// answer (false without one); with a game pawn without a weapon, false;
	// else, while the pawn is locally controlled, the game pawn's weapon's
	// bZoomed; otherwise (and without a game pawn) the view narrower than
	// its default.
	UBOOL IsZoomed() override;

	// The first-person view: the engine's (the controller's rotation, the
	// pawn's eye offset and the view shake); in the script state "Deployed"
	// the rotation turned further by DeployedViewOffset.
	void GetEyeViewOffset(FVector& CameraLocation, FRotator& CameraRotation) override;

	// The view's turn of a tick by the player's input (rotation units a
	// second; MaxPitch is not used): nothing while the game pawn freezes the
	// view, the view shake alone during an interpolated move, nothing while
	// bHoldRotation holds it; else the limited free look (FreeLookRotation
	// within its limits, the controller and the pawn left as they are), the
	// focus camera (its swing to FocusActor, then its leashed tracking), the
	// tactical view (unturned) or the plain view (the weapon's pitch limit,
	// then the pitch kept out of 18001..49151); then the view shake and
	// flash and the pawn facing the view (ViewRotation.cpp).
	void UpdateRotation(FLOAT DeltaTime, FLOAT MaxPitch) override;
	// The view's pitch as a 16-bit turn outside 18001..49151: what lies
	// between goes to the nearer of 18000 and 49152 (a tie to 49152).
	static constexpr INT PitchDownLimit = 18000;
	static constexpr INT PitchUpLimit = 49152;
	static INT ClampViewPitch(INT Pitch);

	// The aiming overlay the wargame HUD draws each frame
	// (AimingOverlay.cpp): the gameplay names made first; then the grenade
	// icon from GrenadeIconTexture (white with bShowAimingIcon, else red with
	// AimingCount beside it in green while bShowAimingCount and the count is
	// above 0), the grenade target's update ("UpdateGrenadeTargetLocation")
	// in the third aim mode, the grenade marker asked to hide unless
	// bKeepGrenadeTarget, and while the pawn aims its manned mortar
	// ("ShowMortarTargetIcon") the mortar marker drawn where it stood, then
	// moved (PlaceMortarTarget); else the mortar marker asked to hide.
	void PreDrawHUD();
	void DrawAimingOverlay(UCanvas* Canvas, AHUD* HUD);
	// Places MortarTargetLocation where the view meets the world (on what
	// lies under an actor it meets), no nearer than MortarMinRange to
	// MortarReferencePoint (bMortarTargetFar), and draws the arc from the
	// gun to it while the marker's bTargetValid holds (a marker without the
	// flag, or none, counts as not valid).
	void PlaceMortarTarget();
	static constexpr DWORD MortarTraceFlags = 0xBF;
	static constexpr FLOAT MortarTraceReach = 15000.f;
	static constexpr FLOAT MortarDropReach = 20000.f;
	static constexpr FLOAT MortarHitBackOff = 100.f;
	static constexpr FLOAT MortarMarkerLift = 32.f;
	static constexpr FLOAT MortarMinRange = 200.f;
	static constexpr FLOAT MortarArcRise = 250.f;
	static constexpr FLOAT MortarArcStart = 0.2f;
	static constexpr FLOAT MortarArcEnd = 6.083185f;
	static constexpr INT MortarArcSegments = 100;

	// Chooses AimTarget (and the direct, offset and locked targets, the
	// aim's hit point and whether a shot would reach) from Start along the
	// pawn's aim (AimTarget.cpp).
	void UpdateAimTarget(const FVector& Start) override;

	// Sets the tick divider (the low four bits of Rate) of every dynamic
	// actor whose class, or a base class of it, is named ClassName (and
	// whose tag is ActorTag unless that is None), then deals the tick
	// phases out again (WargameControllerNatives.cpp).
	void AssignTickRate(FName ClassName, BYTE Rate, FName ActorTag);
	DECLARE_NATIVE(execAssignTickRate)

	// The view natives (ZoomAndToggle.cpp). The toggle to the other carried
	// game weapon; while zoomed it leaves the zoom first ("ChangeView" 0)
	// and queues the toggle as delayed action DelayedToggle.
	void ToggleWeapon();
	// Zooms the view in (Mode neither 0 nor 2), out (0) or the other way
	// (2), with the held game weapon or the manned gun; the zoom sounds
	// play from the pawn.
	void ClientChangeView(INT Mode);
	// One step of the view's pitch back toward RestorePitch (at least one
	// unit, never past it); mode 8 only lowers the view.
	void ControllerRestoreView(UObject* RecoilPawn, FLOAT DeltaTime);
	DECLARE_NATIVE(execToggleWeapon)
	DECLARE_NATIVE(execClientChangeView)
	DECLARE_NATIVE(execControllerRestoreView)
	// The delayed actions the view natives queue ("PushDelayedAction").
	static constexpr BYTE DelayedToggle = 4;
	static constexpr BYTE DelayedZoomEnd = 9;
	// The zoom sounds' slot and reach (wide or not).
	static constexpr BYTE ZoomSoundSlot = 3;
	static constexpr FLOAT ZoomSoundWideRadius = 600.f;
	static constexpr FLOAT ZoomSoundRadius = 300.f;

	// Whether P is a pawn the player may aim at: targetable, of another
	// team than the player's pawn and not of team 0, alive.
	bool IsValidAimTarget(AActor* P) const;
	// Whether P's unit has an icon that is shown and not culled.
	static bool IsUnitIconOnScreen(AActor* P);

private:
	// The script events of the view natives: one int, and the delayed
	// action Kind with its 0.
	void SendViewEvent(FName Name, INT Value);
	void PushDelayedAction(BYTE Kind);
	// Plays Sound (when set) from the pawn at the zoom sounds' slot.
	void PlayZoomSound(USound* Sound);
	// The resets of an input-driven view turn: the lock value, the turn
	// from the lock and the locked rotation taken.
	void ClearLookResets();
	// The limited free look's and the focus camera's rotation of a tick.
	FRotator UpdateFreeLook(FLOAT DeltaTime);
	FRotator UpdateFocusCamera(FLOAT DeltaTime);
	// The first-hit aim trace from Start along D for AimTraceRange.
	AActor* TraceAim(const FVector& Start, const FVector& D, DWORD Flags, FVector* HitLocation = nullptr) const;
	// The clear-shot test's all-hits trace from Start along D: the first
	// hit on a bullet listener before any other hit (L) and the first hit
	// on anything else (B); the hits live under the caller's mark.
	void TraceClearShot(const FVector& Start, const FVector& D, FCheckResult*& L, FCheckResult*& B) const;
	// The listener's pawn of hit L (offline, a tank commander's hit
	// cylinder stands for its commander), or null.
	static APawn* ListenerPawnOf(const FCheckResult* L);
	// The cone search: the best enemy near the horizontal view direction
	// D0 whose unit icon is on screen.
	void ChooseConeTarget(const FVector& Start, const FVector& D0);
};
