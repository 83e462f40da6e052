// The profile side through the command the console and the menus give:
// replies and the files they leave.
#include "tests/frontend/saves/SavesFixture.h"
#include "core/base/BuildConfig.h"
#include "engine/game_engine/SaveFileNames.h"
#include "engine/pawn/Controllers.h"

#include <map>

// The rows run in order against one manager holding the single profile Bravo, so no row may remove
// it: the DELETE that names Bravo lacks CURRENT= and is not taken, and the one with CURRENT=0
// names Charlie, who is not listed.
TEST_F(SavesTest, CommandsAnswerByTheTable)
{
	ASSERT_EQ(Run("LOADSAVE PROFILE NEW DEVICE=0 NAME=Bravo").Text, "1");
	struct
	{
		const char* Command;
		bool Handled;
		// Refusals come in two kinds. A command without a needed argument is not handled and
		// prints nothing, while a complete one that cannot be carried out is handled and replies
		// "0". CHECKPOINT looks the name up before it asks for CMD=, so without CMD= Charlie gets
		// "0" and Bravo goes unhandled.
		const char* Reply;
	} Cases[] = {
		{"PROFILE COUNT", false, ""},
		{"LOADSAVE PROFILE COUNT", true, "1"},
		{"loadsave profile count", true, "1"},
		{"LOADSAVE CHECK_NAME NAME=\"Able Six\"", true, "Able Six"},
		{"LOADSAVE CHECK_NAME", false, ""},
		{"LOADSAVE PROFILE LIST DEVICE=0 UNIQUE=0", true, "Bravo"},
		{"LOADSAVE PROFILE LIST DEVICE=0", false, ""},
		{"LOADSAVE PROFILE INLIST NAME=bravo", true, "1"},
		{"LOADSAVE PROFILE INLIST NAME=Charlie", true, "0"},
		{"LOADSAVE PROFILE INUSE DEVICE=0 NAME=BRAVO", true, "0"},
		{"LOADSAVE PROFILE INUSE NAME=Bravo", false, ""},
		{"LOADSAVE PROFILE LOAD DEVICE=0 NAME=Charlie", true, "0"},
		{"LOADSAVE PROFILE UPDATENAMED NAME=Bravo", true, "0"},
		{"LOADSAVE PROFILE DELETE DEVICE=0 NAME=Bravo", false, ""},
		{"LOADSAVE PROFILE DELETE DEVICE=0 NAME=Charlie CURRENT=0", true, "0"},
		{"LOADSAVE PROFILE GETCHARACTER DEVICE=0", false, ""},
		{"LOADSAVE PROFILE GETCURRENTPLAYER", false, ""},
		{"LOADSAVE PROFILE CHECKPOINT NUM=0 NAME=Charlie", true, "0"},
		{"LOADSAVE PROFILE CHECKPOINT NUM=0 NAME=Bravo", false, ""},
		{"LOADSAVE PROFILE CHECKPOINT NAME=Bravo CMD=SAVE", false, ""},
		{"LOADSAVE PROFILE CHECKPOINT NUM=0 NAME=Bravo CMD=COPY", true, "0"},
		{"LOADSAVE PROFILE", false, ""},
		{"LOADSAVE SAVE NAME=Bravo", false, ""},
	};
	for (const auto& C : Cases)
	{
		const FReply R = Run(C.Command);
		EXPECT_EQ(R.Handled, C.Handled) << C.Command;
		EXPECT_EQ(R.Text, C.Reply) << C.Command;
	}
}

