/*
 * Gives the mind class its states, defaults and script functions, written as bytecode through
 * FScriptAssembler. AddMindScript first collects the members the code refers to in FMindMembers,
 * then adds SeePlayer, the helpers that the timer calls, the timer itself and the tick script, and
 * links the class before its defaults are applied. At run time the timer's look for enemies feeds
 * SeePlayer, which fills TargetQueue, and the native global timer then works on that queue. The
 * order of the build steps matters, because later ones look up by name what earlier ones added.
 * Two smaller builders serve the unit controller's surprise event and the loading of the mind's
 * class.
 */
#include "devkit/game/MindScript.h"
#include "devkit/script/ScriptNumbers.h"
#include "devkit/game/StaticMindScript.h"
#include "core/base/CoreGlobals.h"
#include "devkit/game/GameScriptCode.h"
#include "devkit/game/MindLookScript.h"
#include "devkit/game/SampleSoldierDestinations.h"
#include "devkit/game/SampleSoldierFiring.h"
#include "devkit/game/MindTickScript.h"
#include "devkit/script/ClassBuilder.h"
#include "devkit/script/EngineScriptDefaults.h"
#include "engine/actor/InfoActors.h"
#include "engine/pawn/Controllers.h"
#include "engine/pawn/Pawn.h"
#include "game/ai/mind/Mind.h"
#include "game/ai/navigation/NavigationController.h"
#include "game/squads/UnitController.h"

namespace
{
	constexpr INT NATIVE_SubtractFloatFloat = 175;
	constexpr INT NATIVE_GreaterEqualFloatFloat = 179;

	// Each row holds a class name, a property name and the value as text. CurrentTargetIndex
	// starts at -1 because 0 is a valid slot of TargetQueue and would name its first record.
	const FScriptDefault MindDefaults[] = {
		{"Mind", "NearDistance", "300.0"},
		{"Mind", "FarDistance", "3000.0"},
		{"Mind", "ViewDotNear", "0.7"},
		{"Mind", "ViewDotFar", "0.2"},
		{"Mind", "PriorityDistanceScale", "4000.0"},
		{"Mind", "WeightDistance", "1.0"},
		{"Mind", "WeightClose", "1.0"},
		{"Mind", "WeightThreat", "1.0"},
		{"Mind", "WeightIsEnemy", "1.0"},
		{"Mind", "WeightTargetExposure", "1.0"},
		{"Mind", "WeightOwnExposure", "1.0"},
		{"Mind", "WeightEnemyUnit", "1.0"},
		{"Mind", "WeightPlayer", "1.0"},
		{"Mind", "WeightWeaponTest", "0.5"},
		{"Mind", "WeightFirstContact", "1.0"},
		{"Mind", "PrioritizeInterval", "1.0"},
		{"Mind", "PriorityKeepTime", "2.0"},
		{"Mind", "ExposureRecheckInterval", "1.0"},
		{"Mind", "CloseRange", "600.0"},
		{"Mind", "HoldBreakRange", "400.0"},
		{"Mind", "LostTargetRadius", "800.0"},
		{"Mind", "ForgetTimeAlone", "20.0"},
		{"Mind", "ForgetTimeWithOthers", "10.0"},
		{"Mind", "ContactAgeStep", "0.5"},
		{"Mind", "FirstContactDecayTime", "5.0"},
		{"Mind", "ThreatDecay", "0.05"},
		{"Mind", "ActivityDecay", "0.1"},
		{"Mind", "CurrentTargetIndex", "-1"},
	};

