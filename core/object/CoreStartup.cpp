/*
 * Starts the core services in order of dependence and takes them down again for another boot.
 * InitCore sets up files, devices and names, then the configuration, and only then the object
 * system, from which InitSystem makes the system object. The ini names chosen on the way stay in
 * CoreStartupState, where ReadObjectNameConfig uses them for later lookups. USystem::Exec handles
 * the exit and debug console commands.
 */
#include "core/object/CoreStartup.h"
#include "core/config/ConfigCache.h"
#include "core/base/CoreGlobals.h"
#include "core/base/Crc.h"
#include "core/base/FatalError.h"
#include "core/files/FileManager.h"
#include "core/config/Localize.h"
#include "core/object/ObjectLoading.h"
#include "core/object/ObjectMessages.h"
#include "core/files/PSPFileManager.h"
#include "core/files/PSPMSFileManager.h"
#include "core/base/PlatformTime.h"
#include "core/base/MemCopy.h"
#include "core/containers/CString.h"
#include "platform/Clock.h"

#include <cstring>
#include "platform/ImageSection.h"

// Constant initialisation gives the state its default values before any run-time initialiser can
// read it.
ENGINE_IMAGE_DATA constinit FCoreStartupState CoreStartupState;

namespace
{
	// Makes an ini file from its template when it is missing.
	void EnsureIniFile(const TCHAR* Name, const TCHAR* Template, UBOOL Require)
	{
		// A negative size means the file is missing; an existing file is kept even when it is
		// empty. If the template cannot be loaded, nothing is written.
		if (!Require || GlobalFileManager->FileSize(Name) >= 0)
			return;
		FString Text;
		if (LoadTextFile(Text, Template))
			SaveTextFile(Text, Name);
	}
}

void InitCore(const TCHAR* PackageName, const TCHAR*, FMalloc*, FOutputDevice* Log, FOutputDeviceError* Error,
	FFeedbackContext* Warn, FFileManager* FileManager, FConfigCacheFactory ConfigFactory, UBOOL RequireConfig)
{
	PSPMSFileManager::Get();
	// From here saved games go to the memory-image manager's image and
	// Core error texts are localised (FCoreHost).
	CoreStarted = 1;
	GlobalFileManager = FileManager;
	InitCrcTables();
	InstallOutputDevices(Log, Error, Warn);
	// Names may already exist from before this call, and a second initialisation must not run over
	// them.
	if (!NamesInitialized)
		FName::StaticInit();
	PlatformStartup();
	GlobalFileManager->Init(1);
	GlobalFileManager->SetDefaultDirectory(GetBaseDirectory());

	const TCHAR* CommandLine = GetCommandLineText();
	CoreStartupState.StrictMode = ParseSwitch(CommandLine, "STRICT");
	ParseSwitch(CommandLine, "MAKENAMES");

	// Without INI= on the command line the name follows the package: "Game" gives "Game.ini".
	if (!ParseText(CommandLine, "INI=", CoreStartupState.SystemIniName, sizeof(CoreStartupState.SystemIniName)))
		FormatToBuffer(CoreStartupState.SystemIniName, "%s.ini", PackageName);
	// The file has to be in place before the configuration cache is initialised with its name
	// below.
	EnsureIniFile(CoreStartupState.SystemIniName, "Default.ini", RequireConfig);
	if (!ParseText(CommandLine, "USERINI=", CoreStartupState.UserIniName, sizeof(CoreStartupState.UserIniName)))
		StrCopyBounded(CoreStartupState.UserIniName, sizeof(CoreStartupState.UserIniName), "User.ini");
	EnsureIniFile(CoreStartupState.UserIniName, "DefUser.ini", RequireConfig);

	// A cache made before the core (for the mission list) is kept.
	if (!GlobalConfigCache && ConfigFactory)
		GlobalConfigCache = ConfigFactory();
	// A cache kept from earlier is initialised here too, since it has not been given these ini
	// names. With neither a cache nor a factory, the core starts without configuration.
	if (GlobalConfigCache)
		GlobalConfigCache->Init(CoreStartupState.SystemIniName, CoreStartupState.UserIniName, RequireConfig);

	TCHAR Language[256];
	// When no language is configured, SetLanguage is not called and the current language stays.
	if (GlobalConfigCache && GlobalConfigCache->GetString("Engine.Engine", "Language", Language, sizeof(Language), CoreStartupState.SystemIniName))
		UObject::SetLanguage(Language);

	// This must come before InitSystem, which allocates an object in the transient package.
	UObject::InitObjectSystem();
	InitCoreMemStacks();
	InitSystem();
	CoreStartupState.BuildLabel = "PSX2 Version";
}

