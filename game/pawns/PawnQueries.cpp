#include "game/pawns/PawnQueries.h"
#include "game/squads/Unit.h"

namespace
{
	FPawnQueries NoGameClasses;
}

// Kept out of the memory image: it points at code (through the object's
// virtual table) and is installed again by the classes that answer.
FPawnQueries* PawnQueries = &NoGameClasses;

void SetPawnQueries(FPawnQueries* Queries)
{
	PawnQueries = Queries ? Queries : &NoGameClasses;
}

INT FPawnQueries::CompareMultiplayerUnits(AUnit* Unit, AUnit* Other)
{
	UClass* Multiplayer = AMultiplayerUnit::GetClassObject();
	if (!Unit || !Other || !Unit->IsA(Multiplayer) || !Other->IsA(Multiplayer))
		return -1;
	return Unit->IsFriendlyUnit(Other) ? 1 : 0;
}

INT FPawnQueries::GetMultiplayerUnitTeam(AUnit* Unit)
{
	if (!Unit || !Unit->IsA(AMultiplayerUnit::GetClassObject()))
		return -1;
	return ((AMultiplayerUnit*)Unit)->UnitTeam;
}
