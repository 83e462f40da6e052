#pragma once
// A Sherman spawned into the loaded mission of the offline build, driven by
// a Sherman controller of JEXAI.U's script class (with its defaults), and a
// navigation list of the test's own: light records and navigation actors
// made by hand take the place of the map's points while a test runs.
//
// The tank is a probe of its own script class that records the order of
// the claim hand-over's two events: "PawnUnClaimNavPoint" and
// "ControllerCoverPointStolen" (with the controller and the point named).
#include "devkit/game/GameScriptCode.h"
#include "devkit/script/ScriptBuilder.h"
#include "engine/pawn/NavigationPoints.h"
#include "engine/pawn/ReachEdges.h"
#include "engine/pawn/RouteRecords.h"
#include "game/vehicles/Tank.h"
#include "game/vehicles/TankController.h"
#include "tests/game/GamePawnFixture.h"
#include "tests/support/ScriptMemberValues.h"

#include <string>
#include <vector>

namespace TankProbes
{
	inline UPackage* ProbePackage() { return UObject::CreatePackage(nullptr, "TankAITest"); }

	// Counter = Counter + 1; Stamp = Counter.
	inline void StampEvent(FScriptAssembler& Code, UProperty* Counter, UProperty* Stamp)
	{
		Code.Token(Tok::Let).Instance(Counter).Native(GameNative::AddIntInt).Instance(Counter).Token(Tok::IntOne).EndParms();
		Code.Token(Tok::Let).Instance(Stamp).Instance(Counter);
	}

	// class TankProbe extends TankSherman;
	// event PawnUnClaimNavPoint(Pawn P) { Seq += 1; UnClaimAt = Seq; Loser = P; }
	// event ControllerCoverPointStolen(Controller C, Object Point)
	// { Seq += 1; StolenAt = Seq; StolenBy = C; StolenPoint = Point; }
	inline UClass* TankClass()
	{
		UPackage* Package = ProbePackage();
		if (UClass* Found = FindObject<UClass>(Package, "TankProbe"))
			return Found;
		UClass* Class = MakeScriptClass(Package, "TankProbe", ATankSherman::GetClassObject());
		UProperty* Seq = AddScriptProperty(Class, IntKind(), "Seq");
		UProperty* UnClaimAt = AddScriptProperty(Class, IntKind(), "UnClaimAt");
		UProperty* StolenAt = AddScriptProperty(Class, IntKind(), "StolenAt");
		UProperty* Loser = AddScriptProperty(Class, ObjectKind(), "Loser");
		UProperty* StolenBy = AddScriptProperty(Class, ObjectKind(), "StolenBy");
		UProperty* StolenPoint = AddScriptProperty(Class, ObjectKind(), "StolenPoint");
		{
			UFunction* F = MakeFunction(Class, "PawnUnClaimNavPoint", FF_Event);
			UProperty* P = AddGameParm(F, ObjectKind(), "P");
			LinkFunction(F);
			FScriptAssembler Code;
			StampEvent(Code, Seq, UnClaimAt);
			Code.Token(Tok::Let).Instance(Loser).Local(P);
			FinishGameScript(Code, F);
		}
		{
			UFunction* F = MakeFunction(Class, "ControllerCoverPointStolen", FF_Event);
			UProperty* C = AddGameParm(F, ObjectKind(), "C");
			UProperty* Point = AddGameParm(F, ObjectKind(), "Point");
			LinkFunction(F);
			FScriptAssembler Code;
			StampEvent(Code, Seq, StolenAt);
			Code.Token(Tok::Let).Instance(StolenBy).Local(C);
			Code.Token(Tok::Let).Instance(StolenPoint).Local(Point);
			FinishGameScript(Code, F);
		}
		FinishScriptClass(Class);
		return Class;
	}

	using ScriptMemberValues::IntOf;
	using ScriptMemberValues::ObjectOf;
}

class FTankAITest : public FGamePawnTest
{
protected:
	static void SetUpTestSuite() { ASSERT_TRUE(World.Start(BUILD_Offline)); }

	// Room A's floor, clear of the map's soldiers.
	static constexpr FLOAT TankX = 250.f, TankY = 250.f, TankZ = 80.f;

	ATank* Tank = nullptr;
	ATankController* Driver = nullptr;
	UActorLite* MapPoints = nullptr;
	std::vector<UActorLite*> Points;