	// What the mind's script reads and calls, found once.
	struct FMindMembers
	{
		UStruct* TargetInfo = nullptr;
		UProperty* InfoTarget = nullptr;
		UProperty* InfoUncontacted = nullptr;
		UProperty* Queue = nullptr;
		UProperty* CurrentIndex = nullptr;
		UProperty* LastPrioritize = nullptr;
		UProperty* Interval = nullptr;
		UProperty* Enemy = nullptr;
		UProperty* ControllerPawn = nullptr;
		UProperty* Health = nullptr;
		UProperty* Team = nullptr;
		UProperty* Level = nullptr;
		UProperty* TimeSeconds = nullptr;
		UFunction* Find = nullptr;
		UFunction* Init = nullptr;
		UFunction* Contact = nullptr;
		UFunction* Prioritize = nullptr;
		UFunction* LookTimer = nullptr;

		bool Locate(UObject* Package)
		{
			UClass* Mind = AMind::GetClassObject();
			TargetInfo = FindObject<UStruct>(Package, "TargetInfo");
			// Without the struct there is nothing to search, so its members stay null and the
			// check below reports the failure.
			InfoTarget = TargetInfo ? FindScriptMember(TargetInfo, "Target") : nullptr;
			InfoUncontacted = TargetInfo ? FindScriptMember(TargetInfo, "bUncontacted") : nullptr;
			Queue = FindScriptMember(Mind, "TargetQueue");
			CurrentIndex = FindScriptMember(Mind, "CurrentTargetIndex");
			LastPrioritize = FindScriptMember(Mind, "LastPrioritizeTime");
			Interval = FindScriptMember(Mind, "PrioritizeInterval");
			Enemy = FindScriptMember(Mind, "Enemy");
			ControllerPawn = FindScriptMember(Mind, "Pawn");
			Health = FindScriptMember(APawn::GetClassObject(), "Health");
			Team = FindScriptMember(APawn::GetClassObject(), "PawnTeam");
			Level = FindScriptMember(AActor::GetClassObject(), "Level");
			TimeSeconds = FindScriptMember(ALevelInfo::GetClassObject(), "TimeSeconds");
			Find = FindObject<UFunction>(Mind, "FindTargetInQueue");
			Init = FindObject<UFunction>(Mind, "InitTargetInfo");
			Contact = FindObject<UFunction>(Mind, "SetContactedTarget");
			Prioritize = FindObject<UFunction>(Mind, "PrioritizeTargets");
			// The timer is taken from the parent controller class, not from Mind, which gets a
			// Timer of its own: this is the function that Super.Timer() means.
			LookTimer = FindObject<UFunction>(AjexAIController::GetClassObject(), "Timer");
			// One null entry fails the whole lookup, so the builders below use these pointers
			// without testing them. A new member must be added to this list too.
			for (UObject* Found : {(UObject*)TargetInfo, (UObject*)InfoTarget, (UObject*)InfoUncontacted, (UObject*)Queue, (UObject*)CurrentIndex,
					 (UObject*)LastPrioritize, (UObject*)Interval, (UObject*)Enemy, (UObject*)ControllerPawn, (UObject*)Health, (UObject*)Team,
					 (UObject*)Level, (UObject*)TimeSeconds, (UObject*)Find, (UObject*)Init, (UObject*)Contact, (UObject*)Prioritize,
					 (UObject*)LookTimer})
				if (!Found)
					return false;
			return true;
		}
	};

	// int(Object.PawnTeam), Object written by EmitObject.
	template<class FEmit> void EmitTeam(FScriptAssembler& Code, const FMindMembers& M, FEmit&& EmitObject)
	{
		// The team is a byte, while the comparisons used here take ints, so the cast is written
		// first and its operand, the member access, follows it.
		Code.Token(Tok::PrimitiveCast).Byte(CAST_ByteToInt);
		EmitMemberOf(Code, EmitObject, M.Team);
	}

	// Local.Member of a struct local.
	void EmitStructMember(FScriptAssembler& Code, UProperty* Local, UProperty* Member)
	{
		// The bytecode is in prefix order: the token, then the member, then the struct that holds
		// it.
		Code.Token(Tok::StructMember).Object(Member).Local(Local);
	}

