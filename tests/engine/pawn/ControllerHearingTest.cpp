// Hearing and targeting: which controllers hear a noise (the loudness
// formula, hearing bits, zones, Tag groups and repeats), the firing AI's
// aim error from a weapon's accuracy record, and picking targets along a
// firing direction. The level has no walls: every line is clear.
#include "core/base/Random.h"
#include "engine/actor/GameInfos.h"
#include "engine/actor/InventoryActors.h"
#include "engine/actor/ReplicationInfos.h"
#include "engine/actor/WeaponLink.h"
#include "engine/level/Model.h"
#include "core/script/ScriptTokens.h"
#include "platform/VectorUnit.h"
#include "tests/engine/ScriptRun.h"
#include "tests/engine/pawn/ControllerWorld.h"

#include <cmath>
#include <cstring>

namespace
{
	// A mind that keeps the noises it hears (loudness and maker).
	class AHearingTestMind : public AAIController
	{
		DECLARE_CLASS(AHearingTestMind, AAIController, UObject)
	public:
		struct FNoise
		{
			std::string Listener;
			FLOAT Loudness;
			UObject* Maker;
		};
		static std::vector<FNoise> Noises;
		AHearingTestMind() {}
		void CallEvent(UFunction* Function, void* Parms) override
		{
			if (std::string(Function->GetName()) == "HearNoise")
			{
				FNoise N = {GetName(), 0.f, nullptr};
				for (FFieldIterator It(Function); It; ++It)
				{
					if (It->GetClass() == UFloatProperty::GetClassObject())
						memcpy(&N.Loudness, (BYTE*)Parms + It->Offset, sizeof(FLOAT));
					else if (It->GetClass() == UObjectProperty::GetClassObject())
						memcpy(&N.Maker, (BYTE*)Parms + It->Offset, sizeof(UObject*));
				}
				Noises.push_back(N);
			}
			AAIController::CallEvent(Function, Parms);
		}
	};

	// Accuracy records for weapons, by the test's table.
	struct FHearingTestWeapons : FWeaponLink
	{
		FWeaponAccuracy Record;
		void GetAccuracy(AActor* Weapon, FWeaponAccuracy& Out) override
		{
			(void)Weapon;
			Out = Record;
		}
	};
}
IMPLEMENT_CLASS(AHearingTestMind, "EngineTest", "HearingTestMind", 0)
std::vector<AHearingTestMind::FNoise> AHearingTestMind::Noises;

namespace
{
	struct ControllerHearingWorld : public ControllerWorld
	{
		UClass* ListenerClass = nullptr;
		FHearingTestWeapons Weapons;

		void SetUp() override
		{
			ControllerWorld::SetUp();
			PlatformVfpuSeed(4242u);
			AHearingTestMind::Noises.clear();
			ListenerClass = MakeScriptClass(Map, "HearingListener", AHearingTestMind::GetClassObject());
			UFunction* Hear = MakeFunction(ListenerClass, "HearNoise", FF_Event);
			AddParm<UFloatProperty>(Hear, "Loudness");
			AddParm<UObjectProperty>(Hear, "NoiseMaker")->ObjectClass = AActor::GetClassObject();
			LinkFunction(Hear);
			FScriptAssembler Code;
			Code.ReturnNothing();
			Code.Byte(0x53);
			Code.InstallInto(Hear);
			UFunction* Fatigue = MakeFunction(ListenerClass, "GetFatigue", FF_Event);
			AddParm<UFloatProperty>(Fatigue, "ReturnValue", PF_ReturnParm);
			LinkFunction(Fatigue);
			FScriptAssembler FatigueCode;
			FatigueCode.Return().FloatConst(0.5f);
			FatigueCode.Byte(0x53);
			FatigueCode.InstallInto(Fatigue);
			FinishScriptClass(ListenerClass);
			Info->TimeSeconds = 10.f;
			SetWeaponLink(&Weapons);
		}
		void TearDown() override
		{
			SetWeaponLink(nullptr);
			AHearingTestMind::Noises = {};
			ControllerWorld::TearDown();
		}
		// A listener: a mind of the listener class in the chain, with a
		// pawn at Where that hears in its own zone.
		AController* Listener(const TCHAR* Name, const FVector& Where, const TCHAR* Tag)
		{
			auto* C = (AController*)SpawnOf(ListenerClass, Name);
			C->CreateStateFrame();
			C->Tag = FName(Tag, FNAME_Add);
			APawn* Body = Spawn<APawn>((std::string(Name) + "Body").c_str());
			Body->Location = Where;
			Body->Tag = C->Tag;
			Body->HearingScale = 1500.f;
			Body->PawnFlags2 |= APawn::bHearSameZone;
			C->Possess(Body);
			C->AddController();
			return C;
		}
		std::vector<std::string> Listeners() const
		{
			std::vector<std::string> Out;
			for (const auto& N : AHearingTestMind::Noises)
				Out.push_back(N.Listener);
			return Out;
		}
	};
}

