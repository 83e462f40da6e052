#include "devkit/game/ButtonTextScript.h"
#include "devkit/game/JexBaseScript.h"
#include "devkit/game/MindScript.h"
#include "devkit/game/MindTickScript.h"
#include "core/base/CoreGlobals.h"
#include "devkit/game/GameScriptCode.h"
#include "devkit/game/MindLookScript.h"
#include "devkit/game/SquadScript.h"
#include "devkit/game/JexHUDScript.h"
#include "devkit/game/JexVehicleScript.h"
#include "devkit/game/JexWeaponScript.h"
#include "devkit/game/GrenadeScript.h"
#include "devkit/game/PlayerControllerScript.h"
#include "devkit/game/SampleMountedGuns.h"
#include "devkit/game/SampleSoldierNavigation.h"
#include "devkit/game/SampleSquadOrders.h"
#include "game/rules/JexPlayerController.h"
#include "devkit/game/InWorldIconScript.h"
#include "devkit/game/JexBasePropsScript.h"
#include "devkit/game/SightLookScript.h"
#include "devkit/game/SightScript.h"
#include "devkit/script/ClassBuilder.h"
#include "devkit/script/EngineScriptDefaults.h"
#include "engine/actor/InfoActors.h"
#include "engine/pawn/Controllers.h"
#include "game/ai/sight/CornerPoint.h"
#include "game/ai/sight/JexAIController.h"
#include "game/pawns/JexPawn.h"
#include "game/pawns/JexPawnList.h"

#include <vector>

namespace
{
	// The members the script reads and writes, found once.
	struct FJexBaseMembers
	{
		UStruct* Vector = nullptr;
		UProperty* Level = nullptr;
		UProperty* Location = nullptr;
		UProperty* Rotation = nullptr;
		UProperty* PawnList = nullptr;
		UProperty* StartingPlay = nullptr;
		UProperty* PawnController = nullptr;
		UProperty* ControllerPawn = nullptr;
		UProperty* PointOfInterest = nullptr;
		UProperty* Sides[2] = {};
		UProperty* SideLists[2] = {};
		UProperty* AllPawns = nullptr;

		bool Find()
		{
			UClass* Actor = AActor::GetClassObject();
			UClass* List = AjexPawnList::GetClassObject();
			Vector = FindObject<UStruct>(Actor->GetOuter(), "Vector");
			Level = FindScriptMember(Actor, "Level");
			Location = FindScriptMember(Actor, "Location");
			Rotation = FindScriptMember(Actor, "Rotation");
			PawnList = FindScriptMember(ALevelInfo::GetClassObject(), "PawnList");
			StartingPlay = FindScriptMember(ALevelInfo::GetClassObject(), "bStartingPlay");
			PawnController = FindScriptMember(APawn::GetClassObject(), "Controller");
			ControllerPawn = FindScriptMember(AController::GetClassObject(), "Pawn");
			PointOfInterest = FindScriptMember(AjexPawn::GetClassObject(), "PointOfInterest");
			Sides[0] = FindScriptMember(List, "GermanClass");
			Sides[1] = FindScriptMember(List, "AmericanClass");
			SideLists[0] = FindScriptMember(List, "GermanPawns");
			SideLists[1] = FindScriptMember(List, "AmericanPawns");
			AllPawns = FindScriptMember(List, "AllPawns");
			for (UObject* Found : {(UObject*)Vector, (UObject*)Level, (UObject*)Location, (UObject*)Rotation, (UObject*)PawnList,
					 (UObject*)StartingPlay, (UObject*)PawnController, (UObject*)ControllerPawn, (UObject*)PointOfInterest,
					 (UObject*)Sides[0], (UObject*)Sides[1], (UObject*)SideLists[0], (UObject*)SideLists[1], (UObject*)AllPawns})
				if (!Found)
					return false;
			return FindObject<UFunction>(ALevelInfo::GetClassObject(), "GetLocalPlayerController") != nullptr;
		}
	};

	// "Local = jexPawnList(Level.PawnList);"
	void LetPawnList(FScriptAssembler& Code, const FJexBaseMembers& M, UProperty* Local)
	{
		Code.Token(Tok::Let).Local(Local).Token(Tok::DynamicCast).Object(AjexPawnList::GetClassObject());
		EmitMemberOf(
			Code, [&] { Code.Instance(M.Level); }, M.PawnList);
	}

