// The destination natives called as script calls them, through the
// functions the disc's JEXAI.U declares: the search writes the caller's
// destination, flags and dummy threat from the script's arrays; the
// tracker's natives fill and clear the script's list; a decision native
// answers script's "DecideDestCore".
#include "core/script/NativeOperands.h"
#include "devkit/script/ScriptBuilder.h"
#include "tests/game/GameScriptCall.h"
#include "tests/game/ai/mind/DestinationFixture.h"

#include <cstring>

namespace
{
	class DestinationNatives : public FDestinationTest
	{
	public:
		UStruct* Holder = nullptr;
		UProperty* Destination = nullptr;
		UArrayProperty* ThreatList = nullptr;
		UArrayProperty* Excluded = nullptr;
		UProperty* bFoundCover = nullptr;
		UProperty* bSecond = nullptr;
		UProperty* Dummy = nullptr;
		alignas(16) BYTE Locals[256] = {};

		void SetUp() override
		{
			FDestinationTest::SetUp();
			UStruct* Vector = FindObject<UStruct>(AActor::GetClassObject()->GetOuter(), "Vector");
			Holder = MakeStruct(UObject::GetTransientPackage(), "DestinationCall");
			Destination = AddScriptProperty(Holder, ObjectKind(), "Destination");
			ThreatList = AddArrayProperty(Holder, "ThreatList", UStructProperty::GetClassObject());
			((UStructProperty*)ThreatList->ElementProperty)->StructType = Vector;
			Excluded = AddArrayProperty(Holder, "Excluded", ObjectKind());
			bFoundCover = AddScriptProperty(Holder, BoolKind(), "bFoundCover");
			bSecond = AddScriptProperty(Holder, BoolKind(), "bSecond");
			Dummy = AddStructProperty(Holder, "Dummy", Vector);
			LinkStruct(Holder);
			ASSERT_LE(Holder->GetDataSize(), (INT)sizeof(Locals));
		}
		void TearDown() override
		{
			Array(ThreatList).Empty(ThreatList->ElementProperty->ElementBytes);
			Array(Excluded).Empty(sizeof(UObject*));
			FDestinationTest::TearDown();
		}
		FArray& Array(UProperty* P) { return *(FArray*)(Locals + P->Offset); }
		template<class T> T& At(UProperty* P) { return *(T*)(Locals + P->Offset); }
		UFunction* Native(UClass* Class, const TCHAR* Name)
		{
			UFunction* F = FindObject<UFunction>(Class, Name);
			EXPECT_TRUE(F && F->NativeEntry) << Name;
			return F;
		}
		FVector DummyValue()
		{
			FScriptVector V;
			std::memcpy(&V, Locals + Dummy->Offset, sizeof(V));
			return FVector(V.X, V.Y, V.Z);
		}
		void Find()
		{
			FScriptAssembler Code;
			Code.FinalCall(Native(AMind::GetClassObject(), "FindBestDestination"))
				.Local(Destination)
				.Token(Tok::False)
				.Token(Tok::False)
				.Token(Tok::False)
				.Local(ThreatList)
				.Token(Tok::NoObject)
				.Token(Tok::True)
				.VectorConst(0.f, 0.f, 0.f)
				.FloatConst(0.f)
				.Local(Excluded)
				.Local(bFoundCover)
				.Local(bSecond)
				.Local(Dummy)
				.EndParms();
			RunScriptCall<INT>(M, Holder, Code, Locals);
		}
	};
}

