/*
 * Builds script functions as bytecode inside the pawn, mind and navigation controller classes, so
 * that a soldier's first enemy ends in a run for cover. Member lookups come first and go into one
 * struct the emitters read; callees are built before callers, because a final call embeds the
 * function itself. In play, SeekCoverOnContact has SeekCoverFrom store the threat and raise the
 * search flags. CoverFound then starts TakeCover, and the manoeuvre's outcome goes through the
 * controller to the mind, which asks back for a crouch or another run. ThreatLocations[0] carries
 * the threat between these steps.
 */
#include "devkit/game/SampleSoldierNavigation.h"
#include "devkit/script/ScriptNumbers.h"
#include "core/base/CoreGlobals.h"
#include "devkit/game/GameScriptCode.h"
#include "devkit/script/ClassBuilder.h"
#include "engine/pawn/Controllers.h"
#include "engine/pawn/NavigationPoints.h"
#include "engine/pawn/Pawn.h"
#include "game/ai/mind/Mind.h"
#include "game/ai/navigation/NavigationController.h"
#include "game/pawns/JexPawn.h"

#include <initializer_list>

namespace
{
	// These values are written as bytes into the controller's CurrentPosture by AddPostureRequest.
	constexpr BYTE POSTURE_Crouched = 1;
	constexpr BYTE POSTURE_Standing = 2;

	// Takes untyped pointers so that properties and functions can be checked in one list. An empty
	// list counts as found.
	bool AllFound(std::initializer_list<const void*> Found)
	{
		for (const void* Each : Found)
			if (!Each)
				return false;
		return true;
	}

	// "if (int(Object.PawnTeam) != Team) return;"
	template<class FObject> void EmitReturnUnlessTeam(FScriptAssembler& Code, UProperty* PawnTeam, FObject&& EmitObject, BYTE Team)
	{
		// The jump is written before its condition and leaves a hole that PatchHere fills once the
		// target is known. The condition is "not equal", so a pawn of team 2 tested against 2
		// jumps over the return, while one of team 1 runs into it.
		const INT Same = Code.JumpIfNotForward();
		// PawnTeam is a byte and the native compares ints, hence the cast around the member read.
		Code.Native(NATIVE_NotEqualIntInt).Token(Tok::PrimitiveCast).Byte(CAST_ByteToInt);
		EmitMemberOf(Code, EmitObject, PawnTeam);
		Code.IntConst(Team).EndParms();
		Code.ReturnNothing();
		Code.PatchHere(Same);
	}

	// The looked-up members every builder for the mind and the controller draws on. The pointers
	// start null and may be emitted only after Find has answered true.
	struct FNavigationMembers
	{
		// The mind's.
		UProperty* MindNavigation = nullptr;
		UProperty* MindPawn = nullptr;
		UProperty* MindEnemy = nullptr;
		UProperty* Location = nullptr;
		UProperty* Rotation = nullptr;
		// The navigation controller's.
		UProperty* NavMind = nullptr;
		UProperty* NavController = nullptr;
		UProperty* NavPawn = nullptr;
		UProperty* Threats = nullptr;
		UProperty* NumThreats = nullptr;
		UProperty* SeekCover = nullptr;
		UProperty* FromUnitCache = nullptr;
		UProperty* ExposureWeight = nullptr;
		UProperty* CurrentPosture = nullptr;
		// The one function in the struct; the rest are properties. TakeCover calls it.
		UFunction* ManeuverWithCover = nullptr;
		// The pawns'.
		UProperty* WantsToCrouch = nullptr;
		UProperty* PawnTeam = nullptr;
		UProperty* MountedGun = nullptr;
		UProperty* CoverPoint = nullptr;

