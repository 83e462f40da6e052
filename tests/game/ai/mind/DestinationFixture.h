#pragma once
// A soldier of the loaded mission with a mind of a probe class that
// declares "DecideDestCore" (the fixture's mind keeps each call and answers
// Answer), in a unit whose infantry AI controller holds the cache of light
// records the test makes; the mind's path exclusion tracker, and the
// level's navigation list and local player put back after each test.
#include "devkit/game/GameScriptCode.h"
#include "devkit/script/ScriptBuilder.h"
#include "engine/actor/InfoActors.h"
#include "engine/pawn/NavigationPoints.h"
#include "game/ai/mind/Mind.h"
#include "game/ai/navigation/PathExclusionTracker.h"
#include "game/ai/units/UnitControllerAI.h"
#include "game/squads/Unit.h"
#include "tests/game/ai/mind/MindFixture.h"

#include <new>
#include <string>
#include <vector>

// One "DecideDestCore" as the mind received it.
struct FDecideDestCoreCall
{
	UBOOL bFirstSwitch;
	UActorLite* Destination;
	FVector DummyThreat;
	UBOOL bSecondSwitch;
};

struct FDestinationProbeState
{
	std::vector<FDecideDestCoreCall> Calls;
	UBOOL Answer = 1;
	UBOOL bSameTeamAsPlayer = 0;
};
inline FDestinationProbeState DestinationProbe;

class FDestinationTestMind : public AMind
{
public:
	FDestinationTestMind() {}
	void CallEvent(UFunction* Function, void* Parms) override
	{
		if (Function->GetFName() == FName("DecideDestCore", FNAME_Find))
		{
			struct FParms
			{
				UBOOL bFirst;
				UActorLite* Destination;
				FVector Dummy;
				UBOOL bSecond;
				UBOOL ReturnValue;
			}* P = (FParms*)Parms;
			DestinationProbe.Calls.push_back({P->bFirst, P->Destination, P->Dummy, P->bSecond});
			P->ReturnValue = DestinationProbe.Answer;
			return;
		}
		AMind::CallEvent(Function, Parms);
	}
	UBOOL IsSameTeam(AController*) override { return DestinationProbe.bSameTeamAsPlayer; }
};

class FDestinationTest : public FMindTest
{
public:
	// West of room B's crate stack, on its row.
	static constexpr FVector SoldierSpot = FVector(760.f, 380.f, 46.f);
	AjexPawn* Soldier = nullptr;
	FDestinationTestMind* M = nullptr;
	AUnit* Unit = nullptr;
	AUnitControllerAIInfantry* Controller = nullptr;
	APathExclusionTracker* Tracker = nullptr;
	std::vector<UActorLite*> Records;
	UActorLite* ListBefore = nullptr;
	AActor* PlayerBefore = nullptr;

	// class DestinationProbeMind extends Mind;
	// event bool DecideDestCore(bool bFirst, NavigationPoint Destination,
	//     vector DummyThreat, bool bSecond);
	static UClass* ProbeClass()
	{
		UPackage* Package = UObject::CreatePackage(nullptr, "DestinationTest");
		if (UClass* Found = FindObject<UClass>(Package, "DestinationProbeMind"))
			return Found;
		UClass* Class = MakeScriptClass(Package, "DestinationProbeMind", AMind::GetClassObject());
		UStruct* Vector = FindObject<UStruct>(AActor::GetClassObject()->GetOuter(), "Vector");
		UFunction* F = MakeFunction(Class, "DecideDestCore", FF_Event);
		AddGameParm(F, BoolKind(), "bFirst");
		AddGameParm(F, ObjectKind(), "Destination");
		AddStructProperty(F, "DummyThreat", Vector, PF_Parm);
		AddGameParm(F, BoolKind(), "bSecond");
		AddGameReturn(F, BoolKind());
		LinkFunction(F);
		FScriptAssembler Code;
		FinishGameScript(Code, F);
		FinishScriptClass(Class);
		return Class;
	}

	static std::string Fresh(const char* Base)
	{
		static INT Serial = 0;
		return std::string(Base) + std::to_string(Serial++);
	}

