// The crossing's German infantry as qoroff boots and runs the stored input
// (drawing nothing): the German on the rise with his MP40 (short bursts at
// the Sherman's commander on his controller's beat, the clip falling only
// while one runs, the state line's account of the gun, no shot after the
// Sherman's fire has killed him), and the Panzerfaust soldier (his one
// rocket once the Sherman is in range, its hit costing the tank).
#include "tests/launch/SampleRunFixture.h"
#include "devkit/game/SampleCrossingSoldiers.h"
#include "engine/game_engine/GameEngine.h"
#include "engine/level/Level.h"
#include "engine/pawn/Controllers.h"
#include "game/vehicles/Tank.h"
#include "game/weapons/FireModes.h"
#include "game/weapons/OfflineInfantryWeapons.h"
#include "game/weapons/WeaponReport.h"

#include <gtest/gtest.h>
#include <algorithm>
#include <string>

namespace
{
	// Past the German's death under the Sherman's coaxial and bow fire
	// (about 3 s) and the Panzerfaust's shot as the Sherman drives by
	// (about 4 s).
	constexpr INT CrossingSoldiersFrames = 330;
	// More than the Sherman drives a second along its route.
	constexpr FLOAT ShermanTopSpeed = 600.f;
	// A beat in frames, and a frame's slack.
	constexpr INT MP40BeatFrames = (INT)(SampleCrossingMP40Beat * 60.f + 0.5f) + 1;

	class FSampleCrossingSoldiersTest : public FSampleRunTest
	{
	protected:
		static std::string WeaponsLine(UGameEngine* Engine)
		{
			TCHAR Line[2048] = {};
			DescribeWeapons(Engine->CurrentLevel, nullptr, Line, (INT)sizeof(Line));
			return Line;
		}
	};
}

