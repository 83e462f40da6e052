#include "../events/SndEventFixture.h"
#include "sound/tumsa/base/SndVolume.h"
#include "sound/tumsa/events/SndThemeResource.h"
#include "sound/tumsa/theme/SndThemeGlue.h"
#include "sound/tumsa/theme/SndThemeSequencer.h"
#include "sound/tumsa/voices/SndPanLaw.h"

namespace
{
	constexpr int THEME_TEST_MAX_PARTS = 8;

	// A theme as the sound data stores it, in one block.
	struct FStoredSequencerTheme
	{
		DWORD Record[SND_THEME_STORED_SIZE / 4];
		SndThemePart Parts[THEME_TEST_MAX_PARTS];
		DWORD Ending;
	};

	struct FThemePartSpec
	{
		DWORD Id;
		INT Group = 0;
		INT GroupEnd = 0;
		INT Repeat = 1;
	};
}

class FSndThemeSequencer : public FSndEventTest
{
protected:
	SndResource* Theme(const std::vector<FThemePartSpec>& Parts, INT PassCount, INT LoopStart, DWORD Ending = 0xFFFFFFFFu,
		INT SwitchMode = 0)
	{
		FStoredSequencerTheme S = {};
		S.Record[0] = 0x50000 + (DWORD)Blocks.size();
		S.Record[1] = SND_RESOURCE_THEME;
		S.Record[SND_THEME_PART_OFFSET / 4] = offsetof(FStoredSequencerTheme, Parts);
		S.Record[SND_THEME_LOOP_START / 4] = (DWORD)LoopStart;
		S.Record[SND_THEME_PASS_COUNT / 4] = (DWORD)PassCount;
		S.Record[SND_THEME_PART_COUNT / 4] = (DWORD)Parts.size();
		S.Record[SND_THEME_ENDING / 4] = offsetof(FStoredSequencerTheme, Ending);
		S.Record[SND_THEME_SWITCH_MODE / 4] = (DWORD)SwitchMode;
		for (size_t i = 0; i < Parts.size(); i++)
			S.Parts[i] = {Parts[i].Id, Parts[i].Group, Parts[i].GroupEnd, 0, Parts[i].Repeat};
		S.Ending = Ending;
		FStoredSequencerTheme* Block = Keep(S);
		SndResource* R = Keep(SndResource{});
		R->Loaded = SndLoadThemeResource((BYTE*)Block, sizeof(*Block), 0, R, Resources);
		Resources.Items.push_back(R);
		return R;
	}

	static std::vector<DWORD> Playlist(SndResource* T)
	{
		std::vector<DWORD> Ids;
		SndThemeInstance* I = SndThemeCreateInstance(T);
		if (!I)
			return Ids;
		for (SndThemeCell* C = I->Playlist.Head; C; C = C->Next)
			Ids.push_back(C->Element->Id);
		SndThemeDestroyInstance(I);
		return Ids;
	}

	CSndThemeList* List() { return SndThemeGlue().GetList(); }

	// A part of constant PCM whose data is read in blocks of 64 KiB: its
	// near end (half a block before its end) comes more than one update's
	// blocks ahead, so that the next part is chosen while it plays.
	SndResource* Part(DWORD Id, SWORD Level, INT Frames)
	{
		SndResource* R = Constant(Id, Level, Frames);
		R->Sample.Location.Words[16] = 0x10000;
		return R;
	}

	// Runs frames (the handles updated as the event layer updates them,
	// then the engine's step) and collects the left channel heard.
	void Run(int Frames, const std::vector<INT>& Handles, std::vector<int16_t>* Left)
	{
		const Snd3DParams P = SndDefault2DParams();
		for (int F = 0; F < Frames; F++)
		{
			for (INT H : Handles)
				SND_fn_lUpdateHandle(H, &P, nullptr);
			SND_fn_vSynchroSound();
			for (int b = 0; b < SND_BLOCKS_PER_UPDATE; b++)
			{
				std::vector<int16_t> Heard;
				Pump(&Heard);
				for (size_t i = 0; i < Heard.size(); i += 2)
					Left->push_back(Heard[i]);
			}
		}
	}

