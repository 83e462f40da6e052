// The message manager on the loaded mission: the delivery test over real
// pawns with controllers (the rooms' walls for the eye trace), the
// duplicate test, posting and sending, and handlers that change the
// listener list while a delivery runs.
#include "game/scripts/Messages.h"
#include "core/script/Script.h"
#include "devkit/script/ScriptBuilder.h"
#include "engine/level/CheckResult.h"
#include "engine/level/Level.h"
#include "engine/pawn/Controllers.h"
#include "engine/pawn/Pawn.h"
#include "game/ai/sight/JexAIController.h"
#include "tests/game/GamePawnFixture.h"

#include <string>
#include <vector>

namespace
{
	// The test's handler of "ReceiveJEXMessage": records the listener and
	// runs the listener's action.
	constexpr INT NATIVE_RecordMessage = 3147;
	// Filled in delivery order, so a test can compare the sequence and not just the set. SetUp
	// clears it, and some tests clear it again between passes.
	std::vector<AActor*> Received;
	// At file scope because the native handler is a free function and has no fixture to ask. SetUp
	// points it at the test's own manager, TearDown back at null.
	AjexMessageManager* Manager = nullptr;
	AActor* AddOnReceive = nullptr;
	AActor* RemoveOnReceive = nullptr;
	// The listener whose handler runs the two actions above. A test has to set it before each send
	// that should act, since the handler resets it.
	AActor* ActsOn = nullptr;

	// Runs as the body of a probe's event, so whatever it does to the listener list happens in the
	// middle of the manager's delivery pass.
	DWORD execRecordMessage(UObject* Self, FFrame& Stack, void*)
	{
		(void)Stack.ReadObjectParm();
		// The assembled call passes M and then an end-of-parameters mark. Both have to be read, or
		// the script would go on from the wrong place in its code.
		Stack.SkipEndOfParms();
		// Recorded before the action, so a listener that removes itself still counts as reached.
		Received.push_back((AActor*)Self);
		if (Self == ActsOn)
		{
			// Reset first, so the action runs once however many messages follow.
			ActsOn = nullptr;
			if (AddOnReceive)
				Manager->AddListener(AddOnReceive);
			if (RemoveOnReceive)
				Manager->RemoveListener(RemoveOnReceive);
		}
		return NR_NoValue;
	}

	// Gives each test a fresh manager and two sorts of listener: probes, whose scripted event
	// lands in execRecordMessage, and perceiving pawns, for asking a message directly whether it
	// would be delivered.
	class MessagesTest : public FGamePawnTest
	{
	protected:
		static UClass* ListenerClass;
		static void SetUpTestSuite()
		{
			FGamePawnTest::SetUpTestSuite();
			// Registering over a number in use would replace that native for the whole program.
			ASSERT_EQ(NativeTable[NATIVE_RecordMessage], &UObject::execUnknownCode) << "the test's native number is free";
			RegisterNative(NATIVE_RecordMessage, &execRecordMessage);
			// A script actor class with the event.
			ListenerClass = MakeScriptClass(World.Level->GetOuter(), "MessageProbe", AActor::GetClassObject());
			// The function has the event's name and its parameters in order, the message first, so
			// a delivery to a probe runs the code assembled below.
			UFunction* F = MakeFunction(ListenerClass, "ReceiveJEXMessage", FF_Event);
			UObjectProperty* M = AddParm<UObjectProperty>(F, "M");
			M->ObjectClass = UjexMessage::GetClassObject();
			AddParm<UIntProperty>(F, "Extra");
			// The body hands its own M to the recording native and returns nothing; Extra is
			// declared but not read.
			FScriptAssembler Code;
			Code.Native(NATIVE_RecordMessage).Local(M).EndParms();
			Code.ReturnNothing().Byte(0x53);
			LinkFunction(F);
			Code.InstallInto(F);
			FinishScriptClass(ListenerClass);
		}

