/*
 * Covers how a stored theme becomes a playable one: loading resolves ids and default fades, the
 * check refuses malformed part lists, and the start refuses a theme with a missing part.
 * StoredTheme gives a valid block, and the tests spoil single words or parts of it before loading.
 * Errors are counted through the fixture's report list, which is cleared before each counted call
 * so that earlier reports do not add to the result.
 */
#include "SndEventFixture.h"
#include "sound/tumsa/base/SndProjectSettings.h"
#include "sound/tumsa/events/SndThemeResource.h"

namespace
{
	// A theme as the sound data stores it, in one block: four parts and
	// the word of the ending part.
	struct FStoredTheme
	{
		DWORD Record[SND_THEME_STORED_SIZE / 4];
		SndThemePart Parts[4];
		DWORD Ending;
	};

	// Offsets are counted from the start of the block. Count goes only into the record; four parts
	// are stored whatever it says, which lets a test claim fewer than the block holds.
	FStoredTheme StoredTheme(const DWORD (&Ids)[4], INT Count = 4)
	{
		FStoredTheme S = {};
		S.Record[0] = 0x50001;
		S.Record[1] = SND_RESOURCE_THEME;
		S.Record[SND_THEME_PART_OFFSET / 4] = offsetof(FStoredTheme, Parts);
		S.Record[SND_THEME_VOLUME / 4] = (DWORD)(-3 * SND_FIXED_ONE);
		S.Record[SND_THEME_LOOP_START / 4] = 1;
		S.Record[SND_THEME_PASS_COUNT / 4] = 2;
		S.Record[SND_THEME_DURATION / 4] = 7 * SND_FIXED_ONE;
		S.Record[SND_THEME_PART_COUNT / 4] = (DWORD)Count;
		S.Record[SND_THEME_ENDING / 4] = offsetof(FStoredTheme, Ending);
		S.Record[SND_THEME_FADE_IN / 4] = (DWORD)-SND_FIXED_ONE;
		S.Record[SND_THEME_FADE_OUT / 4] = SND_FIXED_ONE / 2;
		S.Record[SND_THEME_FADE_OUT_CURVE / 4] = 3;
		S.Record[SND_THEME_TRACK_MASK / 4] = 5;
		S.Record[SND_THEME_SWITCH_MODE / 4] = 3;
		for (int i = 0; i < 4; i++)
			S.Parts[i] = {Ids[i], 0, 0, 0, 1};
		// Valid cases load with this word left at all ones, so an ending that names no listed
		// resource does not make the load fail.
		S.Ending = 0xFFFFFFFFu;
		return S;
	}
}

using FSndThemeResource = FSndEventTest;

TEST_F(FSndThemeResource, LoadResolvesPartsEndingAndDefaultFades)
{
	SndResource* P0 = Constant(0x10001, 100, 64);
	SndResource* P1 = Constant(0x10002, 100, 64);
	// Must come before the load, because the stored fade-in of -1.0 is replaced while loading. The
	// record leaves the fade-in curve at 0, so the 4 expected below can only come from this
	// default.
	SND_fn_vSetDefaultFade(SND_FADE_THEME_FIRST, 2 * SND_FIXED_ONE, 4);
	FStoredTheme S = StoredTheme({P0->Id, P1->Id, P0->Id, P1->Id});
	S.Ending = P1->Id;
	FStoredTheme* Block = Keep(S);
	SndResource Theme = {};
	ASSERT_EQ(SndLoadThemeResource((BYTE*)Block, sizeof(S), 0, &Theme, Resources), 1);
	EXPECT_EQ(Theme.Type, SND_RESOURCE_THEME);
	EXPECT_EQ(Theme.VolumeOffset, -3 * SND_FIXED_ONE);
	EXPECT_EQ(Theme.Theme.PartCount, 4);
	EXPECT_EQ(SndThemePartResource(&Theme, 2), P0);
	// The ending is reached in two steps: EndingPart holds the address of the word inside the
	// block, and the loader has overwritten the id in that word with the address of P1.
	EXPECT_EQ(Theme.Theme.EndingPart, PlatformAddr32(&Block->Ending));
	EXPECT_EQ(Block->Ending, PlatformAddr32(P1));
	EXPECT_EQ(Theme.Theme.FadeInDuration, 2 * SND_FIXED_ONE) << "-1.0 takes the project's default";
	EXPECT_EQ(Theme.Theme.FadeInCurve, 4);
	EXPECT_EQ(Theme.Theme.FadeOutDuration, SND_FIXED_ONE / 2);
	EXPECT_EQ(Theme.Theme.FadeOutCurve, 3);
	EXPECT_EQ(Theme.Theme.TrackMask, 5u);
	EXPECT_EQ(Theme.Theme.SwitchMode, 3);
	EXPECT_EQ(SND_fn_lGetResourceDuration(&Theme), 7 * SND_FIXED_ONE);

	// A fifth part would start at the ending word and run past the block. Part offset 0xFFFFFFF0
	// wraps in 32 bits once 16 or more is added. An ending offset equal to the block's size names
	// the first byte after it.
	const struct
	{
		const char* Name;
		DWORD Word;
		DWORD Value;
	} Spoiled[] = {
		{"part count", SND_THEME_PART_COUNT, 5},
		{"part offset", SND_THEME_PART_OFFSET, 0xFFFFFFF0u},
		{"ending word", SND_THEME_ENDING, sizeof(FStoredTheme)},
	};
	for (const auto& C : Spoiled)
	{
		FStoredTheme Bad = StoredTheme({P0->Id, P1->Id, P0->Id, P1->Id});
		Bad.Record[C.Word / 4] = C.Value;
		FStoredTheme* B = Keep(Bad);
		SndResource Runtime = {};
		EXPECT_EQ(SndLoadThemeResource((BYTE*)B, sizeof(Bad), 0, &Runtime, Resources), 0) << C.Name;
		EXPECT_EQ(Runtime.Type, 0) << C.Name;
	}
}