		// Looks everything up before judging, so a false answer can leave the struct partly
		// filled. A field added here must also join the AllFound list, or a null could reach the
		// bytecode unnoticed.
		bool Find(UClass* Mind, UClass* Navigation)
		{
			MindNavigation = FindScriptMember(Mind, "NavigationController");
			MindPawn = FindScriptMember(AController::GetClassObject(), "Pawn");
			MindEnemy = FindScriptMember(AController::GetClassObject(), "Enemy");
			// Declared on the actor class, so the same property serves for the mind's own place
			// when it spawns the controller and for the enemy pawn's place in SeekCoverOnContact.
			Location = FindScriptMember(AActor::GetClassObject(), "Location");
			Rotation = FindScriptMember(AActor::GetClassObject(), "Rotation");
			NavMind = FindScriptMember(Navigation, "Mind");
			NavController = FindScriptMember(Navigation, "Controller");
			NavPawn = FindScriptMember(Navigation, "Pawn");
			Threats = FindScriptMember(Navigation, "ThreatLocations");
			NumThreats = FindScriptMember(Navigation, "NumThreats");
			SeekCover = FindScriptMember(Navigation, "bSeekCover");
			FromUnitCache = FindScriptMember(Navigation, "bCoverFromUnitCache");
			ExposureWeight = FindScriptMember(Navigation, "ExposureWeight");
			CurrentPosture = FindScriptMember(Navigation, "CurrentPosture");
			ManeuverWithCover = FindObject<UFunction>(Navigation, "ManeuverToActorWithCover");
			WantsToCrouch = FindScriptMember(APawn::GetClassObject(), "bWantsToCrouch");
			PawnTeam = FindScriptMember(APawn::GetClassObject(), "PawnTeam");
			MountedGun = FindScriptMember(AjexPawn::GetClassObject(), "MountedGun");
			CoverPoint = FindScriptMember(AjexPawn::GetClassObject(), "CoverPoint");
			return AllFound({MindNavigation, MindPawn, MindEnemy, Location, Rotation, NavMind, NavController, NavPawn, Threats, NumThreats,
				SeekCover, FromUnitCache, ExposureWeight, CurrentPosture, ManeuverWithCover, WantsToCrouch, PawnTeam,
				MountedGun, CoverPoint});
		}
	};

	// function SpawnNavigationController()
	// {
	//     local NavigationController N;
	//     if (Pawn == None || NavigationController != None) return;
	//     N = Spawn(class'NavigationController',,, Location, Rotation);
	//     if (N == None) return;
	//     N.Mind = self; N.Controller = self; N.Pawn = Pawn;
	//     NavigationController = N;
	// }
	void AddSpawnNavigationController(UClass* Mind, UClass* Navigation, const FNavigationMembers& M)
	{
		UFunction* F = MakeFunction(Mind, "SpawnNavigationController", 0);
		// Locals and parameters are added before LinkFunction, so that they belong to the function
		// when it is linked; every builder here keeps that order.
		UProperty* N = AddGameLocal(F, ObjectKind(), "N", Navigation);
		LinkFunction(F);
		FScriptAssembler Code;
		// IfSet returns the hole of the jump taken when the value is None. The builders collect
		// such holes and patch them to the function's end.
		const INT NoPawn = IfSet(Code, [&] { Code.Instance(M.MindPawn); });
		// Goes on only while NavigationController is still None, so a repeated call does not spawn
		// a second controller.
		const INT Spawned = Code.JumpIfNotForward();
		Code.Native(GameNative::EqualEqualObjectObject).Instance(M.MindNavigation).Token(Tok::NoObject).EndParms();
		Code.Token(Tok::Let).Local(N).Native(GameNative::Spawn).ObjectConst(Navigation);
		// The two Nothing tokens stand for the omitted owner and tag; without them Location and
		// Rotation would be read as those arguments.
		Code.Token(Tok::Nothing).Token(Tok::Nothing).Instance(M.Location).Instance(M.Rotation).EndParms();
		// Spawn can return None. The wiring is then skipped and the mind's member stays None, so a
		// later call can try again.
		const INT Failed = IfLocalSet(Code, N);
		// The mind is itself the pawn's controller, so both members receive Self.
		for (UProperty* Wired : {M.NavMind, M.NavController})
		{
			Code.Token(Tok::Let);
			EmitLocalMember(Code, N, Wired);
			Code.Token(Tok::Self);
		}
		Code.Token(Tok::Let);
		EmitLocalMember(Code, N, M.NavPawn);
		Code.Instance(M.MindPawn);
		// Stored after the wiring, so the mind's member never names a controller whose Mind or
		// Pawn is still unset.
		Code.Token(Tok::Let).Instance(M.MindNavigation).Local(N);
		for (INT Hole : {NoPawn, Spawned, Failed})
			Code.PatchHere(Hole);
		FinishGameScript(Code, F);
	}

