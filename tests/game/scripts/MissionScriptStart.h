#pragma once
// The sample mission's script from its first tick past the squad's walk at
// its start (devkit/game/SampleMissionStory.h), on a suite's loaded
// mission: the script sends the riflemen off and waits for them, but the
// suite's level runs no physics, so each is put on his goal, the script
// ticks (the level's clock going on) into what follows the walk, and the
// riflemen are put back where they stood, their scripted moves ended.
#include "devkit/game/SampleMissionStory.h"
#include "engine/actor/InfoActors.h"
#include "engine/level/Level.h"
#include "engine/pawn/Pawn.h"
#include "game/pawns/JexPawn.h"
#include "game/scripts/TriggeredScript.h"
#include "tests/game/GameWorld.h"

#include <vector>

inline void TickMissionScriptPastTheSquadsWalk(FGameWorld& World, ATriggeredScript* Script)
{
	struct FStart
	{
		APawn* Soldier;
		FVector At;
	};
	std::vector<FStart> Starts;
	Script->Tick(0, 0.02f);
	for (const FSampleSquadWalk& Walk : SampleSquadFirstWalk)
	{
		auto* Soldier = Cast<APawn>(World.Find(Walk.Soldier));
		AActor* Goal = World.Find(Walk.Goal);
		if (!Soldier || !Goal)
			continue;
		Starts.push_back({Soldier, Soldier->Location});
		World.Level->TeleportActor(Soldier, Goal->Location, false, true, false);
	}
	for (INT i = 0; i < 50 && Script->StateFrame &&
		 (Script->StateFrame->LatentAction == LATENT_ScriptWaitForUnitMoveTo || Script->StateFrame->LatentAction == LATENT_ScriptWaitForAbsoluteTime);
		 i++)
	{
		World.Info->TimeSeconds = World.Level->TimeSeconds = World.Info->TimeSeconds + 0.1f;
		Script->Tick(0, 0.1f);
	}
	for (const FStart& S : Starts)
	{
		World.Level->TeleportActor(S.Soldier, S.At, false, true, false);
		S.Soldier->Acceleration = S.Soldier->Velocity = FVector(0.f, 0.f, 0.f);
		S.Soldier->PawnMoveFlags &= ~APawn::bScriptedPath;
		if (auto* Jex = Cast<AjexPawn>(S.Soldier))
			Jex->UnClaimNavPoint();
	}
	Script->ScriptedMoves.Empty();
}