// CanHear by the loudness formula and the hearing bits: L x HearingScale^2
// x max(0, HearingAlertness + 1) against the squared distance, then the
// zone, connected-zone and line tests. A zone number of 64 or more is in no
// 64-bit connectivity mask.
TEST_F(ControllerHearingWorld, HearingFollowsTheLoudnessFormulaAndBits)
{
	AController* Ear = Listener("Ear", FVector(0.f, 0.f, 0.f), "Squad");
	AController* Shouter = Listener("Shouter", FVector(0.f, 0.f, 0.f), "Squad");
	APawn* Noisy = Shouter->Pawn;
	Noisy->Instigator = Noisy;
	auto* OtherZone = Spawn<AZoneInfo>("OtherZone");
	Level->Model = (UModel*)UObject::ConstructObject(UModel::GetClassObject(), Map, FName("HearingModel"), 0);
	constexpr DWORD Same = APawn::bHearSameZone, Connected = APawn::bHearConnectedZones, Sight = APawn::bHearInSight;
	const struct
	{
		const char* Case;
		FLOAT Loudness, Distance, Scale, Alertness;
		DWORD Bits;
		bool bOtherZone;
		BYTE EarZone, NoiseZone;
		QWORD Mask;
		bool bIgnore;
		bool bHeard;
	} Cases[] = {
		{"1 at 1000 within 1500", 1.f, 1000.f, 1500.f, 0.f, Same, false, 1, 1, 0, false, true},
		{"1 at 1600 beyond 1500", 1.f, 1600.f, 1500.f, 0.f, Same, false, 1, 1, 0, false, false},
		{"4 at 2900 within 3000", 4.f, 2900.f, 1500.f, 0.f, Same, false, 1, 1, 0, false, true},
		{"alert 1 doubles the squared reach", 1.f, 2000.f, 1500.f, 1.f, Same, false, 1, 1, 0, false, true},
		{"alertness -1 away from the pawn", 1.f, 1.f, 1500.f, -1.f, Same, false, 1, 1, 0, false, false},
		{"alertness -1 at the pawn", 1.f, 0.f, 1500.f, -1.f, Same, false, 1, 1, 0, false, true},
		{"alertness below -1 at the pawn", 1.f, 0.f, 1500.f, -3.f, Same, false, 1, 1, 0, false, true},
		{"ignoring noise", 1.f, 100.f, 1500.f, 0.f, Same, false, 1, 1, 0, true, false},
		{"no hearing bits", 1.f, 100.f, 1500.f, 0.f, 0, false, 1, 1, 0, false, false},
		{"same-zone bit, other zone", 1.f, 100.f, 1500.f, 0.f, Same, true, 1, 2, ~(QWORD)0, false, false},
		{"connected zones imply the same zone", 1.f, 100.f, 1500.f, 0.f, Connected, false, 1, 1, 0, false, true},
		{"connected zone in the mask", 1.f, 100.f, 1500.f, 0.f, Connected, true, 2, 5, (QWORD)1 << 5, false, true},
		{"other zone not in the mask", 1.f, 100.f, 1500.f, 0.f, Connected, true, 2, 5, (QWORD)1 << 6, false, false},
		{"zone 63 in the mask", 1.f, 100.f, 1500.f, 0.f, Connected, true, 2, 63, (QWORD)1 << 63, false, true},
		{"zone 70 in no mask", 1.f, 100.f, 1500.f, 0.f, Connected, true, 2, 70, ~(QWORD)0, false, false},
		{"listener zone 70 has no mask", 1.f, 100.f, 1500.f, 0.f, Connected, true, 70, 5, ~(QWORD)0, false, false},
		{"a clear line in sight", 1.f, 100.f, 1500.f, 0.f, Sight, true, 1, 2, 0, false, true},
		{"a clear line beyond reach", 1.f, 1600.f, 1500.f, 0.f, Sight, true, 1, 2, 0, false, false},
	};
	for (const auto& Case : Cases)
	{
		SCOPED_TRACE(Case.Case);
		APawn* P = Ear->Pawn;
		P->HearingScale = Case.Scale;
		P->HearingAlertness = Case.Alertness;
		P->PawnFlags2 = (P->PawnFlags2 & ~(Same | Connected | Sight)) | Case.Bits;
		Ear->ControllerFlags = Case.bIgnore ? (Ear->ControllerFlags | AController::bIgnoreNoise) : (Ear->ControllerFlags & ~AController::bIgnoreNoise);
		Noisy->Location = FVector(Case.Distance, 0.f, 0.f);
		P->Region.Zone = Info;
		P->Region.ZoneNumber = Case.EarZone;
		Noisy->Region.Zone = Case.bOtherZone ? OtherZone : Info;
		Noisy->Region.ZoneNumber = Case.NoiseZone;
		for (FModelZone& Z : Level->Model->ZoneTable)
			Z.ConnectMask = 0;
		if (Case.EarZone < MAX_MODEL_ZONES)
			Level->Model->ZoneTable[Case.EarZone].ConnectMask = Case.Mask;
		EXPECT_EQ(Ear->CanHear(Noisy->Location, Case.Loudness, Noisy) != 0, Case.bHeard);
	}
	// A noise without an instigating controller is heard by nobody.
	Noisy->Location = FVector(10.f, 0.f, 0.f);
	Ear->ControllerFlags &= ~AController::bIgnoreNoise;
	Ear->Pawn->PawnFlags2 |= Same;
	Noisy->Region = Ear->Pawn->Region;
	EXPECT_TRUE(Ear->CanHear(Noisy->Location, 1.f, Noisy));
	Noisy->Instigator = nullptr;
	EXPECT_FALSE(Ear->CanHear(Noisy->Location, 1.f, Noisy));
}

