#pragma once

// The engine's trigger in script: its script-only name "Event" (in the
// trigger's reserve), the actor's event "Trigger" (Actor Other, Pawn
// EventInstigator), declared empty on the actor where no class says more,
// and the trigger's "Touch": a player's pawn entering it sends "Trigger"
// (the trigger, the pawn) to every actor whose Tag is the trigger's Event.
// A pawn of no player and an empty Event trigger nothing. The engine's
// script parts must be in memory; false when a member is missing.
bool AddTriggerScript();

// The name of the trigger's event member.
extern const char TriggerEventMemberName[];
