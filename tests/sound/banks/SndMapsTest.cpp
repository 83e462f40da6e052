/*
 * Drives the map layer end to end: each test composes maps in memory, writes them where the engine
 * looks for them, loads a map-mode project and then loads, changes and unloads maps and submaps.
 * Results are read back through resource and event lookups, the layer's current names and submap,
 * and the recorded trace messages. Maps files must be on disk before a map is loaded, and a
 * project must be loaded before any map. The tables of steps run in order on one engine state, so
 * a row depends on the rows above it.
 */
#include "tests/sound/banks/SndProjectFixture.h"
#include "tests/sound/banks/SndMapsFixture.h"
#include "sound/tumsa/banks/SndBankFormat.h"
#include "sound/tumsa/banks/SndBankLayer.h"
#include "sound/tumsa/banks/SndMaps.h"
#include "sound/tumsa/base/SndMemory.h"
#include "sound/tumsa/voices/SndResource.h"

#include <filesystem>
#include <fstream>

using SndMapsFixture::Map;

namespace
{
	// False both for an identifier without a record and for a record that is not loaded, so a
	// negative check does not tell the two apart.
	bool Loaded(DWORD Id)
	{
		const SndResource* R = SND_fn_pGetResourceById(Id);
		return R && R->Loaded;
	}
}

// A map-mode project over maps files the test writes on "host0:".
class FSndMaps : public FSndProjectTest
{
protected:
	// Records messages for the whole test; the steps clear it first so that a count covers their
	// own messages only.
	CSndReportRecorder Reports;

	// Creates the folder first, since the language folders do not exist until a test writes into
	// them.
	void WriteMaps(const FSndMapsWriter& W, const std::string& Folder, const char* Name)
	{
		std::filesystem::create_directories(Folder);
		const std::vector<BYTE> Bytes = W.Write();
		std::ofstream(Folder + "/" + Name, std::ios::binary).write((const char*)Bytes.data(), (std::streamsize)Bytes.size());
	}

	// Both files are listed whether or not the project is localised; the flag decides if the
	// second is needed. The language has to be set before the load, because a localised project is
	// refused without one. A failed ASSERT here returns from this helper only, not from the test
	// that called it.
	void LoadMapProject(bool Localised)
	{
		FSndProjectWriter P;
		P.Tag = "MAP ";
		P.Localised = Localised;
		P.Files = {{"MAPS.SM4", false}, {"MAPS.LM4", true}};
		WriteProject(P);
		if (Localised)
			SND_fn_vSetLanguage("en");
		ASSERT_EQ(SND_fn_bLoadProject("QORAudio"), 1);
		ASSERT_EQ(SND_fn_lGetLoadMode(), SND_LOAD_MODE_MAP);
	}

	int Traced(const char* Text) const { return Reports.Count(SND_TRACE, Text); }
};

