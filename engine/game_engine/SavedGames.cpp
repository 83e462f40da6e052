// Saved games: the running level written to a package file of its own
// ("Save%i.usa" in the save folder) and read back into the same level in
// place, without a map change.
#include "engine/game_engine/GameEngine.h"
#include "core/base/CoreGlobals.h"
#include "core/base/CoreHost.h"
#include "core/base/MemCache.h"
#include "core/base/Memory.h"
#include "core/base/OutputDevice.h"
#include "core/config/Localize.h"
#include "core/files/FileErrors.h"
#include "core/files/FileManager.h"
#include "core/files/PSPMSFileManager.h"
#include "core/object/Class.h"
#include "core/object/ObjectLoading.h"
#include "core/package/PackageFormat.h"
#include "platform/FileTypes.h"
#include "engine/actor/InfoActors.h"
#include "engine/actor/Mover.h"
#include "engine/actor/RenderInfo.h"
#include "engine/actor/StaticMeshActors.h"
#include "engine/framework/Input.h"
#include "engine/framework/MenuManagerLink.h"
#include "engine/audio/AudioSubsystem.h"
#include "engine/game_engine/Client.h"
#include "engine/game_engine/EngineNames.h"
#include "engine/game_engine/GameEngineShared.h"
#include "engine/game_engine/MapPackageCheck.h"
#include "engine/game_engine/SaveFileCheck.h"
#include "engine/game_engine/SaveFileNames.h"
#include "engine/game_engine/SaveFileWrite.h"
#include "engine/game_engine/Viewport.h"
#include "engine/level/CollisionHash.h"
#include "engine/level/Level.h"
#include "engine/mesh/MeshLink.h"
#include "engine/pawn/Controllers.h"
#include "engine/pawn/NavigationPoints.h"
#include "engine/pawn/PlayerMenus.h"

#include <cstring>

namespace
{
	// The load pumps the sound engine this often, this long each, so that
	// the fades end before the blocking read.
	constexpr INT LoadFadeSteps = 50;
	constexpr FLOAT LoadFadeStepSeconds = 0.007f;

	FSavedGameStore& Store()
	{
		if (!SavedGameStore)
			SavedGameStore = new (EC_EngineNew) FSavedGameStore();
		return *SavedGameStore;
	}

	void SendToEveryActor(ULevel* Level, FName Event)
	{
		const INT Count = Level->Actors.Num;
		for (INT i = 0; i < Count && i < Level->Actors.Num; i++)
			if (AActor* Actor = Level->Actors[i])
				Actor->SendEvent(Event, nullptr);
	}

	void RecordStaticMeshFlags(FSavedGameStore& Saved, AActor* Actor)
	{
		const FName Name = Actor->GetFName();
		if (Actor->ActorFlags2 & AActor::bHidden)
			Saved.Maps[FSavedGameStore::MAP_Hidden].Set(Name, 1);
		if (!(Actor->ActorFlags4 & AActor::bCollideActors))
			Saved.Maps[FSavedGameStore::MAP_NoCollideActors].Set(Name, 0);
		if (!(Actor->ActorFlags4 & AActor::bBlockActors))
			Saved.Maps[FSavedGameStore::MAP_NoBlockActors].Set(Name, 0);
		if (!(Actor->ActorFlags4 & AActor::bBlockPlayers))
			Saved.Maps[FSavedGameStore::MAP_NoBlockPlayers].Set(Name, 0);
	}

	void RestoreStaticMeshFlags(const FSavedGameStore& Saved, AActor* Actor)
	{
		const FName Name = Actor->GetFName();
		Actor->ActorFlags2 &= ~AActor::bHidden;
		Actor->ActorFlags4 |= AActor::bCollideActors | AActor::bBlockActors | AActor::bBlockPlayers;
		if (Saved.Maps[FSavedGameStore::MAP_Hidden].Find(Name))
			Actor->ActorFlags2 |= AActor::bHidden;
		if (Saved.Maps[FSavedGameStore::MAP_NoCollideActors].Find(Name))
			Actor->ActorFlags4 &= ~AActor::bCollideActors;
		if (Saved.Maps[FSavedGameStore::MAP_NoBlockActors].Find(Name))
			Actor->ActorFlags4 &= ~AActor::bBlockActors;
		if (Saved.Maps[FSavedGameStore::MAP_NoBlockPlayers].Find(Name))
			Actor->ActorFlags4 &= ~AActor::bBlockPlayers;
		Actor->CachedDetail = 0;
	}

