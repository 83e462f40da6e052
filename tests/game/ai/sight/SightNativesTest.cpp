// The sight natives called as script calls them, through the functions the
// disc's JEXBASE.U declares: the controller's see-or-suppress question with
// the posture left out writes its four outputs into the caller's
// variables; the cache's record natives move a record through the
// script's struct; NativeInitialize sets the tuning values.
#include "core/script/NativeOperands.h"
#include "devkit/script/ScriptBuilder.h"
#include "engine/actor/GameInfos.h"
#include "game/ai/sight/JexAIController.h"
#include "tests/game/GamePawnFixture.h"
#include "tests/game/GameScriptCall.h"

#include <cstring>

namespace
{
	// Calls natives as bytecode does and checks what comes back through memory. SetUp builds a
	// struct, Holder, whose properties play the caller's local variables, laid over the Locals
	// bytes. Each call is assembled as script code naming those properties, Run executes it, and
	// VectorOf and IntOf read the outputs at the properties' offsets. The calls in the test build
	// on each other: the question stores a record in the cache, NeedNewRecord copies it into
	// Locals, and AddToCache sends that copy back changed.
	struct SightNatives : public FGamePawnTest
	{
		UStruct* Holder = nullptr;
		UProperty* SeePoint = nullptr;
		UProperty* bCanSee = nullptr;
		UProperty* SuppressPoint = nullptr;
		UProperty* BlockedPoint = nullptr;
		UProperty* Record = nullptr;
		UProperty* bFound = nullptr;
		alignas(16) BYTE Locals[256] = {};
		AGameInfo* Game = nullptr;
		UISeeAndSuppressCache* CacheBefore = nullptr;

		void SetUp() override
		{
			FGamePawnTest::SetUp();
			// Both struct types are looked up in the package that holds the native class, so the
			// locals get the layout declared there.
			UStruct* Vector = FindObject<UStruct>(AActor::GetClassObject()->GetOuter(), "Vector");
			UStruct* RecordStruct = FindObject<UStruct>(USeeAndSuppressCache::GetClassObject()->GetOuter(), "SeeAndSuppressRecord");
			ASSERT_NE(Vector, nullptr);
			ASSERT_NE(RecordStruct, nullptr) << "the record struct of the disc's package";
			Holder = MakeStruct(UObject::GetTransientPackage(), "SightCall");
			SeePoint = AddStructProperty(Holder, "SeePoint", Vector);
			bCanSee = AddScriptProperty(Holder, UBoolProperty::GetClassObject(), "bCanSee");
			SuppressPoint = AddStructProperty(Holder, "SuppressPoint", Vector);
			BlockedPoint = AddStructProperty(Holder, "BlockedPoint", Vector);
			Record = AddStructProperty(Holder, "Record", RecordStruct);
			bFound = AddScriptProperty(Holder, UBoolProperty::GetClassObject(), "bFound");
			// Linking follows the last property, because the size checked next and the offsets
			// read later must hold for the finished set.
			LinkStruct(Holder);
			// The calls write into Locals at these offsets, so a struct larger than its 256 bytes
			// has to stop the test here.
			ASSERT_LE(Holder->GetDataSize(), (INT)sizeof(Locals));
			Game = Cast<AGameInfo>(World.Info->Game);
			ASSERT_NE(Game, nullptr);
			CacheBefore = Game->SeeAndSuppressCache;
		}
		void TearDown() override
		{
			// Game is set late in SetUp; if an earlier assertion stopped SetUp it is still null,
			// and there is no saved cache to put back.
			if (Game)
				Game->SeeAndSuppressCache = CacheBefore;
			FGamePawnTest::TearDown();
		}
		UFunction* Native(UClass* Class, const TCHAR* Name)
		{
			UFunction* F = FindObject<UFunction>(Class, Name);
			// EXPECT rather than ASSERT, since gtest's ASSERT only works in functions returning
			// void.
			EXPECT_TRUE(F && F->NativeEntry) << Name;
			return F;
		}
		FVector VectorOf(UProperty* P) const
		{
			FScriptVector V;
			memcpy(&V, Locals + P->Offset, sizeof(V));
			return FVector(V.X, V.Y, V.Z);
		}
		// Offset counts bytes inside the property, so one word of a struct can be read: 4 gives
		// the word after the record's time stamp.
		INT IntOf(UProperty* P, INT Offset = 0) const
		{
			INT V;
			memcpy(&V, Locals + P->Offset + Offset, sizeof(V));
			return V;
		}
		// Every call shares Locals, so what one call writes is still there as input for the next.
		template<class T> T Run(UObject* Self, FScriptAssembler& Code) { return RunScriptCall<T>(Self, Holder, Code, Locals); }
	};
}

