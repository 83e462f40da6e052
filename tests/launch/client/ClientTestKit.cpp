#include "tests/launch/client/ClientTestKit.h"
#include "core/base/CoreGlobals.h"
#include "core/config/ConfigCache.h"
#include "core/containers/CString.h"
#include "core/containers/TextParse.h"
#include "core/object/CoreStartup.h"
#include "core/files/FileManager.h"
#include "engine/game_engine/EngineClasses.h"
#include "engine/actor/InfoActors.h"
#include "engine/level/Level.h"
#include "engine/pawn/Controllers.h"
#include "launch/SystemCallbacks.h"
#include "launch/SystemState.h"
#include "platform/Controller.h"
#include "tests/support/PackageFixture.h"

#include <cstdio>

// The package and class names given here are the ones the ini lines in SetUp use, as in
// "ClientKit.ClientKitEngine" for this class; a change must be made in both places.
IMPLEMENT_CLASS(UClientKitEngine, "ClientKit", "ClientKitEngine", 0)
IMPLEMENT_CLASS(UClientKitInput, "ClientKit", "ClientKitInput", 0)
IMPLEMENT_CLASS(UClientKitDevice, "ClientKit", "ClientKitDevice", 0)
IMPLEMENT_CLASS(UClientKitManager, "ClientKit", "ClientKitManager", 0)
IMPLEMENT_CLASS(UClientKitCanvas, "ClientKit", "ClientKitCanvas", 0)

UBOOL UClientKitDevice::InitAnswer = 1;

namespace
{
	std::vector<std::string> ClientKitLog;

	std::string ClientKitName(UObject* Object) { return Object ? Object->GetName() : "none"; }
}

std::vector<std::string>& ClientKitCalls()
{
	// Handed out by reference, so callers can clear the log as well as read it.
	return ClientKitLog;
}

void UClientKitEngine::Draw(UObject* Viewport, UBOOL Blit, BYTE* HitData, INT* HitSize)
{
	// Nothing is rendered. The " hit" suffix appears if either hit argument is not null.
	ClientKitLog.push_back("draw " + ClientKitName(Viewport) + " " + std::to_string(Blit) + (HitData || HitSize ? " hit" : ""));
}

void UClientKitEngine::MouseCaptureNotify(UObject* Viewport, DWORD Flags, INT A, INT B)
{
	ClientKitLog.push_back("capture " + ClientKitName(Viewport) + " " + std::to_string(Flags) + " " + std::to_string(A) + " " + std::to_string(B));
}

UBOOL UClientKitInput::RunKeyBinding(FOutputDevice& Ar, INT Key, INT Action, AActor* Controller, FLOAT Delta)
{
	(void)Ar;
	(void)Controller;
	(void)Delta;
	ClientKitLog.push_back("key " + std::to_string(Key) + " " + std::to_string(Action));
	// Answers that the event was handled, whatever the key.
	return 1;
}

UBOOL UClientKitInput::ApplyStickAxis(INT Key, FLOAT Value, FLOAT Delta)
{
	(void)Delta;
	char Text[64];
	// %g drops trailing zeros and keeps six significant digits: a stick at 255 gives (255 - 128) /
	// 128 = 0.9921875, logged as 0.992188. A negative zero shows as "-0", and the axis tests
	// expect that.
	snprintf(Text, sizeof(Text), "axis %d %g", Key, (double)Value);
	ClientKitLog.push_back(Text);
	return 1;
}

void UClientKitInput::UpdateHeldKeys(FLOAT Delta)
{
	char Text[64];
	snprintf(Text, sizeof(Text), "held %g", (double)Delta);
	ClientKitLog.push_back(Text);
}

void UClientKitCanvas::Init(UObject* InViewport)
{
	Viewport = InViewport;
	ClientKitLog.push_back("canvas init " + ClientKitName(InViewport));
}

UBOOL UClientKitDevice::Init()
{
	ClientKitLog.push_back("device init");
	// The attempt is logged before the answer is given, so a failed start leaves its entry too.
	return InitAnswer;
}

void UClientKitDevice::Exit(UObject* Viewport)
{
	ClientKitLog.push_back("device exit " + ClientKitName(Viewport));
}

void UClientKitDevice::Flush(UObject* Viewport)
{
	ClientKitLog.push_back("device flush " + ClientKitName(Viewport));
}

void UClientKitDevice::UpdateGamma(UObject* Viewport)
{
	ClientKitLog.push_back("device gamma " + ClientKitName(Viewport));
}

void UClientKitDevice::RestoreGamma(UObject* Viewport)
{
	ClientKitLog.push_back("device restore gamma " + ClientKitName(Viewport));
}

FRenderInterface* UClientKitDevice::Lock(UObject* Viewport, BYTE* HitData, INT* HitSize)
{
	(void)HitData;
	(void)HitSize;
	ClientKitLog.push_back("device lock " + ClientKitName(Viewport));
	return &Interface;
}

void UClientKitDevice::Unlock(FRenderInterface* RI)
{
	// Tells whether the caller gives back the same interface that Lock handed out.
	ClientKitLog.push_back(RI == &Interface ? "device unlock" : "device unlock other");
}

void UClientKitDevice::Present(UObject* Viewport)
{
	ClientKitLog.push_back("device present " + ClientKitName(Viewport));
}

UBOOL UClientKitDevice::Exec(const TCHAR* Cmd, FOutputDevice& Ar)
{
	(void)Ar;
	// Commands leave no log entry; only the return value shows that one arrived.
	return ParseCommandWord(Cmd, "DEVICECMD");
}

void UClientKitManager::Init(UClient* InClient)
{
	ClientKitLog.push_back("manager init " + ClientKitName(InClient));
}