	// Actors 0 and 1 keep their places; then the static actors, the
	// dynamic ones that draw nothing and those that draw. Empty entries go.
	// The late statics and the interlaced ticks keep what map loading gave
	// them.
	void OrderLoadedActors(ULevel* Level)
	{
		TArray<AActor*> Ordered;
		const INT Fixed = Level->Actors.Num < 2 ? Level->Actors.Num : 2;
		for (INT i = 0; i < Fixed; i++)
			if (Level->Actors[i])
				Ordered.AddItem(Level->Actors[i]);
		auto AddWhere = [Level, &Ordered](auto Test) {
			for (INT i = 2; i < Level->Actors.Num; i++)
				if (AActor* Actor = Level->Actors[i]; Actor && Test(Actor))
					Ordered.AddItem(Actor);
			return Ordered.Num;
		};
		auto IsStatic = [](AActor* A) { return (A->ActorFlags2 & AActor::bStatic) != 0; };
		Level->FirstDynamicActor = AddWhere([&](AActor* A) { return IsStatic(A); });
		Level->FirstDrawnActor = AddWhere([&](AActor* A) { return !IsStatic(A) && A->DrawType == 0; });
		AddWhere([&](AActor* A) { return !IsStatic(A) && A->DrawType != 0; });
		Level->Actors = Ordered;
	}

	// Actors that play neither makes nor destroys: the static and
	// undestroyable ones and the navigation points of the map's route
	// graph. Every save of a level holds all of them.
	// The checkpoint form leaves out the classes whose saved-game rule
	// skips them.
	bool IsFixedActor(AActor* Actor)
	{
		if (LoadingGameMode && Actor->Class->GetSavedGameRule() == SAVEDGAME_Skip)
			return false;
		return (Actor->ActorFlags2 & (AActor::bStatic | AActor::bNoDestroy)) || Actor->IsA(ANavigationPoint::GetClassObject());
	}

	// Writes the save File of Level's Package: its folder is made, the
	// whole file is written beside it and then put in its place. False
	// when any step fails, with Why (the reason the file service gave,
	// else the package saver's failure); nothing is left behind.
	bool WriteSaveFile(FFileManager* Files, UObject* Package, ULevel* Level, const FString& File, FString& Why)
	{
		FileWriteError = FILE_OK;
		if (!MakeSaveFolder(Files))
		{
			Why = FString::Printf("its folder %s cannot be made (%s)", *SaveFolder(), DescribeFileError(FileWriteError));
			return false;
		}
		const bool Written = SavePackageBeside(Files, Package, Level, 0, File);
		if (!Written)
			Why = FileWriteError != FILE_OK ? DescribeFileError(FileWriteError) : "the package could not be written";
		return Written;
	}

	// Whether the save can refill Level: the file opens and carries the
	// package tag and a version the loader reads without asking; the
	// loader accepts its tables (every export's data inside the file and
	// apart from every other's, OpenSaveForCheck); the level
	// itself is among the exports; every export whose namesake lives
	// in the level's package has exactly that object's class; and every
	// fixed actor of the level is in the save. Nothing of the level
	// changes here.
	bool SaveFitsLevel(ULevel* Level, const FString& File, FString& Why)
	{
		UObject* Package = Level->GetOuter();
		// The map's own loader makes way; what it still holds back comes
		// into memory first, so that a refused save loses nothing.
		UObject::ResetPackageLoaders(Package, 0, 1);
		ULinkerLoad* Linker = OpenSaveForCheck(Package, File, Why);
		if (!Linker)
			return false;
		bool Fits = true;
		const INT Count = Linker->ExportMap.Num;
		FLiveExports Exports(Linker, Package);
		TMap<FName, INT> TopLevel;
		for (INT i = 0; i < Count && Fits; i++)
		{
			const ExportEntry& Export = Linker->ExportMap[i];
			const FName ClassName = Linker->GetExportClassName(i);
			if (Export.PackageIndex == 0)
				TopLevel.Set(Export.ObjectName, i);
			UObject* Live = Exports.Find(i);
			if (Live && (Live->Class->GetFName() != ClassName || Linker->GetExportClassPackage(i) != Live->Class->GetOuter()->GetFName()))
			{
				Why = FString::Printf("%s is a %s here and a %s in the save", Live->GetName(), Live->Class->GetName(), ClassName.ToText());
				Fits = false;
			}
		}
		if (Fits && !SaveHoldsLevel(Linker, Level))
		{
			Why = "it holds no level of this name";
			Fits = false;
		}
		// A transient actor is never written into a save, fixed or not.
		for (INT i = 0; i < Level->Actors.Num && Fits; i++)
		{
			AActor* Actor = Level->Actors[i];
			if (Actor && IsFixedActor(Actor) && !(Actor->GetFlags() & OF_Transient) && Actor->GetOuter() == Package &&
				!TopLevel.Find(Actor->GetFName()))
			{
				Why = FString::Printf("it lacks the level's %s", Actor->GetName());
				Fits = false;
			}
		}
		UObject::ResetPackageLoaders(Package, 0, 0);
		return Fits;
	}
}