TEST_F(SightNatives, TheQuestionWritesItsOutputsAndTheRecordsPassThroughTheScriptStruct)
{
	AjexPawn* Viewer = Pawn("NativeViewer", FVector(700.f, 250.f, 46.f));
	AjexPawn* Target = Pawn("NativeTarget", FVector(1100.f, 250.f, 46.f));
	Viewer->CacheIndex = 5;
	Target->CacheIndex = 6;
	AjexAIController* C = Control<AjexAIController>(Viewer);
	auto* Cache = (USeeAndSuppressCache*)UObject::ConstructObject(USeeAndSuppressCache::GetClassObject(), UObject::GetTransientPackage(), FName(), 0);
	// The controller's question reaches the cache through the game info; the record found in Cache
	// further down depends on this line.
	Game->SeeAndSuppressCache = Cache;
	// The script's defaults: the controller's cover proximity.
	EXPECT_FLOAT_EQ(C->CoverProximity, 200.f);

	FScriptAssembler Init;
	Init.FinalCall(Native(USeeAndSuppressCache::GetClassObject(), "NativeInitialize")).EndParms();
	Run<INT>(Cache, Init);
	EXPECT_FLOAT_EQ(Cache->RecordLifetime, 3.f);
	EXPECT_FLOAT_EQ(Cache->SuppressRange, 1000.f);
	EXPECT_FLOAT_EQ(Cache->MinObstacleDistance, 700.f);
	EXPECT_FLOAT_EQ(Cache->CornerLeanOffset, 150.f);

	FScriptAssembler Ask;
	Ask.FinalCall(Native(AjexAIController::GetClassObject(), "CanSeeOrSuppress"))
		.ObjectConst(Target)
		.Local(SeePoint)
		.Local(bCanSee)
		.Local(SuppressPoint)
		.Local(BlockedPoint)
		.Token(Tok::Nothing)
		.EndParms();
	EXPECT_EQ(Run<INT>(C, Ask), 1);
	// The target stands at Z 46, so the point seen is at 46 + BaseEyeHeight - 30, which is 30
	// below its eyes.
	EXPECT_EQ(VectorOf(SeePoint), Target->Location + FVector(0.f, 0.f, Target->BaseEyeHeight - 30.f));
	EXPECT_NE(IntOf(bCanSee), 0);
	// Left out, the posture is the viewer's own: standing.
	FSeeAndSuppressRecord Stored;
	UBOOL bStored = 0;
	Cache->FindRecord(Viewer, Target, AjexPawn::POSTURE_Standing, Stored, bStored);
	EXPECT_TRUE(bStored);

	// NeedNewRecord hands the record out through the script's struct.
	FScriptAssembler Need;
	Need.FinalCall(Native(USeeAndSuppressCache::GetClassObject(), "NeedNewRecord"))
		.ObjectConst(Viewer)
		.ObjectConst(Target)
		.IntConst(AjexPawn::POSTURE_Standing)
		.Local(Record)
		.Local(bFound)
		.EndParms();
	// The question has just stored a record and the clock has not moved, so no new one is needed:
	// the answer is 0 and bFound is set.
	EXPECT_EQ(Run<INT>(Cache, Need), 0);
	EXPECT_NE(IntOf(bFound), 0);
	FLOAT Time;
	memcpy(&Time, Locals + Record->Offset, sizeof(Time));
	EXPECT_FLOAT_EQ(Time, Stored.TimeStamp);
	// An exact match: the see point and the sight are flagged, and no other bit is.
	EXPECT_EQ(IntOf(Record, 4), (INT)(FSeeAndSuppressRecord::bHasSeePoint | FSeeAndSuppressRecord::bCanSee));

	// AddToCache with bReplace overwrites it with the script's record.
	const FLOAT Later = 41.f;
	// Only the first four bytes, the time stamp, change; the rest stays as NeedNewRecord wrote it,
	// which the see point checked at the end relies on.
	memcpy(Locals + Record->Offset, &Later, sizeof(Later));
	FScriptAssembler Add;
	Add.FinalCall(Native(USeeAndSuppressCache::GetClassObject(), "AddToCache"))
		.ObjectConst(Viewer)
		.ObjectConst(Target)
		.IntConst(AjexPawn::POSTURE_Standing)
		.Local(Record)
		.Token(Tok::True)
		.EndParms();
	Run<INT>(Cache, Add);
	Cache->FindRecord(Viewer, Target, AjexPawn::POSTURE_Standing, Stored, bStored);
	EXPECT_FLOAT_EQ(Stored.TimeStamp, 41.f);
	EXPECT_EQ(Stored.SeePoint, Target->Location + FVector(0.f, 0.f, Target->BaseEyeHeight - 30.f));
}
