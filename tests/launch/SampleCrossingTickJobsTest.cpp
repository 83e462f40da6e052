// The tank guns' tick jobs on the offline tank map as qoroff loads and
// runs it, after the guns' first beats: on probe guns bound to the
// sample's Sherman and Panzer IV whose script counts the firing events
// and answers "ResetTurret" (the secondary target and its reaction
// times, the coaxial burst's end, the commander rule, the scripted tank,
// the turret reset's delay and rest, the Panzer IV's main-gun shot after
// its settle delay, the bow gun's burst outliving its target, the
// Sherman's bow gun facing the hull only in rider mode, rider mode started
// by a manned top gun and the top gun's turret wait released by the
// reset, the sample's Panzer main gun's shell).
#include "tests/launch/SampleRunFixture.h"
#include "devkit/game/GameScriptCode.h"
#include "devkit/game/SampleCrossingShells.h"
#include "devkit/script/ScriptBuilder.h"
#include "engine/actor/InfoActors.h"
#include "engine/actor/GameInfos.h"
#include "engine/game_engine/GameEngine.h"
#include "engine/level/Level.h"
#include "game/vehicles/TankCommander.h"
#include "game/ai/sight/SeeAndSuppressCache.h"
#include "game/vehicles/TankGunTickRules.h"
#include "game/vehicles/TankGuns.h"
#include "game/vehicles/TankTopGuns.h"

#include <gtest/gtest.h>

namespace
{
	constexpr INT TicksFrames = 60;

	// class <Name> extends <Gun>;
	// var int Main, Coax, Bow, Resets; var bool ResetAnswer;
	// event FireMainGun(int Unused) { Main += 1; }   (and Coax, Bow)
	// event bool ResetTurret(float DeltaTime) { Resets += 1; return ResetAnswer; }
	UClass* TickProbeClass(const char* Name, UClass* Gun)
	{
		UPackage* Package = UObject::CreatePackage(nullptr, "TankTickTest");
		if (UClass* Found = FindObject<UClass>(Package, Name))
			return Found;
		UClass* Class = MakeScriptClass(Package, Name, Gun);
		UProperty* Resets = AddScriptProperty(Class, IntKind(), "Resets");
		UProperty* Answer = AddScriptProperty(Class, BoolKind(), "ResetAnswer");
		for (auto [Event, Counter] : {std::pair{"FireMainGun", "Main"}, std::pair{"FireCoaxGun", "Coax"}, std::pair{"FireBowGun", "Bow"}})
		{
			UProperty* Count = AddScriptProperty(Class, IntKind(), Counter);
			UFunction* F = MakeFunction(Class, Event, FF_Event);
			AddGameParm(F, IntKind(), "Unused");
			LinkFunction(F);
			FScriptAssembler Code;
			Code.Token(Tok::Let).Instance(Count).Native(GameNative::AddIntInt).Instance(Count).Token(Tok::IntOne).EndParms();
			FinishGameScript(Code, F);
		}
		{
			UFunction* F = MakeFunction(Class, "ResetTurret", FF_Event);
			AddGameParm(F, FloatKind(), "DeltaTime");
			AddGameReturn(F, BoolKind());
			LinkFunction(F);
			FScriptAssembler Code;
			Code.Token(Tok::Let).Instance(Resets).Native(GameNative::AddIntInt).Instance(Resets).Token(Tok::IntOne).EndParms();
			Code.Return().Instance(Answer);
			EndGameScript(Code, F);
		}
		FinishScriptClass(Class);
		return Class;
	}

	template<class T> T& Member(UObject* O, const char* Name)
	{
		UProperty* P = FindScriptMember(O->GetClass(), Name);
		EXPECT_NE(P, nullptr) << Name;
		static T Dummy{};
		return P ? *(T*)((BYTE*)O + P->Offset) : Dummy;
	}
	INT Count(UObject* Probe, const char* Name) { return Member<INT>(Probe, Name); }

