// The instant-fire mode's bullet in the running sample mission: what it
// counts, what it hits (never its own shooter), when an impact shows and
// where it goes (the level's impact manager, or the weapon's attachment),
// the damage it rolls and hands on, the one-shot skip, and the game's
// weapon link's range.
#include "core/base/Random.h"
#include "core/script/Script.h"
#include "engine/actor/InventoryActors.h"
#include "engine/actor/ReplicationInfos.h"
#include "engine/actor/GameInfos.h"
#include "engine/game_engine/GameEngine.h"
#include "engine/game_engine/MatchmakingSubsystem.h"
#include "game/effects/Impacts.h"
#include "game/vehicles/JexVehicle.h"
#include "game/weapons/GameWeaponLink.h"
#include "game/weapons/InstantFire.h"
#include "platform/VectorUnit.h"
#include "tests/game/GameScriptCall.h"
#include "tests/game/GamePawnFixture.h"

#include <functional>
#include <string>
#include <vector>

// An impact manager that keeps the impacts it is handed.
class UInstantFireTestImpacts : public UImpactManager
{
	DECLARE_CLASS(UInstantFireTestImpacts, UImpactManager, UObject)
public:
	struct FImpact
	{
		APawn* Instigator;
		UMaterial* Surface;
		UBOOL bFlag;
		FVector HitLocation;
		FRotator HitRotation;
		INT ImpactParam;
	};
	std::vector<FImpact> Impacts;
	UInstantFireTestImpacts() {}
	void CallEvent(UFunction* Function, void* Parms) override
	{
		if (Function->GetFName() == FName("HandleBulletImpact", FNAME_Add))
			Impacts.push_back(*(FImpact*)Parms);
		UImpactManager::CallEvent(Function, Parms);
	}
};
IMPLEMENT_CLASS(UInstantFireTestImpacts, "GameTest", "InstantFireTestImpacts", 0)

// An online service that keeps the fires and hits reported to it (kept
// outside the object, which the leak checker does not search).
class UInstantFireTestService : public UMatchmakingSubsystem
{
	DECLARE_CLASS(UInstantFireTestService, UMatchmakingSubsystem, UObject)
public:
	static std::vector<std::string> Reports;
	INT LoggedOn = 1;
	UInstantFireTestService() {}
	INT IsLoggedOn() override { return LoggedOn; }
	void SetFires(FServiceText Name, INT Count) override { Reports.push_back("fires " + std::string(Name) + " " + std::to_string(Count)); }
	void SetHits(FServiceText Name, INT Count) override { Reports.push_back("hits " + std::string(Name) + " " + std::to_string(Count)); }
};
IMPLEMENT_CLASS(UInstantFireTestService, "GameTest", "InstantFireTestService", 0)
std::vector<std::string> UInstantFireTestService::Reports;

namespace
{
	// The deaths a game info of the class KilledGameClass heard of: its
	// "Killed" is a native that keeps its three operands.
	struct FInstantFireDeath
	{
		UObject* Killer;
		UObject* Killed;
		UObject* KilledPawn;
	};
	std::vector<FInstantFireDeath> HeardDeaths;
	DWORD HearKilled(UObject* Context, FFrame& Stack, void* Result)
	{
		(void)Context;
		(void)Result;
		FInstantFireDeath D;
		D.Killer = Stack.ReadObjectParm();
		D.Killed = Stack.ReadObjectParm();
		D.KilledPawn = Stack.ReadObjectParm();
		Stack.SkipEndOfParms();
		HeardDeaths.push_back(D);
		return NR_NoValue;
	}
	UClass* KilledGameClass()
	{
		static UClass* Class = nullptr;
		if (Class)
			return Class;
		Class = MakeScriptClass(UObject::GetTransientPackage(), "InstantFireTestGame", AGameInfo::GetClassObject());
		UFunction* F = MakeFunction(Class, "Killed", FF_Native | FF_Event);
		for (const TCHAR* Name : {"Killer", "Killed", "KilledPawn"})
			AddScriptProperty(F, UObjectProperty::GetClassObject(), Name, PF_Parm);
		LinkFunction(F);
		F->NativeEntry = &HearKilled;
		FinishScriptClass(Class);
		return Class;
	}
}

