// The mind's fatigue, state operations, facing and its two special kinds,
// as tables on the loaded mission's soldiers (a unit controller of the
// fixture answers whether its unit is suppressed or ignores suppression).
#include "core/object/Object.h"
#include "devkit/game/MindScript.h"
#include "devkit/script/ScriptBuilder.h"
#include "engine/actor/InfoActors.h"
#include "engine/pawn/Pawn.h"
#include "game/ai/mind/Mind.h"
#include "game/ai/navigation/NavigationController.h"
#include "game/props/SmallActors.h"
#include "game/rules/JexPlayerController.h"
#include "game/squads/Unit.h"
#include "game/squads/UnitController.h"
#include "game/weapons/JexWeapon.h"
#include "tests/game/ai/mind/MindFixture.h"

#include <new>


namespace
{
	// class MindGunProbe extends jexWeapon;
	// event vector GetMuzzleLocationWorld() { return vect(100, 0, 50); }
	UClass* MindGunProbeClass()
	{
		UPackage* Package = UObject::CreatePackage(nullptr, "MindGunTest");
		// A later call finds the class the first one built, so the function is never added to it
		// twice.
		if (UClass* Found = FindObject<UClass>(Package, "MindGunProbe"))
			return Found;
		UClass* Probe = MakeScriptClass(Package, "MindGunProbe", AjexWeapon::GetClassObject());
		UStruct* Vector = FindObject<UStruct>(AActor::GetClassObject()->GetOuter(), "Vector");
		UFunction* F = MakeFunction(Probe, "GetMuzzleLocationWorld", FF_Event);
		// The return value is itself one of the function's properties, so it is in place before
		// LinkFunction runs.
		AddStructProperty(F, "ReturnValue", Vector, PF_Parm | PF_OutParm | PF_ReturnParm);
		LinkFunction(F);
		FScriptAssembler Code;
		Code.Return().VectorConst(100.f, 0.f, 50.f);
		Code.Byte(0x53);
		Code.InstallInto(F);
		FinishScriptClass(Probe);
		return Probe;
	}

	// A navigation controller in a manoeuvre that keeps the policy its mind
	// hands it.
	BYTE MindOpsHandedPolicy = 255;
	// Adds no fields, because its constructor is run over an object already made as a plain
	// ANavigationController and must fit in that object's memory. The policy it receives therefore
	// goes to a variable outside the class.
	class FMindOpsNavigation : public ANavigationController
	{
	public:
		// The written-out empty body matters: with a compiler-made constructor, the "()" in the
		// placement new below would first zero the whole object, wiping the fields it already
		// holds.
		FMindOpsNavigation() {}
		UBOOL IsManeuvering() override { return 1; }
		void SetFacingPolicy(BYTE NewPolicy) override { MindOpsHandedPolicy = NewPolicy; }
	};

	class MindOperations : public FMindTest
	{
	protected:
		// A soldier standing still with the rates given, his mind at Fatigue.
		AMind* Resting(const TCHAR* Name, FLOAT Fatigue, FLOAT Recovery)
		{
			AjexPawn* P = Pawn(Name, 2);
			AMind* M = Mind(P);
			// Acceleration counts as movement just as velocity does, so a soldier at rest needs
			// both at zero.
			P->Velocity = P->Acceleration = FVector(0.f, 0.f, 0.f);
			// The unit's state picks one of these slots; the same rate in each makes the result
			// independent of it.
			for (FLOAT& Rate : P->FatigueRecoveryRates)
				Rate = Recovery;
			M->Fatigue = Fatigue;
			return M;
		}
	};
}

