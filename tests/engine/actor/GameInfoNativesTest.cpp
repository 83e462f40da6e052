// The game info's, level info's, HUD's and trigger's small natives run
// from assembled script: kill messages, spectating and server travel, the
// network number, the level's address, the entry-level test, detail
// changes, the HUD's debug line and which actors a trigger answers to.
#include "core/base/CoreGlobals.h"
#include "engine/game_engine/EngineClasses.h"
#include "engine/actor/GameInfos.h"
#include "engine/actor/GameplayActors.h"
#include "engine/actor/Triggers.h"
#include "engine/framework/HUD.h"
#include "engine/game_engine/GameEngineLink.h"
#include "engine/level/NetDriverLink.h"
#include "tests/engine/pawn/ControllerWorld.h"

#include <string>

namespace
{
	enum : INT
	{
		NATIVE_CanSpectate = 3400,
		NATIVE_PreServerTravel,
		NATIVE_GetNetworkNumber,
		NATIVE_ParseKillMessage,
		NATIVE_GetAddressURL,
		NATIVE_GetLocalURL,
		NATIVE_IsEntry,
		NATIVE_DetailChange,
		NATIVE_Draw3DLine,
		NATIVE_IsRelevantVol,
	};

	// A net driver that counts its pre-travel calls and names its address.
	struct FTravelNetLink : FNetDriverLink
	{
		INT PreTravels = 0;
		void PreTravel(UObject* Driver) override { PreTravels += Driver != nullptr; }
		void GetNetworkNumber(UObject* Driver, FString& Out) override
		{
			if (Driver)
				Out = FString::Printf("%02X.%02X.%02X.%02X.%02X.%02X", 2, 0, 0x7f, 0, 0, 3);
		}
	};

	// A game engine whose current and entry levels the test sets; only
	// the object named GameEngine is one.
	struct FEntryEngineLink : FGameEngineLink
	{
		ULevel* Current = nullptr;
		ULevel* Entry = nullptr;
		bool GetGameLevels(UObject* Engine, ULevel*& CurrentLevel, ULevel*& EntryLevel) override
		{
			CurrentLevel = Current;
			EntryLevel = Entry;
			return Engine && std::string(Engine->GetName()) == "GameEngine";
		}
	};

	// A game mode that lets nobody watch the actor named "Secret".
	class ASpectateGame : public AGameInfo
	{
		DECLARE_CLASS(ASpectateGame, AGameInfo, UObject)
	public:
		ASpectateGame() {}
		UBOOL CanSpectate(AActor* Viewer, UBOOL bOnlySpectator, AActor* ViewTarget) override
		{
			return Viewer && bOnlySpectator && !(ViewTarget && std::string(ViewTarget->GetName()) == "Secret");
		}
	};
	IMPLEMENT_CLASS(ASpectateGame, "EngineTest", "SpectateGame", 0)

	struct GameInfoNatives : public ControllerWorld
	{
		FTravelNetLink Net;
		FEntryEngineLink Engine;

		void SetUp() override
		{
			ControllerWorld::SetUp();
			const struct
			{
				INT Number;
				const TCHAR* Name;
			} Natives[] = {
				{NATIVE_CanSpectate, "intAGameInfoexecCanSpectate"},
				{NATIVE_PreServerTravel, "intAGameInfoexecPreServerTravel"},
				{NATIVE_GetNetworkNumber, "intAGameInfoexecGetNetworkNumber"},
				{NATIVE_ParseKillMessage, "intAGameInfoexecParseKillMessage"},
				{NATIVE_GetAddressURL, "intALevelInfoexecGetAddressURL"},
				{NATIVE_GetLocalURL, "intALevelInfoexecGetLocalURL"},
				{NATIVE_IsEntry, "intALevelInfoexecIsEntry"},
				{NATIVE_DetailChange, "intALevelInfoexecDetailChange"},
				{NATIVE_Draw3DLine, "intAHUDexecDraw3DLine"},
				{NATIVE_IsRelevantVol, "intATriggerexecIsRelevantVol"},
			};
			for (const auto& N : Natives)
			{
				FNativeRow* Row = FindEngineNative(N.Name);
				ASSERT_NE(Row, nullptr) << N.Name;
				RegisterNative(N.Number, Row->Routine);
			}
			SetNetDriverLink(&Net);
			SetGameEngineLink(&Engine);
		}
		void TearDown() override
		{
			SetNetDriverLink(nullptr);
			SetGameEngineLink(nullptr);
			ControllerWorld::TearDown();
		}
		std::string RunText(UObject* Self, FScriptAssembler& Code)
		{
			FString Text;
			RunScriptStatements(Self, Map, Code, 1, &Text, sizeof(Text));
			return *Text;
		}
		INT RunInt(UObject* Self, FScriptAssembler& Code, INT Statements = 1)
		{
			INT Value = -7;
			RunScriptStatements(Self, Map, Code, Statements, &Value, sizeof(Value));
			return Value;
		}
		INT Native0(UObject* Self, INT Number)
		{
			FScriptAssembler Code;
			Code.Native(Number).EndParms();
			return RunInt(Self, Code);
		}
	};
}

