// The crossing's player's Bazooka as qoroff boots and walks the stored
// crossing walk (drawing nothing): the player takes the Bazooka from the
// pickup at his start, walks up the rise toward the parked Panzer IV, and R
// fires the one rocket in its clip; the clip empties, the shot stamps the
// weapon, and the rocket costs the Panzer its damage.
#include "tests/launch/SampleRunFixture.h"
#include "devkit/game/SampleCrossingBazooka.h"
#include "engine/game_engine/GameEngine.h"
#include "engine/level/Level.h"
#include "engine/pawn/Controllers.h"
#include "game/vehicles/Tank.h"
#include "game/weapons/OfflineInfantryWeapons.h"
#include "game/weapons/WeaponReport.h"

#include <gtest/gtest.h>
#include <cstring>
#include <string>

namespace
{
	// The walk presses R from frame 180; the rocket reaches the Panzer
	// within a second.
	constexpr INT CrossingBazookaFrames = 260;
	constexpr INT CrossingBazookaPressFrame = 180;

	class FSampleCrossingBazookaTest : public FSampleRunTest
	{};
}

TEST_F(FSampleCrossingBazookaTest, ThePlayerTakesTheBazookaAndItsRocketOnRHitsThePanzer)
{
	UseSampleDiscWithoutDrawing();
	APawn* Player = nullptr;
	ATank* Panzer = nullptr;
	AWeapUSBazooka* Bazooka = nullptr;
	INT Armed = 0, WantedFrame = 0, ShotFrame = 0, HitFrame = 0, Rockets = 0, HealthAtShot = 0, HealthAfterHit = 0, LastHealth = 0;
	INT ClipBeforePress = -1;
	std::string LineArmed, LineShot;
	FFrameChecks Checks;
	for (INT Frame = 1; Frame <= CrossingBazookaFrames; Frame++)
		Checks.push_back({Frame, [&, Frame](UGameEngine* Engine) {
							  ULevel* Level = Engine->CurrentLevel;
							  APlayerController* Local = nullptr;
							  for (INT i = 0; i < Level->Actors.Num && !Local; i++)
								  Local = Cast<APlayerController>(Level->Actors[i]);
							  if (!Panzer)
								  Panzer = Cast<ATank>(FindActor(Level, "PanzerIV0"));
							  if (!Player && Local)
								  Player = Local->Pawn;
							  if (!Player || !Panzer)
								  return;
							  auto Line = [&] {
								  TCHAR Text[2048] = {};
								  DescribeWeapons(Level, Local, Text, (INT)sizeof(Text));
								  return std::string(Text);
							  };
							  if (!Armed && Player->Weapon)
							  {
								  Armed = Frame;
								  Bazooka = Cast<AWeapUSBazooka>(Player->Weapon);
								  LineArmed = Line();
							  }
							  if (!Bazooka)
								  return;
							  if (Frame == CrossingBazookaPressFrame - 1)
								  ClipBeforePress = Bazooka->ClipAmt;
							  if (!WantedFrame && Local->bWantsFireMode0)
								  WantedFrame = Frame;
							  if (!ShotFrame && Bazooka->ClipAmt == 0)
							  {
								  ShotFrame = Frame;
								  HealthAtShot = Panzer->Health;
								  LineShot = Line();
								  for (INT i = 0; i < Level->Actors.Num; i++)
									  if (AActor* A = Level->Actors[i]; A && !A->IsPendingDelete() && strcmp(A->GetClass()->GetName(), SampleCrossingRocketClassName) == 0)
									  {
										  Rockets++;
										  EXPECT_EQ(A->Instigator, Player);
									  }
							  }
							  if (ShotFrame && !HitFrame && Panzer->Health < LastHealth)
							  {
								  HitFrame = Frame;
								  HealthAfterHit = Panzer->Health;
							  }
							  LastHealth = Panzer->Health;
						  }});
	RunChecking(BUILD_Offline, "M02_CROSSING.jexmap", QOR_REPLAY_DIR "/M02_CROSSING.input", CrossingBazookaFrames, Checks);
	ASSERT_TRUE(Player && Panzer);
	// Armed from his start, with the one rocket loaded and the rest carried.
	ASSERT_GT(Armed, 0) << "the player never took the Bazooka";
	ASSERT_NE(Bazooka, nullptr) << "the player holds another weapon";
	EXPECT_STREQ(Player->GetClass()->GetName(), "Pawn");
	EXPECT_TRUE(Bazooka->FireModes[0] && Bazooka->FireModes[0]->IsA(AFireUSBazooka::GetClassObject()));
	EXPECT_EQ(Bazooka->Instigator, Player);
	EXPECT_NE(LineArmed.find("; weapon WeapUSBazooka clip 1 reserve "), std::string::npos) << LineArmed;
	// Nothing fires before R, which fires at once; one rocket leaves.
	EXPECT_EQ(ClipBeforePress, 1);
	EXPECT_EQ(WantedFrame, CrossingBazookaPressFrame + 1);
	ASSERT_GT(ShotFrame, 0) << "R fired nothing";
	EXPECT_LE(ShotFrame, WantedFrame + 1);
	EXPECT_EQ(Rockets, 1);
	EXPECT_NE(LineShot.find("; weapon WeapUSBazooka clip 0 reserve "), std::string::npos) << LineShot;
	EXPECT_GT(((AFireUSBazooka*)Bazooka->FireModes[0])->NextShotTime, 0.f);
	// The rocket hits the Panzer, which loses the rocket's damage.
	ASSERT_GT(HitFrame, ShotFrame) << "the rocket missed the Panzer";
	EXPECT_EQ(HealthAtShot - HealthAfterHit, SampleCrossingRocketDamage);
}