		void SetUp() override
		{
			FGamePawnTest::SetUp();
			// Counts across the tests of a run, so each manager gets its own name:
			// MessageManagerT0, then MessageManagerT1.
			static INT Serial = 0;
			const std::string Name = "MessageManagerT" + std::to_string(Serial++);
			Manager = Make<AjexMessageManager>(Name.c_str());
			Received.clear();
			// These outlive the fixture object, so an action left armed by one test would
			// otherwise run in the next.
			AddOnReceive = RemoveOnReceive = ActsOn = nullptr;
		}
		void TearDown() override
		{
			Manager->Listeners.Empty();
			Manager = nullptr;
			FGamePawnTest::TearDown();
		}
		// A message with both duplicate thresholds negative; a negative window accepts stamps any
		// time apart. Tests that only question a message delete it themselves.
		UjexMessage* Message(DWORD Flags)
		{
			UjexMessage* M = (UjexMessage*)UObject::ConstructObject(UjexMessage::GetClassObject(), World.Level->GetOuter(), FName(), 0);
			M->MessageFlags = Flags;
			M->DupeDistance = -1.f;
			M->DupeTimeWindow = -1.f;
			return M;
		}
		// The probe is not a listener yet: the test adds it, which also settles its place in the
		// delivery order.
		AActor* Probe(const TCHAR* Name, const FVector& At)
		{
			AActor* A = World.Level->SpawnActor(ListenerClass, FName(Name, FNAME_Add), At, FRotator());
			EXPECT_NE(A, nullptr);
			Made.push_back(A);
			return A;
		}
		// A soldier with an AI controller facing +X, perceiving 1000 units
		// within 60 degrees.
		AjexPawn* Perceiver(const TCHAR* Name, const FVector& At, bool bController = true)
		{
			AjexPawn* P = Pawn(Name, At);
			P->PerceptionRadius = 1000.f;
			// The cosine of the cone's half angle: cos 60 degrees is 0.5, so a direction passes at
			// a dot of 0.5 or more.
			P->PerceptionCosine = 0.5f;
			if (bController)
				Control<AjexAIController>(P)->Rotation = FRotator(0, 0, 0);
			Manager->AddListener(P);
			return P;
		}
	};
	UClass* MessagesTest::ListenerClass = nullptr;
}

