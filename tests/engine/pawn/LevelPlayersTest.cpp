// A viewport gets its camera and a player logs into the game: the camera
// of the viewport's name or a new one, the login through the game rules,
// the player's online identity (whose XUID reaches a client command only
// when it is a plain identity) and the inventory restored from the travel
// list.
#include "core/base/CoreGlobals.h"
#include "core/script/Script.h"
#include "devkit/script/ScriptBuilder.h"
#include "engine/game_engine/EngineClasses.h"
#include "engine/actor/GameClassBases.h"
#include "engine/actor/GameInfos.h"
#include "engine/game_engine/ClientLink.h"
#include "engine/level/Level.h"
#include "engine/pawn/Controllers.h"
#include "engine/pawn/PawnLink.h"
#include "tests/support/PackageFixture.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace
{
	// RecordPlayerEvent(name Event): appends "Self Event;".
	constexpr INT NATIVE_RecordPlayerEvent = 3131;
	// Script events and the game rules both append here, so one string shows their order relative
	// to each other. It outlives a test, which is why SetUp clears it.
	std::string PlayerLog;

	// Reads its parameters in the order AddRecorderEvents assembles them: one name, then the end
	// mark. The end mark has to be consumed too, or the script would go on from the wrong byte.
	DWORD execRecordPlayerEvent(UObject* Self, FFrame& Stack, void*)
	{
		const FName Event = Stack.ReadNameParm();
		Stack.SkipEndOfParms();
		PlayerLog += std::string(Self->GetName()) + " " + Event.ToText() + ";";
		return NR_NoValue;
	}

	// The client: viewports are objects named "Viewport..."; commands are
	// recorded and "XLIVE IS_GUEST" answers GuestReply.
	struct FPlayersClient : FClientLink
	{
		std::vector<std::string> Commands;
		// Handed back word for word, so a test chooses the spelling, such as "true" or "TRUE".
		std::string GuestReply;
		bool IsViewport(UObject* Player) override { return Player && std::string(Player->GetName()).rfind("Viewport", 0) == 0; }
		void Exec(const TCHAR* Cmd, FString& Reply) override
		{
			Commands.push_back(Cmd);
			// Position 0 makes rfind test the start of the text only. Any other command leaves
			// Reply as the caller passed it.
			if (std::string(Cmd).rfind("XLIVE IS_GUEST ", 0) == 0)
				Reply = GuestReply.c_str();
		}
	};
	// The player objects' controllers, and an input class.
	struct FPlayersPawns : FPawnLink
	{
		// While this is null, a player whose script makes no input object stays without one.
		UClass* InputClass = nullptr;
		UClass* GetPlayerInputClass() override { return InputClass; }
	};
	// The game rules: Login spawns a controller of ControllerClass (and,
	// with PawnClass, its pawn), or refuses with "Server full".
	struct FPlayersGame : FGameInfoLink
	{
		// Login spawns into this level, so it must be set before the first login.
		ULevel* Level = nullptr;
		UClass* ControllerClass = nullptr;
		// Null gives a controller without a pawn, and then no inventory is restored.
		UClass* PawnClass = nullptr;
		// When set, it is returned in place of a new controller, which is how a test gets a login
		// that spawns nothing. Refuse is looked at first and wins over it.
		AActor* ExistingController = nullptr;
		bool Refuse = false;
		// Counts only the logins that spawn, so the numbers in the names have no gaps after a
		// refused or reused one.
		INT Logins = 0;
		std::vector<std::string> Calls;
		AActor* Login(AGameInfo*, const FString& Portal, const FString& Options, FString& Error) override
		{
			// Recorded before the outcome is decided, so a refused login leaves its entry too.
			Calls.push_back(std::string("Login ") + *Portal + " " + *Options);
			if (Refuse)
			{
				Error = "Server full";
				return nullptr;
			}
			if (ExistingController)
				return ExistingController;
			// Each login's actors have names of their own: Player0, Soldier0,
			// Player1 ...
			const std::string Number = std::to_string(Logins++);
			APlayerController* C = (APlayerController*)Level->SpawnActor(ControllerClass, FName(("Player" + Number).c_str(), FNAME_Add),
				FVector(0.f, 0.f, 0.f), FRotator());
			// The pawn gets a place and a yaw other than zero, so a test can tell that a restored
			// item took them over from it.
			if (C && PawnClass)
				C->Pawn = (APawn*)Level->SpawnActor(PawnClass, FName(("Soldier" + Number).c_str(), FNAME_Add), FVector(10.f, 20.f, 30.f),
					FRotator(0, 16384, 0));
			return C;
		}
		void PostLogin(AGameInfo*, AActor* Controller) override { Calls.push_back(std::string("PostLogin ") + Controller->GetName()); }
		// Writes to both logs: Calls keeps the arguments, while PlayerLog shows that the call
		// falls between the TravelPreAccept and TravelPostAccept events.
		void AcceptInventory(AGameInfo*, AActor* Pawn, bool bNewActors) override
		{
			Calls.push_back(std::string("AcceptInventory ") + Pawn->GetName() + (bNewActors ? " new" : " old"));
			PlayerLog += "AcceptInventory;";
		}
	};

	// A level with game rules, and script classes that log the events they receive. The client,
	// pawn and game links are replaced by members of the fixture, which tests adjust before they
	// call Login.
	struct LevelPlayers : public testing::Test
	{
		// Its name is part of the travel texts: "CLASS=PlayMap.TestItem" is looked up in this
		// package.
		UPackage* Map = nullptr;
		ULevel* Level = nullptr;
		ALevelInfo* Info = nullptr;
		UClass* PlayerClass = nullptr;
		UClass* CameraClass = nullptr;
		UClass* PawnClass = nullptr;
		UClass* ItemClass = nullptr;
		FPlayersClient Client;
		FPlayersPawns Pawns;
		FPlayersGame Game;

		void SetUp() override
		{
			StartPackageSystem();
			RegisterEngineClasses();
			// The recorder functions made below call this native by number.
			RegisterNative(NATIVE_RecordPlayerEvent, &execRecordPlayerEvent);
			ScriptingEnabled = 1;
			PlayerLog.clear();
			Map = UObject::CreatePackage(nullptr, "PlayMap");
			Level = (ULevel*)UObject::ConstructObject(ULevel::GetClassObject(), Map, FName("Level"), 0);
			Info = (ALevelInfo*)Level->SpawnActor(ALevelInfo::GetClassObject(), FName("Info"), FVector(0.f, 0.f, 0.f), FRotator());
			ASSERT_NE(Info, nullptr);
			Info->LevelFlags |= ALevelInfo::bBegunPlay;
			Info->Game = Level->SpawnActor(AGameInfo::GetClassObject(), FName("Game"), FVector(0.f, 0.f, 0.f), FRotator());
			ASSERT_NE(Info->Game, nullptr);
			// AddRecorderEvents gives each class a function for every one of these names, whether
			// or not that class is ever sent the event.
			const TCHAR* Events[] = {"InitInputSystem", "TravelPreAccept", "TravelPostAccept", "PlayerGiven"};
			PlayerClass = MakeRecorder("TestPlayer", APlayerController::GetClassObject(), Events);
			CameraClass = MakeRecorder("TestCamera", ACamera::GetClassObject(), Events);
			PawnClass = MakeRecorder("TestPawn", AActor::GetClassObject(), Events);
			((AActor*)PawnClass->GetDefaultObject())->ActorFlags1 |= AActor::bIsPawn;
			// A travelling item: Ammo has three elements, Pair two, Buddy
			// names another item; Secret does not travel.
			ItemClass = MakeScriptClass(Map, "TestItem", AActor::GetClassObject());
			// The element counts matter to the travel tests: index 2 exists in Ammo but not in
			// Pair.
			AddProperty<UIntProperty>(ItemClass, "Ammo", PF_Travel, 3);
			AddProperty<UIntProperty>(ItemClass, "Pair", PF_Travel, 2);
			AddProperty<UIntProperty>(ItemClass, "Secret", 0, 1);
			((UObjectProperty*)AddProperty<UObjectProperty>(ItemClass, "Buddy", PF_Travel))->ObjectClass = AActor::GetClassObject();
			// Holder names a pawn only.
			((UObjectProperty*)AddProperty<UObjectProperty>(ItemClass, "Holder", PF_Travel))->ObjectClass = PawnClass;
			// Events go in before the class is finished, as in MakeRecorder.
			AddRecorderEvents(ItemClass, Events);
			FinishScriptClass(ItemClass);
			((AActor*)ItemClass->GetDefaultObject())->Role = AActor::ROLE_Authority;
			Game.Level = Level;
			Game.ControllerClass = PlayerClass;
			SetClientLink(&Client);
			SetPawnLink(&Pawns);
			SetGameInfoLink(&Game);
		}
		void TearDown() override
		{
			// The links point at members of this fixture, so they have to go before it is
			// destroyed.
			SetClientLink(nullptr);
			SetPawnLink(nullptr);
			SetGameInfoLink(nullptr);
			ScriptingEnabled = 0;
			StopPackageSystem();
		}
		// Each function does nothing but pass its own name to the recorder native. N is deduced
		// from the array, so the list can grow without a separate count.
		template<INT N> void AddRecorderEvents(UClass* C, const TCHAR* const (&Events)[N])
		{
			for (const TCHAR* Event : Events)
			{
				UFunction* F = MakeFunction(C, Event);
				LinkFunction(F);
				FScriptAssembler Code;
				Code.Native(NATIVE_RecordPlayerEvent).NameConst(Event).EndParms();
				Code.ReturnNothing();
				Code.Byte(0x53);
				Code.InstallInto(F);
			}
		}
		// The role is set on the default object, so actors spawned from the class start with
		// authority.
		template<INT N> UClass* MakeRecorder(const TCHAR* Name, UClass* Super, const TCHAR* const (&Events)[N])
		{
			UClass* C = MakeScriptClass(Map, Name, Super);
			AddRecorderEvents(C, Events);
			FinishScriptClass(C);
			((AActor*)C->GetDefaultObject())->Role = AActor::ROLE_Authority;
			return C;
		}
		// Runs the whole login for a viewport: the text is parsed as a URL and handed to
		// SpawnPlayActor. A refusal gives null, with the reason in ErrorOut if the caller asked
		// for it.
		APlayerController* Login(const TCHAR* URLText, FString* ErrorOut = nullptr)
		{
			FURL URL(nullptr, URLText, TK_Absolute);
			FString Error;
			UObject* Viewport = UObject::CreatePackage(Map, "Viewport0");
			AActor* Result = Level->SpawnPlayActor(Viewport, 2, URL, Error);
			if (ErrorOut)
				*ErrorOut = Error;
			return Cast<APlayerController>(Result);
		}
	};
}

