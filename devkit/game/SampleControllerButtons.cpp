/*
 * Assembles three exec functions in script bytecode on the given controller class: one sets or
 * clears the level's Pauser, two write a button's held byte. The members they touch are looked up
 * first, so a failed lookup leaves the class unchanged.
 */
#include "devkit/game/SampleControllerButtons.h"
#include "core/object/Class.h"
#include "devkit/game/GameScriptCode.h"
#include "devkit/game/SamplePauseMenu.h"
#include "devkit/script/ClassBuilder.h"
#include "engine/actor/InfoActors.h"
#include "engine/pawn/Controllers.h"

namespace
{
	// Counts buttons by size, which holds only while the struct is one byte per button and nothing
	// else.
	constexpr INT ButtonCount = (INT)sizeof(FPlayerButtonsHeld);

	// exec function AbsPause(bool bPause): the level's Pauser is this
	// controller or none.
	void AddAbsPause(UClass* Controller, UProperty* Level, UProperty* Pauser)
	{
		UFunction* F = MakeFunction(Controller, "AbsPause", FF_Exec);
		UProperty* Paused = AddGameParm(F, BoolKind(), "bPause");
		LinkFunction(F);
		FScriptAssembler Code;
		EmitPauserFromBool(Code, Level, Pauser, Paused);
		FinishGameScript(Code, F);
	}

	// exec function ButtonDown(int Button) (Held 1) or ButtonUp (Held 0):
	// a button outside the twelve is left alone.
	void AddButtonExec(UClass* Controller, const TCHAR* Name, BYTE Held, UProperty* ButtonHeld)
	{
		UFunction* F = MakeFunction(Controller, Name, FF_Exec);
		UProperty* Button = AddGameParm(F, IntKind(), "Button");
		LinkFunction(F);
		FScriptAssembler Code;
		// Each jump is emitted ahead of the condition it tests, its target left open until
		// PatchHere. Button 12 passes the first test, fails 12 < 12 and skips the store.
		const INT Below = Code.JumpIfNotForward();
		Code.Native(GameNative::GreaterEqualIntInt).Local(Button).Token(Tok::IntZero).EndParms();
		const INT Above = Code.JumpIfNotForward();
		Code.Native(GameNative::LessIntInt).Local(Button).IntConst(ButtonCount).EndParms();
		Code.Token(Tok::Let).Token(Tok::ArrayElement).Local(Button).Instance(ButtonHeld).ByteConst(Held);
		Code.PatchHere(Above);
		Code.PatchHere(Below);
		FinishGameScript(Code, F);
	}

}

bool AddSampleControllerButtons(UClass* Controller)
{
	UProperty* Level = FindScriptMember(AActor::GetClassObject(), "Level");
	UProperty* Pauser = FindScriptMember(ALevelInfo::GetClassObject(), "Pauser");
	UProperty* ButtonHeld = FindScriptMember(APlayerController::GetClassObject(), "ButtonHeld");
	if (!Level || !Pauser || !ButtonHeld)
		return false;
	// AbsPause stands for all three functions, so a repeated call adds no duplicates; keep it
	// among those added here.
	if (FindObject<UFunction>(Controller, "AbsPause"))
		return true;
	AddAbsPause(Controller, Level, Pauser);
	AddButtonExec(Controller, "ButtonDown", 1, ButtonHeld);
	AddButtonExec(Controller, "ButtonUp", 0, ButtonHeld);
	return true;
}