TEST_F(FSndMaps, MapsAndTheFixLoadAndUnloadByTheirRules)
{
	FSndMapsWriter W;
	// The last number is the group from which the identifiers are built: the silence is group + 1,
	// the three samples group + 2 to group + 4 and the event group + 0x100. Alpha thus has silence
	// 0x20001, samples 0x20002 to 0x20004 and event 0x20100.
	W.Maps = {Map("Fix", 100, 0x10000, true), Map("Alpha", 1, 0x20000), Map("Beta", 2, 0x30000)};
	WriteMaps(W, SoundFolder(), "MAPS.SM4");
	LoadMapProject(false);

	EXPECT_EQ(SND_fn_bLoadBank("Anything"), 0) << "banks do not load in map mode";
	// The fix goes through the same call as a map, but is kept in a slot of its own, which
	// SndLoadedMapName(true) reads.
	EXPECT_EQ(SND_fn_bLoadMap("Fix"), 1);
	EXPECT_STREQ(SndLoadedMapName(true), "Fix");
	EXPECT_TRUE(Loaded(0x10001) && Loaded(0x10002)) << "the fix's block and submap fix";
	// The name is matched without regard to case, and the loaded name is the file's spelling.
	EXPECT_EQ(SND_fn_bLoadMap("alpha"), 1);
	EXPECT_STREQ(SndLoadedMapName(false), "Alpha");
	ASSERT_NE(SND_fn_pGetEventById(0x20100), nullptr);
	EXPECT_EQ(SND_fn_pGetEventById(0x20100)->Words[SND_BANK_ENTRY_LINKED_WORD], 1u);
	EXPECT_EQ(SND_fn_pGetEventById(0x10100)->Words[2], PlatformAddr32(SND_fn_pGetResourceById(0x10001)))
		<< "the fix's event finds its resource through the fix slot";
	EXPECT_NE(Send(SND_fn_pGetEventById(0x20100)), -1);

	// Each row acts on what the last one left: Alpha and the fix are loaded at the start, and the
	// final row replaces Alpha with Beta without an unload in between.
	const struct
	{
		const char* Name;
		INT(*Step)
		();
		INT Result;
		const char* Message;
	} Steps[] = {
		{"the same map again", [] { return SND_fn_bLoadMap("Alpha"); }, 1, nullptr},
		{"the fix again", [] { return SND_fn_bLoadMap("Fix"); }, 1, nullptr},
		{"the fix's unload under a map", [] { return SND_fn_bUnloadMapFix(0); }, 0,
			"ERROR: Cannot unload Map Fix, Current Map must be unloaded first."},
		{"a map not in the file", [] { return SND_fn_bLoadMap("Gamma"); }, 0,
			"ERROR: Cannot load map: 'Gamma' - not found in Maps BigFile"},
		{"another map", [] { return SND_fn_bLoadMap("Beta"); }, 1, nullptr},
	};
	for (const auto& S : Steps)
	{
		Reports.Clear();
		EXPECT_EQ(S.Step(), S.Result) << S.Name;
		// A null message means that the row makes no claim about the trace.
		if (S.Message)
		{
			EXPECT_EQ(Traced(S.Message), 1) << S.Name;
		}
	}
	EXPECT_STREQ(SndLoadedMapName(false), "Beta");
	EXPECT_EQ(SND_fn_pGetEventById(0x20100), nullptr) << "the first map went";
	EXPECT_NE(SND_fn_pGetEventById(0x30100), nullptr);
	EXPECT_EQ(SND_fn_bUnloadCurrentMap(0), 1);
	EXPECT_EQ(SND_fn_bUnloadCurrentMap(0), 1) << "nothing loaded";
	// Accepted now that no map is loaded; the same call was refused in the table above.
	EXPECT_EQ(SND_fn_bUnloadMapFix(0), 1);
	EXPECT_FALSE(Loaded(0x10001));

	// The map layer's memory is counted under its category, and a map's
	// load and unload give back all they took.
	const FSndCategoryCount Before = SndMemoryCategoryCount(SND_MAP_MEMORY_CATEGORY);
	// The counts only grow: everything is unloaded here, yet the earlier loads still show.
	EXPECT_GT(Before.Allocations, 0u);
	EXPECT_EQ(SND_fn_bLoadMap("Beta"), 1);
	EXPECT_GT(SndMemoryCategoryCount(SND_MAP_MEMORY_CATEGORY).Allocations, Before.Allocations);
	EXPECT_EQ(SND_fn_bUnloadCurrentMap(0), 1);
	const FSndCategoryCount After = SndMemoryCategoryCount(SND_MAP_MEMORY_CATEGORY);
	// Differences are compared instead of totals, so memory the layer already held at Before does
	// not matter.
	EXPECT_EQ(After.Allocations - Before.Allocations, After.Frees - Before.Frees);

	EXPECT_EQ(SND_fn_bLoadMap("Alpha"), 1);
	Reports.Clear();
	// Refused because the fix is not loaded yet. In the table above the same call under a map
	// returned 1, as the fix was already there.
	EXPECT_EQ(SND_fn_bLoadMap("Fix"), 0);
	EXPECT_EQ(Traced("ERROR: Cannot load Map Fix, another Map is already loaded."), 1);
	// The project is unloaded with Alpha still loaded, and has to take the map with it.
	EXPECT_EQ(SND_fn_bUnloadProject(), 1);
	EXPECT_EQ(SND_fn_pGetEventById(0x20100), nullptr);
}

