/*
 * Builds the world in which the input tests run: a package system, a level, a scripted controller
 * class and a client link that stands in for the viewport. SetUp creates the script side and
 * MakeInput then adds the config and the input object, so a test calls MakeInput before it uses
 * Input. Bound lines come back through ViewportExec, and the script functions they reach append
 * their names to one log shared by all tests.
 */
#include "tests/engine/framework/InputFixture.h"
#include "core/base/CoreGlobals.h"
#include "core/config/ConfigCache.h"
#include "core/containers/CString.h"
#include "core/files/FileManager.h"
#include "core/script/Script.h"
#include "devkit/files/MemoryFileManager.h"
#include "devkit/script/ScriptBuilder.h"
#include "engine/game_engine/EngineClasses.h"
#include "engine/actor/InfoActors.h"
#include "engine/level/Level.h"
#include "tests/support/PackageFixture.h"

namespace
{
	constexpr INT NATIVE_RecordInputExec = 3161;
	std::vector<std::string> InputScriptCallLog;

	// One native serves every recorded function: Stack.Node is the script function being run, so
	// its name tells Jump from Reload. The skip consumes the end-of-parameters mark that SetUp
	// assembles after the call.
	DWORD execRecordInputExec(UObject*, FFrame& Stack, void*)
	{
		InputScriptCallLog.push_back(Stack.Node->GetName());
		Stack.SkipEndOfParms();
		return NR_NoValue;
	}

	// The key names of the game's script: most codes get a plain name, a
	// few the names the tests use, and code 1 the bare prefix.
	void MakeKeyEnum(UObject* Package)
	{
		UClass* Interactions = MakeScriptClass(Package, "Interactions", UObject::GetClassObject());
		FinishScriptClass(Interactions);
		UEnum* Enum = (UEnum*)UObject::AllocateObject(UEnum::GetClassObject(), Interactions, FName("EInputKey", FNAME_Add), 0, nullptr, GlobalError);
		new (Enum) UEnum((UEnum*)nullptr);
		// Names are appended in key order without gaps, so a name's index is its key code: entry
		// 32 is IK_Space.
		for (INT Key = 0; Key < INPUT_KEY_COUNT; Key++)
		{
			TCHAR Text[NAME_SIZE];
			if (Key == 0)
				StrCopyBounded(Text, NAME_SIZE, "IK_None");
			else if (Key == 1)
				StrCopyBounded(Text, NAME_SIZE, "IK_");
			else if (Key == IK_Enter)
				StrCopyBounded(Text, NAME_SIZE, "IK_Enter");
			else if (Key == 32)
				StrCopyBounded(Text, NAME_SIZE, "IK_Space");
			else if (Key == IK_MouseX)
				StrCopyBounded(Text, NAME_SIZE, "IK_MouseX");
			else
				FormatToBufferSized(Text, NAME_SIZE, "IK_Code%d", Key);
			*Enum->Names.AddNew() = FName(Text, FNAME_Add);
		}
	}
}

UBOOL FInputTestClient::ViewportExec(UObject* Viewport, const TCHAR* Cmd, FOutputDevice& Ar)
{
	(void)Viewport;
	// Logged before either handler sees it, so lines that nobody takes are recorded too.
	Lines.push_back(Cmd);
	if (Input && Input->Exec(Cmd, Ar))
		return 1;
	// Reached only when the input object declines the line; with no actor the result is 0, not
	// handled.
	return Actor && Actor->ExecScriptCommand(Cmd, Ar);
}

std::vector<std::string>& InputTest::ScriptCalls()
{
	return InputScriptCallLog;
}

