// The save side: save packages made, written, listed, loaded, unloaded and
// deleted, damaged saves, and the failures that must leave the old file.
#include "tests/frontend/saves/SavesFixture.h"
#include "engine/actor/LevelRecords.h"

TEST_F(SavesTest, ASaveIsWrittenListedAndLoadedAgain)
{
	UPkgThing* Main = (UPkgThing*)Manager->CreateSaveObject(UPkgThing::GetClassObject(), "Slot1");
	ASSERT_NE(Main, nullptr);
	Main->Count = 7;
	Main->Label = "Able";
	ASSERT_EQ(Manager->SaveCount(), 1);
	EXPECT_EQ(Manager->SaveEntry(0)->Object, Main);
	EXPECT_STREQ(*Manager->SaveEntry(0)->Name, "Slot1");
	// Loading while a package is loaded answers its main object whatever
	// the name.
	EXPECT_EQ(Manager->LoadSavePackage("Anything"), Main);

	EXPECT_EQ(Manager->FindSave("slot1"), 0);
	EXPECT_TRUE(Manager->SaveSavePackage(0, 0, nullptr));
	const std::string Bytes = File("../Saves/Slot1/SP_SAVE_GAME");
	ASSERT_NE(Bytes, "<none>");
	EXPECT_EQ(File("../Saves/Slot1/SP_SAVE_GAME.tmp"), "<none>");
	const std::string MainName = Main->GetName();
	Manager->UpdateSaveEntry(0, "");
	EXPECT_EQ(UObject::FindObjectByName(UPkgThing::GetClassObject(), ANY_PACKAGE, MainName.c_str()), nullptr);

	// A fresh boot lists it.
	Manager = NewManager();
	ASSERT_NE(Manager->GetManifest(), nullptr);
	ASSERT_EQ(Manager->SaveCount(), 1);
	const FSaveGameEntry& Entry = *Manager->SaveEntry(0);
	EXPECT_STREQ(*Entry.Name, "Slot1");
	EXPECT_EQ(Entry.FileSize, (INT)Bytes.size());
	EXPECT_STREQ(*Entry.Date, "10/2/2002");
	EXPECT_STREQ(*Entry.Time, "10:44 AM");
	EXPECT_EQ(Entry.Corrupt, 0);
	EXPECT_EQ(Entry.Object, nullptr);
	EXPECT_EQ(ULoadSaveManager::FindSavePackage(), nullptr);
	UPkgThing* Loaded = Cast<UPkgThing>(Manager->LoadSavePackage("Slot1"));
	ASSERT_NE(Loaded, nullptr);
	EXPECT_EQ(Loaded->Count, 7);
	EXPECT_STREQ(*Loaded->Label, "Able");
	EXPECT_TRUE(Manager->UnloadSavePackage(0));
	EXPECT_FALSE(Manager->UnloadSavePackage(0));

	// Deleted: the file goes, the folder stays.
	EXPECT_TRUE(Manager->DeleteSavePackage(0, 0));
	EXPECT_EQ(Manager->SaveCount(), 0);
	EXPECT_EQ(File("../Saves/Slot1/SP_SAVE_GAME"), "<none>");
	EXPECT_EQ(Files->FindFiles("../Saves/*", 0, 1).Num, 1);
}

// The script reads every entry: unloading the package through one entry
// leaves no other holding an object that went with it.
TEST_F(SavesTest, UnloadingLeavesNoEntryHoldingAGoneObject)
{
	UObject* Main = Manager->CreateSaveObject(UPkgThing::GetClassObject(), "Slot1");
	ASSERT_NE(Main, nullptr);
	ASSERT_TRUE(Manager->SaveSavePackage(Manager->FindSave("Slot2"), 1, "Slot2"));
	ASSERT_EQ(Manager->SaveCount(), 2);
	EXPECT_EQ(Manager->SaveEntry(0)->Object, Main);
	EXPECT_TRUE(Manager->UnloadSavePackage(1));
	EXPECT_EQ(ULoadSaveManager::FindSavePackage(), nullptr);
	EXPECT_EQ(Manager->SaveEntry(0)->Object, nullptr);
}