UBOOL UGameEngine::SaveGame(INT SaveNumber)
{
	ULevel* Level = CurrentLevel;
	if (!Level)
		return 0;
	ALevelInfo* Info = Level->GetLevelInfo();
	FSavedGameStore& Saved = Store();
	UViewport* Viewport = FirstViewportOf(Client);
	if (Viewport && Viewport->Input)
		Viewport->Input->StashInputState(Saved.KeyState);

	FFileManager* Files = PackageFileManager();
	const FString File = SaveGameFileName(SaveNumber);
	// What a failure keeps: the save of this number, or the checkpoint.
	const bool HadSave = SavingGameMode ? PSPMSFileManager::Get() && PSPMSFileManager::Get()->Used > 0
										: Files && Files->FileExists(*File);
	GlobalWarn->BeginSlowTask(LocalizeProgress("Saving", "Engine"), 1);

	Level->CleanupDestroyed(1);
	// Held out of the file: the BSP model comes with the map.
	UModel* Model = Level->Model;
	Level->Model = nullptr;

	for (TMap<FName, INT>& Map : Saved.Maps)
		Map.Empty();
	for (INT i = 0; i < Level->Actors.Num; i++)
	{
		AActor* Actor = Level->Actors[i];
		if (!Actor)
			continue;
		Actor->SendEvent(ENGINE_PreSaveGame, nullptr);
		if (Actor->MeshInstance && MeshLink->IsSkeletalInstance(reinterpret_cast<UObject*>(Actor->MeshInstance)))
			MeshLink->CaptureAnimRecord(Actor, Level);
		else if (Actor->IsA(AStaticMeshActor::GetClassObject()))
			RecordStaticMeshFlags(Saved, Actor);
	}
	if (Info)
		if (AActor* Local = Info->GetLocalPlayerController())
			Local->SendEvent(ENGINE_PreSaveGame, nullptr);
	// Held out of the file too: the actors' mesh instances. An instance is
	// transient and named after its class alone, so a reference to one
	// would come back as whichever instance of that name the load finds
	// first, the same one for every actor; a load gives each actor a new
	// instance of its mesh, which takes the animation record.
	TArray<UMeshInstance*> Instances;
	for (INT i = 0; i < Level->Actors.Num; i++)
	{
		AActor* Actor = Level->Actors[i];
		Instances.AddItem(Actor ? Actor->MeshInstance : nullptr);
		if (Actor)
			Actor->MeshInstance = nullptr;
	}

	// The whole file is written beside the save and takes its place only
	// once it is complete: a failed write leaves the last save. The
	// saved-game writer of a checkpoint is the core host's, which does the
	// same with the memory image.
	UBOOL Written = 0;
	FString Why;
	UObject* Package = Level->GetOuter();
	const bool HadMapLoader = Level->Loader != nullptr;
	if (SavingGameMode)
	{
		Written = UObject::SavePackage(Package, Level, 0, *File, GlobalLog);
	}
	else if (Files)
	{
		Written = WriteSaveFile(Files, Package, Level, File, Why);
	}
	// The save took the map's objects off the map file's loader, which
	// the package map of a demo recorded next, or of a client joining,
	// numbers them through.
	if (HadMapLoader)
		RelinkMapLoader(Level);
	if (!Written && SavingGameMode)
		GlobalWarn->Logf("Saving the checkpoint failed: %s", HadSave ? "the last checkpoint is kept" : "there is no checkpoint");
	else if (!Written)
		GlobalWarn->Logf("Saving %s failed: %s; %s", *File, *Why, HadSave ? "the last save is kept" : "there is no earlier save");

	Level->Model = Model;
	for (INT i = 0; i < Level->Actors.Num; i++)
	{
		AActor* Actor = Level->Actors[i];
		if (!Actor)
			continue;
		if (i < Instances.Num)
			Actor->MeshInstance = Instances[i];
		MeshLink->ReleaseAnimRecord(Actor);
		// A mover's marker position after a save; a load's post-load marks
		// it unrefreshed instead.
		if (AMover* Mover = Cast<AMover>(Actor))
			Mover->RefreshLocation = FVector(-1.f, -1.f, -1.f);
	}
	GlobalWarn->EndSlowTask();
	if (Info)
		Info->EngineStatus = ALevelInfo::STATUS_Idle;
	if (GlobalMemCache.Initialized)
		GlobalMemCache.Flush(0, ~0u);
	return Written;
}