// A noise goes to the controllers of the maker's Tag group (never to the
// instigator's own mind), to everybody when an enemy of the instigator is a player's; a
// repeat at one spot within 0.2 seconds that is not louder than 1/0.9 times
// a remembered noise reaches nobody.
TEST_F(ControllerHearingWorld, NoisesReachTheTagGroupAndRepeatsAreDropped)
{
	AController* Maker = Listener("Maker", FVector(0.f, 0.f, 0.f), "Squad");
	AController* Mate = Listener("Mate", FVector(200.f, 0.f, 0.f), "Squad");
	AController* Stranger = Listener("Stranger", FVector(0.f, 200.f, 0.f), "Other");
	(void)Mate;
	(void)Stranger;
	APawn* Noisy = Maker->Pawn;
	Noisy->Instigator = Noisy;
	Noisy->LastNoiseTime = Noisy->PriorNoiseTime = -100.f;

	Noisy->BroadcastNoise(1.f);
	EXPECT_EQ(Listeners(), std::vector<std::string>{"Mate"});
	ASSERT_EQ(AHearingTestMind::Noises.size(), 1u);
	EXPECT_FLOAT_EQ(AHearingTestMind::Noises[0].Loudness, 1.f);
	EXPECT_EQ(AHearingTestMind::Noises[0].Maker, Noisy);
	EXPECT_FLOAT_EQ(Noisy->LastNoiseTime, 10.f);
	EXPECT_FLOAT_EQ(Noisy->LastNoiseLoudness, 1.f);

	const struct
	{
		const char* Case;
		FLOAT Later, Loudness, Offset;
		bool bHeard;
	} Repeats[] = {
		{"same spot at once, as loud", 0.1f, 1.f, 0.f, false},
		{"same spot at once, 1.1 times as loud", 0.1f, 1.1f, 0.f, false},
		{"same spot at once, louder", 0.1f, 1.2f, 0.f, true},
		{"60 units away", 0.1f, 1.f, 60.f, true},
		{"after 0.2 seconds", 0.25f, 1.f, 0.f, true},
	};
	for (const auto& R : Repeats)
	{
		SCOPED_TRACE(R.Case);
		Noisy->LastNoiseTime = 10.f;
		Noisy->LastNoiseLoudness = 1.f;
		Noisy->LastNoiseSpot = FVector(0.f, 0.f, 0.f);
		Noisy->PriorNoiseTime = -100.f;
		Noisy->Location = FVector(0.f, R.Offset, 0.f);
		Info->TimeSeconds = 10.f + R.Later;
		AHearingTestMind::Noises.clear();
		Noisy->BroadcastNoise(R.Loudness);
		EXPECT_EQ(!AHearingTestMind::Noises.empty(), R.bHeard);
	}

	// The second slot: a noise elsewhere soon after is remembered there.
	Info->TimeSeconds = 20.f;
	Noisy->Location = FVector(0.f, 0.f, 0.f);
	Noisy->LastNoiseTime = Noisy->PriorNoiseTime = -100.f;
	Noisy->BroadcastNoise(1.f);
	Info->TimeSeconds = 20.05f;
	Noisy->Location = FVector(0.f, 100.f, 0.f);
	Noisy->BroadcastNoise(0.5f);
	EXPECT_FLOAT_EQ(Noisy->LastNoiseTime, 20.f);
	EXPECT_FLOAT_EQ(Noisy->PriorNoiseTime, 20.05f);
	EXPECT_FLOAT_EQ(Noisy->PriorNoiseLoudness, 0.5f);

	// An enemy that is a player's pawn opens the noise to everybody.
	auto* Human = Spawn<APlayerController>("Human");
	APawn* HumanBody = Spawn<APawn>("HumanBody");
	Human->ActorFlags3 |= AActor::bIsPlayerController;
	Human->Possess(HumanBody);
	Maker->Enemy = HumanBody;
	Info->TimeSeconds = 30.f;
	AHearingTestMind::Noises.clear();
	Noisy->BroadcastNoise(1.f);
	EXPECT_EQ(Listeners(), (std::vector<std::string>{"Stranger", "Mate"}));

	// A noise without an instigating controller reaches nobody.
	Info->TimeSeconds = 40.f;
	AHearingTestMind::Noises.clear();
	Noisy->Instigator = nullptr;
	Noisy->BroadcastNoise(1.f);
	EXPECT_TRUE(AHearingTestMind::Noises.empty());
}

