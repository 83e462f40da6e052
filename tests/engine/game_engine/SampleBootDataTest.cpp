// The data the game engine's start-up reads on the sample disc: the
// script packages "Core" and "Engine" with the script the boot calls by
// name, and the entry and menu maps.
#include "core/base/CoreGlobals.h"
#include "core/config/ConfigCache.h"
#include "core/object/CoreStartup.h"
#include "core/object/ObjectLoading.h"
#include "core/script/Script.h"
#include "devkit/level/BootMaps.h"
#include "devkit/level/SampleSoldier.h"
#include "devkit/script/EngineScriptPackage.h"
#include "devkit/script/ScriptBuilder.h"
#include "devkit/script/ScriptPartWriter.h"
#include "engine/game_engine/EngineClasses.h"
#include "engine/actor/GameInfoLink.h"
#include "engine/actor/GameInfos.h"
#include "engine/actor/InfoActors.h"
#include "engine/actor/Lights.h"
#include "engine/actor/Volumes.h"
#include "engine/framework/Canvas.h"
#include "engine/framework/Console.h"
#include "engine/framework/Input.h"
#include "engine/framework/InteractionMaster.h"
#include "engine/game_engine/GameEngine.h"
#include "engine/game_engine/GameEngineLink.h"
#include "engine/level/Level.h"
#include "engine/level/Primitive.h"
#include "engine/mesh/SkeletalMesh.h"
#include "engine/pawn/Controllers.h"
#include "engine/pawn/NavigationPoints.h"
#include "engine/pawn/Pawn.h"
#include "engine/pawn/PlayerInput.h"
#include "tests/support/PackageFixture.h"

#include <gtest/gtest.h>
#include <cstring>
#include <fstream>
#include <map>
#include <sstream>
#include <string>

namespace
{
	constexpr INT SampleBootProbeNative = 3940;
	std::string SampleBootLog;

	// The probe interaction's "Initialized" body: notes who ran it.
	DWORD execSampleBootProbe(UObject* Self, FFrame& Stack, void*)
	{
		Stack.SkipEndOfParms();
		SampleBootLog += std::string("initialized ") + Self->GetName() + ";";
		return NR_NoValue;
	}

	// The packages and maps as the writers make them, keyed by file name.
	std::map<std::string, std::string> WriteSampleBootFiles()
	{
		StartPackageSystem();
		RegisterEngineClasses();
		EXPECT_TRUE(WriteEngineScriptPackages("Core", "Engine"));
		EXPECT_TRUE(WriteEntryMap(EntryMapFile));
		EXPECT_TRUE(WriteMenuMap(MenuMapFile));
		std::map<std::string, std::string> Files;
		for (const char* Name : {"Core", "Engine", EntryMapFile, MenuMapFile})
			Files[Name] = PackageFiles().GetFile(Name);
		return Files;
	}

	const std::map<std::string, std::string>& SampleBootFiles()
	{
		static const std::map<std::string, std::string> Files = WriteSampleBootFiles();
		return Files;
	}

	// A fresh object system that has loaded Files' "Engine" package (and
	// "Core" through it); answers the package or null.
	UObject* LoadSampleBootEngine(const std::map<std::string, std::string>& Files)
	{
		FMemoryFileManager& Memory = StartPackageSystem();
		for (const auto& [Name, Bytes] : Files)
			Memory.SetFile(Name.c_str(), Bytes);
		RegisterEngineClasses();
		UObject::BeginLoad();
		UObject* Package = UObject::LoadPackage(nullptr, "Engine", 0);
		UObject::EndLoad();
		return Package;
	}

	UObject* LoadSampleBootPackage(const TCHAR* Name)
	{
		UObject::BeginLoad();
		UObject* Package = UObject::LoadPackage(nullptr, Name, 0);
		UObject::EndLoad();
		return Package;
	}

	std::string ActorNames(const ULevel* Level)
	{
		std::string Names;
		for (INT i = 0; i < Level->Actors.Num; i++)
			Names += std::string(Level->Actors[i] ? Level->Actors[i]->GetName() : "-") + " ";
		return Names;
	}

