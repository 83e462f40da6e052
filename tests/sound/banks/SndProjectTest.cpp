/*
 * Checks the project loader from file to engine state and back. Tests write a project with the
 * devkit's writer, sometimes patch its bytes, load it and read the settings, tables and lookups
 * through the engine's own getters. Banks, bank sets, resource references and languages are then
 * exercised on top of the loaded project, and the last two tests initialise single events by hand.
 * The project has to be loaded before those events are initialised, and the fixture unloads what a
 * test leaves loaded.
 */
#include "platform/MemoryMap.h"
#include "sound/tumsa/banks/SndBankFormat.h"
#include "sound/tumsa/banks/SndBankResources.h"
#include "sound/tumsa/banks/SndEventNames.h"
#include "sound/tumsa/base/SndProjectSettings.h"
#include "sound/tumsa/voices/SndRollOff.h"
#include "tests/sound/banks/SndProjectFixture.h"

#include <cstring>
#include <fstream>
#include <functional>

namespace
{
	// A project of every table: two reverbs, a named list, a resource
	// reference, a bank set, listed files, fades and a roll-off.
	FSndProjectWriter FullProject()
	{
		// The values mostly differ from each other, so that a field read from the wrong place
		// shows up in the checks.
		FSndProjectWriter W;
		W.MaxStreams = 3;
		W.PrefetchLength = 0x18000;
		W.Setting20 = 7;
		W.Setting28 = 2.5f;
		W.Settings32 = {1, 2, 3, 4, 5, 6};
		W.Reverbs = {{11, 2, 0, 100, 100, 30, 40}, {12, 1, 0, 1, 2, 3, 4}};
		W.NamedLists = {{"Music", 0x10001}};
		W.References = {0x20001};
		W.BankSets = {{"Level", {"Level1"}}};
		W.Files = {{"Music.SB4", false}, {"Voice.SB4", true}};
		W.FadeDurations = {0x10000, 0x20000, 0, 0x8000, 0x4000, 0x2000};
		W.FadeCurves = {1, 2, 3, 4, 5, 6};
		W.RollOff = {0x20000, -1, 0x80000, 0x100000};
		W.EventNames = true;
		W.Banks = {{"Level1", FSndProjectTest::SilenceBank({{0x10001, 0x20001}})}};
		return W;
	}

	// The project file's bytes with a word changed.
	void PatchWord(std::vector<BYTE>& Bytes, size_t At, DWORD Value)
	{
		// Copies in the host's byte order and without a bounds check: At + 4 must not exceed the
		// size of Bytes.
		memcpy(&Bytes[At], &Value, 4);
	}
}