TEST_F(SavesTest, AnIndexOutsideTheListTouchesNothing)
{
	UObject* Main = Manager->CreateSaveObject(UPkgThing::GetClassObject(), "Slot1");
	// A second object goes into the same package; no second entry.
	UObject* Second = Manager->CreateSaveObject(UPkgThing::GetClassObject(), "Other");
	ASSERT_NE(Second, nullptr);
	EXPECT_EQ(Second->GetOuter(), Main->GetOuter());
	const INT Missing = Manager->FindSave("Nowhere");
	EXPECT_EQ(Missing, 1);
	const auto Before = Files->Files;
	EXPECT_FALSE(Manager->SaveSavePackage(Missing, 0, "Nowhere"));
	EXPECT_FALSE(Manager->UnloadSavePackage(Missing));
	EXPECT_FALSE(Manager->DeleteSavePackage(-1, 0));
	Manager->UpdateSaveEntry(Missing, "Nowhere");
	EXPECT_TRUE(Manager->IsSaveDirty(Missing));
	EXPECT_EQ(Manager->SaveCount(), 1);
	EXPECT_NE(ULoadSaveManager::FindSavePackage(), nullptr);
	EXPECT_TRUE(Files->Files == Before);
	// With new set the missing index appends an entry, which a name that
	// is no plain name does not take to disk.
	EXPECT_FALSE(Manager->SaveSavePackage(Missing, 1, "../Escape"));
	EXPECT_TRUE(Files->Files == Before);
	EXPECT_TRUE(Manager->SaveSavePackage(Manager->FindSave("#TEMP#"), 1, "Slot2"));
	EXPECT_NE(File("../Saves/Slot2/SP_SAVE_GAME"), "<none>");
}

TEST_F(SavesTest, DamagedSavesAreListedAsDamagedAndStayOnDisk)
{
	Manager->CreateSaveObject(UPkgThing::GetClassObject(), "Good");
	ASSERT_TRUE(Manager->SaveSavePackage(0, 0, nullptr));
	const std::string Good = File("../Saves/Good/SP_SAVE_GAME");
	Manager->UpdateSaveEntry(0, "");
	std::string WrongTag = Good;
	WrongTag[0] ^= 0x55;
	const std::map<std::string, std::string> Damaged = {
		{"Empty", ""}, {"WrongTag", WrongTag}, {"Cut", Good.substr(0, Good.size() - 4)}};
	for (const auto& D : Damaged)
		Files->MakeDirectory(("../Saves/" + D.first).c_str()), Files->SetFile("../Saves/" + D.first + "/SP_SAVE_GAME", D.second);

	Manager = NewManager();
	ASSERT_NE(Manager->GetManifest(), nullptr);
	ASSERT_EQ(Manager->SaveCount(), 4);
	for (INT i = 0; i < Manager->SaveCount(); i++)
	{
		const FSaveGameEntry& Entry = *Manager->SaveEntry(i);
		const std::string Name = *Entry.Name;
		EXPECT_EQ(Entry.Corrupt, Name == "Good" ? 0 : 1) << Name;
		if (Name != "Good")
		{
			EXPECT_TRUE(Warnings.Has("../Saves/" + Name + "/SP_SAVE_GAME is damaged")) << Name;
			EXPECT_EQ(File("../Saves/" + Name + "/SP_SAVE_GAME"), Damaged.at(Name));
			EXPECT_EQ(Manager->LoadSavePackage(Name.c_str()), nullptr);
			// A damaged mark stays on later updates.
			Manager->UpdateSaveEntry(i, "");
			EXPECT_EQ(Manager->SaveEntry(i)->Corrupt, 1);
		}
	}
	EXPECT_EQ(ULoadSaveManager::FindSavePackage(), nullptr);
}

TEST_F(SavesTest, ASaveWithoutAnObjectOfTheProfileClassIsDamaged)
{
	Manager->CreateSaveObject(UPkgThing::GetClassObject(), "Slot1");
	ASSERT_TRUE(Manager->SaveSavePackage(0, 0, nullptr));
	Manager->UpdateSaveEntry(0, "");
	Manager = NewManager();
	Manager->ProfileClass = UManifest::GetClassObject();
	Manager->ProfileClassLooked = 1;
	ASSERT_NE(Manager->GetManifest(), nullptr);
	ASSERT_EQ(Manager->SaveCount(), 1);
	EXPECT_EQ(Manager->SaveEntry(0)->Corrupt, 1);
}

TEST_F(SavesTest, AFailedSaveLeavesThePreviousOne)
{
	UPkgThing* Main = (UPkgThing*)Manager->CreateSaveObject(UPkgThing::GetClassObject(), "Slot1");
	Main->Count = 1;
	ASSERT_TRUE(Manager->SaveSavePackage(0, 0, nullptr));
	const std::string Old = File("../Saves/Slot1/SP_SAVE_GAME");
	Main->Count = 2;
	Files->FailWrites = true;
	EXPECT_FALSE(Manager->SaveSavePackage(0, 0, nullptr));
	Files->FailWrites = false;
	EXPECT_EQ(File("../Saves/Slot1/SP_SAVE_GAME"), Old);
	// Without a save package there is nothing to save.
	Manager->UpdateSaveEntry(0, "");
	EXPECT_FALSE(Manager->SaveSavePackage(0, 0, nullptr));
	// A saves folder that cannot be made leaves an empty list and no
	// list object.
	Manager = NewManager();
	Files->FailFolders = true;
	EXPECT_EQ(Manager->GetManifest(), nullptr);
	EXPECT_EQ(Manager->GetManifest(), Manager->Manifest);
	EXPECT_EQ(Manager->SaveCount(), 0);
}