	// The engine loaded from the written packages, with a system ini for
	// the "ini:" names the boot passes.
	class SampleBootScriptTest : public testing::Test
	{
	protected:
		FConfigCache* SavedCache = nullptr;
		FFileManager* SavedPlatform = nullptr;
		FConfigCache* Cache = nullptr;
		UBOOL SavedCoreStarted = 0;
		UInteractionMaster* Master = nullptr;

		void SetUp() override
		{
			ASSERT_NE(LoadSampleBootEngine(SampleBootFiles()), nullptr);
			FMemoryFileManager& Files = PackageFiles();
			Files.SetFile("SampleBoot.ini", "[Engine.Engine]\nConsole=Engine.Console\nGUIController=Engine.BaseGUIController\n"
											"Probe=SampleBootProbe.SampleBootProbe\nNotInteraction=Engine.GameInfo\n");
			SavedPlatform = PlatformFileManager;
			SavedCache = GlobalConfigCache;
			SavedCoreStarted = CoreStarted;
			PlatformFileManager = &Files;
			Cache = CreateConfigCacheIni();
			ASSERT_NE(Cache, nullptr);
			Cache->Init("SampleBoot.ini", "SampleBootUser.ini", 0);
			GlobalConfigCache = Cache;
			CoreStarted = 1;
			std::strcpy(CoreStartupState.SystemIniName, "SampleBoot.ini");
			ScriptingEnabled = 1;
			SampleBootLog.clear();
			Master = (UInteractionMaster*)UObject::ConstructObject(UInteractionMaster::GetClassObject(), UObject::GetTransientPackage(), FName("SampleBootMaster", FNAME_Add), 0);
			ASSERT_NE(Master, nullptr);
		}
		void TearDown() override
		{
			ScriptingEnabled = 0;
			if (!Cache)
				return;
			GlobalConfigCache = SavedCache;
			PlatformFileManager = SavedPlatform;
			CoreStarted = SavedCoreStarted;
			delete Cache;
			StopPackageSystem();
		}
	};
}

// Every engine class links against the part the package holds, the boot's
// functions with it, and the base object class's loader function comes
// from "Core" bound to its native.
TEST(SampleBootPackages, TheEnginePackageLoadsWithTheBootScript)
{
	ASSERT_NE(LoadSampleBootEngine(SampleBootFiles()), nullptr);
	for (INT i = 0; i < EngineClassCount; i++)
	{
		UClass* Class = EngineClassAccessors[i]();
		SCOPED_TRACE(Class->GetName());
		ASSERT_NE(Class->NativeMembers, nullptr);
		EXPECT_EQ(Class->GetDataSize(), Class->NativeMembers->NativeSize);
	}
	UFunction* Load = FindField<UFunction>(UObject::GetClassObject(), "DynamicLoadObject");
	ASSERT_NE(Load, nullptr);
	EXPECT_TRUE(Load->FunctionFlags & FF_Native);
	EXPECT_NE(Load->NativeEntry, nullptr);
	const struct
	{
		UClass* Class;
		const TCHAR* Function;
		INT Parms;
	} Functions[] = {{UInteractionMaster::GetClassObject(), "AddInteraction", 3}, {AGameInfo::GetClassObject(), "InitGame", 2},
		{AGameInfo::GetClassObject(), "Login", 4}, {AGameInfo::GetClassObject(), "PostLogin", 1}};
	for (const auto& F : Functions)
	{
		UFunction* Found = FindField<UFunction>(F.Class, F.Function);
		ASSERT_NE(Found, nullptr) << F.Function;
		EXPECT_EQ(Found->ParamCount, F.Parms) << F.Function;
		EXPECT_GT(Found->ScriptSize, 0) << F.Function;
	}
	StopPackageSystem();
}