TEST_F(GameInfoNatives, KillMessagesTakeTheFirstOfEachPlaceholder)
{
	AGameInfo* Game = Spawn<AGameInfo>("Game");
	const struct
	{
		const TCHAR* Message;
		const char* Expected;
	} Cases[] = {
		{"%k killed %o", "Ann killed Bob"},
		{"%o was killed by %k", "Bob was killed by Ann"},
		{"%o fell", "Bob fell"},
		{"%k and %k", "Ann and %k"},
		{"%o, %o", "Bob, %o"},
		{"no names", "no names"},
		{"", ""},
		{"%", "%"},
		{"100%kill", "100Annill"},
	};
	for (const auto& C : Cases)
	{
		FScriptAssembler Code;
		Code.Native(NATIVE_ParseKillMessage).StringConst("Ann").StringConst("Bob").StringConst(C.Message).EndParms();
		EXPECT_EQ(RunText(Game, Code), C.Expected) << C.Message;
	}
	// The victim step looks at the message as the killer step left it: a
	// killer name holding "%o" takes the victim's name.
	FScriptAssembler Code;
	Code.Native(NATIVE_ParseKillMessage).StringConst("%o").StringConst("Bob").StringConst("%k hit %o").EndParms();
	EXPECT_EQ(RunText(Game, Code), "Bob hit %o");
}

TEST_F(GameInfoNatives, SpectatingAsksTheGameModeAndServerTravelAlwaysAnswersTrue)
{
	AGameInfo* Plain = Spawn<AGameInfo>("Plain");
	ASpectateGame* Mode = Spawn<ASpectateGame>("Mode");
	AActor* Viewer = Spawn<APlayerController>("Viewer");
	AActor* Secret = Spawn<AActor>("Secret");
	AActor* Open = Spawn<AActor>("Open");
	const struct
	{
		AGameInfo* Game;
		AActor* Viewer;
		bool bOnlySpectator;
		AActor* Target;
		INT Expected;
	} Cases[] = {
		{Plain, nullptr, false, nullptr, 1},
		{Plain, Viewer, true, Secret, 1},
		{Mode, Viewer, true, Open, 1},
		{Mode, Viewer, true, Secret, 0},
		{Mode, Viewer, false, Open, 0},
		{Mode, nullptr, true, Open, 0},
	};
	for (const auto& C : Cases)
	{
		FScriptAssembler Code;
		Code.Native(NATIVE_CanSpectate);
		C.Viewer ? Code.ObjectConst(C.Viewer) : Code.Token(Tok::NoObject);
		Code.Token(C.bOnlySpectator ? Tok::True : Tok::False);
		C.Target ? Code.ObjectConst(C.Target) : Code.Token(Tok::NoObject);
		Code.EndParms();
		EXPECT_EQ(RunInt(C.Game, Code), C.Expected) << C.Game->GetName() << " " << C.bOnlySpectator;
	}

	// Server travel: true with or without a net driver; the driver's
	// pre-travel runs only online.
	EXPECT_EQ(Native0(Plain, NATIVE_PreServerTravel), 1);
	EXPECT_EQ(Net.PreTravels, 0);
	Level->NetDriver = Map;
	EXPECT_EQ(Native0(Plain, NATIVE_PreServerTravel), 1);
	EXPECT_EQ(Net.PreTravels, 1);
	BuildConfig = BUILD_Offline;
	EXPECT_EQ(Native0(Plain, NATIVE_PreServerTravel), 1);
	EXPECT_EQ(Net.PreTravels, 1);
	Level->NetDriver = nullptr;
}

