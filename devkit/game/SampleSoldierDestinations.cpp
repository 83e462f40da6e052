/*
 * Gives the soldiers' mind class the script that picks and answers destinations, by assembling
 * bytecode for its functions and setting the search's weights. AddSampleSoldierDestinations first
 * resolves members and functions into an FDestinationMembers, and the emitters build their code on
 * those pointers. At run time a fighting German whose cover fails asks for better cover, then for
 * any place, and counts refusals; an American whose formation centre moves claims a point and
 * walks to it. DecideDestCore turns a given point into a claim, one threat position and a run for
 * cover. Mind is relinked once the functions and the counter are in.
 */
#include "devkit/game/SampleSoldierDestinations.h"
#include "devkit/script/ScriptNumbers.h"
#include "core/base/CoreGlobals.h"
#include "devkit/game/GameScriptCode.h"
#include "devkit/script/ClassBuilder.h"
#include "devkit/script/EngineScriptDefaults.h"
#include "engine/pawn/Controllers.h"
#include "engine/pawn/NavigationPoints.h"
#include "engine/pawn/Pawn.h"
#include "game/ai/mind/Mind.h"
#include "game/ai/navigation/NavigationController.h"
#include "game/ai/navigation/PathExclusionTracker.h"
#include "game/pawns/JexPawn.h"

#include <initializer_list>

namespace
{
	constexpr BYTE TEAM_American = 1;
	// The decision toward the threats, which the global timer runs again.
	constexpr BYTE KIND_TowardThreats = 5;
	// On the first refusal the counter goes to 1, 1 >= 2 fails and LastDestDecision is left alone.
	// On the second in a row it goes to 2 and LastDestDecision becomes 5.
	constexpr INT RefusalsBeforeTowardThreats = 2;

	// The peaks follow from maximum over divisor: 1000 / 10 gives 100 for closeness and 600 / 3
	// gives 200 for the slot. One teammate's claim, at 100, thus cancels the full closeness of a
	// point, or five covered octants at 20 each.
	const FScriptDefault DestinationWeights[] = {
		{"Mind", "CloseWeightMaxDistance", "1000.0"},
		{"Mind", "CloseWeightDivisor", "10.0"},
		{"Mind", "SlotWeightMaxDistance", "600.0"},
		{"Mind", "SlotWeightDivisor", "3.0"},
		{"Mind", "CoverWeight", "20.0"},
		{"Mind", "CornerCoverBonus", "50.0"},
		{"Mind", "LineOfFireBonus", "40.0"},
		{"Mind", "ClaimPenalty", "100.0"},
	};

	struct FDestinationMembers
	{
		UProperty* MindNavigation = nullptr;
		UProperty* MindPawn = nullptr;
		UProperty* MindEnemy = nullptr;
		UProperty* MindTracker = nullptr;
		UProperty* LastKind = nullptr;
		UProperty* Location = nullptr;
		UProperty* Rotation = nullptr;
		UProperty* Threats = nullptr;
		UProperty* NumThreats = nullptr;
		UProperty* Maneuvering = nullptr;
		UProperty* SeekCover = nullptr;
		UProperty* PawnTeam = nullptr;
		UProperty* MountedGun = nullptr;
		UProperty* CoverPoint = nullptr;
		// FinalCall binds these exact functions into the code. The pawn's ClaimNavPoint is called
		// by name instead and is not looked up here, so the pawn's class must have it when the
		// script runs.
		UFunction* TakeCover = nullptr;
		UFunction* CoverNoLongerValid = nullptr;
		UFunction* BetterCover = nullptr;
		UFunction* Anywhere = nullptr;
		UFunction* FindBest = nullptr;
		UFunction* Maneuver = nullptr;

