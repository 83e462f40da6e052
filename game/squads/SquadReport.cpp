/*
 * Appends one entry per top-level squad to a caller's text: strength, centroid, destination and
 * targets, then the controller's figures if it has one, then the members under way.
 */
#include "game/squads/SquadReport.h"
#include "core/containers/CString.h"
#include "engine/actor/InfoActors.h"
#include "engine/level/Level.h"
#include "game/ai/mind/UnitTargets.h"
#include "game/ai/navigation/NavigationController.h"
#include "game/squads/Unit.h"
#include "game/squads/UnitController.h"

void DescribeSquads(ULevel* Level, TCHAR* Out, INT OutSize)
{
	// A null level gives a null Info, so the one test below covers both.
	ALevelInfo* Info = Level ? Level->GetLevelInfo() : nullptr;
	if (!Info || !Out || OutSize < 1)
		return;
	bool First = true;
	for (INT i = 0; i < Info->Units.Num; i++)
	{
		AUnit* Unit = AUnit::ListedUnit(Info, i);
		// A sub-unit is told of as a part of its parent.
		if (!Unit || Unit->ParentUnit)
			continue;
		TCHAR Part[224];
		const INT Targets = CountUnitTargets(Unit);
		FormatToBufferSized(Part, sizeof(Part), "%s%s %d/%d at (%.1f, %.1f, %.1f) dest %s %d target%s", First ? "; squads: " : ", ",
			Unit->GetName(), Unit->CountLivingMembers(false), Unit->MemberSlots(), Unit->Centroid.X, Unit->Centroid.Y, Unit->Centroid.Z,
			Unit->Destination ? Unit->Destination->GetName() : "none", Targets, Targets == 1 ? "" : "s");
		// Part is appended after each format because the next piece overwrites it.
		StrCatBounded(Out, Part, OutSize);
		// The controller's suppression and the size of its formation cache.
		if (AUnitController* Controller = Unit->UnitController)
		{
			FormatToBufferSized(
				Part, sizeof(Part), " suppression %.2f cache %d", (double)Controller->SuppressionLevel, Controller->FormationNavPointCache.Num);
			StrCatBounded(Out, Part, OutSize);
		}
		// The living members on their way, and where they are.
		bool FirstWalking = true;
		for (INT j = 0; j < Unit->MemberSlots(); j++)
		{
			APawn* Member = Unit->Members[j];
			// Member is used without a null check after this line, so the test is relied on to
			// turn away empty slots.
			if (!IsSoldierOnHisWay(Member))
				continue;
			FormatToBufferSized(Part, sizeof(Part), "%s%s (%.1f, %.1f)", FirstWalking ? " walking " : " ", Member->GetName(), Member->Location.X,
				Member->Location.Y);
			StrCatBounded(Out, Part, OutSize);
			FirstWalking = false;
		}
		// Cleared only once a unit has been written: skipped entries at the head of the list do
		// not use up the heading.
		First = false;
	}
}
