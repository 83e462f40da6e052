// The engine's audio subsystem made from the ini's class, and the server
// commandlet that runs an engine loop.
#include "core/base/CoreGlobals.h"
#include "core/base/PlatformTime.h"
#include "core/config/ConfigCache.h"
#include "core/object/CoreStartup.h"
#include "engine/game_engine/ServerCommandlet.h"
#include "tests/engine/game_engine/EngineTestEngine.h"
#include "tests/support/PackageFixture.h"

#include <gtest/gtest.h>
#include <cstring>
#include <string>

namespace
{
	// Adds no behaviour; it exists so that the ini can name a concrete audio class.
	class UEngineSubsTestAudio : public UAudioSubsystem
	{
		DECLARE_CLASS(UEngineSubsTestAudio, UAudioSubsystem, UObject)
	public:
		UEngineSubsTestAudio() {}
	};

	// An engine whose tick asks the program to end after three frames.
	class UEngineSubsLoopEngine : public UEngine
	{
		DECLARE_CLASS(UEngineSubsLoopEngine, UEngine, UObject)
	public:
		// The commandlet makes the engine itself and the test never holds that object, so the
		// counts are static and must be reset before a run.
		static inline INT Inits = 0;
		static inline INT Ticks = 0;
		UEngineSubsLoopEngine() {}
		// Does not call the base, so the loop runs without the real engine's init; Tick leaves the
		// base out in the same way.
		void Init() override { Inits++; }
		void Tick(FLOAT DeltaSeconds) override
		{
			EXPECT_GE(DeltaSeconds, 0.f);
			// The third tick raises the flag that the commandlet's loop ends on.
			if (++Ticks == 3)
				ExitRequested = 1;
		}
	};
}

// The package and name given here form the path used in the ini texts, as in
// Engine.EngineSubsTestAudio, without the leading U of the C++ class.
IMPLEMENT_CLASS(UEngineSubsTestAudio, "Engine", "EngineSubsTestAudio", 0)
IMPLEMENT_CLASS(UEngineSubsLoopEngine, "Engine", "EngineSubsLoopEngine", 0)

namespace
{
	class EngineSubsystemsTest : public testing::Test
	{
	protected:
		// The process-wide values that StartWithIni replaces, kept so that TearDown can put them
		// back for later tests.
		FConfigCache* SavedCache = nullptr;
		FFileManager* SavedPlatform = nullptr;
		FConfigCache* Cache = nullptr;
		std::string SavedCommandLine;
		UBOOL SavedCoreStarted = 0;

		// A fresh object system whose system ini holds Ini.
		void StartWithIni(const char* Ini)
		{
			FMemoryFileManager& Files = StartPackageSystem();
			Files.SetFile("EngineSubs.ini", Ini);
			// Everything is saved before the first global is replaced.
			SavedPlatform = PlatformFileManager;
			SavedCache = GlobalConfigCache;
			SavedCoreStarted = CoreStarted;
			SavedCommandLine = GetCommandLineText();
			// Set before the cache is initialised, so that EngineSubs.ini is found among the
			// in-memory files rather than on disk.
			PlatformFileManager = &Files;
			Cache = CreateConfigCacheIni();
			ASSERT_NE(Cache, nullptr);
			Cache->Init("EngineSubs.ini", "EngineSubsUser.ini", 0);
			GlobalConfigCache = Cache;
			CoreStarted = 1;
			// The same name the cache was initialised with, so lookups in the system ini reach the
			// text passed in.
			std::strcpy(CoreStartupState.SystemIniName, "EngineSubs.ini");
			// Called for their effect, not their result: the class objects exist before a test
			// looks them up by their ini names.
			UEngineSubsTestAudio::GetClassObject();
			UEngineSubsLoopEngine::GetClassObject();
		}
		void TearDown() override
		{
			if (!Cache)
				return;
			// The global is pointed back at the old cache before this one is deleted, so it never
			// refers to freed memory.
			GlobalConfigCache = SavedCache;
			PlatformFileManager = SavedPlatform;
			CoreStarted = SavedCoreStarted;
			SetCommandLineText(SavedCommandLine.c_str());
			// These two are set to fixed values instead of saved ones: the audio cases change the
			// first, the loop engine the second. A leftover exit request would reach the next test
			// that runs a loop.
			EngineIsClient = 1;
			ExitRequested = 0;
			delete Cache;
			StopPackageSystem();
		}
	};
}