		bool Find(UClass* Mind, UClass* Navigation)
		{
			MindNavigation = FindScriptMember(Mind, "NavigationController");
			MindPawn = FindScriptMember(AController::GetClassObject(), "Pawn");
			MindEnemy = FindScriptMember(AController::GetClassObject(), "Enemy");
			MindTracker = FindScriptMember(Mind, "PathExclusionTracker");
			LastKind = FindScriptMember(Mind, "LastDestDecision");
			Location = FindScriptMember(AActor::GetClassObject(), "Location");
			Rotation = FindScriptMember(AActor::GetClassObject(), "Rotation");
			Threats = FindScriptMember(Navigation, "ThreatLocations");
			NumThreats = FindScriptMember(Navigation, "NumThreats");
			Maneuvering = FindScriptMember(Navigation, "bManeuvering");
			SeekCover = FindScriptMember(Navigation, "bSeekCover");
			PawnTeam = FindScriptMember(APawn::GetClassObject(), "PawnTeam");
			MountedGun = FindScriptMember(AjexPawn::GetClassObject(), "MountedGun");
			CoverPoint = FindScriptMember(AjexPawn::GetClassObject(), "CoverPoint");
			TakeCover = FindObject<UFunction>(Navigation, "TakeCover");
			CoverNoLongerValid = FindObject<UFunction>(Mind, "CoverNoLongerValid");
			BetterCover = FindObject<UFunction>(Mind, "DecideDestBetterCover");
			Anywhere = FindObject<UFunction>(Mind, "DecideDestAnywhere");
			FindBest = FindObject<UFunction>(Mind, "FindBestDestination");
			Maneuver = FindObject<UFunction>(Navigation, "ManeuverToActor");
			// A new field must be added to this list as well as above, or a failed lookup would go
			// on as a null operand in the bytecode.
			for (const void* Each : std::initializer_list<const void*>{MindNavigation, MindPawn, MindEnemy, MindTracker, LastKind, Location,
					 Rotation, Threats, NumThreats, Maneuvering, SeekCover, PawnTeam, MountedGun, CoverPoint, TakeCover,
					 CoverNoLongerValid, BetterCover, Anywhere, FindBest, Maneuver})
				if (!Each)
					return false;
			return true;
		}
	};

	// "P = jexPawn(Pawn); if (P == None || NavigationController == None ||
	// int(P.PawnTeam) != Team) return;" (the holes to patch at the end).
	void EmitOwnSoldier(FScriptAssembler& Code, const FDestinationMembers& M, UProperty* P, BYTE Team, std::vector<INT>& Holes)
	{
		// The cast gives None for a pawn of another class, as for no pawn, and IfLocalSet then
		// takes the jump. P must be a linked local, and the caller has to patch Holes; the team
		// test returns on the spot and leaves no hole.
		Code.Token(Tok::Let).Local(P).Token(Tok::DynamicCast).Object(AjexPawn::GetClassObject()).Instance(M.MindPawn);
		Holes.push_back(IfLocalSet(Code, P));
		Holes.push_back(IfSet(Code, [&] { Code.Instance(M.MindNavigation); }));
		const INT Same = Code.JumpIfNotForward();
		Code.Native(NATIVE_NotEqualIntInt).Token(Tok::PrimitiveCast).Byte(CAST_ByteToInt);
		EmitLocalMember(Code, P, M.PawnTeam);
		Code.IntConst(Team).EndParms();
		Code.ReturnNothing();
		Code.PatchHere(Same);
	}

	// "if (Bool) return;" for a bool member of the navigation controller.
	void EmitReturnIfNavigationBit(FScriptAssembler& Code, const FDestinationMembers& M, UProperty* Bit)
	{
		// Reads through NavigationController without a check, so it belongs after EmitOwnSoldier,
		// which has ruled out None.
		const INT Clear = Code.JumpIfNotForward();
		EmitMemberOf(
			Code, [&] { Code.Instance(M.MindNavigation); }, Bit);
		Code.ReturnNothing();
		Code.PatchHere(Clear);
	}

