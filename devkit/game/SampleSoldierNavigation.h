#pragma once

class FScriptAssembler;
class UClass;
class UProperty;

// How the sample's soldiers move: each AI soldier's navigation controller
// and the script that asks it for manoeuvres at first contact (the minds'
// destination decisions are SampleSoldierDestinations.h's).
//
// In JEXBASE.U (AddSampleSoldierClaims, on the game pawn):
// - "ClaimNavPoint" (NavigationPoint P): the pawn lets its earlier claim go
//   (UnClaimNavPoint) and claims P: P.ClaimedBy, ClaimedNavPoint and
//   CoverPoint become the pawn and P.
// - EmitSpawnSampleNavigation: the soldier's begin play, once it has given
//   the soldier his controller C, calls "C.SpawnNavigationController();"
//   when C is a mind (both by name: the game base package does not import
//   the AI package; the mortar crew's controllers are no minds).
//
// In JEXAI.U (AddSampleSoldierNavigation):
// - the mind's "SpawnNavigationController": spawns the navigation
//   controller at the mind and wires its Mind, Controller (both the mind)
//   and Pawn, kept in the mind's NavigationController;
// - the mind's "SeekCoverOnContact" (Pawn NewEnemy), which the mind's
//   "SetEnemy" calls before it keeps the enemy: at a German's first
//   contact (no enemy before) the controller's ThreatLocations[0] becomes
//   the enemy's place (NumThreats 1) and a cover search among the unit's
//   cached points is asked for (bSeekCover, bCoverFromUnitCache); a
//   gunner (a pawn with a MountedGun) stays on his gun (a sentry keeps his
//   post by his static mind's empty override, StaticMindScript.h);
// - the mind's "ManeuverComplete": a soldier who arrives holding a cover
//   point crouches in it; its "ManeuverFailed": he runs for that point
//   again (TakeCover);
// - the controller's "TakeCover" (NavigationPoint Point), the manoeuvre to
//   the point with cover from ThreatLocations[0] at ExposureWeight, which
//   its "CoverFound" (byte Posture, NavigationPoint Point, int Count)
//   starts; "RequestPawnToCrouch" and "RequestPawnToStand" set the pawn's
//   bWantsToCrouch and CurrentPosture (1 or 2); "ManeuverComplete" and
//   "ManeuverFailed" are passed on to the mind.
// False when a member or function the script needs is missing.
bool AddSampleSoldierClaims(UClass* Pawn);
void EmitSpawnSampleNavigation(FScriptAssembler& Code, UProperty* Controller);
bool AddSampleSoldierNavigation(UClass* Mind, UClass* Navigation);
