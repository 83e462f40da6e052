#include "devkit/game/MindTickScript.h"
#include "core/base/CoreGlobals.h"
#include "devkit/game/GameScriptCode.h"
#include "devkit/script/ClassBuilder.h"
#include "devkit/script/EngineScriptDefaults.h"
#include "engine/pawn/Pawn.h"
#include "game/ai/mind/Mind.h"

namespace
{
	const FScriptDefault MindTickDefaults[] = {
		{"Mind", "GlobalTimerInterval", "0.5"},
	};
	const FScriptDefault PawnFatigueDefaults[] = {
		{"jexPawn", "MoveFatigueRate", "0.1"},
		{"jexPawn", "WalkFatigueRate", "0.03"},
		{"jexPawn", "FatigueRecoveryRates[0]", "0.05"},
		{"jexPawn", "FatigueRecoveryRates[1]", "0.04"},
		{"jexPawn", "FatigueRecoveryRates[2]", "0.03"},
		{"jexPawn", "FatigueRecoveryRates[3]", "0.02"},
	};

	void AddEmptyEvent(UClass* Mind, const TCHAR* Name)
	{
		UFunction* F = MakeFunction(Mind, Name, FF_Event);
		LinkFunction(F);
		FScriptAssembler Code;
		FinishGameScript(Code, F);
	}

	// event BeginPlay() { Super.BeginPlay(); NativeGlobalTimer(); }
	bool AddMindBeginPlay(UClass* Mind)
	{
		UFunction* Parent = FindParentFunction(Mind, "BeginPlay");
		UFunction* F = MakeFunction(Mind, "BeginPlay", FF_Event);
		LinkFunction(F);
		FScriptAssembler Code;
		if (Parent)
		{
			// The parent's begin play is another package's: importable.
			Parent->SetFlags(OF_Importable);
			Code.FinalCall(Parent).EndParms();
		}
		if (!EmitNativeGlobalTimerCall(Code, Mind))
			return false;
		FinishGameScript(Code, F);
		return true;
	}

	// event SetEnemy(Pawn NewEnemy, bool bFlag)
	// {
	//     SeekCoverOnContact(NewEnemy);   (SampleSoldierNavigation.h)
	//     Enemy = NewEnemy;
	//     if (NewEnemy != None) FacingPolicy = 4;
	// }
	// Without an enemy the native tick turns policy 4 to 1 (along the
	// path); a soldier who never had one keeps facing free (policy 0), so
	// that no idle soldier turns toward a focal point nothing set.
	bool AddSetEnemy(UClass* Mind)
	{
		UProperty* Enemy = FindScriptMember(Mind, "Enemy");
		UProperty* Policy = FindScriptMember(Mind, "FacingPolicy");
		if (!Enemy || !Policy)
			return false;
		UFunction* F = MakeFunction(Mind, "SetEnemy", FF_Event);
		UProperty* NewEnemy = AddGameParm(F, ObjectKind(), "NewEnemy", 0, APawn::GetClassObject());
		AddGameParm(F, BoolKind(), "bFlag");
		LinkFunction(F);
		FScriptAssembler Code;
		// A virtual call: a child mind may move otherwise (the static mind
		// not at all).
		if (FindObject<UFunction>(Mind, "SeekCoverOnContact"))
			Code.VirtualCall("SeekCoverOnContact").Local(NewEnemy).EndParms();
		Code.Token(Tok::Let).Instance(Enemy).Local(NewEnemy);
		const INT NoEnemy = IfLocalSet(Code, NewEnemy);
		Code.Token(Tok::Let).Instance(Policy).ByteConst(4);
		Code.PatchHere(NoEnemy);
		FinishGameScript(Code, F);
		return true;
	}

	// event DecideState()
	// { if (Enemy != None) GotoState('InCombat'); else GotoState('Relaxed'); }
	bool AddDecideState(UClass* Mind)
	{
		UProperty* Enemy = FindScriptMember(Mind, "Enemy");
		if (!Enemy)
			return false;
		UFunction* F = MakeFunction(Mind, "DecideState", FF_Event);
		LinkFunction(F);
		FScriptAssembler Code;
		const INT NoEnemy = IfSet(Code, [&] { Code.Instance(Enemy); });
		Code.Native(GameNative::GotoState).NameConst("InCombat").EndParms();
		const INT Done = Code.JumpForward();
		Code.PatchHere(NoEnemy);
		Code.Native(GameNative::GotoState).NameConst("Relaxed").EndParms();
		Code.PatchHere(Done);
		FinishGameScript(Code, F);
		return true;
	}
}

bool EmitNativeGlobalTimerCall(FScriptAssembler& Code, UClass* Mind)
{
	UFunction* Native = FindObject<UFunction>(Mind, "NativeGlobalTimer");
	if (!Native)
		return false;
	Code.FinalCall(Native).EndParms();
	return true;
}

bool AddMindTickScript(UObject* Package, UClass* Mind)
{
	if (!AddTickCallingNative(Mind, "NativeTick") || !AddMindBeginPlay(Mind) || !AddSetEnemy(Mind) || !AddDecideState(Mind))
	{
		GlobalWarn->Logf("The mind's running script lacks a member or function it needs");
		return false;
	}
	for (const TCHAR* Name : {"DecidePosture", "DecideWeaponAim", "DecideMaxSpeed", "DecideFacingPolicy"})
		AddEmptyEvent(Mind, Name);
	return ApplyScriptDefaults(Package, MindTickDefaults, (INT)(sizeof(MindTickDefaults) / sizeof(MindTickDefaults[0])));
}

bool ApplyPawnFatigueDefaults(UObject* Package)
{
	return ApplyScriptDefaults(Package, PawnFatigueDefaults, (INT)(sizeof(PawnFatigueDefaults) / sizeof(PawnFatigueDefaults[0])));
}