TEST_F(DestinationNatives, TheSearchReadsTheScriptsArraysAndWritesItsOutputs)
{
	UActorLite* Covered = Record(FVector(1000.f, 300.f, 46.f), CoverEast);
	UActorLite* Better = Record(FVector(1000.f, 200.f, 46.f), 0xFF);
	// One threat far east, as script's array of vectors holds it.
	const INT Stride = ThreatList->ElementProperty->ElementBytes;
	ASSERT_GE(Stride, (INT)sizeof(FScriptVector));
	Array(ThreatList).AddZeroed(1, Stride);
	const FScriptVector Threat = {5000.f, 250.f, 46.f};
	std::memcpy(Array(ThreatList).Data, &Threat, sizeof(Threat));
	// The better point is left out by script's list.
	Array(Excluded).Add(1, sizeof(UObject*));
	((UObject**)Array(Excluded).Data)[0] = Better;
	// The two bools share one word of script's: each keeps its own bit.
	At<INT>(bSecond) |= (INT)((UBoolProperty*)bSecond)->ValueBit;
	const FScriptVector Marker = {7.f, 8.f, 9.f};
	std::memcpy(Locals + Dummy->Offset, &Marker, sizeof(Marker));
	Find();
	EXPECT_EQ(At<UObject*>(Destination), Covered);
	EXPECT_NE(At<INT>(bFoundCover) & (INT)((UBoolProperty*)bFoundCover)->ValueBit, 0);
	EXPECT_EQ(At<INT>(bSecond) & (INT)((UBoolProperty*)bSecond)->ValueBit, 0) << "never set";
	EXPECT_EQ(DummyValue(), FVector(7.f, 8.f, 9.f)) << "with threats the dummy stays";

	// Nothing found: the destination stays as it was, the flags go false.
	Controller->FormationNavPointCache.Empty();
	At<UObject*>(Destination) = Better;
	Find();
	EXPECT_EQ(At<UObject*>(Destination), Better);
	EXPECT_EQ(At<INT>(bFoundCover) & (INT)((UBoolProperty*)bFoundCover)->ValueBit, 0);
	// Without threats the unit's dummy threat comes back.
	Array(ThreatList).Empty(Stride);
	Unit->DummyThreatLocation = FVector(1.f, 2.f, 3.f);
	Find();
	EXPECT_EQ(DummyValue(), FVector(1.f, 2.f, 3.f));
}

TEST_F(DestinationNatives, TheTrackerFillsAndClearsTheScriptsListAndADecisionAnswersScript)
{
	UActorLite* A = Record(FVector(800.f, 200.f, 46.f));
	FScriptAssembler Add;
	Add.FinalCall(Native(APathExclusionTracker::GetClassObject(), "AddToList")).ObjectConst(A).EndParms();
	RunScriptCall<INT>(Tracker, Holder, Add, Locals);
	FScriptAssembler Again;
	Again.FinalCall(Native(APathExclusionTracker::GetClassObject(), "AddToList")).ObjectConst(A).EndParms();
	RunScriptCall<INT>(Tracker, Holder, Again, Locals);
	Array(Excluded).Add(3, sizeof(UObject*));
	FScriptAssembler Get;
	Get.FinalCall(Native(APathExclusionTracker::GetClassObject(), "GetList")).Local(Excluded).EndParms();
	RunScriptCall<INT>(Tracker, Holder, Get, Locals);
	ASSERT_EQ(Array(Excluded).Num, 1);
	EXPECT_EQ(((UObject**)Array(Excluded).Data)[0], A);
	FScriptAssembler Clear;
	Clear.FinalCall(Native(APathExclusionTracker::GetClassObject(), "ClearList")).EndParms();
	RunScriptCall<INT>(Tracker, Holder, Clear, Locals);
	EXPECT_EQ(Tracker->ExcludedList.Num, 0);

	// DecideDestAnywhere (true): the event with the point and the switch;
	// script's answer comes back.
	DestinationProbe.Answer = 1;
	FScriptAssembler Decide;
	Decide.FinalCall(Native(AMind::GetClassObject(), "DecideDestAnywhere")).Token(Tok::True).EndParms();
	EXPECT_EQ(RunScriptCall<INT>(M, Holder, Decide, Locals), 1);
	ASSERT_EQ(DestinationProbe.Calls.size(), 1u);
	EXPECT_EQ(DestinationProbe.Calls[0].Destination, A);
	EXPECT_TRUE(DestinationProbe.Calls[0].bSecondSwitch);
	EXPECT_EQ(M->LastDestDecision, 3);
}