namespace
{
	// A seed of the vector unit's generator whose next draws satisfy Want
	// (the draws of a bullet: the impact roll when there is one, then the
	// damage roll); the generator is left seeded with it.
	void SeedRolls(INT Count, const std::function<bool(const std::vector<FLOAT>&)>& Want)
	{
		for (uint32_t Seed = 1; Seed < 200000; Seed++)
		{
			PlatformVfpuSeed(Seed);
			std::vector<FLOAT> Draws;
			for (INT i = 0; i < Count; i++)
				Draws.push_back(RandomFloat());
			if (Want(Draws))
			{
				PlatformVfpuSeed(Seed);
				return;
			}
		}
		ADD_FAILURE() << "no seed gives the draws";
	}

	struct InstantFire : public FGamePawnTest
	{
		UImpactManager* ManagerBefore = nullptr;
		UInstantFireTestImpacts* Impacts = nullptr;
		FLOAT Counters[4] = {};

		AjexPawn* Shooter = nullptr;
		AjexPawn* Target = nullptr;
		AInstantFire* Fire = nullptr;

		void SetUp() override
		{
			FGamePawnTest::SetUp();
			ALevelInfo* Info = World.Info;
			ManagerBefore = Cast<UImpactManager>(Info->ImpactManager);
			Impacts = (UInstantFireTestImpacts*)UObject::ConstructObject(
				UInstantFireTestImpacts::GetClassObject(), UObject::GetTransientPackage(), FName("InstantFireImpacts", FNAME_Add), 0);
			Info->ImpactManager = Impacts;
			Counters[0] = Info->PlayerShotsFired;
			Counters[1] = Info->PlayerShotsHit;
			Counters[2] = Info->TeamOneShotsFired;
			Counters[3] = Info->TeamOneShotsHit;
			Info->TimeSeconds = 50.f;

			// Names of their own for each test: a destroyed actor keeps its
			// name until it is collected.
			static INT Round = 0;
			Round++;
			Shooter = Pawn(*FString::Printf("FireShooter%d", Round), 1);
			NextSpot();
			NextSpot();
			NextSpot();
			Target = Pawn(*FString::Printf("FireTarget%d", Round), 0);
			Fire = Make<AInstantFire>(*FString::Printf("FireMode%d", Round));
			Fire->Instigator = Shooter;
			Fire->TraceDistance = 10000.f;
			Fire->DamageScale = 1.f;
			Fire->ImpactChance = 3;
			Fire->PlayerDamageRange = {25.f, 35.f};
			Fire->PlayerNetDamageRange = {60.f, 70.f};
			Fire->DamageRange = {10.f, 20.f};
			Fire->NetDamageRange = {40.f, 50.f};
		}
		void TearDown() override
		{
			// The impacts' heap block goes now: the leak checker does not
			// search the object that holds it.
			std::vector<UInstantFireTestImpacts::FImpact>().swap(Impacts->Impacts);
			World.Info->ImpactManager = ManagerBefore;
			World.Info->PlayerShotsFired = Counters[0];
			World.Info->PlayerShotsHit = Counters[1];
			World.Info->TeamOneShotsFired = Counters[2];
			World.Info->TeamOneShotsHit = Counters[3];
			FGamePawnTest::TearDown();
		}

		FLOAT Fired() const { return World.Info->PlayerShotsFired - Counters[0]; }
		FLOAT Hits() const { return World.Info->PlayerShotsHit - Counters[1]; }
		FLOAT TeamFired() const { return World.Info->TeamOneShotsFired - Counters[2]; }
		FLOAT TeamHits() const { return World.Info->TeamOneShotsHit - Counters[3]; }

		// A shot from just in front of the shooter toward the target.
		void ShootTarget() { Fire->DoTrace(Shooter->Location + FVector(40.f, 0.f, 0.f), FRotator(0, 0, 0)); }
		// A shot down at the floor in front of the shooter.
		void ShootFloor() { Fire->DoTrace(Shooter->Location + FVector(40.f, 0.f, 0.f), FRotator(-16384, 0, 0)); }
	};
}

