// UGameEngine::LoadMap: leaves the old level, loads the new one, purges what
// the old map left, records or replays the map's static geometry, builds
// the zone hop table and spawns the game info. Level start-up
// (LevelStartup.cpp) finishes the load.
#include "engine/game_engine/GameEngine.h"
#include "core/base/CoreGlobals.h"
#include "core/base/OutputDevice.h"
#include "core/config/ConfigCache.h"
#include "core/containers/CString.h"
#include "core/containers/TextParse.h"
#include "core/files/LinearLoad.h"
#include "core/object/Class.h"
#include "core/object/CoreStartup.h"
#include "core/object/ObjectFlags.h"
#include "core/object/ObjectLoading.h"
#include "core/object/ObjectMessages.h"
#include "engine/actor/GameInfos.h"
#include "engine/actor/InfoActors.h"
#include "engine/game_engine/ClientLink.h"
#include "engine/game_engine/GameEngineShared.h"
#include "engine/game_engine/MapPackageCheck.h"
#include "engine/game_engine/SaveFileCheck.h"
#include "engine/game_engine/SaveFileNames.h"
#include "engine/game_engine/Viewport.h"
#include "engine/level/CachedDisplayLists.h"
#include "engine/level/KeepAssetsLink.h"
#include "engine/level/Level.h"
#include "engine/level/Model.h"
#include "engine/level/NetDriverLink.h"
#include "engine/pawn/Controllers.h"
#include "engine/pawn/Pawn.h"
#include "core/base/FatalError.h"
#include "engine/render/Texture.h"

#include <cstring>
#include <initializer_list>

namespace
{
	// Load flags: the map's package linkers of a joined client, the
	// verification load of the map's level, the no-fail load of it, the
	// kept textures and the game class.
	constexpr DWORD PackageMapLoadFlags = 0x9A;
	constexpr DWORD VerifyLevelLoadFlags = 0x1A;
	constexpr DWORD LevelLoadFlags = 0x1;
	// A saved game started as a map is read as the file this engine wrote,
	// as its check read it (SaveFileCheck.h).
	DWORD SaveLoadFlags(const FURL& URL) { return URL.HasOption("load") ? SaveMapLoadFlags() : 0; }
	constexpr DWORD TextureLoadFlags = 0x2;
	constexpr DWORD GameClassLoadFlags = 0x1;
	// Objects with this flag lose their references and go with the next
	// garbage collection.
	constexpr DWORD EliminateFlag = OF_Discarded;
	// Objects of classes with this class flag go with every map change.
	constexpr DWORD PurgedEveryMapClassFlag = 0x08000000;
	constexpr INT OptionsTextSize = 1024;
	constexpr INT GameClassNameSize = 256;
	constexpr BYTE DrawTypeStaticMesh = 8;
	const TCHAR* const EntryPackageName = "Entry";

	bool IsEntryPackage(const ULevel* Level)
	{
		const UObject* Package = Level ? Level->GetOuter() : nullptr;
		return Package && StrCompareNoCase(Package->GetName(), EntryPackageName) == 0;
	}

	// A texture by name, kept across map changes when it is there.
	UObject* LoadKeptTexture(const TCHAR* Name)
	{
		UObject* Texture = UObject::LoadObjectByName(UTexture::GetClassObject(), nullptr, Name, nullptr, TextureLoadFlags);
		if (Texture)
			Texture->Flags |= OBJECT_KeepFlag;
		return Texture;
	}

	// A game info class by name, or null. Names come from the URL and the
	// map: a name that names no package is only looked for among the
	// loaded classes, and a class that is no game info is none, so that
	// neither stops the program; an "ini:" name whose key is missing is
	// none too.
	UClass* LoadGameClass(const TCHAR* Name, UPackageMap* PackageMap)
	{
		TCHAR Configured[1024];
		if ((StrCompareNoCaseN(Name, "ini:", 4) == 0 || StrCompareNoCaseN(Name, "usr:", 4) == 0))
		{
			TCHAR Section[256];
			StrCopyBounded(Section, sizeof(Section), Name + 4);
			TCHAR* Dot = strrchr(Section, '.');
			if (!Dot)
				return nullptr;
			*Dot = 0;
			const TCHAR* File = StrCompareNoCaseN(Name, "ini:", 4) == 0 ? "System" : "User";
			if (!ReadObjectNameConfig(File, Section, Dot + 1, Configured, sizeof(Configured)))
				return nullptr;
			Name = Configured;
		}
		UClass* GameInfo = AGameInfo::GetClassObject();
		UClass* Class = nullptr;
		if (!strchr(Name, '.') || IsClassLoadingClosed())
			Class = (UClass*)UObject::FindObjectByName(UClass::GetClassObject(), ANY_PACKAGE, Name, 0);
		else
			Class = (UClass*)UObject::LoadObjectByName(UClass::GetClassObject(), nullptr, Name, nullptr, GameClassLoadFlags | LOAD_Throw, PackageMap);
		return Class && Class->IsChildOf(GameInfo) ? Class : nullptr;
	}
}