TEST_F(MindOperations, FatigueRisesWithMovementLessTowardTheEnemyAndSuppressionOverridesIt)
{
	// At 0.1 a second, one second takes 0.5 to 0.4 and four more use up the rest. The last second
	// would give -0.1 and shows the lower limit.
	AMind* Still = Resting("StillSoldier", 0.5f, 0.1f);
	Still->UpdateFatigue(1.f);
	EXPECT_NEAR(Still->Fatigue, 0.4f, 1e-5f);
	Still->UpdateFatigue(4.f);
	EXPECT_FLOAT_EQ(Still->Fatigue, 0.f);
	Still->UpdateFatigue(1.f);
	EXPECT_FLOAT_EQ(Still->Fatigue, 0.f) << "never below 0";

	// With no recovery and a start at 0, whatever fatigue is read afterwards is the cost of moving
	// alone.
	AMind* Mover = Resting("MovingSoldier", 0.f, 0.f);
	AjexPawn* Soldier = Mover->SoldierPawn;
	Soldier->MoveFatigueRate = 0.2f;
	// Walking has a rate of its own, tried further down, so the bit must be off for
	// MoveFatigueRate to count.
	Soldier->PawnFlags1 &= ~APawn::bIsWalking;
	APawn* Foe = Pawn("FatigueFoe", 1);
	ASSERT_NE(Foe, nullptr);
	Mover->Enemy = Foe;
	// Moving at 0.2 a second with no recovery, by heading.
	FVector Toward = Foe->Location - Soldier->Location;
	// Headings are compared on the ground plane. The foe must stand apart from the soldier here,
	// or the scaling to 300 would divide by zero.
	Toward.Z = 0.f;
	Toward = Toward * (300.f / Toward.Size());
	// A quarter turn of Toward: the products -Y*X and X*Y cancel, so this heading brings him
	// neither nearer to the enemy nor farther away.
	const FVector Across(-Toward.Y, Toward.X, 0.f);
	struct
	{
		const char* What;
		FVector Velocity;
		FVector Acceleration;
		// Expected gain over one second. Heading straight at the enemy costs a hundredth of the
		// rate, 0.2 * 0.01 = 0.002; the other ways of moving cost it in full.
		FLOAT PerSecond;
	} Moves[] = {
		{"straight at the enemy", Toward, FVector(0.f, 0.f, 0.f), 0.002f},
		{"straight away", Toward * -1.f, FVector(0.f, 0.f, 0.f), 0.2f},
		{"across", Across, FVector(0.f, 0.f, 0.f), 0.2f},
		{"still but accelerating sideways", FVector(0.f, 0.f, 0.f), FVector(0.f, 50.f, 0.f), 0.2f},
		{"still, accelerating only upward", FVector(0.f, 0.f, 0.f), FVector(0.f, 0.f, 50.f), 0.f},
	};
	for (const auto& Move : Moves)
	{
		// Reset for each row, so that no gain carries over into the next one.
		Mover->Fatigue = 0.f;
		Soldier->Velocity = Move.Velocity;
		Soldier->Acceleration = Move.Acceleration;
		Mover->UpdateFatigue(1.f);
		EXPECT_NEAR(Mover->Fatigue, Move.PerSecond, 1e-5f) << Move.What;
	}
	// Without an enemy no heading is cheaper, so one second of walking costs the whole 0.03.
	Mover->Enemy = nullptr;
	Soldier->PawnFlags1 |= APawn::bIsWalking;
	Soldier->WalkFatigueRate = 0.03f;
	Soldier->Velocity = FVector(300.f, 0.f, 0.f);
	Mover->Fatigue = 0.f;
	Mover->UpdateFatigue(1.f);
	EXPECT_NEAR(Mover->Fatigue, 0.03f, 1e-5f) << "walking, no enemy";

	// The unit's suppression holds it at 1, ignoring suppression at 0.
	AnsweringUnit("FatigueUnit", "FatigueUnitController", Soldier);
	// A tenth of a second could not lift 0.2 to 1 by any rate used here: suppression sets the
	// value outright.
	MindAnswers.bSuppressed = 1;
	Mover->Fatigue = 0.2f;
	Mover->UpdateFatigue(0.1f);
	EXPECT_FLOAT_EQ(Mover->Fatigue, 1.f);
	// Not suppressed, but ignoring suppression: fatigue drops from 1 to 0 in a single short
	// update, although this soldier's recovery rates are 0.
	MindAnswers = {0, 1};
	Mover->UpdateFatigue(0.1f);
	EXPECT_FLOAT_EQ(Mover->Fatigue, 0.f);
}