TEST(InstantFireRules, TheDamageIsScaledWithFractionsRoundedUpAndTheImpactChanceIsOneInN)
{
	const struct
	{
		INT Rolled;
		FLOAT Scale;
		INT Damage;
	} Scales[] = {{13, 1.5f, 20}, {13, -0.5f, -6}, {13, 1.f, 13}, {10, 0.25f, 3}, {0, 1.5f, 0}, {-3, 1.f, -3}};
	for (const auto& S : Scales)
		EXPECT_EQ(ScaleInstantDamage(S.Rolled, S.Scale), S.Damage) << S.Rolled << " x " << S.Scale;

	EXPECT_EQ(RollInstantDamage({10.f, 20.f}, 0.35f), 13);
	EXPECT_EQ(RollInstantDamage({25.f, 35.f}, 0.f), 25);
	EXPECT_EQ(RollInstantDamage({25.f, 35.f}, 0.999f), 34);

	const struct
	{
		INT Chance;
		FLOAT Roll;
		bool Shows;
	} Chances[] = {{1, 0.f, false}, {1, 0.0001f, true}, {0, 0.f, true}, {0, 0.5f, true}, {-1, 0.999f, false}, {-5, 0.f, false},
		{3, 0.6f, false}, {3, 0.7f, true}};
	for (const auto& C : Chances)
		EXPECT_EQ(ImpactRollShows(C.Chance, C.Roll), C.Shows) << C.Chance << " at " << C.Roll;
}

TEST_F(InstantFire, ABulletThatFirstHitsItsOwnShooterDoesNothingMore)
{
	Control<APlayerController>(Shooter);
	Fire->DoTrace(Shooter->Location - FVector(100.f, 0.f, 0.f), FRotator(0, 0, 0));
	EXPECT_EQ(Fired(), 1.f) << "the shot is counted";
	EXPECT_EQ(Hits(), 0.f) << "but it does not go on to the target behind";
	EXPECT_TRUE(Impacts->Impacts.empty());
	ShootTarget();
	EXPECT_EQ(Fired(), 2.f);
	EXPECT_EQ(Hits(), 1.f) << "from outside its shooter the same bullet hits";
}

TEST_F(InstantFire, ShotsCountForThePlayerOrTeamOneAndNotWithoutAController)
{
	// Without a controller the shooter is neither.
	ShootTarget();
	EXPECT_EQ(Fired() + TeamFired() + Hits() + TeamHits(), 0.f);
	// An AI soldier of team one counts for the team.
	AAIController* AI = Control<AAIController>(Shooter);
	ShootTarget();
	EXPECT_EQ(TeamFired(), 1.f);
	EXPECT_EQ(TeamHits(), 1.f);
	EXPECT_EQ(Fired(), 0.f);
	World.Destroy(AI);
	// A player counts as the player, not for the team.
	Control<APlayerController>(Shooter);
	ShootTarget();
	EXPECT_EQ(Fired(), 1.f);
	EXPECT_EQ(Hits(), 1.f);
	EXPECT_EQ(TeamFired(), 1.f);
}

TEST_F(InstantFire, AHitOnASoldierShowsNoImpactAndAnEligibleHitSetsTheImpactTime)
{
	Control<APlayerController>(Shooter);
	Fire->ImpactChance = 0;
	ShootTarget();
	EXPECT_TRUE(Impacts->Impacts.empty()) << "a game pawn shows none";
	EXPECT_EQ(Fire->LastImpactTime, 0.f);
	ShootFloor();
	ASSERT_EQ(Impacts->Impacts.size(), 1u) << "the floor is level geometry";
	EXPECT_EQ(Fire->LastImpactTime, 50.f);
	const auto& Impact = Impacts->Impacts[0];
	EXPECT_EQ(Impact.Instigator, Shooter);
	EXPECT_TRUE(Impact.bFlag);
	// Two units off the floor (its top at 1.5), facing up its normal.
	EXPECT_NEAR(Impact.HitLocation.X, Shooter->Location.X + 40.f, 0.5f);
	EXPECT_NEAR(Impact.HitLocation.Z, 3.5f, 0.01f);
	EXPECT_NEAR(Impact.HitRotation.Pitch, 16384, 2);
	EXPECT_EQ(Impact.HitRotation.Yaw, 0);
	EXPECT_EQ(Impact.HitRotation.Roll, 0);
}

