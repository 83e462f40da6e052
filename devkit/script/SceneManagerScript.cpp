/*
 * Gives the scene manager script bodies that point the local player's camera at the controller a
 * scene moves, and later let it go. All needed members are looked up first, so a missing one ends
 * the call before anything is changed. The native is declared on the level info before
 * SceneStarted, which calls it by name, is assembled. Both classes are linked again at the end.
 */
#include "devkit/script/SceneManagerScript.h"
#include "devkit/script/ScriptNumbers.h"
#include "core/containers/CString.h"
#include "devkit/script/ClassBuilder.h"
#include "devkit/script/ScriptBuilder.h"
#include "engine/actor/Actor.h"
#include "engine/pawn/Controllers.h"

bool AddSceneManagerScript(UClass* Scene, UClass* LevelInfo)
{
	UProperty* Running = FindScriptMember(Scene, "bSceneRunning");
	UProperty* Viewer = FindScriptMember(Scene, "ViewerActor");
	UProperty* Level = FindScriptMember(AActor::GetClassObject(), "Level");
	UProperty* ViewTarget = FindScriptMember(APlayerController::GetClassObject(), "ViewTarget");
	UFunction* Started = FindObject<UFunction>(Scene, "SceneStarted");
	UFunction* Ended = FindObject<UFunction>(Scene, "SceneEnded");
	if (!Running || !Viewer || !Level || !ViewTarget || !Started || !Ended)
		return false;

	// native function PlayerController GetLocalPlayerController();
	UFunction* Local = FindObject<UFunction>(LevelInfo, "GetLocalPlayerController");
	// A declaration already there is reused, so calling this twice does not add a second one.
	if (!Local)
	{
		Local = MakeFunction(LevelInfo, "GetLocalPlayerController", FF_Native);
		UProperty* Result = AddScriptProperty(Local, UObjectProperty::GetClassObject(), "ReturnValue", PF_Parm | PF_OutParm | PF_ReturnParm);
		((UObjectProperty*)Result)->ObjectClass = APlayerController::GetClassObject();
		LinkFunction(Local);
	}

	// event BeginPlay() { bSceneRunning = True; }
	if (!FindObject<UFunction>(Scene, "BeginPlay"))
	{
		// Added only when the scene has no BeginPlay of its own; an existing one is left alone.
		UFunction* F = MakeFunction(Scene, "BeginPlay", FF_Event);
		LinkFunction(F);
		FScriptAssembler Code;
		Code.Token(Tok::LetBool).BoolInstance(Running).Token(Tok::True);
		FinishFunction(Code, F);
	}

	// event SceneStarted()
	// {
	//     ViewerActor = Level.GetLocalPlayerController();
	//     ViewerActor.ViewTarget = ViewerActor;
	// }
	// The player's camera is the controller the scene moves, not its pawn.
	{
		// SceneStarted and SceneEnded must exist already. Their old code is freed and replaced as
		// the new is installed.
		FScriptAssembler Code;
		// An assignment reads its target first, then the value: here the call made through Level.
		Code.Token(Tok::Let).Instance(Viewer).Token(Tok::Context).Instance(Level);
		const INT Call = Code.BeginMember((BYTE)sizeof(UObject*));
		Code.VirtualCall("GetLocalPlayerController").EndParms();
		Code.EndMember(Call);
		// The viewer was set by the statement before, so this order matters: ViewTarget is reached
		// through it.
		Code.Token(Tok::Let).Token(Tok::Context).Instance(Viewer);
		const INT Target = Code.BeginMember((BYTE)sizeof(UObject*));
		Code.Instance(ViewTarget);
		Code.EndMember(Target);
		Code.Instance(Viewer);
		FinishFunction(Code, Started);
	}

	// event SceneEnded() { ViewerActor.ViewTarget = None; }
	// With no view target the player's view goes back to the pawn.
	{
		FScriptAssembler Code;
		Code.Token(Tok::Let).Token(Tok::Context).Instance(Viewer);
		const INT Target = Code.BeginMember((BYTE)sizeof(UObject*));
		Code.Instance(ViewTarget);
		Code.EndMember(Target);
		// The value follows the closed target; the null object clears the view target.
		Code.Token(Tok::NoObject);
		FinishFunction(Code, Ended);
	}
	FPlainTestArchive Plain;
	// Linked after the functions are added, with errors from both links gathered in the one
	// archive.
	LevelInfo->Link(Plain, 1);
	Scene->Link(Plain, 1);
	return !Plain.IsError;
}
