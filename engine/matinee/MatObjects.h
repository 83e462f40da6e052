#pragma once
#include "core/math/Color.h"
#include "engine/actor/Keypoints.h"
#include "engine/matinee/SceneOrientation.h"

class ASceneManager;
class UMatSubAction;

// The objects of a matinee scene: actions, which take the viewer along a
// path through interpolation points, and sub-actions, effects with time
// windows of their own. Both belong to the object system; the scene
// manager's lists only refer to them.

// The common base of actions and sub-actions.
class UMatObject : public UObject
{
	DECLARE_CLASS(UMatObject, UObject, UObject)
public:
	static const FNativeMemberList MemberList;
	UMatObject()
	{}
};

// One timed step of a scene. Its segment ends at TargetPoint; the path
// rebuild (ASceneManager::BuildPaths) fills SegmentSamples and PathLength.
class UMatAction : public UMatObject
{
	DECLARE_CLASS(UMatAction, UMatObject, UObject)
public:
#define NATIVE_MEMBER_FILE "engine/matinee/MatActionMembers.inc"
#include "core/object/NativeMemberDeclare.inc"
	UMatAction()
	{}

	// Drops a TargetPoint that is pending delete.
	void PostLoad() override;
	void PostEditChange() override { UObject::PostEditChange(); }
};

// Moves the camera; PathShape decides whether the segment ending here is
// straight (0) or curved by the control offsets.
class UActionMoveCamera : public UMatAction
{
	DECLARE_CLASS(UActionMoveCamera, UMatAction, UObject)
public:
#define NATIVE_MEMBER_FILE "engine/matinee/ActionMoveCameraMembers.inc"
#include "core/object/NativeMemberDeclare.inc"
	UActionMoveCamera()
	{}
};

// Holds the camera; the segment ending at a pause is always straight.
class UActionPause : public UMatAction
{
	DECLARE_CLASS(UActionPause, UMatAction, UObject)
public:
	static const FNativeMemberList MemberList;
	UActionPause()
	{}
};

// A sub-action's place in its window.
enum ESubActionStatus : BYTE
{
	SASTATUS_Waiting = 0,
	SASTATUS_Running = 1,
	SASTATUS_Ending = 2,
	SASTATUS_Expired = 3,
};

// The base of the scene's effects. Update advances the status: Running
// inside the window, Ending in the first update past it, Expired in the
// one after (answering false then). Each kind calls it first, stops when
// it answers false, and acts only while IsRunning.
class UMatSubAction : public UMatObject
{
	DECLARE_CLASS(UMatSubAction, UMatObject, UObject)
public:
#define NATIVE_MEMBER_FILE "engine/matinee/MatSubActionMembers.inc"
#include "core/object/NativeMemberDeclare.inc"
	UMatSubAction()
	{}

	void PostEditChange() override { UObject::PostEditChange(); }
	virtual UBOOL Update(ASceneManager* Scene, FLOAT Position);
	// "TYPE : %s, Status : %s, Delay : %1.1f, Duration : %1.1f".
	virtual FString Describe();
	virtual UBOOL IsRunning() { return Status == SASTATUS_Running || Status == SASTATUS_Ending; }
	// "SASTATUS_Waiting" .. "SASTATUS_Expired", or "Unknown".
	FString GetStatusName() const;
};

// The actor a look-at orientation turns the camera to.
class ALookTarget : public AKeypoint
{
	DECLARE_CLASS(ALookTarget, AKeypoint, UObject)
public:
	static const FNativeMemberList MemberList;
	ALookTarget()
	{}
};

// Actors and objects of the matinee module with no native behaviour.
class AMatDemoActor : public AActor
{
	DECLARE_CLASS(AMatDemoActor, AActor, UObject)
public:
	static const FNativeMemberList MemberList;
	AMatDemoActor()
	{}
};

class UMeshObject : public UObject
{
	DECLARE_CLASS(UMeshObject, UObject, UObject)
public:
	static const FNativeMemberList MemberList;
	UMeshObject()
	{}
};