TEST_F(LevelPlayers, AViewportTakesTheUnownedCameraOfItsNameElseANewOne)
{
	UObject* Viewport = UObject::CreatePackage(Map, "Viewport7");
	UObject* Other = UObject::CreatePackage(Map, "Viewport9");
	// An owned camera of the name is passed over; the free one is taken.
	ACamera* Owned = (ACamera*)Level->SpawnActor(CameraClass, FName("Owned"), FVector(0.f, 0.f, 0.f), FRotator());
	ACamera* Free = (ACamera*)Level->SpawnActor(CameraClass, FName("Free"), FVector(0.f, 0.f, 0.f), FRotator());
	ASSERT_TRUE(Owned && Free);
	// Both cameras carry the viewport's name as their tag, so only the Player reference tells the
	// owned one from the free one.
	Owned->Tag = Free->Tag = FName("Viewport7");
	Owned->Player = Other;
	// A class that has nothing to do with input will do, because the test only checks which class
	// the object was made from and who its outer is.
	Pawns.InputClass = USoundProps::GetClassObject();
	// Drops anything logged while the cameras were set up, so the comparison below sees only
	// SpawnViewActor.
	PlayerLog.clear();

	EXPECT_EQ(Level->SpawnViewActor(Viewport), Free);
	EXPECT_EQ(PlayerLog, "Free InitInputSystem;") << "asked for its input system first";
	EXPECT_EQ(Free->Player, Viewport);
	ASSERT_NE(Free->PlayerInput, nullptr) << "made when the script made none";
	EXPECT_EQ(Free->PlayerInput->GetClass(), USoundProps::GetClassObject());
	// The camera is the outer of its own input object.
	EXPECT_EQ(Free->PlayerInput->GetOuter(), Free);
	EXPECT_EQ(Free->ShowFlags, 0x33C6844Du);
	EXPECT_EQ(Free->RendMap, 5);
	EXPECT_EQ(Free->Flags & (OF_LoadContextD | OF_LoadContextE), (DWORD)(OF_LoadContextD | OF_LoadContextE));
	EXPECT_FALSE(Free->Flags & OF_ActorMark);
	// The camera that was passed over keeps its player.
	EXPECT_EQ(Owned->Player, Other);

	// No camera of the name: a new one at the fixed spot, looking through
	// itself and tagged with the viewport's name. Without an input class
	// it stays without input.
	Pawns.InputClass = nullptr;
	UObject* Fresh = UObject::CreatePackage(Map, "Viewport8");
	ACamera* Made = Cast<ACamera>(Level->SpawnViewActor(Fresh));
	ASSERT_NE(Made, nullptr);
	EXPECT_NE(Made, Free);
	// The new camera is a plain ACamera, not the recording class of this test, so it writes
	// nothing to PlayerLog.
	EXPECT_EQ(Made->GetClass(), ACamera::GetClassObject());
	EXPECT_EQ(Made->Location.X, -500.f);
	EXPECT_EQ(Made->Location.Y, -300.f);
	EXPECT_EQ(Made->Location.Z, 300.f);
	EXPECT_EQ(Made->Rotation.Yaw, 0);
	EXPECT_EQ(Made->ViewTarget, Made);
	EXPECT_EQ(Made->Tag, FName("Viewport8"));
	EXPECT_EQ(Made->Player, Fresh);
	EXPECT_EQ(Made->PlayerInput, nullptr);
	EXPECT_TRUE(Made->ActorFlags3 & AActor::bIsPlayerController);
}

