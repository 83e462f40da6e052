// Saved games made after a boot from each data device, in fresh processes
// of this test program booted as the executables boot: the save lands in
// the device's save folder (a disc boot's on the memory stick) and a fresh
// process booted the same way loads it with the state it was saved with.
// The player's pawn's skeletal instance is saved as an animation record
// and a fresh process's load gives it back field for field. A save past
// the file-size limit fails with that reason, and the process goes on.
#include "tests/launch/LaunchFixture.h"
#include "launch/EngineStart.h"
#include "launch/ModuleEntry.h"
#include "core/base/CoreGlobals.h"
#include "engine/game_engine/GameEngine.h"
#include "engine/game_engine/Client.h"
#include "engine/game_engine/LevelDigest.h"
#include "engine/game_engine/SaveFileNames.h"
#include "core/object/ObjectLoading.h"
#include "engine/game_engine/Viewport.h"
#include "devkit/serialize/IndexedArchive.h"
#include "engine/level/Level.h"
#include "engine/mesh/AnimInfo.h"
#include "engine/mesh/SkeletalMeshInstance.h"
#include "engine/pawn/Controllers.h"
#include "engine/pawn/Pawn.h"
#include "platform/SystemEvents.h"
#include "tests/support/FreshProcess.h"

#include <sys/resource.h>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <unistd.h>

namespace
{
	const char SaveChildSetting[] = "QOR_SAVE_CHILD";   // "save" or "load"
	const char SaveBootSetting[] = "QOR_SAVE_BOOT";     // the device switch, "disc" for none
	const char SaveModuleSetting[] = "QOR_SAVE_MODULE"; // "qoron" or "qoroff"
	const char SaveDigestSetting[] = "QOR_SAVE_DIGEST"; // the file that carries the digest

	void TickSaveFrames(UGameEngine* Engine, INT Count)
	{
		for (INT i = 0; i < Count; i++)
			Engine->Tick(1.f / 60.f);
	}

	USkeletalMeshInstance* PawnInstance(AActor* Player)
	{
		APawn* Pawn = Cast<APawn>(Player) ? (APawn*)Player : ((APlayerController*)Player)->Pawn;
		return Pawn ? Cast<USkeletalMeshInstance>(reinterpret_cast<UObject*>(Pawn->MeshInstance)) : nullptr;
	}

	// Animation state a fresh boot does not have: channels with sequences,
	// frames and blends, a bone and a direction controller.
	void GiveAnimState(USkeletalMeshInstance* I)
	{
		I->ValidateChannel(5);
		I->SetChannelSequence(4, FName("WalkForward"), 0);
		I->Channels[4].Frame = 0.375f;
		I->Channels[4].Rate = 0.5f;
		I->SetAnimBlendParams(5, FName("Bone3"), 1, 0.25f, 0.5f, 2.f);
		I->AnimBlendToAlpha(4, 0.75f, 0.5f);
		FBoneController* C = new (I->BoneControllers.AddNew()) FBoneController();
		C->BoneIndex = 3;
		C->BoneName = FName("Bone3");
		C->Rotation = FRotator(100, 200, 300);
		C->RotationAlpha = 0.5f;
		FBoneController* D = new (I->DirectionControllers.AddNew()) FBoneController();
		D->BoneName = FName("Bone1");
		D->Offset = FVector(1.f, 2.f, 3.f);
	}

	// Every stored field of the instance's animation state as a saved game
	// keeps it (bone maps too), with names and objects by their text.
	std::string AnimStateText(USkeletalMeshInstance* I)
	{
		if (!I)
			return "no instance";
		TArray<BYTE> Bytes;
		FIndexTables Tables;
		FIndexedWriter Writer(Bytes, Tables);
		const UBOOL Saving = SavingGameMode;
		SavingGameMode = 1;
		SerializeAnimInfoState(Writer, *I);
		SavingGameMode = Saving;
		std::string Text;
		for (INT i = 0; i < Tables.Names.Num; i++)
			Text += std::string(Tables.Names[i].ToText()) + " ";
		for (INT i = 0; i < Tables.Objects.Num; i++)
			Text += std::string(Tables.Objects[i] ? Tables.Objects[i]->GetPathName() : "None") + " ";
		for (INT i = 0; i < Bytes.Num; i++)
			Text += "0123456789abcdef"[Bytes[i] >> 4], Text += "0123456789abcdef"[Bytes[i] & 15];
		return Text;
	}