	// function SeekCoverFrom(vector Threat)
	// { ThreatLocations[0] = Threat; NumThreats = 1; bCoverFromUnitCache = true; bSeekCover = true; }
	UFunction* AddSeekCoverFrom(UClass* Navigation, const FNavigationMembers& M)
	{
		// The Vector struct is looked up in the package that holds the actor class.
		UStruct* Vector = FindObject<UStruct>(AActor::GetClassObject()->GetOuter(), "Vector");
		UFunction* F = MakeFunction(Navigation, "SeekCoverFrom", 0);
		UProperty* Threat = AddStructProperty(F, "Threat", Vector, PF_Parm);
		LinkFunction(F);
		FScriptAssembler Code;
		// The index precedes the array in an element expression: IntZero, then ThreatLocations.
		Code.Token(Tok::Let).Token(Tok::ArrayElement).Token(Tok::IntZero).Instance(M.Threats).Local(Threat);
		// Sets the count rather than raising it, so a new threat replaces the earlier one in slot
		// 0.
		Code.Token(Tok::Let).Instance(M.NumThreats).Token(Tok::IntOne);
		// Bools are bits in a shared word and need LetBool with a bool access. The search flag
		// goes last, when the threat and the source of points are already in place.
		for (UProperty* Bit : {M.FromUnitCache, M.SeekCover})
			Code.Token(Tok::LetBool).BoolInstance(Bit).Token(Tok::True);
		FinishGameScript(Code, F);
		return F;
	}

	// function SeekCoverOnContact(Pawn NewEnemy)
	// {
	//     if (NewEnemy == None || Enemy != None || NavigationController == None || Pawn == None) return;
	//     if (int(Pawn.PawnTeam) != 2) return;
	//     if (jexPawn(Pawn).MountedGun != None) return;
	//     NavigationController.SeekCoverFrom(NewEnemy.Location);
	// }
	void AddSeekCoverOnContact(UClass* Mind, UFunction* SeekCoverFrom, const FNavigationMembers& M)
	{
		UFunction* F = MakeFunction(Mind, "SeekCoverOnContact", 0);
		UProperty* NewEnemy = AddGameParm(F, ObjectKind(), "NewEnemy", 0, APawn::GetClassObject());
		LinkFunction(F);
		FScriptAssembler Code;
		auto OwnPawn = [&] { Code.Instance(M.MindPawn); };
		const INT NoEnemy = IfLocalSet(Code, NewEnemy);
		// Passes only while the mind has no enemy, so a change from one enemy to another asks for
		// no new cover. This relies on the function running before the new enemy is stored.
		const INT Contacted = Code.JumpIfNotForward();
		Code.Native(GameNative::EqualEqualObjectObject).Instance(M.MindEnemy).Token(Tok::NoObject).EndParms();
		const INT NoNavigation = IfSet(Code, [&] { Code.Instance(M.MindNavigation); });
		const INT NoPawn = IfSet(Code, OwnPawn);
		// Must follow the pawn test, since it reads PawnTeam through the pawn. It emits its own
		// return and so leaves no hole for the list below.
		EmitReturnUnlessTeam(Code, M.PawnTeam, OwnPawn, TEAM_German);
		const INT Gunner = Code.JumpIfNotForward();
		Code.Native(GameNative::EqualEqualObjectObject);
		// The controller's Pawn has the general pawn type, while MountedGun is a member of the
		// game pawn, hence the cast before the read.
		EmitMemberOf(
			Code, [&] { Code.Token(Tok::DynamicCast).Object(AjexPawn::GetClassObject()).Instance(M.MindPawn); }, M.MountedGun);
		Code.Token(Tok::NoObject).EndParms();
		EmitCallOn(
			Code, [&] { Code.Instance(M.MindNavigation); },
			[&] {
				// Calls emitted through EmitCallOn add no EndParms here, unlike the plain final
				// calls elsewhere in this code.
				Code.FinalCall(SeekCoverFrom);
				EmitLocalMember(Code, NewEnemy, M.Location);
			});
		for (INT Hole : {NoEnemy, Contacted, NoNavigation, NoPawn, Gunner})
			Code.PatchHere(Hole);
		FinishGameScript(Code, F);
	}

