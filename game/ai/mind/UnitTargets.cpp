/*
 * Gathers the targets of the members' minds into one list without repeats and returns its length;
 * empty slots and members without a mind add nothing.
 */
#include "game/ai/mind/UnitTargets.h"
#include "engine/pawn/Pawn.h"
#include "game/ai/mind/Mind.h"
#include "game/squads/Unit.h"

INT CountUnitTargets(AUnit* Unit)
{
	if (!Unit)
		return 0;
	TArray<APawn*> Known;
	for (INT i = 0; i < Unit->MemberSlots(); i++)
	{
		APawn* Member = Unit->Members[i];
		AMind* Mind = Member ? Cast<AMind>(Member->Controller) : nullptr;
		if (!Mind)
			continue;
		for (INT j = 0; j < Mind->TargetQueue.Num; j++)
			if (APawn* Target = Mind->TargetQueue[j].Target; Target && !Known.ContainsItem(Target))
				Known.AddItem(Target);
	}
	return Known.Num;
}