// Asks ShouldBeDeliveredTo directly, with no pass of the manager. The cases show which rule wins:
// a broadcast reaches a listener 5000 units off despite a range of 10, while a recipients-only
// message with no match fails even at the listener's own spot.
TEST_F(MessagesTest, TheDeliveryTestFollowsBroadcastTagRecipientsRangeAndPerception)
{
	const FVector At(760.f, 300.f, 46.f);
	AjexPawn* Seer = Perceiver("SeerT", At);
	AjexPawn* Blind = Perceiver("BlindT", At + FVector(0.f, 60.f, 0.f), false);
	AjexPawn* Stranger = Pawn("StrangerT", At + FVector(100.f, 60.f, 0.f));
	// A point behind a wall of the rooms, straight ahead of the seer.
	FVector Hidden = At + FVector(-900.f, 0.f, 0.f);
	// Steps back from 200 to 950 units in 50s and takes the first point whose line to the seer's
	// eye is blocked. All of them lie within his radius of 1000, so distance cannot be what hides
	// the point.
	for (FLOAT X = -200.f; X > -1000.f; X -= 50.f)
	{
		FCheckResult Hit;
		if (!World.Level->LineCheckFirstHit(Hit, Seer->Controller, At + FVector(X, 0.f, 0.f), At + FVector(0.f, 0.f, Seer->EyeHeight), 0x100286, FVector(0.f, 0.f, 0.f)))
		{
			Hidden = At + FVector(X, 0.f, 0.f);
			break;
		}
	}
	struct FCase
	{
		const char* What;
		AActor* Listener;
		DWORD Flags;
		FVector Location;
		// Counts only with bRangeLimited: the perceived case has 0 here and is still delivered
		// from 300 units away.
		FLOAT Range;
		// A None here also clears the listener's own Tag for the case, so that None meets None.
		FName RecipientTag;
		bool bRecipient;
		// For the case at 45 degrees, the offset (200, 0, 200) is weighed as (200, 0, 400): 200 /
		// 447 is about 0.45, under the cosine of 0.5, where the plain offset's 0.71 would pass.
		bool Expected;
	} const Cases[] = {
		{"broadcast out of range reaches a listener", Seer, UjexMessage::bBroadcast | UjexMessage::bRangeLimited, At + FVector(5000.f, 0.f, 0.f), 10.f, FName("Nobody", FNAME_Add), false, true},
		{"broadcast skips an actor that is no listener", Stranger, UjexMessage::bBroadcast, At, 0.f, FName("Nobody", FNAME_Add), false, false},
		{"recipients only, no match, within range", Seer, UjexMessage::bRecipientsOnly | UjexMessage::bHasLocation, At, 0.f, FName("Nobody", FNAME_Add), false, false},
		{"recipients only, named", Seer, UjexMessage::bRecipientsOnly, At, 0.f, FName("Nobody", FNAME_Add), true, true},
		{"a None tag matches a None recipient tag", Seer, UjexMessage::bRecipientsOnly, At, 0.f, FName(), false, true},
		{"no location", Seer, 0, At, 0.f, FName("Nobody", FNAME_Add), false, false},
		{"out of range", Seer, UjexMessage::bHasLocation | UjexMessage::bRangeLimited, At + FVector(300.f, 0.f, 0.f), 299.f, FName("Nobody", FNAME_Add), false, false},
		{"within range", Seer, UjexMessage::bHasLocation | UjexMessage::bRangeLimited, At + FVector(300.f, 0.f, 0.f), 301.f, FName("Nobody", FNAME_Add), false, true},
		{"perceived ahead", Seer, UjexMessage::bHasLocation | UjexMessage::bNeedsPerception, At + FVector(300.f, 0.f, 30.f), 0.f, FName("Nobody", FNAME_Add), false, true},
		{"perception without a controller", Blind, UjexMessage::bHasLocation | UjexMessage::bNeedsPerception, Blind->Location + FVector(300.f, 0.f, 30.f), 0.f, FName("Nobody", FNAME_Add), false, false},
		// 45 degrees up is inside a 60-degree cone, but the doubled height
		// puts it at 63 degrees.
		{"above at 45 degrees, height counted twice", Seer, UjexMessage::bHasLocation | UjexMessage::bNeedsPerception, At + FVector(200.f, 0.f, 200.f), 0.f, FName("Nobody", FNAME_Add), false, false},
		{"behind", Seer, UjexMessage::bHasLocation | UjexMessage::bNeedsPerception, At + FVector(-300.f, 0.f, 0.f), 0.f, FName("Nobody", FNAME_Add), false, false},
		{"beyond the perception radius", Seer, UjexMessage::bHasLocation | UjexMessage::bNeedsPerception, At + FVector(1100.f, 0.f, 0.f), 0.f, FName("Nobody", FNAME_Add), false, false},
	};
	// A tag that is neither None nor "Nobody", so the seer matches by tag only in the case that
	// clears it.
	Seer->Tag = FName("SeerTagT", FNAME_Add);
	for (const FCase& Case : Cases)
	{
		UjexMessage* M = Message(Case.Flags);
		M->MessageLocation = Case.Location;
		M->MaxRange = Case.Range;
		M->RecipientTag = Case.RecipientTag == FName() ? FName() : Case.RecipientTag;
		if (Case.bRecipient)
			M->Recipients.AddItem(Case.Listener);
		// Put back after the check, or the None case would leave the seer without a tag for the
		// cases after it.
		const FName TagBefore = Case.Listener->Tag;
		if (Case.RecipientTag == FName())
			Case.Listener->Tag = FName();
		EXPECT_EQ(M->ShouldBeDeliveredTo(Case.Listener), Case.Expected) << Case.What;
		Case.Listener->Tag = TagBefore;
		UObject::DeleteObject(M);
	}
	// The facing test wrote its dot; the wall hides a point in the cone.
	UjexMessage* M = Message(UjexMessage::bHasLocation | UjexMessage::bNeedsPerception);
	M->MessageLocation = At + FVector(300.f, 0.f, 0.f);
	EXPECT_TRUE(M->ShouldBeDeliveredTo(Seer));
	EXPECT_NEAR(Seer->Controller->LastPerceptionDot, 1.f, 1e-4f);
	// Half of the 65536 units of a full turn: he now faces -X, toward the hidden point. With cone
	// and radius both satisfied, only the wall can refuse the message.
	Seer->Controller->Rotation = FRotator(0, 32768, 0);
	M->MessageLocation = Hidden;
	EXPECT_LT((Hidden - At).Size(), 1000.f) << "the walls lie within the perception radius";
	EXPECT_FALSE(M->ShouldBeDeliveredTo(Seer)) << "a wall between the eye and the point";
	UObject::DeleteObject(M);
}