// "AddInteraction" as the game engine's start-up sends it: the ini's class
// becomes a shared interaction of the master, which owns it.
TEST_F(SampleBootScriptTest, AddInteractionMakesTheIniClassAndListsIt)
{
	UInteraction* Console = Master->AddInteraction("ini:Engine.Engine.Console");
	ASSERT_NE(Console, nullptr);
	EXPECT_TRUE(Console->IsA(UConsole::GetClassObject()));
	EXPECT_EQ(Console->OwnerMaster, Master);
	EXPECT_EQ(Console->OwnerViewport, nullptr);
	UInteraction* Controller = Master->AddInteraction("ini:Engine.Engine.GUIController");
	ASSERT_NE(Controller, nullptr);
	EXPECT_TRUE(Controller->IsA(UBaseGUIController::GetClassObject()));
	ASSERT_EQ(Master->SharedInteractions.Num, 2);
	EXPECT_EQ(Master->SharedInteractions[0], Console);
	EXPECT_EQ(Master->SharedInteractions[1], Controller);

	// Names that give no interaction class make nothing and list nothing.
	for (const TCHAR* Name : {"ini:Engine.Engine.NotInteraction", "Engine.NoSuchClass", ""})
		EXPECT_EQ(Master->AddInteraction(Name), nullptr) << Name;
	EXPECT_EQ(Master->SharedInteractions.Num, 2);
}

// The disc's system ini names, for the classes the engine has, classes
// of the kinds the boot asks for.
TEST_F(SampleBootScriptTest, TheDiscIniNamesTheEngineClassesTheBootMakes)
{
	std::ifstream In(std::string(QOR_SAMPLE_DISC0) + "/PSP_GAME/USRDIR/SYSTEM/PSPGAMENW.INI", std::ios::binary);
	ASSERT_TRUE(In.good()) << "the sample data is made with the build";
	std::stringstream Text;
	Text << In.rdbuf();
	PackageFiles().SetFile("SampleBootDisc.ini", Text.str());
	FConfigCache* DiscCache = CreateConfigCacheIni();
	ASSERT_NE(DiscCache, nullptr);
	DiscCache->Init("SampleBootDisc.ini", "SampleBootUser.ini", 0);
	GlobalConfigCache = DiscCache;
	std::strcpy(CoreStartupState.SystemIniName, "SampleBootDisc.ini");
	const struct
	{
		const TCHAR* Name;
		UClass* Base;
		UClass* Expected;
	} Named[] = {{"ini:Engine.Engine.Canvas", UCanvas::GetClassObject(), UCanvas::GetClassObject()},
		{"ini:Engine.Engine.Input", UInput::GetClassObject(), UInput::GetClassObject()},
		{"ini:Engine.Engine.Console", UInteraction::GetClassObject(), UConsole::GetClassObject()},
		{"ini:Engine.Engine.GUIController", UInteraction::GetClassObject(), UBaseGUIController::GetClassObject()},
		{"ini:Engine.Engine.DefaultGame", AGameInfo::GetClassObject(), AGameInfo::GetClassObject()},
		{"ini:Engine.Engine.DefaultServerGame", AGameInfo::GetClassObject(), AGameInfo::GetClassObject()}};
	for (const auto& N : Named)
		EXPECT_EQ(UObject::LoadClassByName(N.Base, nullptr, N.Name), N.Expected) << N.Name;
	TCHAR Map[64] = {};
	EXPECT_TRUE(DiscCache->GetString("URL", "LocalMap", Map, sizeof(Map), "SampleBootDisc.ini"));
	EXPECT_STREQ(Map, "Menumap0.jexmap");
	GlobalConfigCache = Cache;
	delete DiscCache;
}

// "InitInputSystem" makes the player's input object of the class its
// configured text names, and of the engine's input class when the text
// names none or a class of another kind.
TEST_F(SampleBootScriptTest, InitInputSystemMakesTheInputObjectOfTheConfiguredClass)
{
	UPackage* Pkg = UObject::CreatePackage(nullptr, "SampleBootInput");
	UClass* Custom = MakeScriptClass(Pkg, "CustomInput", UPlayerInput::GetClassObject());
	FinishScriptClass(Custom);
	auto* InputClass = FindField<UStrProperty>(APlayerController::GetClassObject(), "InputClass");
	ASSERT_NE(InputClass, nullptr);
	EXPECT_TRUE(InputClass->PropFlags & PF_Config);
	EXPECT_EQ(*(FString*)((BYTE*)APlayerController::GetClassObject()->GetDefaultObject() + InputClass->Offset), FString("Engine.PlayerInput"));
	const struct
	{
		const TCHAR* Named;
		UClass* Made;
	} Cases[] = {{"Engine.PlayerInput", UPlayerInput::GetClassObject()}, {"SampleBootInput.CustomInput", Custom},
		{"Engine.NoSuchInput", UPlayerInput::GetClassObject()}, {"Engine.Canvas", UPlayerInput::GetClassObject()}};
	// Events reach actors of a level whose play has begun.
	auto* Info = (ALevelInfo*)UObject::ConstructObject(ALevelInfo::GetClassObject(), Pkg, FName("InputLevelInfo", FNAME_Add), 0);
	Info->LevelFlags |= ALevelInfo::bBegunPlay;
	INT Made = 0;
	for (const auto& C : Cases)
	{
		auto* Player = (APlayerController*)UObject::ConstructObject(
			APlayerController::GetClassObject(), Pkg, FName(*FString::Printf("InputPlayer%d", Made++), FNAME_Add), 0);
		Player->Level = Info;
		*(FString*)((BYTE*)Player + InputClass->Offset) = FString(C.Named);
		EXPECT_TRUE(CallEventWith(Player, FName("InitInputSystem"), nullptr, 0)) << C.Named;
		ASSERT_NE(Player->PlayerInput, nullptr) << C.Named;
		EXPECT_EQ(Player->PlayerInput->GetClass(), C.Made) << C.Named;
		EXPECT_EQ(Player->PlayerInput->GetOuter(), Player) << C.Named;
	}
}