	// event bool DecideDestCore(bool bFirst, NavigationPoint Destination, vector DummyThreat, bool bSecond)
	// {
	//     if (Destination == None || NavigationController == None || Pawn == None) return false;
	//     NavigationController.ThreatLocations[0] = DummyThreat;
	//     if (Enemy != None) NavigationController.ThreatLocations[0] = Enemy.Location;
	//     NavigationController.NumThreats = 1;
	//     Pawn.ClaimNavPoint(Destination);
	//     NavigationController.TakeCover(Destination);
	//     return true;
	// }
	void AddDecideDestCore(UClass* Mind, UStruct* Vector, const FDestinationMembers& M)
	{
		// bFirst and bSecond are not read, but they hold their places in the order of the
		// parameters.
		UFunction* F = MakeFunction(Mind, "DecideDestCore", FF_Event);
		AddGameParm(F, BoolKind(), "bFirst");
		UProperty* Destination = AddGameParm(F, ObjectKind(), "Destination", 0, ANavigationPoint::GetClassObject());
		UProperty* Dummy = AddStructProperty(F, "DummyThreat", Vector, PF_Parm);
		AddGameParm(F, BoolKind(), "bSecond");
		AddGameReturn(F, BoolKind());
		LinkFunction(F);
		FScriptAssembler Code;
		auto Navigation = [&] { Code.Instance(M.MindNavigation); };
		// Emits ThreatLocations[0] as an operand, the index first and then the array; both
		// assignments below use it as their target.
		auto FirstThreat = [&] {
			Code.Token(Tok::ArrayElement).Token(Tok::IntZero);
			EmitMemberOf(Code, Navigation, M.Threats);
		};
		std::vector<INT> Refused;
		Refused.push_back(IfLocalSet(Code, Destination));
		Refused.push_back(IfSet(Code, Navigation));
		Refused.push_back(IfSet(Code, [&] { Code.Instance(M.MindPawn); }));
		// The dummy threat goes in first and an enemy's location replaces it, so slot 0 is filled
		// either way without an else branch.
		Code.Token(Tok::Let);
		FirstThreat();
		Code.Local(Dummy);
		const INT NoEnemy = IfSet(Code, [&] { Code.Instance(M.MindEnemy); });
		Code.Token(Tok::Let);
		FirstThreat();
		EmitMemberOf(
			Code, [&] { Code.Instance(M.MindEnemy); }, M.Location);
		Code.PatchHere(NoEnemy);
		// One slot was written, so the count is 1. Threat and count are both in place before
		// TakeCover is called.
		Code.Token(Tok::Let);
		EmitMemberOf(Code, Navigation, M.NumThreats);
		Code.Token(Tok::IntOne);
		EmitCallOn(
			Code, [&] { Code.Instance(M.MindPawn); }, [&] { Code.VirtualCall("ClaimNavPoint").Local(Destination); });
		EmitCallOn(Code, Navigation, [&] { Code.FinalCall(M.TakeCover).Local(Destination); });
		Code.Return().Token(Tok::True);
		const INT End = Code.JumpForward();
		// The three None checks land on the false answer, having jumped past the threat and the
		// claim.
		for (INT Hole : Refused)
			Code.PatchHere(Hole);
		Code.Return().Token(Tok::False);
		Code.PatchHere(End);
		FinishGameScript(Code, F);
	}