	// The pawn natives, with their parameters in the natives' order.
	void AddPawnNatives(UClass* Pawn, const FJexBaseMembers& M)
	{
		UClass* PawnClass = APawn::GetClassObject();
		AddGameNative(Pawn, "IsNavigating", [](UFunction* F) { AddGameReturn(F, BoolKind()); });
		AddGameNative(Pawn, "GetEyePointAtPosture", [&](UFunction* F) {
			AddGameParm(F, IntKind(), "Posture");
			AddStructProperty(F, "AtLocation", M.Vector, PF_Parm | PF_OptionalParm);
			AddGameParm(F, BoolKind(), "bLowerEye", PF_OptionalParm);
			AddStructProperty(F, "ReturnValue", M.Vector, PF_Parm | PF_OutParm | PF_ReturnParm);
		});
		AddGameNative(Pawn, "UnClaimNavPoint", [](UFunction*) {});
		AddGameNative(Pawn, "SetLookingAtTarget", [](UFunction* F) { AddGameParm(F, ObjectKind(), "Target", 0, AActor::GetClassObject()); });
		// The team searches: (Team,) Start, out P, and the next index.
		auto Search = [PawnClass](bool bTeam) {
			return [PawnClass, bTeam](UFunction* F) {
				if (bTeam)
					AddGameParm(F, IntKind(), "Team");
				AddGameParm(F, IntKind(), "Start");
				AddGameParm(F, ObjectKind(), "P", PF_OutParm, PawnClass);
				AddGameReturn(F, IntKind());
			};
		};
		AddGameNative(Pawn, "GetNextEnemyByTeam", Search(true));
		AddGameNative(Pawn, "GetNextEnemy", Search(false));
		AddGameNative(Pawn, "GetNextTeammateByTeam", Search(true));
		AddGameNative(Pawn, "GetNextTeammate", Search(false));
		AddGameNative(Pawn, "CanFireWeapon", [](UFunction* F) { AddGameReturn(F, BoolKind()); });
		AddGameNative(Pawn, "RestoreViews", [](UFunction* F) { AddGameParm(F, FloatKind(), "DeltaTime"); });
		// native event CalculateWalkingWalkBob(float DeltaTime, vector Axis):
		// raised by the native walk bob, its body hands the parameters on to
		// the native.
		if (!FindObject<UFunction>(Pawn, "CalculateWalkingWalkBob"))
		{
			UFunction* F = MakeFunction(Pawn, "CalculateWalkingWalkBob", FF_Native | FF_Event);
			UProperty* DeltaTime = AddGameParm(F, FloatKind(), "DeltaTime");
			UProperty* Axis = AddStructProperty(F, "Axis", M.Vector, PF_Parm);
			LinkFunction(F);
			FScriptAssembler Code;
			Code.Local(DeltaTime).Local(Axis).EndParms();
			FinishGameScript(Code, F);
		}
	}

	// PC.Pawn, PC a local.
	void EmitPawnOf(FScriptAssembler& Code, const FJexBaseMembers& M, UProperty* PC) { EmitLocalMember(Code, PC, M.ControllerPawn); }

	// event bool FindPointOfInterest()
	// {
	//     local PlayerController PC;
	//     PC = Level.GetLocalPlayerController();
	//     if (PC != None && PC.Pawn != None && Controller != None && Controller.LineOfSightTo(PC.Pawn))
	//     {
	//         PointOfInterest = PC.Pawn;
	//         return true;
	//     }
	//     return false;
	// }
	void AddFindPointOfInterest(UClass* Pawn, const FJexBaseMembers& M)
	{
		UFunction* F = MakeFunction(Pawn, "FindPointOfInterest", FF_Event);
		AddGameReturn(F, BoolKind());
		UProperty* PC = AddGameLocal(F, ObjectKind(), "PC", APlayerController::GetClassObject());
		LinkFunction(F);
		FScriptAssembler Code;
		EmitLetLocalPlayerController(Code, M.Level, PC);
		const INT NoPlayer = IfLocalSet(Code, PC);
		const INT NoPawn = IfSet(Code, [&] { EmitPawnOf(Code, M, PC); });
		const INT NoController = IfSet(Code, [&] { Code.Instance(M.PawnController); });
		const INT Unseen = Code.JumpIfNotForward();
		Code.Token(Tok::Context).Instance(M.PawnController);
		const INT Sight = Code.BeginMember((BYTE)sizeof(UBOOL));
		Code.Native(GameNative::LineOfSightTo);
		EmitPawnOf(Code, M, PC);
		Code.EndParms();
		Code.EndMember(Sight);
		Code.Token(Tok::Let).Instance(M.PointOfInterest);
		EmitPawnOf(Code, M, PC);
		Code.Return().Token(Tok::True);
		for (INT Hole : {NoPlayer, NoPawn, NoController, Unseen})
			Code.PatchHere(Hole);
		Code.Return().Token(Tok::False);
		EndGameScript(Code, F);
	}