// The new interaction hears "Initialized"; one made for a player is owned
// by that player and not shared.
TEST_F(SampleBootScriptTest, AddInteractionInitialisesAndOwnsPlayersInteractions)
{
	RegisterNative(SampleBootProbeNative, &execSampleBootProbe);
	UPackage* Pkg = UObject::CreatePackage(nullptr, "SampleBootProbe");
	UClass* Probe = MakeScriptClass(Pkg, "SampleBootProbe", UInteraction::GetClassObject());
	UFunction* Initialized = MakeFunction(Probe, "Initialized", FF_Event);
	LinkFunction(Initialized);
	FScriptAssembler Code;
	Code.Native(SampleBootProbeNative).EndParms();
	Code.ReturnNothing();
	Code.Byte(0x53);
	Code.InstallInto(Initialized);
	FinishScriptClass(Probe);

	UInteraction* Shared = Master->AddInteraction("ini:Engine.Engine.Probe");
	ASSERT_NE(Shared, nullptr);
	EXPECT_EQ(Shared->GetClass(), Probe);
	EXPECT_EQ(SampleBootLog, std::string("initialized ") + Shared->GetName() + ";");

	UObject* Player = NewThing(Pkg, "SampleBootPlayer");
	UInteraction* Own = Master->AddInteraction("SampleBootProbe.SampleBootProbe", Player);
	ASSERT_NE(Own, nullptr);
	EXPECT_EQ(Own->OwnerViewport, Player);
	EXPECT_EQ(Own->OwnerMaster, Master);
	ASSERT_EQ(Master->SharedInteractions.Num, 1);
	EXPECT_EQ(Master->SharedInteractions[0], Shared);
}

// The entry and menu maps load through the package loader with their
// actors in place.
TEST(SampleBootPackages, TheEntryAndMenuMapsLoadWithTheirActors)
{
	const auto& Files = SampleBootFiles();
	ASSERT_NE(LoadSampleBootEngine(Files), nullptr);
	UObject* Entry = LoadSampleBootPackage(EntryMapFile);
	ASSERT_NE(Entry, nullptr);
	ULevel* EntryLevel = FindObject<ULevel>(Entry, "MyLevel");
	ASSERT_NE(EntryLevel, nullptr);
	// The level info's default physics volume joins them.
	EXPECT_EQ(ActorNames(EntryLevel).rfind("LevelInfo0 Brush0 DefaultPhysicsVolume", 0), 0u) << ActorNames(EntryLevel);
	EXPECT_NE(EntryLevel->Model, nullptr);
	ASSERT_TRUE(EntryLevel->Actors[0]->IsA(ALevelInfo::GetClassObject()));
	EXPECT_TRUE(EntryLevel->Actors[1]->IsA(ABrush::GetClassObject()));

	UObject* Menu = LoadSampleBootPackage(MenuMapFile);
	ASSERT_NE(Menu, nullptr);
	ULevel* MenuLevel = FindObject<ULevel>(Menu, "MyLevel");
	ASSERT_NE(MenuLevel, nullptr);
	EXPECT_NE(ActorNames(MenuLevel).find(" PlayerStart0 Light0 Light1 "), std::string::npos) << ActorNames(MenuLevel);
	EXPECT_NE(MenuLevel->Model, nullptr);
	auto* Start = FindObject<APlayerStart>(Menu, "PlayerStart0");
	ASSERT_NE(Start, nullptr);
	EXPECT_EQ(Start->Level, MenuLevel->Actors[0]);
	EXPECT_FLOAT_EQ(Start->Location.Z, 45.f);
	auto* Light = FindObject<ALight>(Menu, "Light1");
	ASSERT_NE(Light, nullptr);
	EXPECT_FLOAT_EQ(Light->LightBrightness, 128.f);
	EXPECT_EQ(Light->LightHue, 160);
	StopPackageSystem();
}