void InitSystem()
{
	GlobalSystem = (USystem*)UObject::AllocateObject(USystem::GetClassObject(), UObject::GetTransientPackage(), FName(), 0, nullptr, GlobalError);
	if (GlobalSystem)
	{
		USystem::ConstructInPlace(GlobalSystem);
		GlobalSystem->LicenseeMode = 1;
		// Garbage collection starts marking from the root set, so this keeps the system object
		// alive without any other reference.
		UObject::AddToRoot(GlobalSystem);
		for (INT i = 0; i < GlobalSystem->Suppress.Num; i++)
			SetLogEventSuppressed(GlobalSystem->Suppress[i], true);
	}
	// The clock setup runs even if the system object could not be allocated. At 200 MHz, for
	// example, one cycle comes to 5 nanoseconds.
	StartTime = PlatformSystemTime64();
	// The host's cycle counter runs at the CPU clock: no calibration sleep.
	SecondsPerCycle = 1.f / ((FLOAT)PlatformCpuClockMhz() * 1000000.f);
	CalibrateMemCopyDma();
}

// Answers 1 for a handled command and 0 otherwise, so DEBUG with an unknown second word counts as
// unhandled.
UBOOL USystem::Exec(const TCHAR* Cmd, FOutputDevice& Ar)
{
	if (ParseCommandWord(Cmd, "EXIT"))
	{
		Ar.Log("Closing by request");
		RequestExit(0);
		return 1;
	}
	if (ParseCommandWord(Cmd, "DEBUG"))
	{
		if (ParseCommandWord(Cmd, "CRASH"))
			return 1;
		if (ParseCommandWord(Cmd, "GPF"))
		{
			Ar.Log("Tessel crashing with voluntary GPF");
			FatalErrorf("Tessel crashing with voluntary GPF");
		}
		if (ParseCommandWord(Cmd, "RECURSE"))
		{
			Ar.Logf("Recursing");
			FatalErrorf("Recursing");
		}
		if (ParseCommandWord(Cmd, "EATMEM"))
		{
			Ar.Log("Eating up all available memory");
			// The blocks are deliberately kept: the loop ends only when Malloc returns null, and
			// filling each block makes sure its memory is really touched.
			while (void* Block = GlobalAllocator->Malloc(65536, "EatMem"))
				memset(Block, 0, 65536);
			FatalErrorf("Eating up all available memory");
		}
	}
	return 0;
}

void ExitCore()
{
	// Objects go first, while the names, pools and configuration they may use still exist.
	if (ObjectSystemInitialized)
		UObject::ExitObjectSystem();
	GlobalSystem = nullptr;
	// The pointer is dropped without a delete, as the next boot pass clears the heap. Being null,
	// it also makes InitCore call its factory again.
	GlobalConfigCache = nullptr;
	PSPMSFileManager::Singleton = nullptr;
	EmptyFileBlockCache();
	ForgetOpenReaderFiles();
	if (NamesInitialized)
		FName::StaticExit();
	ResetCorePools();
	FreeCoreMemStacks();
	LocalizedWords = FLocalizedWords();
	CoreStarted = 0;
}

void FreeCoreMemStacks()
{
	// Chunks still in use go to the spare list first, so none is dropped.
	CoreStartupState.MainMemStack.ReleaseToChunk(nullptr);
	CoreStartupState.FrameMemStack.ReleaseToChunk(nullptr);
	// The spare list is shared by all memory stacks, so this frees every spare chunk, not just
	// those released above.
	FMemStack::FreeSpareChunks();
	InitCoreMemStacks();
}

void InitCoreMemStacks()
{
	CoreStartupState.MainMemStack.Init(65536);
	CoreStartupState.FrameMemStack.Init(65536);
}

UBOOL ReadObjectNameConfig(const TCHAR* File, const TCHAR* Section, const TCHAR* Key, TCHAR* Out, INT OutSize)
{
	// A cache can exist before InitCore has set the ini names, so finding one is not enough.
	if (!CoreStarted || !GlobalConfigCache)
		return 0;
	// Only "User", in any letter case, selects the user ini; every other value reads the system
	// ini.
	const TCHAR* Name = StrCompareNoCase(File, "User") == 0 ? CoreStartupState.UserIniName : CoreStartupState.SystemIniName;
	return GlobalConfigCache->GetString(Section, Key, Out, OutSize, Name);
}