TEST_F(MindOperations, TheRecoveryRateFollowsTheUnitsStateAndTheWeaponHearsEveryChange)
{
	AMind* M = Resting("RecoveringSoldier", 1.f, 0.f);
	AjexPawn* P = M->SoldierPawn;
	const FLOAT Rates[4] = {0.05f, 0.04f, 0.03f, 0.02f};
	for (INT i = 0; i < 4; i++)
		P->FatigueRecoveryRates[i] = Rates[i];
	// Without a unit there is no state to go by, and the first rate is used.
	EXPECT_FLOAT_EQ(M->FatigueRecoveryRate(), 0.05f) << "no unit";
	AUnit* Unit = AnsweringUnit("RecoveryUnit", "RecoveryUnitController", P);
	// States 0 to 3 pick the rate of the same index, state 4 shares the last one, and any higher
	// value tried falls back to the first instead of reading past the four rates.
	const struct
	{
		BYTE State;
		FLOAT Rate;
	} States[] = {{0, 0.05f}, {1, 0.04f}, {2, 0.03f}, {3, 0.02f}, {4, 0.02f}, {5, 0.05f}, {255, 0.05f}};
	for (const auto& Case : States)
	{
		Unit->UnitState = Case.State;
		EXPECT_FLOAT_EQ(M->FatigueRecoveryRate(), Case.Rate) << (INT)Case.State;
	}
	auto* Weapon = Make<AjexWeapon>("FatigueWeapon");
	P->Weapon = Weapon;
	Weapon->JexWeaponFlags &= ~AjexWeapon::bZoomed;
	// State 1 recovers at 0.04, so one second takes the fatigue from 1 to 0.96.
	Unit->UnitState = 1;
	M->UpdateFatigue(1.f);
	EXPECT_NEAR(M->Fatigue, 0.96f, 1e-5f);
	EXPECT_FLOAT_EQ(Weapon->Fatigue, M->Fatigue);
	// 0.96 + 0.5 would be 1.46; the sum is held at 1, and the weapon is given the limited value.
	M->AddFatigue(0.5f, 1.f);
	EXPECT_FLOAT_EQ(M->Fatigue, 1.f);
	EXPECT_FLOAT_EQ(Weapon->Fatigue, 1.f);
	P->Weapon = nullptr;
}

TEST_F(MindOperations, TheGrenadeListAppendsEveryPointWithinTheRadiusWithoutEmptying)
{
	AMind* M = Mind(Pawn("GrenadeSoldier"));
	UActorLite* First = World.Info->NavigationPointList;
	ASSERT_NE(First, nullptr);
	INT Points = 0;
	for (UActorLite* P = First; P; P = P->NextNavPoint)
		Points++;
	TArray<UObject*> List;
	// The mind stands in as an entry that was there before, to show that appending leaves it in
	// front.
	List.AddItem(M);
	// The distance test includes its limit: at radius 0 the point lying exactly at the centre
	// still qualifies.
	M->AppendPointsWithin(List, First->Location, 0.f);
	ASSERT_EQ(List.Num, 2) << "radius 0: the point at the centre";
	EXPECT_EQ(List[0], M) << "what the list held stays";
	EXPECT_EQ(List[1], First);
	// The radius is wide enough to take in the whole mission, and duplicates are not filtered.
	// With 10 points the list would end at 2 + 10 + 10 = 22 entries.
	M->AppendPointsWithin(List, First->Location, 100000.f);
	M->AppendPointsWithin(List, First->Location, 100000.f);
	EXPECT_EQ(List.Num, 2 + 2 * Points) << "twice: every point twice";
}