	// The levels heard in order (runs of one level), failing on a silent
	// frame between the first and the last sound.
	static std::vector<int> Levels(const std::vector<int16_t>& Left, double Gain)
	{
		size_t First = 0, Last = Left.size();
		while (First < Left.size() && Left[First] == 0)
			First++;
		while (Last > First && Left[Last - 1] == 0)
			Last--;
		std::vector<int> Runs;
		for (size_t i = First; i < Last; i++)
		{
			EXPECT_NE(Left[i], 0) << "a gap at frame " << i;
			const int Level = (int)std::lround(Left[i] / Gain / 1000.0);
			if (Runs.empty() || Runs.back() != Level)
				Runs.push_back(Level);
		}
		return Runs;
	}

	static double CentreGain()
	{
		SndFixed L, R;
		SND_fn_vGetStereoVolumes(0, 64, &L, &R);
		return SND_fn_xDbToLinear16(L) / 65536.0;
	}
};

// Playlists: passes, the intro only in the first pass, groups repeated
// whole, parts not loaded skipped, a group repeated 0 times left out.
TEST_F(FSndThemeSequencer, PlaylistsFollowPassesLoopStartAndGroups)
{
	for (DWORD i = 0; i < 5; i++)
		Constant(0x100 + i, 1000, 64);
	struct FCase
	{
		const char* Name;
		std::vector<FThemePartSpec> Parts;
		INT Passes, LoopStart;
		std::vector<DWORD> Expected;
	};
	const FCase Cases[] = {
		{"three passes from loop start 2", {{0x100}, {0x101}, {0x102}, {0x103}, {0x104}}, 3, 2,
			{0x100, 0x101, 0x102, 0x103, 0x104, 0x102, 0x103, 0x104, 0x102, 0x103, 0x104}},
		{"a group of two repeated twice", {{0x100, 1, 0, 2}, {0x101, 0, 1}, {0x102}}, 1, 0, {0x100, 0x101, 0x100, 0x101, 0x102}},
		{"a part that is its own group", {{0x100}, {0x101, 1, 1, 3}}, 1, 0, {0x100, 0x101, 0x101, 0x101}},
		{"a part not loaded", {{0x100}, {0x199}, {0x102}}, 2, 1, {0x100, 0x102, 0x102}},
		{"a group repeated 0 times", {{0x100, 1, 0, 0}, {0x101, 0, 1}, {0x102}}, 1, 0, {0x102}},
		{"endless", {{0x100}, {0x101}}, 0, 1, {0x100, 0x101}},
	};
	for (const FCase& C : Cases)
	{
		SndResource* T = Theme(C.Parts, C.Passes, C.LoopStart);
		EXPECT_EQ(Playlist(T), C.Expected) << C.Name;
	}
}

// A second theme on the link number of a playing one: the parts already
// handed to the voice play out, then the first theme's ending part, then
// the second theme from its first part; in switch mode 3 the second
// theme's part at the index after the one heard. No gap in between.
TEST_F(FSndThemeSequencer, LinkedThemeFollowsQueuedPartsAndTheEnding)
{
	const double Gain = CentreGain();
	constexpr INT Frames = 44100;
	for (int L = 1; L <= 7; L++)
		Part(0x200 + (DWORD)L, (SWORD)(1000 * L), Frames);
	for (const INT Mode : {0, 3})
	{
		SCOPED_TRACE(Mode == 3 ? "switch mode 3" : "plain switch");
		SndResource* First = Theme({{0x201}, {0x202}, {0x203}}, 1, 0, 0x207, Mode);
		SndResource* Second = Theme({{0x204}, {0x205}, {0x206}}, 1, 0);
		ASSERT_EQ(First->Loaded, 1);
		const Snd3DParams P = SndDefault2DParams();
		const INT A = SND_fn_vPlaySnd(First, 7, &P, 0, 0, nullptr);
		ASSERT_NE(A, -1);
		std::vector<int16_t> Left;
		Run(1, {A}, &Left);
		const INT B = SND_fn_vPlaySnd(Second, 7, &P, 0, 0, nullptr);
		ASSERT_NE(B, -1);
		ASSERT_EQ(List()->States.Count, 1) << "one state per link number";
		SndThemeState* S = List()->States.Head->Element;
		ASSERT_EQ(S->Pending.Count, 1) << "only the first part is on the voice yet";
		Run(40, {A, B}, &Left);
		const std::vector<int> Expected = Mode == 3 ? std::vector<int>{1, 5, 6} : std::vector<int>{1, 7, 4, 5, 6};
		EXPECT_EQ(Levels(Left, Gain), Expected);
		EXPECT_EQ(SND_fn_lUpdateHandle(A, &P, nullptr), 0) << "the first theme is no longer heard";
		EXPECT_EQ(SND_fn_lUpdateHandle(B, &P, nullptr), 0) << "the second theme ended with its last part";
		EXPECT_EQ(List()->States.Count, 0) << "the empty state is removed";
		EXPECT_EQ(SndPlaybackHandlesInUse(), 0);
	}
}

