#include "SndEventFixture.h"
#include "core/base/Random.h"
#include "devkit/sound/SndBankWriter.h"
#include "devkit/sound/SndReportRecorder.h"
#include "sound/tumsa/banks/SndBankFormat.h"
#include "sound/tumsa/base/SndUtility.h"
#include "sound/tumsa/base/SndVolume.h"
#include "sound/tumsa/events/SndRandomResource.h"
#include "sound/tumsa/events/SndSequenceResource.h"

#include <map>

namespace
{
	// A player for silences that records what starts and stops; each
	// instance plays for Lifetime updates (or continues).
	struct FRecorder
	{
		std::vector<DWORD> Started;
		std::vector<INT> Stopped;
		std::vector<SndFixed> Volumes;
		std::vector<INT> Switches;
		std::map<INT, INT> Left;
		INT Next = 1;
		INT Lifetime = 1;
		bool Refuse = false;
	};
	FRecorder* GRecorder = nullptr;

	INT RecStart(SndResource* R, INT, const Snd3DParams* P, INT, INT, const SndMultiLayerValues*)
	{
		if (GRecorder->Refuse)
			return -1;
		GRecorder->Started.push_back(R->Id);
		GRecorder->Volumes.push_back(P->Volume);
		GRecorder->Left[GRecorder->Next] = GRecorder->Lifetime;
		return GRecorder->Next++;
	}
	INT RecTick(INT I)
	{
		return --GRecorder->Left[I] > 0 ? 1 : 0;
	}
	INT RecUpdate(INT I, const Snd3DParams* P, const SndMultiLayerValues*)
	{
		GRecorder->Switches.push_back(P->SwitchFetched ? P->SwitchParameters[0] : -1);
		return RecTick(I);
	}
	void RecStop(INT I)
	{
		GRecorder->Stopped.push_back(I);
	}
	void RecNothing(INT) {}
	SndFixed RecValue(INT)
	{
		return -SND_FIXED_ONE;
	}
	const SndPlayerOps GRecordingOps = {RecStart, RecNothing, RecNothing, RecUpdate, RecStop, RecValue, RecTick};

	DWORD WordAt(const std::array<BYTE, 148>& D, INT Index)
	{
		DWORD V;
		memcpy(&V, D.data() + 4 * Index, 4);
		return V;
	}
}

// Silences played by the recording player; sequences and random resources
// loaded from the shared data the bank writer writes for them.
class FSndSequenceRandom : public FSndEventTest
{
protected:
	FRecorder Rec;
	const SndPlayerOps* Before = nullptr;
	BYTE* Shared = nullptr;
	DWORD SharedSize = 0;

	void SetUp() override
	{
		FSndEventTest::SetUp();
		GRecorder = &Rec;
		Before = SndReplacePlayer(SND_RESOURCE_SILENCE, &GRecordingOps);
		for (DWORD i = 0; i < 4; i++)
		{
			SndResource S = {};
			S.Id = 0x10 + i;
			S.Type = SND_RESOURCE_SILENCE;
			S.Loaded = 1;
			Resources.Items.push_back(Keep(S));
		}
	}

	void TearDown() override
	{
		SndReplacePlayer(SND_RESOURCE_SILENCE, Before);
		GRecorder = nullptr;
		FSndEventTest::TearDown();
	}

	// The last description's resource loaded from the writer's shared data
	// (in sound memory, as a loaded bank keeps it); null when refused.
	SndResource* Load(const FSndBankWriter& W, DWORD CutShared = 0)
	{
		SharedSize = (DWORD)W.Shared.size() - CutShared;
		Shared = (BYTE*)SndMalloc(W.Shared.size());
		Blocks.push_back(Shared);
		memcpy(Shared, W.Shared.data(), W.Shared.size());
		SndResource* R = Keep(SndResource{});
		const std::array<BYTE, 148>& D = W.Descriptions.back();
		const DWORD Record = WordAt(D, SND_BANK_DESCRIPTION_RECORD);
		const INT Ok = WordAt(D, 1) == SND_RESOURCE_SEQUENCE ? SND_fn_lCopySequence(Shared, SharedSize, Record, R, Resources)
															 : SND_fn_lCopyRandom(Shared, SharedSize, Record, R, Resources);
		if (!Ok)
			return nullptr;
		R->Loaded = 1;
		Resources.Items.push_back(R);
		return R;
	}