	class FSampleCrossingTickJobsTest : public FSampleRunTest
	{
	protected:
		static AActor* Find(UGameEngine* Engine, const char* Name) { return FindActor(Engine->CurrentLevel, Name); }

		// The crossing's plain game info holds no see-and-suppress cache (the
		// story rules make one): the check gets one of its own, the game's put
		// back when it ends.
		struct FSightCache
		{
			AGameInfo* Game = nullptr;
			UISeeAndSuppressCache* Before = nullptr;
			explicit FSightCache(UGameEngine* Engine) : Game(Cast<AGameInfo>(Engine->CurrentLevel->GetLevelInfo()->Game))
			{
				EXPECT_NE(Game, nullptr);
				if (!Game)
					return;
				Before = Game->SeeAndSuppressCache;
				auto* Cache = (USeeAndSuppressCache*)UObject::ConstructObject(USeeAndSuppressCache::GetClassObject(), UObject::GetTransientPackage(), FName(), 0);
				Cache->Initialize();
				Game->SeeAndSuppressCache = Cache;
			}
			~FSightCache()
			{
				if (Game)
					Game->SeeAndSuppressCache = Before;
			}
		};

		template<class TGun, class TTank, class TController> TGun* SpawnProbe(UGameEngine* Engine, const char* Name, TTank* Tank)
		{
			UClass* Class = TickProbeClass(Name, TGun::GetClassObject());
			EXPECT_NE(Class, nullptr);
			auto* Gun = Class ? Cast<TGun>(Engine->CurrentLevel->SpawnActor(Class, FName(), Tank->Location, FRotator(0, 0, 0))) : nullptr;
			EXPECT_NE(Gun, nullptr);
			if (!Gun)
				return nullptr;
			auto* Driver = Cast<TController>(Tank->Controller);
			EXPECT_NE(Driver, nullptr);
			Gun->Tank = Gun->GunTank = Tank;
			Gun->SightController = Gun->GunTankController = Driver;
			Gun->ReactionDelayMin = 2.f;
			Gun->ReactionDelayMax = 3.f;
			return Driver ? Gun : nullptr;
		}
	};

	// A record of A at the head of Gun's queue, made current.
	void MakeCurrent(ATankGunController* Gun, AActor* A, BYTE bMainGunTarget)
	{
		Gun->Targets.Empty();
		const INT i = Gun->Targets.AddZeroed();
		Gun->Targets[i].Target = A;
		Gun->Targets[i].AimLocation = A->Location;
		Gun->Targets[i].bMainGunTarget = bMainGunTarget;
		Gun->CurrentTarget = A;
		Gun->CurrentTargetIndex = i;
	}
}