TEST_F(InstantFire, APlayersImpactsArePacedBySecondsAndAnAIsAlwaysRoll)
{
	Control<APlayerController>(Shooter);
	Fire->ImpactChance = 3;
	Fire->ImpactParam = 77;
	// After a second of quiet the impact shows whatever the roll.
	SeedRolls(2, [](const std::vector<FLOAT>& D) { return D[0] < 0.1f; });
	ShootFloor();
	ASSERT_EQ(Impacts->Impacts.size(), 1u);
	EXPECT_EQ(Impacts->Impacts[0].ImpactParam, 77);
	// Half a second later it takes the one-in-three roll: a low one fails,
	// a high one shows.
	World.Info->TimeSeconds = 50.5f;
	SeedRolls(2, [](const std::vector<FLOAT>& D) { return D[0] < 0.5f; });
	ShootFloor();
	EXPECT_EQ(Impacts->Impacts.size(), 1u);
	EXPECT_EQ(Fire->LastImpactTime, 50.5f) << "set whether shown or not";
	World.Info->TimeSeconds = 51.f;
	SeedRolls(2, [](const std::vector<FLOAT>& D) { return D[0] > 0.9f; });
	ShootFloor();
	EXPECT_EQ(Impacts->Impacts.size(), 2u);

	// An AI shooter rolls even after long quiet; a negative chance never
	// shows.
	Fire->LastImpactTime = 0.f;
	Fire->Instigator = Target;
	Control<AAIController>(Target);
	Fire->ImpactChance = -1;
	Fire->DoTrace(Target->Location + FVector(0.f, 40.f, 0.f), FRotator(-16384, 0, 0));
	EXPECT_EQ(Impacts->Impacts.size(), 2u);
	Fire->ImpactChance = 0;
	Fire->DoTrace(Target->Location + FVector(0.f, 40.f, 0.f), FRotator(-16384, 0, 0));
	EXPECT_EQ(Impacts->Impacts.size(), 3u);
}

TEST_F(InstantFire, AWeaponsImpactGoesToItsActiveAttachmentWhichCountsAndWraps)
{
	Control<APlayerController>(Shooter);
	Fire->ImpactChance = 0;
	AWeapon* Gun = Make<AWeapon>("FireGun");
	AWeaponAttachment* Attachment = Make<AWeaponAttachment>("FireAttachment");
	Fire->Weapon = Gun;
	ShootFloor();
	EXPECT_TRUE(Impacts->Impacts.empty()) << "a mode with a weapon never uses the manager";

	Gun->ThirdPersonActor = Attachment;
	Attachment->WeaponAttachmentFlags |= AWeaponAttachment::bReportHits;
	ShootFloor();
	EXPECT_EQ(Attachment->SpawnHitCount, 0) << "only an active attachment reports";

	Attachment->ActorFlags1 |= AActor::bAttachmentActive;
	Attachment->SpawnHitCount = 255;
	Attachment->ActorFlags2 &= ~AActor::bNetDirty;
	ShootFloor();
	EXPECT_EQ(Attachment->SpawnHitCount, 0) << "wraps from 255";
	EXPECT_NE(Attachment->ActorFlags2 & AActor::bNetDirty, 0u);
	EXPECT_NEAR(Attachment->mHitLocation.Z, 1.5f, 0.01f) << "on the floor itself";
	EXPECT_NEAR(Attachment->mHitNormal.Z, 1.f, 1e-3f);
	EXPECT_NE(Attachment->mHitMaterial, nullptr);
	EXPECT_TRUE(Impacts->Impacts.empty());
}

TEST_F(InstantFire, TheSkipFlagSparesExactlyTheNextHit)
{
	Control<APlayerController>(Shooter);
	Fire->WeaponFireFlags |= AWeaponFire::bSkipNextDamage;
	Fire->TraceDistance = 10.f;
	ShootTarget();
	EXPECT_NE(Fire->WeaponFireFlags & AWeaponFire::bSkipNextDamage, 0u) << "a bullet that hits nothing keeps it";
	Fire->TraceDistance = 10000.f;
	ShootTarget();
	EXPECT_EQ(Hits(), 0.f) << "the skipped hit counts nothing";
	EXPECT_EQ(Fire->WeaponFireFlags & AWeaponFire::bSkipNextDamage, 0u);
	ShootTarget();
	EXPECT_EQ(Hits(), 1.f);
}

