#pragma once

class UObject;

// The script of the soldiers' package ("jexCharacters") beyond its classes'
// member lists:
// - the German infantry's guard: at its start ("SetInitialState") it goes
//   to the state "Guarding", whose code holds a low aim from the spine up,
//   the down pose ("AimD") at 0.5 on channel 17 and the down-right pose
//   ("AimDR") at 0.25 on channel 18, both blended from "Bip01 Spine1"
//   (AnimBlendParams, LoopAnim);
// - the defaults: the wargame pawn's pulse scale 1.5, its health 100 and
//   its head and caption bones the sample soldier's head; the infantry's
//   aim poses, so that pose k of the weapons' grid plays its own sequence
//   (devkit/level/SampleSoldier.h), its turn fatigue (9000 and 12000
//   rotation units, 0.05 once a second); the American's regeneration rates
//   (2, 1 and 0.5 points a second) and side (team 1); the German's side
//   (team 2);
// - the soldiers' voices (devkit/game/SampleVoices.h) and footsteps
//   (devkit/game/SampleStepSound.h).
// The engine's script package must be in memory. False when a member is
// missing.
bool AddJexCharactersScript(UObject* Package);
