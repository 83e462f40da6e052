/*
 * Builds switch resources by hand in their stored layout, loads them and checks what gets chosen
 * and heard. StoredSwitch fills a block, LoadSwitch hands it to the loader and enters the result
 * in the resource list, and the tests then ask for the choice directly or play it. The last test
 * goes the whole way: a global value is read through a sound object's source, reaches the event's
 * switch, and the level of the pumped output tells which constant resource is sounding.
 */
#include "SndEventFixture.h"
#include "sound/tumsa/base/SndVolume.h"
#include "sound/tumsa/events/SndSwitchResource.h"
#include "sound/tumsa/voices/SndPanLaw.h"

namespace
{
	// A switch resource as the sound data stores it, in one block.
	struct FStoredSwitch
	{
		DWORD Record[SND_SWITCH_STORED_SIZE / 4];
		SndSwitchResourceEntry Entries[3];
	};

	// The SND_SWITCH_ constants are byte offsets, hence the division by 4 to reach a DWORD; words
	// not set here stay 0. Default is a parameter value, not an index: 2 picks B, while index 2
	// would be the third entry.
	FStoredSwitch StoredSwitch(DWORD A, DWORD B, INT Default, INT Rechoose, SndFixed Volume = 0)
	{
		FStoredSwitch S = {};
		S.Record[0] = 0x30001;
		S.Record[1] = SND_RESOURCE_SWITCH;
		S.Record[SND_SWITCH_ENTRY_OFFSET / 4] = offsetof(FStoredSwitch, Entries);
		S.Record[SND_SWITCH_VOLUME / 4] = (DWORD)Volume;
		S.Record[SND_SWITCH_ENTRY_COUNT / 4] = 3;
		S.Record[SND_SWITCH_PARAMETER / 4] = 2;
		S.Record[SND_SWITCH_DEFAULT / 4] = (DWORD)Default;
		S.Record[SND_SWITCH_RECHOOSE / 4] = (DWORD)Rechoose;
		S.Entries[0] = {A, 1};
		S.Entries[1] = {B, 2};
		S.Entries[2] = {0x7777, 9}; // a resource that is not loaded
		return S;
	}

	INT GSwitchValue = 1;
}

class FSndSwitchResource : public FSndEventTest
{
protected:
	// Null means the loader refused the block, so callers assert the pointer before they use it.
	// The resource is marked loaded here and then listed in Resources.
	SndResource* LoadSwitch(const FStoredSwitch& S)
	{
		FStoredSwitch* Block = Keep(S);
		SndResource* R = Keep(SndResource{});
		if (!SndLoadSwitchResource((BYTE*)Block, sizeof(*Block), 0, R, Resources))
			return nullptr;
		R->Loaded = 1;
		Resources.Items.push_back(R);
		return R;
	}
};

TEST_F(FSndSwitchResource, LoadKeepsEntriesInsideTheirBlock)
{
	// The block has room for three entries, so a count of 4 reaches past it. Offset 0xFFFFFFF8
	// lies 8 below 2^32: adding 8 or more in 32 bits wraps to a small number that would pass a
	// plain end check. Offset 2 stays inside the block but off a DWORD boundary.
	const struct
	{
		const char* Name;
		DWORD Word;
		DWORD Value;
	} Cases[] = {
		{"entry count", SND_SWITCH_ENTRY_COUNT, 4},
		{"negative entry count", SND_SWITCH_ENTRY_COUNT, 0xFFFFFFFFu},
		{"entry offset", SND_SWITCH_ENTRY_OFFSET, 0xFFFFFFF8u},
		{"misaligned entry offset", SND_SWITCH_ENTRY_OFFSET, 2},
	};
	for (const auto& C : Cases)
	{
		FStoredSwitch S = StoredSwitch(0x10001, 0x10002, -1, 0);
		S.Record[C.Word / 4] = C.Value;
		FStoredSwitch* Block = Keep(S);
		SndResource Runtime = {};
		EXPECT_EQ(SndLoadSwitchResource((BYTE*)Block, sizeof(S), 0, &Runtime, Resources), 0) << C.Name;
		EXPECT_EQ(Runtime.Type, 0) << C.Name;
	}
	FStoredSwitch* Block = Keep(StoredSwitch(0x10001, 0x10002, -1, 0));
	// One Runtime takes both the cut and the whole block, so a refused load must leave it fit for
	// the next.
	SndResource Runtime = {};
	EXPECT_EQ(SndLoadSwitchResource((BYTE*)Block, sizeof(*Block) - 1, 0, &Runtime, Resources), 0) << "a block cut in its entries";
	EXPECT_EQ(SndLoadSwitchResource((BYTE*)Block, sizeof(*Block), 0, &Runtime, Resources), 1);
	EXPECT_EQ(SND_fn_lGetResourceDuration(&Runtime), -SND_FIXED_ONE);
}