// The check: groups balanced and never nested, the loop start below the
// part count, parts of the three playable types; parts not loaded are
// left out of the walk.
TEST_F(FSndThemeResource, CheckRefusesBadGroupsTypesAndLoopStart)
{
	SndResource* P = Constant(0x10001, 100, 64);
	SndResource* Switch = Keep(SndResource{});
	Switch->Id = 0x30009;
	Switch->Type = SND_RESOURCE_SWITCH;
	Switch->Loaded = 1;
	Resources.Items.push_back(Switch);
	// A FourthId of 0 means the ordinary resource P; any other value replaces the fourth part's
	// id.
	struct FCase
	{
		const char* Name;
		INT Group[4], End[4];
		INT LoopStart;
		DWORD FourthId;
		INT Count;
		INT Valid;
		INT Reports29;
	};
	const DWORD Missing = 0x10099;
	// A part with both flags opens and closes its own group, so the list stays balanced. With the
	// end on a part not loaded, the walk skips that part and the group opened at part 1 is never
	// closed. Bad groups and a bad loop start are refused without an out-of-range report; a wrong
	// part type and an empty list each give one.
	const FCase Cases[] = {
		{"group, end, group, end", {1, 0, 1, 0}, {0, 1, 0, 1}, 1, 0, 4, 1, 0},
		{"a part with both flags", {0, 1, 0, 0}, {0, 1, 0, 0}, 1, 0, 4, 1, 0},
		{"group, group", {1, 1, 0, 0}, {0, 0, 1, 1}, 1, 0, 4, 0, 0},
		{"group end first", {0, 0, 0, 0}, {1, 0, 0, 0}, 1, 0, 4, 0, 0},
		{"a group without its end", {0, 1, 0, 0}, {0, 0, 0, 0}, 1, 0, 4, 0, 0},
		{"the end on a part not loaded", {0, 1, 0, 0}, {0, 0, 0, 1}, 1, Missing, 4, 0, 0},
		{"loop start at the part count", {0, 0, 0, 0}, {0, 0, 0, 0}, 4, 0, 4, 0, 0},
		{"a switch as a part", {0, 0, 0, 0}, {0, 0, 0, 0}, 1, 0x30009, 4, 0, 1},
		{"no part", {0, 0, 0, 0}, {0, 0, 0, 0}, 0, 0, 0, 0, 1},
	};
	for (const FCase& C : Cases)
	{
		FStoredTheme S = StoredTheme({P->Id, P->Id, P->Id, C.FourthId ? C.FourthId : P->Id}, C.Count);
		S.Record[SND_THEME_LOOP_START / 4] = (DWORD)C.LoopStart;
		for (int i = 0; i < 4; i++)
		{
			S.Parts[i].Group = C.Group[i];
			S.Parts[i].GroupEnd = C.End[i];
		}
		FStoredTheme* Block = Keep(S);
		SndResource Theme = {};
		// Cleared for each case, so the count below belongs to this load alone.
		Reports.Clear();
		EXPECT_EQ(SndLoadThemeResource((BYTE*)Block, sizeof(S), 0, &Theme, Resources), C.Valid) << C.Name;
		EXPECT_EQ(Reports.Count(SND_ERR_OUT_OF_RANGE), C.Reports29) << C.Name;
	}
}

// A theme whose part is not loaded is refused at its start; without a
// theme list in place no theme starts.
TEST_F(FSndThemeResource, StartNeedsEveryPartLoaded)
{
	SndResource* P = Constant(0x10001, 100, 64);
	FStoredTheme* Block = Keep(StoredTheme({P->Id, P->Id, P->Id, 0x10099}));
	SndResource* Theme = Keep(SndResource{});
	// The load result doubles as the loaded flag, so the theme counts as loaded even though its
	// fourth part, 0x10099, is not.
	Theme->Loaded = SndLoadThemeResource((BYTE*)Block, sizeof(*Block), 0, Theme, Resources);
	ASSERT_EQ(Theme->Loaded, 1) << "a part not loaded is left out of the check";
	Snd3DParams Params = SndDefault2DParams();
	Reports.Clear();
	EXPECT_EQ(SND_fn_vPlaySnd(Theme, -1, &Params, 0, 0, nullptr), -1);
	// The text matters here: a start can also fail for want of a theme list, and only this message
	// shows that the missing part was the cause.
	EXPECT_EQ(Reports.Count(SND_ERR_FAILED, "One or more parts of Theme is not loaded."), 1);
	EXPECT_EQ(SndPlaybackHandlesInUse(), 0);
}