// Positions: the playing instance's from the voice plus its time offset;
// an endless theme's offset restarts at its intro's length; a retired
// instance answers its time offset.
TEST_F(FSndThemeSequencer, PositionsFollowTimeOffsets)
{
	constexpr INT Frames = 44100;
	Part(0x301, 1000, Frames);
	Part(0x302, 2000, Frames);
	Part(0x303, 3000, Frames);
	SndResource* Endless = Theme({{0x301}, {0x302}}, 0, 1);
	const Snd3DParams P = SndDefault2DParams();
	const INT H = SND_fn_vPlaySnd(Endless, 3, &P, 0, 0, nullptr);
	ASSERT_NE(H, -1);
	std::vector<int16_t> Left;
	SndThemeState* S = List()->States.Head->Element;
	SndThemeInstance* I = S->Playing;
	ASSERT_NE(I, nullptr);
	std::vector<SndFixed> Offsets;
	for (int F = 0; F < 14; F++)
	{
		Run(1, {H}, &Left);
		if (Offsets.empty() || Offsets.back() != I->TimeOffset)
			Offsets.push_back(I->TimeOffset);
	}
	// 0, after p0 its second, after p1 back to the intro's second.
	ASSERT_GE(Offsets.size(), 2u);
	EXPECT_EQ(Offsets[0], 0);
	EXPECT_EQ(Offsets[1], SND_FIXED_ONE);
	EXPECT_EQ(std::count(Offsets.begin(), Offsets.end(), 2 * SND_FIXED_ONE), 0) << "the loop restarts at the intro's length";
	const SndFixed Pos = SND_fn_lGetTransitionValue(S->Voice);
	EXPECT_EQ(SND_fn_lThemeGetPos(List(), (INT)PlatformAddr32(I)), Pos + I->TimeOffset);

	// A second theme takes over; the first, retired (and not asked about
	// meanwhile), answers its offset.
	SndResource* Other = Theme({{0x303}}, 1, 0);
	const INT H2 = SND_fn_vPlaySnd(Other, 3, &P, 0, 0, nullptr);
	ASSERT_NE(H2, -1);
	for (int F = 0; F < 20 && S->Playing == I; F++)
		Run(1, {H2}, &Left);
	ASSERT_TRUE(S == List()->States.Head->Element);
	ASSERT_NE(S->Retired.Find(I), nullptr);
	EXPECT_EQ(SND_fn_lThemeGetPos(List(), (INT)PlatformAddr32(I)), SND_THEME_NOT_HEARD);
	EXPECT_EQ(SND_fn_lUpdateHandle(H, &P, nullptr), 0);
	SND_fn_vStopHandle(H2);
	EXPECT_EQ(List()->States.Count, 0);
	EXPECT_EQ(SndPlaybackHandlesInUse(), 0);
}

// A link to a hardware-stream theme is refused; stopping an instance
// ends its state.
TEST_F(FSndThemeSequencer, StopEndsTheStateAndResumeOfNobodyDoesNothing)
{
	Constant(0x401, 1000, 44100);
	SndResource* T = Theme({{0x401}}, 0, 0);
	const Snd3DParams P = SndDefault2DParams();
	const INT H = SND_fn_vPlaySnd(T, 5, &P, 0, 0, nullptr);
	ASSERT_NE(H, -1);
	SndThemeState* S = List()->States.Head->Element;
	S->Software = 0;
	bool Refused = false;
	EXPECT_EQ(SND_fn_pFindThemeByLink(List(), 5, 0, &Refused), nullptr);
	EXPECT_TRUE(Refused);
	EXPECT_EQ(Reports.Count(SND_ERR_OUT_OF_RANGE, "Hardware Stream Tool Themes are not linkable, new theme will not start"), 1);
	EXPECT_EQ(SND_fn_vPlaySnd(T, 5, &P, 0, 0, nullptr), -1);
	S->Software = 1;
	EXPECT_EQ(SND_fn_pFindThemeByLink(List(), -1, 0), nullptr);
	SND_fn_vThemeResume(List(), 12345 * 4096);
	SND_fn_vStopHandle(H);
	EXPECT_EQ(List()->States.Count, 0);
	EXPECT_EQ(SndPlaybackHandlesInUse(), 0);
}
