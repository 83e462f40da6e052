/*
 * Ties the matinee classes to the class system and runs the status of sub-actions. Update turns
 * the scene position into a Status that carries over to the next call, and the text methods only
 * read it. The member lists of classes with native values come from their .inc files, which the
 * header also includes to declare the members.
 */
#include "engine/matinee/MatObjects.h"
#include "core/object/ObjectFlags.h"

IMPLEMENT_CLASS(UMatObject, "Engine", "MatObject", 0)
IMPLEMENT_CLASS(UMatAction, "Engine", "MatAction", 0)
IMPLEMENT_CLASS(UActionMoveCamera, "Engine", "ActionMoveCamera", CF_Config)
IMPLEMENT_CLASS(UActionPause, "Engine", "ActionPause", 0)
IMPLEMENT_CLASS(UMatSubAction, "Engine", "MatSubAction", 0)
IMPLEMENT_CLASS(ALookTarget, "Engine", "LookTarget", 0)
IMPLEMENT_CLASS(AMatDemoActor, "Engine", "MatDemoActor", 0)
IMPLEMENT_CLASS(UMeshObject, "Engine", "MeshObject", 0)

NATIVE_EMPTY_MEMBER_LIST(UMatObject, "MatObject")
NATIVE_EMPTY_MEMBER_LIST(UActionPause, "ActionPause")
NATIVE_EMPTY_MEMBER_LIST(ALookTarget, "LookTarget")
NATIVE_EMPTY_MEMBER_LIST(AMatDemoActor, "MatDemoActor")
NATIVE_EMPTY_MEMBER_LIST(UMeshObject, "MeshObject")

#define NATIVE_MEMBER_CLASS UMatAction
#define NATIVE_MEMBER_NAME "MatAction"
#define NATIVE_MEMBER_FILE "engine/matinee/MatActionMembers.inc"
#include "core/object/NativeMemberRows.inc"

#define NATIVE_MEMBER_CLASS UActionMoveCamera
#define NATIVE_MEMBER_NAME "ActionMoveCamera"
#define NATIVE_MEMBER_FILE "engine/matinee/ActionMoveCameraMembers.inc"
#include "core/object/NativeMemberRows.inc"

#define NATIVE_MEMBER_CLASS UMatSubAction
#define NATIVE_MEMBER_NAME "MatSubAction"
#define NATIVE_MEMBER_FILE "engine/matinee/MatSubActionMembers.inc"
#include "core/object/NativeMemberRows.inc"

void UMatAction::PostLoad()
{
	UObject::PostLoad();
	// Path building skips an action without a target point, so null is a value it can handle.
	if (TargetPoint && TargetPoint->IsPendingDelete())
		TargetPoint = nullptr;
}

UBOOL UMatSubAction::Update(ASceneManager* Scene, FLOAT Position)
{
	(void)Scene;
	// Tested before the position, so Ending lasts for one update even if the position has moved
	// back into the window.
	if (Status == SASTATUS_Ending)
	{
		Status = SASTATUS_Expired;
		return 0;
	}
	// The start is exclusive and the end inclusive: with a window of 0.2 to 0.5, 0.2 changes
	// nothing, 0.5 is Running and 0.6 is Ending, even if no update fell inside.
	if (Position > StartPct && Position <= EndPct)
		Status = SASTATUS_Running;
	else if (Position > EndPct)
		Status = SASTATUS_Ending;
	return 1;
}

FString UMatSubAction::GetStatusName() const
{
	// Indexed by the status value, so the order must follow ESubActionStatus.
	static const TCHAR* const Names[] = {"SASTATUS_Waiting", "SASTATUS_Running", "SASTATUS_Ending", "SASTATUS_Expired"};
	return FString(Status < 4 ? Names[Status] : "Unknown");
}

FString UMatSubAction::Describe()
{
	return FString::Printf("TYPE : %s, Status : %s, Delay : %1.1f, Duration : %1.1f", *TypeText, *GetStatusName(), (double)Delay, (double)Duration);
}