namespace
{
	// Actors whose data did not read, or whose class's did, leave the
	// level's list: nothing reaches them through it.
	void DropUnreadActors(ULevel* Level)
	{
		for (INT i = 1; i < Level->Actors.Num; i++)
			if (Level->Actors[i] && IsObjectDataUnread(Level->Actors[i]))
				Level->Actors[i] = nullptr;
	}
}

void BuildZoneHopTable(const QWORD Connectivity[64], BYTE Distance[64][64])
{
	constexpr INT Zones = ULevel::ZONE_TABLE_SIZE;
	QWORD Reach[Zones];
	for (INT i = 0; i < Zones; i++)
	{
		Reach[i] = Connectivity[i];
		for (INT j = 0; j < Zones; j++)
			Distance[i][j] = i == j ? 0 : 255;
	}
	for (INT Step = 1; Step < Zones; Step++)
	{
		for (INT i = 0; i < Zones; i++)
			for (INT j = 0; j < Zones; j++)
				if (Distance[i][j] > Step && (Reach[i] & ((QWORD)1 << j)))
					Distance[i][j] = (BYTE)Step;
		// One hop further: every zone reachable from a zone reached so far.
		QWORD Next[Zones];
		for (INT i = 0; i < Zones; i++)
		{
			Next[i] = 0;
			for (INT k = 0; k < Zones; k++)
				if (Reach[i] & ((QWORD)1 << k))
					Next[i] |= Reach[k];
		}
		memcpy(Reach, Next, sizeof(Reach));
	}
}

bool UGameEngine::VerifyMapPackage(const FURL& URL, UPackageMap* PackageMap, UObject*& MapParent, FString& Error)
{
	MapParent = nullptr;
	UObject::BeginLoad();
	if (PackageMap)
		MapParent = NetDriverLink->LinkPackageMapLoaders(PackageMap);
	// A map the URL names that is not there (or that lies outside the
	// device folders, which the file manager never finds), or whose
	// package is damaged, fails here, while the running level is still
	// whole, instead of stopping the program in the no-fail load that
	// follows.
	TCHAR Found[PACKAGE_PATH_SIZE];
	if (!FindPackageFile(*URL.Map, nullptr, Found))
	{
		UObject::EndLoad();
		Error = CoreErrorMessage("FileNotFound", *URL.Map) + " (" + DescribeMissingPackageFile(*URL.Map) + ")";
		return false;
	}
	const TCHAR* Why = MapFileFault(Found);
	if (!Why)
	{
		const bool LoaderIsNew = !FindFileLoader(Found);
		// With sealed loaders this only finds a level of that name in
		// memory, which need not be the map's.
		UObject* Level = UObject::LoadObjectByName(ULevel::GetClassObject(), MapParent, "MyLevel", *URL.Map, VerifyLevelLoadFlags | SaveLoadFlags(URL),
			PackageMap);
		if (!Level || !IsLevelOfMap(Level, *URL.Map, MapParent))
			Why = MapLevelFault(*URL.Map, Found, MapParent, LoaderIsNew);
	}
	UObject::EndLoad();
	if (Why)
		Error = FString::Printf("%s %s", Found, Why);
	return !Why;
}

void UGameEngine::FreeViewportActors()
{
	for (INT i = 0; i < ClientLink->GetViewportCount(); i++)
	{
		UObject* Viewport = ClientLink->GetViewport(i);
		AActor* Actor = ClientLink->GetViewportActor(Viewport);
		if (!Actor)
			continue;
		ULevel* Level = Actor->OwningLevel;
		if (APlayerController* Player = Cast<APlayerController>(Actor))
			Player->Player = nullptr;
		ClientLink->SetViewportActor(Viewport, nullptr);
		if (!Level)
			continue;
		if (AController* Controller = Cast<AController>(Actor))
			if (Controller->Pawn)
				Level->DestroyActor((AActor*)Controller->Pawn, 0);
		Level->DestroyActor(Actor, 0);
	}
}