	// event SeePlayer(Pawn Seen)
	// {
	//     local TargetInfo Info;
	//     local int i;
	//     if (Seen == None || Pawn == None || Seen.Health <= 0) return;
	//     if (int(Seen.PawnTeam) != 0 && int(Seen.PawnTeam) == int(Pawn.PawnTeam)) return;
	//     i = FindTargetInQueue(Seen);
	//     if (i < 0)
	//     {
	//         Info.Target = Seen;
	//         InitTargetInfo(Info);
	//         Info.bUncontacted = 1;
	//         i = TargetQueue.Length;
	//         TargetQueue[i] = Info;
	//     }
	//     SetContactedTarget(i);
	// }
	void AddSeePlayer(UClass* Mind, const FMindMembers& M)
	{
		// The parameter and the locals are added before LinkFunction, and the code that uses them
		// is written after it; the other builders here keep the same order.
		UFunction* F = MakeFunction(Mind, "SeePlayer", FF_Event);
		UProperty* Seen = AddGameParm(F, ObjectKind(), "Seen", 0, APawn::GetClassObject());
		UProperty* Info = AddStructProperty(F, "Info", M.TargetInfo);
		UProperty* i = AddGameLocal(F, IntKind(), "i");
		LinkFunction(F);
		FScriptAssembler Code;
		const INT NoSeen = IfLocalSet(Code, Seen);
		const INT NoPawn = IfSet(Code, [&] { Code.Instance(M.ControllerPawn); });
		const INT Dead = Code.JumpIfNotForward();
		Code.Native(NATIVE_GreaterIntInt);
		EmitLocalMember(Code, Seen, M.Health);
		Code.Token(Tok::IntZero).EndParms();
		// Both tests must hold to reach the return. A seen pawn of team 2 is dropped by a mind
		// whose pawn is of team 2; teams 1 and 2 differ, so the second test jumps past the return;
		// a seen pawn of team 0 passes at the first test, even if the mind's pawn is of team 0
		// too.
		const INT NoTeam = Code.JumpIfNotForward();
		Code.Native(NATIVE_NotEqualIntInt);
		EmitTeam(Code, M, [&] { Code.Local(Seen); });
		Code.Token(Tok::IntZero).EndParms();
		const INT OtherTeam = Code.JumpIfNotForward();
		Code.Native(NATIVE_EqualEqualIntInt);
		EmitTeam(Code, M, [&] { Code.Local(Seen); });
		EmitTeam(Code, M, [&] { Code.Instance(M.ControllerPawn); });
		Code.EndParms();
		Code.ReturnNothing();
		Code.PatchHere(NoTeam);
		Code.PatchHere(OtherTeam);

		Code.Token(Tok::Let).Local(i).FinalCall(M.Find).Local(Seen).EndParms();
		const INT Queued = Code.JumpIfNotForward();
		Code.Native(GameNative::LessIntInt).Local(i).Token(Tok::IntZero).EndParms();
		// Target is set before InitTargetInfo is called and bUncontacted after it, so the call has
		// the pawn at hand and nothing it writes can undo the flag.
		Code.Token(Tok::Let);
		EmitStructMember(Code, Info, M.InfoTarget);
		Code.Local(Seen);
		Code.FinalCall(M.Init).Local(Info).EndParms();
		Code.Token(Tok::Let);
		EmitStructMember(Code, Info, M.InfoUncontacted);
		Code.Token(Tok::IntOne);
		// The length is read before the write, and assigning to the element just past the end
		// makes a script array grow by one: with two records i becomes 2, the record goes to
		// TargetQueue[2], and the length is then 3.
		Code.Token(Tok::Let).Local(i).Token(Tok::DynArrayLength).Instance(M.Queue);
		Code.Token(Tok::Let).Token(Tok::DynArrayElement).Local(i).Instance(M.Queue).Local(Info);
		Code.PatchHere(Queued);
		// Both paths meet here with i naming the pawn's record, found or just appended, so a pawn
		// seen again is contacted without a second record.
		Code.FinalCall(M.Contact).Local(i).EndParms();
		for (INT Hole : {NoSeen, NoPawn, Dead})
			Code.PatchHere(Hole);
		FinishGameScript(Code, F);
	}

