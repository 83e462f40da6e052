/*
 * Appends to a caller's text the state of the level's vehicle paths, then the scripts waiting on a
 * tank, with both loops sharing one buffer and one append step.
 */
#include "game/scripts/VehiclePathReport.h"
#include "core/containers/CString.h"
#include "core/script/Script.h"
#include "engine/actor/InfoActors.h"
#include "engine/level/Level.h"
#include "engine/pawn/Pawn.h"
#include "game/scripts/TriggeredScript.h"

namespace
{
	const TCHAR* NameOf(const UObject* Object) { return Object ? Object->GetName() : "none"; }
}

void DescribeVehiclePaths(ULevel* Level, TCHAR* Out, INT OutSize)
{
	if (!Level || !Out || OutSize < 1)
		return;
	bool First = true;
	TCHAR Part[160];
	// Whichever loop writes first supplies the heading, so a report of waits alone still opens
	// with it. Out must already hold a terminated string, because text is added to its end.
	auto Append = [&] {
		StrCatBounded(Out, First ? "; vehicle paths: " : ", ", OutSize);
		StrCatBounded(Out, Part, OutSize);
		First = false;
	};
	if (ALevelInfo* Info = Level->GetLevelInfo())
		for (const FVehiclePath& Path : Info->VehiclePaths)
		{
			// TagIndex counts from 0: index 1 in a list of three tags prints as 2/3.
			if (Path.bDone)
				FormatToBufferSized(Part, sizeof(Part), "%s done at %s", NameOf(Path.Vehicle), NameOf(Path.CurrentNode));
			else
				FormatToBufferSized(Part, sizeof(Part), "%s to %s %d/%d", NameOf(Path.Vehicle), NameOf(Path.CurrentNode), Path.TagIndex + 1,
					Path.Tags ? Path.Tags->Num : 0);
			Append();
		}
	for (INT i = 0; i < Level->Actors.Num; i++)
	{
		ATriggeredScript* Script = Cast<ATriggeredScript>(Level->Actors[i]);
		// The state frame is tested here because the latent number is read through it next.
		if (!Script || Script->IsPendingDelete() || !Script->StateFrame)
			continue;
		const INT Latent = Script->StateFrame->LatentAction;
		if (Latent != LATENT_ScriptWaitForTankMoveTo && Latent != LATENT_ScriptWaitForTankRotateToward)
			continue;
		FormatToBufferSized(Part, sizeof(Part), "%s waits %d on %s", Script->GetName(), Latent, NameOf(Script->WaitPawn));
		Append();
	}
}