void UGameEngine::LeaveCurrentLevel(const FURL& URL, INT SavedHubDepth)
{
	if (!CurrentLevel)
		return;
	UObject::ResetPackageLoaders(CurrentLevel->GetOuter(), 1, 0);
	if (CurrentLevel->NetDriver)
	{
		UObject::DeleteObject(CurrentLevel->NetDriver);
		CurrentLevel->NetDriver = nullptr;
	}
	if (CurrentLevel->DemoRecDriver)
	{
		UObject::DeleteObject(CurrentLevel->DemoRecDriver);
		CurrentLevel->DemoRecDriver = nullptr;
	}
	if (URL.HasOption("push"))
	{
		CurrentLevel->CleanupDestroyed(1);
		const FString File = HubFileName(SavedHubDepth);
		MakeSaveFolder(PackageFileManager());
		UObject::SavePackage(CurrentLevel->GetOuter(), CurrentLevel, 0, *File, GlobalLog);
	}
	CurrentLevel = nullptr;
}

void UGameEngine::PurgeOldMap()
{
	FlushCaches();
	UViewport* AudioViewport = nullptr;
	if (LinearLoadSuspended)
	{
		if (Audio)
		{
			AudioViewport = Audio->GetViewport();
			Audio->SetViewport(nullptr);
		}
		LinearLoadSuspended = 0;
	}

	// Actors of the new map that its level does not hold go; then every
	// object of a class that is purged with each map change.
	UObject* Package = CurrentLevel->GetOuter();
	UClass* ActorClass = AActor::GetClassObject();
	for (INT i = 0; i < GetObjectCount(); i++)
		if (UObject* Object = GetObjectAt(i))
			if (Object->IsA(ActorClass) && Object->IsIn(Package))
				Object->Flags |= EliminateFlag;
	for (AActor* Actor : CurrentLevel->Actors)
		if (Actor)
			Actor->Flags &= ~EliminateFlag;
	if (!IsOfflineBuild())
	{
		UClass* ClassClass = UClass::GetClassObject();
		for (INT i = 0; i < GetObjectCount(); i++)
		{
			UObject* Object = GetObjectAt(i);
			UObject* Owner = Object;
			while (Owner && !Owner->IsA(ClassClass))
				Owner = Owner->GetOuter();
			if (Owner && (((UClass*)Owner)->ClassFlags & PurgedEveryMapClassFlag))
			{
				Object->Flags |= EliminateFlag;
				Object->Flags &= ~OBJECT_KeepFlag;
			}
		}
	}
	UObject::CollectGarbage(OBJECT_KeepFlag);

	if (LinearLoadSuspended)
	{
		if (Audio)
			for (INT i = 0; i < ClientLink->GetViewportCount(); i++)
				if (ClientLink->GetViewport(i) == AudioViewport)
				{
					if (Audio)
						Audio->SetViewport(AudioViewport);
					break;
				}
		LinearLoadSuspended = 0;
	}
}

void UGameEngine::RecordStaticGeometry()
{
	for (AActor* Actor : CurrentLevel->Actors)
	{
		if (!Actor || !((Actor->ActorFlags5 & AActor::bStaticMeshGroup) || (Actor->DrawType == DrawTypeStaticMesh && Actor->StaticMesh)))
			continue;
		if (LinearLoadReplay)
		{
			if (ReplayStream)
				CachedDisplayLists->ReadActorGeometry(*ReplayStream, Actor);
			continue;
		}
		CachedDisplayLists->RecordActorGeometry(Actor);
		if (LinearLoadRecord && RecordStream)
			CachedDisplayLists->WriteActorGeometry(*RecordStream, Actor);
	}
}

void UGameEngine::SpawnGameInfo(const FURL& URL, UPackageMap* PackageMap)
{
	ALevelInfo* Info = CurrentLevel->GetLevelInfo();
	FString GameName;
	for (const FString& Option : URL.Options)
	{
		TCHAR Value[GameClassNameSize];
		if (ParseText(*Option, "GAME=", Value, GameClassNameSize))
		{
			GameName = Value;
			break;
		}
	}
	UClass* GameClass = nullptr;
	if (!GameName.IsEmpty())
		GameClass = LoadGameClass(*GameName, PackageMap);
	if (!GameClass && !Info->DefaultGameClass.IsEmpty())
		GameClass = LoadGameClass(*Info->DefaultGameClass, PackageMap);
	if (!GameClass && IsEntryPackage(CurrentLevel))
		GameClass = AGameInfo::GetClassObject();
	if (!GameClass)
		GameClass = LoadGameClass(ClientLink->HasClient() ? "ini:Engine.Engine.DefaultGame" : "ini:Engine.Engine.DefaultServerGame", PackageMap);
	if (!GameClass)
		GameClass = AGameInfo::GetClassObject();

	Info->Game = CurrentLevel->SpawnActor(GameClass, FName(), FVector(0.f, 0.f, 0.f), FRotator());
	if (IsOfflineBuild() && Info->Game && StrFindNoCase(Info->Game->GetName(), "WargameSkirmish"))
		Info->LevelFlags |= ALevelInfo::bNetworkGame;
}

