#pragma once
// A suite's loaded mission with a see-and-suppress cache (the sight
// fixture) and minds for the test's soldiers, tuned as the sample's script
// class tunes them; a mind takes its pawn as soldier at its first tick.
#include "core/object/Object.h"
#include "engine/level/Level.h"
#include "game/ai/mind/Mind.h"
#include "game/squads/Unit.h"
#include "game/squads/UnitController.h"
#include "tests/game/ai/sight/SightCacheFixture.h"

#include <new>

// What a unit controller of the fixture answers: whether its unit is
// suppressed and whether it ignores suppression.
struct FMindTestAnswers
{
	UBOOL bSuppressed = 0;
	UBOOL bIgnores = 0;
};
inline FMindTestAnswers MindAnswers;
// Its own virtual table over a spawned unit controller's data.
class FMindTestUnitController : public AUnitController
{
public:
	FMindTestUnitController() {}
	UBOOL IsSuppressed() override { return MindAnswers.bSuppressed; }
	UBOOL IgnoresSuppression() override { return MindAnswers.bIgnores; }
};

class FMindTest : public FSightCacheTest
{
protected:
	static void Tune(AMind* M)
	{
		M->NearDistance = 300.f;
		M->FarDistance = 3000.f;
		M->ViewDotNear = 0.7f;
		M->ViewDotFar = 0.2f;
		M->PriorityDistanceScale = 4000.f;
		for (FLOAT* W : {&M->WeightDistance, &M->WeightClose, &M->WeightThreat, &M->WeightIsEnemy, &M->WeightTargetExposure,
				 &M->WeightOwnExposure, &M->WeightEnemyUnit, &M->WeightPlayer, &M->WeightFirstContact})
			*W = 1.f;
		M->WeightWeaponTest = 0.5f;
		M->PrioritizeInterval = 1.f;
		M->PriorityKeepTime = 2.f;
		M->ExposureRecheckInterval = 1.f;
		M->CloseRange = 600.f;
		M->HoldBreakRange = 400.f;
		M->LostTargetRadius = 800.f;
		M->ForgetTimeAlone = 20.f;
		M->ForgetTimeWithOthers = 10.f;
		M->ContactAgeStep = 0.5f;
		M->FirstContactDecayTime = 5.f;
		M->ThreatDecay = 0.05f;
		M->ActivityDecay = 0.1f;
	}

	// A mind possessing P, tuned, after one tick; the level's clock at 10.
	AMind* Mind(AjexPawn* P)
	{
		AMind* M = Control<AMind>(P);
		if (!M)
			return nullptr;
		Tune(M);
		M->TimerInterval = 0.f;
		M->TickAuthoritative(0.f);
		World.Info->TimeSeconds = World.Level->TimeSeconds = 10.f;
		return M;
	}

	// A record for T as script adds one: filled, uncontacted.
	static INT Queue(AMind* M, APawn* T)
	{
		const INT At = M->TargetQueue.AddZeroed();
		M->TargetQueue[At].Target = T;
		M->InitTargetInfo(M->TargetQueue[At]);
		M->TargetQueue[At].bUncontacted = 1;
		return At;
	}

	// A unit whose controller gives MindAnswers, with P in it.
	AUnit* AnsweringUnit(const TCHAR* Name, const TCHAR* ControllerName, AjexPawn* P)
	{
		AUnit* Unit = Make<AUnit>(Name);
		auto* Controller = Make<AUnitController>(ControllerName);
		InPlaceConstructObject(Controller, [](void* Memory) { new (Memory) FMindTestUnitController(); });
		Unit->UnitController = Controller;
		P->Unit = Unit;
		return Unit;
	}

	FLOAT LevelTimeBefore = 0.f;
	void SetUp() override
	{
		FSightCacheTest::SetUp();
		LevelTimeBefore = World.Level->TimeSeconds;
		MindAnswers = {};
	}
	void TearDown() override
	{
		World.Level->TimeSeconds = LevelTimeBefore;
		World.Info->LevelFlags &= ~(ALevelInfo::bAwarenessRule1 | ALevelInfo::bAwarenessRule2);
		FSightCacheTest::TearDown();
	}
};
