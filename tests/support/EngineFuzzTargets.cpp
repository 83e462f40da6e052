#include "tests/support/EngineFuzzTargets.h"
#include "tests/support/FireModeMaps.h"
#include "tests/support/MountedGunMaps.h"
#include "tests/support/SquadMaps.h"
#include "tests/support/TankMaps.h"
#include "tests/support/WeaponMaps.h"
#include "core/base/CoreGlobals.h"
#include "core/base/FatalError.h"
#include "core/base/MemCache.h"
#include "core/config/ConfigCache.h"
#include "core/config/URL.h"
#include "core/object/ObjectLoading.h"
#include "devkit/game/GameScriptPackages.h"
#include "core/script/Script.h"
#include "devkit/level/MissionMap.h"
#include "devkit/level/SampleSoldier.h"
#include "devkit/script/EngineScriptPackage.h"
#include "devkit/script/ScriptPartWriter.h"
#include "engine/actor/Actor.h"
#include "engine/effects/Emitter.h"
#include "engine/effects/Projectors.h"
#include "engine/game_engine/EngineClasses.h"
#include "engine/game_engine/GameEngine.h"
#include "engine/game_engine/GameEngineShared.h"
#include "engine/game_engine/SaveFileNames.h"
#include "engine/level/Level.h"
#include "engine/render/StaticTexture.h"
#include "engine/render/Texture.h"
#include "game/pawns/InfantrySides.h"
#include "game/pawns/JexPawn.h"
#include "tests/support/PackageFixture.h"

#include <optional>
#include <vector>

namespace
{
	// A loaded texture answers its operations within its bytes: each mip's
	// pixels as colours, a texel at either corner, its size and first mip.
	void ExerciseTexture(UTexture* Texture)
	{
		FBaseTexture* Resource = Texture->GetRenderResource();
		FTexture* Pixels = Resource ? Resource->GetTextureInterface() : nullptr;
		for (INT m = 0; Pixels && m < Texture->Mips.Num && m < 4; m++)
		{
			const FTextureMip& Mip = Texture->Mips[m];
			if (Mip.USize <= 0 || Mip.USize > 256 || Mip.VSize <= 0 || Mip.VSize > 256)
				continue;
			// Whole 4 by 4 blocks, as a block-compressed mip may be written.
			const INT Width = (Mip.USize + 3) & ~3, Height = (Mip.VSize + 3) & ~3;
			std::vector<DWORD> Buffer((size_t)Width * (size_t)Height);
			Pixels->GetTextureData(m, Buffer.data(), Width * 4, TF_RGBA8, 0);
		}
		Texture->GetTexel(0, 0);
		Texture->GetTexel(Texture->USize - 1, Texture->VSize - 1);
		Texture->GetMemorySize();
		if (Resource)
			Resource->GetFirstMip();
	}

	// Every object in memory is named whole, then garbage is collected.
	void NameEverythingAndCollect()
	{
		for (INT i = 0; i < ObjectTable.Num; i++)
			if (ObjectTable[i])
				ObjectTable[i]->GetFullName();
		UObject::CollectGarbage(OF_Native);
	}

	// The configuration of the running mission, and the one it replaced.
	std::optional<FConfigCacheIni> MissionConfig;
	FConfigCache* ConfigBefore = nullptr;

	// The sample mission running in a game engine, as the saved-game tests
	// start it; the globals it sets go back when it ends.
	struct FFuzzMission
	{
		UGameEngine* Engine = nullptr;
		ULevel* Level = nullptr;