void InputTest::SetUp()
{
	StartPackageSystem();
	RegisterEngineClasses();
	RegisterNative(NATIVE_RecordInputExec, &execRecordInputExec);
	ScriptingEnabled = 1;
	// The log outlives each fixture object, so calls from an earlier test would otherwise show up
	// here.
	InputScriptCallLog.clear();
	Map = UObject::CreatePackage(nullptr, "InputMap");
	Level = (ULevel*)UObject::ConstructObject(ULevel::GetClassObject(), Map, FName("Level", FNAME_Add), 0);
	Info = (ALevelInfo*)UObject::ConstructObject(ALevelInfo::GetClassObject(), Map, FName("Info", FNAME_Add), 0);
	Info->LevelFlags |= ALevelInfo::bBegunPlay;
	Level->Actors.AddItem(Info);
	MakeKeyEnum(Map);

	// The player's script: input values, the key bytes, and two exec
	// functions that a bound command line reaches.
	PlayerClass = MakeScriptClass(Map, "InputPlayer", APlayerController::GetClassObject());
	AddProperty<UByteProperty>(PlayerClass, "bFire", PF_Input);
	AddProperty<UByteProperty>(PlayerClass, "bDuck", PF_Input);
	// Declared without PF_Input, so the input commands refuse it although it is a byte like bFire.
	AddProperty<UByteProperty>(PlayerClass, "bPlain");
	AddProperty<UFloatProperty>(PlayerClass, "aBaseY", PF_Input);
	AddProperty<UFloatProperty>(PlayerClass, "aStrafe", PF_Input);
	// One byte for each key code, 0 to 255, indexed directly by the code.
	AddProperty<UByteProperty>(PlayerClass, "KeySeen", 0, 256);
	AddProperty<UByteProperty>(PlayerClass, "KeyBlocked", 0, 256);
	AddProperty<UByteProperty>(PlayerClass, "MenuInputFocus");
	for (const TCHAR* Name : {"Jump", "Reload"})
	{
		UFunction* F = MakeFunction(PlayerClass, Name, FF_Exec);
		LinkFunction(F);
		FScriptAssembler Code;
		Code.Native(NATIVE_RecordInputExec).EndParms();
		Code.ReturnNothing();
		Code.Byte(0x53);
		Code.InstallInto(F);
	}
	FinishScriptClass(PlayerClass);
	Player = (APlayerController*)UObject::ConstructObject(PlayerClass, Map, FName("Player", FNAME_Add), 0);
	Player->Level = Info;
	Player->OwningLevel = Level;
	Player->ActorFlags3 |= AActor::bIsPlayerController;
	Viewport = UObject::CreatePackage(Map, "Viewport0");
	Client.Actor = Player;
	SetClientLink(&Client);
	// MakeInput replaces both globals; TearDown puts these values back.
	SavedCache = GlobalConfigCache;
	SavedPlatform = PlatformFileManager;
}

void InputTest::TearDown()
{
	SetClientLink(nullptr);
	// The global lets go of the test's cache before that cache is deleted. Without a MakeInput
	// call Cache is null and the delete does nothing.
	GlobalConfigCache = SavedCache;
	PlatformFileManager = SavedPlatform;
	delete Cache;
	Cache = nullptr;
	ScriptingEnabled = 0;
	EngineRunning = 0;
	StopPackageSystem();
}

void InputTest::MakeInput(const char* UserIni)
{
	FMemoryFileManager& Files = PackageFiles();
	Files.SetFile("Usr.ini", UserIni);
	Files.SetFile("Sys.ini", "");
	PlatformFileManager = &Files;
	// The cache is filled from the in-memory files, so they and the file manager must be in place
	// first, and the cache must be global before the input object is configured.
	Cache = CreateConfigCacheIni();
	Cache->Init("Sys.ini", "Usr.ini", 0);
	GlobalConfigCache = Cache;
	UInput::DeclareConfigProperties();
	Input = (UInput*)UObject::ConstructObject(UInput::GetClassObject(), Map, FName("Input0", FNAME_Add), 0);
	ASSERT_NE(Input, nullptr);
	Input->AttachToViewport(Viewport);
	Client.Input = Input;
}

BYTE& InputTest::InputByte(const TCHAR* Name)
{
	UProperty* P = FindField<UProperty>(PlayerClass, Name);
	EXPECT_NE(P, nullptr) << Name;
	return *((BYTE*)Player + P->Offset);
}

FLOAT& InputTest::InputFloat(const TCHAR* Name)
{
	UProperty* P = FindField<UProperty>(PlayerClass, Name);
	EXPECT_NE(P, nullptr) << Name;
	return *(FLOAT*)((BYTE*)Player + P->Offset);
}

// Key counts bytes from the table's start and isn't range-checked, so it must stay within 0 to
// 255.
BYTE& InputTest::KeyByte(const TCHAR* Table, INT Key)
{
	UProperty* P = FindField<UProperty>(PlayerClass, Table);
	EXPECT_NE(P, nullptr) << Table;
	return *((BYTE*)Player + P->Offset + Key);
}