	UGameEngine* BootMission()
	{
		const std::string Module = getenv(SaveModuleSetting);
		const std::string Switch = getenv(SaveBootSetting);
		BuildConfig = Module == "qoron" ? BUILD_Online : BUILD_Offline;
		std::vector<const TCHAR*> Args = {Module.c_str(), "M01_BEACH.jexmap", "-nosound", "-autoexit"};
		if (Switch != "disc")
			Args.push_back(Switch.c_str());
		EXPECT_EQ(RunUserMain((INT)Args.size(), Args.data(), &LaunchMain), 0);
		UGameEngine* Engine = GameEngineObject;
		EXPECT_TRUE(Engine && Engine->CurrentLevel);
		return Engine && Engine->CurrentLevel ? Engine : nullptr;
	}
}

TEST(SaveProcess, SavesFromEveryBootLoadInAFreshProcess)
{
	namespace fs = std::filesystem;
	const fs::path Dir = fs::temp_directory_path() / ("qor_saves_" + std::to_string(getpid()));
	fs::remove_all(Dir);
	const fs::path UsrDir = fs::path(QOR_SAMPLE_DISC0) / "PSP_GAME/USRDIR";
	// A development host's folder: the disc's SYSTEM files with MAPS
	// inside; a memory stick holding the game; an empty stick beside the
	// disc.
	fs::create_directories(Dir / "host0");
	fs::copy(UsrDir / "SYSTEM", Dir / "host0", fs::copy_options::recursive);
	fs::copy(UsrDir / "MAPS", Dir / "host0/MAPS", fs::copy_options::recursive);
	fs::create_directories(Dir / "ms0/PSP_GAME");
	fs::copy(UsrDir, Dir / "ms0/PSP_GAME", fs::copy_options::recursive);
	fs::create_directories(Dir / "blank_ms0");

	const struct
	{
		const char* Boot;
		const char* Switch;
		const char* Module;
		std::vector<std::string> Devices;
		fs::path Save;
	} Boots[] = {
		{"disc", "disc", "qoron", {std::string("QOR_DISC0=") + QOR_SAMPLE_DISC0, "QOR_MS0=" + (Dir / "blank_ms0").string()},
			Dir / "blank_ms0/PSP_GAME/SAVE/SAVE1.USA"},
		{"host", "-HOST", "qoroff", {"QOR_DISC0=" + (Dir / "none").string(), "QOR_HOST0=" + (Dir / "host0").string()},
			Dir / "host0/SAVE/SAVE1.USA"},
		{"stick", "-MSHOST", "qoron", {"QOR_DISC0=" + (Dir / "none").string(), "QOR_MS0=" + (Dir / "ms0").string()},
			Dir / "ms0/PSP_GAME/SAVE/SAVE1.USA"},
	};
	for (const auto& B : Boots)
	{
		SCOPED_TRACE(B.Boot);
		const fs::path Run = Dir / B.Boot;
		fs::create_directories(Run);
		std::vector<std::string> Settings = B.Devices;
		Settings.insert(Settings.end(), {std::string(SaveBootSetting) + "=" + B.Switch, std::string(SaveModuleSetting) + "=" + B.Module, std::string(SaveDigestSetting) + "=" + (Run / "digest").string(), "QOR_EDRAM_FD="});
		for (const char* Step : {"save", "load"})
		{
			std::vector<std::string> StepSettings = Settings;
			StepSettings.push_back(std::string(SaveChildSetting) + "=" + Step);
			const int Status = RunThisTestProgram("SaveProcess.ChildSavesOrLoads", Run.string(), StepSettings);
			const std::string Log = ReadWholeFile(Run / "child.log");
			EXPECT_EQ(Status, 0) << Step << "\n"
								 << Log;
			EXPECT_NE(Log.find("[  PASSED  ] 1 test"), std::string::npos) << Step << "\n"
																		  << Log;
			if (std::string(Step) == "save")
			{
				EXPECT_TRUE(fs::is_regular_file(B.Save)) << B.Save;
				// The save's name table names the animation record's class:
				// the sample's soldier is an extended mesh.
				EXPECT_NE(ReadWholeFile(B.Save).find(std::string("\x11"
																 "ExtendedAnimInfo") +
							  '\0'),
					std::string::npos);
			}
		}
	}
	fs::remove_all(Dir);
}

