/*
 * Gives each test a manager over files held in memory and puts the process's globals back
 * afterwards. Setting up starts the package system, writes the inis and swaps in its own file
 * manager, config cache and warning device before it makes the client, viewport, player and
 * manager, which depend on them. Tearing down restores the globals and stops the package system
 * last. In between, tests send commands through the manager and look at the same memory files for
 * what they left.
 */
#include "tests/frontend/saves/SavesFixture.h"
#include "core/files/FileManager.h"
#include "core/config/URL.h"
#include "core/base/CoreGlobals.h"
#include "core/containers/CString.h"
#include "core/object/CoreStartup.h"
#include "engine/game_engine/Client.h"
#include "engine/game_engine/EngineClasses.h"
#include "engine/game_engine/Viewport.h"
#include "engine/pawn/Controllers.h"
#include "launch/SystemState.h"

IMPLEMENT_CLASS(USavesClient, "SavesTest", "SavesClient", CF_Transient)
IMPLEMENT_CLASS(USavesCanvas, "SavesTest", "SavesCanvas", CF_Transient)
IMPLEMENT_CLASS(USavesViewport, "SavesTest", "SavesViewport", CF_Transient)

const char SavesTest::SystemIni[] = "[URL]\nMap=Entry.jexmap\n[Engine.Engine]\nCanvas=SavesTest.SavesCanvas\nInput=Engine.Input\n";
const char SavesTest::DefUserIni[] = "[DefaultPlayer]\nName=Player\nTeam=1\n[Engine.Input]\nF1=Jump\n";

void SavesTest::SetUp()
{
	Files = &StartPackageSystem();
	Files->HasFolders = true;
	RegisterEngineClasses();
	RegisterLoadSaveManager();
	Files->SetFile("pspgamenw.ini", SystemIni);
	Files->SetFile("pspuser.ini", "");
	Files->SetFile("../System/DefUser.ini", DefUserIni);
	SavedCache = GlobalConfigCache;
	SavedPlatform = PlatformFileManager;
	SavedWarn = GlobalWarn;
	// The swap comes before the config cache is made, so that its Init reads the inis from memory
	// and not from the real disk.
	PlatformFileManager = Files;
	Cache = CreateConfigCacheIni();
	Cache->Init("pspgamenw.ini", "pspuser.ini", 0);
	GlobalConfigCache = Cache;
	GlobalWarn = &Warnings;
	// "ini:" names read the system ini of a started core.
	SavedCoreStarted = CoreStarted;
	// The name is overwritten in place below, so its text is saved, not a pointer to it.
	StrCopyBounded(SavedSystemIni, sizeof(SavedSystemIni), CoreStartupState.SystemIniName);
	CoreStarted = 1;
	StrCopyBounded(CoreStartupState.SystemIniName, sizeof(CoreStartupState.SystemIniName), "pspgamenw.ini");
	USavesCanvas::GetClassObject();
	// The defaults' texts live in the engine heap each test starts anew.
	FURL::ForgetDefaults();
	FURL::LoadMapDefaults("pspuser.ini");

	Client = (UClient*)UObject::ConstructObject(USavesClient::GetClassObject(), UObject::GetTransientPackage(), FName("SavesClient", FNAME_Add));
	Viewport = (UViewport*)UObject::ConstructObject(USavesViewport::GetClassObject(), Client, FName("SavesViewport", FNAME_Add));
	Player = (APlayerController*)UObject::ConstructObject(APlayerController::GetClassObject(), UObject::GetTransientPackage(), FName("SavesPlayer", FNAME_Add));
	Viewport->Actor = Player;
	Manager = NewManager();
}

void SavesTest::TearDown()
{
	// These statics outlive the test, while the manager and its lists do not.
	ULoadSaveManager::ListsBuilt = 0;
	ULoadSaveManager::Current = nullptr;
	FURL::ForgetDefaults();
	GlobalWarn = SavedWarn;
	CoreStarted = SavedCoreStarted;
	StrCopyBounded(CoreStartupState.SystemIniName, sizeof(CoreStartupState.SystemIniName), SavedSystemIni);
	GlobalConfigCache = SavedCache;
	PlatformFileManager = SavedPlatform;
	// The global already points at the saved cache again, so nothing reaches this one once it is
	// deleted.
	delete Cache;
	// The system state lives in the engine heap too: a page that saves makes
	// it, and the next test's heap must not find the old one.
	FPSPSystemState::Forget();
	StopPackageSystem();
}

ULoadSaveManager* SavesTest::NewManager()
{
	// The flag belongs to the class, not to one manager; left set, it would keep a second manager
	// from building its lists.
	ULoadSaveManager::ListsBuilt = 0;
	ULoadSaveManager* M = (ULoadSaveManager*)UObject::ConstructObject(ULoadSaveManager::GetClassObject(), UObject::GetTransientPackage(), FName());
	M->Init(Client);
	return M;
}

SavesTest::FReply SavesTest::Run(const std::string& Command)
{
	FCollectingDevice Out;
	const bool Handled = Manager->Exec(Command.c_str(), Out) != 0;
	std::string Text = *Out.Text;
	// One line end is dropped, so "1\n" compares as "1"; line ends inside a longer reply stay.
	if (!Text.empty() && Text.back() == '\n')
		Text.pop_back();
	return {Handled, Text};
}

std::string SavesTest::File(const std::string& Name) const
{
	// The marker tells a missing file from an empty one, such as pspuser.ini after the set-up,
	// which gives "".
	return Files->HasFile(Name) ? Files->GetFile(Name) : "<none>";
}