TEST_F(EngineSubsystemsTest, AudioComesFromTheIniClassWhenSoundMayPlay)
{
	ASSERT_NO_FATAL_FAILURE(StartWithIni("[Engine.Engine]\nAudioDevice=Engine.EngineSubsTestAudio\n"));
	// The first row meets all conditions; each later row breaks just one of them (flag, client,
	// command line), so a failure points to the check concerned.
	const struct
	{
		const char* Name;
		DWORD Flags;
		UBOOL Client;
		const char* CommandLine;
		bool Made;
	} Cases[] = {
		{"allowed", UEngine::SoundAllowed, 1, "Menumap0.jexmap", true},
		{"not allowed", 0, 1, "Menumap0.jexmap", false},
		{"no client", UEngine::SoundAllowed, 0, "Menumap0.jexmap", false},
		{"nosound", UEngine::SoundAllowed, 1, "Menumap0.jexmap -nosound", false},
	};
	for (const auto& C : Cases)
	{
		SCOPED_TRACE(C.Name);
		// A new engine for each row, because a call keeps an audio object that already exists and
		// would hide the result of the next row.
		UEngineTestEngine* Engine = NewEngineTestEngine();
		ASSERT_NE(Engine, nullptr);
		Engine->EngineFlags = C.Flags;
		EngineIsClient = C.Client;
		SetCommandLineText(C.CommandLine);
		Engine->CreateAudioSubsystem();
		if (!C.Made)
		{
			EXPECT_EQ(Engine->Audio, nullptr);
			continue;
		}
		ASSERT_NE(Engine->Audio, nullptr);
		EXPECT_EQ(Engine->Audio->Class, UEngineSubsTestAudio::GetClassObject());
		EXPECT_EQ(Engine->Audio->GetOuter(), UObject::GetTransientPackage());
		// A second call keeps the one there is.
		UAudioSubsystem* First = Engine->Audio;
		Engine->CreateAudioSubsystem();
		EXPECT_EQ(Engine->Audio, First);
	}
}

TEST_F(EngineSubsystemsTest, AudioClassThatIsMissingLeavesTheEngineSilent)
{
	// No class is registered under this name, so the lookup fails although sound is allowed.
	ASSERT_NO_FATAL_FAILURE(StartWithIni("[Engine.Engine]\nAudioDevice=Engine.NoSuchAudio\n"));
	UEngineTestEngine* Engine = NewEngineTestEngine();
	Engine->EngineFlags = UEngine::SoundAllowed;
	Engine->CreateAudioSubsystem();
	EXPECT_EQ(Engine->Audio, nullptr);
}

TEST_F(EngineSubsystemsTest, ServerCommandletRunsTheIniEngineUntilAskedToEnd)
{
	ASSERT_NO_FATAL_FAILURE(StartWithIni("[Engine.Engine]\nGameEngine=Engine.EngineSubsLoopEngine\n"));
	UServerCommandlet* Defaults = (UServerCommandlet*)UServerCommandlet::GetClassObject()->GetDefaultObject();
	// Looks at the low five bits only: 0x13 is binary 10011, so bits 0, 1 and 4 are set and bits 2
	// and 3 are clear.
	EXPECT_EQ(Defaults->Reserved & 0x1F, 0x13);
	EXPECT_TRUE(UServerCommandlet::GetClassObject()->ClassFlags & CF_NetClass);

	UServerCommandlet* Commandlet = (UServerCommandlet*)UObject::ConstructObject(UServerCommandlet::GetClassObject(), UObject::GetTransientPackage(), FName(), 0);
	ASSERT_NE(Commandlet, nullptr);
	UEngineSubsLoopEngine::Inits = UEngineSubsLoopEngine::Ticks = 0;
	// Returns only once the loop engine has requested the exit; 0 is the commandlet's result for a
	// normal end.
	EXPECT_EQ(Commandlet->Main(""), 0);
	EXPECT_EQ(UEngineSubsLoopEngine::Inits, 1);
	// Exactly three: the request made inside the third tick is seen before a fourth one starts.
	EXPECT_EQ(UEngineSubsLoopEngine::Ticks, 3);
	EXPECT_FALSE(EngineRunning);
}
