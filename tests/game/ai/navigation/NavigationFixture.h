#pragma once
// A soldier of the loaded mission with a mind and a navigation controller
// of script classes that record what the controller tells them: the
// controller's "ManeuverComplete", "ManeuverFailed", "NoCoverFound" and
// "CoverFound" (its posture, point and count), and the mind's
// "CoverPointStolen".
#include "devkit/game/GameScriptCode.h"
#include "devkit/script/ScriptBuilder.h"
#include "engine/pawn/Controllers.h"
#include "engine/pawn/NavigationPoints.h"
#include "engine/pawn/ReachEdges.h"
#include "game/ai/mind/Mind.h"
#include "game/ai/navigation/NavigationController.h"
#include "tests/game/ai/mind/MindFixture.h"
#include "tests/support/ScriptMemberValues.h"

#include <string>

namespace NavigationProbes
{
	inline UPackage* ProbePackage() { return UObject::CreatePackage(nullptr, "NavigationTest"); }

	// event Name() { Counter += 1; }
	inline void CountingEvent(UClass* Class, const TCHAR* Name, UProperty* Counter)
	{
		UFunction* F = MakeFunction(Class, Name, FF_Event);
		LinkFunction(F);
		FScriptAssembler Code;
		Code.Token(Tok::Let).Instance(Counter).Native(GameNative::AddIntInt).Instance(Counter).Token(Tok::IntOne).EndParms();
		FinishGameScript(Code, F);
	}

	// The controller's probe class, with the state "WaitingForDestruction".
	inline UClass* ControllerClass()
	{
		UPackage* Package = ProbePackage();
		if (UClass* Found = FindObject<UClass>(Package, "NavigationProbe"))
			return Found;
		UClass* Class = MakeScriptClass(Package, "NavigationProbe", ANavigationController::GetClassObject());
		UProperty* Completed = AddScriptProperty(Class, IntKind(), "Completed");
		UProperty* Failed = AddScriptProperty(Class, IntKind(), "Failed");
		UProperty* NoCover = AddScriptProperty(Class, IntKind(), "NoCover");
		UProperty* Found = AddScriptProperty(Class, IntKind(), "Found");
		UProperty* FoundPosture = AddScriptProperty(Class, UByteProperty::GetClassObject(), "FoundPosture");
		UProperty* FoundPoint = AddScriptProperty(Class, ObjectKind(), "FoundPoint");
		UProperty* FoundCount = AddScriptProperty(Class, IntKind(), "FoundCount");
		CountingEvent(Class, "ManeuverComplete", Completed);
		CountingEvent(Class, "ManeuverFailed", Failed);
		CountingEvent(Class, "NoCoverFound", NoCover);
		// event CoverFound(byte Posture, Object Point, int Count)
		UFunction* F = MakeFunction(Class, "CoverFound", FF_Event);
		UProperty* Posture = AddGameParm(F, UByteProperty::GetClassObject(), "Posture");
		UProperty* Point = AddGameParm(F, ObjectKind(), "Point");
		UProperty* Count = AddGameParm(F, IntKind(), "Count");
		LinkFunction(F);
		FScriptAssembler Code;
		Code.Token(Tok::Let).Instance(Found).Native(GameNative::AddIntInt).Instance(Found).Token(Tok::IntOne).EndParms();
		Code.Token(Tok::Let).Instance(FoundPosture).Local(Posture);
		Code.Token(Tok::Let).Instance(FoundPoint).Local(Point);
		Code.Token(Tok::Let).Instance(FoundCount).Local(Count);
		FinishGameScript(Code, F);
		MakeState(Class, "WaitingForDestruction");
		FinishScriptClass(Class);
		return Class;
	}

	// The mind's probe class: event CoverPointStolen(Object Point) keeps
	// the point.
	inline UClass* MindClass()
	{
		UPackage* Package = ProbePackage();
		if (UClass* Found = FindObject<UClass>(Package, "NavigationProbeMind"))
			return Found;
		UClass* Class = MakeScriptClass(Package, "NavigationProbeMind", AMind::GetClassObject());
		UProperty* Stolen = AddScriptProperty(Class, ObjectKind(), "StolenPoint");
		UFunction* F = MakeFunction(Class, "CoverPointStolen", FF_Event);
		UProperty* Point = AddGameParm(F, ObjectKind(), "Point");
		LinkFunction(F);
		FScriptAssembler Code;
		Code.Token(Tok::Let).Instance(Stolen).Local(Point);
		FinishGameScript(Code, F);
		FinishScriptClass(Class);
		return Class;
	}

	using ScriptMemberValues::ByteOf;
	using ScriptMemberValues::IntOf;
	using ScriptMemberValues::ObjectOf;
}

class FNavigationTest : public FMindTest
{
protected:
	// A soldier with a probe mind and a probe navigation controller (the
	// sample's tuning from its class defaults) wired as the soldier's
	// script wires them.
	struct FSoldier
	{
		AjexPawn* Pawn = nullptr;
		AMind* Mind = nullptr;
		ANavigationController* Navigation = nullptr;
	};
	FSoldier Soldier(const TCHAR* Name, const FVector& At, BYTE Team = 2)
	{
		FSoldier S;
		S.Pawn = Pawn(Name, At, Team);
		if (!S.Pawn)
			return S;
		// The sample's reach specs are built for the path builder's scout,
		// narrower than a soldier: the soldier takes the scout's radius so
		// that its routes use them.
		S.Pawn->CollisionRadius = UReachSpec::ScoutRadius;
		S.Mind = (AMind*)World.Possess(S.Pawn, NavigationProbes::MindClass());
		Made.push_back(S.Mind);
		Tune(S.Mind);
		// The route search refuses a second try in the second of a failed
		// one: the clock stands past the pawn's start.
		World.Info->TimeSeconds = World.Level->TimeSeconds = 10.f;
		const std::string NavName = std::string(Name) + "Navigation";
		S.Navigation = (ANavigationController*)World.Level->SpawnActor(
			NavigationProbes::ControllerClass(), FName(NavName.c_str(), FNAME_Add), At, FRotator());
		Made.push_back(S.Navigation);
		if (S.Navigation)
		{
			S.Mind->NavigationController = S.Navigation;
			S.Navigation->Mind = S.Mind;
			S.Navigation->Controller = S.Mind;
			S.Navigation->Pawn = S.Pawn;
		}
		return S;
	}
};
