/*
 * Finds living pawns by side, one per call, for native and script callers. A search picks a list
 * and ends in SearchList, which hands back a pawn and the index to resume from, so a caller loops
 * by passing each answer as the next Start until it gets -1. No cursor is kept between calls. The
 * script natives parse their parameters and run the matching member through RunPawnSearchNative;
 * the table at the end ties them to their keys.
 */
#include "game/pawns/JexPawnList.h"
#include "engine/pawn/Pawn.h"
#include "game/glue/JexBaseNatives.h"
#include "game/pawns/PawnSearchParms.h"
#include "net/service/JexBaseNames.h"

IMPLEMENT_CLASS(AjexPawnList, "jexBase", "jexPawnList", 0)

#define NATIVE_MEMBER_CLASS AjexPawnList
#define NATIVE_MEMBER_NAME "jexPawnList"
#define NATIVE_MEMBER_FILE "game/pawns/JexPawnListMembers.inc"
#include "core/object/NativeMemberRows.inc"

INT AjexPawnList::SearchList(const TArray<APawn*>& List, INT Start, APawn*& P)
{
	// A negative Start becomes List.Num, so passing the final -1 back in ends the search again
	// instead of indexing before the list. With five entries and Start 2, a dead entry 2 and a
	// living entry 3 give P = entry 3 and the answer 4.
	for (INT i = Start < 0 ? List.Num : Start; i < List.Num; i++)
	{
		APawn* Entry = List[i];
		if (Entry && !Entry->IsPendingDelete() && Entry->Health > 0)
		{
			P = Entry;
			return i + 1;
		}
	}
	P = nullptr;
	return -1;
}

INT AjexPawnList::GetJexPawnByTeam(INT Team, INT Start, APawn*& P)
{
	if (Team == TEAM_American)
		return GetAmerican(Start, P);
	if (Team == TEAM_German)
		return GetGerman(Start, P);
	return -1;
}

bool AjexPawnList::IsOfSide(UClass* Class, UClass* SideClass)
{
	return Class && SideClass && Class->IsChildOf(SideClass);
}

INT AjexPawnList::GetJexPawn(UClass* Class, INT Start, APawn*& P)
{
	// German is tested first and wins if a class matches both sides. An unset side class matches
	// nothing, so the search falls through to AllPawns.
	if (IsOfSide(Class, GermanClass))
		return GetGerman(Start, P);
	if (IsOfSide(Class, AmericanClass))
		return GetAmerican(Start, P);
	return SearchList(AllPawns, Start, P);
}

INT AjexPawnList::GetNextEnemyOfClass(UClass* Class, INT Start, APawn*& P)
{
	return IsOfSide(Class, GermanClass) ? GetAmerican(Start, P) : GetGerman(Start, P);
}

// The natives: each registers the package's names first, reads its
// parameters in order (the out pawn last) and answers the next index.
DWORD AjexPawnList::execGetAmerican(UObject* Context, FFrame& Stack, void* Result)
{
	RegisterJexBaseNames();
	auto* Self = (AjexPawnList*)Context;
	const INT Start = Stack.ReadIntParm();
	// The out pawn is still unread here, which is why Stack is handed on.
	return RunPawnSearchNative(Stack, Result, Start, [Self](INT S, APawn*& P) { return Self->GetAmerican(S, P); });
}

DWORD AjexPawnList::execGetGerman(UObject* Context, FFrame& Stack, void* Result)
{
	RegisterJexBaseNames();
	auto* Self = (AjexPawnList*)Context;
	const INT Start = Stack.ReadIntParm();
	return RunPawnSearchNative(Stack, Result, Start, [Self](INT S, APawn*& P) { return Self->GetGerman(S, P); });
}

DWORD AjexPawnList::execGetJexPawnByTeam(UObject* Context, FFrame& Stack, void* Result)
{
	RegisterJexBaseNames();
	auto* Self = (AjexPawnList*)Context;
	(void)Stack.ReadIntParm();
	const INT Team = Stack.ReadIntParm();
	const INT Start = Stack.ReadIntParm();
	return RunPawnSearchNative(Stack, Result, Start, [Self, Team](INT S, APawn*& P) { return Self->GetJexPawnByTeam(Team, S, P); });
}

DWORD AjexPawnList::execGetJexPawn(UObject* Context, FFrame& Stack, void* Result)
{
	RegisterJexBaseNames();
	auto* Self = (AjexPawnList*)Context;
	// Cast gives null for an object that is not a class, and GetJexPawn then searches all pawns.
	UClass* Class = Cast<UClass>(Stack.ReadObjectParm());
	const INT Start = Stack.ReadIntParm();
	return RunPawnSearchNative(Stack, Result, Start, [Self, Class](INT S, APawn*& P) { return Self->GetJexPawn(Class, S, P); });
}

namespace
{
	FNativeRow JexPawnListNatives[] = {
		{"intAjexPawnListexecGetAmerican", &AjexPawnList::execGetAmerican, nullptr},
		{"intAjexPawnListexecGetGerman", &AjexPawnList::execGetGerman, nullptr},
		{"intAjexPawnListexecGetJexPawnByTeam", &AjexPawnList::execGetJexPawnByTeam, nullptr},
		{"intAjexPawnListexecGetJexPawn", &AjexPawnList::execGetJexPawn, nullptr},
		{nullptr, nullptr, nullptr},
	};
}

FNativeRow* FindNativeForAjexPawnList(const TCHAR* Key)
{
	return FindNativeRow(JexPawnListNatives, Key);
}