	// event Timer()
	// {
	//     local PlayerController PC;
	//     SampleLookForEnemies();
	//     SampleSoldierFiring();
	//     PC = Level.GetLocalPlayerController();
	//     if (PC != None && PC.Pawn != None && Pawn != None && int(PC.Pawn.PawnTeam) != int(Pawn.PawnTeam))
	//         Super.Timer();
	//     NativeGlobalTimer();
	// }
	void AddTimer(UClass* Mind, const FMindMembers& M)
	{
		// The calls to the look, the firing and the destination functions are written only if
		// those functions exist on the mind at this moment. Adding the timer before them would
		// leave their calls out without an error.
		UFunction* F = MakeFunction(Mind, "Timer", FF_Event);
		UProperty* PC = AddGameLocal(F, ObjectKind(), "PC", APlayerController::GetClassObject());
		LinkFunction(F);
		// The parent's timer is another package's: it is made importable.
		M.LookTimer->SetFlags(OF_Importable);
		FScriptAssembler Code;
		// The enemy soldiers in sight, queued before the global timer
		// prioritises.
		if (UFunction* Look = FindObject<UFunction>(Mind, SampleLookForEnemiesName))
			Code.FinalCall(Look).EndParms();
		// The soldier's firing controller and its target.
		if (UFunction* Fire = FindObject<UFunction>(Mind, SampleSoldierFiringName))
			Code.FinalCall(Fire).EndParms();
		// The look follows a foe of the player's side only.
		EmitLetLocalPlayerController(Code, M.Level, PC);
		// The Pawn member was found through Mind but is read here from a player controller. That
		// works because it is declared in Controller, the base both classes share.
		auto PlayersPawn = [&] { EmitLocalMember(Code, PC, M.ControllerPawn); };
		const INT NoPlayer = IfLocalSet(Code, PC);
		const INT NoPlayersPawn = IfSet(Code, PlayersPawn);
		const INT NoPawn = IfSet(Code, [&] { Code.Instance(M.ControllerPawn); });
		// Each guard protects the next step: the teams are compared only once both pawns are known
		// to be set.
		const INT SameSide = Code.JumpIfNotForward();
		Code.Native(NATIVE_NotEqualIntInt);
		EmitTeam(Code, M, PlayersPawn);
		EmitTeam(Code, M, [&] { Code.Instance(M.ControllerPawn); });
		Code.EndParms();
		// A final call runs exactly this function. A virtual call to "Timer" would come back to
		// the mind's own timer and recurse.
		Code.FinalCall(M.LookTimer).EndParms();
		// The holes end before the global timer's call, so a failed guard skips only the parent's
		// look. The result of EmitNativeGlobalTimerCall is not read here; a missing native still
		// fails AddMindScript, through the BeginPlay that AddMindTickScript builds.
		for (INT Hole : {NoPlayer, NoPlayersPawn, NoPawn, SameSide})
			Code.PatchHere(Hole);
		// The mind's global timer: the targets, the enemy and the decisions.
		EmitNativeGlobalTimerCall(Code, Mind);
		// Where to go next, in the state the timer left the mind in.
		if (FindObject<UFunction>(Mind, DecideCombatDestinationName))
			Code.VirtualCall(DecideCombatDestinationName).EndParms();
		FinishGameScript(Code, F);
	}
}