	// function DecideCombatDestination() {}  (the global one: nothing)
	// and in "InCombat":
	// function DecideCombatDestination()
	// {
	//     local jexPawn P;
	//     if (GetStateName() != 'InCombat') return;   (not in "Melee")
	//     P = jexPawn(Pawn);
	//     if (P == None || NavigationController == None || int(P.PawnTeam) != 2) return;
	//     if (P.MountedGun != None) return;
	//     if (NavigationController.bManeuvering || NavigationController.bSeekCover) return;
	//     if (!CoverNoLongerValid()) return;
	//     if (PathExclusionTracker == None)
	//         PathExclusionTracker = Spawn(class'PathExclusionTracker',,, Location, Rotation);
	//     if (DecideDestBetterCover(true, false)) { DestinationRefusals = 0; return; }
	//     if (DecideDestAnywhere(false)) { DestinationRefusals = 0; return; }
	//     DestinationRefusals++;
	//     if (DestinationRefusals >= 2) LastDestDecision = 5;
	// }
	void AddDecideCombatDestination(UClass* Mind, UState* InCombat, UProperty* Refusals, const FDestinationMembers& M)
	{
		// A call in a state without its own version lands on this empty one, so the name can be
		// called from any state.
		UFunction* Global = MakeFunction(Mind, DecideCombatDestinationName, 0);
		LinkFunction(Global);
		FScriptAssembler Nothing;
		FinishGameScript(Nothing, Global);

		UFunction* F = MakeFunction(InCombat, DecideCombatDestinationName, 0);
		UProperty* P = AddGameLocal(F, ObjectKind(), "P", AjexPawn::GetClassObject());
		LinkFunction(F);
		FScriptAssembler Code;
		// A state that extends InCombat inherits this function, but GetStateName gives the current
		// state's own name, so such a state returns here.
		const INT Fighting = Code.JumpIfNotForward();
		Code.Native(NATIVE_NotEqualNameName).Native(NATIVE_GetStateName).EndParms().NameConst("InCombat").EndParms();
		Code.ReturnNothing();
		Code.PatchHere(Fighting);
		std::vector<INT> Holes;
		EmitOwnSoldier(Code, M, P, TEAM_German, Holes);
		const INT OffGun = Code.JumpIfNotForward();
		Code.Native(GameNative::NotEqualObjectObject);
		EmitLocalMember(Code, P, M.MountedGun);
		Code.Token(Tok::NoObject).EndParms();
		Code.ReturnNothing();
		Code.PatchHere(OffGun);
		EmitReturnIfNavigationBit(Code, M, M.Maneuvering);
		EmitReturnIfNavigationBit(Code, M, M.SeekCover);
		// With cover that still holds, CoverNoLongerValid is false, NotBool makes it true, the
		// jump is not taken and the function returns.
		const INT Invalid = Code.JumpIfNotForward();
		Code.Native(GameNative::NotBool).FinalCall(M.CoverNoLongerValid).EndParms().EndParms();
		Code.ReturnNothing();
		Code.PatchHere(Invalid);
		// Created on first need, ahead of both decisions, and kept in the mind's member for later
		// rounds. The two Nothing tokens leave Spawn's owner and tag at their defaults.
		const INT HasTracker = Code.JumpIfNotForward();
		Code.Native(GameNative::EqualEqualObjectObject).Instance(M.MindTracker).Token(Tok::NoObject).EndParms();
		Code.Token(Tok::Let).Instance(M.MindTracker).Native(GameNative::Spawn).ObjectConst(APathExclusionTracker::GetClassObject());
		Code.Token(Tok::Nothing).Token(Tok::Nothing).Instance(M.Location).Instance(M.Rotation).EndParms();
		Code.PatchHere(HasTracker);
		// EmitDecision must emit exactly one bool expression, since it becomes the jump's
		// condition. An accepted decision zeroes the counter and returns; a refused one goes on to
		// whatever is emitted next.
		auto EmitDecided = [&](auto&& EmitDecision) {
			const INT Refused = Code.JumpIfNotForward();
			EmitDecision();
			Code.Token(Tok::Let).Instance(Refusals).Token(Tok::IntZero);
			Code.ReturnNothing();
			Code.PatchHere(Refused);
		};
		EmitDecided([&] { Code.FinalCall(M.BetterCover).Token(Tok::True).Token(Tok::False).EndParms(); });
		EmitDecided([&] { Code.FinalCall(M.Anywhere).Token(Tok::False).EndParms(); });
		// Reached when both decisions refused. The counter is not reset at the limit, so a third
		// refusal makes it 3 and writes 5 again; an accepted decision brings it back to 0.
		Code.Native(GameNative::PostIncrementInt).Instance(Refusals).EndParms();
		const INT Few = Code.JumpIfNotForward();
		Code.Native(GameNative::GreaterEqualIntInt).Instance(Refusals).IntConst(RefusalsBeforeTowardThreats).EndParms();
		Code.Token(Tok::Let).Instance(M.LastKind).ByteConst(KIND_TowardThreats);
		Code.PatchHere(Few);
		for (INT Hole : Holes)
			Code.PatchHere(Hole);
		FinishGameScript(Code, F);
	}