TEST_F(InstantFire, TheGamesLinkGivesAWeaponTheTraceLengthOfItsFirstInstantMode)
{
	ASSERT_EQ(WeaponLink, GetGameWeaponLink()) << "the game's registration installs it";
	AWeapon* Gun = Make<AWeapon>("RangeGun");
	EXPECT_EQ(WeaponLink->GetRange(Gun), 0.f);
	Gun->FireModes[0] = Fire;
	EXPECT_EQ(WeaponLink->GetRange(Gun), 10000.f);
	Gun->FireModes[0] = Make<AWeaponFire>("PlainMode");
	Gun->FireModes[1] = Fire;
	EXPECT_EQ(WeaponLink->GetRange(Gun), 0.f) << "only the first mode counts, and only an instant one";
	EXPECT_EQ(WeaponLink->GetRange(Shooter), 0.f);
	// The first-person weapon of a game pawn rises and falls with its
	// posture's eye offset; anything else has none.
	Shooter->PostureEyeOffset = FVector(0.f, 0.f, -12.f);
	EXPECT_EQ(WeaponLink->GetPostureEyeOffset(Shooter), FVector(0.f, 0.f, -12.f));
	EXPECT_EQ(WeaponLink->GetPostureEyeOffset(Gun), FVector(0.f, 0.f, 0.f));
	// The game's link answers the engine's questions as the engine's does.
	Gun->ClipAmt = 4;
	EXPECT_EQ(WeaponLink->GetClipAmount(Gun), 4);
}

TEST_F(InstantFire, APlayersShotsAndHitsOnTheOtherSideReachTheStartedOnlineService)
{
	APlayerController* PC = Control<APlayerController>(Shooter);
	auto* Info = Make<APlayerReplicationInfo>("FirePlayerInfo");
	Info->PlayerName = "Ace";
	PC->PlayerReplicationInfo = Info;
	auto* Service = (UInstantFireTestService*)UObject::ConstructObject(
		UInstantFireTestService::GetClassObject(), UObject::GetTransientPackage(), FName("FireService", FNAME_Add), 0);
	UGameEngine* Engine = Cast<UGameEngine>(World.Level->Engine);
	ASSERT_NE(Engine, nullptr);
	UInstantFireTestService::Reports.clear();
	Engine->Matchmaking = Service;

	ShootTarget();
	EXPECT_TRUE(UInstantFireTestService::Reports.empty()) << "a service nobody started is not asked";
	Service->ServiceRef = Service;
	Target->Health = 1000;
	ShootTarget();
	Target->PawnTeam = 1;
	ShootTarget();
	Service->LoggedOn = 0;
	ShootTarget();
	Service->LoggedOn = 1;
	Info->PlayerName = "";
	Target->PawnTeam = 0;
	ShootTarget();
	BuildConfig = BUILD_Offline;
	ShootTarget();
	BuildConfig = BUILD_Online;
	Engine->Matchmaking = nullptr;
	const std::vector<std::string> Expected = {"fires Ace 1", "hits Ace 1", "fires Ace 1", "fires  1", "hits  1"};
	EXPECT_EQ(UInstantFireTestService::Reports, Expected) << "a hit on the own side, a logged-off service and the offline build report nothing";
}

TEST_F(InstantFire, ScriptReachesTheTraceAndTheTickByName)
{
	Control<APlayerController>(Shooter);
	UClass* Class = AInstantFire::GetClassObject();
	UFunction* Trace = FindObject<UFunction>(Class, "DoTrace");
	UFunction* Tick = FindObject<UFunction>(Class, "Tick");
	ASSERT_TRUE(Trace && Trace->NativeEntry && Tick && Tick->NativeEntry) << "bound through the package's lookup";
	const FVector From = Shooter->Location + FVector(40.f, 0.f, 0.f);
	FScriptAssembler Code;
	Code.FinalCall(Trace).VectorConst(From.X, From.Y, From.Z).RotationConst(0, 0, 0).EndParms();
	RunScriptCall<INT>(Fire, Code);
	EXPECT_EQ(Fired(), 1.f);
	EXPECT_EQ(Hits(), 1.f);
	const FLOAT Before = Fire->LastImpactTime;
	FScriptAssembler TickCode;
	TickCode.FinalCall(Tick).FloatConst(0.5f).EndParms();
	RunScriptCall<INT>(Fire, TickCode);
	EXPECT_EQ(Fire->LastImpactTime, Before) << "the tick changes nothing";
}

