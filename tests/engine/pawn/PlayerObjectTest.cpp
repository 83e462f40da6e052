// The player object: a console command walks the fixed chain of handlers
// and stops at the first that takes it; nothing runs an unknown command;
// a player object that goes takes its controller with it unless the
// controller's mode keeps it.
#include "core/base/FatalError.h"
#include "engine/actor/GameInfos.h"
#include "engine/actor/InventoryActors.h"
#include "engine/game_engine/ClientLink.h"
#include "engine/game_engine/GameEngineLink.h"
#include "engine/pawn/Player.h"
#include "tests/engine/pawn/ControllerWorld.h"

namespace
{
	// The engine's command interpreter: takes "Probe" while it knows it,
	// and prints what it ran.
	struct FProbeEngine : FGameEngineLink
	{
		bool Knows = false;
		UBOOL Exec(const TCHAR* Cmd, FOutputDevice& Ar) override
		{
			if (!Knows || std::string(Cmd) != "Probe")
				return 0;
			ControllerWorld::Heard.push_back("Engine Probe");
			Ar.Log("engine ran Probe");
			return 1;
		}
	};

	// A client with one viewport, which runs what it is given.
	struct FProbeClient : FClientLink
	{
		UObject* Viewport = nullptr;
		AActor* ViewportActor = nullptr;
		bool HasClient() override { return true; }
		INT GetViewportCount() override { return 1; }
		UObject* GetViewport(INT) override { return Viewport; }
		AActor* GetViewportActor(UObject*) override { return ViewportActor; }
		UBOOL ViewportExec(UObject*, const TCHAR* Cmd, FOutputDevice& Ar) override
		{
			Ar.Logf("viewport ran %s", Cmd);
			return 1;
		}
	};

	// The handlers in the order the chain offers a command to them.
	enum EHandler
	{
		H_Game,
		H_First,
		H_Second,
		H_Controller,
		H_Input,
		H_Pawn,
		H_Weapon,
		H_Item,
		H_Engine,
		H_Third,
		H_Count,
	};
	const char* const HandlerNames[H_Count] = {"Game", "First", "Second", "Controller", "Input", "Pawn", "Weapon", "Item", "Engine", "Third"};

	struct PlayerObject : ControllerWorld
	{
		FProbeEngine Engine;

		void SetUp() override
		{
			ControllerWorld::SetUp();
			SetGameEngineLink(&Engine);
			// Any object stands for the engine the level belongs to.
			Level->Engine = Map;
		}
		void TearDown() override
		{
			Level->Engine = nullptr;
			SetGameEngineLink(nullptr);
			EngineRunning = 0;
			ControllerWorld::TearDown();
		}

		UClass* ClassOf(const TCHAR* Name, UClass* Super, bool Knows)
		{
			if (!Knows)
				return Super;
			UClass* Class = FindObject<UClass>(Map, Name);
			return Class ? Class : RecordingClass(Name, Super, {{"Probe", nullptr}}, FF_Exec);
		}
		UPlayer* NewSeat(const std::string& Name)
		{
			UClass* Seat = FindObject<UClass>(Map, "TestSeat");
			if (!Seat)
				Seat = RecordingClass("TestSeat", UPlayer::GetClassObject(), {});
			return (UPlayer*)UObject::ConstructObject(Seat, Map, FName(Name.c_str(), FNAME_Add));
		}
		// A seat whose controller and surroundings have each handler that
		// Knows marks take "Probe"; the others are there but do not know
		// it (the game and the controller's objects are left out).
		UPlayer* Build(INT Case, DWORD Knows, bool WithPawn)
		{
			auto Named = [&](EHandler H) { return std::string(HandlerNames[H]) + std::to_string(Case); };
			auto Has = [&](EHandler H) { return (Knows & (1u << H)) != 0; };
			auto Object = [&](EHandler H) -> UObject* {
				if (!Has(H))
					return nullptr;
				return UObject::ConstructObject(ClassOf("ProbeObject", UObject::GetClassObject(), true), Map, FName(Named(H).c_str(), FNAME_Add));
			};
			APlayerController* C = (APlayerController*)SpawnOf(
				ClassOf("ProbeController", APlayerController::GetClassObject(), Has(H_Controller)), Named(H_Controller).c_str());
			UPlayer* Seat = NewSeat("Seat" + std::to_string(Case));
			C->SetPlayer(Seat);
			Info->Game = Has(H_Game) ? SpawnOf(ClassOf("ProbeGame", AGameInfo::GetClassObject(), true), Named(H_Game).c_str()) : nullptr;
			C->FirstCompanion = Object(H_First);
			C->SecondCompanion = Object(H_Second);
			C->PlayerInput = Object(H_Input);
			C->ThirdCompanion = Object(H_Third);
			if (WithPawn)
			{
				APawn* P = (APawn*)SpawnOf(ClassOf("ProbePawn", APawn::GetClassObject(), Has(H_Pawn)), Named(H_Pawn).c_str());
				C->Possess(P);
				P->Weapon = SpawnOf(ClassOf("ProbeWeapon", AWeapon::GetClassObject(), Has(H_Weapon)), Named(H_Weapon).c_str());
				P->SelectedItem = SpawnOf(ClassOf("ProbeItem", AInventory::GetClassObject(), Has(H_Item)), Named(H_Item).c_str());
			}
			Engine.Knows = Has(H_Engine);
			return Seat;
		}
	};
}