	// event RequestPawnToCrouch() / RequestPawnToStand()
	// { if (Pawn == None) return; Pawn.bWantsToCrouch = true (false); CurrentPosture = 1 (2); }
	UFunction* AddPostureRequest(UClass* Navigation, const FNavigationMembers& M, const TCHAR* Name, bool bCrouch)
	{
		// One builder serves both requests; bCrouch picks the flag's value and the posture
		// together, so the two cannot disagree.
		UFunction* F = MakeFunction(Navigation, Name, FF_Event);
		LinkFunction(F);
		FScriptAssembler Code;
		// Without a pawn the jump passes over both assignments, so CurrentPosture also keeps its
		// old value.
		const INT NoPawn = IfSet(Code, [&] { Code.Instance(M.NavPawn); });
		Code.Token(Tok::LetBool);
		EmitMemberOf(
			Code, [&] { Code.Instance(M.NavPawn); }, M.WantsToCrouch);
		Code.Token(bCrouch ? Tok::True : Tok::False);
		Code.Token(Tok::Let).Instance(M.CurrentPosture).ByteConst(bCrouch ? POSTURE_Crouched : POSTURE_Standing);
		Code.PatchHere(NoPawn);
		FinishGameScript(Code, F);
		return F;
	}

	// A mind event that acts on its soldier's held cover point:
	// event Name()
	// {
	//     local jexPawn P;
	//     P = jexPawn(Pawn);
	//     if (P != None && P.CoverPoint != None && NavigationController != None)
	//         NavigationController.<Call>;
	// }
	// ManeuverComplete's call is RequestPawnToCrouch(), ManeuverFailed's
	// TakeCover(NavigationPoint(P.CoverPoint)) (the run for it again).
	template<typename TCall>
	UFunction* AddMindCoverPointEvent(UClass* Mind, const TCHAR* Name, const FNavigationMembers& M, TCall&& Call)
	{
		// Shares the three guards between both mind events. Call receives P because that local is
		// made anew for each function and cannot be known to the caller beforehand.
		UFunction* F = MakeFunction(Mind, Name, FF_Event);
		UProperty* P = AddGameLocal(F, ObjectKind(), "P", AjexPawn::GetClassObject());
		LinkFunction(F);
		FScriptAssembler Code;
		// A failed dynamic cast yields None, so the next test covers both a missing pawn and one
		// that is no game pawn.
		Code.Token(Tok::Let).Local(P).Token(Tok::DynamicCast).Object(AjexPawn::GetClassObject()).Instance(M.MindPawn);
		const INT NoPawn = IfLocalSet(Code, P);
		// Comes after the test of P, because the cover point is read through P.
		const INT NoCover = IfSet(Code, [&] { EmitLocalMember(Code, P, M.CoverPoint); });
		const INT NoNavigation = IfSet(Code, [&] { Code.Instance(M.MindNavigation); });
		EmitCallOn(
			Code, [&] { Code.Instance(M.MindNavigation); }, [&] { Call(Code, P); });
		for (INT Hole : {NoPawn, NoCover, NoNavigation})
			Code.PatchHere(Hole);
		FinishGameScript(Code, F);
		return F;
	}

	// Needs no argument from the soldier, so the local handed to the callback is ignored.
	UFunction* AddMindManeuverComplete(UClass* Mind, UFunction* Crouch, const FNavigationMembers& M)
	{
		return AddMindCoverPointEvent(Mind, "ManeuverComplete", M, [&](FScriptAssembler& Code, UProperty*) { Code.FinalCall(Crouch); });
	}

