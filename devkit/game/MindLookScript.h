#pragma once

class UClass;

// The sample's minds look for the enemy soldiers the engine's sight never
// shows them: the engine shows a pawn only where the watcher or the
// watched is a player's, so two computer soldiers never see each other
// through it. The mind's function SampleLookForEnemies(), which its timer
// calls on every look beat before its global timer:
//
// function SampleLookForEnemies()
// {
//     local jexPawn P;
//     local Pawn Other;
//     local int i;
//     local vector SeePoint, SuppressPoint, BlockedPoint;
//     local bool bCanSee;
//     P = jexPawn(Pawn);
//     if (P == None) return;
//     i = P.GetNextEnemy(0, Other);
//     while (i >= 0)
//     {
//         if (PlayerController(Other.Controller) == None
//             && CanSeeOrSuppress(Other, SeePoint, bCanSee, SuppressPoint, BlockedPoint)
//             && (bCanSee || SeePoint != vect(0,0,0)))
//             SeePlayer(Other);
//         i = P.GetNextEnemy(i, Other);
//     }
// }
//
// The enemies are the living soldiers of the other side's pawn list; a
// player's pawn is left to the engine's sight. The question is the mind's
// own (its shortcut for a queued target that hides, then the see-and-
// suppress cache): a soldier whose eyes it sees, or on whom the shortcut's
// line to where he was last seen ends, is seen, and handed to the mind's
// "SeePlayer" as the engine hands a seen player: queued, then contacted.
// His record reaches the unit's controller with the mind's next report
// (its memory of the enemy units its soldiers saw). One only suppressible
// is not seen: his last known place stays where it was.
extern const char SampleLookForEnemiesName[];
// False when a member or function the script needs is missing.
bool AddMindLookScript(UClass* Mind);

// A soldier shot at learns of the shooter: the game pawn's "IShotAtYou"
// (Pawn Shooter, bool bForcedMiss), which a firing controller raises on
// its target at every shot (a purposeful miss too), hands the shooter to
// its mind's "SeePlayer" (he is queued and contacted: the shots tell
// where he is):
//
// event IShotAtYou(Pawn Shooter, bool bForcedMiss)
// {
//     if (Controller != None && Controller.IsA('Mind')) Controller.SeePlayer(Shooter);
// }
//
// The player's soldier answers the event with his own count
// (SampleSoldierFiring.h). False when the pawn's Controller is missing.
bool AddShotAtLearning(UClass* Pawn);