// A stands for the older message and is the one asked. B keeps the negative window from Message,
// so the case with stamps 0.5 apart can fail only through A's window of 0.
TEST_F(MessagesTest, TheDuplicateTestUsesTheOlderMessagesThresholds)
{
	struct FCase
	{
		const char* What;
		FLOAT RangeA, RangeB, WindowA, TimeA, TimeB;
		bool Expected;
	} const Cases[] = {
		{"ranges 10 apart", 100.f, 110.f, -1.f, 0.f, 0.f, true},
		{"ranges 10.5 apart", 100.f, 110.5f, -1.f, 0.f, 0.f, false},
		{"window 0, equal stamps", 100.f, 100.f, 0.f, 5.f, 5.f, true},
		{"window 0, stamps apart", 100.f, 100.f, 0.f, 5.f, 5.5f, false},
		{"negative window, any time", 100.f, 100.f, -1.f, 0.f, 900.f, true},
	};
	const DWORD Flags = UjexMessage::bMergeDupes | UjexMessage::bRangeLimited | UjexMessage::bHasLocation;
	for (const FCase& Case : Cases)
	{
		UjexMessage* A = Message(Flags);
		UjexMessage* B = Message(Flags);
		A->MaxRange = Case.RangeA;
		B->MaxRange = Case.RangeB;
		A->DupeTimeWindow = Case.WindowA;
		A->TimeStamp = Case.TimeA;
		B->TimeStamp = Case.TimeB;
		EXPECT_EQ(A->IsDupe(B), Case.Expected) << Case.What;
		UObject::DeleteObject(A);
		UObject::DeleteObject(B);
	}
	// The distance threshold is the older message's.
	UjexMessage* A = Message(Flags);
	UjexMessage* B = Message(Flags);
	// The two are 50 units apart: beyond A's 40, within B's 100. Swapping who is asked therefore
	// flips the answer.
	B->MessageLocation = FVector(50.f, 0.f, 0.f);
	A->DupeDistance = 40.f;
	B->DupeDistance = 100.f;
	EXPECT_FALSE(A->IsDupe(B));
	EXPECT_TRUE(B->IsDupe(A));
	UObject::DeleteObject(A);
	UObject::DeleteObject(B);
}

