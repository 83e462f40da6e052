#include "devkit/sound/SndReportRecorder.h"
#include "sound/tumsa/base/SndMemory.h"
#include "sound/tumsa/base/SndProjectSettings.h"
#include "tests/sound/base/SndHeapState.h"

#include <gtest/gtest.h>
#include <cstring>
#include <vector>

namespace
{
	// Channel records as a project file holds them.
	std::vector<BYTE> SndChannelRecords(const std::vector<std::pair<const char*, DWORD>>& Channels)
	{
		std::vector<BYTE> Out(Channels.size() * SND_CHANNEL_RECORD_SIZE, 0);
		for (size_t i = 0; i < Channels.size(); i++)
		{
			BYTE* R = Out.data() + i * SND_CHANNEL_RECORD_SIZE;
			memcpy(R, Channels[i].first, strlen(Channels[i].first));
			memcpy(R + SND_CHANNEL_NAME_SIZE, &Channels[i].second, 4);
		}
		return Out;
	}

	// Gives a channel's track table a few entries, as the tool manager does.
	void SndGrowTracks(SndTrackTable* Table, INT Count)
	{
		Table->Entries = (SndFixed*)SndMalloc(Count * sizeof(SndFixed));
		Table->Count = Count;
	}

	// The store as a fresh engine start leaves it.
	struct FSndSettingsStart
	{
		FSndSettingsStart()
		{
			SndMemInit();
			SND_fn_vFreeProjectSettings();
			Empty = SndHeapStateNow();
			SND_fn_vInitProjectSettings();
		}
		~FSndSettingsStart() { SND_fn_vFreeProjectSettings(); }
		FSndHeapState Empty;
	};
}

TEST(SndProjectSettings, ASecondProjectFreesTheFirstProjectsTables)
{
	FSndSettingsStart Start;
	EXPECT_EQ(FindMultiTrackChannel(1), nullptr);
	std::vector<BYTE> First = SndChannelRecords({{"Music", 1}, {"Ambience", 2}, {"Music again", 1}});
	SND_fn_vSetMultiTrackChannels({First.data(), 3});
	ASSERT_EQ(SND_fn_lGetMultiTrackChannelCount(), 3);
	EXPECT_STREQ(SND_fn_pGetMultiTrackChannel(1)->Name, "Ambience");
	// The first channel with an identifier answers.
	EXPECT_EQ(FindMultiTrackChannel(1), &SND_fn_pGetMultiTrackChannel(0)->Tracks);
	EXPECT_EQ(FindMultiTrackChannel(3), nullptr);
	SndGrowTracks(FindMultiTrackChannel(1), 6);
	SndGrowTracks(FindMultiTrackChannel(2), 3);

	std::vector<BYTE> Second = SndChannelRecords({{"Combat", 7}});
	SND_fn_vSetMultiTrackChannels({Second.data(), 1});
	EXPECT_EQ(FindMultiTrackChannel(1), nullptr);
	ASSERT_NE(FindMultiTrackChannel(7), nullptr);
	EXPECT_EQ(FindMultiTrackChannel(7)->Count, 0);
	SndGrowTracks(FindMultiTrackChannel(7), 2);

	// A name that fills its 256 bytes is kept whole and ends.
	std::vector<BYTE> Long(SND_CHANNEL_RECORD_SIZE, 'n');
	const DWORD Id = 9;
	memcpy(Long.data() + SND_CHANNEL_NAME_SIZE, &Id, 4);
	SND_fn_vSetMultiTrackChannels({Long.data(), 1});
	EXPECT_EQ(strlen(SND_fn_pGetMultiTrackChannel(0)->Name), 256u);
	SND_fn_vFreeProjectSettings();
	EXPECT_TRUE(SndHeapStateNow() == Start.Empty);
}