TEST_F(SavesTest, ANewProfileIsTheTemplateWithItsNameAndItsDeletionKeepsTheFolder)
{
	EXPECT_EQ(Run("LOADSAVE PROFILE COUNT").Text, "0");
	ASSERT_EQ(Run("LOADSAVE PROFILE NEW DEVICE=0 NAME=Bravo").Text, "1");
	const std::string User = File("../Profiles/Bravo/User.ini");
	// A new profile is written twice, as the user ini in its own folder and as the working copy in
	// System, with the same bytes.
	EXPECT_EQ(User, File("../System/Bravo.ini"));
	EXPECT_NE(User.find("Name=Bravo"), std::string::npos) << User;
	// The new name has to replace the template's Name=Player, not stand beside it.
	EXPECT_EQ(User.find("Name=Player"), std::string::npos) << User;
	EXPECT_NE(User.find("Team=1"), std::string::npos) << User;
	EXPECT_NE(User.find("F1=Jump"), std::string::npos) << User;
	// The fixture's template has no LocalMap, so this entry is added while the profile is made.
	EXPECT_NE(User.find("LocalMap=Menumap01.jexmap?Menu="), std::string::npos) << User;

	// Loading it makes it the engine's user ini.
	EXPECT_EQ(Run("LOADSAVE PROFILE LOAD DEVICE=0 NAME=BRAVO").Text, "1");
	// The engine's user ini starts out empty in the fixture, so equal text means the load copied
	// the profile over it.
	EXPECT_EQ(File("pspuser.ini"), User);
	EXPECT_EQ(Run("LOADSAVE PROFILE GETCURRENTPLAYER DEVICE=0").Text, "Bravo");

	// In use by the first player: left out of the unique list.
	Player->ProfileName = "bravo";
	// The player carries "bravo" and the command asks for "Bravo": names match whatever their
	// case.
	EXPECT_EQ(Run("LOADSAVE PROFILE INUSE DEVICE=0 NAME=Bravo").Text, "1");
	EXPECT_EQ(Run("LOADSAVE PROFILE LIST DEVICE=0 UNIQUE=1").Text, "");
	// The same command answers "0" in the table test, where no player carries the name.
	EXPECT_EQ(Run("LOADSAVE PROFILE UPDATENAMED NAME=Bravo").Text, "1");
	Player->ProfileName = "";

	EXPECT_EQ(Run("LOADSAVE PROFILE DELETE DEVICE=0 NAME=Bravo CURRENT=0").Text, "1");
	EXPECT_EQ(File("../Profiles/Bravo/User.ini"), "<none>");
	EXPECT_EQ(File("../System/Bravo.ini"), "<none>");
	// The one match left is the folder itself; the deletion took only the two inis.
	EXPECT_EQ(Files->FindFiles("../Profiles/*", 0, 1).Num, 1);
	EXPECT_EQ(Run("LOADSAVE PROFILE COUNT").Text, "0");
}

TEST_F(SavesTest, ProfilesOnDiskAreListedOnceAPlainNameEach)
{
	// A profile's working copy is "../System/" plus its name plus ".ini", so folders called User
	// or pspgamenw would claim the names of engine inis. The listing has to leave them out.
	for (const char* Folder : {"Able", "Baker", "User", "pspgamenw"})
		Files->MakeDirectory((std::string("../Profiles/") + Folder).c_str());
	Files->SetFile("../Profiles/Able/User.ini", "[DefaultPlayer]\nName=Able\n");
	Files->SetFile("../Profiles/Baker/User.ini", "[DefaultPlayer]\nName=Baker\n");
	Files->SetFile("../Profiles/User/User.ini", "[DefaultPlayer]\nName=Evil\n");
	Files->SetFile("../Profiles/pspgamenw/User.ini", "[DefaultPlayer]\nName=Evil\n");
	Files->MakeDirectory("../Profiles/a.b");
	EXPECT_EQ(Run("LOADSAVE PROFILE LIST DEVICE=0 UNIQUE=0").Text, "Able,Baker");
	// Each listed profile's working copy is made from its user ini.
	EXPECT_EQ(File("../System/Able.ini"), "[DefaultPlayer]\nName=Able\n");
	EXPECT_TRUE(Warnings.Has("\"User\""));
	EXPECT_TRUE(Warnings.Has("\"a.b\""));
	// Listing makes working copies but loads no profile, so the engine's user ini is still empty.
	EXPECT_EQ(File("pspuser.ini"), "");
	EXPECT_EQ(File("pspgamenw.ini"), SystemIni);
	// The lists are built once: a folder made later is not picked up.
	Files->SetFile("../Profiles/Charlie/User.ini", "");
	EXPECT_EQ(Run("LOADSAVE PROFILE COUNT").Text, "2");
	// Adding looks for no namesake.
	EXPECT_EQ(Manager->AddProfile("Able", 0), 2);
	// The entry just added took index 2, behind Able at 0 and Baker at 1. ABLE now matches two
	// entries, and the search answers the first.
	EXPECT_EQ(Manager->FindProfile("ABLE"), 0);
	EXPECT_EQ(Manager->FindProfile(""), -1);
}