// The fresh process's half of the test above.
TEST(SaveProcess, ChildSavesOrLoads)
{
	const char* Step = getenv(SaveChildSetting);
	if (!Step)
		GTEST_SKIP() << "run by SavesFromEveryBootLoadInAFreshProcess in a fresh process";
	const std::string DigestFile = getenv(SaveDigestSetting);
	UGameEngine* Engine = BootMission();
	ASSERT_NE(Engine, nullptr);
	ULevel* Level = Engine->CurrentLevel;
	UViewport* Viewport = FirstViewportOf(Engine->Client);
	ASSERT_TRUE(Viewport && Viewport->Actor);
	AActor* Player = Viewport->Actor;
	TickSaveFrames(Engine, 5);

	if (std::string(Step) == "load")
	{
		const std::string Saved = ReadWholeFile(DigestFile);
		ASSERT_FALSE(Saved.empty());
		EXPECT_NE(std::to_string(DigestLevelState(Level)), Saved);
		ASSERT_TRUE(Engine->SaveGameExists(1));
		EXPECT_NE(AnimStateText(PawnInstance(Player)), ReadWholeFile(DigestFile + ".anim"));
		EXPECT_TRUE(Engine->LoadGame(1));
		EXPECT_EQ(std::to_string(DigestLevelState(Level)), Saved);
		// The record came back into the pawn's instance and is gone.
		AActor* Loaded = FirstViewportOf(Engine->Client)->Actor;
		ASSERT_TRUE(Loaded && ((APlayerController*)Loaded)->Pawn);
		EXPECT_EQ(AnimStateText(PawnInstance(Loaded)), ReadWholeFile(DigestFile + ".anim"));
		EXPECT_EQ(((APlayerController*)Loaded)->Pawn->SavedAnimInfo, nullptr);
		EXPECT_FALSE(FObjectIterator(UAnimInfo::GetClassObject())) << "a record is left";
		return;
	}

	// The state a fresh boot does not have.
	Player->Location.X += 123.f;
	USkeletalMeshInstance* Animated = PawnInstance(Player);
	ASSERT_NE(Animated, nullptr);
	GiveAnimState(Animated);
	TickSaveFrames(Engine, 10);
	EXPECT_TRUE(Engine->Exec("SAVEGAME 1", *GlobalLog));
	WriteWholeFile(DigestFile + ".anim", AnimStateText(Animated));
	const QWORD AtSave = DigestLevelState(Level);
	WriteWholeFile(DigestFile, std::to_string(AtSave));
	EXPECT_TRUE(Engine->SaveGameExists(1));

	// Past the file-size limit (a write that would end the process by
	// its signal): the save fails with that reason, the last one stays,
	// and a save of another number says there is no earlier one. The
	// limit (half the save) is far above what the output writes meanwhile.
	PlatformInstallSignalHandlers();
	const INT SaveSize = PackageFileManager()->FileSize(*SaveGameFileName(1));
	ASSERT_GT(SaveSize, 2048);
	struct rlimit Limit, Small;
	ASSERT_EQ(getrlimit(RLIMIT_FSIZE, &Limit), 0);
	Small = Limit;
	Small.rlim_cur = (rlim_t)SaveSize / 2;
	Player->Location.X += 50.f;
	testing::internal::CaptureStdout();
	setrlimit(RLIMIT_FSIZE, &Small);
	const UBOOL Saved1 = Engine->SaveGame(1), Saved2 = Engine->SaveGame(2);
	setrlimit(RLIMIT_FSIZE, &Limit);
	const std::string Out = testing::internal::GetCapturedStdout();
	EXPECT_FALSE(Saved1 || Saved2);
	EXPECT_EQ(PackageFileManager()->FileSize(*SaveGameFileName(1)), SaveSize);
	EXPECT_FALSE(Engine->SaveGameExists(2));
	EXPECT_NE(Out.find("Save1.usa failed: it is larger than the file-size limit (ulimit -f); the last save is kept"), std::string::npos) << Out;
	EXPECT_NE(Out.find("Save2.usa failed: it is larger than the file-size limit (ulimit -f); there is no earlier save"), std::string::npos) << Out;
}