		bool Start() { return Start(FuzzEngineScriptBytes()); }
		// The mission on an engine package of these bytes.
		bool Start(const std::string& EngineBytes)
		{
			EndFuzzEngineWorld();
			const std::string& Map = FuzzMissionMapBytes();
			// An error the error device took ends the boot, as the game ends.
			if (Map.empty() || !StartWithEnginePackage(EngineBytes) || CriticalError)
				return false;
			PackageFiles().SetFile(SampleMissionFile, Map);
			ConfigBefore = GlobalConfigCache;
			MissionConfig.emplace();
			MissionConfig->Init("game.ini", "user.ini", 0);
			GlobalConfigCache = &*MissionConfig;
			ScriptingEnabled = 1;
			Engine = (UGameEngine*)UObject::ConstructObject(UGameEngine::GetClassObject(), UObject::GetTransientPackage(), FName("FuzzGameEngine", FNAME_Add), 0);
			if (!Engine)
				return false;
			Engine->UEngine::Init();
			if (CriticalError)
				return false;
			FString Error;
			Level = Engine->LoadMap(URL({}), nullptr, nullptr, Error);
			return Level != nullptr;
		}
		static FURL URL(std::initializer_list<const TCHAR*> Options)
		{
			FURL Result("");
			Result.Map = SampleMissionFile;
			for (const TCHAR* Option : Options)
				Result.Options.AddItem(FString(Option));
			Result.Valid = 1;
			return Result;
		}
		~FFuzzMission() { EndFuzzEngineWorld(); }
	};
}

namespace
{
	// A soldier's turns, aim poses, hold bone and aimed-at notice, with
	// poses and turns beyond what the weapons and controllers give.
	void ExerciseSoldier(AjexPawn* Pawn)
	{
		AWargamePawn* Soldier = Cast<AWargamePawn>(Pawn);
		if (!Soldier)
			return;
		for (const FRotator& Turn : {FRotator(0, 40000, 0), FRotator(-70000, 2147483647, 5), FRotator(0, -2147483647 - 1, 0)})
		{
			Soldier->NotifyTurnRequest(Turn);
			Soldier->FaceRotation(Turn, 0.05f);
			Soldier->FaceRotation(Turn, -1.f);
		}
		for (INT Pose : {-1, 0, 4, 8, 9, 1000})
			Soldier->SetUpperBodyBlend(Pose, 8 - Pose, Pose & 1, 0.5f, 0.02f, 0.f, 0.f);
		Soldier->GetWeaponBoneName();
		Soldier->NotifyAimedAt(Soldier->Location, Soldier, 1);
		Soldier->NotifyAimedAt(Soldier->Location, nullptr, 0);
	}

	void ExerciseGamePawns(ULevel* Level)
	{
		std::vector<AjexPawn*> Pawns;
		for (INT i = 0; Level && i < Level->Actors.Num; i++)
			if (AjexPawn* Pawn = Cast<AjexPawn>(Level->Actors[i]))
				Pawns.push_back(Pawn);
		for (AjexPawn* Pawn : Pawns)
			Pawn->ConfigureInterlacedTick();
		for (INT Frame = 0; Frame < 3; Frame++)
			for (AjexPawn* Pawn : Pawns)
				if (!Pawn->IsPendingDelete())
				{
					Pawn->IsInterlacedTickFrame(Frame, 0.05f);
					Pawn->Tick(0, 0.05f);
				}
		for (AjexPawn* Pawn : Pawns)
		{
			if (Pawn->IsPendingDelete())
				continue;
			Pawn->AddRouteCostsOfOtherPawns(1);
			Pawn->AddRouteCostsOfOtherPawns(0);
			APawn* Found = nullptr;
			for (INT Next = 0; Next >= 0;)
				Next = Pawn->GetNextTeammate(Next, Found);
			for (INT Next = 0; Next >= 0;)
				Next = Pawn->GetNextEnemy(Next, Found);
			for (INT Team = 0; Team < 3; Team++)
				for (INT Next = 0; Next >= 0;)
					Next = Pawn->GetNextTeammateByTeam(Team, Next, Found);
			UActorLite* Point = nullptr;
			Pawn->HasCoverFrom(FVector(0.f, 0.f, 0.f), Point);
			Pawn->CountGameWeapons();
			Pawn->CanFireWeapon();
			Pawn->GetStandingLocation();
			Pawn->UnClaimNavPoint();
			ExerciseSoldier(Pawn);
		}
	}