// The sample disc carries the same packages and maps under the names the
// boot looks for.
TEST(SampleBootPackages, TheSampleDiscCarriesThem)
{
	const std::string Root = std::string(QOR_SAMPLE_DISC0) + "/PSP_GAME/USRDIR/";
	std::map<std::string, std::string> Files;
	const struct
	{
		const char* Path;
		const char* Name;
	} OnDisc[] = {{"SYSTEM/CORE.U", "Core"}, {"SYSTEM/ENGINE.U", "Engine"}, {"SYSTEM/SAMPLESOLDIER.U", SampleSoldierPackageName},
		// The soldier's footsteps are the game base package's notifies.
		{"SYSTEM/JEXBASE.U", "jexBase"}, {"MAPS/ENTRY.JEXMAP", EntryMapFile}, {"MAPS/MENUMAP0.JEXMAP", MenuMapFile}};
	for (const auto& F : OnDisc)
	{
		std::ifstream In(Root + F.Path, std::ios::binary);
		ASSERT_TRUE(In.good()) << F.Path << ": the sample data is made with the build";
		std::stringstream Bytes;
		Bytes << In.rdbuf();
		Files[F.Name] = Bytes.str();
	}
	ASSERT_NE(LoadSampleBootEngine(Files), nullptr);
	EXPECT_NE(FindField<UFunction>(UInteractionMaster::GetClassObject(), "AddInteraction"), nullptr);
	// The pawn class's defaults bring the soldier's package in with it.
	auto* Soldier = Cast<USkeletalMesh>(reinterpret_cast<UObject*>(((APawn*)APawn::GetClassObject()->GetDefaultObject())->Mesh));
	ASSERT_NE(Soldier, nullptr);
	EXPECT_STREQ(Soldier->GetOuter()->GetName(), SampleSoldierPackageName);
	EXPECT_NE(Soldier->DefaultAnim, nullptr);
	for (const char* Map : {EntryMapFile, MenuMapFile})
	{
		UObject* Package = LoadSampleBootPackage(Map);
		ASSERT_NE(Package, nullptr) << Map;
		EXPECT_NE(FindObject<ULevel>(Package, "MyLevel"), nullptr) << Map;
	}
	StopPackageSystem();
}

namespace
{
	// The engine's default primitive, which spawning gives new actors.
	struct FSampleBootEngine : public FGameEngineLink
	{
		UPrimitive* Primitive = nullptr;
		UPrimitive* GetDefaultPrimitive() override { return Primitive; }
	};
}

