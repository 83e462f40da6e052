// The time and voice-over waits on the sample mission's own script class
// (its time line the level's, no voice-over spoken), as its state code
// calls them: a time wait until the level's time, ended early by the skip
// flag and never started with it; a voice-over wait that starts none.
#include "core/object/Class.h"
#include "core/script/Script.h"
#include "devkit/script/ScriptBuilder.h"
#include "engine/actor/InfoActors.h"
#include "game/scripts/TriggeredScript.h"
#include "tests/game/GamePawnFixture.h"
#include "tests/game/GameScriptCall.h"

namespace
{
	class MissionScriptWaitsTest : public FGamePawnTest
	{
	protected:
		ATriggeredScript* Script = nullptr;
		void SetUp() override
		{
			FGamePawnTest::SetUp();
			UClass* Class = FindObject<UClass>(UObject::CreatePackage(nullptr, "jexScripted"), "BeachMissionScript");
			ASSERT_NE(Class, nullptr) << "the disc's scripted package carries the mission's class";
			World.Info->TimeSeconds = 50.f;
			Script = (ATriggeredScript*)World.Level->SpawnActor(Class, FName(), FVector(300.f, 300.f, 46.f), FRotator());
			ASSERT_NE(Script, nullptr);
			Made.push_back(Script);
			ASSERT_NE(Script->StateFrame, nullptr);
		}
		void Call(const TCHAR* Name, const FLOAT* Time)
		{
			UFunction* Native = FindObject<UFunction>(ATriggeredScript::GetClassObject(), Name);
			ASSERT_NE(Native, nullptr) << Name;
			FScriptAssembler Code;
			Code.FinalCall(Native);
			if (Time)
				Code.FloatConst(*Time);
			Code.EndParms();
			RunScriptCall<INT>(Script, Code);
		}
		INT Latent() const { return Script->StateFrame->LatentAction; }
		void Poll()
		{
			FFrame Frame(Script);
			BYTE Result[16] = {};
			NativeTable[Latent()](Script, Frame, Result);
		}
	};
}

TEST_F(MissionScriptWaitsTest, TheSkipFlagEndsATimeWaitAndAFinishedVoiceOverStartsNone)
{
	Script->StateFrame->LatentAction = 0;
	const FLOAT Later = 52.f, Earlier = 49.f;
	Call("WaitForAbsoluteTime", &Earlier);
	EXPECT_EQ(Latent(), 0) << "the level's time is past it";
	Call("WaitForAbsoluteTime", &Later);
	ASSERT_EQ(Latent(), LATENT_ScriptWaitForAbsoluteTime);
	EXPECT_EQ(Script->AbsoluteWaitTime, Later);
	World.Info->TimeSeconds = 51.f;
	Poll();
	EXPECT_EQ(Latent(), LATENT_ScriptWaitForAbsoluteTime) << "not yet";
	Script->ScriptFlags |= ATriggeredScript::bSkipAbsoluteTimeWaits;
	Poll();
	EXPECT_EQ(Latent(), 0) << "the skip flag ends it";
	Call("WaitForAbsoluteTime", &Later);
	EXPECT_EQ(Latent(), 0) << "and starts none";
	Script->ScriptFlags &= ~ATriggeredScript::bSkipAbsoluteTimeWaits;
	World.Info->TimeSeconds = 52.f;
	Call("WaitForAbsoluteTime", &Later);
	EXPECT_EQ(Latent(), 0) << "at the time itself";

	Call("ACTION_WaitForVoiceOver", nullptr);
	EXPECT_EQ(Latent(), 0) << "no voice-over plays";
}