namespace
{
	// var int TargetsRemoved;
	// event NotifyTargetRemovedFromQueue() { TargetsRemoved++; }
	bool AddTargetRemovedCount(UClass* Mind)
	{
		// A counter that is already there is used again; only a missing one is inserted.
		UProperty* Count = FindScriptMember(Mind, MindTargetsRemovedName);
		if (!Count)
			Count = InsertScriptProperty(Mind, "ClaimPenalty", IntKind(), MindTargetsRemovedName, 0);
		if (!Count)
			return false;
		UFunction* F = MakeFunction(Mind, "NotifyTargetRemovedFromQueue", FF_Event);
		LinkFunction(F);
		FScriptAssembler Code;
		Code.Native(GameNative::PostIncrementInt).Instance(Count).EndParms();
		FinishGameScript(Code, F);
		return true;
	}
}

bool AddMindScript(UObject* Package)
{
	FMindMembers M;
	// The lookup comes before any change, so a failure here leaves the mind without new states or
	// functions.
	if (!M.Locate(Package))
	{
		GlobalWarn->Logf("The mind's script lacks a member or function it needs");
		return false;
	}
	UClass* Mind = AMind::GetClassObject();
	MakeState(Mind, "Relaxed");
	// InCombat is kept because Melee takes it as its parent state, so it must be made first.
	UState* InCombat = MakeState(Mind, "InCombat");
	MakeState(Mind, "Melee", 0, InCombat);
	// SeePlayer comes first because the look for enemies refuses a mind without it. The three
	// builders in the next condition must in turn precede AddTimer, which looks their functions up
	// by name.
	AddSeePlayer(Mind, M);
	if (!AddMindLookScript(Mind) || !AddSampleSoldierFiring(Package) || !AddSampleSoldierDestinations(Package, Mind, ANavigationController::GetClassObject()))
		return false;
	AddTimer(Mind, M);
	if (!AddTargetRemovedCount(Mind) || !AddMindTickScript(Package, Mind))
		return false;
	FPlainTestArchive Plain;
	// The link follows the last change to the mind's members, the inserted counter included. The
	// defaults and then the static mind's script come after it, and each step runs only if the one
	// before succeeded.
	Mind->Link(Plain, 1);
	return !Plain.IsError && ApplyScriptDefaults(Package, MindDefaults, (INT)(sizeof(MindDefaults) / sizeof(MindDefaults[0]))) &&
		AddStaticMindScript(Mind, AStaticMind::GetClassObject());
}

bool AddUnitSurpriseEvent(UObject* Package)
{
	(void)Package;
	UClass* Controller = AUnitController::GetClassObject();
	UProperty* Count = FindScriptMember(Controller, UnitSurprisedMembersName);
	if (!Count)
		Count = AddScriptProperty(Controller, IntKind(), UnitSurprisedMembersName);
	UFunction* F = MakeFunction(Controller, "MemberSurprisedByAttacker", FF_Event);
	AddGameParm(F, ObjectKind(), "Attacker", 0, APawn::GetClassObject());
	AddGameParm(F, ObjectKind(), "Member", 0, APawn::GetClassObject());
	LinkFunction(F);
	FScriptAssembler Code;
	// The body only counts, reading neither Attacker nor Member, so one event raises the counter
	// by one whoever took part.
	Code.Native(GameNative::PostIncrementInt).Instance(Count).EndParms();
	FinishGameScript(Code, F);
	FPlainTestArchive Plain;
	// The controller may have gained a property above, so the class is linked again once the event
	// is in place.
	Controller->Link(Plain, 1);
	return !Plain.IsError;
}

void EmitLetMindClass(FScriptAssembler& Code, UProperty* ControllerClass)
{
	UFunction* Load = FindObject<UFunction>(UObject::GetClassObject(), "DynamicLoadObject");
	Code.Token(Tok::Let).Local(ControllerClass);
	// ControllerClass must be a local of the function being built, since it is written as one. The
	// last argument of DynamicLoadObject is its MayFail flag, so if the class cannot be loaded the
	// local ends up None, and the script that uses it has to expect that.
	Code.FinalCall(Load).StringConst("jexAI.Mind").ObjectConst(UClass::GetClassObject()).Token(Tok::True).EndParms();
}