TEST_F(FSampleCrossingTickJobsTest, TheMainGunsTickJobsOnProbeGunsOfTheLoadedCrossing)
{
	const FFrameChecks Checks = {{TicksFrames, [&](UGameEngine* Engine) {
									  auto* Sherman = Cast<ATankSherman>(Find(Engine, "Sherman0"));
									  auto* Panzer = Cast<ATankPanzerIV>(Find(Engine, "PanzerIV0"));
									  auto* German = Cast<APawn>(Find(Engine, "GermanOnRise0"));
									  ASSERT_TRUE(Sherman && Panzer && German);
									  const FSightCache Sight(Engine);
									  const FLOAT Now = Engine->CurrentLevel->GetLevelInfo()->TimeSeconds;
									  auto* Gun = SpawnProbe<ATankShermanMainGunController, ATankSherman, ATankShermanController>(Engine, "ShermanTickProbe", Sherman);
									  ASSERT_NE(Gun, nullptr);
									  ATankShermanController* Driver = Gun->GunTankController;
									  const DWORD SavedFlags = Driver->TankFlags;
									  Driver->TankFlags &= ~(ATankController::bScripted | ATankController::bMoving);
									  Gun->SecondaryShotInterval = 4.f;
									  // The sample's own main gun may hold the German already: the
									  // probe takes him up anew.
									  Driver->MainGunTarget = Driver->SecondaryGunTarget = nullptr;

									  // An infantryman without the record's main-gun mark becomes the
									  // secondary target, faced without the hull's flag; a gun idle
									  // more than 5 s reacts within its delay, the next shot at him
									  // after the interval and up to 2 s.
									  Gun->ReadyToFireTime = Now - 6.f;
									  MakeCurrent(Gun, German, 0);
									  Gun->TankShermanMainGunTickJob(0.f);
									  EXPECT_EQ(Driver->SecondaryGunTarget, German);
									  EXPECT_EQ(Driver->MainGunTarget, nullptr);
									  EXPECT_EQ(Driver->FaceTarget, German);
									  EXPECT_FALSE(Driver->TankFlags & ATankController::bFaceTarget);
									  EXPECT_EQ(Gun->TargetAcquiredTime, Now);
									  EXPECT_GE(Gun->ReadyToFireTime, Now + 2.f);
									  EXPECT_LT(Gun->ReadyToFireTime, Now + 3.f);
									  EXPECT_GE(Gun->NextSecondaryShotTime, Gun->ReadyToFireTime + 4.f);
									  EXPECT_LT(Gun->NextSecondaryShotTime, Gun->ReadyToFireTime + 6.f);
									  // The same target again takes nothing up; a switch soon after
									  // reacts in 0.5 to 1 s, the Panzer (armour) as main-gun target
									  // with the hull facing it.
									  const FLOAT Ready = Gun->ReadyToFireTime;
									  Gun->TankShermanMainGunTickJob(0.f);
									  EXPECT_EQ(Gun->ReadyToFireTime, Ready);
									  Gun->ReadyToFireTime = Now - 1.f;
									  MakeCurrent(Gun, Panzer, 0);
									  Gun->TankShermanMainGunTickJob(0.f);
									  EXPECT_EQ(Driver->MainGunTarget, Panzer);
									  EXPECT_EQ(Driver->SecondaryGunTarget, nullptr);
									  EXPECT_EQ(Driver->FaceTarget, Panzer);
									  EXPECT_TRUE(Driver->TankFlags & ATankController::bFaceTarget);
									  EXPECT_GE(Gun->ReadyToFireTime, Now + 0.5f);
									  EXPECT_LT(Gun->ReadyToFireTime, Now + 1.f);
									  // The record's mark makes the German a main-gun target too.
									  MakeCurrent(Gun, German, 1);
									  Gun->TankShermanMainGunTickJob(0.f);
									  EXPECT_EQ(Driver->MainGunTarget, German);

									  // The commander rule: none, dead, or clear to fire allow; a
									  // living one without the flag holds.
									  if (auto* Commander = Cast<ATankCommanderPawn>(Sherman->CommanderPawn))
									  {
										  const INT Health = Commander->Health;
										  const DWORD Flags = Commander->CommanderFlags;
										  const struct
										  {
											  INT Health;
											  bool bClear, bAllows;
										  } Rule[] = {{100, false, false}, {100, true, true}, {0, false, true}, {-5, false, true}};
										  for (const auto& R : Rule)
										  {
											  Commander->Health = R.Health;
											  Commander->CommanderFlags = R.bClear ? (Flags | ATankCommanderPawn::bClearToFire) : (Flags & ~ATankCommanderPawn::bClearToFire);
											  EXPECT_EQ(TankCommanderAllowsFire(Sherman), R.bAllows) << R.Health << " " << R.bClear;
										  }
										  Commander->Health = Health;
										  Commander->CommanderFlags = Flags;
									  }
									  else
										  ADD_FAILURE() << "the sample's Sherman has a commander";
									  APawn* SavedCommander = Sherman->CommanderPawn;
									  Sherman->CommanderPawn = nullptr;
									  EXPECT_TRUE(TankCommanderAllowsFire(Sherman));
									  Sherman->CommanderPawn = SavedCommander;

									  // Scripted: the target stays in rider mode, nothing is taken up,
									  // a main-gun target set by script is aimed at but never fired on.
									  Driver->TankFlags |= ATankController::bScripted;
									  Driver->MainGunTarget = Panzer;
									  Driver->SecondaryGunTarget = nullptr;
									  Gun->GunFlags |= ATankShermanMainGunController::bRiderMode;
									  MakeCurrent(Gun, German, 0);
									  Gun->ReadyToFireTime = Now - 1.f;
									  const FLOAT Acquired = Gun->TargetAcquiredTime;
									  Sherman->NextMainGunFireTime = Now - 1.f;
									  const INT SavedYaw = Sherman->TurretYaw;
									  for (INT i = 0; i < 20; i++)
										  Gun->TankShermanMainGunTickJob(0.5f);
									  EXPECT_EQ(Gun->CurrentTarget, German);
									  EXPECT_EQ(Driver->MainGunTarget, Panzer);
									  EXPECT_EQ(Gun->TargetAcquiredTime, Acquired);
									  EXPECT_TRUE(Gun->GunControllerFlags & ATankGunController::bOnTarget);
									  EXPECT_EQ(Count(Gun, "Main"), 0);
									  Gun->GunFlags &= ~ATankShermanMainGunController::bRiderMode;
									  // Unscripted with the commander clear (or none), the loaded gun on
									  // target fires once and reloads for the reload time and up to 2 s.
									  Driver->TankFlags &= ~ATankController::bScripted;
									  Sherman->CommanderPawn = nullptr;
									  MakeCurrent(Gun, Panzer, 0);
									  Gun->TankShermanMainGunTickJob(0.f);
									  Gun->ReadyToFireTime = Now - 1.f;
									  Gun->TankShermanMainGunTickJob(0.f);
									  EXPECT_EQ(Count(Gun, "Main"), 1);
									  EXPECT_GE(Sherman->NextMainGunFireTime, Now + Sherman->MainGunReloadTime);
									  EXPECT_LT(Sherman->NextMainGunFireTime, Now + Sherman->MainGunReloadTime + 2.f);
									  Gun->TankShermanMainGunTickJob(0.f);
									  EXPECT_EQ(Count(Gun, "Main"), 1);
									  Sherman->CommanderPawn = SavedCommander;

									  // A coaxial burst: past its end it stops; before, a shot each
									  // time the tank's coaxial time has passed.
									  Gun->GunFlags |= ATankShermanMainGunController::bBursting;
									  Gun->BurstEndTime = Now + 1.f;
									  Sherman->NextCoaxFireTime = Now - 1.f;
									  Gun->TankShermanMainGunTickJob(0.f);
									  EXPECT_EQ(Count(Gun, "Coax"), 1);
									  Gun->BurstEndTime = Now - 0.01f;
									  Gun->TankShermanMainGunTickJob(0.f);
									  EXPECT_FALSE(Gun->GunFlags & ATankShermanMainGunController::bBursting);
									  EXPECT_EQ(Count(Gun, "Coax"), 1);

									  // Every target gone: the targets drop at once, the turret turns
									  // back only after the delay and only away from rest; the script's
									  // answer keeps the reset going.
									  Gun->CurrentTarget = nullptr;
									  Gun->TurretResetDelay = 3.f;
									  Sherman->TurretYaw = 1000;
									  Gun->TankShermanMainGunTickJob(0.f);
									  EXPECT_EQ(Driver->MainGunTarget, nullptr);
									  EXPECT_EQ(Gun->TargetLostTime, Now);
									  EXPECT_EQ(Gun->TargetAcquiredTime, -1.f);
									  EXPECT_EQ(Count(Gun, "Resets"), 0);
									  Gun->TargetLostTime = Now - 3.5f;
									  Member<UBOOL>(Gun, "ResetAnswer") = 1;
									  Gun->TankShermanMainGunTickJob(0.f);
									  EXPECT_EQ(Count(Gun, "Resets"), 1);
									  EXPECT_TRUE(Gun->GunFlags & ATankShermanMainGunController::bResettingTurret);
									  Member<UBOOL>(Gun, "ResetAnswer") = 0;
									  Gun->TankShermanMainGunTickJob(0.f);
									  EXPECT_EQ(Count(Gun, "Resets"), 2);
									  EXPECT_FALSE(Gun->GunFlags & ATankShermanMainGunController::bResettingTurret);
									  Sherman->TurretYaw = 0;
									  Sherman->GunPitch = 0;
									  Gun->TankShermanMainGunTickJob(0.f);
									  EXPECT_EQ(Count(Gun, "Resets"), 2);

									  // Someone mans the top gun: rider mode starts with the turret's
									  // reset, the target dropped; the player is not on the tank, so it
									  // ends again within the frame. The reset coming to rest lets the
									  // top gun's script go on, its wait's end moved on by the wait.
									  auto* Top = Cast<AWeapUSSherman50cal>(Sherman->TopMachineGun);
									  ASSERT_NE(Top, nullptr) << "the map's Sherman carries its top gun";
									  EXPECT_EQ(Top->GunMount, Sherman);
									  EXPECT_EQ(Top->UserPawn, nullptr);
									  Sherman->TurretYaw = 1000;
									  MakeCurrent(Gun, German, 0);
									  Gun->TargetLostTime = Now;
									  Gun->TankShermanMainGunTickJob(0.f);
									  EXPECT_EQ(Gun->CurrentTarget, German) << "nobody at the top gun";
									  EXPECT_EQ(Count(Gun, "Resets"), 2);
									  Top->UserPawn = German;
									  Top->TopGunFlags |= AWeapUSSherman50cal::bWaitingForTurret;
									  Top->WaitStartTime = Now - 2.f;
									  Top->WaitDeadline = Now + 1.f;
									  Member<UBOOL>(Gun, "ResetAnswer") = 1;
									  Gun->TankShermanMainGunTickJob(0.f);
									  EXPECT_EQ(Gun->CurrentTarget, nullptr);
									  EXPECT_EQ(Count(Gun, "Resets"), 3) << "the reset started without its delay";
									  EXPECT_TRUE(Gun->GunFlags & ATankShermanMainGunController::bResettingTurret);
									  EXPECT_FALSE(Gun->GunFlags & ATankShermanMainGunController::bRiderMode) << "the player is not on the tank";
									  EXPECT_TRUE(Top->TopGunFlags & AWeapUSSherman50cal::bWaitingForTurret) << "still turning";
									  Member<UBOOL>(Gun, "ResetAnswer") = 0;
									  Gun->TankShermanMainGunTickJob(0.f);
									  EXPECT_FALSE(Gun->GunFlags & ATankShermanMainGunController::bResettingTurret);
									  EXPECT_FALSE(Top->TopGunFlags & AWeapUSSherman50cal::bWaitingForTurret);
									  EXPECT_FLOAT_EQ(Top->WaitDeadline, Now + 3.f);
									  Top->UserPawn = nullptr;

									  Sherman->TurretYaw = SavedYaw;
									  Driver->TankFlags = SavedFlags;
									  Gun->Destroy();
								  }}};
	RunChecking(BUILD_Offline, "M02_CROSSING.jexmap", std::string(QOR_REPLAY_DIR) + "/M02_CROSSING.input", TicksFrames, Checks);
}