TEST_F(MindOperations, HostilityTheEnemysFateSuppressionAndManoeuvres)
{
	AjexPawn* Own = Pawn("HostileSelf", 2);
	AMind* M = Mind(Own);
	struct
	{
		const char* What;
		BYTE OwnTeam, OtherTeam;
		INT Health;
		bool bHostile;
	} Cases[] = {
		{"another team", 2, 1, 100, true},
		{"the same team", 2, 2, 100, false},
		{"team 0, even when the mind's pawn is of team 0", 0, 0, 100, true},
		{"dead, of another team", 2, 1, 0, false},
	};
	AjexPawn* Other = Pawn("HostileOther");
	for (const auto& Case : Cases)
	{
		Own->PawnTeam = Case.OwnTeam;
		Other->PawnTeam = Case.OtherTeam;
		Other->Health = Case.Health;
		// Hostility is asked from the mind's side and depends on both teams and on the other's
		// health, so all three are set anew for each row.
		EXPECT_EQ(M->IsHostileTo(Other) != 0, Case.bHostile) << Case.What;
	}
	EXPECT_FALSE(M->IsHostileTo(nullptr));
	Own->PawnTeam = 2;
	Other->Health = 100;

	// Having no enemy counts as the enemy being gone, yet not as his being untargetable, so
	// callers cannot treat the two answers as one.
	M->Enemy = nullptr;
	EXPECT_TRUE(M->IsEnemyGone());
	EXPECT_FALSE(M->IsEnemyUntargetable());
	M->Enemy = Other;
	EXPECT_FALSE(M->IsEnemyGone());
	Other->Health = 0;
	EXPECT_TRUE(M->IsEnemyGone());
	Other->Health = 100;
	// The untargetable bit belongs to a player's controller, so the enemy pawn needs one before
	// the mind can find the bit through him.
	auto* Player = Control<AjexPlayerController>(Other);
	ASSERT_NE(Player, nullptr);
	Player->CrosshairFlags &= ~AjexPlayerController::bUntargetable;
	EXPECT_FALSE(M->IsEnemyUntargetable());
	Player->CrosshairFlags |= AjexPlayerController::bUntargetable;
	EXPECT_TRUE(M->IsEnemyUntargetable());
	Player->CrosshairFlags &= ~AjexPlayerController::bUntargetable;

	EXPECT_FALSE(M->IsUnitSuppressed()) << "no unit";
	AnsweringUnit("StateUnit", "StateUnitController", Own);
	MindAnswers.bSuppressed = 1;
	EXPECT_TRUE(M->IsUnitSuppressed());
	EXPECT_FALSE(M->IsManeuvering()) << "no navigation controller";
	EXPECT_FALSE(Own->IsNavigating());
	auto* Navigation = Make<ANavigationController>("StateNavigation");
	// Running the probe's constructor over the made object gives it the probe's virtual methods,
	// while the pointer and the object's place stay the same.
	InPlaceConstructObject(Navigation, [](void* Memory) { new (Memory) FMindOpsNavigation(); });
	M->NavigationController = Navigation;
	EXPECT_TRUE(M->IsManeuvering());
	EXPECT_TRUE(Own->IsNavigating()) << "the pawn asks its mind";
	M->MindFlags |= AMind::bNoMove;
	EXPECT_FALSE(M->IsManeuvering()) << "bNoMove, even while the navigation controller manoeuvres";
	M->MindFlags &= ~AMind::bNoMove;
	// 255 is not a policy handed over here, so a 3 found afterwards can only have come through the
	// navigation controller's override.
	MindOpsHandedPolicy = 255;
	M->FacingPolicy = 0;
	EXPECT_TRUE(M->SetFacingPolicy(3));
	EXPECT_EQ(MindOpsHandedPolicy, 3) << "handed to the navigation controller";
	M->NavigationController = nullptr;
}