TEST_F(FSampleCrossingSoldiersTest, TheGermansMP40BurstsStopAtHisDeathAndThePanzerfaustHitsTheShermanInRange)
{
	UseSampleDiscWithoutDrawing();
	AWeapDEMP40_* Gun = nullptr;
	APawn* German = nullptr;
	AController* Controller = nullptr;
	std::string FirstLine;
	INT Bursts = 0, ShotsWhileIdle = 0, Died = 0, LastRequest = 0, ClipAtDeathBeat = -1;
	INT LastClip = -1;
	bool bWanted = false;
	FFrameChecks Checks;
	Checks.push_back({1, [&](UGameEngine* Engine) {
						  ULevel* Level = Engine->CurrentLevel;
						  Gun = Cast<AWeapDEMP40_>(FindActor(Level, SampleCrossingMP40GunName));
						  German = Cast<APawn>(FindActor(Level, "GermanOnRise0"));
						  ASSERT_TRUE(Gun && German);
						  EXPECT_EQ(German->Weapon, Gun);
						  EXPECT_EQ(Gun->Instigator, German);
						  EXPECT_TRUE(Gun->FireModes[0] && Gun->FireModes[0]->IsA(AFireSubMachineGun::GetClassObject()));
						  EXPECT_EQ(Gun->ClipAmt, SampleCrossingMP40Clip);
						  Controller = German->Controller;
						  ASSERT_NE(Controller, nullptr);
						  EXPECT_STREQ(Controller->GetClass()->GetName(), "SampleCrossingRifleman");
						  ASSERT_NE(Controller->Enemy, nullptr);
						  EXPECT_STREQ(Controller->Enemy->GetName(), "Commander0");
						  LastClip = Gun->ClipAmt;
					  }});
	for (INT Frame = 2; Frame <= CrossingSoldiersFrames; Frame++)
		Checks.push_back({Frame, [&, Frame](UGameEngine* Engine) {
							  if (!Gun || !Controller)
								  return;
							  const bool bWants = Controller->bWantsFireMode0 != 0;
							  if (bWants && !bWanted)
								  Bursts++;
							  if (bWants)
								  LastRequest = Frame;
							  // A round leaves only under a request (this frame's or the last's).
							  if (Gun->ClipAmt < LastClip && !bWants && !bWanted)
								  ShotsWhileIdle++;
							  bWanted = bWants;
							  LastClip = Gun->ClipAmt;
							  if (!Died && !Controller->Pawn)
								  Died = Frame;
							  if (Died && Frame == Died + MP40BeatFrames)
								  ClipAtDeathBeat = Gun->ClipAmt;
							  if (Bursts == 1 && FirstLine.empty() && Gun->ClipAmt < SampleCrossingMP40Clip)
								  FirstLine = WeaponsLine(Engine);
						  }});

	// The Panzerfaust soldier.
	AWeapDEPanzerfaust* Launcher = nullptr;
	APawn* Soldier = nullptr;
	ATank* Sherman = nullptr;
	INT Shot = 0, HealthBefore = 0, HealthAfter = 0;
	FLOAT RangeAtShot = 0.f, NearestBefore = 1e9f;
	std::string LineAfter;
	Checks.push_back({1, [&](UGameEngine* Engine) {
						  ULevel* Level = Engine->CurrentLevel;
						  Launcher = Cast<AWeapDEPanzerfaust>(FindActor(Level, SampleCrossingPanzerfaustGunName));
						  Soldier = Cast<APawn>(FindActor(Level, SampleCrossingPanzerfaustSoldierName));
						  Sherman = Cast<ATank>(FindActor(Level, "Sherman0"));
						  ASSERT_TRUE(Launcher && Soldier && Sherman);
						  EXPECT_EQ(Soldier->Weapon, Launcher);
						  EXPECT_EQ(Soldier->PawnTeam, 2);
						  EXPECT_TRUE(Launcher->FireModes[0] && Launcher->FireModes[0]->IsA(AFireDEPanzerfaust::GetClassObject()));
						  EXPECT_EQ(Launcher->ClipAmt, 1);
						  ASSERT_NE(Soldier->Controller, nullptr);
						  EXPECT_STREQ(Soldier->Controller->GetClass()->GetName(), "SampleCrossingTankHunter");
						  EXPECT_EQ(Soldier->Controller->Enemy, Sherman);
						  EXPECT_GT((Sherman->Location - Soldier->Location).Size(), SampleCrossingPanzerfaustRange);
					  }});
	INT LastHealth = 0;
	for (INT Frame = 2; Frame <= CrossingSoldiersFrames; Frame++)
		Checks.push_back({Frame, [&, Frame](UGameEngine* Engine) {
							  if (!Launcher)
								  return;
							  const FLOAT Range = (Sherman->Location - Soldier->Location).Size();
							  if (!Shot && Launcher->ClipAmt == 0)
							  {
								  Shot = Frame;
								  RangeAtShot = Range;
								  HealthBefore = LastHealth;
								  HealthAfter = Sherman->Health;
								  LineAfter = WeaponsLine(Engine);
							  }
							  if (!Shot)
								  NearestBefore = std::min(NearestBefore, Range);
							  LastHealth = Sherman->Health;
						  }});
	RunChecking(BUILD_Offline, "M02_CROSSING.jexmap", Idle(CrossingSoldiersFrames), CrossingSoldiersFrames, Checks);
	ASSERT_TRUE(Gun && German);
	// Bursts of about a beat a beat apart until he falls, each a few rounds.
	EXPECT_GE(Bursts, 3);
	EXPECT_EQ(ShotsWhileIdle, 0);
	EXPECT_NE(FirstLine.find(", MP40Gun0 of GermanOnRise0 clip "), std::string::npos) << FirstLine;
	EXPECT_NE(FirstLine.find(" burst 1"), std::string::npos) << FirstLine;
	// He dies in the run; his last request ends within a beat of it and
	// no round leaves after that.
	ASSERT_GT(Died, 0) << "the German on the rise outlived the run";
	EXPECT_LE(German->Health, 0);
	EXPECT_LE(LastRequest, Died + MP40BeatFrames);
	EXPECT_EQ(Gun->ClipAmt, ClipAtDeathBeat);
	EXPECT_GT(Gun->ClipAmt, 0);

	// One rocket, once the tank is in range.
	ASSERT_NE(Launcher, nullptr);
	ASSERT_GT(Shot, 0) << "the Panzerfaust never fired";
	// Not before the tank came within range, and within a beat of it.
	EXPECT_LE(RangeAtShot, SampleCrossingPanzerfaustRange);
	EXPECT_GT(NearestBefore, SampleCrossingPanzerfaustRange - ShermanTopSpeed * SampleCrossingPanzerfaustBeat);
	// The rocket's trace hit the Sherman in the frame it left.
	EXPECT_GE(HealthBefore - HealthAfter, SampleCrossingPanzerfaustDamage);
	EXPECT_NE(LineAfter.find(", PanzerfaustGun0 of PanzerfaustSoldier0 clip 0"), std::string::npos) << LineAfter;
	// One rocket: nothing left to fire.
	EXPECT_EQ(Launcher->ClipAmt, 0);
	ASSERT_NE(Launcher->Ammo[0], nullptr);
	EXPECT_EQ(Launcher->Ammo[0]->AmmoAmount, 0);
}
