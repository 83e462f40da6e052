#pragma once

class FScriptAssembler;
class UClass;
class UObject;

// Where the sample's soldiers go once they fight or their unit moves: the
// minds' destination decisions and their answers, in JEXAI.U, after the
// navigation script (SampleSoldierNavigation.h).
//
// - The destination weights of the mind's search as class defaults
//   (closeness up to 100 within 1000, the formation place up to 200 within
//   600, 20 for each covered octant, 50 for a corner point and 40 for a
//   line of fire from the point, 100 off for each teammate's claim).
// - "DecideDestCore" (bool bFirst, NavigationPoint Destination, vector
//   DummyThreat, bool bSecond) -> bool: without a destination false; else
//   the soldier claims it (his pawn's "ClaimNavPoint") and his navigation
//   controller runs to it with cover from his enemy's place (the dummy
//   threat without an enemy): true.
// - "DecideCombatDestination", which the mind's Timer calls after its
//   global timer: in "InCombat" a German (not on a gun) who is not on his
//   way or looking for cover asks, when his cover no longer holds
//   (CoverNoLongerValid), DecideDestBetterCover(true, false), then
//   DecideDestAnywhere(false) when that refuses; two rounds refused in a
//   row leave LastDestDecision at 5 (toward the threats), which the
//   global timer runs again when the top targets change. The refusals are
//   counted in the script-only int DestinationRefusalsName.
// - "NotifyFormationCenterChange": an American's mind asks
//   FindBestDestination over his unit's cache without threats (his place
//   in the formation around the unit's destination), claims the point
//   found without taking it as cover and walks there (ManeuverToActor).
// False when a member or function the script needs is missing.
inline constexpr const TCHAR* DestinationRefusalsName = "DestinationRefusals";
inline constexpr const TCHAR* DecideCombatDestinationName = "DecideCombatDestination";
bool AddSampleSoldierDestinations(UObject* Package, UClass* Mind, UClass* Navigation);