TEST_F(LevelPlayers, ARefusedLoginGivesNoControllerAndTheGamesText)
{
	Game.Refuse = true;
	FString Error;
	// The URL splits into the map "Dock", the options from the first '?' and the portal after '#'.
	// The rules receive the last two as separate texts.
	EXPECT_EQ(Login("Dock?Name=Able?Team=1#North", &Error), nullptr);
	EXPECT_STREQ(*Error, "Server full");
	// A single entry: after a refusal neither PostLogin nor AcceptInventory is called.
	ASSERT_EQ(Game.Calls.size(), 1u);
	EXPECT_EQ(Game.Calls[0], "Login North ?Name=Able?Team=1") << "the portal, then each option after a '?'";
}

TEST_F(LevelPlayers, TheLoginTakesTheOnlineIdentityAndAsksWhetherTheXuidIsAGuest)
{
	Client.GuestReply = "true";
	// The underscores of the gamer tag become spaces, and the XUID keeps its mix of upper and
	// lower case.
	APlayerController* Player = Login("Dock?XGAMERTAG=Able_Six_2?XUID=0123456789abcDEF?SKILL=12");
	ASSERT_NE(Player, nullptr);
	EXPECT_STREQ(*Player->GamerTag, "Able Six 2");
	EXPECT_STREQ(*Player->XUID, "0123456789abcDEF");
	EXPECT_EQ(Player->Skill, 12);
	EXPECT_TRUE(Player->PlayerControllerFlags & APlayerController::bIsGuest);
	// The whole list is compared, so the login must send exactly this one command.
	EXPECT_EQ(Client.Commands, std::vector<std::string>{"XLIVE IS_GUEST 0123456789abcDEF"});

	// The login binds the player and sets its roles and view.
	EXPECT_EQ(Player->Role, 4);
	EXPECT_EQ(Player->RemoteRole, 2);
	EXPECT_EQ(Player->ShowFlags, 0x334CC80Cu);
	EXPECT_EQ(Player->RendMap, 5);
	ASSERT_NE(Player->Player, nullptr);
	EXPECT_STREQ(Player->Player->GetName(), "Viewport0");
	// With no pawn PostLogin is the last call to the rules; with one, AcceptInventory follows it.
	EXPECT_EQ(Game.Calls.back(), "PostLogin Player0");
	EXPECT_EQ(PlayerLog, "Player0 InitInputSystem;Player0 PlayerGiven;") << "without a pawn nothing travels";
}