	static Snd3DParams Block(SndFixed Volume = 0)
	{
		Snd3DParams P = SndDefault2DParams();
		P.Volume = Volume;
		return P;
	}

	// The ids started over Updates updates of a handle.
	std::vector<DWORD> Run(INT Handle, INT Updates, INT* Last = nullptr)
	{
		const Snd3DParams P = Block();
		INT Result = 1;
		for (INT u = 0; u < Updates && Result; u++)
			Result = SND_fn_lUpdateHandle(Handle, &P, nullptr);
		if (Last)
			*Last = Result;
		return Rec.Started;
	}
};

TEST_F(FSndSequenceRandom, SequenceLoopSectionRepeatsLoopCountPlusOneTimes)
{
	const struct
	{
		const char* Name;
		INT LoopFlag, LoopCount, Updates;
		std::vector<DWORD> Played;
		INT StillPlaying;
	} Cases[] = {
		{"no loop", 0, 0, 10, {0x10, 0x11, 0x12}, 0},
		{"count 1", 1, 1, 10, {0x10, 0x11, 0x10, 0x11, 0x12}, 0},
		{"count 2", 1, 2, 10, {0x10, 0x11, 0x10, 0x11, 0x10, 0x11, 0x12}, 0},
		{"count 0 plays for ever", 1, 0, 7, {0x10, 0x11, 0x10, 0x11, 0x10, 0x11, 0x10, 0x11}, 1},
	};
	for (const auto& C : Cases)
	{
		SCOPED_TRACE(C.Name);
		Rec.Started.clear();
		FSndBankWriter W;
		W.AddSequence({0x20, {0x10, 0x11, 0x12}, 0, C.LoopFlag, 0, 1, C.LoopCount, 3 * SND_FIXED_ONE, 0xABCD});
		SndResource* Q = Load(W);
		ASSERT_NE(Q, nullptr);
		EXPECT_EQ(SND_fn_lGetResourceDuration(Q), 3 * SND_FIXED_ONE);
		const Snd3DParams P = Block();
		const INT H = SND_fn_vPlaySnd(Q, -1, &P, 0, 0, nullptr);
		ASSERT_NE(H, -1);
		INT Last = 0;
		EXPECT_EQ(Run(H, C.Updates, &Last), C.Played);
		EXPECT_EQ(Last, C.StillPlaying);
		if (C.StillPlaying)
		{
			SND_fn_vStopHandle(H);
			EXPECT_EQ(Rec.Stopped.back(), Rec.Next - 1) << "the element playing is stopped";
		}
		EXPECT_EQ(SndPlaybackHandlesInUse(), 0);
		EXPECT_EQ(SndSequencesPlaying(), 0);
	}
}

// Continue advances a sequence as update does; the restart word is copied
// at each loop restart.
TEST_F(FSndSequenceRandom, SequenceContinuesAndCopiesRestartWord)
{
	FSndBankWriter W;
	W.AddSequence({0x20, {0x10, 0x11}, 0, 1, 1, 1, 1, 0, 0x5151});
	SndResource* Q = Load(W);
	ASSERT_NE(Q, nullptr);
	const Snd3DParams P = Block();
	const INT Instance = SndSequenceStart(Q, -1, &P, 0, 0, nullptr);
	ASSERT_NE(Instance, -1);
	EXPECT_EQ(SndSequenceRestartWord(Instance), 0u);
	EXPECT_EQ(SndSequenceContinue(Instance), 1);
	EXPECT_EQ(SndSequenceElement(Instance), 1);
	EXPECT_EQ(SndSequenceContinue(Instance), 1);
	EXPECT_EQ(SndSequenceElement(Instance), 1) << "the loop of one element again";
	EXPECT_EQ(SndSequenceRestartWord(Instance), 0x5151u);
	EXPECT_EQ(SndSequenceContinue(Instance), 0);
	EXPECT_EQ(Rec.Started, (std::vector<DWORD>{0x10, 0x11, 0x11}));
	EXPECT_EQ(SndSequencesPlaying(), 0);
}