TEST_F(SavesTest, NamesThatAreNoPlainNameChangeNoFile)
{
	// Counting builds the lists before the snapshots are taken, so that nothing the building does
	// to the disk is mistaken for the work of a refused name.
	Run("LOADSAVE PROFILE COUNT");
	const auto Before = Files->Files;
	const auto FoldersBefore = Files->Folders;
	// The last name is 33 characters long and is refused for its length; the others hold path
	// characters, are empty or contain a tab, or are reserved, in any case of letters.
	for (const char* Name : {"../System/pspgamenw", "User", "defuser", "PSPGAMENW", "pspuser", "MissionLin", "a/b", "..",
			 "\"\"", "\"x\ty\"", "ThirtyThreeCharactersAreTooMany12"})
	{
		// Names that start with a quote bring their own pair; the rest are wrapped here, so that
		// the parser hands over the whole name.
		EXPECT_EQ(Run(std::string("LOADSAVE PROFILE NEW DEVICE=0 NAME=") + (Name[0] == '"' ? "" : "\"") + Name + (Name[0] == '"' ? "" : "\"")).Text, "0") << Name;
		// The direct call does no parsing, so the two quoted names arrive with their quotes as
		// part of the name and must be refused all the same.
		EXPECT_EQ(Manager->AddProfile(Name, 1), -1) << Name;
	}
	EXPECT_TRUE(Files->Files == Before);
	EXPECT_TRUE(Files->Folders == FoldersBefore);
	// Spaces, digits, underscores and hyphens are allowed inside a plain name.
	EXPECT_EQ(Run("LOADSAVE PROFILE NEW DEVICE=0 NAME=\"Able Six_2-x\"").Text, "1");
}

TEST_F(SavesTest, AFailedCopyUndoesTheNewProfileAndKeepsTheOldFiles)
{
	ASSERT_EQ(Run("LOADSAVE PROFILE NEW DEVICE=0 NAME=Bravo").Text, "1");
	// Charlie fails when the folder is made, Delta below when a file is written; both must be
	// taken out of the list again.
	Files->FailFolders = true;
	EXPECT_EQ(Run("LOADSAVE PROFILE NEW DEVICE=0 NAME=Charlie").Text, "0");
	Files->FailFolders = false;
	Files->FailWrites = true;
	EXPECT_EQ(Run("LOADSAVE PROFILE NEW DEVICE=0 NAME=Delta").Text, "0");
	const std::string Old = File("../Profiles/Bravo/User.ini");
	// UPDATENAMED also answers "0" when no player carries the name, so the player gets it first
	// and the failed write is what is tested.
	Player->ProfileName = "Bravo";
	EXPECT_EQ(Run("LOADSAVE PROFILE UPDATENAMED NAME=Bravo").Text, "0");
	Files->FailWrites = false;
	EXPECT_EQ(File("../Profiles/Bravo/User.ini"), Old);
	EXPECT_EQ(Run("LOADSAVE PROFILE LIST DEVICE=0 UNIQUE=0").Text, "Bravo");
}