// The aim error's spread by the accuracy record: standalone bounds scaled
// by an aimed shot and by the firing mode's multiplier (modes 0 to 3
// only), the network table, the alternate table, the fatigue blend (the
// script answers 0.5) and a spread never below its least; anything that is
// not a weapon has no record. The error is below the spread.
TEST_F(ControllerHearingWorld, AimErrorSpreadFollowsTheWeaponRecord)
{
	AController* Gunner = Listener("Gunner", FVector(0.f, 0.f, 0.f), "Squad");
	for (FLOAT& Scale : Gunner->AimErrorScale)
		Scale = 2.f;
	AWeapon* Rifle = Spawn<AWeapon>("Rifle");
	FWeaponAccuracy& W = Weapons.Record;
	W.SpreadMin = 100;
	W.SpreadStill = 300;
	W.SpreadStillCrouched = 200;
	W.SpreadMoving = 500;
	W.AimedScale = 0.5f;
	W.NetSpreadMin = 10;
	W.NetSpreadStill = 30;
	W.NetSpreadMoving = 90;
	W.NetAimedScale = 2.f;
	W.AltSpreadMin = 1000;
	W.AltSpreadStill = 3000;
	W.AltAimedSpreadMin = 7;
	W.AltAimedSpreadMax = 9;
	const struct
	{
		const char* Case;
		bool bAlternate, bAimed, bMoving, bCrouched, bNetwork;
		INT Mode;
		bool bWeapon;
		INT Spread;
	} Cases[] = {
		{"standalone, mode 5 unscaled", false, false, false, false, false, 5, true, 200},
		{"standalone, mode 1 doubled", false, false, false, false, false, 1, true, 400},
		{"standalone, mode -1 unscaled", false, false, false, false, false, -1, true, 200},
		{"aimed halves both bounds", false, true, false, false, false, 5, true, 100},
		{"crouched", false, false, false, true, false, 5, true, 150},
		{"moving", false, false, true, false, false, 5, true, 300},
		{"network, moving", false, false, true, false, true, 1, true, 50},
		{"network, aimed", false, true, false, false, true, 1, true, 40},
		{"alternate", true, false, false, false, false, 5, true, 2000},
		{"alternate and aimed: the least", true, true, false, false, false, 5, true, 7},
		{"not a weapon", false, false, false, false, false, 5, false, 0},
	};
	for (const auto& Case : Cases)
	{
		SCOPED_TRACE(Case.Case);
		Gunner->Pawn->Velocity = FVector(Case.bMoving ? 100.f : 0.f, 0.f, 0.f);
		Gunner->Pawn->PawnFlags1 = Case.bCrouched ? APawn::bIsCrouched : 0;
		Info->NetMode = Case.bNetwork ? ALevelInfo::NM_ListenServer : ALevelInfo::NM_Standalone;
		INT Spread = -1;
		const INT Error = Gunner->RandomAimError(Case.bAlternate, Case.bAimed, Case.bWeapon ? (UObject*)Rifle : (UObject*)Gunner->Pawn, Spread, Case.Mode);
		EXPECT_EQ(Spread, Case.Spread);
		EXPECT_GE(Error, 0);
		EXPECT_LE(Error, Spread);
	}
	// A least spread above the most keeps the least.
	W.SpreadMoving = 20;
	INT Spread = 0;
	Gunner->Pawn->Velocity = FVector(100.f, 0.f, 0.f);
	Gunner->Pawn->PawnFlags1 = 0;
	Info->NetMode = ALevelInfo::NM_Standalone;
	Gunner->RandomAimError(0, 0, Rifle, Spread, 5);
	EXPECT_EQ(Spread, 100);

	// The game AI's door reads network play from NetPlayMode (the offline
	// build serves with NetMode 1 but plays standalone), the unit state as
	// the firing mode.
	W.SpreadMoving = 500;
	Gunner->Pawn->Velocity = FVector(0.f, 0.f, 0.f);
	Info->NetMode = ALevelInfo::NM_ListenServer;
	Info->NetPlayMode = 0;
	Gunner->GetAimError(0, 0, Rifle, 1, Spread);
	EXPECT_EQ(Spread, 400);
	Info->NetPlayMode = 1;
	Gunner->GetAimError(0, 0, Rifle, 1, Spread);
	EXPECT_EQ(Spread, 20);
	Info->NetPlayMode = 0;
	Info->NetMode = ALevelInfo::NM_Standalone;
}