// A written project loads as the audio subsystem loads it: its header,
// tables, fades and roll-off read back from the engine, its table of
// contents answers, and the resource references follow the banks.
TEST_F(FSndProjectTest, LoadsAProjectAndItsSettings)
{
	EXPECT_EQ(SND_fn_pGetEventById(0x10001), nullptr) << "no project yet";
	WriteProject(FullProject());
	ASSERT_EQ(SND_fn_bLoadProject("QORAudio"), 1);
	EXPECT_TRUE(SND_fn_bIsProjectLoaded());
	EXPECT_EQ(SND_fn_lGetLoadMode(), SND_LOAD_MODE_BANK);
	EXPECT_STREQ(SND_fn_pGetProjectName(), "QORAudio");
	const SndProjectHeader* H = SND_fn_pGetProjectHeader();
	EXPECT_EQ(H->Version, SND_PROJECT_VERSION);
	EXPECT_EQ(H->Reverbs.Count, 0u) << "the engine owns its copies now";
	EXPECT_EQ(SND_fn_lGetMaxStreams(), 3u);
	EXPECT_EQ(SND_fn_xGetStreamPrefetchLength(), 0x18000);
	EXPECT_EQ(SND_fn_lGetProjectSetting20(), 7u);
	EXPECT_EQ(SND_fn_fGetProjectSetting28(), 2.5f);
	EXPECT_EQ(SND_fn_lGetProjectSetting32(5), 6u);
	EXPECT_EQ(SND_fn_lGetReverbPresetCount(), 2);
	// The preset is found by its own number, 12, and not by its position; its last value, 4, is
	// the feedback.
	ASSERT_NE(FindReverbPreset(12), nullptr);
	EXPECT_EQ(FindReverbPreset(12)->Feedback, 4u);
	ASSERT_EQ(SND_fn_lGetMultiTrackChannelCount(), 1);
	EXPECT_STREQ(SND_fn_pGetMultiTrackChannel(0)->Name, "Music");
	for (INT k = 0; k < SND_FADE_KIND_COUNT; k++)
	{
		EXPECT_EQ(SND_fn_xGetDefaultFadeDuration(k), FullProject().FadeDurations[(size_t)k]);
		// The curves were written as 1 to 6, so kind k has curve k + 1.
		EXPECT_EQ(SND_fn_lGetDefaultFadeCurve(k), k + 1);
	}
	SndRollOffRecord R;
	SndGetDefaultRollOff(&R);
	EXPECT_EQ(R.Saturation, 0x20000);
	// Written as -1, which stands for no clamp distance.
	EXPECT_EQ(R.Clamp, SND_DISTANCE_NONE);
	EXPECT_EQ(R.Transition, 0x80000);
	EXPECT_EQ(R.Inaudible, 0x100000);
	EXPECT_TRUE(SND_fn_bAreEventNamesSupported());
	// The lookup ignores case, and the flag beside each listed file decides between common and
	// localised.
	EXPECT_EQ(SND_fn_eGetTocFileKind("music.sb4"), SND_TOC_COMMON);
	EXPECT_EQ(SND_fn_eGetTocFileKind("Voice.SB4"), SND_TOC_LOCALISED);
	EXPECT_EQ(SND_fn_eGetTocFileKind("Other.SB4"), SND_TOC_NOT_LISTED);
	EXPECT_EQ(SND_fn_lGetBankSetMode(), 2);
	ASSERT_EQ(SND_fn_lGetBankSetCount(), 1);
	EXPECT_EQ(SND_fn_pGetBankSet(0)->State, SND_BANK_SET_UNLOADED);

	// The slot follows the resource: 0 while no bank has 0x20001, its address once Level1 is
	// loaded, and 0 again after the unload, so that no stale address remains.
	ASSERT_EQ(SND_fn_lGetResourceReferenceCount(), 1);
	EXPECT_EQ(SND_fn_lGetResourceReferenceSlot(0), 0u);
	ASSERT_EQ(SND_fn_bLoadBank("Level1"), 1);
	SndResource* Loaded = SND_fn_pGetResourceById(0x20001);
	ASSERT_NE(Loaded, nullptr);
	EXPECT_EQ(SND_fn_lGetResourceReferenceSlot(0), PlatformAddr32(Loaded));
	ASSERT_NE(SND_fn_pGetEventById(0x10001), nullptr);
	EXPECT_EQ(SND_fn_pGetEventById(0x10002), nullptr);
	EXPECT_EQ(SND_fn_lGetEventIdFromName("Click"), -1) << "bank mode loads no names";
	EXPECT_EQ(SND_fn_lGetEventNameCount("Group"), 0);
	ASSERT_EQ(SND_fn_bUnloadBank("Level1"), 1);
	EXPECT_EQ(SND_fn_lGetResourceReferenceSlot(0), 0u);

	// The unload clears the tables, the lookups and the load mode as well as the project, which
	// the checks below take one by one.
	EXPECT_EQ(SND_fn_bUnloadProject(), 1);
	EXPECT_FALSE(SND_fn_bIsProjectLoaded());
	EXPECT_FALSE(SND_fn_bIsTocLoaded());
	EXPECT_EQ(SND_fn_lGetReverbPresetCount(), 0);
	EXPECT_EQ(SND_fn_lGetBankSetCount(), 0);
	EXPECT_EQ(SND_fn_pGetEventById(0x10001), nullptr);
	EXPECT_EQ(SND_fn_lGetLoadMode(), SND_LOAD_MODE_NONE) << "no mode without a project";
	EXPECT_EQ(SND_fn_pGetResourceById(0x20001), nullptr);
	EXPECT_EQ(SND_fn_bUnloadProject(), 0) << "nothing to unload";
}

