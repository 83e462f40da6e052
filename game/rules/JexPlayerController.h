#pragma once
#include "engine/pawn/Controllers.h"

class AInWorldUnitIcon;
class AjexPawn;
class AUnit;
struct FSeeOrSuppressAnswer;
class UMaterial;
class UOracleCamera;

// The aim-assist target's projected centre (x, y in pixels, two more
// floats of the script's), and the crosshair's screen aim offset.
typedef FLOAT FScreenPoint4[4];
typedef FLOAT FScreenOffset2[2];

// The game's player controller base ("jexPlayerController" of "jexBase"),
// between the engine's player controller and the game's own: the tactical
// view's camera (UOracleCamera), which takes over the view, the input and
// the ticking while the tactical view is up; a special view actor whose
// "SpecialCalcView" supplies the camera; the per-frame assists (soft lock,
// aim assist, auto pitch and auto turn, PlayerAssists.cpp); the fire and
// view refusals; and the queries the HUD and the icons ask. Its links and
// assist settings are script's; the native side reads them and writes the
// fields marked as written each tick.
class AjexPlayerController : public APlayerController
{
	DECLARE_CLASS(AjexPlayerController, APlayerController, UObject)
public:
#define NATIVE_MEMBER_FILE "game/rules/JexPlayerControllerMembers.inc"
#include "core/object/NativeMemberDeclare.inc"
	// Constructed as every player controller is (bIsPlayerController);
	// every default comes from the class defaults.
	AjexPlayerController()
	{}

	// The screen the assists work in.
	static constexpr FLOAT ScreenCentreX = 240.f;
	static constexpr FLOAT ScreenCentreY = 136.f;
	// The view kinds in which no weapon fires.
	static constexpr BYTE NoFireViews[8] = {1, 2, 3, 4, 10, 11, 12, 13};

	// The player tick (PlayerAssists.cpp): the network client's set-up, the
	// pauses, the tactical view's input and tick, the aim target and the
	// assists.
	UBOOL Tick(INT TickType, FLOAT DeltaSeconds) override;
	// How much of Target the pawn sees (TargetQueries.cpp).
	FLOAT GetTargetExposure(AActor* Target) override;
	// The level's see-and-suppress cache's answer for the pawn and Target
	// (from FromPoint when given); false without a target, a pawn, a game
	// pawn target or the cache. Posture -1: the pawn's own.
	UBOOL CanSeeOrSuppress(AActor* Target, FSeeOrSuppressAnswer& Out, INT Posture, const FVector* FromPoint);
	// True while the view restore runs (its clock below its duration).
	bool IsViewTimerRunning() override { return RestoreElapsed < RestoreDuration; }
	// Asks the game pawn: false without it, without a pawn or without Other.
	UBOOL IsSameTeam(AController* Other) override;
	// False in the views of NoFireViews and while the game pawn's weapon is
	// blocked.
	bool AllowsFiring() override;
	// No correction while the game pawn mans a turret (blocked or manning).
	void AdjustAim(const FVector& Start, FRotator& Aim) override;
	// The tactical view's camera first, then the special view actor, then
	// the engine's view; the first two keep the view they give as the
	// cached view.
	INT PlayerCalcView(AActor*& ViewActor, FVector& CameraLocation, FRotator& CameraRotation) override;
	// Chooses the aim target from EyeLocation; the game's own controller
	// does (this one chooses none).
	virtual void UpdateAimTarget(const FVector& EyeLocation) { (void)EyeLocation; }

	// The HUD's and the icons' queries. The tactical view is up (its camera
	// set with flag bit 2 or 4); the lead sub-unit's first member is marked
	// (actor flag bit 20); Unit is the game pawn's unit or one of its
	// sub-units (asked only of a unit with fewer than four).
	bool IsOracleViewActive() const;
	bool IsLeadSubUnitFlagged() const;
	bool IsOwnUnitOrSubUnit(AUnit* Unit) const;
	// Whether the unit icon Icon has something to say to this player: in
	// the tactical view its unit is the player's own or one the unit
	// controller has seen; otherwise a unit with members, carrying orders
	// or seen, and not one whose leader's controller keeps its icons
	// hidden or (where the level asks) one of the player's sub-units
	// (UnitIconRelevance.cpp).
	bool IsUnitIconRelevant(AInWorldUnitIcon* Icon) const;
	// Whether ActiveViews holds Kind.
	bool HasActiveView(BYTE Kind) const;