TEST_F(MindOperations, FacingPoliciesLockedPoliciesTheAssaultAndTheLosingAlliesSpeech)
{
	AjexPawn* Own = Pawn("FacingSelf", 2);
	AMind* M = Mind(Own);
	AjexPawn* Foe = Pawn("FacingFoe", 1);
	const INT At = Queue(M, Foe);
	// The last known place, the facing point and the starting focal point (5, 5, 5) all differ, so
	// the result tells which of them a policy used.
	M->TargetQueue[At].LastKnownLocation = FVector(1.f, 2.f, 3.f);
	M->Enemy = Foe;
	M->FacingPoint = FVector(7.f, 8.f, 9.f);
	M->FacingActor = Own;
	struct
	{
		const char* What;
		BYTE Policy;
		// Matters to policy 4 alone. The limit belongs to the lower side: 0.25 gives the last
		// known place, 0.26 the enemy himself.
		FLOAT Exposure;
		AActor* Focus;
		FVector Point;
		// Tells policy 3 from policies 0 and 9: the facing actor is also the starting focus, so
		// the focus and point come out alike and only the turning bit differs.
		bool bTurns;
	} Cases[] = {
		{"free", 0, 1.f, Own, FVector(5.f, 5.f, 5.f), false},
		{"along the path", 1, 1.f, nullptr, FVector(5.f, 5.f, 5.f), true},
		{"the facing point", 2, 1.f, nullptr, FVector(7.f, 8.f, 9.f), true},
		{"the facing actor", 3, 1.f, Own, FVector(5.f, 5.f, 5.f), true},
		{"the enemy seen at exactly 0.25: where he was", 4, 0.25f, nullptr, FVector(1.f, 2.f, 3.f), true},
		{"the enemy seen better: himself", 4, 0.26f, Foe, FVector(5.f, 5.f, 5.f), true},
		{"no policy: nothing changes", 9, 1.f, Own, FVector(5.f, 5.f, 5.f), false},
	};
	for (const auto& Case : Cases)
	{
		// Focus, point and turning bit start from known values on each row, so a policy that
		// leaves one alone can be seen to do so.
		M->Focus = Own;
		M->FocalPoint = FVector(5.f, 5.f, 5.f);
		M->ActorFlags4 &= ~AActor::bRotateToDesired;
		M->TargetQueue[At].TargetExposureToMe = Case.Exposure;
		M->FacingPolicy = Case.Policy;
		M->ImplementFacingPolicy(0.f);
		EXPECT_EQ(M->Focus, Case.Focus) << Case.What;
		EXPECT_EQ(M->FocalPoint, Case.Point) << Case.What;
		EXPECT_EQ((M->ActorFlags4 & AActor::bRotateToDesired) != 0, Case.bTurns) << Case.What;
	}
	// Without a record there is neither an exposure to compare nor a last known place to look at.
	M->TargetQueue.Empty();
	M->FacingPolicy = 4;
	M->ImplementFacingPolicy(0.f);
	EXPECT_EQ(M->Focus, Foe) << "an enemy not queued is faced himself";

	// The lock refuses a change, not a request: asking for policy 4, which is already set,
	// succeeds, while asking for 2 fails and leaves 4 in place.
	M->MindFlags |= AMind::bDecisionsLocked;
	EXPECT_TRUE(M->SetFacingPolicy(4)) << "the current policy while locked";
	EXPECT_FALSE(M->SetFacingPolicy(2));
	EXPECT_EQ(M->FacingPolicy, 4);
	M->MindFlags &= ~AMind::bDecisionsLocked;
	EXPECT_TRUE(M->SetFacingPolicy(2));
	EXPECT_EQ(M->FacingPolicy, 2);

	M->MindFlags |= AMind::bAssaulting;
	M->StopAssault();
	EXPECT_FALSE(M->MindFlags & AMind::bAssaulting) << "no firing controller: only the bit";

	auto* Manager = Cast<AAISpeechManager>(World.Info->SpeechManager);
	ASSERT_NE(Manager, nullptr) << "the sample's speech manager";
	const INT Spoken = Manager->SpokenSpeech.Num;
	// Two rises come before the first update, but the flag keeps a single pending edge. That
	// update speaks, clears the trigger and starts the cooldown, so the second one finds nothing
	// to say.
	M->LosingAlliesTrigger.Set(M, 1);
	M->LosingAlliesTrigger.Set(M, 0);
	M->LosingAlliesTrigger.Set(M, 1);
	M->UpdateLosingAllies();
	M->UpdateLosingAllies();
	EXPECT_EQ(Manager->SpokenSpeech.Num, Spoken + 1) << "switched on twice between two calls: spoken once";
	EXPECT_TRUE(M->LosingAlliesCooldown.IsOn());
	EXPECT_FALSE(M->LosingAlliesTrigger.IsOn());
	World.Info->TimeSeconds += 121.f;
	M->UpdateLosingAllies();
	EXPECT_FALSE(M->LosingAlliesCooldown.IsOn()) << "quiet again after 120 s";
	// The speech manager belongs to the mission and not to this test, so its count is put back.
	Manager->SpokenSpeech.Num = Spoken;
}

