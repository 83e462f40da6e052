// The memory stick's saves as the host's save-data utility keeps them: a
// save committed as one (stopped after any of its steps, the next load
// gives the old profile or the new one, never "damaged"), damaged saves
// named as damaged and left as they are, and a deletion dialog that no
// player chose a save in deleting nothing.
#include "tests/launch/SaveDataFixture.h"
#include "platform/SaveData.h"

#include <algorithm>
#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

namespace
{
	class FSaveDataCommitTest : public FSaveDataTest
	{
	protected:
		// A record of its own fill, named Name.
		void Fill(BYTE Seed, const char* Name)
		{
			for (INT i = 0; i < SAVEDATA_RECORD_SIZE; i++)
				Record[i] = (BYTE)(i * 5 + Seed);
			memset(Record + 13, 0, 20);
			memset(Record + 172, 0, 4);
			memset(Record + 240, 0, 16);
			strcpy((char*)Record + 240, Name);
		}
		INT Run(const FSaveDataScript& Script, UBOOL (FPSPSaveData::*Start)(BYTE*))
		{
			PlatformSetSaveDataScript(Script);
			if (!(Save->*Start)(Record))
				return -1;
			Pump();
			return Save->State;
		}
		INT SaveInto(INT Slot, INT StopAfter = 0)
		{
			FSaveDataScript Script;
			Script.Slot = Slot;
			Script.StopAfterCommitStep = StopAfter;
			return Run(Script, &FPSPSaveData::ListSave);
		}
		// Loads save Name; answers the state, the loaded profile name in Loaded.
		INT LoadFrom(const char* Name, std::string* Loaded = nullptr)
		{
			memset(Record, 0, sizeof(Record));
			memset(Save->CurrentName, 0, sizeof(Save->CurrentName));
			strcpy(Save->CurrentName, Name);
			const INT State = Run(FSaveDataScript(), &FPSPSaveData::Load);
			if (Loaded)
				*Loaded = (const char*)Record + 240;
			return State;
		}
		std::string Folder(const char* Name) const { return SaveFolder(Name); }
		// Every file of the save's folder with its bytes.
		std::vector<std::string> Files(const char* Name) const
		{
			std::vector<std::string> Out;
			for (const auto& E : std::filesystem::directory_iterator(Folder(Name)))
				Out.push_back(E.path().filename().string() + ":" + Get(E.path().string()));
			std::sort(Out.begin(), Out.end());
			return Out;
		}
	};
}

TEST_F(FSaveDataCommitTest, AStopAfterAnyCommitStepLeavesTheOldProfileOrTheNew)
{
	const struct
	{
		INT StopAfter;
		const char* Loaded;
	} Rows[] = {{1, "Old"}, {2, "New"}, {3, "New"}};
	for (const auto& Row : Rows)
	{
		std::filesystem::remove_all(MsDir + "/PSP");
		Fill(1, "Old");
		ASSERT_EQ(SaveInto(0), SAVESTATE_Done);
		Fill(2, "New");
		EXPECT_EQ(SaveInto(0, Row.StopAfter), SAVESTATE_Failed) << "stopped after step " << Row.StopAfter;
		EXPECT_TRUE(std::filesystem::exists(Folder("0") + "/" + SAVEDATA_PARAM_SIDE_NAME));
		std::string Loaded;
		EXPECT_EQ(LoadFrom("0", &Loaded), SAVESTATE_Done) << "stopped after step " << Row.StopAfter;
		EXPECT_EQ(Loaded, Row.Loaded) << "stopped after step " << Row.StopAfter;
		// After the data the load completes the commit: the pair is the
		// save's own (the side file goes); before it or after the whole
		// pair the side file stays, unused.
		EXPECT_EQ(std::filesystem::exists(Folder("0") + "/" + SAVEDATA_PARAM_SIDE_NAME), Row.StopAfter != 2);
		EXPECT_EQ(LoadFrom("0", &Loaded), SAVESTATE_Done) << "and again";
		EXPECT_EQ(Loaded, Row.Loaded);
	}
	// A process killed while it wrote the data: the side file and the
	// data's half-written replacement are left behind.
	Fill(5, "Killed");
	ASSERT_EQ(SaveInto(0, 1), SAVESTATE_Failed);
	Put(Folder("0") + "/DATA.BIN" + FILE_REPLACEMENT_SUFFIX, "half of the new da");
	std::string Loaded;
	EXPECT_EQ(LoadFrom("0", &Loaded), SAVESTATE_Done);
	EXPECT_EQ(Loaded, "New");
	Fill(4, "New");
	ASSERT_EQ(SaveInto(0), SAVESTATE_Done);
	EXPECT_FALSE(std::filesystem::exists(Folder("0") + "/" + SAVEDATA_PARAM_SIDE_NAME)) << "a whole save leaves no side file";
	EXPECT_FALSE(std::filesystem::exists(Folder("0") + "/DATA.BIN" + FILE_REPLACEMENT_SUFFIX));
	// A save whose data write fails (a stick that fills, a file-size limit)
	// keeps the old profile.
	Fill(3, "Third");
	std::filesystem::create_directory(Folder("0") + "/DATA.BIN" + FILE_REPLACEMENT_SUFFIX);
	EXPECT_EQ(SaveInto(0), SAVESTATE_Failed);
	std::filesystem::remove_all(Folder("0") + "/DATA.BIN" + FILE_REPLACEMENT_SUFFIX);
	EXPECT_EQ(LoadFrom("0", &Loaded), SAVESTATE_Done);
	EXPECT_EQ(Loaded, "New");
}