	void SetUp() override
	{
		FMindTest::SetUp();
		DestinationProbe = FDestinationProbeState();
		ListBefore = World.Info->NavigationPointList;
		PlayerBefore = World.Info->LocalPlayerController;
		Soldier = Pawn(Fresh("DestSoldier").c_str(), SoldierSpot, 2);
		auto* Made = (AMind*)World.Possess(Soldier, ProbeClass());
		ASSERT_NE(Made, nullptr);
		this->Made.push_back(Made);
		Tune(Made);
		InPlaceConstructObject(Made, [](void* Memory) { new (Memory) FDestinationTestMind(); });
		M = (FDestinationTestMind*)Made;
		M->TimerInterval = 0.f;
		M->TickAuthoritative(0.f);
		// Only the terms a test turns on score.
		M->CloseWeightDivisor = M->SlotWeightDivisor = M->ClaimPenalty = 0.f;
		M->CoverWeight = 10.f;
		M->CornerCoverBonus = M->LineOfFireBonus = 0.f;
		M->FriendlyFireDot = 0.9f;
		Unit = Make<AUnit>(Fresh("DestUnit").c_str());
		Controller = Make<AUnitControllerAIInfantry>(Fresh("DestUnitCtrl").c_str());
		Controller->Unit = Unit;
		Unit->UnitController = Controller;
		Soldier->Unit = Unit;
		Tracker = Make<APathExclusionTracker>(Fresh("DestTracker").c_str());
		M->PathExclusionTracker = Tracker;
		World.Info->TimeSeconds = World.Level->TimeSeconds = 10.f;
	}
	void TearDown() override
	{
		World.Info->NavigationPointList = ListBefore;
		World.Info->LocalPlayerController = PlayerBefore;
		if (M)
			M->PathExclusionTracker = nullptr;
		if (Soldier)
			Soldier->Unit = nullptr;
		Unit->UnitController = nullptr;
		Unit->Destination = Unit->PreviousDestination = nullptr;
		Controller->Unit = nullptr;
		Controller->FormationNavPointCache.Empty();
		FMindTest::TearDown();
	}

	// A light record at At covering the octants of Cover (all three
	// bands), in the unit's cache when bCached.
	UNavigationPointLite* Record(const FVector& At, BYTE Cover = 0, bool bCached = true)
	{
		auto* R = (UNavigationPointLite*)UObject::ConstructObject(UNavigationPointLite::GetClassObject(), UObject::GetTransientPackage(), FName(), 0);
		R->LiteFlags |= UActorLite::bLiteRecord;
		R->Location = At;
		R->CoverBits[0] = R->CoverBits[1] = R->CoverBits[2] = Cover;
		Records.push_back(R);
		if (bCached)
			Controller->FormationNavPointCache.AddItem({R, 0.f, 0});
		return R;
	}
	// The level's navigation list becomes Points, in order.
	void LevelList(std::initializer_list<UActorLite*> Points)
	{
		UActorLite* Next = nullptr;
		for (auto It = std::rbegin(Points); It != std::rend(Points); ++It)
		{
			(*It)->NextNavPoint = Next;
			Next = *It;
		}
		World.Info->NavigationPointList = Next;
	}

	// The search over the cache (or the level list within Radius of
	// Origin), as the decisions run it.
	struct FSearch
	{
		UActorLite* Best = nullptr;
		UBOOL bFound = 0;
		UBOOL bFoundCover = 1;
		UBOOL bSecond = 1;
		FVector Dummy = FVector(0.f, 0.f, 0.f);
	};
	FSearch Search(const TArray<FVector>& Threats, UBOOL bAllowFallBack = 0, UBOOL bRequireLineOfFire = 0, UBOOL bUseCache = 1,
		const FVector& Origin = FVector(0.f, 0.f, 0.f), FLOAT Radius = 0.f, UBOOL bIgnoreCover = 0)
	{
		FSearch S;
		const TArray<UObject*> None;
		S.bFound = M->FindBestDestination(S.Best, bIgnoreCover, bRequireLineOfFire, bAllowFallBack, Threats, M->Enemy, bUseCache, Origin, Radius,
			None, S.bFoundCover, S.bSecond, S.Dummy);
		return S;
	}
	static TArray<FVector> Threats(std::initializer_list<FVector> List)
	{
		TArray<FVector> Out;
		for (const FVector& V : List)
			Out.AddItem(V);
		return Out;
	}
};

// The octant bit toward +X (yaw 0), and toward -X.
constexpr BYTE CoverEast = 1u << 0;
constexpr BYTE CoverWest = 1u << 4;
