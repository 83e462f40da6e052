// Touch, untouch and owner events reach script handlers in order, through
// the event gate: a script class over Actor records each handler it runs.
#include "core/base/CoreGlobals.h"
#include "core/script/Script.h"
#include "devkit/script/ScriptBuilder.h"
#include "engine/game_engine/EngineClasses.h"
#include "engine/actor/InfoActors.h"
#include "tests/support/PackageFixture.h"

#include <gtest/gtest.h>

#include <string>

namespace
{
	// RecordEvent(name Event, object Other): appends "Self Event Other;".
	constexpr INT NATIVE_RecordActorEvent = 3101;
	std::string EventLog;
	// What the Touch handler of one actor does besides recording.
	AActor* EndsTouchInTouch = nullptr;
	AActor* DestroyedInTouch = nullptr;

	DWORD execRecordEvent(UObject* Self, FFrame& Stack, void*)
	{
		const FName Event = Stack.ReadNameParm();
		UObject* Other = Stack.ReadObjectParm();
		Stack.SkipEndOfParms();
		EventLog += std::string(Self->GetName()) + " " + Event.ToText() + " " + (Other ? Other->GetName() : "None") + ";";
		if (Event == FName("Touch") && Self == EndsTouchInTouch)
			AActor::EndTouch((AActor*)Self, (AActor*)Other, false);
		if (Event == FName("Touch") && Self == DestroyedInTouch)
			((AActor*)Self)->ActorFlags2 |= AActor::bDeleted;
		return NR_NoValue;
	}

	struct ActorEvents : public testing::Test
	{
		UPackage* Map = nullptr;
		UClass* Recorder = nullptr;
		ALevelInfo* Info = nullptr;

		void SetUp() override
		{
			StartPackageSystem();
			RegisterEngineClasses();
			RegisterNative(NATIVE_RecordActorEvent, &execRecordEvent);
			ScriptingEnabled = 1;
			EventLog.clear();
			EndsTouchInTouch = DestroyedInTouch = nullptr;
			Map = UObject::CreatePackage(nullptr, "EventMap");
			Recorder = MakeScriptClass(Map, "EventRecorder", AActor::GetClassObject());
			// Each handler takes the other actor and records its own name.
			for (const TCHAR* Event : {"Touch", "UnTouch", "GainedChild", "LostChild"})
			{
				UFunction* F = MakeFunction(Recorder, Event);
				UObjectProperty* Other = AddParm<UObjectProperty>(F, "Other");
				Other->ObjectClass = AActor::GetClassObject();
				FScriptAssembler Code;
				Code.Native(NATIVE_RecordActorEvent).NameConst(Event).Local(Other).EndParms();
				Code.ReturnNothing();
				Code.Byte(0x53);
				LinkFunction(F);
				Code.InstallInto(F);
			}
			FinishScriptClass(Recorder);
			Info = (ALevelInfo*)UObject::ConstructObject(ALevelInfo::GetClassObject(), Map, FName("Info"), 0);
		}
		void TearDown() override
		{
			ScriptingEnabled = 0;
			StopPackageSystem();
		}
		AActor* NewRecorder(const TCHAR* Name)
		{
			AActor* A = (AActor*)UObject::ConstructObject(Recorder, Map, FName(Name), 0);
			A->Level = Info;
			return A;
		}
	};
}

TEST_F(ActorEvents, TouchAndOwnerEventsInOrderOncePlayHasBegun)
{
	AActor* A = NewRecorder("A");
	AActor* B = NewRecorder("B");
	AActor* C = NewRecorder("C");

	// Before play the lists change but no handler runs.
	ASSERT_TRUE(AActor::BeginMutualTouch(A, B));
	EXPECT_EQ(AActor::EndTouch(A, B, false), 1);
	EXPECT_EQ(EventLog, "");

	Info->LevelFlags |= ALevelInfo::bBegunPlay;
	const struct
	{
		const char* Case;
		void (*Run)(AActor* A, AActor* B, AActor* C);
		const char* Log;
	} Steps[] = {
		{"mutual touch: A first", [](AActor* A, AActor* B, AActor*) { AActor::BeginMutualTouch(A, B); }, "A Touch B;B Touch A;"},
		{"touch again: A still hears it", [](AActor* A, AActor* B, AActor*) { A->AddTouching(B); }, "A Touch B;"},
		{"end touch: A then B", [](AActor* A, AActor* B, AActor*) { AActor::EndTouch(A, B, false); }, "A UnTouch B;B UnTouch A;"},
		{"end touch that is over: nothing", [](AActor* A, AActor* B, AActor*) { AActor::EndTouch(A, B, false); }, ""},
		{"end touch without notifying A", [](AActor* A, AActor* B, AActor*) { AActor::BeginMutualTouch(A, B); EventLog.clear(); AActor::EndTouch(A, B, true); }, "B UnTouch A;"},
		{"owner: gained", [](AActor* A, AActor* B, AActor*) { A->SetOwner(B); }, "B GainedChild A;"},
		{"owner: lost then gained", [](AActor* A, AActor*, AActor* C) { A->SetOwner(C); }, "B LostChild A;C GainedChild A;"},
		{"owner: none", [](AActor* A, AActor*, AActor*) { A->SetOwner(nullptr); }, "C LostChild A;"},
		{"collision off ends every touch", [](AActor* A, AActor* B, AActor* C) {
			 AActor::BeginMutualTouch(A, B);
			 AActor::BeginMutualTouch(C, A);
			 A->ActorFlags4 |= AActor::bCollideActors;
			 EventLog.clear();
			 A->SetCollision(false, false, false); }, "B UnTouch A;A UnTouch B;C UnTouch A;A UnTouch C;"},
	};
	for (const auto& S : Steps)
	{
		EventLog.clear();
		S.Run(A, B, C);
		EXPECT_EQ(EventLog, S.Log) << S.Case;
	}
	EXPECT_EQ(A->Touching.Num, 0);
	EXPECT_EQ(B->Touching.Num, 0);
	EXPECT_EQ(C->Touching.Num, 0);

	// During a collection the gate holds every event back.
	GarbageCollecting = 1;
	EventLog.clear();
	AActor::BeginMutualTouch(A, B);
	GarbageCollecting = 0;
	EXPECT_EQ(EventLog, "");
}

TEST_F(ActorEvents, HandlersThatEndTheTouchOrDestroyTheActor)
{
	AActor* A = NewRecorder("A");
	AActor* B = NewRecorder("B");
	Info->LevelFlags |= ALevelInfo::bBegunPlay;

	// A's Touch handler ends the touch again: B never records A.
	EndsTouchInTouch = A;
	EXPECT_FALSE(AActor::BeginMutualTouch(A, B));
	EXPECT_EQ(EventLog, "A Touch B;A UnTouch B;");
	EXPECT_EQ(A->Touching.Num, 0);
	EXPECT_EQ(B->Touching.Num, 0);

	// A is destroyed inside its own Touch: the touch stands on both sides,
	// and A hears nothing more.
	EndsTouchInTouch = nullptr;
	DestroyedInTouch = A;
	EventLog.clear();
	EXPECT_TRUE(AActor::BeginMutualTouch(A, B));
	EXPECT_EQ(EventLog, "A Touch B;B Touch A;");
	EventLog.clear();
	EXPECT_EQ(AActor::EndTouch(A, B, false), 1);
	EXPECT_EQ(EventLog, "B UnTouch A;");
	A->ActorFlags2 &= ~AActor::bDeleted;
}