// Picking along the firing direction: the best-aligned pawn above BestAim
// (raised to its alignment), the generous vertical help while nothing is
// picked (BestAim unchanged), MaxRange unless the player is zoomed, the dead
// and untargetable left out; PickAnyTarget takes no pawns and nothing 2000
// units or more away; CanSeeLocation refuses a point straight overhead.
TEST_F(ControllerHearingWorld, PicksTheBestAlignedTarget)
{
	AController* Shooter = Listener("Shooter", FVector(0.f, 0.f, 0.f), "Squad");
	auto Target = [&](const TCHAR* Name, FLOAT Degrees, FLOAT Dist, FLOAT Z = 0.f) {
		AController* C = Listener(Name, FVector(0.f, 0.f, 0.f), "Squad");
		const FLOAT R = Degrees * 3.14159265f / 180.f;
		C->Pawn->Location = FVector(Dist * cosf(R), Dist * sinf(R), Z);
		C->Pawn->ActorFlags4 |= AActor::bProjTarget;
		C->Pawn->Health = 100;
		return C->Pawn;
	};
	APawn* TenDegrees = Target("Ten", 10.f, 500.f);
	const FVector Ahead(1.f, 0.f, 0.f);
	FLOAT Aim = 0.9f, Dist = 0.f;
	EXPECT_EQ(Shooter->PickTarget(&Aim, &Dist, Ahead, FVector(0.f, 0.f, 0.f), 1000.f), TenDegrees);
	EXPECT_NEAR(Aim, cosf(10.f * 3.14159265f / 180.f), 1e-5f);
	EXPECT_NEAR(Dist, 500.f, 1e-3f);

	APawn* FiveDegrees = Target("Five", -5.f, 800.f);
	Aim = 0.9f;
	EXPECT_EQ(Shooter->PickTarget(&Aim, &Dist, Ahead, FVector(0.f, 0.f, 0.f), 1000.f), FiveDegrees);
	EXPECT_NEAR(Dist, 800.f, 1e-3f);
	// Out of range, dead or untargetable: the ten-degree pawn again.
	Aim = 0.9f;
	EXPECT_EQ(Shooter->PickTarget(&Aim, &Dist, Ahead, FVector(0.f, 0.f, 0.f), 700.f), TenDegrees);
	FiveDegrees->Health = 0;
	Aim = 0.9f;
	EXPECT_EQ(Shooter->PickTarget(&Aim, &Dist, Ahead, FVector(0.f, 0.f, 0.f), 1000.f), TenDegrees);
	TenDegrees->ActorFlags4 &= ~AActor::bProjTarget;
	Aim = 0.9f;
	EXPECT_EQ(Shooter->PickTarget(&Aim, &Dist, Ahead, FVector(0.f, 0.f, 0.f), 1000.f), nullptr);
	EXPECT_FLOAT_EQ(Aim, 0.9f);

	// Above a downward fire line: flat alignment 0.958 beats 0.9 and the
	// full alignment 0.883 beats 3 x 0.9 - 2; BestAim stays.
	APawn* Above = Target("Above", 0.f, 500.f, 150.f);
	const FVector Down = FVector(1.f, 0.f, -0.2f).NormalOrZero();
	Aim = 0.9f;
	EXPECT_EQ(Shooter->PickTarget(&Aim, &Dist, Down, FVector(0.f, 0.f, 0.f), 1000.f), Above);
	EXPECT_FLOAT_EQ(Aim, 0.9f);
	Aim = 0.97f;
	EXPECT_EQ(Shooter->PickTarget(&Aim, &Dist, Down, FVector(0.f, 0.f, 0.f), 1000.f), nullptr);
	Above->ActorFlags4 &= ~AActor::bProjTarget;

	// A zoomed player ignores MaxRange.
	APawn* Far = Target("Far", 0.f, 3000.f);
	auto* Sniper = Spawn<APlayerController>("Sniper");
	Sniper->ActorFlags3 |= AActor::bIsPlayerController;
	Sniper->Possess(Spawn<APawn>("SniperBody"));
	Sniper->AddController();
	Sniper->DefaultFOV = 85.f;
	Sniper->CurrentFOV = 85.f;
	Aim = 0.f;
	EXPECT_EQ(Sniper->PickTarget(&Aim, &Dist, Ahead, FVector(0.f, 0.f, 0.f), 1000.f), nullptr);
	Sniper->CurrentFOV = 20.f;
	EXPECT_EQ(Sniper->PickTarget(&Aim, &Dist, Ahead, FVector(0.f, 0.f, 0.f), 1000.f), Far);
	// Without out variables the pick still happens.
	EXPECT_EQ(Sniper->PickTarget(nullptr, nullptr, Ahead, FVector(0.f, 0.f, 0.f), 1000.f), Far);

	// PickAnyTarget: a targetable actor within 2000 that is no pawn.
	AActor* Crate = Spawn<AActor>("Crate");
	Crate->Location = FVector(1500.f, 100.f, 0.f);
	Crate->ActorFlags4 |= AActor::bProjTarget;
	AActor* Distant = Spawn<AActor>("Distant");
	Distant->Location = FVector(2000.f, 0.f, 0.f);
	Distant->ActorFlags4 |= AActor::bProjTarget;
	Aim = 0.5f;
	Dist = 0.f;
	EXPECT_EQ(Shooter->PickAnyTarget(&Aim, &Dist, Ahead, FVector(0.f, 0.f, 0.f)), Crate);
	EXPECT_FLOAT_EQ(Aim, 0.5f);
	EXPECT_NEAR(Dist, sqrtf(1500.f * 1500.f + 100.f * 100.f), 1e-2f);

	// CanSeeLocation: straight overhead the doubled-height direction is
	// (0, 0, 1), whose dot with a level view is 0.
	Shooter->Pawn->SightRange = 5000.f;
	Shooter->Rotation = FRotator(0, 0, 0);
	Shooter->Pawn->ViewConeCos = 0.01f;
	EXPECT_FALSE(Shooter->CanSeeLocation(FVector(0.f, 0.f, 500.f)));
	Shooter->Pawn->ViewConeCos = -0.01f;
	EXPECT_TRUE(Shooter->CanSeeLocation(FVector(0.f, 0.f, 500.f)));
	EXPECT_FALSE(Shooter->CanSeeLocation(FVector(0.f, 0.f, 6000.f)));
}