	// The assists (PlayerAssists.cpp). The auto pitch and auto turn the game
	// pawn's tick adds to the controller's rotation; the look-speed weight
	// of the soft lock (with Target or none).
	FRotator GetAutoPitchDelta(FLOAT DeltaTime);
	FRotator GetAutoTurnYaw();
	void ComputeSoftLockSpeedWeight(AActor* Target);
	// The aim target's projected extent: TargetScreenSizeSq and
	// SoftLockAimOffset.
	void UpdateTargetScreenExtent(AActor* Target);
	// The crosshair's pull toward the aim target; true while it pulls.
	bool UpdateSoftLockCrosshair(FLOAT DeltaTime);
	// The aim assist's turn toward Target's centre (AimAssistDelta), and
	// its application to the rotation.
	void UpdateAimAssist(AActor* Target, FLOAT DeltaTime);
	void ApplyAimAssistDelta();
	// The turn of one aim-assist step from the view's direction F toward
	// the target's direction C (both unit vectors): Step radians at most,
	// through the smaller angle.
	static FRotator AimAssistTurn(const FVector& F, const FVector& C, FLOAT Step);
	// The auto pitch's one clock, shared by every player controller.
	static FLOAT AutoPitchTimer;

	// The target arc over the view (TargetArc.cpp): Origin + Radius x
	// (cos t x AxisA + sin t x AxisB / 5) from StartAngle to EndAngle in
	// Segments steps, every second or fourth segment of the first half
	// drawn as a textured quad of TargetArcMaterial, each flushed; the
	// depth buffer cleared first, the fog off, the render state kept. More
	// than MaxTargetArcSegments draw nothing.
	static constexpr INT MaxTargetArcSegments = 4096;
	void DrawTargetArc(const FVector& Origin, const FVector& AxisA, const FVector& AxisB, FLOAT StartAngle, FLOAT EndAngle,
		FLOAT Radius, INT Segments);

	DECLARE_NATIVE(execSoftLock_ComputeSpeedWeight)
	DECLARE_NATIVE(execPlayerCalcView)
	DECLARE_NATIVE(execToggleNewNav)
	DECLARE_NATIVE(execGetTargetExposureToMeNative)
	DECLARE_NATIVE(execCanSeeOrSuppress)
	DECLARE_NATIVE(execCanSeeOrSuppressFromPoint)
	DECLARE_NATIVE(execShowTargetArc)

private:
	// The pawn's eye: its location raised by its eye offset.
	FVector PawnEyeLocation() const;
	// The rotation the assists turn from: the controller's while the pawn
	// is driven by it, else the pawn's own.
	FRotator AssistViewRotation() const;
	void RunAutoPitch(FLOAT DeltaTime);
	// Projects Count points of the static array Points through the
	// projection interaction (without one, to the screen centre).
	void ProjectPoints(TArray<FVector>& Points, INT Count);
};

// How much of Target Viewer (a game pawn) sees from its standing aiming
// eye: 1.0 head and body, 0.5 the head only, 0.25 a crouched target hidden
// by cover within 1000 units of it whose standing eyes would be seen, else
// 0.0 (also without a target or a game-pawn viewer).
FLOAT ComputeTargetExposure(AActor* Viewer, AActor* Target);

// Puts the game's player controller into the pawn's, the crosshair's and
// the wargame HUD's queries (game/pawns/PawnQueries.h,
// game/weapons/CrosshairQueries.h, game/hud/HudQueries.h).
void InstallPlayerControllerQueries();
// The assists' point arrays start empty again: an engine started afresh
// in the process (a new engine heap) must not write into the blocks the
// old heap gave them.
void ForgetAssistPointArrays();