TEST_F(FSaveDataCommitTest, DamagedSavesAreNamedDamagedAndStayAsTheyAre)
{
	Fill(1, "Anna");
	ASSERT_EQ(SaveInto(0), SAVESTATE_Done);
	const std::string Data = Get(Folder("0") + "/DATA.BIN");
	const std::string Param = Get(Folder("0") + "/PARAM.SFO");
	const struct
	{
		const char* What;
		std::string DataBytes;
		std::string ParamBytes;
		bool bData;
		INT State;
	} Rows[] = {
		{"a DATA.BIN of 2 MB", std::string(2 * 1024 * 1024, 'x'), Param, true, SAVESTATE_Damaged},
		{"a PARAM.SFO without DATA.BIN", "", Param, false, SAVESTATE_Damaged},
		{"a PARAM.SFO cut in half", Data, Param.substr(0, Param.size() / 2), true, SAVESTATE_Damaged},
		{"a DATA.BIN changed by one byte", Data.substr(0, 5) + (char)(Data[5] ^ 1) + Data.substr(6), Param, true, SAVESTATE_Damaged},
	};
	for (const auto& Row : Rows)
	{
		std::filesystem::remove(Folder("0") + "/DATA.BIN");
		if (Row.bData)
			Put(Folder("0") + "/DATA.BIN", Row.DataBytes);
		Put(Folder("0") + "/PARAM.SFO", Row.ParamBytes);
		const std::vector<std::string> Before = Files("0");
		EXPECT_EQ(LoadFrom("0"), Row.State) << Row.What;
		EXPECT_EQ(Files("0"), Before) << Row.What << " stays byte for byte";
	}
	// A folder without either file (a first save stopped before its first
	// commit) holds no data.
	std::filesystem::remove(Folder("0") + "/DATA.BIN");
	std::filesystem::remove(Folder("0") + "/PARAM.SFO");
	EXPECT_EQ(LoadFrom("0"), SAVESTATE_Failed);
	EXPECT_EQ(Save->Request.Result, SAVEDATA_LOAD_NO_DATA);
}

TEST_F(FSaveDataCommitTest, TheUnscriptedDeletionDialogDeletesNothing)
{
	Fill(1, "Anna");
	ASSERT_EQ(SaveInto(0), SAVESTATE_Done);
	Fill(2, "Bert");
	ASSERT_EQ(SaveInto(1), SAVESTATE_Done);
	// A save that finds no space, then the deletion dialog the pages start.
	FSaveDataScript Full;
	Full.Slot = 2;
	Full.FreeBytes = 10;
	EXPECT_EQ(Run(Full, &FPSPSaveData::ListSave), SAVESTATE_StickFull);
	PlatformSetSaveDataScript(FSaveDataScript());
	ASSERT_TRUE(Save->Delete());
	Pump();
	EXPECT_EQ(Save->State, SAVESTATE_Cancelled);
	EXPECT_EQ(Save->Request.Result, 1u);
	std::string Loaded;
	EXPECT_EQ(LoadFrom("0", &Loaded), SAVESTATE_Done);
	EXPECT_EQ(Loaded, "Anna");
	EXPECT_EQ(LoadFrom("1", &Loaded), SAVESTATE_Done);
	EXPECT_EQ(Loaded, "Bert");
}