TEST_F(LevelPlayers, AnXuidThatIsNotAPlainIdentityNeverReachesTheCommand)
{
	// Text that would add to the command, the wrong length, other letters.
	for (const TCHAR* Xuid : {"0123456789ABCDEF;QUIT", "0123456789ABCDE", "0123456789ABCDEF0", "0123456789ABCDEG", "0123456789 ABCDE"})
	{
		// The five texts fail in different ways. The first begins with 16 good digits but goes on,
		// the next two have 15 and 17 digits, and the last two have the right length of 16 but
		// contain a 'G' and a space.
		SCOPED_TRACE(Xuid);
		// The client lives through all the rounds, so commands from an earlier one would otherwise
		// be counted again.
		Client.Commands.clear();
		// The client would confirm a guest if it were asked, so a clear flag below also shows that
		// it was not.
		Client.GuestReply = "TRUE";
		std::string URL = std::string("Dock?XGAMERTAG=Baker?XUID=") + Xuid;
		APlayerController* Player = Login(URL.c_str());
		ASSERT_NE(Player, nullptr);
		// A refused XUID does not cost the player the gamer tag, which is still taken.
		EXPECT_STREQ(*Player->GamerTag, "Baker");
		EXPECT_STREQ(*Player->XUID, "");
		EXPECT_TRUE(Client.Commands.empty());
		EXPECT_FALSE(Player->PlayerControllerFlags & APlayerController::bIsGuest);
	}
}