UBOOL UGameEngine::LoadGame(INT SaveNumber)
{
	ULevel* Level = CurrentLevel;
	if (!Level)
		return 0;
	const FString File = SaveGameFileName(SaveNumber);
	// The whole save is checked against the level before anything
	// changes: a missing, damaged or foreign save leaves the level as it
	// is.
	FString Why;
	// The checks and the load let the map's loader go (as a save does).
	const bool HadMapLoader = Level->Loader != nullptr;
	if (!SaveFitsLevel(Level, File, Why))
	{
		if (HadMapLoader)
			RelinkMapLoader(Level);
		GlobalWarn->Logf("Cannot load %s: %s", *File, *Why);
		return 0;
	}
	UObject* Package = Level->GetOuter();

	GPausedByMenu = 0;
	SendToEveryActor(Level, ENGINE_PreLoadGame);
	ALevelInfo* Info = Level->GetLevelInfo();
	if (Audio)
	{
		Audio->StopNonMusicSounds();
		Audio->ClearMusicCategory();
		PumpAudioFades(Audio, Info, LoadFadeSteps, LoadFadeStepSeconds, LoadFadeStepSeconds);
	}
	Level->CleanupDestroyed(1);
	if (Info)
	{
		Info->EngineStatus = ALevelInfo::STATUS_Loading;
		Info->Pauser = nullptr;
	}

	UViewport* Viewport = FirstViewportOf(Client);
	APlayerController* Controller = Viewport ? Viewport->Actor : nullptr;
	UObject* Player = Controller ? Controller->Player : nullptr;
	Level->SwitchActorCollision(0, 0);
	UModel* Model = Level->Model;

	UObject::ResetPackageLoaders(Package, 0, 0);
	// Data that cannot be read past the checks leaves objects half filled:
	// the level is still put back into a state the game can run in, but
	// the load has failed.
	const bool Loaded = UObject::LoadPackage(Package, *File, LOAD_MemoryImports | LOAD_Exact) != nullptr;
	UObject::ResetPackageLoaders(Package, 0, 0);
	if (HadMapLoader)
		RelinkMapLoader(Level);
	PollSystemCallbacks();

	if (Viewport)
		Viewport->Actor = Controller;
	Level->Model = Model;
	Level->UpdateTerrainArrays();
	Level->Engine = this;
	Info = Level->GetLevelInfo();
	if (Info)
		Info->LevelFlags &= ~ALevelInfo::bBegunPlay;
	// The file carries each actor's octree nodes of the hash the save was
	// made with, which is gone: the new hash files every actor afresh.
	for (INT i = 0; i < Level->Actors.Num; i++)
		if (AActor* Actor = Level->Actors[i])
			Actor->OctreeNodes.Empty();
	Level->SwitchActorCollision(1, 0);
	if (Info)
	{
		Info->LevelFlags |= ALevelInfo::bBegunPlay;
		Level->StoreDateAndTime(Info);
		Level->TimeSeconds = Info->TimeSeconds;
	}
	if (Controller)
	{
		Controller->Player = Player;
		if (Viewport)
			Viewport->LocalInteractions.Empty();
		Controller->SendEvent(ENGINE_InitInputSystem, nullptr);
		if (Viewport && Viewport->Input)
			Viewport->Input->RestoreStashedInputState(Store().KeyState);
		Controller->ClearMenuInputFocus();
	}

	OrderLoadedActors(Level);
	const FSavedGameStore& Saved = Store();
	for (INT i = 0; i < Level->Actors.Num; i++)
	{
		AActor* Actor = Level->Actors[i];
		MeshLink->RestoreAnimRecord(Actor);
		if (Actor->IsA(AStaticMeshActor::GetClassObject()))
			RestoreStaticMeshFlags(Saved, Actor);
	}
	SendToEveryActor(Level, ENGINE_PostLoadGame);
	PollSystemCallbacks();

	for (INT i = 0; i < Level->Actors.Num; i++)
	{
		AActor* Actor = Level->Actors[i];
		if (!Actor)
			continue;
		if (Actor->ActorFlags2 & AActor::bStatic)
		{
			if (Actor->DrawType == 0 || KeptOutOfLeafLists(Actor))
				continue;
			FActorRenderInfo* Record = Actor->GetRenderInfo();
			if (Record && Record->Revision != Actor->RenderRevision)
				Actor->UpdateRenderData();
		}
		if ((Actor->ActorFlags4 & AActor::bCollideActors) && Level->Hash)
		{
			Level->Hash->RemoveActor(Actor);
			Level->Hash->AddActor(Actor);
		}
	}

	PollSystemCallbacks();
	CollectGarbageKeepingAssets();
	PollSystemCallbacks();
	SendToEveryActor(Level, ENGINE_PostGarbageCollect);
	MenuManagerLink->RefreshAfterLoad();
	return Loaded;
}

UBOOL UGameEngine::SaveGameExists(INT SaveNumber)
{
	FFileManager* Files = PackageFileManager();
	return Files && Files->FileExists(*SaveGameFileName(SaveNumber));
}

void UGameEngine::DeleteSaveGame(INT SaveNumber)
{
	if (FFileManager* Files = PackageFileManager())
		Files->Delete(*SaveGameFileName(SaveNumber), 0, 0);
}