	// event PlayWaiting(float TweenTime): the waiting mode's and the
	// movement animation's call; the sample's soldier plays nothing more.
	void AddPlayWaiting(UClass* Pawn)
	{
		UFunction* F = MakeFunction(Pawn, "PlayWaiting", FF_Event);
		AddGameParm(F, FloatKind(), "TweenTime");
		LinkFunction(F);
		FScriptAssembler Code;
		FinishGameScript(Code, F);
	}

	// event BeginPlay()
	// {
	//     local jexPawnList L;
	//     local Actor A;
	//     local AIController C;
	//     local class ControllerClass;
	//     ControllerClass = class'AIController';
	//     L = jexPawnList(Level.PawnList);
	//     if (L != None)
	//     {
	//         (CacheIndex numbered one above the listed pawns', SightLookScript.h)
	//         L.AllPawns[L.AllPawns.Length] = self;
	//         if (L.GermanClass != None)
	//             foreach DynamicActors(L.GermanClass, A)
	//                 if (A == self)
	//                 {
	//                     L.GermanPawns[L.GermanPawns.Length] = self;
	//                     ControllerClass = DynamicLoadObject("jexAI.Mind", class'Class', true);
	//                     goto Listed;
	//                 }
	//         if (L.AmericanClass != None)
	//             foreach DynamicActors(L.AmericanClass, A)
	//                 if (A == self)
	//                 {
	//                     L.AmericanPawns[L.AmericanPawns.Length] = self;
	//                     ControllerClass = DynamicLoadObject("jexAI.Mind", class'Class', true);
	//                     goto Listed;
	//                 }
	//     }
	// Listed:
	//     if (MindClass != None) ControllerClass = MindClass;   (the soldier's own mind)
	//     (the gunner of a mounted gun gets the gunner's mind, SampleMountedGuns.h)
	//     if (Controller == None && Level.bStartingPlay)
	//     {
	//         C = Spawn(ControllerClass,,, Location, Rotation);
	//         if (C != None) { C.AddController(); C.Pawn = self; Controller = C; }
	//         (a mind spawns the soldier's navigation controller, SampleSoldierNavigation.h)
	//     }
	// }
	// A pawn is of a side when the side's class walk meets it (its class
	// is the side's class or derives from it). Only pawns the map places
	// get a controller here: a pawn spawned later comes with its own. Both
	// sides' soldiers get minds (MindScript.h), game AI controllers whose
	// timer turns the soldier's look to the player it sees
	// (SightLookScript.h); a soldier whose map entry names a mind class of
	// his own (a sentry's static mind) gets that one.
	bool AddBeginPlay(UClass* Pawn, const FJexBaseMembers& M)
	{
		UProperty* OwnMind = FindScriptMember(Pawn, SoldierMindClassName);
		if (!OwnMind)
		{
			OwnMind = AddScriptProperty(Pawn, ObjectKind(), SoldierMindClassName);
			((UObjectProperty*)OwnMind)->ObjectClass = UClass::GetClassObject();
		}
		UFunction* F = MakeFunction(Pawn, "BeginPlay", FF_Event);
		UProperty* L = AddGameLocal(F, ObjectKind(), "L", AjexPawnList::GetClassObject());
		UProperty* A = AddGameLocal(F, ObjectKind(), "A", AActor::GetClassObject());
		UProperty* C = AddGameLocal(F, ObjectKind(), "C", AAIController::GetClassObject());
		UProperty* ControllerClass = AddGameLocal(F, ObjectKind(), "ControllerClass", UClass::GetClassObject());
		const FCacheIndexLocals Numbering = AddCacheIndexLocals(F);
		LinkFunction(F);
		FScriptAssembler Code;
		Code.Token(Tok::Let).Local(ControllerClass).ObjectConst(AAIController::GetClassObject());
		LetPawnList(Code, M, L);
		const INT NoList = IfLocalSet(Code, L);
		if (!EmitNumberCacheIndex(Code, Numbering, L, M.AllPawns))
			return false;
		AppendSelfTo(Code, L, M.AllPawns);
		std::vector<INT> Listed;
		for (INT Side = 0; Side < 2; Side++)
		{
			const INT NoSide = IfSet(Code, [&] { EmitLocalMember(Code, L, M.Sides[Side]); });
			Code.ForEach(
				[&] {
					Code.Native(GameNative::DynamicActors);
					EmitLocalMember(Code, L, M.Sides[Side]);
					Code.Local(A).EndParms();
				},
				[&] {
					const INT Other = Code.JumpIfNotForward();
					Code.Native(GameNative::EqualEqualObjectObject).Local(A).Token(Tok::Self).EndParms();
					AppendSelfTo(Code, L, M.SideLists[Side]);
					EmitLetMindClass(Code, ControllerClass);
					Code.Token(Tok::IteratorPop);
					Listed.push_back(Code.JumpForward());
					Code.PatchHere(Other);
				});
			Code.PatchHere(NoSide);
		}
		Code.PatchHere(NoList);
		for (INT Hole : Listed)
			Code.PatchHere(Hole);
		const INT NoOwnMind = IfSet(Code, [&] { Code.Instance(OwnMind); });
		Code.Token(Tok::Let).Local(ControllerClass).Instance(OwnMind);
		Code.PatchHere(NoOwnMind);
		EmitLetSampleGunnerMind(Code, ControllerClass);
		const INT HasController = Code.JumpIfNotForward();
		Code.Native(GameNative::EqualEqualObjectObject).Instance(M.PawnController).Token(Tok::NoObject).EndParms();
		const INT Running = Code.JumpIfNotForward();
		EmitMemberOf(
			Code, [&] { Code.Instance(M.Level); }, M.StartingPlay);
		Code.Token(Tok::Let).Local(C).Native(GameNative::Spawn).Local(ControllerClass);
		Code.Token(Tok::Nothing).Token(Tok::Nothing).Instance(M.Location).Instance(M.Rotation).EndParms();
		const INT NoSpawn = IfLocalSet(Code, C);
		Code.Token(Tok::Context).Local(C);
		const INT Add = Code.BeginMember(0);
		Code.Native(GameNative::AddController).EndParms();
		Code.EndMember(Add);
		Code.Token(Tok::Let);
		EmitLocalMember(Code, C, M.ControllerPawn);
		Code.Token(Tok::Self);
		Code.Token(Tok::Let).Instance(M.PawnController).Local(C);
		EmitSpawnSampleNavigation(Code, C);
		for (INT Hole : {HasController, Running, NoSpawn})
			Code.PatchHere(Hole);
		FinishGameScript(Code, F);
		return true;
	}