TEST_F(SavesTest, CheckpointCopiesLieBesideTheSaveFolders)
{
	ASSERT_EQ(Run("LOADSAVE PROFILE NEW DEVICE=0 NAME=Bravo").Text, "1");
	Files->SetFile(*SaveGameFileName(0), "checkpoint");
	EXPECT_EQ(Run("LOADSAVE PROFILE CHECKPOINT NUM=0 NAME=Bravo CMD=save").Text, "1");
	EXPECT_EQ(File("../Saves/BravoSave0.usa"), "checkpoint");
	// The engine's checkpoint is changed after the save, so that the load has something to put
	// back.
	Files->SetFile(*SaveGameFileName(0), "later");
	EXPECT_EQ(Run("LOADSAVE PROFILE CHECKPOINT NUM=0 NAME=Bravo CMD=LOAD").Text, "1");
	EXPECT_EQ(File(*SaveGameFileName(0)), "checkpoint");
	EXPECT_EQ(Run("LOADSAVE PROFILE CHECKPOINT NUM=0 NAME=Bravo CMD=DELETE").Text, "1");
	EXPECT_EQ(File("../Saves/BravoSave0.usa"), "<none>");
	// Loading a copy that is not there deletes the engine's checkpoint.
	EXPECT_EQ(Run("LOADSAVE PROFILE CHECKPOINT NUM=0 NAME=Bravo CMD=LOAD").Text, "1");
	EXPECT_EQ(File(*SaveGameFileName(0)), "<none>");
	EXPECT_FALSE(Manager->CopyCheckpoint(1, 0, 1));
	EXPECT_TRUE(Manager->DeleteCheckpoint(1, 0));
}

TEST_F(SavesTest, TheOfflineBuildAnswersFixedValuesAndTouchesNothing)
{
	Files->SetFile("../Profiles/Able/User.ini", "");
	Files->SetFile("../Saves/Slot1/SP_SAVE_GAME", "bytes");
	const auto Before = Files->Files;
	// The build setting is global and the fixture does not restore it. Use only EXPECT until it is
	// put back: a failing ASSERT would return early and leave later tests in the offline build.
	const EBuildConfig Saved = BuildConfig;
	BuildConfig = BUILD_Offline;
	EXPECT_FALSE(Run("LOADSAVE PROFILE COUNT").Handled);
	EXPECT_EQ(Manager->GetManifest(), nullptr);
	EXPECT_EQ(Manager->LoadSavePackage("Slot1"), nullptr);
	EXPECT_EQ(Manager->CreateSaveObject(UPkgThing::GetClassObject(), "Slot1"), nullptr);
	Manager->UpdateSaveEntry(0, "Slot1");
	// The yes-or-no calls answer 1 although nothing is done, whereas the calls below that answer
	// an index give -1.
	for (UBOOL Answer : {Manager->SaveSavePackage(0, 1, "Slot1"), Manager->DeleteSavePackage(0, 0), Manager->UnloadSavePackage(0),
			 Manager->IsSaveDirty(0), Manager->NewProfile("Bravo"), Manager->LoadProfile(0, -1), Manager->UpdateNamedProfile(0),
			 Manager->DeleteProfile(0, 0, 1)})
		EXPECT_EQ(Answer, 1);
	EXPECT_EQ(Manager->AddProfile("Bravo", 1), -1);
	EXPECT_EQ(Manager->FindSave("Slot1"), -1);
	// The file names are still put together, as that touches no file.
	EXPECT_STREQ(*Manager->GetSaveFileName("Slot1"), "../Saves/Slot1/SP_SAVE_GAME");
	EXPECT_STREQ(*Manager->GetProfileIniName("Bravo", 0), "../Profiles/Bravo/User.ini");
	BuildConfig = Saved;
	EXPECT_TRUE(Files->Files == Before);
	EXPECT_EQ(Manager->Profiles.Num, 0);
	// Able and Slot1 lie on disk, yet no call above has built the lists.
	EXPECT_FALSE(ULoadSaveManager::ListsBuilt);
}