// The game the menu map gets starts and logs a player in: "Login" spawns a
// player controller in the level.
TEST(SampleBootPackages, TheMenuMapsGameLogsAPlayerIn)
{
	ASSERT_NE(LoadSampleBootEngine(SampleBootFiles()), nullptr);
	UObject* Menu = LoadSampleBootPackage(MenuMapFile);
	ASSERT_NE(Menu, nullptr);
	ULevel* Level = FindObject<ULevel>(Menu, "MyLevel");
	ASSERT_NE(Level, nullptr);
	FSampleBootEngine Engine;
	Engine.Primitive = (UPrimitive*)UObject::ConstructObject(UPrimitive::GetClassObject(), Menu, FName("SampleBootPrimitive", FNAME_Add), 0);
	SetGameEngineLink(&Engine);
	Level->Engine = Menu;
	ScriptingEnabled = 1;
	// Play begins, as the level's start-up begins it before the game starts.
	auto* Info = (ALevelInfo*)Level->Actors[0];
	Info->LevelFlags |= ALevelInfo::bBegunPlay;
	auto* Game = (AGameInfo*)Level->SpawnActor(AGameInfo::GetClassObject(), FName(), FVector(0.f, 0.f, 0.f), FRotator());
	ASSERT_NE(Game, nullptr);
	struct
	{
		FString Options;
		FString Error;
	} Init = {FString("?Name=Player"), FString()};
	EXPECT_TRUE(CallEventWith(Game, FName("InitGame"), &Init, sizeof(Init)));
	struct
	{
		FString Portal;
		FString Options;
		FString Error;
		AActor* ReturnValue;
	} Login = {FString(), FString("?Name=Player"), FString(), nullptr};
	const INT Before = Level->Actors.Num;
	ASSERT_TRUE(CallEventWith(Game, FName("Login"), &Login, sizeof(Login)));
	ASSERT_NE(Login.ReturnValue, nullptr);
	EXPECT_TRUE(Login.ReturnValue->IsA(APlayerController::GetClassObject()));
	EXPECT_EQ(Level->Actors.Num, Before + 1);
	EXPECT_EQ(Level->Actors[Level->Actors.Num - 1], Login.ReturnValue);
	struct
	{
		AActor* NewPlayer;
	} Post = {Login.ReturnValue};
	EXPECT_TRUE(CallEventWith(Game, FName("PostLogin"), &Post, sizeof(Post)));

	// The level's login goes through the same events: another controller,
	// no refusal text; the other two events are sent or skipped quietly.
	FString Error("stale");
	AActor* Second = GameInfoLink->Login(Game, FString(), FString("?Name=Second"), Error);
	ASSERT_NE(Second, nullptr);
	EXPECT_TRUE(Second->IsA(APlayerController::GetClassObject()));
	EXPECT_NE(Second, Login.ReturnValue);
	EXPECT_EQ(Error.Len(), 0);
	GameInfoLink->PostLogin(Game, Second);
	GameInfoLink->AcceptInventory(Game, nullptr, true);

	// "PostLogin" gave each player a pawn of the engine's pawn class at the
	// player start, possessed by the player, falling until it stands; the
	// player walks.
	auto* Start = FindObject<APlayerStart>(Menu, "PlayerStart0");
	ASSERT_NE(Start, nullptr);
	for (AActor* Player : {Login.ReturnValue, Second})
	{
		APawn* Pawn = ((APlayerController*)Player)->Pawn;
		ASSERT_NE(Pawn, nullptr);
		EXPECT_EQ(Pawn->GetClass(), APawn::GetClassObject());
		EXPECT_EQ(Pawn->Controller, Player);
		EXPECT_EQ(Pawn->Physics, PM_Falling);
		EXPECT_LT((Pawn->Location - Start->Location).Size(), 2.f * Pawn->CollisionRadius);
		EXPECT_EQ(Player->GetStateName(), FName("PlayerWalking"));
	}
	EXPECT_NE(((APlayerController*)Login.ReturnValue)->Pawn, ((APlayerController*)Second)->Pawn);
	EXPECT_EQ(GameInfoLink->Login(nullptr, FString(), FString(), Error), nullptr);
	ScriptingEnabled = 0;
	SetGameEngineLink(nullptr);
	StopPackageSystem();
}

// The boot loads the game engine's class by name before anything else of
// the engine package: the class links with its base's part and keeps its
// size.
TEST(SampleBootPackages, TheGameEngineClassLoadedFirstKeepsItsSize)
{
	FMemoryFileManager& Memory = StartPackageSystem();
	for (const auto& [Name, Bytes] : SampleBootFiles())
		Memory.SetFile(Name.c_str(), Bytes);
	RegisterEngineClasses();
	UClass* Class = UObject::LoadClassByName(UGameEngine::GetClassObject(), nullptr, "Engine.GameEngine", nullptr, 1);
	ASSERT_EQ(Class, UGameEngine::GetClassObject());
	EXPECT_EQ(Class->GetDataSize(), Class->NativeMembers->NativeSize);
	EXPECT_EQ(UEngine::GetClassObject()->GetDataSize(), UEngine::GetClassObject()->NativeMembers->NativeSize);
	StopPackageSystem();
}