	// event Destroyed()
	// {
	//     local jexPawnList L;
	//     local int i;
	//     L = jexPawnList(Level.PawnList);
	//     if (L == None) return;
	//     (every entry that is self off AllPawns, GermanPawns, AmericanPawns)
	// }
	void AddDestroyed(UClass* Pawn, const FJexBaseMembers& M)
	{
		UFunction* F = MakeFunction(Pawn, "Destroyed", FF_Event);
		UProperty* L = AddGameLocal(F, ObjectKind(), "L", AjexPawnList::GetClassObject());
		UProperty* Index = AddGameLocal(F, IntKind(), "i");
		LinkFunction(F);
		FScriptAssembler Code;
		LetPawnList(Code, M, L);
		const INT NoList = IfLocalSet(Code, L);
		for (UProperty* List : {M.AllPawns, M.SideLists[0], M.SideLists[1]})
			RemoveSelfFrom(Code, L, List, Index);
		Code.PatchHere(NoList);
		FinishGameScript(Code, F);
	}

	void AddPawnListNatives(UClass* List)
	{
		UClass* PawnClass = APawn::GetClassObject();
		auto Search = [PawnClass](INT Lead) {
			return [PawnClass, Lead](UFunction* F) {
				if (Lead == 1)
					AddGameParm(F, ObjectKind(), "C", 0, UClass::GetClassObject());
				if (Lead == 2)
				{
					AddGameParm(F, IntKind(), "Unused");
					AddGameParm(F, IntKind(), "Team");
				}
				AddGameParm(F, IntKind(), "Start");
				AddGameParm(F, ObjectKind(), "P", PF_OutParm, PawnClass);
				AddGameReturn(F, IntKind());
			};
		};
		AddGameNative(List, "GetAmerican", Search(0));
		AddGameNative(List, "GetGerman", Search(0));
		AddGameNative(List, "GetJexPawnByTeam", Search(2));
		AddGameNative(List, "GetJexPawn", Search(1));
	}