// In a team game a team-mate (same team record) is never picked; without
// teams it is.
TEST_F(ControllerHearingWorld, TeamMatesArePickedOnlyWithoutTeams)
{
	AController* Shooter = Listener("TeamShooter", FVector(0.f, 0.f, 0.f), "Squad");
	AController* Mate = Listener("TeamMate", FVector(500.f, 0.f, 0.f), "Squad");
	Mate->Pawn->ActorFlags4 |= AActor::bProjTarget;
	Mate->Pawn->Health = 100;
	auto* Blue = Spawn<ATeamInfo>("Blue");
	for (AController* C : {Shooter, Mate})
	{
		auto* Record = Spawn<APlayerReplicationInfo>((std::string(C->GetName()) + "Record").c_str());
		Record->Team = Blue;
		C->PlayerReplicationInfo = Record;
	}
	auto* Game = Spawn<AGameInfo>("TeamGame");
	Info->Game = Game;
	FLOAT Aim = 0.5f, Dist = 0.f;
	EXPECT_EQ(Shooter->PickTarget(&Aim, &Dist, FVector(1.f, 0.f, 0.f), FVector(0.f, 0.f, 0.f), 1000.f), Mate->Pawn);
	Game->GameInfoFlags |= AGameInfo::bTeamGame;
	Aim = 0.5f;
	EXPECT_EQ(Shooter->PickTarget(&Aim, &Dist, FVector(1.f, 0.f, 0.f), FVector(0.f, 0.f, 0.f), 1000.f), nullptr);
	Cast<APlayerReplicationInfo>(Mate->PlayerReplicationInfo)->Team = Spawn<ATeamInfo>("Red");
	Aim = 0.5f;
	EXPECT_EQ(Shooter->PickTarget(&Aim, &Dist, FVector(1.f, 0.f, 0.f), FVector(0.f, 0.f, 0.f), 1000.f), Mate->Pawn);
}