	void SetUp() override
	{
		FGamePawnTest::SetUp();
		MapPoints = World.Info->NavigationPointList;
		World.Info->NavigationPointList = nullptr;
		World.Info->TimeSeconds = World.Level->TimeSeconds = 20.f;
		static INT Serial = 0;
		const std::string Name = "AITank" + std::to_string(Serial++);
		Tank = (ATank*)Pawn(Name.c_str(), FVector(TankX, TankY, TankZ), 1, TankProbes::TankClass());
		ASSERT_NE(Tank, nullptr);
		Tank->Rotation = FRotator(0, 0, 0);
		Tank->SetCollisionSize(16.f, 40.f);
		Tank->FootprintHalfLength = 110.f;
		Tank->FootprintHalfWidth = 65.f;
		Tank->ClaimRangeSq = 1500.f * 1500.f;
		Tank->ClaimConeCos = 0.5f;
		Tank->Steering = Tank->Throttle = 0.f;
		Tank->ActorFlags4 &= ~AActor::bRotateToDesired;
		Driver = Control<ATankShermanController>(Tank);
		ASSERT_NE(Driver, nullptr);
	}
	void TearDown() override
	{
		for (UActorLite* P : Points)
		{
			P->Paths.Empty();
			if (const FRouteRecord R = FRouteRecord::Of(P); R.AsPoint())
				R.AsPoint()->ClaimedBy = nullptr;
			else if (R.AsLite())
				R.AsLite()->ClaimedBy = nullptr;
		}
		World.Info->NavigationPointList = MapPoints;
		Tank->ClaimedNavPoints.Empty();
		Tank->BlockedNavPoints.Empty();
		FGamePawnTest::TearDown();
	}

	// A point of the test's navigation list at At, put at its head (the
	// list runs from the last one made to the first): a light record, or a
	// navigation actor of the transient package with bActor.
	UActorLite* Point(const FVector& At, bool bTankFriendly = true, bool bActor = false)
	{
		UActorLite* P;
		if (bActor)
		{
			auto* N = (ANavigationPoint*)UObject::ConstructObject(APathNode::GetClassObject(), UObject::GetTransientPackage(), FName(), 0);
			N->NavFlags = bTankFriendly ? ANavigationPoint::bTankFriendly : 0;
			N->ClaimedBy = nullptr;
			N->Level = World.Info;
			P = N;
		}
		else
		{
			auto* R = (UNavigationPointLite*)UObject::ConstructObject(UNavigationPointLite::GetClassObject(), UObject::GetTransientPackage(), FName(), 0);
			R->LiteFlags |= UActorLite::bLiteRecord;
			R->LiteNavFlags = bTankFriendly ? UNavigationPointLite::LITE_TankFriendly : 0;
			R->ClaimedBy = nullptr;
			P = R;
		}
		P->Location = At;
		P->Paths.Empty();
		P->NextNavPoint = World.Info->NavigationPointList;
		World.Info->NavigationPointList = P;
		Points.push_back(P);
		return P;
	}
	// A point Offset from the tank.
	UActorLite* Near(const FVector& Offset, bool bTankFriendly = true, bool bActor = false)
	{
		return Point(Tank->Location + Offset, bTankFriendly, bActor);
	}
	// The edge From -> To.
	UReachSpec* Edge(UActorLite* From, UActorLite* To, INT ReachFlags = 0)
	{
		auto* E = (UReachSpec*)UObject::ConstructObject(UReachSpec::GetClassObject(), UObject::GetTransientPackage(), FName(), 0);
		E->Start = From;
		E->End = To;
		E->ReachFlags = ReachFlags;
		From->Paths.AddItem(E);
		return E;
	}
	static UObject*& ClaimerOf(UActorLite* P)
	{
		const FRouteRecord R = FRouteRecord::Of(P);
		return R.AsPoint() ? R.AsPoint()->ClaimedBy : R.AsLite()->ClaimedBy;
	}
	static bool BlockedByTank(UActorLite* P)
	{
		const FRouteRecord R = FRouteRecord::Of(P);
		return R.AsPoint() ? (R.AsPoint()->NavFlags & ANavigationPoint::bBlockedByTank) != 0
						   : (R.AsLite()->LiteNavFlags & UNavigationPointLite::LITE_BlockedByTank) != 0;
	}
	void SetTime(FLOAT T) { World.Info->TimeSeconds = World.Level->TimeSeconds = T; }
};
