#pragma once
#include "engine/actor/GameClassBases.h"

// The level's register of game pawns by side ("jexPawnList" of "jexBase"),
// which the level info names (PawnList): the German soldiers, the American
// soldiers and every game pawn, and the two classes that decide a pawn
// class's side (a class derived from GermanClass, or that class itself, is
// German; likewise American). Side 1 is the American side, 2 the German.
// Its values come from script defaults and script code, which fills and
// empties the lists.
class AjexPawnList : public AIJexPawnList
{
	DECLARE_CLASS(AjexPawnList, AIJexPawnList, UObject)
public:
#define NATIVE_MEMBER_FILE "game/pawns/JexPawnListMembers.inc"
#include "core/object/NativeMemberDeclare.inc"
	AjexPawnList()
	{}

	static constexpr INT TEAM_American = 1;
	static constexpr INT TEAM_German = 2;

	// The engine's game-pawn iterators walk the list of all pawns.
	TArray<APawn*>* GetAllPawns() override { return &AllPawns; }

	// The searches: from index Start on, the first entry that is set, not
	// being deleted and alive goes into P and the answer is its index plus
	// one (the Start of the next call); at the end, or with Start out of
	// range, P is none and the answer -1.
	static INT SearchList(const TArray<APawn*>& List, INT Start, APawn*& P);
	INT GetAmerican(INT Start, APawn*& P) { return SearchList(AmericanPawns, Start, P); }
	INT GetGerman(INT Start, APawn*& P) { return SearchList(GermanPawns, Start, P); }
	// Team 1 the American list, 2 the German; any other team -1 with P
	// left as it was.
	INT GetJexPawnByTeam(INT Team, INT Start, APawn*& P);
	// The list of Class's side, or of all pawns for a class of neither side
	// (or none).
	INT GetJexPawn(UClass* Class, INT Start, APawn*& P);
	// The other side's list: the American one for a German class, else the
	// German one.
	INT GetNextEnemyOfClass(UClass* Class, INT Start, APawn*& P);

	// Whether Class is SideClass or derives from it (false without either).
	static bool IsOfSide(UClass* Class, UClass* SideClass);

	DECLARE_NATIVE(execGetAmerican)
	DECLARE_NATIVE(execGetGerman)
	DECLARE_NATIVE(execGetJexPawnByTeam)
	DECLARE_NATIVE(execGetJexPawn)
};