// Projects the loader refuses, as a table: each leaves no project and no
// table of contents, and the settings it took before its failure stay.
TEST_F(FSndProjectTest, RefusesDamagedProjects)
{
	using FEdit = std::function<void(FSndProjectWriter&)>;
	using FPatch = std::function<void(const FSndProjectWriter&, std::vector<BYTE>&)>;
	// Keep and AsWritten do nothing. They fill the column a row does not use, so the loop can call
	// both without a test for null.
	const FEdit Keep = [](FSndProjectWriter&) {};
	const FPatch AsWritten = [](const FSndProjectWriter&, std::vector<BYTE>&) {};
	// Makes a patch for a word at a fixed offset. Both numbers are captured by copy, as the
	// returned function outlives this call.
	auto Word = [](size_t At, DWORD Value) { return [=](const FSndProjectWriter&, std::vector<BYTE>& B) { PatchWord(B, At, Value); }; };
	const char* const Corrupt = "ERROR: Error reading, project file is corrupted.";
	// Edit changes the writer before the file is composed; Patch changes the finished bytes, for
	// damage that depends on the layout or that the writer does not produce.
	struct FCase
	{
		const char* Name;
		FEdit Edit;
		FPatch Patch;
		const char* Trace;
		// True if the loader takes the settings before it meets the damage, in which case they
		// stay.
		bool SettingsTaken;
	};
	// Only the wrong tag is noticed after the settings are taken. Its trace is the general message
	// that every refusal ends with, so both counts in the loop see the same single line.
	const FCase Cases[] = {
		{"version", [](FSndProjectWriter& W) { W.Version = 0x0012000B; }, AsWritten,
			"ERROR: Obsolete project file; TUMSA's version and project's version doesn't match.", false},
		{"name length", [](FSndProjectWriter& W) { W.NameLength = 47; }, AsWritten,
			"ERROR: Obsolete project file; TUMSA's name length and project's name length doesn't match.", false},
		{"localised", [](FSndProjectWriter& W) { W.Localised = true; }, AsWritten,
			"ERROR: This project is localised and you have not set any language.", false},
		{"table of contents size 0", [](FSndProjectWriter& W) { W.TocSizeWord = 0; }, AsWritten,
			"ERROR: Error reading, Size of SndToc is 0.", false},
		{"tag", [](FSndProjectWriter& W) { W.Tag = "BNK "; }, AsWritten, "ERROR: Cannot initialize project.", true},
		{"negative table count", Keep, Word(72, 0xFFFFFFFF), Corrupt, false},
		{"reverbs past the block", Keep, Word(72, 0x100000), Corrupt, false},
		{"bucket count past the table", Keep,
			[](const FSndProjectWriter& W, std::vector<BYTE>& B) { PatchWord(B, W.TocOffset() + 4 * 7, 1000); }, Corrupt, false},
		{"bank list past the block", Keep,
			[](const FSndProjectWriter& W, std::vector<BYTE>& B) { PatchWord(B, W.BankSetOffset() + 56, 0x7FFFFF00); }, Corrupt,
			false},
		{"negative bank count", Keep,
			[](const FSndProjectWriter& W, std::vector<BYTE>& B) { PatchWord(B, W.BankSetOffset() + 60, 0xFFFFFFFE); }, Corrupt,
			false},
		{"data block past the file", Keep, Word(60, 0x10000000), Corrupt, false},
		{"data block offset past the file", Keep, Word(56, 0x10000000), "ERROR: Error seeking, project file is corrupted.",
			false},
		{"header cut", Keep, [](const FSndProjectWriter&, std::vector<BYTE>& B) { B.resize(100); }, Corrupt, false},
	};
	for (const FCase& C : Cases)
	{
		SCOPED_TRACE(C.Name);
		// Starts from 1 while the file says 5, so the value read at the end shows whether the
		// refused project's settings were taken.
		SND_fn_vSetMaxStreams(1);
		FSndProjectWriter W = FullProject();
		W.MaxStreams = 5;
		C.Edit(W);
		std::vector<BYTE> Bytes = W.Write();
		// The patch gets the edited writer too, since it asks it for the table offsets.
		C.Patch(W, Bytes);
		std::ofstream(SoundFolder() + "/QORAudio.SP4", std::ios::binary).write((const char*)Bytes.data(), (std::streamsize)Bytes.size());
		// A new recorder for each row, so the counts start from zero.
		CSndReportRecorder Reports;
		EXPECT_EQ(SND_fn_bLoadProject("QORAudio"), 0);
		EXPECT_EQ(Reports.Count(SND_TRACE, C.Trace), 1);
		EXPECT_EQ(Reports.Count(SND_TRACE, "ERROR: Cannot initialize project."), 1);
		EXPECT_FALSE(SND_fn_bIsProjectLoaded());
		EXPECT_FALSE(SND_fn_bIsTocLoaded());
		EXPECT_EQ(SND_fn_lGetMaxStreams(), C.SettingsTaken ? 5u : 1u);
	}
}