TEST_F(FSndMaps, SubMapsChangeByTheirRules)
{
	FSndMapsWriter W;
	W.Maps = {Map("Alpha", 1, 0x20000)};
	WriteMaps(W, SoundFolder(), "MAPS.SM4");
	LoadMapProject(false);
	Reports.Clear();
	EXPECT_EQ(SND_fn_bChangeSubMap(5), 0);
	EXPECT_EQ(Traced("No map is currenlty loaded; cannot change SubMap."), 1);
	ASSERT_EQ(SND_fn_bLoadMap("Alpha"), 1);
	// Loading a map loads its submap fix but selects no submap, so 0x20003 waits for submap 5.
	EXPECT_EQ(SndCurrentSubMap(false), SND_MAP_NONE);
	EXPECT_FALSE(Loaded(0x20003));

	// The rows run in order. An unknown submap still unloads the current one: -2 drops 0x20004 of
	// submap 6 and leaves none current, while 0x20002 of the submap fix stays. Submap 7 lists
	// 0x20004 twice, so leaving it for 5 unloads that sample once, fails on the second entry and
	// does not load 5. The message's "4 from 2 group" is 0x20004 split into its low and high
	// halves.
	const struct
	{
		INT SubMap;
		INT Result;
		INT Current;
		// Identifiers to check after the step; an empty list checks nothing.
		std::vector<DWORD> LoadedIds, Unloaded;
		const char* Message;
	} Steps[] = {
		{5, 1, 5, {0x20002, 0x20003}, {0x20004}, nullptr},
		{5, 1, 5, {0x20003}, {}, nullptr},
		{6, 1, 6, {0x20004}, {0x20003}, nullptr},
		{-2, 0, SND_MAP_NONE, {0x20002}, {0x20004}, "ERROR: Cannot find SubMap."},
		{9, 0, SND_MAP_NONE, {}, {}, "ERROR: Cannot find SubMap."},
		{7, 1, 7, {0x20004}, {}, nullptr},
		// The second entry of 7 finds its resource unloaded already.
		{5, 0, SND_MAP_NONE, {}, {0x20004, 0x20003}, "ERROR: Can't unload resource 4 from 2 group which is not loaded."},
	};
	for (const auto& S : Steps)
	{
		SCOPED_TRACE(testing::Message() << "to " << S.SubMap);
		Reports.Clear();
		EXPECT_EQ(SND_fn_bChangeSubMap(S.SubMap), S.Result);
		EXPECT_EQ(SndCurrentSubMap(false), S.Current);
		for (DWORD Id : S.LoadedIds)
			EXPECT_TRUE(Loaded(Id)) << std::hex << Id;
		for (DWORD Id : S.Unloaded)
			EXPECT_FALSE(Loaded(Id)) << std::hex << Id;
		if (S.Message)
		{
			EXPECT_EQ(Traced(S.Message), 1);
		}
		// Holds for the first two rows only; the last row asks for 5 but ends with none current.
		if (S.Current == 5)
		{
			EXPECT_EQ(SndSubMapBufferCount(false, 5, 2), 0) << "the temporary buffer went after the load";
			EXPECT_EQ(SndSubMapBufferCount(false, 5, 1), 1) << "the kind-1 buffer stays";
		}
	}
	// The failed change before this leaves the layer usable, and loads 0x20004 for the playback
	// below.
	EXPECT_EQ(SND_fn_bChangeSubMap(6), 1);
	// A sample of the submap playing when the map goes is stopped with the
	// warning, and its owner's handle then answers 0.
	const Snd3DParams P = SndDefault2DParams();
	const INT H = SND_fn_vPlaySnd(SND_fn_pGetResourceById(0x20004), -1, &P, 0, 0, nullptr);
	ASSERT_NE(H, -1);
	Reports.Clear();
	EXPECT_EQ(SND_fn_bUnloadCurrentMap(0), 1);
	EXPECT_EQ(Reports.Count(SND_ERR_FAILED,
				  "WARNING: Resource 0x20004 needed to be stopped because an unload needs to be done. The gamedata should be "
				  "modified so that never happens again."),
		1);
	EXPECT_EQ(SND_fn_lUpdateHandle(H, &P, nullptr), 0);
	EXPECT_EQ(SndPlaybackHandlesInUse(), 0);
}