TEST(SndProjectSettings, AChannelListThatCannotBeMadeLeavesNoChannels)
{
	FSndSettingsStart Start;
	CSndReportRecorder Reports;
	std::vector<BYTE> Records = SndChannelRecords({{"Music", 1}});
	SND_fn_vSetMultiTrackChannels({Records.data(), 1});
	// A count the heap cannot hold.
	SND_fn_vSetMultiTrackChannels({Records.data(), 1000000});
	EXPECT_EQ(Reports.Count(10, "Cannot allocate memory for MTT Channel ID List."), 1);
	EXPECT_EQ(SND_fn_lGetMultiTrackChannelCount(), 0);
	EXPECT_EQ(FindMultiTrackChannel(1), nullptr);
	// The next project and the shutdown free nothing that is not there.
	SND_fn_vSetMultiTrackChannels({Records.data(), 1});
	EXPECT_NE(FindMultiTrackChannel(1), nullptr);
	SND_fn_vFreeProjectSettings();
	EXPECT_TRUE(SndHeapStateNow() == Start.Empty);
}

TEST(SndProjectSettings, PresetsStreamsFadesAndTheStoresStart)
{
	{
		// Before the store starts, the table and streaming setters are ignored.
		SND_fn_vFreeProjectSettings();
		const SndReverbPreset One = {4, 2, 0, 100, 100, 20, 30};
		SND_fn_vSetReverbPresets({&One, 1});
		SND_fn_vSetMaxStreams(4);
		EXPECT_EQ(FindReverbPreset(4), nullptr);
		EXPECT_EQ(SND_fn_lGetMaxStreams(), 0u);
	}
	FSndSettingsStart Start;
	const SndReverbPreset Presets[3] = {{5, 1, 0, 10, 11, 12, 13}, {9, 3, 0, 20, 21, 22, 23}, {5, 4, 0, 30, 31, 32, 33}};
	SND_fn_vSetReverbPresets({Presets, 3});
	ASSERT_NE(FindReverbPreset(5), nullptr);
	EXPECT_EQ(FindReverbPreset(5)->TypePlusOne, 1u); // the first of a doubled key
	EXPECT_EQ(FindReverbPreset(9)->Delay, 22u);
	EXPECT_EQ(FindReverbPreset(6), nullptr);
	SND_fn_vSetReverbPresets({Presets, 0});
	EXPECT_EQ(FindReverbPreset(5), nullptr);

	// The prefetch length reads 0 until the stream maximum is given.
	SND_fn_vSetStreamPrefetchLength(3 << 16);
	EXPECT_EQ(SND_fn_lGetMaxStreams(), 0u);
	EXPECT_EQ(SND_fn_xGetStreamPrefetchLength(), 0);
	SND_fn_vSetMaxStreams(2);
	EXPECT_EQ(SND_fn_lGetMaxStreams(), 2u);
	EXPECT_EQ(SND_fn_xGetStreamPrefetchLength(), 3 << 16);

	SND_fn_vSetDefaultFade(SND_FADE_STOP, 0x8000, 3);
	SND_fn_vSetDefaultFade(SND_FADE_KIND_COUNT, 0x10000, 1);
	EXPECT_EQ(SND_fn_xGetDefaultFadeDuration(SND_FADE_STOP), 0x8000);
	EXPECT_EQ(SND_fn_lGetDefaultFadeCurve(SND_FADE_STOP), 3);
	EXPECT_EQ(SND_fn_xGetDefaultFadeDuration(SND_FADE_KIND_COUNT), 0);
	SND_fn_vSetEventNamesSupported(true);
	EXPECT_TRUE(SND_fn_bAreEventNamesSupported());
	// Starting again while started changes nothing.
	SND_fn_vInitProjectSettings();
	EXPECT_EQ(SND_fn_lGetMaxStreams(), 2u);
	// A new start clears every value.
	SND_fn_vFreeProjectSettings();
	SND_fn_vInitProjectSettings();
	EXPECT_EQ(SND_fn_lGetMaxStreams(), 0u);
	EXPECT_EQ(SND_fn_xGetDefaultFadeDuration(SND_FADE_STOP), 0);
	EXPECT_FALSE(SND_fn_bAreEventNamesSupported());
}
