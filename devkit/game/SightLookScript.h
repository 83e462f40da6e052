#pragma once

class FScriptAssembler;
class UFunction;
class UProperty;

// The sample's soldiers' look at the player through the sight questions:
// - jexAIController's script: "BeginPlay" starts a looping timer of
//   SightLookSeconds; "Timer" asks CanSeeOrSuppress of the local player's
//   pawn and turns its pawn's look to the answer: the player when seen
//   (SetLookingAtTarget), the suppress point when only suppressible
//   (SetLookAtPoint), nothing otherwise (SetLookingAtTarget(None)); it holds
//   the pawn's own look-around off (NextLookAroundTime) for
//   SightLookHoldSeconds, so that the look stays with the answer between
//   two timers;
// - the game pawn's begin play numbers its CacheIndex one above the
//   highest of the pawns already listed (EmitNumberCacheIndex), so that no
//   two listed pawns share the see-and-suppress cache's records.
constexpr float SightLookSeconds = 0.5f;
constexpr float SightLookHoldSeconds = 2.f * SightLookSeconds;
static_assert(SightLookHoldSeconds > SightLookSeconds, "the hold lasts past the next beat");

// False when a member or function the script needs is missing.
bool AddSightLookScript();

// The two locals the numbering walks with, added to F before it is linked.
struct FCacheIndexLocals
{
	UProperty* Index = nullptr;
	UProperty* Other = nullptr;
};
FCacheIndexLocals AddCacheIndexLocals(UFunction* F);
// for (i = 0; i < L.AllPawns.Length; i++)
// {
//     Other = jexPawn(L.AllPawns[i]);
//     if (Other != None && Other.CacheIndex >= CacheIndex) CacheIndex = Other.CacheIndex + 1;
// }
// with L the local List and AllPawns its member. False when the pawn's
// CacheIndex is missing.
bool EmitNumberCacheIndex(FScriptAssembler& Code, const FCacheIndexLocals& Locals, UProperty* List, UProperty* AllPawns);