// Damaged files fail the step that meets the damage, before anything is
// allocated or read from it, and leave nothing of the map loaded.
TEST_F(FSndMaps, DamagedMapsFilesFailTheirStep)
{
	// SubMap 0 marks damage that must already fail the map's load; another number marks damage
	// that shows only when that submap is asked for. The two offset rows fail differently:
	// 0x100000 is caught as a corrupted file, while 300 gets as far as the sample's own load and
	// fails there. Identifier 40 is past a table of four resources, a silence and three samples.
	const struct
	{
		const char* Name;
		void (*Damage)(FSndMapsWriter&);
		INT SubMap;
		const char* Message;
	} Cases[] = {
		{"descriptors past the file", [](FSndMapsWriter& W) { W.Maps.resize(1); }, 0, nullptr},
		{"a buffer read larger than its allocation", [](FSndMapsWriter& W) { W.Maps[0].Block.SubMaps[0].Buffers[0].Allocation = 16; },
			0, "ERROR: Maps file is corrupted."},
		{"a memory kind outside 0..3", [](FSndMapsWriter& W) { W.Maps[0].Block.SubMaps[0].Buffers[0].Kind = 4; }, 0,
			"ERROR: Maps file is corrupted."},
		{"a resource offset outside its buffer", [](FSndMapsWriter& W) { W.Maps[0].Block.SubMaps[1].Entries[0].Offset = 0x100000; }, 5,
			"ERROR: Maps file is corrupted."},
		{"a block identifier past its table", [](FSndMapsWriter& W) { W.Maps[0].Block.SubMaps[1].Entries[0].Resource = 40; }, 5,
			"ERROR: Maps file is corrupted."},
		{"a sample's data past its buffer", [](FSndMapsWriter& W) { W.Maps[0].Block.SubMaps[1].Entries[0].Offset = 300; }, 5,
			"ERROR: Resource 3 from the group 2 cannot be loaded."},
		{"an empty buffer under a resource", [](FSndMapsWriter& W) { W.Maps[0].Block.SubMaps[2].Buffers[0].Bytes.resize(0); }, 6,
			"ERROR: Maps file is corrupted."},
		{"a buffer of another kind than its resource's", [](FSndMapsWriter& W) { W.Maps[0].Block.SubMaps[2].Buffers[0].Kind = 3; }, 6,
			"ERROR: Cannot find SubBlock in SubMap list."},
	};
	for (const auto& C : Cases)
	{
		SCOPED_TRACE(C.Name);
		FSndMapsWriter W;
		W.Maps = {Map("Alpha", 1, 0x20000)};
		C.Damage(W);
		std::vector<BYTE> Bytes = W.Write();
		// The row without a message cannot be made through the writer: resizing one map to one
		// changes nothing. Its damage is the descriptor count at byte 8, raised to 1000 over a
		// file of a single map.
		if (!C.Message)
		{
			const DWORD Count = 1000;
			memcpy(Bytes.data() + 8, &Count, 4);
		}
		std::filesystem::create_directories(SoundFolder());
		std::ofstream(SoundFolder() + "/MAPS.SM4", std::ios::binary).write((const char*)Bytes.data(), (std::streamsize)Bytes.size());
		LoadMapProject(false);
		Reports.Clear();
		if (C.SubMap == 0)
		{
			EXPECT_EQ(SND_fn_bLoadMap("Alpha"), 0);
			EXPECT_STREQ(SndLoadedMapName(false), "");
			EXPECT_FALSE(SndMapDescriptorsLoaded()) << "dropped after a failed load";
			EXPECT_FALSE(Loaded(0x20001));
		}
		else
		{
			// The map itself loads, as nothing in its block or its submap fix is damaged.
			ASSERT_EQ(SND_fn_bLoadMap("Alpha"), 1);
			EXPECT_EQ(SND_fn_bChangeSubMap(C.SubMap), 0);
			EXPECT_EQ(SndCurrentSubMap(false), SND_MAP_NONE);
			EXPECT_EQ(SndSubMapBufferCount(false, C.SubMap, 1), 0);
		}
		// The row without a message expects the general corruption message.
		EXPECT_EQ(Traced(C.Message ? C.Message : "ERROR: Maps file is corrupted."), 1);
		// Unloads the project so that the next row starts from a newly written file.
		EXPECT_EQ(SND_fn_bUnloadProject(), 1);
	}
}

// A failed submap leaves none of its resources loaded: those loaded from
// its buffers before the failure go before the buffers do.
TEST_F(FSndMaps, AFailedSubMapUnloadsWhatItLoaded)
{
	FSndMapsWriter W;
	W.Maps = {Map("Alpha", 1, 0x20000)};
	// Index 1 is submap 5; index 0 is the submap fix.
	FSndSubMap& S = W.Maps[0].Block.SubMaps[1];
	// The order matters: the first entry loads 0x20003 from offset 0, then the second fails on an
	// offset outside the buffer. With the two swapped, nothing would have been loaded that needs
	// unloading.
	S.Entries = {{SndMapBlockId(false, false, 2), 0}, {SndMapBlockId(false, false, 3), 0x100000}};
	WriteMaps(W, SoundFolder(), "MAPS.SM4");
	LoadMapProject(false);
	ASSERT_EQ(SND_fn_bLoadMap("Alpha"), 1);
	EXPECT_EQ(SND_fn_bChangeSubMap(5), 0);
	EXPECT_FALSE(Loaded(0x20003)) << "loaded from the buffer, then unloaded with it";
	EXPECT_EQ(SND_fn_bChangeSubMap(6), 1) << "the layer goes on";
}

