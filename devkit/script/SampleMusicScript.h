#pragma once

class UClass;
class UObject;
class USound;

// The sample maps' music player: the class "SampleMusic" in Package, a
// trigger (it answers to a player's pawn) whose script plays its themes
// through PlaySound, unattenuated, in the music category 13, all from the
// one actor so that each later theme takes over from the one playing on
// its link:
//   event BeginPlay() { SetTimer(SampleMusicDelaySeconds, false); }
//   event Timer() { PlaySound(First, 13, 1.0, false, 0.0, 1.0, false);
//                   PlaySound(Next, ...); }
//   event Touch(Actor Other)
//   { if (Other.IsA('Pawn')) { PlaySound(Touched, ...); SetCollision(false, false, false); } }
// Next and Touched may be null (the event is then left out). The first
// play waits a moment, as the chime's does, for the player to be there to
// hear it.
constexpr float SampleMusicDelaySeconds = 0.25f;
extern const char SampleMusicClassName[];

// Null when First is missing.
UClass* AddSampleMusicClass(UObject* Package, USound* First, USound* Next, USound* Touched);