// The choice: the parameter's entry, else the default's, else none.
TEST_F(FSndSwitchResource, ChoosesByParameterThenDefault)
{
	SndResource* A = Constant(0x10001, 1000, 64);
	SndResource* B = Constant(0x10002, 2000, 64);
	SndResource* WithDefault = LoadSwitch(StoredSwitch(A->Id, B->Id, 2, 0));
	SndResource* WithoutDefault = LoadSwitch(StoredSwitch(A->Id, B->Id, -1, 0));
	ASSERT_TRUE(WithDefault && WithoutDefault);
	const struct
	{
		INT Value;
		SndResource* Switch;
		SndResource* Expected;
	} Cases[] = {
		{1, WithDefault, A},
		{2, WithDefault, B},
		{5, WithDefault, B},
		{5, WithoutDefault, nullptr},
		{9, WithDefault, nullptr}, // its entry's resource is not loaded
	};
	for (const auto& C : Cases)
	{
		Snd3DParams P = SndDefault2DParams();
		// Slot 2 is the parameter the stored record names. Value 5 has no entry and falls to
		// default 2, which gives B. Value 9 does have an entry, so its missing resource gives null
		// and the default is not tried.
		P.SwitchParameters[2] = C.Value;
		EXPECT_EQ(SndSwitchChoose(C.Switch, &P), C.Expected) << "value " << C.Value;
	}
	// No choice plays nothing and ends at its first update.
	Snd3DParams P = SndDefault2DParams();
	P.SwitchParameters[2] = 5;
	// The start still returns a valid handle, which stays in use until an update answers 0 and
	// releases it.
	const INT Handle = SND_fn_vPlaySnd(WithoutDefault, -1, &P, 0, 0, nullptr);
	ASSERT_NE(Handle, -1);
	EXPECT_EQ(SndPlaybackHandlesInUse(), 1);
	EXPECT_EQ(SND_fn_lUpdateHandle(Handle, &P, nullptr), 0);
	EXPECT_EQ(SndPlaybackHandlesInUse(), 0);
}

// An event playing a switch resource whose parameter goes from 1 to 2:
// with re-choose the sound changes in the update that sees the new value,
// without it the first choice stays. The offset of the switch applies.
TEST_F(FSndSwitchResource, RechooseChangesSoundInTheSameUpdate)
{
	constexpr SWORD LevelA = 3000, LevelB = 9000;
	SndResource* A = Constant(0x10001, LevelA, 44100 * 8);
	SndResource* B = Constant(0x10002, LevelB, 44100 * 8);
	static struct : SndObjectTypeSource
	{
		INT Parameter(INT, INT Id) override { return Id == 2 ? GSwitchValue : 0; }
	} Source;
	const INT Type = SND_fn_lCreateSoundObjectType(&Source, nullptr);
	for (const INT Rechoose : {1, 0})
	{
		SCOPED_TRACE(Rechoose ? "re-choose" : "first choice kept");
		SndResource* Switch = LoadSwitch(StoredSwitch(A->Id, B->Id, -1, Rechoose, -6 * SND_FIXED_ONE));
		ASSERT_NE(Switch, nullptr);
		SndEvent* E = Play(0x200 + Rechoose, Switch);
		E->Set(SND_EVT_FETCH_SWITCH, 1);
		E->Set(SND_EVT_SWITCH_FIRST_MASK, 1 << 2);
		E->Set(SND_EVT_SWITCH_LATER_MASK, 1 << 2);
		GSwitchValue = 1;
		const INT Id = Send(E, 3, Type);
		ASSERT_NE(Id, -1);
		SndFixed L, R;
		SND_fn_vGetStereoVolumes(-6 * SND_FIXED_ONE, 64, &L, &R);
		// The switch's -6 dB goes through the pan law first, so the expected level is the constant
		// times the left gain, as a fraction of 65536.
		const double Gain = SND_fn_xDbToLinear16(L) / 65536.0;
		FRing Ring;
		int Checked = 0, HeardB = 0;
		for (int F = 0; F < 8; F++)
		{
			// The value flips at frame 4 before that frame's synchro call, so blocks of frame 4
			// must already hold B when re-choose is on.
			GSwitchValue = F < 4 ? 1 : 2;
			SND_fn_vSynchroSound();
			Ring.Update(F);
			for (int b = 0; b < SND_BLOCKS_PER_UPDATE; b++)
			{
				std::vector<int16_t> Heard;
				Pump(&Heard);
				// The ring model tells which update the heard block was made in; blocks from
				// before update 1 are not compared.
				const int From = Ring.Pump();
				if (From < 1)
					continue;
				const bool ExpectB = Rechoose && From >= 4;
				// The tolerance is 2% of 9000, so 180 either way, while the two levels lie 6000 *
				// Gain apart. Samples alternate left and right, so index 0 and size - 2 are the
				// left samples of the first and last frame.
				const double Level = (ExpectB ? LevelB : LevelA) * Gain;
				// The whole block is one resource's.
				EXPECT_NEAR(Heard[0], Level, 0.02 * LevelB) << "frame " << From;
				EXPECT_NEAR(Heard[Heard.size() - 2], Level, 0.02 * LevelB) << "frame " << From;
				HeardB += ExpectB ? 1 : 0;
				Checked++;
			}
		}
		// Guards against a run in which every block was skipped and nothing was compared.
		EXPECT_GT(Checked, 10);
		EXPECT_EQ(HeardB > 0, Rechoose == 1);
		SND_fn_vStopSoundEvent(Id);
		EXPECT_EQ(SndPlaybackHandlesInUse(), 0);
	}
}
