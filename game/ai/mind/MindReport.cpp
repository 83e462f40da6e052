/*
 * Walks the level info's units and appends the name, yaw and facing policy of each mind-controlled
 * member to text the caller already holds. Out is extended, not reset, so it must be a terminated
 * string on entry.
 */
#include "game/ai/mind/MindReport.h"
#include "core/containers/CString.h"
#include "engine/actor/InfoActors.h"
#include "engine/level/Level.h"
#include "engine/pawn/Pawn.h"
#include "game/ai/mind/Mind.h"
#include "game/squads/Unit.h"

void DescribeMinds(ULevel* Level, TCHAR* Out, INT OutSize)
{
	ALevelInfo* Info = Level ? Level->GetLevelInfo() : nullptr;
	if (!Info || !Out || OutSize < 1)
		return;
	bool First = true;
	for (INT i = 0; i < Info->Units.Num; i++)
	{
		AUnit* Unit = AUnit::ListedUnit(Info, i);
		// A sub-unit's members are its parent's: each soldier once.
		if (!Unit || Unit->ParentUnit)
			continue;
		for (INT j = 0; j < Unit->MemberSlots(); j++)
		{
			APawn* Member = Unit->Members[j];
			AMind* Mind = Member ? Cast<AMind>(Member->Controller) : nullptr;
			if (!Mind)
				continue;
			TCHAR Part[96];
			// The mask brings a negative yaw into range: -1 prints as 65535. First outlives the
			// unit loop, so the heading appears once.
			FormatToBufferSized(Part, sizeof(Part), "%s%s yaw %d facing %d", First ? "; minds: " : ", ", Member->GetName(),
				Member->Rotation.Yaw & 0xFFFF, (INT)Mind->FacingPolicy);
			StrCatBounded(Out, Part, OutSize);
			First = false;
		}
	}
}