// A list past the data area, a loop outside the elements, or a record cut
// by the area's end is not loaded.
TEST_F(FSndSequenceRandom, CopyRefusesListsOutsideTheDataArea)
{
	const struct
	{
		const char* Name;
		INT LoopStart, LoopEnd;
		DWORD Cut;
	} Cases[] = {
		{"loop end past the elements", 0, 3, 0},
		{"loop start after its end", 2, 1, 0},
		{"record cut", 0, 1, 4},
	};
	for (const auto& C : Cases)
	{
		FSndBankWriter W;
		W.AddSequence({0x20, {0x10, 0x11, 0x12}, 0, 1, C.LoopStart, C.LoopEnd, 1});
		EXPECT_EQ(Load(W, C.Cut), nullptr) << C.Name;
	}
	FSndBankWriter W;
	W.AddSequence({0x20, {0x10, 0x11, 0x12}});
	// The element list (written first) made to reach past the area.
	DWORD Far = (DWORD)W.Shared.size() - 8;
	memcpy(W.Shared.data() + W.Shared.size() - SND_SEQUENCE_STORED_SIZE + SND_SEQUENCE_ELEMENT_OFFSET, &Far, 4);
	EXPECT_EQ(Load(W), nullptr) << "element list past the area";
	FSndBankWriter R;
	R.AddRandom({0x21, {{0x10, SND_FIXED_ONE}}});
	DWORD Count = 4;
	memcpy(R.Shared.data() + R.Shared.size() - SND_RANDOM_STORED_SIZE + SND_RANDOM_ENTRY_COUNT, &Count, 4);
	EXPECT_EQ(Load(R), nullptr) << "entry list past the area";
}

// The volume offset is added and floored at -96 dB; an update whose block
// has no switch values keeps the ones the sequence was given.
TEST_F(FSndSequenceRandom, SequenceVolumeFloorAndKeptSwitchValues)
{
	Rec.Lifetime = 3;
	FSndBankWriter W;
	W.AddSequence({0x20, {0x10}, -100 * SND_FIXED_ONE});
	SndResource* Q = Load(W);
	ASSERT_NE(Q, nullptr);
	Snd3DParams P = Block(-3 * SND_FIXED_ONE);
	P.SwitchFetched = 1;
	P.SwitchParameters[0] = 7;
	const INT H = SND_fn_vPlaySnd(Q, -1, &P, 0, 0, nullptr);
	ASSERT_NE(H, -1);
	EXPECT_EQ(Rec.Volumes.back(), SND_DB_FLOOR);
	Snd3DParams Plain = Block();
	EXPECT_EQ(SND_fn_lUpdateHandle(H, &Plain, nullptr), 1);
	Snd3DParams Other = Block();
	Other.SwitchFetched = 1;
	Other.SwitchParameters[0] = 4;
	EXPECT_EQ(SND_fn_lUpdateHandle(H, &Other, nullptr), 1);
	EXPECT_EQ(Rec.Switches, (std::vector<INT>{7, 4}));
	SND_fn_vStopHandle(H);
}