// The view cone: within 1000 units everything is seen; beyond, the cosine
// threshold is ViewConeCos up to 1500 units and falls by 1 over the next
// 1000; a pawn whose "GetVisibilityEyeRotation" answers a rotation also
// sees along it. Nothing stands in the way here.
TEST_F(ControllerHearingWorld, SightConeWidensFarOffAndFollowsTheEyes)
{
	UStruct* Rotator = MakeStruct(Map, "Rotator");
	for (const TCHAR* Field : {"Pitch", "Yaw", "Roll"})
		AddScriptProperty(Rotator, UIntProperty::GetClassObject(), Field);
	LinkStruct(Rotator);
	UClass* Eyed = MakeScriptClass(Map, "EyedPawn", APawn::GetClassObject());
	UFunction* F = MakeFunction(Eyed, "GetVisibilityEyeRotation", FF_Event);
	AddStructProperty(F, "ReturnValue", Rotator, PF_Parm | PF_OutParm | PF_ReturnParm);
	LinkFunction(F);
	FScriptAssembler Code;
	Code.Return().RotationConst(0, 16384, 0);
	Code.Byte(0x53);
	Code.InstallInto(F);
	FinishScriptClass(Eyed);

	AController* Looker = Listener("Looker", FVector(0.f, 0.f, 0.f), "Squad");
	APawn* Plain = Looker->Pawn;
	auto* EyedBody = (APawn*)SpawnOf(Eyed, "EyedBody");
	AController* Seen = Listener("Seen", FVector(0.f, 0.f, 0.f), "Other");
	Seen->Pawn->VisibilityLevel = 128;
	const struct
	{
		const char* Case;
		FLOAT Degrees, Distance;
		bool bEyes;
		bool bSeen;
	} Cases[] = {
		{"behind within 1000", 180.f, 999.f, false, true},
		{"ahead at 1200", 0.f, 1200.f, false, true},
		{"aside at 1200", 90.f, 1200.f, false, false},
		{"aside at 1200, eyes turned that way", 90.f, 1200.f, true, true},
		{"aside at 1500", 90.f, 1500.f, false, false},
		{"aside at 3000: the cone is 1 wider", 90.f, 3000.f, false, true},
		{"60 degrees off at 2000", 60.f, 2000.f, false, true},
		{"60 degrees off at 1700", 60.f, 1700.f, false, false},
		{"120 degrees off at 3000", 120.f, 3000.f, false, false},
	};
	for (const auto& Case : Cases)
	{
		SCOPED_TRACE(Case.Case);
		Looker->Possess(Case.bEyes ? EyedBody : Plain);
		Looker->Rotation = FRotator(0, 0, 0);
		Looker->Pawn->Location = FVector(0.f, 0.f, 0.f);
		Looker->Pawn->SightRange = 10000.f;
		Looker->Pawn->ViewConeCos = 0.9f;
		const FLOAT R = Case.Degrees * 3.14159265f / 180.f;
		Seen->Pawn->Location = FVector(Case.Distance * cosf(R), Case.Distance * sinf(R), 0.f);
		EXPECT_EQ(Looker->CanSee(Seen->Pawn, 0) != 0, Case.bSeen);
	}
}

