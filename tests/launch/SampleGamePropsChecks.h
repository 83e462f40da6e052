#pragma once
// The game's small actors of the sample mission as the executables boot
// and run it with the stored replay: the level info names its speech and
// impact managers; the hide controller keeps "Crate3" hidden while the
// player's pawn is in the first room and shows it once the walk has taken
// the pawn through the doorway; the machine gun's flash spawns its two
// emitters' particles on its two-second beat. Checked at frames of the
// mission-play suite's run of the stored walk.
#include "devkit/game/SampleGameProps.h"
#include "engine/actor/InfoActors.h"
#include "engine/effects/ParticleEmitter.h"
#include "engine/game_engine/Client.h"
#include "engine/game_engine/GameEngine.h"
#include "engine/game_engine/Viewport.h"
#include "engine/level/Level.h"
#include "engine/pawn/Controllers.h"
#include "engine/pawn/Pawn.h"
#include "game/effects/Impacts.h"
#include "game/effects/MuzzleFlash.h"
#include "game/props/LevelDressing.h"
#include "game/props/SmallActors.h"

#include <gtest/gtest.h>

// Which of the flash's two phases the checks have met.
struct FSampleGamePropsSeen
{
	bool Burst = false, Quiet = false;
};

inline INT SampleGamePropsLiveParticles(const UParticleEmitter* E)
{
	INT Live = 0;
	for (INT i = 0; i < E->Particles.Num; i++)
		Live += (E->Particles[i].Flags & FParticle::PF_Alive) ? 1 : 0;
	return Live;
}

// The small actors after Frames frames of the stored replay.
inline void CheckSampleGameProps(UGameEngine* Engine, INT Frames, FSampleGamePropsSeen& Seen, AActor* (*Find)(ULevel*, const char*))
{
	SCOPED_TRACE(Frames);
	ASSERT_NE(Engine, nullptr);
	ULevel* Level = Engine->CurrentLevel;
	ASSERT_NE(Level, nullptr);
	ALevelInfo* Info = Level->GetLevelInfo();
	APlayerController* Player = Engine->Client->Viewports[0]->Actor;
	ASSERT_TRUE(Player && Player->Pawn);

	EXPECT_EQ(Info->SpeechManager, Find(Level, "SpeechManager0"));
	ASSERT_NE(Info->SpeechManager, nullptr);
	EXPECT_TRUE(Info->SpeechManager->IsA(AAISpeechManager::GetClassObject()));
	ASSERT_NE(Info->ImpactManager, nullptr);
	EXPECT_TRUE(Info->ImpactManager->IsA(UImpactManager::GetClassObject()));
	EXPECT_STREQ(Info->ImpactManager->GetName(), "ImpactManager0");

	auto* Controller = Cast<AStaticMeshHideController>(Find(Level, "HideCtrl0"));
	AActor* Crate = Find(Level, "Crate3");
	ASSERT_TRUE(Controller && Crate);
	EXPECT_EQ(Controller->HideTarget, Crate);
	const bool InFirstRoom = Player->Pawn->Location.X < SampleDoorwayX;
	EXPECT_EQ((Crate->ActorFlags2 & AActor::bHidden) != 0, InFirstRoom) << "player at x " << Player->Pawn->Location.X;

	auto* Flash = Cast<AMuzzleFlashMG42_>(Find(Level, "MGFlash0"));
	ASSERT_NE(Flash, nullptr);
	ASSERT_EQ(Flash->Emitters.Num, 2);
	const FLOAT SinceBeat = Flash->TimerCounter;
	const INT Steady = SampleGamePropsLiveParticles(Flash->Emitters[0]), Burst = SampleGamePropsLiveParticles(Flash->Emitters[1]);
	if (SinceBeat > 0.1f && SinceBeat < SampleMGFlashLife - 0.05f)
	{
		Seen.Burst = true;
		EXPECT_EQ(Steady, 2 * SampleMGFlashBurst) << "the release's two bursts";
		EXPECT_EQ(Burst, SampleMGFlashBurst);
	}
	else if (SinceBeat > SampleMGFlashLife + 0.1f)
	{
		Seen.Quiet = true;
		EXPECT_EQ(Steady, 0);
		EXPECT_EQ(Burst, 0);
	}
}
