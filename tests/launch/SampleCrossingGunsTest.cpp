// The tank gun controllers' cases on the offline tank map as qoroff loads
// and runs it: after the guns' first beat, on the sample's gun controllers
// (the angle step, a friend beyond the target, the clear shot's 499 and
// 500, the same target added twice, the top three, the exposure with the
// eye seen and the body hidden, the aim steps' half turn, elevation limit,
// 500-unit window (also from the tank's place without a mesh), a gun
// bound to another model doing nothing, and the bow-gun limit with its
// one hull turn) and on a probe
// gun bound to the Sherman whose script answers the scoring's questions
// (the proximity term's ends and a range of 0, the arc factor's ends, the
// re-scoring gate, the player term's weight, the script's override, all
// weights 0, an index past the queue).
#include "tests/launch/SampleRunFixture.h"
#include "devkit/game/GameScriptCode.h"
#include "devkit/game/SampleCrossingGuns.h"
#include "devkit/script/ScriptBuilder.h"
#include "engine/actor/InfoActors.h"
#include "engine/game_engine/GameEngine.h"
#include "engine/level/Level.h"
#include "engine/pawn/Controllers.h"
#include "game/rules/FireOrigins.h"
#include "game/vehicles/TankGuns.h"

#include <gtest/gtest.h>

#include <climits>
#include <cmath>

namespace
{
	constexpr INT GunsFrames = 40;