	// event NotifyFormationCenterChange()
	// {
	//     local jexPawn P;
	//     local NavigationPoint Place;
	//     local array<vector> NoThreats;
	//     local array<NavigationPoint> NoneLeftOut;
	//     local bool bCover, bSecond;
	//     local vector Dummy;
	//     P = jexPawn(Pawn);
	//     if (P == None || NavigationController == None || int(P.PawnTeam) != 1) return;
	//     FindBestDestination(Place, true, false, false, NoThreats, None, true, vect(0,0,0), 0.0, NoneLeftOut, bCover, bSecond, Dummy);
	//     if (Place == None) return;
	//     P.ClaimNavPoint(Place);
	//     P.CoverPoint = None;
	//     NavigationController.ManeuverToActor(Place, false, false);
	// }
	void AddFormationPlace(UClass* Mind, UStruct* Vector, const FDestinationMembers& M)
	{
		UFunction* F = MakeFunction(Mind, "NotifyFormationCenterChange", FF_Event);
		UProperty* P = AddGameLocal(F, ObjectKind(), "P", AjexPawn::GetClassObject());
		UProperty* Place = AddGameLocal(F, ObjectKind(), "Place", ANavigationPoint::GetClassObject());
		// The element types are set before LinkFunction, which lays out the locals. Neither array
		// is filled, so the search gets no threats and no excluded points.
		UArrayProperty* NoThreats = AddArrayProperty(F, "NoThreats", UStructProperty::GetClassObject());
		((UStructProperty*)NoThreats->ElementProperty)->StructType = Vector;
		UArrayProperty* NoneLeftOut = AddArrayProperty(F, "NoneLeftOut", ObjectKind());
		((UObjectProperty*)NoneLeftOut->ElementProperty)->ObjectClass = ANavigationPoint::GetClassObject();
		UProperty* Cover = AddGameLocal(F, BoolKind(), "bCover");
		UProperty* Second = AddGameLocal(F, BoolKind(), "bSecond");
		UProperty* Dummy = AddStructProperty(F, "Dummy", Vector);
		LinkFunction(F);
		FScriptAssembler Code;
		std::vector<INT> Holes;
		EmitOwnSoldier(Code, M, P, TEAM_American, Holes);
		// Thirteen arguments over three statements, matched by position with the function's
		// declaration. Place comes back through the first and stays None if the search sets
		// nothing; the last three are not read afterwards.
		Code.FinalCall(M.FindBest).Local(Place).Token(Tok::True).Token(Tok::False).Token(Tok::False).Local(NoThreats);
		Code.Token(Tok::NoObject).Token(Tok::True).VectorConst(0.f, 0.f, 0.f).FloatConst(0.f).Local(NoneLeftOut);
		Code.BoolLocal(Cover).BoolLocal(Second).Local(Dummy).EndParms();
		Holes.push_back(IfLocalSet(Code, Place));
		EmitCallOn(
			Code, [&] { Code.Local(P); }, [&] { Code.VirtualCall("ClaimNavPoint").Local(Place); });
		// Lets go of the cover point held before, so the formation place is not taken for cover.
		Code.Token(Tok::Let);
		EmitLocalMember(Code, P, M.CoverPoint);
		Code.Token(Tok::NoObject);
		EmitCallOn(
			Code, [&] { Code.Instance(M.MindNavigation); }, [&] { Code.FinalCall(M.Maneuver).Local(Place).Token(Tok::False).Token(Tok::False); },
			(BYTE)sizeof(UBOOL));
		for (INT Hole : Holes)
			Code.PatchHere(Hole);
		FinishGameScript(Code, F);
	}
}

bool AddSampleSoldierDestinations(UObject* Package, UClass* Mind, UClass* Navigation)
{
	FDestinationMembers M;
	UStruct* Vector = FindObject<UStruct>(AActor::GetClassObject()->GetOuter(), "Vector");
	UState* InCombat = FindObject<UState>(Mind, "InCombat");
	// The lookups all pass before Mind is touched, so a failure here leaves the class as it was.
	if (!Vector || !InCombat || !M.Find(Mind, Navigation))
	{
		GlobalWarn->Logf("The soldiers' destination script lacks a member or function it needs");
		return false;
	}
	// DecideDestCore marks a mind already done; a second call neither adds the functions again nor
	// applies the weights.
	if (FindObject<UFunction>(Mind, "DecideDestCore"))
		return true;
	// The counter must exist before AddDecideCombatDestination, whose code refers to it.
	UProperty* Refusals = FindScriptMember(Mind, DestinationRefusalsName);
	if (!Refusals)
		Refusals = InsertScriptProperty(Mind, "LastDestDecisionData", IntKind(), DestinationRefusalsName, 0);
	if (!Refusals)
		return false;
	AddDecideDestCore(Mind, Vector, M);
	AddDecideCombatDestination(Mind, InCombat, Refusals, M);
	AddFormationPlace(Mind, Vector, M);
	// Relinking takes in the new property and functions. The weights are applied after it, and are
	// skipped when the link reports an error.
	FPlainTestArchive Plain;
	Mind->Link(Plain, 1);
	return !Plain.IsError && ApplyScriptDefaults(Package, DestinationWeights, (INT)(sizeof(DestinationWeights) / sizeof(DestinationWeights[0])));
}