TEST_F(InstantFire, TheDamageRangeFollowsThePlayerControllerAndTheNetworkGame)
{
	// The lowest roll gives each range's least damage.
	const struct
	{
		bool bPlayer;
		BYTE NetPlayMode;
		INT Damage;
	} Cases[] = {{true, 0, 25}, {true, 1, 60}, {false, 0, 10}, {false, 2, 40}};
	for (const auto& C : Cases)
	{
		AController* Controller =
			C.bPlayer ? (AController*)Control<APlayerController>(Shooter) : (AController*)Control<AAIController>(Shooter);
		World.Info->NetPlayMode = C.NetPlayMode;
		Target->Health = 100;
		SeedRolls(1, [](const std::vector<FLOAT>& D) { return D[0] < 0.05f; });
		ShootTarget();
		EXPECT_EQ(Target->Health, 100 - C.Damage) << (C.bPlayer ? "player" : "AI") << " in net mode " << (INT)C.NetPlayMode;
		World.Destroy(Controller);
	}
	World.Info->NetPlayMode = 0;
	// Without an instigator the hit deals 0 but is still handed on.
	Fire->Instigator = nullptr;
	Target->Health = 100;
	ShootTarget();
	EXPECT_EQ(Target->Health, 100);
}

TEST_F(InstantFire, ASoldierShotToZeroDiesOnceThroughTheGameInfoAndTakesNoMoreDamage)
{
	APlayerController* PC = Control<APlayerController>(Shooter);
	AAIController* AI = Control<AAIController>(Target);
	AActor* Game = World.Level->SpawnActor(KilledGameClass(), FName("FireGame", FNAME_Add), FVector(300.f, 300.f, 46.f), FRotator());
	ASSERT_NE(Game, nullptr);
	Made.push_back(Game);
	AActor* GameBefore = World.Info->Game;
	World.Info->Game = Game;
	HeardDeaths.clear();

	Target->Health = 40;
	ShootTarget();
	EXPECT_GE(Target->Health, 5);
	EXPECT_LE(Target->Health, 15) << "25 to 35 a hit";
	EXPECT_TRUE(HeardDeaths.empty());
	ShootTarget();
	EXPECT_LE(Target->Health, 0);
	ASSERT_EQ(HeardDeaths.size(), 1u);
	EXPECT_EQ(HeardDeaths[0].Killer, PC);
	EXPECT_EQ(HeardDeaths[0].Killed, AI);
	EXPECT_EQ(HeardDeaths[0].KilledPawn, Target);
	// Laid down: no physics, no collision, its controller left.
	EXPECT_EQ(Target->Physics, PM_None);
	EXPECT_EQ(Target->ActorFlags4 & AActor::bCollideActors, 0u);
	EXPECT_EQ(AI->Pawn, nullptr);

	// A later hit (handed on directly: the dead soldier no longer stops
	// bullets) deals nothing and tells nobody.
	const INT Dead = Target->Health;
	struct
	{
		INT Damage;
		APawn* Instigator;
		FVector HitLocation;
		FVector Momentum;
		UClass* DamageType;
		INT HitCode;
	} Again = {30, Shooter, Target->Location, FVector(0.f, 0.f, 0.f), nullptr, 0};
	EXPECT_TRUE(AWeaponFire::SendFireEvent(Target, "TakeDamage", &Again, sizeof(Again)));
	EXPECT_EQ(Target->Health, Dead);
	EXPECT_EQ(HeardDeaths.size(), 1u);
	World.Info->Game = GameBefore;
}

namespace
{
	// The offline build's mission, where vehicles exist.
	struct InstantFireOffline : public InstantFire
	{
		static void SetUpTestSuite() { ASSERT_TRUE(World.Start(BUILD_Offline)); }
	};
}

// In the offline build a vehicle shows a bullet's impact as level geometry
// does, though it is a game pawn.
TEST_F(InstantFireOffline, AHitOnAVehicleShowsItsImpact)
{
	Control<APlayerController>(Shooter);
	Fire->ImpactChance = 0;
	const FVector At(800.f, 370.f, 46.f);
	AjexPawn* Car = Pawn("FireTargetCar", At, 1, AjexSVehicle::GetClassObject());
	ASSERT_NE(Car, nullptr);
	ASSERT_TRUE(Car->ActorFlags1 & AActor::bCustomInterlace);
	Fire->DoTrace(At - FVector(200.f, 0.f, 0.f), FRotator(0, 0, 0));
	EXPECT_EQ(Hits(), 1.f);
	EXPECT_EQ(Impacts->Impacts.size(), 1u);
	EXPECT_EQ(Fire->LastImpactTime, 50.f);
}