void UGameEngine::ListenIfHosting(const FURL& URL)
{
	if (ClientLink->HasClient() && !URL.HasOption("Listen"))
		return;
	if (ALevelInfo* Info = CurrentLevel->GetLevelInfo())
	{
		Info->NetworkKind = 0;
		if (URL.HasOption("SystemLink"))
			Info->NetworkKind = 1;
		if (URL.HasOption("Live"))
			Info->NetworkKind = 2;
	}
	if (PendingLevel)
	{
		UObject::DeleteObject(PendingLevel);
		PendingLevel = nullptr;
	}
	FString ListenError;
	CurrentLevel->Listen(ListenError);
}

ULevel* UGameEngine::LoadMap(const FURL& URL, ULevelBase* Pending, const TMap<FString, FString>* TravelInfo, FString& Error)
{
	const bool Online = !IsOfflineBuild();
	const bool JoinedCopy = Online && MapLoadPhase == MAPLOAD_JoinedClient;
	if (EntryLevel)
		EntryLevel->CleanupDestroyed(1);

	LoadingStepTotal = -1;
	if (GlobalConfigCache && !GlobalConfigCache->GetInt("LevelLoadingData", *URL.Map, LoadingStepTotal))
		LoadingStepTotal = -1;
	LoadingStepCount = 0;

	Error = "";
	const ALevelInfo* OldInfo = CurrentLevel ? CurrentLevel->GetLevelInfo() : nullptr;
	const INT SavedHubDepth = OldInfo ? OldInfo->HubDepth : 0;

	UPackageMap* PackageMap = nullptr;
	// A join's packages are its server's; a demo's, those the file named.
	if (Pending && Online)
		PackageMap = NetDriverLink->GetConnectionPackageMap(NetDriverLink->GetServerConnection(Pending->NetDriver ? Pending->NetDriver : Pending->DemoRecDriver));
	UObject* MapParent = nullptr;
	if (!VerifyMapPackage(URL, PackageMap, MapParent, Error))
	{
		GlobalWarn->Logf(CurrentLevel ? "Cannot load the map: %s; the running level is kept" : "Cannot load the map: %s", *Error);
		return nullptr;
	}
	// A joined client keeps the level this boot pass loaded: that level
	// must be the map joined (a server's or a demo's), or the client would
	// play it on another map. Nothing of the running level has changed.
	if (JoinedCopy && (!CurrentLevel || !IsLevelOfMap(CurrentLevel, *URL.Map, MapParent)))
	{
		Error = FString::Printf("%s is not the map this boot loaded (%s)", *URL.Map,
			CurrentLevel && CurrentLevel->GetOuter() ? CurrentLevel->GetOuter()->GetName() : "none");
		GlobalWarn->Logf("Cannot load the map: %s; the running level is kept", *Error);
		return nullptr;
	}

	if (!JoinedCopy && CurrentLevel)
		NotifyLevelChange();
	FreeViewportActors();

	if (!JoinedCopy)
	{
		LeaveCurrentLevel(URL, SavedHubDepth);
		LevelLoadingFlag = 1;
		CurrentLevel =
			(ULevel*)UObject::LoadObjectByName(ULevel::GetClassObject(), MapParent, "MyLevel", *URL.Map, LevelLoadFlags | SaveLoadFlags(URL), PackageMap);
		LevelLoadingFlag = 0;
		// A level, or a level info, whose data did not read (a package it
		// needs was found damaged while it loaded) is no map to play: the
		// load fails with the file to blame. Other actors whose data did not
		// read stay out of the level.
		if (!CurrentLevel || IsObjectDataUnread(CurrentLevel) || IsObjectDataUnread(CurrentLevel->Actors.Num ? CurrentLevel->Actors[0] : nullptr))
		{
			const TCHAR* Damaged = CurrentLevel ? DamagedClassPackageFile(CurrentLevel->GetClass()) : nullptr;
			TCHAR Found[PACKAGE_PATH_SIZE];
			ULinkerLoad* MapLinker = !Damaged && FindPackageFile(*URL.Map, nullptr, Found) ? FindFileLoader(Found) : nullptr;
			if (MapLinker)
				Damaged = MapLinker->FaultFile();
			Error = Damaged ? FString::Printf("the level of %s does not load: %s is damaged", *URL.Map, Damaged)
							: CoreErrorMessage("ObjectNotFound", "MyLevel", *URL.Map);
			GlobalWarn->Logf("Cannot load the map: %s", *Error);
			CurrentLevel = nullptr;
			return nullptr;
		}
		DropUnreadActors(CurrentLevel);
	}
	ALevelInfo* Info = CurrentLevel->GetLevelInfo();

	if (Online && Info)
	{
		if (JoinedSwitch)
		{
			Info->LevelFlags |= ALevelInfo::bNetworkGame;
			Info->NetMode = ALevelInfo::NM_Client;
		}
		else if (ListenSwitch)
		{
			Info->LevelFlags |= ALevelInfo::bNetworkGame;
			Info->NetMode = ALevelInfo::NM_ListenServer;
		}
		else
		{
			Info->LevelFlags &= ~ALevelInfo::bNetworkGame;
			Info->NetMode = ALevelInfo::NM_Standalone;
		}
	}

	// A pending level that plays alone is treated as none from here on.
	ULevelBase* Kept = Online ? Pending : nullptr;
	if (Kept)
	{
		if (NetDriverLink->IsLonePlayer(Kept))
			Kept = nullptr;
		else
			NetDriverLink->SendPackageGenerations(PackageMap, NetDriverLink->GetServerConnection(Kept->NetDriver));
	}

	if (Info)
	{
		Info->ComputerName = "Computer";
		if (URL.HasOption("load"))
			;
		else if (URL.HasOption("push"))
			Info->HubDepth = SavedHubDepth + 1;
		else if (URL.HasOption("pop"))
			Info->HubDepth = SavedHubDepth - 1 > 0 ? SavedHubDepth - 1 : 0;
		else if (URL.HasOption("peer"))
			Info->HubDepth = SavedHubDepth;
		else
			Info->HubDepth = 0;
	}

	if (Kept)
	{
		CurrentLevel->NetDriver = Kept->NetDriver;
		CurrentLevel->DemoRecDriver = Kept->DemoRecDriver;
		for (UObject* Driver : {CurrentLevel->NetDriver, CurrentLevel->DemoRecDriver})
			if (Driver)
				NetDriverLink->SetDriverNotify(Driver, CurrentLevel->GetNetNotify());
		if (Info)
			Info->NetMode = ALevelInfo::NM_Client;
	}

	if (!URL.HasOption("load"))
		CurrentLevel->URL = URL;
	if (Info)
	{
		Info->EngineVersionText = FString::Printf("%i", ENGINE_VERSION);
		Info->MinNetVersionText = FString::Printf("%i", ENGINE_MIN_NET_VERSION);
	}
	CurrentLevel->Engine = this;
	if (TravelInfo)
		CurrentLevel->TravelData = *TravelInfo;

	if (!JoinedCopy)
	{
		HudEffectTextures[0] = LoadKeptTexture("WXTexture.t_dirt");
		HudEffectTextures[1] = LoadKeptTexture("WXTexture.misc.t_splats");
		if (StrFindNoCase(StartMapName, "SKR_DE_"))
			LoadKeptTexture("T_View_model_de.View_weapons.view_hand");
		if (Online)
		{
			KeepAssetsLink->KeepLobbyMenus();
			KeepAssetsLink->KeepCommonCharacterAssets();
		}
		if (!IsEntryPackage(CurrentLevel))
			PurgeOldMap();
	}

	if (Audio)
		Audio->LoadMapBanks();

	if (!JoinedCopy)
		RecordStaticGeometry();

	CurrentLevel->SwitchActorCollision(1, 0);

	QWORD Connectivity[ULevel::ZONE_TABLE_SIZE] = {};
	if (UModel* Model = CurrentLevel->Model)
		for (INT i = 0; i < ULevel::ZONE_TABLE_SIZE && i < MAX_MODEL_ZONES; i++)
			Connectivity[i] = Model->ZoneTable[i].ConnectMask;
	BuildZoneHopTable(Connectivity, CurrentLevel->ZoneDistance);

	if (Info)
		CurrentLevel->StoreDateAndTime(Info);

	TCHAR Options[OptionsTextSize] = "";
	for (const FString& Option : URL.Options)
	{
		StrCatBounded(Options, "?", OptionsTextSize);
		StrCatBounded(Options, *Option, OptionsTextSize);
	}
	FString GameError;

	if (Info && !JoinedCopy && CurrentLevel->IsServer() && !Info->Game)
		SpawnGameInfo(URL, PackageMap);

	ListenIfHosting(URL);

	if (Info)
		Info->DetailMode = 0;

	return StartLoadedLevel(URL, Options, GameError);
}
