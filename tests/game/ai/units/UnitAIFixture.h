#pragma once
// A unit and its infantry AI controller spawned into the loaded mission
// (the controller of JEXAI.U's script class, with its defaults), and light
// navigation records made by hand for the formation's graphs.
#include "engine/pawn/NavigationPoints.h"
#include "engine/pawn/ReachEdges.h"
#include "game/ai/units/UnitControllerAI.h"
#include "game/squads/Unit.h"
#include "tests/game/GamePawnFixture.h"

#include <string>
#include <vector>

class FUnitAITest : public FGamePawnTest
{
protected:
	AUnit* Unit = nullptr;
	AUnitControllerAIInfantry* Controller = nullptr;
	std::vector<UActorLite*> Records;

	void SetUp() override
	{
		FGamePawnTest::SetUp();
		// Names of each test's own: a destroyed actor's name stays taken
		// until the objects are collected.
		static INT Serial = 0;
		const std::string Suffix = std::to_string(Serial++);
		Unit = Make<AUnit>(("AIUnit" + Suffix).c_str());
		Controller = Make<AUnitControllerAIInfantry>(("AIUnitCtrl" + Suffix).c_str());
		Controller->Unit = Unit;
		Unit->UnitController = Controller;
	}
	void TearDown() override
	{
		Unit->UnitController = nullptr;
		Unit->Destination = nullptr;
		Controller->Unit = nullptr;
		Controller->WaypointQueue.Empty();
		Controller->FormationNavPointCache.Empty();
		Controller->EnemyUnitsSeen.Empty();
		for (UActorLite* R : Records)
			R->Paths.Empty();
		FGamePawnTest::TearDown();
	}

	// A light record at At (in the transient package, outside the map's
	// navigation list).
	UNavigationPointLite* Record(const FVector& At, DWORD Flags = 0)
	{
		auto* R = (UNavigationPointLite*)UObject::ConstructObject(UNavigationPointLite::GetClassObject(), UObject::GetTransientPackage(), FName(), 0);
		R->LiteFlags |= UActorLite::bLiteRecord;
		R->LiteNavFlags = Flags;
		R->Location = At;
		R->Paths.Empty();
		Records.push_back(R);
		return R;
	}
	// An edge From -> To with the reach flags given (a two-way edge is
	// listed on both ends).
	UReachSpec* Edge(UActorLite* From, UActorLite* To, INT ReachFlags = 0)
	{
		auto* E = (UReachSpec*)UObject::ConstructObject(UReachSpec::GetClassObject(), UObject::GetTransientPackage(), FName(), 0);
		E->Start = From;
		E->End = To;
		E->ReachFlags = ReachFlags;
		From->Paths.AddItem(E);
		if (ReachFlags & UReachSpec::R_TwoWay)
			To->Paths.AddItem(E);
		return E;
	}
};
