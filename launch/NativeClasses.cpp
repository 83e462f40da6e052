#include "launch/NativeClasses.h"
#include "core/object/CoreClasses.h"
#include "core/base/CoreGlobals.h"
#include "core/base/FatalError.h"
#include "engine/game_engine/EngineClasses.h"
#include "engine/game_engine/ServerCommandlet.h"
#include "frontend/saves/LoadSaveManager.h"
#include "frontend/saves/SaveGameNatives.h"
#include "game/glue/GamePackages.h"
#include "launch/client/PSPViewport.h"
#include "net/NetClasses.h"
#include "net/adhoc/IpDrvClasses.h"
#include "net/demo/DemoRecViewer.h"
#include "render_psp/PSPRenderDevice.h"
#include "sound/audio/TumsaAudioSubsystem.h"

#include <iterator>

namespace
{
	// The engine library's classes, each with its member list, their
	// numbered natives and the engine's links, then the "Engine" classes
	// the front end holds (the profile and save-game manager) and the demo
	// spectator, which both builds keep; and their
	// natives by name; the game's "Engine" classes join them.
	UClass* RegisterEngineLibraryClasses()
	{
		RegisterEngineClasses();
		return nullptr;
	}
	// The game's "Engine" classes (the mission manager, the HUD effects) and
	// the HUD effects' natives.
	UClass* RegisterGameEngineClasses()
	{
		for (INT i = 0; i < GameEnginePackage.ClassCount; i++)
			GameEnginePackage.Classes[i]();
		return nullptr;
	}
	const FClassAccessor EngineClassParts[] = {
		&RegisterEngineLibraryClasses, &RegisterLoadSaveManager, &RegisterDemoRecSpectator, &RegisterGameEngineClasses};
	const FNativeLookup EngineNativeFinders[] = {&FindEngineNative, &FindGameEngineNative, &FindSaveGameNative};
	const FNativePackage EngineNativePackage = {EngineClassParts, (INT)std::size(EngineClassParts), EngineNativeFinders, (INT)std::size(EngineNativeFinders)};
	// The online build's own "Engine" classes (the server commandlet and
	// the network classes); no natives.
	const FClassAccessor EngineOnlineClassAccessors[] = {&UServerCommandlet::GetClassObject, &RegisterNetClasses};
	const FNativePackage EngineOnlineNativePackage = {EngineOnlineClassAccessors, (INT)std::size(EngineOnlineClassAccessors), nullptr, 0};
	// The ad hoc driver and its connection; no natives.
	const FClassAccessor IpDrvClassAccessors[] = {&RegisterIpDrvClasses};
	const FNativePackage IpDrvNativePackage = {IpDrvClassAccessors, (INT)std::size(IpDrvClassAccessors), nullptr, 0};
	// The console's client and viewport; no natives.
	const FNativePackage PSPDrvNativePackage = {PSPDrvClassAccessors, PSPDrvClassCount, nullptr, 0};
	// The sound engine's audio subsystem; no natives.
	const FNativePackage TumsaAudioNativePackage = {TumsaAudioClassAccessors, TumsaAudioClassCount, nullptr, 0};
	// The console render device's classes; no natives.
	const FNativePackage PSPRenderNativePackage = {PSPRenderClassAccessors, PSPRenderClassCount, nullptr, 0};
}

// The online build registers the network packages ("IpDrv", "PDPDrv" and
// the network classes of "Engine"), the offline build the vehicle packages
// ("jexVehicles" and the vehicle classes of the game packages). The game
// packages' parts come from the game library (game/glue/GamePackages.h).
const FNativePackageEntry NativePackageOrder[] =
	{
		{"Engine", NATIVE_Both, &EngineNativePackage, &EngineOnlineNativePackage, nullptr},
		{"PSPDrv", NATIVE_Both, &PSPDrvNativePackage, nullptr, nullptr},
		{"TumsaAudio", NATIVE_Both, &TumsaAudioNativePackage, nullptr, nullptr},
		{"PSPRender", NATIVE_Both, &PSPRenderNativePackage, nullptr, nullptr},
		{"Gameplay", NATIVE_Both, nullptr, nullptr, nullptr},
		{"IpDrv", NATIVE_Online, &IpDrvNativePackage, nullptr, nullptr},
		{"PDPDrv", NATIVE_Online, nullptr, nullptr, nullptr},
		{"jexBase", NATIVE_Both, &JexBasePackage, nullptr, &JexBaseOfflinePackage},
		{"jexAI", NATIVE_Both, &JexAIPackage, nullptr, &JexAIOfflinePackage},
		{"jexScripted", NATIVE_Both, &JexScriptedPackage, nullptr, nullptr},
		{"jexInventory", NATIVE_Both, &JexInventoryPackage, nullptr, &JexInventoryOfflinePackage},
		{"jexCharacters", NATIVE_Both, &JexCharactersPackage, nullptr, &JexCharactersOfflinePackage},
		{"jexVehicles", NATIVE_Offline, &JexVehiclesPackage, nullptr, nullptr},
		{"jexEffects", NATIVE_Both, &JexEffectsPackage, nullptr, &JexEffectsOfflinePackage},
		{"jexGameplay", NATIVE_Both, &JexGameplayPackage, nullptr, nullptr},
		{"jexHUD", NATIVE_Both, &JexHUDPackage, nullptr, nullptr},
};
const INT NativePackageCount = (INT)(sizeof(NativePackageOrder) / sizeof(NativePackageOrder[0]));

bool RegisterNativePackage(const FNativePackage& Package)
{
	for (INT i = 0; i < Package.ClassCount; i++)
		Package.Classes[i]();
	for (INT i = 0; i < Package.FinderCount; i++)
		if (!AddNativeLookup(Package.Finders[i]))
			return false;
	return true;
}

void RegisterNativeClasses()
{
	ClearNativeRegistry();
	AddNativeLookup(&FindObjectNative);
	AddNativeLookup(&FindCommandletNative);
	RegisterCoreNatives();

	BYTE Build = IsOfflineBuild() ? NATIVE_Offline : NATIVE_Online;
	for (INT i = 0; i < NativePackageCount; i++)
	{
		const FNativePackageEntry& Entry = NativePackageOrder[i];
		if (!(Entry.Builds & Build))
			continue;
		const FNativePackage* Parts[2] = {Entry.Common, Build == NATIVE_Online ? Entry.OnlineExtra : Entry.OfflineExtra};
		for (const FNativePackage* Part : Parts)
			if (Part && !RegisterNativePackage(*Part))
				FatalErrorf("Too many native finders registering package %s", Entry.Name);
	}
}