// The project's name: 52 characters at most, 48 in its file name; a
// localised project loads once a language is set.
TEST_F(FSndProjectTest, NamesAndLanguageDecideWhetherItLoads)
{
	CSndReportRecorder Reports;
	const std::string Name48(48, 'p'), Name49(49, 'p'), Name53(53, 'p');
	WriteProject(FullProject(), Name48);
	// The 49-character project exists on disk, so its refusal comes from the length and not from a
	// missing file.
	WriteProject(FullProject(), Name49);
	EXPECT_EQ(SND_fn_bLoadProject(Name49.c_str()), 0);
	EXPECT_EQ(Reports.Count(SND_TRACE, "ERROR: Filename is too long."), 1);
	// 53 characters break the limit for the name itself and get a message of their own.
	EXPECT_EQ(SND_fn_bLoadProject(Name53.c_str()), 0);
	EXPECT_EQ(Reports.Count(SND_TRACE, "ERROR: Project name length is too long."), 1);
	EXPECT_EQ(SND_fn_bLoadProject("Missing"), 0);
	EXPECT_EQ(Reports.Count(SND_TRACE, "ERROR: Cannot open project file."), 1);
	EXPECT_EQ(SND_fn_bLoadProject(Name48.c_str()), 1);
	EXPECT_EQ(SND_fn_bUnloadProject(), 1);

	FSndProjectWriter W = FullProject();
	W.Localised = true;
	WriteProject(W);
	// The file stays the same between the two loads; only the language set in between makes the
	// second one succeed.
	EXPECT_EQ(SND_fn_bLoadProject("QORAudio"), 0);
	SND_fn_vSetLanguage("en");
	EXPECT_EQ(SND_fn_bLoadProject("QORAudio"), 1);
}