TEST_F(MessagesTest, PostingMergesDistributingDeliversAndDeletes)
{
	AActor* First = Probe("ProbeFirstT", FVector(700.f, 300.f, 46.f));
	Manager->AddListener(First);
	Manager->AddListener(First);
	EXPECT_EQ(Manager->Listeners.Num, 1) << "a listed actor is not added again";
	EXPECT_TRUE(First->ActorFlags4 & AActor::bMessageListener);
	EXPECT_EQ(Manager->FindListener(World.Find("German0")), -1);

	// The same object posted twice merges into itself and stays.
	UjexMessage* Kept = Message(UjexMessage::bBroadcast | UjexMessage::bMergeDupes | UjexMessage::bKeepAfterDelivery);
	// The first call queues the message; the second finds it there as its own duplicate, counts it
	// and must not delete it, since the queue still points to it.
	Manager->PostMessage(Kept);
	Manager->PostMessage(Kept);
	EXPECT_EQ(Manager->PostedMessages.Num, 1);
	EXPECT_EQ(Kept->DupeCount, 1);
	// An equal copy merges and is deleted.
	UjexMessage* Copy = Message(UjexMessage::bBroadcast | UjexMessage::bMergeDupes);
	// Copy is gone after this call and must not be used again. It merges although it lacks Kept's
	// bKeepAfterDelivery, so that flag does not tell messages apart.
	Manager->PostMessage(Copy);
	EXPECT_EQ(Manager->PostedMessages.Num, 1);
	EXPECT_EQ(Kept->DupeCount, 2);
	// Without bMergeDupes it takes a place of its own in the queue.
	UjexMessage* Other = Message(UjexMessage::bBroadcast);
	Manager->PostMessage(Other);
	ASSERT_EQ(Manager->PostedMessages.Num, 2);
	// Hands out the whole queue and deletes what is not marked to be kept, so Other must not be
	// touched from here on.
	Manager->DistributeMessages();
	EXPECT_EQ(Manager->PostedMessages.Num, 0);
	EXPECT_EQ(Received.size(), 2u) << "both messages reached the listener";
	// Kept after delivery: still a message to post again.
	Manager->PostMessage(Kept);
	EXPECT_EQ(Manager->PostedMessages.Num, 1);
	// The queue is emptied before Kept is deleted, so it is not left pointing at a dead object.
	Manager->PostedMessages.Empty();
	UObject::DeleteObject(Kept);

	// A listener whose flag other code cleared gets nothing.
	First->ActorFlags4 &= ~AActor::bMessageListener;
	Received.clear();
	// Sends at once, without the queue. First is still in the list here, so the cleared flag alone
	// keeps the message from it.
	Manager->SendMessage(Message(UjexMessage::bBroadcast));
	EXPECT_TRUE(Received.empty());
	Manager->RemoveListener(First);
	EXPECT_EQ(Manager->Listeners.Num, 0);
}

TEST_F(MessagesTest, HandlersThatAddOrRemoveListenersChangeTheSamePass)
{
	AActor* A = Probe("ProbeAT", FVector(700.f, 300.f, 46.f));
	AActor* B = Probe("ProbeBT", FVector(750.f, 300.f, 46.f));
	AActor* C = Probe("ProbeCT", FVector(800.f, 300.f, 46.f));
	AActor* Late = Probe("ProbeLateT", FVector(850.f, 300.f, 46.f));
	// Listing order is delivery order, which the expected sequences below rely on.
	for (AActor* L : {A, B, C})
		Manager->AddListener(L);
	// A's handler adds a listener: it is reached in the same call.
	ActsOn = A;
	// Late is appended as the fourth entry while the pass is at the first, and the pass runs to
	// the list's current end.
	AddOnReceive = Late;
	Manager->SendMessage(Message(UjexMessage::bBroadcast));
	EXPECT_EQ(Received, (std::vector<AActor*>{A, B, C, Late}));
	// A's handler removes A: B moves up into A's place and is skipped in
	// that pass.
	Received.clear();
	ActsOn = A;
	AddOnReceive = nullptr;
	// The list A, B, C, Late becomes B, C, Late while the pass stands at index 0; it goes on at
	// index 1, which is now C.
	RemoveOnReceive = A;
	Manager->SendMessage(Message(UjexMessage::bBroadcast));
	EXPECT_EQ(Received, (std::vector<AActor*>{A, C, Late}));
	EXPECT_FALSE(A->ActorFlags4 & AActor::bMessageListener);
	// B was only passed over: it is still listed, now first.
	EXPECT_EQ(Manager->FindListener(B), 0);
}
