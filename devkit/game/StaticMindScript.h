#pragma once

class UClass;

// The static mind's script part ("StaticMind" of JEXAI.U, a child of the
// sample's "Mind"): a soldier who keeps his post (the sample's sentry,
// German0). Everything but his moves comes from the mind's script: his
// sight, targets, fire and grenades. Its own:
// - "Tick" (float DeltaTime): NativeTickSM(DeltaTime), the reduced tick
//   (no fatigue from moving, no relaxing of the view thresholds, no sight
//   rule, no alert shared with the unit);
// - "SeekCoverOnContact" (Pawn NewEnemy): nothing (his first contact asks
//   his navigation controller for no cover);
// - the state "InCombat" (a child of the mind's) with its
//   "DecideCombatDestination": nothing (he asks for no destination).
// Run after the mind's script (MindScript.h); false when a function it
// overrides or calls is missing.
bool AddStaticMindScript(UClass* Mind, UClass* StaticMind);