TEST_F(PlayerObject, CommandReachesTheFirstHandlerOfTheChainThatKnowsIt)
{
	const DWORD All = (1u << H_Count) - 1;
	struct
	{
		DWORD Knows;
		bool WithPawn;
		INT Expected; // the handler that runs it, H_Count for none
	} Cases[H_Count + 3] = {};
	// Each handler in turn is the first that knows the command: all those
	// behind it know it too.
	for (INT h = 0; h < H_Count; h++)
		Cases[h] = {All & ~((1u << h) - 1), true, h};
	// Without a pawn its step is skipped and the engine still sees it.
	Cases[H_Count] = {(1u << H_Pawn) | (1u << H_Weapon) | (1u << H_Item) | (1u << H_Engine) | (1u << H_Third), false, H_Engine};
	// The third companion object comes after the engine.
	Cases[H_Count + 1] = {1u << H_Third, false, H_Third};
	// Nobody knows it: it is refused and nothing runs.
	Cases[H_Count + 2] = {0, true, H_Count};

	for (INT i = 0; i < (INT)(sizeof(Cases) / sizeof(Cases[0])); i++)
	{
		SCOPED_TRACE(i);
		UPlayer* Seat = Build(i, Cases[i].Knows, Cases[i].WithPawn);
		Heard.clear();
		FStringOutputDevice Output;
		const UBOOL Taken = Seat->Exec("Probe", Output);
		if (Cases[i].Expected == H_Count)
		{
			EXPECT_EQ(Taken, 0);
			EXPECT_TRUE(Heard.empty());
			continue;
		}
		EXPECT_EQ(Taken, 1);
		const std::string Who = Cases[i].Expected == H_Engine ? "Engine" : HandlerNames[Cases[i].Expected] + std::to_string(i);
		EXPECT_EQ(Heard, std::vector<std::string>({Who + " Probe"}));
	}
}

TEST_F(PlayerObject, SeatWithoutControllerRefusesEveryCommand)
{
	Engine.Knows = true;
	UPlayer* Seat = NewSeat("Empty");
	FStringOutputDevice Output;
	EXPECT_EQ(Seat->Exec("Probe", Output), 0);
	EXPECT_TRUE(Heard.empty());
}

TEST_F(PlayerObject, ConsoleCommandAnswersWhatThePlayersHandlerPrinted)
{
	UPlayer* Seat = Build(0, 1u << H_Engine, true);
	APlayerController* C = Seat->Actor;
	ASSERT_NE(C, nullptr);
	EXPECT_EQ(std::string(*C->ConsoleCommand("Probe")), "engine ran Probe");
	Engine.Knows = false;
	EXPECT_EQ(std::string(*C->ConsoleCommand("Probe")), "");
}

TEST_F(PlayerObject, GoingPlayerTakesItsControllerUnlessItsModeKeepsIt)
{
	const struct
	{
		bool Running;
		INT Mode;
		bool ControllerGoes;
		bool Unlinked;
	} Cases[] = {
		{true, 0, true, true},
		{true, 20, false, true},
		{true, 21, false, true},
		{true, 22, true, true},
		// At start-up and shutdown the level cleans up by itself.
		{false, 0, false, false},
	};
	INT i = 0;
	for (const auto& Case : Cases)
	{
		SCOPED_TRACE(i);
		UPlayer* Seat = Build(100 + i++, 0, false);
		APlayerController* C = Seat->Actor;
		ASSERT_NE(C, nullptr);
		C->PlayerMode = Case.Mode;
		EngineRunning = Case.Running;
		UObject::DeleteObject(Seat);
		EngineRunning = 0;
		EXPECT_EQ(C->IsPendingDelete() != 0, Case.ControllerGoes);
		EXPECT_EQ(C->Player == nullptr, Case.Unlinked);
		// The seat is gone either way.
		C->Player = nullptr;
	}
}

TEST_F(PlayerObject, ConsoleCommandWithoutAPlayerGoesToTheEngineThenTheFirstViewport)
{
	FProbeClient Client;
	SetClientLink(&Client);
	APlayerController* C = Spawn<APlayerController>("Lone");
	Client.Viewport = Map;
	Engine.Knows = true;
	EXPECT_EQ(std::string(*C->ConsoleCommand("Probe")), "engine ran Probe");
	Engine.Knows = false;
	// A viewport without an actor runs nothing.
	EXPECT_EQ(std::string(*C->ConsoleCommand("Probe")), "");
	Client.ViewportActor = C;
	EXPECT_EQ(std::string(*C->ConsoleCommand("Probe")), "viewport ran Probe");
	SetClientLink(nullptr);
}