	// Runs each script function of the actor's class, and of the classes it
	// derives from, with cleared parameters (what a call left in them is
	// released), then sends it into each of their states and runs the
	// state's code twice. An actor the calls destroy is left alone.
	void RunActorScript(AActor* Actor)
	{
		auto Gone = [Actor] { return !UObject::IsLiveObject(Actor) || (Actor->ActorFlags2 & AActor::bDeleted); };
		for (UStruct* S = Actor->GetClass(); S && !Gone(); S = S->GetSuperStruct())
			for (UField* F = S->FirstChild; F && !Gone(); F = F->Next)
			{
				if (!(F->GetClass()->ClassFlags & CF_IsFunction))
					continue;
				UFunction* Function = (UFunction*)F;
				if ((Function->FunctionFlags & FF_Native) || Function->NativeIndex || Function->ParamsSize > 1024)
					continue;
				std::vector<BYTE> Parms((size_t)Function->ParamsSize + 16);
				Actor->CallEvent(Function, Parms.data());
				for (UProperty* P = Function->ConstructList; P; P = P->NextConstructed)
					if ((P->PropFlags & PF_Parm) && P->Offset >= 0 && P->Offset + P->GetSize() <= Function->ParamsSize)
						P->DestroyValue(Parms.data() + P->Offset);
			}
		for (UStruct* S = Actor->GetClass(); S && !Gone(); S = S->GetSuperStruct())
			for (UField* F = S->FirstChild; F && !Gone(); F = F->Next)
			{
				if (!(F->GetClass()->ClassFlags & CF_IsState) || (F->GetClass()->ClassFlags & CF_IsFunction))
					continue;
				Actor->GotoState(F->GetFName());
				for (INT Run = 0; Run < 2 && !Gone(); Run++)
					Actor->RunStateCode(0.05f);
			}
	}
}

UObject* StartWithGamePackages()
{
	const std::vector<std::string>& Game = FuzzGameScriptBytes();
	if (Game.size() != (size_t)GameScriptPackageCount + 1)
		return nullptr;
	UObject* Engine = StartWithEnginePackage(Game.back());
	if (!Engine)
		return nullptr;
	RegisterGameScriptClasses();
	for (INT i = 0; i < GameScriptPackageCount; i++)
		PackageFiles().SetFile(GameScriptPackages[i].Name, Game[(size_t)i]);
	return Engine;
}

const std::vector<std::string>& FuzzGameScriptBytes()
{
	static const std::vector<std::string> Bytes = [] {
		std::vector<std::string> Files;
		StartPackageSystem();
		RegisterEngineClasses();
		RegisterGameScriptClasses();
		if (!AddEngineScriptParts() || !AddCoreScript() || !AddBootScript() || !AddGameScriptParts() || !SaveGameScriptPackages() ||
			!SaveScriptPackage(AActor::GetClassObject()->GetOuter(), "Engine"))
			return Files;
		for (const FGameScriptPackage& Package : GameScriptPackages)
			Files.push_back(PackageFiles().GetFile(Package.File));
		// The engine package they were written against: it holds the
		// structs their members added (the squad controller's records).
		Files.push_back(PackageFiles().GetFile("Engine"));
		return Files;
	}();
	return Bytes;
}


UObject* StartWithEnginePackage(const std::string& Bytes)
{
	// The soldier's package, whose mesh the pawns wear (made first: making
	// it starts a package system of its own).
	const std::string& Soldier = FuzzSoldierBytes();
	StartPackageSystem();
	PackageFiles().SetFile("Engine", Bytes);
	PackageFiles().SetFile(SampleSoldierPackageName, Soldier);
	RegisterEngineClasses();
	// The engine's natives bind as the package loads, as at a boot.
	AddNativeLookup(&FindEngineNative);
	UObject::BeginLoad();
	UObject* Package = UObject::LoadPackage(nullptr, "Engine", 0);
	UObject::EndLoad();
	return Package;
}

void ForgetGameEngineWorld()
{
	SetGameEngineLink(nullptr);
	ScriptingEnabled = 0;
	MapLoadPhase = 0;
	ListenSwitch = JoinedSwitch = 0;
	HudEffectTextures[0] = HudEffectTextures[1] = nullptr;
	SavedGameStore = nullptr;
	if (GlobalMemCache.Initialized)
		GlobalMemCache.Exit(1);
	FURL::StaticExit();
	FURL::ForgetDefaults();
	StopPackageSystem();
}