TEST_F(GameInfoNatives, NetworkNumberComesFromTheNetDriverOnline)
{
	AGameInfo* Game = Spawn<AGameInfo>("Game");
	FScriptAssembler Code;
	Code.Native(NATIVE_GetNetworkNumber).EndParms();
	EXPECT_EQ(RunText(Game, Code), "") << "no net driver";
	Level->NetDriver = Map;
	EXPECT_EQ(RunText(Game, Code), "02.00.7F.00.00.03");
	BuildConfig = BUILD_Offline;
	EXPECT_EQ(RunText(Game, Code), "") << "the offline build has no network";
	Level->NetDriver = nullptr;
}

TEST_F(GameInfoNatives, LevelAddressAndLocalURL)
{
	Level->URL.Host = "00.1A.2B.3C.4D.5E";
	Level->URL.Port = 7777;
	Level->URL.Map = "M01_BEACH.jexmap";
	FScriptAssembler Address;
	Address.Native(NATIVE_GetAddressURL).EndParms();
	EXPECT_EQ(RunText(Info, Address), "00.1A.2B.3C.4D.5E:7777");
	Level->URL.Port = -1;
	EXPECT_EQ(RunText(Info, Address), "00.1A.2B.3C.4D.5E:-1");

	FScriptAssembler Local;
	Local.Native(NATIVE_GetLocalURL).EndParms();
	EXPECT_EQ(RunText(Info, Local), std::string(*Level->URL.ToString(0)));
	EXPECT_NE(RunText(Info, Local).find("M01_BEACH.jexmap"), std::string::npos);
}

TEST_F(GameInfoNatives, EntryLevelIsTheGameEnginesOwn)
{
	UObject* GameEngine = UObject::CreatePackage(nullptr, "GameEngine");
	UObject* OtherEngine = UObject::CreatePackage(nullptr, "EditorEngine");
	ULevel* Mission = (ULevel*)UObject::ConstructObject(ULevel::GetClassObject(), Map, FName("Mission"), 0);
	const struct
	{
		UObject* LevelEngine;
		ULevel* Current;
		ULevel* Entry;
		INT Expected;
	} Cases[] = {
		{nullptr, Level, Level, 0},        // no engine
		{OtherEngine, Level, Level, 0},    // not a game engine
		{GameEngine, Level, Level, 1},     // the entry level is current
		{GameEngine, Mission, Level, 0},   // a mission level is current
		{GameEngine, Mission, nullptr, 1}, // no entry level at all
		{GameEngine, nullptr, nullptr, 1},
	};
	for (const auto& C : Cases)
	{
		Level->Engine = C.LevelEngine;
		Engine.Current = C.Current;
		Engine.Entry = C.Entry;
		EXPECT_EQ(Native0(Info, NATIVE_IsEntry), C.Expected) << (C.LevelEngine ? C.LevelEngine->GetName() : "none");
	}
	// A level info without a level.
	ALevelInfo* Loose = (ALevelInfo*)UObject::ConstructObject(ALevelInfo::GetClassObject(), Map, FName("Loose"), 0);
	EXPECT_EQ(Native0(Loose, NATIVE_IsEntry), 0);
	Level->Engine = nullptr;
}

TEST_F(GameInfoNatives, DetailChangeAndTheHudLineTakeTheirOperands)
{
	AActor* Other = Spawn<AActor>("Other");
	Other->CachedDetail = 3;
	Info->DetailMode = 0;
	// Each native must step exactly past its operands for the last
	// statement to run.
	AHUD* Hud = Spawn<AHUD>("Hud");
	FScriptAssembler Line;
	Line.Native(NATIVE_Draw3DLine).VectorConst(1.f, 2.f, 3.f).VectorConst(4.f, 5.f, 6.f).IntConst(0x7f00ff00).EndParms();
	Line.IntConst(41);
	EXPECT_EQ(RunInt(Hud, Line, 2), 41);

	FScriptAssembler Detail;
	Detail.Native(NATIVE_DetailChange).ByteConst(2).EndParms();
	Detail.IntConst(42);
	EXPECT_EQ(RunInt(Info, Detail, 2), 42);
	EXPECT_EQ(Info->DetailMode, 2);
	EXPECT_EQ(Other->CachedDetail, 0) << "every actor works its detail out again";
}