// Weighted draws: silence weight 0 never draws silence; weight 1.0 without
// silence repeat never draws silence twice running; an entry that may not
// repeat is never drawn twice running; entry 0 is the fallback.
TEST_F(FSndSequenceRandom, WeightedDrawsFollowTheirRules)
{
	const SndFixed Third = SND_FIXED_ONE / 3;
	const struct
	{
		const char* Name;
		FSndBankRandom Random;
	} Cases[] = {
		{"no silence", {0x21, {{0x10, Third}, {0x11, Third}, {0x12, Third}}, 0, 0, 1}},
		{"silence 1.0, no repeat", {0x21, {{0x10, Third}, {0x11, Third}, {0x12, Third}}, 0, SND_FIXED_ONE, 0}},
		{"entry 0 may not repeat", {0x21, {{0x10, SND_FIXED_ONE / 2, 0}, {0x11, SND_FIXED_ONE / 2}}, 0, 0, 1}},
	};
	SeedRandom(1234);
	for (const auto& C : Cases)
	{
		SCOPED_TRACE(C.Name);
		FSndBankWriter W;
		W.AddRandom(C.Random);
		SndResource* R = Load(W);
		ASSERT_NE(R, nullptr);
		EXPECT_EQ(SndRandomLastResult(R), -2);
		INT Silences = 0, Previous = -2;
		for (INT d = 0; d < 500; d++)
		{
			SND_fn_pPickRandom(R);
			const INT Now = SndRandomLastResult(R);
			if (C.Random.SilenceWeight == 0)
			{
				ASSERT_NE(Now, -1) << d;
			}
			if (Now == -1)
			{
				ASSERT_NE(Previous, -1) << "silence twice at " << d;
				Silences++;
			}
			if (Now == 0 && !C.Random.Entries[0].MayRepeat)
			{
				ASSERT_NE(Previous, 0) << "entry 0 twice at " << d;
			}
			Previous = Now;
		}
		if (C.Random.SilenceWeight)
		{
			EXPECT_GT(Silences, 200);
		}
	}
	// r = 1.0 past every weight falls back to entry 0.
	FSndBankWriter W;
	W.AddRandom({0x21, {{0x10, Third}, {0x11, Third}, {0x12, Third}}});
	SndResource* R = Load(W);
	ASSERT_NE(R, nullptr);
	EXPECT_EQ(SndPickRandomWith(R, SND_FIXED_ONE)->Id, 0x10u);
}

TEST_F(FSndSequenceRandom, ShufflePlaysEachEntryOnceACycle)
{
	FSndBankWriter W;
	W.AddRandom({0x21, {{0x10, 1}, {0x11, 1}, {0x12, 1}}, 0, 0, 1, 1});
	SndResource* R = Load(W);
	ASSERT_NE(R, nullptr);
	SeedRandom(99);
	DWORD LastOfCycle = 0;
	for (INT Cycle = 0; Cycle < 1000; Cycle++)
	{
		std::vector<DWORD> Drawn;
		for (INT d = 0; d < 3; d++)
		{
			const SndResource* E = SND_fn_pPickRandom(R);
			ASSERT_NE(E, nullptr);
			Drawn.push_back(E->Id);
		}
		if (Cycle)
		{
			ASSERT_NE(Drawn[0], LastOfCycle) << "cycle " << Cycle;
		}
		LastOfCycle = Drawn[2];
		std::sort(Drawn.begin(), Drawn.end());
		ASSERT_EQ(Drawn, (std::vector<DWORD>{0x10, 0x11, 0x12})) << "cycle " << Cycle;
	}
	// r = 1.0 takes the last entry left, not one past it.
	EXPECT_NE(SndPickRandomWith(R, SND_FIXED_ONE), nullptr);
}

