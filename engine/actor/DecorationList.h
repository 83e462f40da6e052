#pragma once
#include "engine/actor/Keypoints.h"

// One entry of a decoration list: nine 32-bit words, data for the game's
// script. Native code reads only the two ends of the range of the number
// of copies.
struct FDecorationEntry
{
	INT Word0;
	FLOAT CountTo;
	FLOAT CountFrom;
	INT Words[6];
};
static_assert(sizeof(FDecorationEntry) == 36, "a decoration entry is nine words");

// A list of decorations that a volume can name (its DecorationList). The
// native side owns only the entries' storage; placing decorations is the
// game script's.
class ADecorationList : public AKeypoint
{
	DECLARE_CLASS(ADecorationList, AKeypoint, UObject)
public:
#define NATIVE_MEMBER_FILE "engine/actor/DecorationListMembers.inc"
#include "core/object/NativeMemberDeclare.inc"
	// The most copies the online begin-play walk draws for one entry, and
	// for a whole list: the counts come from map data.
	static constexpr INT MaxCopiesPerEntry = 64;
	static constexpr INT MaxCopiesPerList = 1024;

	ADecorationList()
	{}

	// The copy count of Entry for the random number R (0 to 1): the
	// truncation of CountFrom + (CountTo - CountFrom) * R, cut to 0 ..
	// MaxCopiesPerEntry.
	static INT CopyCount(const FDecorationEntry& Entry, FLOAT R);
	// The online build's walk over the entries at a volume's begin-play:
	// per entry one random number for its copy count, then three per copy
	// for a point in the volume, which nothing uses (the script places the
	// decorations). Answers the copies drawn, at most MaxCopiesPerList.
	INT DrawCopies();
};
