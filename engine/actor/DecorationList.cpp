// The decoration list and the volume's begin-play hook that goes with it.
#include "engine/actor/DecorationList.h"
#include "core/base/CoreGlobals.h"
#include "core/base/Random.h"
#include "engine/actor/Volumes.h"

IMPLEMENT_CLASS(ADecorationList, "Engine", "DecorationList", 0)

#define NATIVE_MEMBER_CLASS ADecorationList
#define NATIVE_MEMBER_NAME "DecorationList"
#define NATIVE_MEMBER_FILE "engine/actor/DecorationListMembers.inc"
#include "core/object/NativeMemberRows.inc"

INT ADecorationList::CopyCount(const FDecorationEntry& Entry, FLOAT R)
{
	// A range from 2 to 5 with R = 0.5 gives 3.5, so 3 copies. The upper end is reached only when
	// R is 1, and a reversed range works the same way.
	const INT Count = FloatToIntTruncate(Entry.CountFrom + (Entry.CountTo - Entry.CountFrom) * R);
	return Count < 0 ? 0 : (Count > MaxCopiesPerEntry ? MaxCopiesPerEntry : Count);
}

INT ADecorationList::DrawCopies()
{
	INT Drawn = 0;
	for (INT i = 0; i < Decorations.Num && Drawn < MaxCopiesPerList; i++)
	{
		INT Copies = CopyCount(Decorations[i], RandomFloat());
		// With 1000 copies drawn, an entry asking for 64 gets 24; the loop then ends, and later
		// entries draw no random numbers at all.
		if (Copies > MaxCopiesPerList - Drawn)
			Copies = MaxCopiesPerList - Drawn;
		for (INT c = 0; c < Copies; c++)
		{
			// A point inside the volume's bounds, which nothing places.
			RandomFloat();
			RandomFloat();
			RandomFloat();
		}
		Drawn += Copies;
	}
	return Drawn;
}

void AVolume::PostBeginPlay()
{
	AActor::PostBeginPlay();
	// The count is ignored here; the walk matters just for the random numbers it uses up.
	if (!IsOfflineBuild() && DecorationList)
		DecorationList->DrawCopies();
}