void EndFuzzEngineWorld()
{
	if (MissionConfig)
	{
		GlobalConfigCache = ConfigBefore;
		MissionConfig.reset();
	}
	ForgetGameEngineWorld();
}

namespace
{
	// The engine's script package and the soldier's, written as the sample
	// writes them: the pawns dressed as the soldier, whose package the
	// engine's imports from.
	struct FFuzzSamplePackages
	{
		std::string Engine, Soldier;
	};
	const FFuzzSamplePackages& FuzzSamplePackages()
	{
		static const FFuzzSamplePackages Packages = [] {
			StartPackageSystem();
			RegisterEngineClasses();
			USkeletalMesh* Soldier = BuildSampleSoldier();
			FFuzzSamplePackages Written;
			if (!Soldier || !AddEngineScriptParts() || !DressSamplePawns(Soldier) ||
				!SaveScriptPackage(AActor::GetClassObject()->GetOuter(), "Engine") || !SaveSampleSoldierPackage(SampleSoldierPackageName))
				return Written;
			Written.Engine = PackageFiles().GetFile("Engine");
			Written.Soldier = PackageFiles().GetFile(SampleSoldierPackageName);
			return Written;
		}();
		return Packages;
	}
}

const std::string& FuzzEngineScriptBytes()
{
	return FuzzSamplePackages().Engine;
}

const std::string& FuzzSoldierBytes()
{
	return FuzzSamplePackages().Soldier;
}

const std::string& FuzzMissionMapBytes()
{
	static const std::string Bytes = [] {
		if (!StartWithEnginePackage(FuzzEngineScriptBytes()) || !WriteSampleMissionMap(SampleMissionFile))
			return std::string();
		return PackageFiles().GetFile(SampleMissionFile);
	}();
	return Bytes;
}

std::string FuzzMissionSave()
{
	FFuzzMission Mission;
	if (!Mission.Start() || !Mission.Engine->SaveGame(0))
		return std::string();
	// Where the save went: the boot's save folder leads its name (on a
	// disc boot the memory stick's).
	return PackageFiles().GetFile(*SaveGameFileName(0));
}

const char* RunMapPackageFuzzInput(const BYTE* Data, size_t Size)
{
	if (Size < 1 || Size > (1u << 20))
		return nullptr;
	const std::string Rest((const char*)Data + 1, Size - 1);
	const char* Fault = nullptr;
	if (!(Data[0] & 1))
	{
		StartPackageSystem();
		PackageFiles().SetFile("Engine", Rest);
		RegisterEngineClasses();
		UObject::BeginLoad();
		UObject::LoadPackage(nullptr, "Engine", LOAD_Forgiving);
		UObject::EndLoad();
	}
	else
	{
		if (!StartWithGamePackages())
			return "the engine package does not load";
		PackageFiles().SetFile("Fuzz.jexmap", Rest);
		ULevel* Level = (ULevel*)UObject::LoadObjectByName(ULevel::GetClassObject(), nullptr, "MyLevel", "Fuzz.jexmap", LOAD_Forgiving, nullptr);
		// The level's projectors attach and its emitters run a few ticks and
		// collect them: their counts, indices, sizes and ranges came from the
		// package.
		for (INT i = 0; Level && i < Level->Actors.Num; i++)
			if (AProjector* Projector = Cast<AProjector>(Level->Actors[i]))
			{
				Projector->Attach();
				Projector->TickAfterPhysics(0.05f);
			}
		for (INT i = 0; Level && i < Level->Actors.Num; i++)
			if (AEmitter* Emitter = Cast<AEmitter>(Level->Actors[i]))
			{
				for (INT Tick = 0; Tick < 3 && !(Emitter->ActorFlags2 & AActor::bDeleted); Tick++)
					Emitter->Tick(0, 0.05f);
				Emitter->CollectProjectors();
			}
		// The level's game pawns are dealt their phases and tick a few
		// frames; their searches walk the level's pawn list, their route
		// costs their controllers' routes and their items' chains: all of
		// it came from the package.
		ExerciseGamePawns(Level);
		// Its squads' walks follow member and sub-unit slots the package
		// gave.
		ExerciseSquads(Level);
		// Its weapons' fire contracts and traces take modes, ammunition
		// indices and ranges the package gave.
		Fault = ExerciseWeapons(Level);
		// Its fire modes shoot, show their effects and stop with timings,
		// indices and weapons the package gave.
		if (!Fault)
			Fault = ExerciseFireModes(Level);
		// Its tanks step on wheel records and counts the package gave.
		if (!Fault)
			Fault = ExerciseTanks(Level);
		// Its manned guns start and aim with crew indices, limits and pose
		// ranges the package gave.
		if (!Fault)
			Fault = ExerciseMountedGuns(Level);
	}
	NameEverythingAndCollect();
	StopPackageSystem();
	return Fault;
}