TEST_F(LevelPlayers, WithoutAGamerTagTheIdentityIsLeftAsItWas)
{
	// The game hands back a controller that already has an identity.
	APlayerController* Existing = (APlayerController*)Level->SpawnActor(PlayerClass, FName("Known"), FVector(0.f, 0.f, 0.f), FRotator());
	ASSERT_NE(Existing, nullptr);
	Existing->GamerTag = "Old";
	Existing->XUID = "00000000000000AA";
	Existing->Skill = 7;
	Existing->PlayerControllerFlags |= APlayerController::bIsGuest;
	// Without this the login would spawn a fresh controller, and there would be no earlier
	// identity to keep.
	Game.ExistingController = Existing;
	// The URL offers an XUID and a skill but no gamer tag. The tag is emptied, while the other two
	// and the guest flag keep their old values.
	EXPECT_EQ(Login("Dock?XUID=0123456789ABCDEF?SKILL=3"), Existing);
	EXPECT_STREQ(*Existing->GamerTag, "");
	EXPECT_STREQ(*Existing->XUID, "00000000000000AA");
	EXPECT_EQ(Existing->Skill, 7);
	EXPECT_TRUE(Existing->PlayerControllerFlags & APlayerController::bIsGuest);
	EXPECT_TRUE(Client.Commands.empty());
}

// Each entry of the travel list is a text of blocks: a CLASS and NAME line, then properties
// between braces. The Rifle's Buddy names the Knife, whose block comes later, so a reference has
// to work before its target's block has been read. The block with an unknown class must not
// disturb the others.
TEST_F(LevelPlayers, ThePlayersTravelTextRestoresItsInventory)
{
	Game.PawnClass = PawnClass;
	Level->TravelData.Add(FString("Squad"), FString("CLASS=PlayMap.TestItem NAME=Rifle\r\n{\r\n Ammo[2]=5\r\nPair[2]=9\r\nPair[1]=3\r\n"
													"Secret=4\r\nBuddy=Knife\r\n}\r\nCLASS=PlayMap.TestItem NAME=Knife\r\n{\r\nAmmo=8\r\n}\r\n"
													"CLASS=PlayMap.NoSuchClass NAME=Ghost\r\n{\r\nAmmo=1\r\n}\r\n"));
	// The entry was stored as "Squad", so the name is matched without regard to case.
	APlayerController* Player = Login("Dock?Name=SQUAD");
	ASSERT_NE(Player, nullptr);
	AActor* Pawn = reinterpret_cast<AActor*>(Player->Pawn);
	ASSERT_NE(Pawn, nullptr);
	AActor* Rifle = nullptr;
	AActor* Knife = nullptr;
	// Actors stand in the list in the order they were spawned, so the first item found is the
	// Rifle and the second the Knife.
	for (INT i = 0; i < Level->Actors.Num; i++)
		if (Level->Actors[i] && Level->Actors[i]->GetClass() == ItemClass)
			(Rifle ? Knife : Rifle) = Level->Actors[i];
	ASSERT_NE(Rifle, nullptr);
	ASSERT_NE(Knife, nullptr);
	// Reads the element straight from the actor's memory, since the script class has no C++ type:
	// the property's offset plus Element times the size of one element.
	auto Int = [&](AActor* A, const TCHAR* Name, INT Element) {
		UProperty* P = FindField<UProperty>(ItemClass, Name);
		return *(INT*)((BYTE*)A + P->Offset + Element * P->ElementBytes);
	};
	EXPECT_EQ(Int(Rifle, "Ammo", 2), 5);
	// Pair[2]=9 came just before this one in the text. Ignoring it must not stop the lines after
	// it from being read.
	EXPECT_EQ(Int(Rifle, "Pair", 1), 3);
	EXPECT_EQ(Int(Rifle, "Pair", 0), 0) << "element 2 of a two-element property is ignored";
	EXPECT_EQ(Int(Rifle, "Secret", 0), 0) << "only travel properties";
	EXPECT_EQ(Int(Knife, "Ammo", 0), 8);
	EXPECT_EQ(*(AActor**)((BYTE*)Rifle + FindField<UProperty>(ItemClass, "Buddy")->Offset), Knife) << "an actor reference names an item";
	// A restored item belongs to the pawn and appears at its place with its rotation.
	EXPECT_EQ(Rifle->Owner, Pawn);
	EXPECT_EQ(Rifle->Location.Y, 20.f);
	EXPECT_EQ(Rifle->Rotation.Yaw, 16384);
	// The order is the point here. The controller and the pawn hear TravelPreAccept before the
	// items, and the items hear it last first, Knife before Rifle. AcceptInventory then separates
	// this from the TravelPostAccept round, in which the controller comes last.
	EXPECT_EQ(PlayerLog,
		"Player0 InitInputSystem;Player0 TravelPreAccept;Soldier0 TravelPreAccept;" + std::string(Knife->GetName()) + " TravelPreAccept;" +
			Rifle->GetName() + " TravelPreAccept;AcceptInventory;" + Knife->GetName() + " TravelPostAccept;" + Rifle->GetName() +
			" TravelPostAccept;Player0 TravelPostAccept;Player0 PlayerGiven;");
	// The " new" shows that the login told the rules its actors were just spawned.
	EXPECT_EQ(Game.Calls.back(), "AcceptInventory Soldier0 new");
}