// A localised project loads every map from both files; a map missing from
// the localised file does not load; a language change loads the map, the
// fix and their submaps again from the new language's file.
TEST_F(FSndMaps, LocalisedMapsFollowTheLanguage)
{
	// The files share map names and map identifiers but use different groups, so an event or
	// resource identifier tells which file it came from: 0x5xxxx is the English Alpha, 0x7xxxx the
	// French one. Beta is in the common file only.
	FSndMapsWriter Common, English, French;
	Common.Maps = {Map("Fix", 100, 0x10000, true), Map("Alpha", 1, 0x20000), Map("Beta", 2, 0x30000)};
	English.Maps = {Map("Fix", 100, 0x40000, true, true), Map("Alpha", 1, 0x50000, false, true)};
	French.Maps = {Map("Fix", 100, 0x60000, true, true), Map("Alpha", 1, 0x70000, false, true)};
	// A block of another size than the one it replaces.
	French.Maps[1].Block.Events.push_back(FSndBankWriter::PlayEvent(0x70200, 0xFFFFFFFFu));
	WriteMaps(Common, SoundFolder(), "MAPS.SM4");
	WriteMaps(English, SoundFolder() + "/en", "MAPS.LM4");
	WriteMaps(French, SoundFolder() + "/fr", "MAPS.LM4");
	LoadMapProject(true);

	Reports.Clear();
	EXPECT_EQ(SND_fn_bLoadMap("Beta"), 0);
	EXPECT_EQ(Traced("ERROR: Cannot load map, can't find map in localised Maps BigFile."), 1);
	ASSERT_EQ(SND_fn_bLoadMap("Fix"), 1);
	ASSERT_EQ(SND_fn_bLoadMap("Alpha"), 1);
	// One change selects the submap in the common and the localised half together.
	ASSERT_EQ(SND_fn_bChangeSubMap(6), 1);
	EXPECT_TRUE(Loaded(0x20004) && Loaded(0x50004)) << "both halves' submap";
	EXPECT_NE(SND_fn_pGetEventById(0x50100), nullptr);
	EXPECT_NE(SND_fn_pGetEventById(0x40100), nullptr);

	// No map call follows: the language change alone has to bring back the map, the fix and submap
	// 6.
	SND_fn_vSetLanguage("fr");
	EXPECT_STREQ(SndLoadedMapName(false), "Alpha");
	EXPECT_STREQ(SndLoadedMapName(true), "Fix");
	EXPECT_EQ(SND_fn_pGetEventById(0x50100), nullptr);
	EXPECT_NE(SND_fn_pGetEventById(0x70100), nullptr);
	EXPECT_NE(SND_fn_pGetEventById(0x70200), nullptr) << "the larger block of the new language";
	EXPECT_NE(SND_fn_pGetEventById(0x60100), nullptr);
	// The common half of Alpha is present again after the reload, although its file did not
	// change.
	EXPECT_NE(SND_fn_pGetEventById(0x20100), nullptr);
	EXPECT_EQ(SndCurrentSubMap(false), 6);
	EXPECT_TRUE(Loaded(0x20004) && Loaded(0x70004)) << "the submap again in both halves";
	EXPECT_TRUE(Loaded(0x60002)) << "the fix's submap fix from the new file";
	EXPECT_EQ(SND_fn_bUnloadProject(), 1);
}

// A map-mode project has no bank layer: neither its bank sets nor a bank
// asked for by name make bank records, and its unload leaves none.
TEST_F(FSndMaps, TheUnloadLeavesNoBankRecordsOfItsBankSets)
{
	FSndMapsWriter W;
	W.Maps = {Map("Alpha", 1, 0x20000)};
	WriteMaps(W, SoundFolder(), "MAPS.SM4");
	// Written out here because LoadMapProject makes a project without bank sets.
	FSndProjectWriter P;
	P.Tag = "MAP ";
	P.Files = {{"MAPS.SM4", false}};
	P.BankSets = {{"Level", {"Bank1", "Bank2"}}};
	WriteProject(P);
	ASSERT_EQ(SND_fn_bLoadProject("QORAudio"), 1);
	ASSERT_EQ(SND_fn_lGetLoadMode(), SND_LOAD_MODE_MAP);
	// The results of the two set calls are left open; what counts is that no bank record exists
	// afterwards.
	SND_fn_bLoadBankSet("Level");
	SND_fn_bUnloadBankSet("Level");
	EXPECT_EQ(SND_fn_bLoadBankBlocking("Bank1", 0), 0);
	EXPECT_EQ(SND_fn_pRequestBankLoad("Bank2", 0), nullptr);
	EXPECT_EQ(SND_fn_lGetBankCount(), 0);
	EXPECT_EQ(SND_fn_bUnloadProject(), 1);
	EXPECT_EQ(SND_fn_lGetBankCount(), 0);
}