const char* RunSavedGameFuzzInput(const BYTE* Data, size_t Size)
{
	if (Size < 1 || Size > (1u << 20))
		return nullptr;
	FFuzzMission Mission;
	if (!Mission.Start())
		return "the mission does not start";
	// Where a load looks for save 0.
	PackageFiles().SetFile(*SaveGameFileName(0), std::string((const char*)Data + 1, Size - 1));
	UGameEngine* Engine = Mission.Engine;
	if (Data[0] & 1)
	{
		FURL Load = FFuzzMission::URL({"load=0"});
		FString Error;
		Engine->Browse(Load, nullptr, Error);
		if (!Engine->CurrentLevel)
			return "no level after travel to a saved game";
	}
	else
	{
		Engine->LoadGame(0);
		if (Engine->CurrentLevel != Mission.Level)
			return "a load into the running level changed the level";
		for (INT i = 0; i < Mission.Level->Actors.Num; i++)
			if (!Mission.Level->Actors[i])
				return "an empty entry in the actor list after a load";
	}
	Engine->CurrentLevel->Tick(2, 0.05f);
	NameEverythingAndCollect();
	return nullptr;
}

const char* RunTexturePackageFuzzInput(const BYTE* Data, size_t Size)
{
	if (Size > (1u << 20))
		return nullptr;
	if (!StartWithEnginePackage(FuzzEngineScriptBytes()))
		return "the engine package does not load";
	PackageFiles().SetFile("Tex.upk", std::string((const char*)Data, Size));
	UObject::BeginLoad();
	UObject* Package = UObject::LoadPackage(nullptr, "Tex.upk", LOAD_Forgiving);
	UObject::EndLoad();
	for (INT i = 0; Package && i < ObjectTable.Num; i++)
		if (UObject* Object = ObjectTable[i]; Object && Object->GetOutermost() == Package && Object->IsA(UTexture::GetClassObject()))
			ExerciseTexture((UTexture*)Object);
	NameEverythingAndCollect();
	StopPackageSystem();
	return nullptr;
}

const char* RunScriptPackageFuzzInput(const BYTE* Data, size_t Size)
{
	if (Size > (1u << 20))
		return nullptr;
	// An engine package that does not load, or on which the mission does
	// not start, has nothing more to run.
	FFuzzMission Mission;
	if (!Mission.Start(std::string((const char*)Data, Size)))
		return nullptr;
	const INT SavedLimit = ScriptLoopLimit;
	ScriptLoopLimit = 20000;
	ULevel* Level = Mission.Level;
	const INT Count = Level->Actors.Num;
	for (INT i = 0; i < Count && i < Level->Actors.Num; i++)
		if (AActor* Actor = Level->Actors[i])
			RunActorScript(Actor);
	for (INT Tick = 0; Tick < 2 && Mission.Engine->CurrentLevel == Level; Tick++)
		Level->Tick(2, 0.05f);
	ScriptLoopLimit = SavedLimit;
	for (INT i = 0; i < Level->Actors.Num; i++)
		if (Level->Actors[i] && !UObject::IsLiveObject(Level->Actors[i]))
			return "the level holds an actor that is no object";
	NameEverythingAndCollect();
	return nullptr;
}