TEST_F(FSampleCrossingTickJobsTest, ThePanzersShotAfterItsSettleDelayAndTheBowGunsBurstOnTheLoadedCrossing)
{
	const FFrameChecks Checks = {{TicksFrames, [&](UGameEngine* Engine) {
									  auto* Sherman = Cast<ATankSherman>(Find(Engine, "Sherman0"));
									  auto* Panzer = Cast<ATankPanzerIV>(Find(Engine, "PanzerIV0"));
									  auto* German = Cast<APawn>(Find(Engine, "GermanOnRise0"));
									  ASSERT_TRUE(Sherman && Panzer && German);
									  const FSightCache Sight(Engine);
									  const FLOAT Now = Engine->CurrentLevel->GetLevelInfo()->TimeSeconds;

									  auto* Gun = SpawnProbe<ATankPanzerIVMainGunController, ATankPanzerIV, ATankPanzerIVController>(Engine, "PanzerTickProbe", Panzer);
									  ASSERT_NE(Gun, nullptr);
									  ATankPanzerIVController* Driver = Gun->GunTankController;
									  const DWORD SavedFlags = Driver->TankFlags;
									  Driver->TankFlags &= ~ATankController::bScripted;
									  // Every target is a main-gun target; the loaded gun on target
									  // fires SettleDelay after it first was, not before.
									  Gun->SettleDelay = 0.5f;
									  Gun->FireAtTime = -1.f;
									  Gun->ReadyToFireTime = Now - 1.f;
									  MakeCurrent(Gun, German, 0);
									  Gun->TankPanzerIVMainGunTickJob(0.f);
									  EXPECT_EQ(Driver->MainGunTarget, German);
									  Gun->ReadyToFireTime = Now - 1.f;
									  Panzer->NextMainGunFireTime = Now - 1.f;
									  for (INT i = 0; i < 20 && Gun->FireAtTime < 0.f; i++)
										  Gun->TankPanzerIVMainGunTickJob(0.5f);
									  EXPECT_EQ(Gun->FireAtTime, Now + 0.5f);
									  EXPECT_EQ(Count(Gun, "Main"), 0);
									  Gun->FireAtTime = Now - 0.01f;
									  Gun->TankPanzerIVMainGunTickJob(0.f);
									  EXPECT_EQ(Count(Gun, "Main"), 1);
									  EXPECT_EQ(Gun->FireAtTime, -1.f);
									  Driver->TankFlags = SavedFlags;
									  Gun->Destroy();

									  // The bow gun: its target lost, a running burst still fires until
									  // its end, then stops.
									  auto* Bow = SpawnProbe<ATankPanzerIVBowGunController, ATankPanzerIV, ATankPanzerIVController>(Engine, "PanzerBowProbe", Panzer);
									  ASSERT_NE(Bow, nullptr);
									  MakeCurrent(Bow, German, 0);
									  Bow->ReadyToFireTime = Now - 6.f;
									  Bow->TankPanzerIVBowGunTickJob(0.f);
									  EXPECT_EQ(Driver->BowGunTarget, German);
									  EXPECT_GE(Bow->ReadyToFireTime, Now + 2.f);
									  Bow->GunFlags |= ATankPanzerIVBowGunController::bBursting;
									  Bow->BurstEndTime = Now + 1.f;
									  Panzer->NextBowGunFireTime = Now - 1.f;
									  Bow->CurrentTarget = nullptr;
									  Bow->TankPanzerIVBowGunTickJob(0.f);
									  EXPECT_EQ(Driver->BowGunTarget, nullptr);
									  EXPECT_EQ(Bow->TargetLostTime, Now);
									  EXPECT_EQ(Count(Bow, "Bow"), 1);
									  Bow->BurstEndTime = Now - 0.01f;
									  Bow->TankPanzerIVBowGunTickJob(0.f);
									  EXPECT_FALSE(Bow->GunFlags & ATankPanzerIVBowGunController::bBursting);
									  EXPECT_EQ(Count(Bow, "Bow"), 1);
									  Bow->Destroy();

									  // The Sherman's bow gun faces the hull to its own target only
									  // while the main gun is in rider mode (the tank standing).
									  auto* ShermanBow = SpawnProbe<ATankShermanBowGunController, ATankSherman, ATankShermanController>(Engine, "ShermanBowProbe", Sherman);
									  ASSERT_NE(ShermanBow, nullptr);
									  ATankShermanController* ShermanDriver = ShermanBow->GunTankController;
									  auto* Main = Cast<ATankShermanMainGunController>(ShermanDriver->MainGunController);
									  ASSERT_NE(Main, nullptr);
									  const DWORD SavedShermanFlags = ShermanDriver->TankFlags, SavedMainFlags = Main->GunFlags;
									  AActor* SavedFace = ShermanDriver->FaceTarget;
									  ShermanDriver->TankFlags &= ~ATankController::bMoving;
									  for (const bool bRider : {false, true})
									  {
										  Main->GunFlags = bRider ? (SavedMainFlags | ATankShermanMainGunController::bRiderMode) : (SavedMainFlags & ~ATankShermanMainGunController::bRiderMode);
										  ShermanDriver->FaceTarget = Panzer;
										  MakeCurrent(ShermanBow, German, 0);
										  ShermanBow->TankShermanBowGunTickJob(0.f);
										  ShermanBow->ReadyToFireTime = Now - 1.f;
										  ShermanBow->TankShermanBowGunTickJob(0.f);
										  EXPECT_EQ(ShermanDriver->FaceTarget, bRider ? (AActor*)German : (AActor*)Panzer) << bRider;
									  }
									  Main->GunFlags = SavedMainFlags;
									  ShermanDriver->TankFlags = SavedShermanFlags;
									  ShermanDriver->FaceTarget = SavedFace;
									  ShermanBow->Destroy();

									  // The sample's own Panzer main gun answers its shot with a shell
									  // flying at its target, the Panzer its instigator; the shell
									  // passes its own tank and costs the Sherman its damage.
									  ATankPanzerIVMainGunController* PanzerMain = nullptr;
									  for (INT i = 0; !PanzerMain && i < Engine->CurrentLevel->Actors.Num; i++)
										  if (auto* G = Cast<ATankPanzerIVMainGunController>(Engine->CurrentLevel->Actors[i]); G && G->GunTank == Panzer)
											  PanzerMain = G;
									  ASSERT_NE(PanzerMain, nullptr);
									  AActor* SavedTarget = PanzerMain->CurrentTarget;
									  PanzerMain->CurrentTarget = Sherman;
									  const INT Before = Engine->CurrentLevel->Actors.Num;
									  RaiseTankGunFire(PanzerMain, AIEVENT_FireMainGun);
									  PanzerMain->CurrentTarget = SavedTarget;
									  AActor* Shell = nullptr;
									  for (INT i = Before; i < Engine->CurrentLevel->Actors.Num; i++)
										  if (AActor* A = Engine->CurrentLevel->Actors[i]; A && std::string(A->GetClass()->GetName()) == "SampleTankShell")
											  Shell = A;
									  ASSERT_NE(Shell, nullptr);
									  EXPECT_EQ(Shell->Instigator, Panzer);
									  EXPECT_GT((Shell->Velocity | (Sherman->Location - Shell->Location)), 0.f) << "toward the target";
									  const INT Health = Sherman->Health;
									  Shell->SendObjectEvent(NAME_Touch, Panzer);
									  EXPECT_FALSE(Shell->IsPendingDelete()) << "it passes its own tank";
									  Shell->SendObjectEvent(NAME_Touch, Sherman);
									  EXPECT_EQ(Sherman->Health, Health - SampleShellDamage);
									  EXPECT_TRUE(Shell->IsPendingDelete());
									  Sherman->Health = Health;
								  }}};
	RunChecking(BUILD_Offline, "M02_CROSSING.jexmap", std::string(QOR_REPLAY_DIR) + "/M02_CROSSING.input", TicksFrames, Checks);
}