// A language change from one name to another reloads a localised
// project's banks (or, with bank sets, its loaded sets) from the new
// language's folder; the first language set reloads nothing.
TEST_F(FSndProjectTest, ALanguageChangeReloadsLocalisedBanks)
{
	// Both banks go under the same file name but hold different events: 0x10001 means the English
	// bank is loaded, 0x10002 the French one.
	const std::vector<BYTE> English = SilenceBank({{0x10001, 0x20001}}).Write();
	const std::vector<BYTE> French = SilenceBank({{0x10002, 0x20002}}).Write();
	std::filesystem::create_directories(SoundFolder() + "/en");
	std::filesystem::create_directories(SoundFolder() + "/fr");
	std::ofstream(SoundFolder() + "/en/Voice.SB4", std::ios::binary).write((const char*)English.data(), (std::streamsize)English.size());
	std::ofstream(SoundFolder() + "/fr/Voice.SB4", std::ios::binary).write((const char*)French.data(), (std::streamsize)French.size());
	for (const bool WithSets : {false, true})
	{
		SCOPED_TRACE(WithSets ? "bank sets" : "banks");
		FSndProjectWriter W;
		W.Localised = true;
		W.Files = {{"Voice.SB4", true}};
		if (WithSets)
			W.BankSets = {{"Speech", {"Voice"}}};
		WriteProject(W);
		// The first round ends with "fr". Without clearing it, setting "en" in the second round
		// would be a change between two languages instead of a first setting.
		SND_fn_vStoreLanguage("");
		SND_fn_vSetLanguage("en");
		ASSERT_EQ(SND_fn_bLoadProject("QORAudio"), 1);
		ASSERT_EQ(WithSets ? SND_fn_bLoadBankSet("Speech") : SND_fn_bLoadBank("Voice"), 1);
		EXPECT_NE(SND_fn_pGetEventById(0x10001), nullptr);
		// Differs from the current language only in case, so the loaded bank has to stay.
		SND_fn_vSetLanguage("EN");
		EXPECT_NE(SND_fn_pGetEventById(0x10001), nullptr) << "the same language, case-blind: no reload";
		SND_fn_vSetLanguage("fr");
		EXPECT_EQ(SND_fn_pGetEventById(0x10001), nullptr);
		EXPECT_NE(SND_fn_pGetEventById(0x10002), nullptr);
		EXPECT_EQ(SND_fn_eGetBankLoadStatus(SND_fn_pFindBank("Voice")), 3);
		if (WithSets)
		{
			EXPECT_EQ(SND_fn_pGetBankSet(0)->State, SND_BANK_SET_LOADED);
			// One reference after the reload: the set gave up its old hold on the bank and took
			// one new one.
			EXPECT_EQ(SND_fn_pFindBank("Voice")->RefCount, 1);
		}
		EXPECT_EQ(SND_fn_bUnloadProject(), 1);
	}
}