	// Runs for the held point again rather than searching for a new one.
	UFunction* AddMindManeuverFailed(UClass* Mind, UFunction* TakeCover, const FNavigationMembers& M)
	{
		return AddMindCoverPointEvent(Mind, "ManeuverFailed", M, [&](FScriptAssembler& Code, UProperty* P) {
			// ClaimNavPoint stores a navigation point in CoverPoint; the cast gives TakeCover the
			// type its parameter declares.
			Code.FinalCall(TakeCover).Token(Tok::DynamicCast).Object(ANavigationPoint::GetClassObject());
			EmitLocalMember(Code, P, M.CoverPoint);
		});
	}

	// event ManeuverComplete() (ManeuverFailed()) { if (Mind != None) Mind.ManeuverComplete(); }
	void AddPassToMind(UClass* Navigation, const TCHAR* Name, UFunction* MindEvent, const FNavigationMembers& M)
	{
		// The controller's event has the same name as the mind's but belongs to another class. The
		// mind's function must exist already, as its pointer is embedded in the call.
		UFunction* F = MakeFunction(Navigation, Name, FF_Event);
		LinkFunction(F);
		FScriptAssembler Code;
		const INT NoMind = IfSet(Code, [&] { Code.Instance(M.NavMind); });
		EmitCallOn(
			Code, [&] { Code.Instance(M.NavMind); }, [&] { Code.FinalCall(MindEvent); });
		Code.PatchHere(NoMind);
		FinishGameScript(Code, F);
	}

	// function TakeCover(NavigationPoint Point)
	// { ManeuverToActorWithCover(Point, ThreatLocations[0], false, ExposureWeight); }
	UFunction* AddTakeCover(UClass* Navigation, const FNavigationMembers& M)
	{
		UFunction* F = MakeFunction(Navigation, "TakeCover", 0);
		UProperty* Point = AddGameParm(F, ObjectKind(), "Point", 0, ANavigationPoint::GetClassObject());
		LinkFunction(F);
		FScriptAssembler Code;
		// The threat is read when the call runs, not when the point was found, so a repeated run
		// after a failure uses whatever SeekCoverFrom stored last.
		Code.FinalCall(M.ManeuverWithCover).Local(Point).Token(Tok::ArrayElement).Token(Tok::IntZero).Instance(M.Threats);
		Code.Token(Tok::False).Instance(M.ExposureWeight).EndParms();
		FinishGameScript(Code, F);
		return F;
	}

	// event CoverFound(byte Posture, NavigationPoint Point, int Count) { TakeCover(Point); }
	void AddCoverFound(UClass* Navigation, UFunction* TakeCover)
	{
		// Posture and Count are not read, but they are declared so that Point keeps its second
		// place in the event's parameters.
		UFunction* F = MakeFunction(Navigation, "CoverFound", FF_Event);
		AddGameParm(F, UByteProperty::GetClassObject(), "Posture");
		UProperty* Point = AddGameParm(F, ObjectKind(), "Point", 0, ANavigationPoint::GetClassObject());
		AddGameParm(F, IntKind(), "Count");
		LinkFunction(F);
		FScriptAssembler Code;
		Code.FinalCall(TakeCover).Local(Point).EndParms();
		FinishGameScript(Code, F);
	}

}