	// class GunProbe extends TankShermanMainGunController;
	// var vector Facing; var float ToMe, ToTarget, Override; var int Contacts;
	// event vector GetGunControllerRotation() { return Facing; }
	// event float GetTargetExposureToMe(Actor A) { return ToMe; }
	// event float GetExposureToTarget(Actor A) { return ToTarget; }
	// event SetContactedTarget(int Index) { Contacts += 1; }
	// event AdjustTargetPriority(int Index)
	// { if (Override >= 0) Targets[Index].Priority = Override; }
	UClass* GunProbeClass()
	{
		UPackage* Package = UObject::CreatePackage(nullptr, "TankGunTest");
		if (UClass* Found = FindObject<UClass>(Package, "GunProbe"))
			return Found;
		UStruct* Vector = FindObject<UStruct>(AActor::GetClassObject()->GetOuter(), "Vector");
		UStruct* Record = FindObject<UStruct>(ATankGunController::GetClassObject()->GetOuter(), "TankTarget");
		UProperty* Targets = FindScriptMember(ATankGunController::GetClassObject(), "Targets");
		UProperty* Priority = Record ? FindScriptMember(Record, "Priority") : nullptr;
		if (!Vector || !Priority || !Targets)
			return nullptr;
		UClass* Class = MakeScriptClass(Package, "GunProbe", ATankShermanMainGunController::GetClassObject());
		UProperty* Facing = AddStructProperty(Class, "Facing", Vector);
		UProperty* ToMe = AddScriptProperty(Class, FloatKind(), "ToMe");
		UProperty* ToTarget = AddScriptProperty(Class, FloatKind(), "ToTarget");
		UProperty* Override = AddScriptProperty(Class, FloatKind(), "Override");
		UProperty* Contacts = AddScriptProperty(Class, IntKind(), "Contacts");
		{
			UFunction* F = MakeFunction(Class, "GetGunControllerRotation", FF_Event);
			AddStructProperty(F, "ReturnValue", Vector, PF_Parm | PF_OutParm | PF_ReturnParm);
			LinkFunction(F);
			FScriptAssembler Code;
			Code.Return().Instance(Facing);
			EndGameScript(Code, F);
		}
		for (auto [Name, Answer] : {std::pair{"GetTargetExposureToMe", ToMe}, std::pair{"GetExposureToTarget", ToTarget}})
		{
			UFunction* F = MakeFunction(Class, Name, FF_Event);
			AddGameParm(F, ObjectKind(), "A", 0, AActor::GetClassObject());
			AddGameReturn(F, FloatKind());
			LinkFunction(F);
			FScriptAssembler Code;
			Code.Return().Instance(Answer);
			EndGameScript(Code, F);
		}
		{
			UFunction* F = MakeFunction(Class, "SetContactedTarget", FF_Event);
			AddGameParm(F, IntKind(), "Index");
			LinkFunction(F);
			FScriptAssembler Code;
			Code.Token(Tok::Let).Instance(Contacts).Native(GameNative::AddIntInt).Instance(Contacts).Token(Tok::IntOne).EndParms();
			FinishGameScript(Code, F);
		}
		{
			UFunction* F = MakeFunction(Class, "AdjustTargetPriority", FF_Event);
			UProperty* Index = AddGameParm(F, IntKind(), "Index");
			LinkFunction(F);
			FScriptAssembler Code;
			const INT Keep = Code.JumpIfNotForward();
			Code.Native(GameNative::GreaterEqualFloatFloat).Instance(Override).FloatConst(0.f).EndParms();
			Code.Token(Tok::Let).Token(Tok::StructMember).Object(Priority).Token(Tok::DynArrayElement).Local(Index).Instance(Targets);
			Code.Instance(Override);
			Code.PatchHere(Keep);
			FinishGameScript(Code, F);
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

	// A queued record of A, seen now and aimed at its place (so ranked).
	FTankTarget& Queue(ATankGunController* Gun, AActor* A, FLOAT Now)
	{
		const INT i = Gun->Targets.AddZeroed();
		FTankTarget& R = Gun->Targets[i];
		R.Target = A;
		R.AimLocation = A->Location;
		R.SeenTime = Now;
		return R;
	}

	class FSampleCrossingGunsTest : public FSampleRunTest
	{
	protected:
		static AActor* Find(UGameEngine* Engine, const char* Name) { return FindActor(Engine->CurrentLevel, Name); }
	};

	// The gun's world yaw and pitch, as the main-gun aim step reads them.
	INT GunYaw(ATank* T) { return (T->Rotation.Yaw - T->TurretYaw) & 0xFFFF; }
	FVector GunBoneOrigin(ATank* T)
	{
		FCoords Frame;
		EXPECT_TRUE(FindActorBoneCoords(T, T->GunBoneName, Frame));
		return Frame.Origin;
	}
	// A point 1000 from the gun bone at world yaw and pitch (rotation
	// units).
	FVector AtAngles(ATank* T, FLOAT YawUnits, FLOAT PitchUnits)
	{
		const FLOAT Y = YawUnits * 2.f * 3.14159265f / 65536.f, P = PitchUnits * 2.f * 3.14159265f / 65536.f;
		return GunBoneOrigin(T) + FVector(std::cos(Y) * std::cos(P), std::sin(Y) * std::cos(P), std::sin(P)) * 1000.f;
	}
}

TEST_F(FSampleCrossingGunsTest, TheGunControllersQuestionsQueueAndAimStepsOnTheLoadedCrossing)
{
	const FFrameChecks Checks = {{GunsFrames, [&](UGameEngine* Engine) {
									  auto* ShermanMain = Cast<ATankShermanMainGunController>(Find(Engine, "SampleShermanMainGun0"));
									  auto* PanzerMain = Cast<ATankPanzerIVMainGunController>(Find(Engine, "SamplePanzerMainGun0"));
									  auto* PanzerBow = Cast<ATankPanzerIVBowGunController>(Find(Engine, "SamplePanzerBowGun0"));
									  auto* Sherman = Cast<ATankSherman>(Find(Engine, "Sherman0"));
									  auto* Panzer = Cast<ATankPanzerIV>(Find(Engine, "PanzerIV0"));
									  auto* German = Cast<APawn>(Find(Engine, "GermanOnRise0"));
									  auto* Friend = Cast<APawn>(Find(Engine, "Friend0"));
									  ASSERT_TRUE(ShermanMain && PanzerMain && PanzerBow && Sherman && Panzer && German && Friend);
									  const FLOAT Now = Engine->CurrentLevel->GetLevelInfo()->TimeSeconds;

									  // The angle step: both ways round, the half turn through 0, a
									  // negative step, the most negative step, a step past the angle.
									  const struct
									  {
										  INT Current, Desired, Step, Result;
									  } Steps[] = {{1000, 65000, 300, 700}, {65000, 1000, 300, 65300}, {0, 32768, 100, 65436}, {32768, 0, 100, 32868}, {1000, 65000, -300, 700},
										  {1000, 2000, INT_MIN, 2000}, {1000, 1100, 500, 1100}};
									  for (const auto& S : Steps)
										  EXPECT_EQ(ATankGunController::GetNewRotation(S.Current, S.Desired, S.Step), S.Result) << S.Current << " " << S.Desired << " " << S.Step;

									  // A friend of the Sherman's side (the Panzer stands on its list)
									  // 10 beyond the target on the line counts while the beyond
									  // distance is above 10.
									  {
										  AActor* SavedTarget = ShermanMain->CurrentTarget;
										  const FVector SavedAt = Panzer->Location;
										  const FVector From = Sherman->Location;
										  ShermanMain->CurrentTarget = German;
										  const FVector Along = FVector(German->Location.X - From.X, German->Location.Y - From.Y, 0.f).NormalOrZero();
										  Panzer->Location = German->Location + Along * 10.f;
										  for (const FLOAT Beyond : {11.f, 10.f})
										  {
											  ShermanMain->FriendlyBeyondDistance = Beyond;
											  AActor* Found = German;
											  EXPECT_EQ(ShermanMain->FriendlyInTheWayFromLocation(From, Found), Beyond > 10.f) << Beyond;
											  EXPECT_EQ(Found, Beyond > 10.f ? (AActor*)Panzer : nullptr);
										  }
										  Panzer->Location = SavedAt;
										  ShermanMain->CurrentTarget = nullptr;
										  AActor* Found = German;
										  EXPECT_FALSE(ShermanMain->FriendlyInTheWayFromLocation(From, Found));
										  EXPECT_EQ(Found, nullptr);
										  ShermanMain->CurrentTarget = SavedTarget;
									  }

									  // The rise between the shot's origin and the target: a hit 499
									  // away blocks, 500 does not.
									  {
										  AActor* SavedTarget = ShermanMain->CurrentTarget;
										  const FVector SavedAt = PanzerBow->Location;
										  const FLOAT Y = (SampleRiseMin.Y + SampleRiseMax.Y) * 0.5f, Z = SampleRiseMax.Z - 10.f;
										  PanzerBow->Location = FVector(SampleRiseMax.X + 200.f, Y, Z);
										  ShermanMain->CurrentTarget = PanzerBow;
										  // Where a line along the rise's middle stops short of its face.
										  FVector Hit(0.f, 0.f, 0.f), Normal(0.f, 0.f, 0.f);
										  ASSERT_NE(ShermanMain->Trace(&Hit, &Normal, PanzerBow->Location, FVector(SampleRiseMin.X - 600.f, Y, Z), 0, FVector(0.f, 0.f, 0.f), nullptr,
														0, 0, nullptr, nullptr, 3, 0),
											  nullptr);
										  EXPECT_FALSE(ShermanMain->HasClearShot(FVector(Hit.X - 499.f, Y, Z)));
										  EXPECT_TRUE(ShermanMain->HasClearShot(FVector(Hit.X - 500.f, Y, Z)));
										  PanzerBow->Location = SavedAt;
										  ShermanMain->CurrentTarget = SavedTarget;
									  }

									  // The same target added twice: one record, the contact told both
									  // times (the sample's "SetContactedTarget" stamps the seen time).
									  {
										  const TArray<FTankTarget> Saved = PanzerMain->Targets;
										  PanzerMain->Targets.Empty();
										  PanzerMain->AddTarget(Friend);
										  ASSERT_EQ(PanzerMain->Targets.Num, 1);
										  EXPECT_EQ(PanzerMain->Targets[0].SeenTime, Now);
										  EXPECT_EQ(PanzerMain->Targets[0].bAntiTankThreat, 0);
										  PanzerMain->Targets[0].SeenTime = 0.f;
										  PanzerMain->AddTarget(Friend);
										  EXPECT_EQ(PanzerMain->Targets.Num, 1);
										  EXPECT_EQ(PanzerMain->Targets[0].SeenTime, Now);
										  EXPECT_EQ(PanzerMain->FindTargetInQueue(Friend), 0);
										  EXPECT_EQ(PanzerMain->FindTargetInQueue(nullptr), -1);
										  // An armoured target threatens armour.
										  PanzerMain->AddTarget(Sherman);
										  ASSERT_EQ(PanzerMain->Targets.Num, 2);
										  EXPECT_EQ(PanzerMain->Targets[1].bAntiTankThreat, (Sherman->ActorFlags1 & AActor::bArmourTarget) ? 1 : 0);
										  PanzerMain->Targets = Saved;
									  }

									  // Four records ranked 0.9, 0.8, 0.7 and 0.75 give the top three
									  // 0.9, 0.8 and 0.75, with their targets' places.
									  {
										  const TArray<FTankTarget> Saved = PanzerMain->Targets;
										  PanzerMain->Targets.Empty();
										  AActor* Who[4] = {Sherman, German, Friend, Panzer};
										  const FLOAT Ranks[4] = {0.9f, 0.8f, 0.7f, 0.75f};
										  for (INT i = 0; i < 4; i++)
											  Queue(PanzerMain, Who[i], Now).Priority = Ranks[i];
										  PanzerMain->UpdateTopTargets();
										  ASSERT_EQ(PanzerMain->TopTargets.Num, 3);
										  ASSERT_EQ(PanzerMain->TopTargetLocations.Num, 3);
										  const FLOAT Top[3] = {0.9f, 0.8f, 0.75f};
										  for (INT i = 0; i < 3; i++)
											  EXPECT_EQ(PanzerMain->TopTargets[i].Priority, Top[i]);
										  EXPECT_EQ(PanzerMain->TopTargetLocations[2], Panzer->Location);
										  PanzerMain->Targets = Saved;
										  PanzerMain->UpdateTopTargets();
									  }

									  // Seen from above the rise, a soldier behind it whose eye clears
									  // its top and whose body does not: 0.5; in the open: 1; not a
									  // pawn: 0.
									  {
										  const FVector SavedTank = Sherman->Location, SavedFriend = Friend->Location;
										  const FLOAT SavedEye = Friend->EyeHeight;
										  const FLOAT Y = (SampleRiseMin.Y + SampleRiseMax.Y) * 0.5f;
										  Sherman->Location = FVector(SampleRiseMin.X - 200.f, Y, 200.f);
										  Friend->Location = FVector(SampleRiseMax.X + 140.f, Y, 120.f);
										  Friend->EyeHeight = 50.f;
										  EXPECT_EQ(ShermanMain->GetTargetExposureToTank(Friend), 0.5f);
										  Friend->Location = FVector(SampleRiseMin.X - 100.f, Y, 120.f);
										  EXPECT_EQ(ShermanMain->GetTargetExposureToTank(Friend), 1.f);
										  EXPECT_EQ(ShermanMain->GetTargetExposureToTank(PanzerBow), 0.f);
										  Sherman->Location = SavedTank;
										  Friend->Location = SavedFriend;
										  Friend->EyeHeight = SavedEye;
									  }

									  // The aim steps on the parked Panzer, its hull turned to yaw 0.
									  {
										  const FRotator SavedRotation = Panzer->Rotation;
										  const INT SavedYaw = Panzer->TurretYaw, SavedPitch = Panzer->GunPitch, SavedBowYaw = Panzer->BowGunYaw, SavedBowPitch = Panzer->BowGunPitch;
										  const FLOAT SavedRate = Panzer->TurretTurnRate, SavedElevation = Panzer->GunElevationRate;
										  Panzer->Rotation = FRotator(0, 0, 0);
										  Panzer->TurretTurnRate = 45.f;
										  Panzer->GunElevationRate = 90.f;
										  // 45 degrees a second over 0.1 s: 819 units.
										  const INT Step = 819;
										  // Exactly behind (a half turn away): up through 0 from a larger
										  // yaw, down through 0 from a smaller one.
										  Panzer->TurretYaw = 1;
										  FVector Behind = GunBoneOrigin(Panzer) + FVector(-1000.f, 0.f, 0.f);
										  ASSERT_EQ((Behind - GunBoneOrigin(Panzer)).ToRotator().Yaw & 0xFFFF, 32767);
										  PanzerMain->TrackMainGunTarget(0.1f, Behind);
										  EXPECT_EQ(GunYaw(Panzer), Step - 1);
										  Panzer->TurretYaw = 65535;
										  for (FLOAT Units = 32768.f; Units < 32770.f; Units += 0.05f)
											  if (Behind = AtAngles(Panzer, Units, 0.f); ((Behind - GunBoneOrigin(Panzer)).ToRotator().Yaw & 0xFFFF) == 32769)
												  break;
										  ASSERT_EQ((Behind - GunBoneOrigin(Panzer)).ToRotator().Yaw & 0xFFFF, 32769);
										  PanzerMain->TrackMainGunTarget(0.1f, Behind);
										  EXPECT_EQ(GunYaw(Panzer), 65536 + 1 - Step);
										  // A target high above: the pitch stops at 20 degrees, 3640.
										  Panzer->TurretYaw = Panzer->GunPitch = 0;
										  PanzerMain->TrackMainGunTarget(1.f, GunBoneOrigin(Panzer) + FVector(100.f, 0.f, 1000.f));
										  EXPECT_EQ(Panzer->GunPitch, 3640);
										  // At the limit with no step: 9 degrees above still on target
										  // once the turret faces it, 11 not (unless the main-gun
										  // target is within 500 of the tank).
										  PanzerMain->GunTankController->MainGunTarget = nullptr;
										  for (const auto& [Degrees, bOn, bClose] : {std::tuple{9.f, true, false}, std::tuple{11.f, false, false}, std::tuple{11.f, true, true}})
										  {
											  Panzer->TurretYaw = 0;
											  Panzer->GunPitch = 3640;
											  PanzerMain->GunTankController->MainGunTarget = bClose ? (AActor*)PanzerBow : nullptr;
											  PanzerMain->TrackMainGunTarget(0.f, AtAngles(Panzer, 0.5f, 3640.f + Degrees / 360.f * 65536.f));
											  EXPECT_EQ((PanzerMain->GunControllerFlags & ATankGunController::bOnTarget) != 0, bOn) << Degrees << " close " << bClose;
											  EXPECT_EQ(Panzer->GunPitch, 3640);
										  }
										  PanzerMain->GunTankController->MainGunTarget = nullptr;
										  // 499 units off the turret's yaw is on target, 500 not.
										  for (const INT Off : {499, 500})
										  {
											  Panzer->TurretYaw = Panzer->GunPitch = 0;
											  const FVector At = AtAngles(Panzer, (FLOAT)Off + 0.5f, 0.f);
											  ASSERT_EQ((At - GunBoneOrigin(Panzer)).ToRotator().Yaw, Off);
											  PanzerMain->TrackMainGunTarget(0.f, At);
											  EXPECT_EQ((PanzerMain->GunFlags & ATankPanzerIVMainGunController::bTraverseOnTarget) != 0, Off < 500) << Off;
											  EXPECT_EQ(GunYaw(Panzer), 0);
										  }
										  // Without a skeletal mesh the aim starts at the tank's place.
										  UMesh* SavedMesh = Panzer->Mesh;
										  Panzer->Mesh = nullptr;
										  for (const INT Off : {499, 500})
										  {
											  Panzer->TurretYaw = Panzer->GunPitch = 0;
											  const FLOAT A = ((FLOAT)Off + 0.5f) * 2.f * 3.14159265f / 65536.f;
											  const FVector At = Panzer->Location + FVector(std::cos(A), std::sin(A), 0.f) * 1000.f;
											  ASSERT_EQ((At - Panzer->Location).ToRotator().Yaw, Off);
											  PanzerMain->TrackMainGunTarget(0.f, At);
											  EXPECT_EQ((PanzerMain->GunFlags & ATankPanzerIVMainGunController::bTraverseOnTarget) != 0, Off < 500) << "no mesh " << Off;
										  }
										  Panzer->Mesh = SavedMesh;
										  // A gun bound to a tank of another model does nothing.
										  {
											  auto* Sherman = Cast<ATankSherman>(Find(Engine, "Sherman0"));
											  ATankSherman* SavedTank = ShermanMain->GunTank;
											  ShermanMain->GunTank = (ATankSherman*)(ATank*)Panzer;
											  Panzer->TurretYaw = 0;
											  ShermanMain->TrackMainGunTarget(1.f, Sherman->Location, 0);
											  EXPECT_EQ(Panzer->TurretYaw, 0);
											  ShermanMain->GunTank = SavedTank;
										  }
										  // The bow gun stops at 30 degrees, 5461, on both axes and
										  // asks for one hull turn; none without a bow target.
										  ATankPanzerIVController* Driver = PanzerBow->GunTankController;
										  ASSERT_NE(Driver, nullptr);
										  Panzer->BowGunYaw = Panzer->BowGunPitch = 0;
										  Driver->BowGunTarget = nullptr;
										  PanzerBow->TrackBowGunTarget(10.f, Panzer->Location + FVector(0.f, 1000.f, 1000.f), nullptr);
										  EXPECT_EQ(Panzer->BowGunYaw, 0);
										  Driver->BowGunTarget = Friend;
										  Driver->TankFlags &= ~(ATankController::bRotating | ATankController::bTurnOrdered | ATankController::bMoving);
										  PanzerBow->TrackBowGunTarget(10.f, Panzer->Location + FVector(0.f, 1000.f, 1000.f), nullptr);
										  EXPECT_EQ(std::abs(Panzer->BowGunYaw), 5461);
										  EXPECT_EQ(std::abs(Panzer->BowGunPitch), 5461);
										  EXPECT_TRUE(Driver->TankFlags & ATankController::bTurnOrdered);
										  Driver->TankFlags &= ~ATankController::bTurnOrdered;
										  PanzerBow->TrackBowGunTarget(10.f, Panzer->Location + FVector(0.f, 1000.f, 1000.f), nullptr);
										  EXPECT_FALSE(Driver->TankFlags & ATankController::bTurnOrdered);
										  Driver->TankFlags &= ~ATankController::bRotating;
										  Panzer->Rotation = SavedRotation;
										  Panzer->TurretYaw = SavedYaw;
										  Panzer->GunPitch = SavedPitch;
										  Panzer->BowGunYaw = SavedBowYaw;
										  Panzer->BowGunPitch = SavedBowPitch;
										  Panzer->TurretTurnRate = SavedRate;
										  Panzer->GunElevationRate = SavedElevation;
									  }
								  }}};
	RunChecking(BUILD_Offline, "M02_CROSSING.jexmap", std::string(QOR_REPLAY_DIR) + "/M02_CROSSING.input", GunsFrames, Checks);
}

TEST_F(FSampleCrossingGunsTest, TheScoringsTermsGateAndOverrideOnAProbeGunOfTheSherman)
{
	const FFrameChecks Checks = {{GunsFrames, [&](UGameEngine* Engine) {
									  UClass* Probe = GunProbeClass();
									  ASSERT_NE(Probe, nullptr);
									  auto* Sherman = Cast<ATankSherman>(Find(Engine, "Sherman0"));
									  auto* German = Cast<APawn>(Find(Engine, "GermanOnRise0"));
									  ASSERT_TRUE(Sherman && German);
									  auto* Gun = Cast<ATankShermanMainGunController>(Engine->CurrentLevel->SpawnActor(Probe, FName(), Sherman->Location, FRotator(0, 0, 0)));
									  ASSERT_NE(Gun, nullptr);
									  Gun->Tank = Gun->GunTank = Sherman;
									  Gun->SightController = Gun->GunTankController = Cast<ATankShermanController>(Sherman->Controller);
									  ASSERT_NE(Gun->SightController, nullptr);
									  APawn* Player = nullptr;
									  for (INT i = 0; i < Engine->CurrentLevel->Actors.Num && !Player; i++)
										  if (auto* P = Cast<APawn>(Engine->CurrentLevel->Actors[i]); P && P->Controller && (P->Controller->ActorFlags3 & AActor::bIsPlayerController))
											  Player = P;
									  ASSERT_NE(Player, nullptr);
									  const FLOAT Now = Engine->CurrentLevel->GetLevelInfo()->TimeSeconds;
									  // Every weight 0 but the named one, a record of A at Distance.
									  auto Only = [&](FLOAT ATankGunController::*Weight, FLOAT Value) {
										  for (FLOAT ATankGunController::*W :
											  {&ATankGunController::ProximityWeight, &ATankGunController::LevelWeight, &ATankGunController::WeaponThreatWeight,
												  &ATankGunController::CurrentTargetWeight, &ATankGunController::ExposureToMeWeight, &ATankGunController::ExposureToTargetWeight,
												  &ATankGunController::EngagedUnitWeight, &ATankGunController::PlayerTargetWeight})
											  Gun->*W = 0.f;
										  if (Weight)
											  Gun->*Weight = Value;
									  };
									  auto Fresh = [&](AActor* A, FLOAT Distance) -> FTankTarget& {
										  Gun->Targets.Empty();
										  FTankTarget& R = Queue(Gun, A, Now);
										  R.Distance = Distance;
										  return R;
									  };
									  Member<FLOAT>(Gun, "Override") = -1.f;
									  Gun->ViewCos = 0.5f;
									  Gun->LoneTargetMemory = 10.f;
									  Gun->MaxTargetRange = 1000.f;
									  Gun->RecentTimeWindow = 5.f;
									  Gun->RescoreNearFactor = 1.5f;

									  // The proximity term: 0 at twice the range, the whole weight at 0;
									  // with a range of 0 the whole weight at 0 and nothing beyond.
									  const struct
									  {
										  FLOAT Range, Distance, Term;
									  } Proximity[] = {{1000.f, 2000.f, 0.f}, {1000.f, 0.f, 2.f}, {0.f, 0.f, 2.f}, {0.f, 10.f, 0.f}};
									  for (const auto& P : Proximity)
									  {
										  Only(&ATankGunController::ProximityWeight, 2.f);
										  Gun->MaxTargetRange = P.Range;
										  FTankTarget& R = Fresh(German, P.Distance);
										  const FLOAT Score = Gun->ScoreTarget(German, 0, P.Distance);
										  EXPECT_EQ(Gun->Targets[0].ProximityTerm, P.Term) << P.Range << " " << P.Distance;
										  EXPECT_TRUE(std::isfinite(Score));
										  EXPECT_EQ(Score, P.Term / 2.f);
										  (void)R;
									  }
									  Gun->MaxTargetRange = 1000.f;

									  // All weights 0: a priority of 0, not a division by 0.
									  Only(nullptr, 0.f);
									  Fresh(German, 100.f);
									  EXPECT_EQ(Gun->ScoreTarget(German, 0, 100.f), 0.f);
									  EXPECT_EQ(Gun->Targets[0].WeightSum, 0.f);

									  // The arc factor: 1 with the gun pointing at the target, 0 at the
									  // view cone's edge.
									  const FVector ToGerman = (German->Location - Sherman->Location).NormalOrZero();
									  Only(&ATankGunController::ProximityWeight, 1.f);
									  Member<FVector>(Gun, "Facing") = ToGerman;
									  Fresh(German, 100.f);
									  Gun->ScoreTarget(German, 0, 100.f);
									  EXPECT_NEAR(Gun->Targets[0].InArcFactor, 1.f, 1e-6f);
									  Gun->ViewCos = ToGerman | ToGerman;
									  Fresh(German, 100.f);
									  Gun->ScoreTarget(German, 0, 100.f);
									  EXPECT_EQ(Gun->Targets[0].InArcFactor, 0.f);
									  Gun->ViewCos = 0.5f;

									  // The re-scoring gate: a far record scored within the window keeps
									  // its priority; one within the nearest distance times the factor
									  // is scored again.
									  for (const auto& [Distance, bKept] : {std::pair{1000.f, true}, std::pair{140.f, false}})
									  {
										  FTankTarget& R = Fresh(German, Distance);
										  R.RecentTime = Now * 0.5f;
										  R.Priority = 0.33f;
										  const FLOAT Score = Gun->ScoreTarget(German, 0, 100.f);
										  EXPECT_EQ(Score == 0.33f, bKept) << Distance;
									  }

									  // The player term: a weight of -2 adds nothing to the weight sum
									  // whether it applies or not; a weight of 1 adds 1 to the term sum
									  // and 2 to the weight sum for a player's pawn.
									  for (const auto& [Weight, Who, Sum, Term] :
										  {std::tuple{-2.f, (AActor*)Player, 0.f, -2.f}, std::tuple{-2.f, (AActor*)German, 0.f, 0.f}, std::tuple{1.f, (AActor*)Player, 2.f, 1.f}})
									  {
										  Only(&ATankGunController::PlayerTargetWeight, Weight);
										  Fresh(Who, 100.f);
										  Gun->ScoreTarget(Who, 0, 100.f);
										  EXPECT_EQ(Gun->Targets[0].WeightSum, Sum) << Weight;
										  EXPECT_EQ(Gun->Targets[0].PlayerTargetTerm, Term) << Weight;
									  }
									  Only(&ATankGunController::PlayerTargetWeight, 1.f);
									  Fresh(Player, 100.f);
									  EXPECT_EQ(Gun->ScoreTarget(Player, 0, 100.f), 0.5f);

									  // The script's override is the result.
									  Only(&ATankGunController::ProximityWeight, 1.f);
									  Member<FLOAT>(Gun, "Override") = 0.125f;
									  Fresh(German, 100.f);
									  EXPECT_EQ(Gun->ScoreTarget(German, 0, 100.f), 0.125f);
									  Member<FLOAT>(Gun, "Override") = -1.f;

									  // An index past the queue, or one holding another target, scores 0.
									  Fresh(German, 100.f);
									  EXPECT_EQ(Gun->ScoreTarget(German, 1, 100.f), 0.f);
									  EXPECT_EQ(Gun->ScoreTarget(German, 5, 100.f), 0.f);
									  EXPECT_EQ(Gun->ScoreTarget(Player, 0, 100.f), 0.f);
									  EXPECT_GT(Gun->ScoreTarget(German, -1, 100.f), 0.f);

									  // The exposures: asked of script, the hidden place taken once, the
									  // contact told when seen in the arc.
									  Member<FLOAT>(Gun, "ToMe") = 0.05f;
									  Member<INT>(Gun, "Contacts") = 0;
									  Member<FVector>(Gun, "Facing") = ToGerman;
									  Gun->ExposureRecheckInterval = 1.f;
									  FTankTarget& R = Fresh(German, 100.f);
									  R.ExposureCheckTime = Now - 2.f;
									  Gun->ScoreTarget(German, 0, 100.f);
									  EXPECT_EQ(Gun->Targets[0].ExposureToMe, 0.05f);
									  EXPECT_EQ(Gun->Targets[0].bHiddenLocationSet, 1);
									  EXPECT_EQ(Gun->Targets[0].HiddenLocation, German->Location);
									  EXPECT_EQ(Member<INT>(Gun, "Contacts"), 1);

									  // The timer ranks a queue, makes its best record current and
									  // keeps the top list.
									  Gun->Targets.Empty();
									  Gun->AddTarget(German);
									  Gun->Targets[0].AimLocation = German->Location;
									  Gun->Targets[0].SeenTime = Now;
									  Gun->TankGunControllerTimerNative();
									  EXPECT_EQ(Gun->CurrentTarget, German);
									  EXPECT_EQ(Gun->CurrentTargetIndex, 0);
									  EXPECT_EQ(Gun->TopTargets.Num, 1);
									  EXPECT_FALSE(Gun->GunControllerFlags & ATankGunController::bPrioritiesDirty);
									  Gun->Targets.Empty();
									  Engine->CurrentLevel->DestroyActor(Gun, 0);
								  }}};
	RunChecking(BUILD_Offline, "M02_CROSSING.jexmap", std::string(QOR_REPLAY_DIR) + "/M02_CROSSING.input", GunsFrames, Checks);
}