// Initialising an event turns its stored references into addresses: -1 is
// none, a reference outside the loading bank's tables fails it, and so does
// a switch's data offset outside its data area.
TEST_F(FSndProjectTest, InitialisesEventsByType)
{
	WriteProject(FullProject());
	ASSERT_EQ(SND_fn_bLoadProject("QORAudio"), 1);
	CSndReportRecorder Reports;
	// Stands in for a bank's shared data; a switch's offset is measured from its start.
	BYTE Area[64] = {};
	struct FCase
	{
		const char* Name;
		INT Type;
		// Pairs of a word's index and its value: those stored before the call here, those expected
		// afterwards in After.
		std::vector<std::pair<INT, DWORD>> Words;
		INT Result;
		std::vector<std::pair<INT, DWORD>> After;
	};
	// A reference that is none or out of range ends as 0, so a failed event keeps no raw index.
	// For the switches, word 5 is the offset and word 6 the entry count: offset 16 with one entry
	// becomes Area + 16, with no entries it becomes 0, and offset 64 is refused because an entry
	// cannot start at the end of the 64 bytes.
	const FCase Cases[] = {
		{"play of none", 1, {{2, 0xFFFFFFFF}}, 1, {{2, 0}, {23, 1}}},
		{"play outside the table", 1, {{2, 5}}, 0, {{2, 0}, {23, 1}}},
		{"stop of none", 2, {{2, 0xFFFFFFFF}}, 1, {{2, 0}}},
		{"stop-and-go outside", 4, {{2, 0xFFFFFFFF}, {3, 9}}, 0, {{2, 0}, {3, 0}}},
		{"volume", 10, {{2, 1234}}, 1, {{2, 1234}, {23, 1}}},
		{"switch in its area", 11, {{4, 0xFFFFFFFF}, {5, 16}, {6, 1}}, 1, {{4, 0}, {5, PlatformAddr32(Area + 16)}}},
		{"switch without data", 11, {{4, 0xFFFFFFFF}, {5, 16}, {6, 0}}, 1, {{5, 0}}},
		{"switch past its area", 11, {{4, 0xFFFFFFFF}, {5, 65}, {6, 1}}, 0, {{5, 0}}},
		{"switch at its area's end", 11, {{4, 0xFFFFFFFF}, {5, 64}, {6, 1}}, 0, {{5, 0}}},
		{"unknown type", 12, {}, 0, {{23, 0}}},
	};
	for (const FCase& C : Cases)
	{
		SCOPED_TRACE(C.Name);
		// A new event for every row, so words left by one row do not reach the next.
		SndEvent* E = Keep(SndEvent{});
		E->Words[1] = (DWORD)C.Type;
		for (const auto& [Word, Value] : C.Words)
			E->Words[Word] = Value;
		// A result of 0 does not mean that the event is untouched, which is why the After words
		// are compared for failed rows too.
		EXPECT_EQ(SND_fn_bInitBinaryEvent(E, Area, sizeof(Area)), C.Result);
		for (const auto& [Word, Value] : C.After)
			EXPECT_EQ(E->Words[Word], Value) << "word " << Word;
	}
	// Counted over all rows: the unknown type is the only one that may cause this message.
	EXPECT_EQ(Reports.Count(SND_TRACE, "ERROR: Cannot init binary event, unknown event type."), 1);
}

// A switch's table of its entry count must lie in the shared data (else the
// bank is refused) before the project's initialisation points it there; a
// switch of no entries has no table.
TEST_F(FSndProjectTest, SwitchTablesAreCheckedBeforeTheyAreResolved)
{
	WriteProject(FullProject());
	ASSERT_EQ(SND_fn_bLoadProject("QORAudio"), 1);
	struct FCase
	{
		DWORD Offset;
		INT Count;
		bool Accepted;
	};
	// The shared data is 40 bytes and an entry takes 8. Offset 8 with 4 entries ends exactly at 40
	// and is accepted; offset 16 would end at 48. Without entries the offset is not looked at, so
	// even 48 passes. A count of 0x20000000 times 8 is 2 to the power 32, which would wrap to 0 in
	// 32 bits and must still be refused.
	const FCase Cases[] = {{8, 4, true}, {16, 4, false}, {40, 0, true}, {48, 0, true}, {0, -1, false}, {8, 0x20000000, false}};
	BYTE* Block = (BYTE*)SndMalloc(40);
	Blocks.push_back(Block);
	for (const FCase& C : Cases)
	{
		SCOPED_TRACE(testing::Message() << C.Offset << " " << C.Count);
		SndEvent* S = Keep(SndEvent{});
		S->Set(SND_EVT_TYPE, EVT_SWITCH);
		S->Words[SND_BANK_ENTRY_SWITCH_DEFAULT] = SND_BANK_NONE;
		S->Words[SND_BANK_ENTRY_SWITCH_TABLE] = C.Offset;
		S->Set(24, C.Count);
		// The check runs first, while the table word still holds an offset; initialising replaces
		// it with an address.
		ASSERT_EQ(SndCheckBankEntry(S, 40), C.Accepted);
		if (!C.Accepted)
			continue;
		EXPECT_EQ(SND_fn_bInitBinaryEvent(S, Block, 40), 1);
		// Without entries the word becomes 0 whatever the offset was, so no address outside the
		// block is formed.
		EXPECT_EQ(S->Words[SND_BANK_ENTRY_SWITCH_TABLE], C.Count ? PlatformAddr32(Block + C.Offset) : 0u);
	}
}