TEST_F(GameInfoNatives, TriggerRelevanceByType)
{
	ATrigger* Trigger = Spawn<ATrigger>("Trigger");
	APawn* Walker = Spawn<APawn>("Walker");
	APawn* Played = Spawn<APawn>("Played");
	APawn* Scripted = Spawn<APawn>("Scripted");
	APlayerController* Human = Spawn<APlayerController>("Human");
	AAIController* Mind = Spawn<AAIController>("Mind");
	// A pawn is what carries the pawn kind flag (its script defaults set
	// it); Unflagged is a pawn whose flag is cleared.
	for (APawn* P : {Walker, Played, Scripted})
		P->ActorFlags1 |= AActor::bIsPawn;
	APawn* Unflagged = Spawn<APawn>("Unflagged");
	Unflagged->ActorFlags1 &= ~AActor::bIsPawn;
	Unflagged->Controller = Human;
	Played->Controller = Human;
	Scripted->Controller = Mind;
	// The controller's own player flag (bit 1 of its flag word) is the
	// script's; the kind flag is every player controller's.
	Mind->ControllerFlags |= 1u << 1;
	AProjectile* Shot = Spawn<AProjectile>("Shot");
	AProjectile* Graze = Spawn<AProjectile>("Graze");
	Shot->Damage = 50.f;
	Graze->Damage = 49.99f;
	AActor* Thing = Spawn<AActor>("Thing");
	const struct
	{
		BYTE Type;
		UClass* Proximity;
		AActor* Other;
		INT Expected;
	} Cases[] = {
		{0, nullptr, Scripted, 1}, // the controller's own flag
		{0, nullptr, Played, 0},
		{0, nullptr, Walker, 0},
		{1, nullptr, Walker, 1},
		{1, nullptr, Human, 0},
		{1, nullptr, Unflagged, 0},
		{5, nullptr, Unflagged, 0},
		{1, nullptr, nullptr, 0},
		{2, APawn::GetClassObject(), Played, 1},
		{2, APawn::GetClassObject(), Thing, 0},
		{2, AActor::GetClassObject(), Thing, 1},
		{2, nullptr, Thing, 0},
		{2, nullptr, Walker, 0},
		{3, nullptr, Thing, 1},
		{3, nullptr, nullptr, 1},
		{4, nullptr, Shot, 1},
		{4, nullptr, Graze, 0},
		{4, nullptr, Walker, 0},
		{5, nullptr, Played, 1}, // the kind flag
		{5, nullptr, Scripted, 0},
		{5, nullptr, Human, 0},
		{6, nullptr, Thing, 0},
		{255, nullptr, Played, 0},
	};
	Trigger->DamageThreshold = 50.f;
	for (const auto& C : Cases)
	{
		Trigger->TriggerType = C.Type;
		Trigger->ClassProximityType = C.Proximity;
		FScriptAssembler Code;
		Code.Native(NATIVE_IsRelevantVol);
		C.Other ? Code.ObjectConst(C.Other) : Code.Token(Tok::NoObject);
		Code.EndParms();
		const char* Name = C.Other ? C.Other->GetName() : "none";
		EXPECT_EQ(RunInt(Trigger, Code), C.Expected) << "type " << (INT)C.Type << " " << Name;
		// Touching follows relevance unless both gate bits are set.
		Trigger->TriggerFlags = ATrigger::bTouchGateA;
		EXPECT_EQ(Trigger->AcceptsToucher(C.Other), C.Expected) << "type " << (INT)C.Type << " " << Name;
		Trigger->TriggerFlags = ATrigger::bTouchGateB;
		EXPECT_EQ(Trigger->AcceptsToucher(C.Other), C.Expected) << "type " << (INT)C.Type << " " << Name;
		Trigger->TriggerFlags = ATrigger::bTouchGateA | ATrigger::bTouchGateB;
		EXPECT_EQ(Trigger->AcceptsToucher(C.Other), 0) << "type " << (INT)C.Type << " " << Name;
		Trigger->TriggerFlags = 0;
	}
}