// An empty random resource answers a finished instance that plays nothing;
// one whose entry does not start answers -1 and leaves no handle.
TEST_F(FSndSequenceRandom, EmptyAndRefusedRandomPlays)
{
	FSndBankWriter W;
	W.AddRandom({0x21, {}});
	SndResource* Empty = Load(W);
	ASSERT_NE(Empty, nullptr);
	const Snd3DParams P = Block();
	const INT H = SND_fn_vPlaySnd(Empty, -1, &P, 0, 0, nullptr);
	ASSERT_NE(H, -1);
	EXPECT_TRUE(Rec.Started.empty());
	EXPECT_EQ(SND_fn_lGetHandleValue(H), -SND_FIXED_ONE);
	EXPECT_EQ(SND_fn_lUpdateHandle(H, &P, nullptr), 0);
	EXPECT_EQ(SndPlaybackHandlesInUse(), 0);
	EXPECT_EQ(SND_fn_lGetResourceDuration(Empty), -SND_FIXED_ONE);

	FSndBankWriter One;
	One.AddRandom({0x22, {{0x10, SND_FIXED_ONE}}, -2 * SND_FIXED_ONE});
	SndResource* R = Load(One);
	ASSERT_NE(R, nullptr);
	Rec.Refuse = true;
	EXPECT_EQ(SND_fn_vPlaySnd(R, -1, &P, 0, 0, nullptr), -1);
	EXPECT_EQ(SndPlaybackHandlesInUse(), 0);
	Rec.Refuse = false;
	const INT Playing = SND_fn_vPlaySnd(R, -1, &P, 0, 0, nullptr);
	ASSERT_NE(Playing, -1);
	EXPECT_EQ(Rec.Volumes.back(), -2 * SND_FIXED_ONE);
	EXPECT_EQ(SND_fn_lContinueHandle(Playing), 0) << "its one entry ended";
	EXPECT_EQ(SndPlaybackHandlesInUse(), 0);
}

// The handle table: with every slot in use the next play answers -1 with
// code 23 (an empty text); one released makes room. A player answering
// -1 leaves the table as it was; a synth neither plays nor is taken as a
// playable type.
TEST_F(FSndSequenceRandom, HandleTableLimitsAndRefusals)
{
	Rec.Lifetime = 1000;
	SndResource* S = Resources.Items[0];
	const Snd3DParams P = Block();
	std::vector<INT> Handles;
	for (INT i = 0; i < SND_PLAYBACK_SLOTS; i++)
		Handles.push_back(SND_fn_vPlaySnd(S, -1, &P, 0, 0, nullptr));
	EXPECT_EQ(std::count(Handles.begin(), Handles.end(), -1), 0);
	{
		CSndReportRecorder Reports;
		EXPECT_EQ(SND_fn_vPlaySnd(S, -1, &P, 0, 0, nullptr), -1);
		EXPECT_EQ(Reports.Count(SND_ERR_NO_HANDLE, ""), 1);
	}
	SND_fn_vStopHandle(Handles[17]);
	const INT Again = SND_fn_vPlaySnd(S, -1, &P, 0, 0, nullptr);
	EXPECT_EQ(Again, Handles[17]) << "the first free slot";
	for (INT H : Handles)
		SND_fn_vStopHandle(H);
	EXPECT_EQ(SndPlaybackHandlesInUse(), 0);

	Rec.Refuse = true;
	EXPECT_EQ(SND_fn_vPlaySnd(S, -1, &P, 0, 0, nullptr), -1);
	EXPECT_EQ(SndPlaybackHandlesInUse(), 0);
	Rec.Refuse = false;

	SndResource Synth = {};
	Synth.Id = 0x99;
	Synth.Type = SND_RESOURCE_FORMAT_BLOCK;
	Synth.Loaded = 1;
	SndResource* Kept = Keep(Synth);
	{
		CSndReportRecorder Reports;
		EXPECT_EQ(SND_fn_vPlaySnd(Kept, -1, &P, 0, 0, nullptr), -1);
		EXPECT_EQ(Reports.Count(SND_ERR_FAILED, "Synth resource must receive excitation type at launch of request."), 1);
	}
	EXPECT_EQ(SND_fn_vPlaySnd(nullptr, -1, &P, 0, 0, nullptr), -1);
	EXPECT_EQ(SndPlaybackHandlesInUse(), 0);
}