UBOOL UClientKitManager::Exec(const TCHAR* Cmd, FOutputDevice& Ar)
{
	(void)Ar;
	return ParseCommandWord(Cmd, "PROFILECMD");
}

void ClientKitTest::SetUp()
{
	FMemoryFileManager& Files = StartPackageSystem();
	RegisterEngineClasses();
	RegisterLoadSaveManager();
	for (FPSPDrvClassAccessor Accessor : PSPDrvClassAccessors)
		Accessor();
	UClientKitInput::GetClassObject();
	UClientKitDevice::GetClassObject();
	UClientKitManager::GetClassObject();
	UClientKitEngine::GetClassObject();
	UClientKitCanvas::GetClassObject();
	// This is static and outlives a test that set it to 0, so every SetUp resets it.
	UClientKitDevice::InitAnswer = 1;
	ClientKitLog.clear();

	std::string SystemIni = "[Engine.Engine]\n"
							"Canvas=ClientKit.ClientKitCanvas\n"
							"Input=ClientKit.ClientKitInput\n"
							"RenderDevice=ClientKit.ClientKitDevice\n"
							"LoadSaveManager=ClientKit.ClientKitManager\n"
							"[PSPDrv.PSPClient]\n"
							"WindowedViewportX=640\n"
							"WindowedViewportY=480\n"
							"FullscreenViewportX=800\n"
							"FullscreenViewportY=600\n"
							"Brightness=0.3\n"
							"TextureDetailWorld=Higher\n"
							"TextureDetailTerrain=Lower\n"
							"TextureDetailLightmap=UltraLow\n";
	// Added after the client's section, so extra keys without a section line of their own belong
	// to [PSPDrv.PSPClient].
	SystemIni += ExtraSystemIni();
	Files.SetFile("Sys.ini", SystemIni);
	Files.SetFile("Usr.ini", "");
	SavedCache = GlobalConfigCache;
	SavedPlatform = PlatformFileManager;
	// Must come before the cache's Init, which reads the two ini files set above.
	PlatformFileManager = &Files;
	Cache = CreateConfigCacheIni();
	Cache->Init("Sys.ini", "Usr.ini", 0);
	GlobalConfigCache = Cache;
	// "ini:" names read the system ini of a started core.
	SavedCoreStarted = CoreStarted;
	StrCopyBounded(SavedSystemIni, sizeof(SavedSystemIni), CoreStartupState.SystemIniName);
	CoreStarted = 1;
	StrCopyBounded(CoreStartupState.SystemIniName, sizeof(CoreStartupState.SystemIniName), "Sys.ini");
	UInput::DeclareConfigProperties();
	// The class defaults take the ini's values as a boot's registration
	// gives them.
	UPSPClient::GetClassObject()->GetDefaultObject()->LoadConfig(1);

	// With this at 0 the viewport's UpdateInput does nothing.
	SystemStateData.InputAllowed = 1;
	HoldSwitch = 0;
	StickActivityTime = 0.f;
	// Starts with no button down and the stick centred at 128 on both axes.
	PlatformCtrlLatch(0, 128, 128);

	Engine = (UClientKitEngine*)UObject::ConstructObject(UClientKitEngine::GetClassObject(), UObject::GetTransientPackage(), FName("KitEngine", FNAME_Add));
	Client = (UPSPClient*)UObject::ConstructObject(UPSPClient::GetClassObject(), UObject::GetTransientPackage(), FName("KitClient", FNAME_Add));
	ASSERT_NE(Client, nullptr);
	Engine->Client = Client;
	// Init comes before CreateViewport, and the engine already points to the client by then.
	Client->Init(Engine);
	Viewport = (UPSPViewport*)Client->CreateViewport(FName("Viewport0", FNAME_Add));
	ASSERT_NE(Viewport, nullptr);
	Input = Cast<UClientKitInput>(Viewport->Input);
	ASSERT_NE(Input, nullptr);
	Input->AttachToViewport(Viewport);
}

// The level and its info are kept in the fixture so a test can change them later, for example to
// move the time on.
APlayerController* ClientKitTest::AttachPlayer(FLOAT TimeSeconds, BYTE NetMode)
{
	UObject* Map = UObject::CreatePackage(nullptr, "ClientKitMap");
	Level = (ULevel*)UObject::ConstructObject(ULevel::GetClassObject(), Map, FName("Level", FNAME_Add));
	Info = (ALevelInfo*)UObject::ConstructObject(ALevelInfo::GetClassObject(), Map, FName("Info", FNAME_Add));
	Info->TimeSeconds = TimeSeconds;
	Info->NetMode = NetMode;
	APlayerController* Player = (APlayerController*)UObject::ConstructObject(APlayerController::GetClassObject(), Map, FName("Player", FNAME_Add));
	Player->Level = Info;
	Player->OwningLevel = Level;
	// From here on the viewport has a view actor, without which its Exec takes no command.
	Viewport->Actor = Player;
	return Player;
}

void ClientKitTest::TearDown()
{
	PlatformCtrlUnlatch();
	EngineRunning = 0;
	// Null when the test has already destroyed the viewport. It goes before the client, while the
	// test's ini cache is still installed.
	if (Viewport)
		UObject::DestroyOnce(Viewport);
	if (Client)
		UObject::DestroyOnce(Client);
	SetClientLink(nullptr);
	GlobalConfigCache = SavedCache;
	PlatformFileManager = SavedPlatform;
	CoreStarted = SavedCoreStarted;
	StrCopyBounded(CoreStartupState.SystemIniName, sizeof(CoreStartupState.SystemIniName), SavedSystemIni);
	// Deleted only after GlobalConfigCache has been set back, so the global never points to a
	// freed cache.
	delete Cache;
	Cache = nullptr;
	StopPackageSystem();
}
