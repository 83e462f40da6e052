// The crossing's Pak36 crew as qoroff boots and runs the stored input
// (drawing nothing): the gunner's first shot (his animation queued, the
// gun reloading, the loader's reload animation), the loader's script
// ending the reload through the gun's native FinishReload (the clip full
// again, "NotifyReloadFinished" on his controller), then a second shot;
// each shot's trace hits the Sherman.
#include "tests/launch/SampleRunFixture.h"
#include "devkit/game/SampleCrossingPak36.h"
#include "engine/game_engine/GameEngine.h"
#include "engine/level/Level.h"
#include "game/vehicles/AntiTankGuns.h"
#include "game/vehicles/Tank.h"

#include <gtest/gtest.h>

namespace
{
	// Past the second shot: the gunner's beats at 1.5 s (the first shot),
	// 3 s (its request ended) and 4.5 s (the second), the reload 2 s after
	// the first.
	constexpr INT Pak36CrewFrames = 330;

	class FSampleCrossingPak36Test : public FSampleRunTest
	{
	protected:
		template<class T> static T ScriptMember(AActor* A, const TCHAR* Name)
		{
			UProperty* P = A ? FindScriptMember(A->GetClass(), Name) : nullptr;
			EXPECT_NE(P, nullptr) << Name;
			return P ? *(T*)((BYTE*)A + P->Offset) : T();
		}
	};
}

TEST_F(FSampleCrossingPak36Test, TheGunnerFiresTheLoaderEndsTheReloadAndTheGunFiresAgainAtTheSherman)
{
	UseSampleDiscWithoutDrawing();
	AWeapDEPak36_* Gun = nullptr;
	ATank* Sherman = nullptr;
	INT ShermanHealthAtStart = 0;
	// The frames of the first shot, the reload's end and the second shot.
	INT FirstShot = 0, Reloaded = 0, SecondShot = 0;
	bool bSawReloading = false;
	INT HealthAt[Pak36CrewFrames + 1] = {};
	FFrameChecks Checks;
	Checks.push_back({1, [&](UGameEngine* Engine) {
						  ULevel* Level = Engine->CurrentLevel;
						  Gun = Cast<AWeapDEPak36_>(FindActor(Level, SampleCrossingPakGunName));
						  Sherman = Cast<ATank>(FindActor(Level, "Sherman0"));
						  ASSERT_TRUE(Gun && Sherman);
						  ASSERT_TRUE(Gun->Gunner && Gun->Loader && Gun->Gunner->Controller && Gun->Loader->Controller);
						  EXPECT_EQ(Gun->ClipAmt, 1);
						  ShermanHealthAtStart = HealthAt[1] = Sherman->Health;
					  }});
	for (INT Frame = 2; Frame <= Pak36CrewFrames; Frame++)
		Checks.push_back({Frame, [&, Frame](UGameEngine*) {
							  if (!Gun)
								  return;
							  HealthAt[Frame] = Sherman->Health;
							  const INT Queued = ScriptMember<INT>(Gun->Gunner, "QueuedAnims");
							  const INT Finished = ScriptMember<INT>(Gun->Loader->Controller, "ReloadsFinished");
							  if (!FirstShot && Queued >= 1)
							  {
								  FirstShot = Frame;
								  EXPECT_EQ(ScriptMember<FName>(Gun->Gunner, "LastAnim"), FName("pak_gunner_fire", FNAME_Add));
								  EXPECT_EQ(ScriptMember<FName>(Gun->Loader, "LastAnim"), FName("pak_loader_reload", FNAME_Add));
							  }
							  if (FirstShot && !Reloaded)
							  {
								  bSawReloading |= (Gun->Pak36Flags & AWeapDEPak36_::bReloading) != 0 && Gun->ClipAmt == 0;
								  if (Finished >= 1)
								  {
									  Reloaded = Frame;
									  EXPECT_FALSE(Gun->Pak36Flags & AWeapDEPak36_::bReloading);
								  }
							  }
							  if (Reloaded && !SecondShot && Queued >= 2)
								  SecondShot = Frame;
						  }});
	RunChecking(BUILD_Offline, "M02_CROSSING.jexmap", Idle(Pak36CrewFrames), Pak36CrewFrames, Checks);
	ASSERT_NE(Gun, nullptr);
	EXPECT_GT(FirstShot, 0) << "the gunner never fired";
	EXPECT_TRUE(bSawReloading) << "the gun was not waiting on its loader after the shot";
	EXPECT_GT(Reloaded, FirstShot) << "the loader's reload never ended";
	// The reload lasts its loader's seconds, not a frame.
	EXPECT_GE(Reloaded - FirstShot, (INT)(SampleCrossingPakReloadSeconds * 60.f) - 2);
	EXPECT_GT(SecondShot, Reloaded) << "no second shot after the reload";
	// Each shot's trace hit the Sherman in the frame it left.
	ASSERT_NE(Sherman, nullptr);
	for (INT Shot : {FirstShot, SecondShot})
		if (Shot > 1)
		{
			EXPECT_EQ(HealthAt[Shot - 1] - HealthAt[Shot], SampleCrossingPakShotDamage) << "the shot of frame " << Shot;
		}
	EXPECT_LT(Sherman->Health, ShermanHealthAtStart);
}
