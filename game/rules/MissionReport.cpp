/*
 * Builds the mission part of the state report as text appended to the caller's buffer.
 * DescribeMission writes the selection and the player first, has DescribeObjectives add the
 * records of the level's mission managers, and ends with the aim target. Each piece is formatted
 * into a local 256-character buffer and then joined with a bounded append, so Out must already
 * hold terminated text.
 */
#include "game/rules/MissionReport.h"
#include "core/containers/CString.h"
#include "engine/level/Level.h"
#include "engine/pawn/Controllers.h"
#include "engine/pawn/Pawn.h"
#include "game/rules/MissionList.h"
#include "game/rules/MissionManager.h"

namespace
{
	const TCHAR* KindName(INT Kind)
	{
		// Indexed by EMissionKind, so the order must follow that enum; a value outside 0 to 5
		// gives "unknown".
		static const TCHAR* const Names[] = {"none", "menu", "story", "skirmish", "network", "extra"};
		return Kind >= 0 && Kind < (INT)(sizeof(Names) / sizeof(Names[0])) ? Names[Kind] : "unknown";
	}
	const TCHAR* ClassNameOf(UObject* Object) { return Object ? Object->GetClass()->GetName() : "none"; }
	// ", objective <name> <value>" for each record of the level's mission
	// manager.
	void DescribeObjectives(ULevel* Level, TCHAR* Out, INT OutSize)
	{
		TCHAR Part[256];
		for (INT i = 0; i < Level->Actors.Num; i++)
		{
			AjexMissionMan* Manager = Cast<AjexMissionMan>(Level->Actors[i]);
			if (!Manager)
				continue;
			for (INT r = 0; r < Manager->Records.Num; r++)
			{
				const FMissionRecord& Record = Manager->Records[r];
				// An empty name is written as "-" so that the value stays the third word of its
				// entry.
				FormatToBufferSized(Part, sizeof(Part), ", objective %s %d", !Record.Name.Len() ? "-" : *Record.Name, Record.Value);
				StrCatBounded(Out, Part, OutSize);
			}
		}
	}
}

void DescribeMission(ULevel* Level, APlayerController* Player, TCHAR* Out, INT OutSize)
{
	if (!GMissionList || !Out || OutSize < 1)
		return;
	TCHAR Part[256];
	// Without a player both class names read "none"; the pawn is looked up only through a player.
	FormatToBufferSized(Part, sizeof(Part), "; mission %s %d %s difficulty %d, controller %s, pawn %s", KindName(GMissionList->Kind),
		GMissionList->MissionIndex, !GMissionList->MapName.Len() ? "-" : *GMissionList->MapName, GMissionList->Difficulty,
		ClassNameOf(Player), ClassNameOf(Player ? Player->Pawn : nullptr));
	StrCatBounded(Out, Part, OutSize);
	if (Level)
		DescribeObjectives(Level, Out, OutSize);
	FormatToBufferSized(Part, sizeof(Part), "; aim %s", Player && Player->AimTarget ? Player->AimTarget->GetName() : "none");
	StrCatBounded(Out, Part, OutSize);
}
