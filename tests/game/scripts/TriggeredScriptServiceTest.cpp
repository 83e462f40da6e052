// The triggered script's per-tick service on a script class of the test
// that counts what the service calls: the checkpoint requests half a
// second old, the unpause once, and the death state in stand-alone play
// only, entered once over many ticks.
#include "devkit/game/GameScriptCode.h"
#include "devkit/script/ScriptBuilder.h"
#include "game/scripts/TriggeredScript.h"
#include "tests/game/GamePawnFixture.h"

namespace
{
	// class ServiceCountingScript extends TriggeredScript; each of the
	// service's calls adds one to its counter, and the death state's
	// BeginState to its own.
	struct FServiceCounters
	{
		UClass* Class = nullptr;
		UProperty* Loads = nullptr;
		UProperty* Saves = nullptr;
		UProperty* Commands = nullptr;
		UProperty* DeathEntries = nullptr;
	};

	void AddCountingBody(UFunction* F, UProperty* Counter)
	{
		FScriptAssembler Code;
		Code.Native(GameNative::PostIncrementInt).Instance(Counter).EndParms();
		FinishGameScript(Code, F);
	}

	FServiceCounters MakeServiceCountingScript()
	{
		FServiceCounters C;
		C.Class = MakeScriptClass(UObject::GetTransientPackage(), "ServiceCountingScript", ATriggeredScript::GetClassObject());
		C.Loads = AddProperty<UIntProperty>(C.Class, "Loads");
		C.Saves = AddProperty<UIntProperty>(C.Class, "Saves");
		C.Commands = AddProperty<UIntProperty>(C.Class, "Commands");
		C.DeathEntries = AddProperty<UIntProperty>(C.Class, "DeathEntries");
		for (const auto& [Name, Counter] : {std::pair{"ACTION_Load_KVO2", C.Loads}, std::pair{"ACTION_Save_KVO", C.Saves}})
		{
			UFunction* F = MakeFunction(C.Class, Name, FF_Event);
			LinkFunction(F);
			AddCountingBody(F, Counter);
		}
		UFunction* Command = MakeFunction(C.Class, "ACTION_ConsoleCommand", FF_Event);
		AddParm<UStrProperty>(Command, "Command");
		LinkFunction(Command);
		AddCountingBody(Command, C.Commands);
		UState* Dead = MakeState(C.Class, "PlayerIsDead");
		FScriptAssembler StateCode;
		StateCode.Token(Tok::Stop);
		AddLabelTable(StateCode, Dead, {{"Begin", 0}});
		StateCode.InstallInto(Dead);
		UFunction* Enter = MakeFunction(Dead, "BeginState", FF_Event);
		LinkFunction(Enter);
		AddCountingBody(Enter, C.DeathEntries);
		FinishScriptClass(C.Class);
		// The state declares BeginState, as a compiler marks it.
		Dead->ProbeEventMask |= (QWORD)1 << (NAME_BeginState - 300);
		return C;
	}

	class TriggeredScriptService : public FGamePawnTest
	{
	protected:
		static FServiceCounters Counters;
		ATriggeredScript* Script = nullptr;
		static void SetUpTestSuite()
		{
			FGamePawnTest::SetUpTestSuite();
			Counters = MakeServiceCountingScript();
		}
		void SetUp() override
		{
			FGamePawnTest::SetUp();
			World.Info->TimeSeconds = 100.f;
			Script = (ATriggeredScript*)World.Level->SpawnActor(Counters.Class, FName(), FVector(300.f, 300.f, 46.f), FRotator());
			ASSERT_NE(Script, nullptr);
			Made.push_back(Script);
		}
		void TearDown() override
		{
			World.Info->LevelFlags &= ~ALevelInfo::bPlayerDead;
			World.Info->NetMode = ALevelInfo::NM_Standalone;
			FGamePawnTest::TearDown();
		}
		INT Count(UProperty* P) const { return *(const INT*)((const BYTE*)Script + P->Offset); }
	};
	FServiceCounters TriggeredScriptService::Counters;
}

TEST_F(TriggeredScriptService, RequestsFireHalfASecondOnAndStayArmedUntilCleared)
{
	// The sample world has no local player: no pause command is sent.
	const bool HasLocalPlayer = World.Info->GetLocalPlayerController() != nullptr;
	Script->LoadRequestTime = 99.6f;
	Script->ServiceTick();
	EXPECT_EQ(Count(Counters.Loads), 0) << "0.4 s old";
	Script->LoadRequestTime = 99.4f;
	Script->ServiceTick();
	EXPECT_EQ(Count(Counters.Loads), 1) << "0.6 s old";
	Script->ServiceTick();
	EXPECT_EQ(Count(Counters.Loads), 2) << "the request stays until the script clears it";
	EXPECT_EQ(Count(Counters.Commands), HasLocalPlayer ? 2 : 0);
	Script->LoadRequestTime = 0.f;
	Script->SaveRequestTime = 99.f;
	Script->UnpauseRequestTime = 99.5f;
	Script->ServiceTick();
	Script->ServiceTick();
	EXPECT_EQ(Count(Counters.Loads), 2);
	EXPECT_EQ(Count(Counters.Saves), 2);
	EXPECT_EQ(Script->UnpauseRequestTime, -1.f) << "the unpause fires once";
	EXPECT_EQ(Count(Counters.Commands), HasLocalPlayer ? 5 : 0);
}

TEST_F(TriggeredScriptService, TheDeathStateIsEnteredOnceInStandAlonePlayOnly)
{
	World.Info->LevelFlags |= ALevelInfo::bPlayerDead;
	Script->LoadRequestTime = 50.f;
	World.Info->NetMode = ALevelInfo::NM_ListenServer;
	World.Info->NetPlayMode = ALevelInfo::NM_ListenServer;
	Script->ServiceTick();
	EXPECT_FALSE(Script->IsInState(FName("PlayerIsDead", FNAME_Add))) << "network play ignores the flag";
	EXPECT_EQ(Count(Counters.Loads), 1);
	// The offline build's level serves but its game plays alone (the
	// game's network play): its player's death is taken.
	World.Info->NetPlayMode = ALevelInfo::NM_Standalone;
	for (INT i = 0; i < 10; i++)
		Script->ServiceTick();
	EXPECT_TRUE(Script->IsInState(FName("PlayerIsDead", FNAME_Add)));
	EXPECT_EQ(Count(Counters.DeathEntries), 1) << "BeginState runs on the first entry only";
	EXPECT_EQ(Count(Counters.Loads), 1) << "requests are ignored while dead";
}