TEST_F(MindOperations, TheGunnerSeesFromHisGunAndTheStaticMindKeepsToItself)
{
	AjexPawn* Gunner = Pawn("GunnerSoldier", 2);
	auto* G = Control<AMindMG42Gunner>(Gunner);
	ASSERT_NE(G, nullptr);
	// A tick of no length lets the mind take its soldier from the pawn before anything is asked of
	// it.
	G->TickAuthoritative(0.f);
	G->Location = FVector(40.f, 50.f, 60.f);
	EXPECT_EQ(Gunner->GetEyeLocation(), G->Location) << "off the gun: the mind's own place";
	// Spawned well away from the muzzle its script reports, (100, 0, 50), so an eye at X = 110
	// shows that the muzzle is used and not the gun's own location.
	auto* Gun = (AWeapon*)World.Level->SpawnActor(MindGunProbeClass(), FName(), FVector(300.f, 300.f, 46.f), FRotator());
	ASSERT_NE(Gun, nullptr);
	Made.push_back(Gun);
	Gun->Rotation = FRotator(0, 0, 0);
	Gunner->MountedGun = Gun;
	const FVector Eye = Gunner->GetEyeLocation();
	EXPECT_NEAR(Eye.X, 110.f, 1e-3f) << "10 ahead of the muzzle along +X";
	EXPECT_NEAR(Eye.Y, 0.f, 1e-3f);
	EXPECT_NEAR(Eye.Z, 50.f, 1e-3f);
	// 16384 of the 65536 units in a full turn is 90 degrees, so the forward axis becomes +Y and
	// the eye moves to (100, 10, 50).
	Gun->Rotation = FRotator(0, 16384, 0);
	EXPECT_NEAR(G->GetEyeLocationOverride().Y, 10.f, 1e-2f) << "turned a quarter: 10 along +Y";
	Gunner->MountedGun = nullptr;

	AjexPawn* Sentry = Pawn("StaticSoldier", 2);
	auto* S = Control<AStaticMind>(Sentry);
	ASSERT_NE(S, nullptr);
	Tune(S);
	S->TickAuthoritative(0.f);
	// Differs from the plain mind, which still accepts its current policy while locked.
	S->MindFlags |= AMind::bDecisionsLocked;
	S->FacingPolicy = 3;
	EXPECT_FALSE(S->SetFacingPolicy(3)) << "locked, even for the current policy";
	S->MindFlags &= ~AMind::bDecisionsLocked;
	EXPECT_TRUE(S->SetFacingPolicy(4));
	AjexPawn* Foe = Pawn("StaticFoe", 1);
	Queue(S, Foe);
	// An exposure of 0 would send a plain mind's look to the last known place, so facing the foe
	// here shows that the static mind does not consult the exposure.
	S->TargetQueue[0].TargetExposureToMe = 0.f;
	S->Enemy = Foe;
	S->ImplementFacingPolicy(0.f);
	EXPECT_EQ(S->Focus, Foe) << "policy 4 always the enemy himself";
	// The queue's length before the removal, not a count of removals.
	const INT RemovedBefore = S->TargetQueue.Num;
	// The counter is a variable of the script class, with no C++ field used here, so it is found
	// by name and read at its offset in the object.
	UProperty* Told = FindScriptMember(AMind::GetClassObject(), MindTargetsRemovedName);
	ASSERT_NE(Told, nullptr);
	const INT ToldBefore = *(const INT*)((const BYTE*)S + Told->Offset);
	S->RemoveTarget(Foe);
	EXPECT_EQ(*(const INT*)((const BYTE*)S + Told->Offset), ToldBefore) << "removed silently";
	EXPECT_EQ(S->TargetQueue.Num, RemovedBefore - 1);
	// Removing a pawn no longer queued, or null, changes nothing: the length stays just one lower.
	S->RemoveTarget(Foe);
	S->RemoveTarget(nullptr);
	EXPECT_EQ(S->TargetQueue.Num, RemovedBefore - 1);
}