	// The corner points' natives: the cover test and the tank corner's
	// cover bytes.
	void AddCornerPointNatives(const FJexBaseMembers& M)
	{
		AddGameNative(ACornerPoint::GetClassObject(), "ProvidesCoverFrom", [&](UFunction* F) {
			AddStructProperty(F, "From", M.Vector, PF_Parm);
			AddGameParm(F, IntKind(), "Posture");
			AddGameReturn(F, BoolKind());
		});
		AddGameNative(ATankCornerPoint::GetClassObject(), "SetCoverBits", [](UFunction* F) {
			for (const TCHAR* Name : {"Bits0", "Bits1", "Bits2"})
				AddGameParm(F, UByteProperty::GetClassObject(), Name);
		});
	}

	const FScriptDefault JexBaseDefaults[] = {
		{"jexPawn", "CrouchEyeHeightDelta", "22.0"},
		{"jexPawn", "EyeHeightLowering", "6.0"},
		// The burst-fire window: the first burst, the later ones, the gap
		// between them and the whole cycle, in seconds.
		{"jexPawn", "FireWindowFirstLength", "0.6"},
		{"jexPawn", "FireWindowLength", "0.4"},
		{"jexPawn", "FireWindowGap", "0.5"},
		{"jexPawn", "FireWindowCycle", "2.0"},
		{"jexPawn", "CoverRadius", "150.0"},
		{"jexPawn", "bLookAtControl", "True"},
		// Soldiers tick every second frame while not drawn.
		{"jexPawn", "InterlacedTick", "2"},
		// The list is a register, never drawn.
		{"jexPawnList", "bHidden", "True"},
		// A corner point's cover lines reach 32, 48 and 64 units at the
		// three heights: the cover it stands against, not the room's.
		{"CornerPoint", "CoverTestDistance", "64.0"},
	};
}

bool AddJexBaseScript(UObject* Package)
{
	FJexBaseMembers M;
	if (!M.Find())
	{
		GlobalWarn->Logf("The game base package's script lacks a member it needs");
		return false;
	}
	UClass* Pawn = AjexPawn::GetClassObject();
	AddPawnNatives(Pawn, M);
	AddFindPointOfInterest(Pawn, M);
	AddPlayWaiting(Pawn);
	if (!AddBeginPlay(Pawn, M))
	{
		GlobalWarn->Logf("The game pawn's begin play lacks the pawn's CacheIndex");
		return false;
	}
	AddDestroyed(Pawn, M);
	if (!AddSampleSoldierClaims(Pawn) || !AddShotAtLearning(Pawn))
		return false;
	AddPawnListNatives(AjexPawnList::GetClassObject());
	AddCornerPointNatives(M);
	FPlainTestArchive Plain;
	for (UClass* Class : {Pawn, AjexPawnList::GetClassObject(), ACornerPoint::GetClassObject(), ATankCornerPoint::GetClassObject()})
		Class->Link(Plain, 1);
	return !Plain.IsError && ApplyScriptDefaults(Package, JexBaseDefaults, (INT)(sizeof(JexBaseDefaults) / sizeof(JexBaseDefaults[0]))) &&
		AddSquadScript(Package) && AddJexBasePropsScript(Package) && AddSightScript(Package) && AddJexHUDScript(Package) &&
		AddJexWeaponScript(Package) && AddJexVehicleScript(Package) && AddPlayerControllerScript(Package) && AddSampleActionBindings(Package) &&
		AddInWorldIconScript(Package) && AddSampleSquadOrders(AjexPlayerController::GetClassObject()) && AddGrenadeScript(Package) && AddUnitSurpriseEvent(Package) && ApplyPawnFatigueDefaults(Package);
}
