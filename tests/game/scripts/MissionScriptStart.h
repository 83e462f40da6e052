#pragma once
// The sample mission's script from its first tick past the squad's walk at
// its start (devkit/game/SampleMissionStory.h), on a suite's loaded
// mission: the script sends the riflemen off and waits for them, but the
// suite's level runs no physics, so each soldier the script walks is put
// on his move's goal as his walk would bring him there, and the script
// ticks (the level's clock going on), its own tick ending each move at
// its goal, into what follows the walk: the make-way walk that follows
// ends the same way. The riflemen stay where their walks took them.
#include "engine/actor/InfoActors.h"
#include "engine/level/Level.h"
#include "engine/pawn/Pawn.h"
#include "game/scripts/TriggeredScript.h"
#include "tests/game/GameWorld.h"

#include <gtest/gtest.h>

inline void TickMissionScriptPastTheSquadsWalk(FGameWorld& World, ATriggeredScript* Script)
{
	// The level's clock goes on before each tick, as a frame's does: a
	// route search at the clock's start, the time of no failed search yet,
	// would find no path.
	auto Tick = [&](FLOAT DeltaSeconds) {
		World.Info->TimeSeconds = World.Level->TimeSeconds = World.Info->TimeSeconds + DeltaSeconds;
		Script->Tick(0, DeltaSeconds);
	};
	Tick(0.02f);
	for (INT i = 0; i < 50 && Script->StateFrame &&
		 (Script->ScriptedMoves.Num > 0 || Script->StateFrame->LatentAction == LATENT_ScriptWaitForUnitMoveTo ||
			 Script->StateFrame->LatentAction == LATENT_ScriptWaitForAbsoluteTime);
		 i++)
	{
		for (INT j = 0; j < Script->ScriptedMoves.Num; j++)
			if (APawn* Soldier = Script->ScriptedMoves[j].Pawn; Soldier && Script->ScriptedMoves[j].Goal)
				World.Level->TeleportActor(Soldier, Script->ScriptedMoves[j].Goal->Location, false, true, false);
		Tick(0.1f);
	}
	EXPECT_EQ(Script->ScriptedMoves.Num, 0) << "every walk ended at its goal";
}