// The natives read their operands in order and answer as the operations:
// left-out out variables are not written, and without a pawn the answers
// are none and false.
TEST_F(ControllerHearingWorld, TargetingAndSightNativesAnswerAsTheOperations)
{
	constexpr INT NATIVE_HearingPickTarget = 3501, NATIVE_HearingCanSee = 3502, NATIVE_HearingCanSeeLocation = 3503,
				  NATIVE_HearingLineOfSightTo = 3504;
	ASSERT_TRUE(BindEngineNative(NATIVE_HearingPickTarget, "intAControllerexecPickTarget"));
	ASSERT_TRUE(BindEngineNative(NATIVE_HearingCanSee, "intAControllerexecCanSee"));
	ASSERT_TRUE(BindEngineNative(NATIVE_HearingCanSeeLocation, "intAControllerexecCanSeeLocation"));
	ASSERT_TRUE(BindEngineNative(NATIVE_HearingLineOfSightTo, "intAControllerexecLineOfSightTo"));
	AController* Shooter = Listener("NativeShooter", FVector(0.f, 0.f, 0.f), "Squad");
	AController* Target = Listener("NativeTarget", FVector(600.f, 0.f, 0.f), "Squad");
	Target->Pawn->ActorFlags4 |= AActor::bProjTarget;
	Target->Pawn->Health = 100;
	Shooter->Pawn->SightRange = 5000.f;
	Shooter->Pawn->ViewConeCos = 0.5f;

	auto Pick = [&](FLOAT MaxRange) {
		FScriptAssembler Code;
		Code.Native(NATIVE_HearingPickTarget).Byte(EX_Nothing).Byte(EX_Nothing).VectorConst(1.f, 0.f, 0.f).VectorConst(0.f, 0.f, 0.f);
		Code.FloatConst(MaxRange).EndParms();
		UObject* Result = nullptr;
		RunScriptStatements(Shooter, Map, Code, 1, &Result, sizeof(Result));
		return Result;
	};
	EXPECT_EQ(Pick(1000.f), Target->Pawn);
	EXPECT_EQ(Pick(500.f), nullptr);

	auto Ask = [&](FScriptAssembler& Code) {
		INT Result = -1;
		RunScriptStatements(Shooter, Map, Code, 1, &Result, sizeof(Result));
		return Result;
	};
	FScriptAssembler SeeCode;
	SeeCode.Native(NATIVE_HearingCanSee).ObjectConst(Target->Pawn).EndParms();
	EXPECT_EQ(Ask(SeeCode), 1);
	FScriptAssembler LineCode;
	LineCode.Native(NATIVE_HearingLineOfSightTo).ObjectConst(Target->Pawn).EndParms();
	EXPECT_EQ(Ask(LineCode), 1);
	FScriptAssembler AheadCode;
	AheadCode.Native(NATIVE_HearingCanSeeLocation).VectorConst(800.f, 0.f, 0.f).EndParms();
	EXPECT_EQ(Ask(AheadCode), 1);
	FScriptAssembler BehindCode;
	BehindCode.Native(NATIVE_HearingCanSeeLocation).VectorConst(-800.f, 0.f, 0.f).EndParms();
	EXPECT_EQ(Ask(BehindCode), 0);

	Shooter->UnPossess();
	EXPECT_EQ(Pick(1000.f), nullptr);
	FScriptAssembler NoPawnSee;
	NoPawnSee.Native(NATIVE_HearingCanSee).ObjectConst(Target->Pawn).EndParms();
	EXPECT_EQ(Ask(NoPawnSee), 0);
	FScriptAssembler NoPawnLocation;
	NoPawnLocation.Native(NATIVE_HearingCanSeeLocation).VectorConst(800.f, 0.f, 0.f).EndParms();
	EXPECT_EQ(Ask(NoPawnLocation), 0);
}
