#pragma once
#include "engine/actor/InfoActors.h"
#include "engine/matinee/MatObjects.h"

// The actor that plays a matinee scene. Script starts a scene by setting
// bSceneRunning; the next tick begins it (timing, SceneStarted, the
// viewport's cinematic mode), then each tick advances the scene clock and
// moves and turns ViewerActor along the actions' path, running the
// sub-actions. Past the end the scene ends (SceneEnded) and triggers its
// follow-up, or itself when it loops. Clearing bSceneRunning pauses it;
// setting it again resumes at the same time.
//
// Scene positions run from 0 at the start to 1 at the end (SceneTime /
// TotalSceneTime); the windows of actions and sub-actions are kept in
// them.
class ASceneManager : public AInfo
{
	DECLARE_CLASS(ASceneManager, AInfo, UObject)
public:
#define NATIVE_MEMBER_FILE "engine/matinee/SceneManagerMembers.inc"
#include "core/object/NativeMemberDeclare.inc"
	ASceneManager();
	~ASceneManager();

	void PostEditChange() override;
	UBOOL Tick(INT TickType, FLOAT DeltaSeconds) override;
	void PostBeginPlay() override;
	// The player's view while a player controller refers to this scene
	// manager: the bone camera (CalcBoneView).
	void CalcSceneView(AActor*& ViewActor, FVector& CameraLocation, FRotator& CameraRotation) override
	{
		CalcBoneView(ViewActor, CameraLocation, CameraRotation);
	}

	// Timing: TotalSceneTime, every action's and sub-action's window, and
	// ActiveSubActions filled in list order. A sub-action's window may
	// reach into later actions.
	void PrepareTiming();
	void BeginScene();
	void EndScene();
	// Makes Orientation the current one, starting from the viewer's
	// rotation, and arms the blend of its EaseInTime.
	void SetOrientation(const FSceneOrientation& Orientation);
	// The sum of the actions' current durations.
	FLOAT ComputeTotalTime() const;
	void ClearPathSamples() { PathSamples.Empty(); }

	// Paths: every action's SegmentSamples and PathLength, the scene's
	// PathSamples, and durations from speeds.
	void BuildPaths();
	// The first action whose EndPct is not below Position, or null.
	UMatAction* FindActionAt(FLOAT Position) const;
	// The progress within ActiveAction (set from Position when unset),
	// clamped to 0.0001 .. 100; Position itself without an action.
	FLOAT GetActionProgress(FLOAT Position);
	// The point of Samples at the progress for Position, interpolated
	// between neighbours; answers the progress. Samples must not be empty.
	FLOAT SampleSegment(const TArray<FVector>& Samples, FLOAT Position, FVector& Out);

	// The viewer update of a tick: places the viewer on the path (or the
	// camera bone), runs the sub-actions and turns it.
	void UpdateViewer(FLOAT Position);
	// The camera rotation for the current orientation, blended from its
	// StartRotation and shaken.
	FRotator ComputeViewRotation(const FVector& ViewerLocation, const FRotator& ViewerRotation, UMatAction* Action, FLOAT Position);
	// The bone camera's view; leaves the three untouched when there is no
	// camera bone.
	void CalcBoneView(AActor*& ViewActor, FVector& CameraLocation, FRotator& CameraRotation);

	// Fires the actor event TriggerEvent(EventName, ViewerActor,
	// TriggerInstigator).
	void FireTriggerEvent(FName EventName);

	// Script natives.
	static DWORD execStopBeforeLoad(UObject* Context, FFrame& Stack, void* Result);
	static DWORD execMatineeCalcView(UObject* Context, FFrame& Stack, void* Result);
	static DWORD execGetTotalSceneTime(UObject* Context, FFrame& Stack, void* Result);

private:
	// The viewer's viewport, when bCinematicViewport is set and the viewer
	// is a player controller whose player is a viewport; else null.
	UObject* CinematicViewport() const;
	// The bone camera's instance and bone; false when there is none.
	bool FindCameraBone(UObject*& Instance, INT& Bone) const;
	// The bone's rotation with the bone offset and the camera shake.
	FRotator CameraBoneRotation(UObject* Instance, INT Bone) const;
	// Gives the viewer Rotation without moving it.
	void TurnViewer(const FRotator& Rotation);
};

// The natives of the scene manager by their registered names, or null.
struct FNativeRow;
FNativeRow* FindSceneManagerNative(const TCHAR* Name);