TEST_F(LevelPlayers, TravelComesFromTheOnlyEntryInAStandaloneGameAndNeedsNewActors)
{
	Game.PawnClass = PawnClass;
	// The only entry, under a name that the first two logins do not use.
	Level->TravelData.Add(FString("Someone"), FString("CLASS=PlayMap.TestItem NAME=Rifle\r\n{\r\nAmmo[1]=6\r\n}\r\n"));
	// Another player name in a network game finds nothing.
	Info->NetMode = ALevelInfo::NM_ListenServer;
	ASSERT_NE(Login("Dock?Name=Able"), nullptr);
	// Counts over the whole level, so items from earlier logins stay in the sum.
	auto Items = [&] {
		INT Count = 0;
		for (INT i = 0; i < Level->Actors.Num; i++)
			Count += Level->Actors[i] && Level->Actors[i]->GetClass() == ItemClass;
		return Count;
	};
	EXPECT_EQ(Items(), 0);
	// Standalone, the first entry stands in.
	Info->NetMode = ALevelInfo::NM_Standalone;
	ASSERT_NE(Login("Dock?Name=Able"), nullptr);
	// One item after two logins: the networked login added none and the standalone one added the
	// entry's single Rifle.
	EXPECT_EQ(Items(), 1);
	// A login that spawned nothing restores nothing and says so.
	AActor* Pawn = Level->SpawnActor(PawnClass, FName("Veteran"), FVector(0.f, 0.f, 0.f), FRotator());
	APlayerController* Existing = (APlayerController*)Level->SpawnActor(PlayerClass, FName("Returning"), FVector(0.f, 0.f, 0.f), FRotator());
	Existing->Pawn = (APawn*)Pawn;
	Game.ExistingController = Existing;
	// The name now matches the entry exactly, so the reused actors are the only reason why nothing
	// is restored.
	ASSERT_EQ(Login("Dock?Name=Someone"), Existing);
	EXPECT_EQ(Items(), 1);
	EXPECT_EQ(Game.Calls.back(), "AcceptInventory Veteran old");
}