// Checks its needs before making the function, so a failure leaves the pawn class unchanged.
// Returns true once ClaimNavPoint is built.
bool AddSampleSoldierClaims(UClass* Pawn)
{
	UProperty* ClaimedBy = FindScriptMember(ANavigationPoint::GetClassObject(), "ClaimedBy");
	UProperty* Claimed = FindScriptMember(Pawn, "ClaimedNavPoint");
	UProperty* Cover = FindScriptMember(Pawn, "CoverPoint");
	UFunction* UnClaim = FindObject<UFunction>(Pawn, "UnClaimNavPoint");
	if (!AllFound({ClaimedBy, Claimed, Cover, UnClaim}))
	{
		GlobalWarn->Logf("The game pawn's claim script lacks a member or function it needs");
		return false;
	}
	// event ClaimNavPoint(NavigationPoint Point)
	// {
	//     UnClaimNavPoint();
	//     if (Point == None) return;
	//     Point.ClaimedBy = self; ClaimedNavPoint = Point; CoverPoint = Point;
	// }
	UFunction* F = MakeFunction(Pawn, "ClaimNavPoint", FF_Event);
	UProperty* Point = AddGameParm(F, ObjectKind(), "Point", 0, ANavigationPoint::GetClassObject());
	LinkFunction(F);
	FScriptAssembler Code;
	// Stands before the None test, so claiming None still releases the earlier point. It also has
	// to precede the assignments, or it would release the new claim.
	Code.FinalCall(UnClaim).EndParms();
	const INT NoPoint = IfLocalSet(Code, Point);
	Code.Token(Tok::Let);
	EmitLocalMember(Code, Point, ClaimedBy);
	Code.Token(Tok::Self);
	// CoverPoint is the member the mind's manoeuvre events test, so a claim is what makes a
	// soldier crouch on arrival or run again.
	for (UProperty* Own : {Claimed, Cover})
		Code.Token(Tok::Let).Instance(Own).Local(Point);
	Code.PatchHere(NoPoint);
	FinishGameScript(Code, F);
	return true;
}

// if (C.IsA('Mind')) C.SpawnNavigationController();
// (a soldier of no mind, the mortar crew's, has no navigation; the class is
// asked by name: the minds are the AI package's, which this one does not
// import.)
void EmitSpawnSampleNavigation(FScriptAssembler& Code, UProperty* Controller)
{
	const INT Plain = Code.JumpIfNotForward();
	// IsA answers a UBOOL, so its size is passed along; the spawn call below has no result and
	// passes none.
	EmitCallOn(
		Code, [&] { Code.Local(Controller); }, [&] { Code.Native(GameNative::IsA).NameConst("Mind"); }, (BYTE)sizeof(UBOOL));
	// The function is found by name when the script runs, so it need not exist yet when this code
	// is emitted.
	EmitCallOn(
		Code, [&] { Code.Local(Controller); }, [&] { Code.VirtualCall("SpawnNavigationController"); });
	Code.PatchHere(Plain);
}

// Adds the whole set of functions to both classes, callees first. False can also mean that the
// final linking reported an error.
bool AddSampleSoldierNavigation(UClass* Mind, UClass* Navigation)
{
	FNavigationMembers M;
	if (!M.Find(Mind, Navigation))
	{
		GlobalWarn->Logf("The soldiers' navigation script lacks a member or function it needs");
		return false;
	}
	// This function is the first one added, so its presence marks the set as built and a second
	// call adds nothing.
	if (FindObject<UFunction>(Mind, "SpawnNavigationController"))
		return true;
	AddSpawnNavigationController(Mind, Navigation, M);
	UFunction* SeekCoverFrom = AddSeekCoverFrom(Navigation, M);
	AddSeekCoverOnContact(Mind, SeekCoverFrom, M);
	UFunction* Crouch = AddPostureRequest(Navigation, M, "RequestPawnToCrouch", true);
	// The result is dropped because no function built here calls the stand request.
	AddPostureRequest(Navigation, M, "RequestPawnToStand", false);
	UFunction* TakeCover = AddTakeCover(Navigation, M);
	AddCoverFound(Navigation, TakeCover);
	// The inner call runs first and adds the mind's event; its function then becomes the target of
	// the controller's event.
	AddPassToMind(Navigation, "ManeuverComplete", AddMindManeuverComplete(Mind, Crouch, M), M);
	AddPassToMind(Navigation, "ManeuverFailed", AddMindManeuverFailed(Mind, TakeCover, M), M);
	FPlainTestArchive Plain;
	// Both classes are linked again after their functions are in, and the archive's error flag
	// decides the answer.
	for (UClass* Class : {Mind, Navigation})
		Class->Link(Plain, 1);
	return !Plain.IsError;
}
