/*
 * Adds two script functions to a player controller class: ShowMenu opens the pause page and, when
 * the menu has taken the input, calls APause, which sets or clears the level's Pauser. A function
 * of either name already on the class is kept.
 */
#include "devkit/game/SamplePauseMenu.h"
#include "devkit/script/ScriptNumbers.h"
#include "core/object/Class.h"
#include "core/object/ObjectFlags.h"
#include "devkit/game/GameScriptCode.h"
#include "devkit/script/ClassBuilder.h"
#include "engine/actor/InfoActors.h"
#include "engine/pawn/Controllers.h"

namespace
{
	// The menu native's code of the mission kind's pause page.
	constexpr INT MenuCodePause = 2;
	constexpr INT NetModeClient = 3;
}

// JumpIfNotForward leaves a target open for PatchHere to fill: a false flag goes to the branch
// storing None, and the true branch ends in a jump over it. Self is the object running the code,
// and Level is read from that same object.
void EmitPauserFromBool(FScriptAssembler& Code, UProperty* Level, UProperty* Pauser, UProperty* Paused)
{
	auto OwnLevel = [&] { Code.Instance(Level); };
	const INT Resume = Code.JumpIfNotForward();
	Code.BoolLocal(Paused);
	Code.Token(Tok::Let);
	EmitMemberOf(Code, OwnLevel, Pauser);
	Code.Token(Tok::Self);
	const INT Done = Code.JumpForward();
	Code.PatchHere(Resume);
	Code.Token(Tok::Let);
	EmitMemberOf(Code, OwnLevel, Pauser);
	Code.Token(Tok::NoObject);
	Code.PatchHere(Done);
}

bool AddSamplePauseMenu(UClass* Controller)
{
	UFunction* OpenMenu = FindObject<UFunction>(APlayerController::GetClassObject(), "AOpenMenu");
	UProperty* Focus = FindScriptMember(APlayerController::GetClassObject(), "MenuInputFocus");
	UProperty* Level = FindScriptMember(AActor::GetClassObject(), "Level");
	UProperty* NetMode = FindScriptMember(ALevelInfo::GetClassObject(), "NetMode");
	UProperty* Pauser = FindScriptMember(ALevelInfo::GetClassObject(), "Pauser");
	if (!OpenMenu || !Focus || !Level || !NetMode || !Pauser)
		return false;
	if (!FindObject<UFunction>(Controller, "APause"))
	{
		UFunction* F = MakeFunction(Controller, "APause", FF_Event);
		UProperty* Paused = AddGameParm(F, BoolKind(), "bPause");
		LinkFunction(F);
		FScriptAssembler Code;
		auto OwnLevel = [&] { Code.Instance(Level); };
		const INT Client = Code.JumpIfNotForward();
		// NetMode is a byte, so it is widened for the int comparison; 3 fails the test and skips
		// the whole body, while 0 goes on.
		Code.Native(NATIVE_NotEqualIntInt).Token(Tok::PrimitiveCast).Byte(CAST_ByteToInt);
		EmitMemberOf(Code, OwnLevel, NetMode);
		Code.IntConst(NetModeClient).EndParms();
		EmitPauserFromBool(Code, Level, Pauser, Paused);
		Code.PatchHere(Client);
		FinishGameScript(Code, F);
	}
	if (!FindObject<UFunction>(Controller, "ShowMenu"))
	{
		UFunction* F = MakeFunction(Controller, "ShowMenu", FF_Exec);
		LinkFunction(F);
		FScriptAssembler Code;
		Code.FinalCall(OpenMenu).IntConst(MenuCodePause).EndParms();
		const INT NoPage = Code.JumpIfNotForward();
		// Read after AOpenMenu has returned, because the test asks whether that call gave the menu
		// the input.
		Code.Native(NATIVE_NotEqualIntInt).Token(Tok::PrimitiveCast).Byte(CAST_ByteToInt).Instance(Focus);
		Code.IntConst(0).EndParms();
		// Called by name, so a subclass's own APause would run instead.
		Code.VirtualCall("APause").Token(Tok::True).EndParms();
		Code.PatchHere(NoPage);
		FinishGameScript(Code, F);
	}
	return true;
}