// The two references differ only in the class they allow: Holder takes a TestPawn, Buddy any
// actor. The same name, Knife, is therefore refused for one and accepted for the other.
TEST_F(LevelPlayers, AnActorReferenceTakesOnlyAnItemOfItsOwnClass)
{
	Game.PawnClass = PawnClass;
	// Holder is a pawn reference: the knife is not one, the player's own
	// pawn is.
	Level->TravelData.Add(FString("Squad"), FString("CLASS=PlayMap.TestPawn NAME=Me\r\n{\r\n}\r\nCLASS=PlayMap.TestItem NAME=Rifle\r\n{\r\n"
													"Holder=Knife\r\nBuddy=Knife\r\n}\r\nCLASS=PlayMap.TestItem NAME=Knife\r\n{\r\nHolder=Me\r\n}\r\n"));
	APlayerController* Player = Login("Dock?Name=Squad");
	ASSERT_NE(Player, nullptr);
	AActor* Pawn = reinterpret_cast<AActor*>(Player->Pawn);
	AActor* Rifle = nullptr;
	AActor* Knife = nullptr;
	for (INT i = 0; i < Level->Actors.Num; i++)
		if (Level->Actors[i] && Level->Actors[i]->GetClass() == ItemClass)
			(Rifle ? Knife : Rifle) = Level->Actors[i];
	// All three are dereferenced or compared below, so the test stops here if one is missing.
	ASSERT_TRUE(Pawn && Rifle && Knife);
	auto Ref = [&](AActor* A, const TCHAR* Name) { return *(AActor**)((BYTE*)A + FindField<UProperty>(ItemClass, Name)->Offset); };
	EXPECT_EQ(Ref(Rifle, "Holder"), nullptr) << "an item of another class is not taken";
	EXPECT_EQ(Ref(Rifle, "Buddy"), Knife);
	// The TestPawn block named Me did not give the Knife a second pawn: the name leads to the one
	// the login had already spawned.
	EXPECT_EQ(Ref(Knife, "Holder"), Pawn);
}

TEST_F(LevelPlayers, TheRestOfAnOverlongTravelLineIsNotALineOfItsOwn)
{
	Game.PawnClass = PawnClass;
	// The first 255 characters of the line set Secret (which does not
	// travel); what follows them would set Ammo if it were read as a line.
	const std::string Long = "Secret=" + std::string(255 - 7, '1') + "Ammo[1]=7";
	// "Secret=" is 7 characters, so 248 digits fill the line up to 255 and "Ammo[1]=7" starts
	// right behind them. The Pair line after it shows whether reading resumes at the true start of
	// the next line.
	const std::string Text = "CLASS=PlayMap.TestItem NAME=Rifle\r\n{\r\n" + Long + "\r\nPair[1]=4\r\n}\r\n";
	Level->TravelData.Add(FString("Squad"), FString(Text.c_str()));
	ASSERT_NE(Login("Dock?Name=Squad"), nullptr);
	AActor* Rifle = nullptr;
	for (INT i = 0; i < Level->Actors.Num; i++)
		if (Level->Actors[i] && Level->Actors[i]->GetClass() == ItemClass)
			Rifle = Level->Actors[i];
	ASSERT_NE(Rifle, nullptr);
	auto Int = [&](const TCHAR* Name, INT Element) {
		UProperty* P = FindField<UProperty>(ItemClass, Name);
		return *(INT*)((BYTE*)Rifle + P->Offset + Element * P->ElementBytes);
	};
	// Had the rest been taken for a line of its own, this would be 7.
	EXPECT_EQ(Int("Ammo", 1), 0);
	EXPECT_EQ(Int("Pair", 1), 4) << "the next line is read as before";
}

TEST_F(LevelPlayers, APlayersOwnEmptyTravelEntryIsNotReplacedByAnothers)
{
	Game.PawnClass = PawnClass;
	// Only a standalone game falls back to the first entry, so the mistake this test guards
	// against could not show in a network game.
	Info->NetMode = ALevelInfo::NM_Standalone;
	Level->TravelData.Add(FString("Someone"), FString("CLASS=PlayMap.TestItem NAME=Rifle\r\n{\r\nAmmo[1]=6\r\n}\r\n"));
	// Added second on purpose: the first entry, which a fallback would take, is the other player's
	// and holds a Rifle.
	Level->TravelData.Add(FString("Able"), FString());
	ASSERT_NE(Login("Dock?Name=able"), nullptr);
	INT Count = 0;
	for (INT i = 0; i < Level->Actors.Num; i++)
		Count += Level->Actors[i] && Level->Actors[i]->GetClass() == ItemClass;
	EXPECT_EQ(Count, 0);
}
