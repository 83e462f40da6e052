// The triggered script in the loaded mission: its actor cache, its waits'
// natives and polls called as script calls them, and the package's glue.
#include "game/scripts/ScriptedPackage.h"
#include "game/scripts/TriggeredScript.h"
#include "engine/pawn/AnimPawn.h"
#include "game/squads/Unit.h"
#include "tests/game/GamePawnFixture.h"
#include "tests/game/GameScriptCall.h"

#include <cstring>

namespace
{
	// Spawns one script actor per test into the loaded mission and drives its natives through two
	// doors. Call assembles a bytecode call with the operands a test supplies and runs it on the
	// script, so arguments pass through the same decoding as in real script code. Poll invokes an
	// entry of the native table directly, and Latent reads back from the state frame whether a
	// wait is still pending. The level time is fixed at 100 s in SetUp, so the cache stamps the
	// tests write can be read as ages against that clock.
	class TriggeredScriptTest : public FGamePawnTest
	{
	protected:
		ATriggeredScript* Script = nullptr;
		void SetUp() override
		{
			FGamePawnTest::SetUp();
			World.Info->TimeSeconds = 100.f;
			Script = (ATriggeredScript*)World.Level->SpawnActor(ATriggeredScript::GetClassObject(), FName(), FVector(300.f, 300.f, 46.f), FRotator());
			ASSERT_NE(Script, nullptr);
			Made.push_back(Script);
		}
		// Runs the script's native Name with the operands Operands writes.
		template<class T, class FOperands> T Call(const TCHAR* Name, FOperands&& Operands)
		{
			// ASSERT_NE cannot be used in a function that returns a value, so a missing native is
			// recorded with EXPECT_NE.
			UFunction* Native = FindObject<UFunction>(ATriggeredScript::GetClassObject(), Name);
			EXPECT_NE(Native, nullptr) << Name << ": the disc's class declares it";
			FScriptAssembler Code;
			Code.FinalCall(Native);
			// The operands follow the call token in parameter order and EndParms closes the list,
			// so the callback writes operands alone.
			Operands(Code);
			Code.EndParms();
			return RunScriptCall<T>(Script, Code);
		}
		// -1 means there is no state frame at all, which keeps that case apart from 0, a frame
		// with no wait pending.
		INT Latent() const { return Script->StateFrame ? Script->StateFrame->LatentAction : -1; }
		// Runs the poll at Number as the state code's runner does.
		void Poll(INT Number)
		{
			// This frame and result buffer only satisfy the native's signature. A poll's outcome
			// shows in the script's own StateFrame, so tests check Latent() afterwards.
			FFrame Frame(Script);
			BYTE Result[16] = {};
			NativeTable[Number](Script, Frame, Result);
		}
	};
}

// Each case fills the slots, asks for the slot to use, then stores an actor and compares every
// slot with a snapshot, so a write to a wrong slot fails as well.
TEST_F(TriggeredScriptTest, TheCacheChoosesFreeSlotsFirstAndStoresNothingWhenEveryStampIsAhead)
{
	AActor* German = World.Find("German0");
	ASSERT_NE(German, nullptr);
	struct FCase
	{
		const char* What;
		void (*Fill)(ATriggeredScript*, AActor*);
		INT Expected;
	} const Cases[] = {
		{"a free slot before an older used one",
			[](ATriggeredScript* S, AActor* A) {
				for (INT i = 0; i < ActorCacheSlots; i++)
				{
					S->ActorCache[i].CacheKey = FName(*FString::Printf("Key%d", i), FNAME_Add);
					S->ActorCache[i].CachedActor = A;
					S->ActorCache[i].LastUsed = 50.f + (FLOAT)i;
				}
				// Slot 6 keeps its actor and its stamp of 56, so the empty key alone marks it
				// free. Slot 9, with stamp 1, is the oldest and would win if age were compared
				// first.
				S->ActorCache[6].CacheKey = FName();
				S->ActorCache[9].LastUsed = 1.f;
			},
			6},
		{"sixteen equal stamps",
			[](ATriggeredScript* S, AActor* A) {
				for (INT i = 0; i < ActorCacheSlots; i++)
				{
					S->ActorCache[i].CacheKey = FName("Same", FNAME_Add);
					S->ActorCache[i].CachedActor = A;
					// All are 20 s old at time 100; a tie goes to the lowest index.
					S->ActorCache[i].LastUsed = 80.f;
				}
			},
			0},
		{"the least recently used of sixteen",
			[](ATriggeredScript* S, AActor* A) {
				for (INT i = 0; i < ActorCacheSlots; i++)
				{
					S->ActorCache[i].CacheKey = FName("Same", FNAME_Add);
					S->ActorCache[i].CachedActor = A;
					// Slot 11 is 80 s old and the others 10 s.
					S->ActorCache[i].LastUsed = i == 11 ? 20.f : 90.f;
				}
			},
			11},
		{"every stamp 10 s ahead (the level time went back)",
			[](ATriggeredScript* S, AActor* A) {
				for (INT i = 0; i < ActorCacheSlots; i++)
				{
					S->ActorCache[i].CacheKey = FName("Ahead", FNAME_Add);
					S->ActorCache[i].CachedActor = A;
					// The stamps run from 110 to 125 against a level time of 100, so every age is
					// negative and no slot qualifies.
					S->ActorCache[i].LastUsed = 110.f + (FLOAT)i;
				}
			},
			-1},
	};
	for (const FCase& Case : Cases)
	{
		for (FActorCacheEntry& Slot : Script->ActorCache)
			Slot = FActorCacheEntry();
		Case.Fill(Script, German);
		EXPECT_EQ(Call<INT>("FindLRUCacheEntry", [](FScriptAssembler& C) { C.IntConst(0); }), Case.Expected) << Case.What;
		FName Keys[ActorCacheSlots];
		FLOAT Stamps[ActorCacheSlots];
		for (INT i = 0; i < ActorCacheSlots; i++)
		{
			// Taken after the search and before the store, so the differences found below come
			// from the store alone.
			Keys[i] = Script->ActorCache[i].CacheKey;
			Stamps[i] = Script->ActorCache[i].LastUsed;
		}
		// The script stores itself because the cases put the German in every slot; the pointer
		// then tells a new entry from an old one.
		Call<INT>("AddActorToCache", [&](FScriptAssembler& C) { C.ObjectConst(Script).NameConst("Stored"); });
		for (INT i = 0; i < ActorCacheSlots; i++)
		{
			// With an expected slot of -1 no index matches, so all slots must be unchanged.
			const bool Chosen = i == Case.Expected;
			EXPECT_EQ(Script->ActorCache[i].CacheKey, Chosen ? FName("Stored", FNAME_Add) : Keys[i]) << Case.What << ", slot " << i;
			EXPECT_EQ(Script->ActorCache[i].LastUsed, Chosen ? 100.f : Stamps[i]) << Case.What << ", slot " << i;
			if (Chosen)
			{
				EXPECT_EQ(Script->ActorCache[i].CachedActor, Script) << Case.What;
			}
		}
	}
}

TEST_F(TriggeredScriptTest, LookupsByTagWalkTheLevelOnAMissAndCacheWhatTheyFind)
{
	// A fresh cache: None finds the first free slot, which holds nothing;
	// GetFirstActor(None) answers None without touching it.
	EXPECT_EQ(Call<UObject*>("GetCacheActor", [](FScriptAssembler& C) { C.NameConst("None"); }), nullptr);
	EXPECT_EQ(Call<UObject*>("GetFirstActor", [](FScriptAssembler& C) { C.NameConst("None"); }), nullptr);
	for (const FActorCacheEntry& Slot : Script->ActorCache)
		EXPECT_EQ(Slot.CacheKey, FName());

	AUnit* Unit = Cast<AUnit>(World.Find("UnitUSA0"));
	ASSERT_NE(Unit, nullptr);
	const FName UnitTag = Unit->Tag;
	// Free slots have the key None, so a unit without a tag could not be told from an empty slot.
	ASSERT_NE(UnitTag, FName());
	// A non-unit cached under the unit's tag is a miss for GetUnit: every
	// call walks the level and stores the unit in a further slot, and the
	// earlier slot keeps answering GetCacheActor.
	Script->CacheActor(Script, UnitTag);
	// Moving the clock on from 100 lets a renewed stamp on slot 0 be told from the one it was
	// stored with.
	World.Info->TimeSeconds = 101.f;
	EXPECT_EQ(Call<UObject*>("GetUnit", [&](FScriptAssembler& C) { C.Byte(Tok::NameConst).Name(UnitTag); }), Unit);
	EXPECT_EQ(Call<UObject*>("GetUnit", [&](FScriptAssembler& C) { C.Byte(Tok::NameConst).Name(UnitTag); }), Unit);
	EXPECT_EQ(Script->ActorCache[0].CachedActor, Script);
	EXPECT_EQ(Script->ActorCache[0].LastUsed, 101.f) << "the hit on the non-unit stamps its slot";
	EXPECT_EQ(Script->ActorCache[1].CachedActor, Unit);
	EXPECT_EQ(Script->ActorCache[2].CachedActor, Unit);

	// GetFirstActor finds any class: the first actor with the tag, then
	// from the cache.
	AActor* German = World.Find("German1");
	ASSERT_NE(German, nullptr);
	// Slot 0 answers before the level is walked, so the result is the script cached by hand above
	// and not the unit.
	EXPECT_EQ(Call<UObject*>("GetFirstActor", [&](FScriptAssembler& C) { C.Byte(Tok::NameConst).Name(UnitTag); }), Script);
	const FName Unused("NoActorHasThisTag", FNAME_Add);
	EXPECT_EQ(Call<UObject*>("GetFirstActor", [&](FScriptAssembler& C) { C.Byte(Tok::NameConst).Name(Unused); }), nullptr);
	// Slots 0 to 2 are taken by now, so slot 3 is where a stored miss would have gone.
	EXPECT_EQ(Script->ActorCache[3].CacheKey, FName()) << "a miss stores nothing";
}

TEST_F(TriggeredScriptTest, TheEventWaitHoldsUntilTheTagIsBackAndAnAnimationWaitOnlyForItsChannel)
{
	// The waits keep their number in the state frame; without one Latent() would answer -1
	// throughout.
	ASSERT_NE(Script->StateFrame, nullptr);
	const FName Own = Script->Tag;
	Call<INT>("ACTION_WaitForEvent", [](FScriptAssembler& C) { C.NameConst("BunkerReached"); });
	EXPECT_EQ(Latent(), LATENT_ScriptWaitForEvent);
	EXPECT_EQ(Script->Tag, FName("BunkerReached", FNAME_Add));
	EXPECT_EQ(Script->SavedTag, Own);
	Poll(LATENT_ScriptWaitForEvent);
	EXPECT_EQ(Latent(), LATENT_ScriptWaitForEvent) << "the script has not set its tag back";
	// Stands in for the script's own handling of the event: the wait is over once Tag equals
	// SavedTag again.
	Script->Tag = Script->SavedTag;
	Poll(LATENT_ScriptWaitForEvent);
	EXPECT_EQ(Latent(), 0);

	// The animation wait on channel 2: an end on channel 0 leaves it, one
	// on channel 2 ends it; a pawn gone ends it too.
	AjexPawn* P = Pawn("ScriptAnimPawn");
	// The cast to AAnimPawn below is unchecked and relies on this.
	ASSERT_TRUE(P->IsA(AAnimPawn::GetClassObject()));
	auto WaitOn = [&](APawn* Who) { Call<INT>("ACTION_WaitForAnimEnd", [&](FScriptAssembler& C) { C.ObjectConst(Who).IntConst(2); }); };
	WaitOn(P);
	EXPECT_EQ(Latent(), LATENT_ScriptWaitForAnimEnd);
	// The channel waited for is kept on the pawn, where NotifyAnimEnd can compare it with the one
	// that ended.
	EXPECT_EQ(((AAnimPawn*)P)->AnimEndChannel, 2);
	P->NotifyAnimEnd(0);
	Poll(LATENT_ScriptWaitForAnimEnd);
	EXPECT_EQ(Latent(), LATENT_ScriptWaitForAnimEnd);
	P->NotifyAnimEnd(2);
	Poll(LATENT_ScriptWaitForAnimEnd);
	EXPECT_EQ(Latent(), 0);
	WaitOn(P);
	EXPECT_EQ(Latent(), LATENT_ScriptWaitForAnimEnd);
	// Clearing the reference by hand imitates a pawn that was destroyed during the wait.
	Script->WaitPawn = nullptr;
	Poll(LATENT_ScriptWaitForAnimEnd);
	EXPECT_EQ(Latent(), 0) << "a pawn gone ends the wait";
	WaitOn(nullptr);
	EXPECT_EQ(Latent(), 0) << "no pawn starts no wait";
}

TEST_F(TriggeredScriptTest, TheGlueBindsEveryNativeByNameAndThePollsTookFreeNumbers)
{
	EXPECT_TRUE(JexScriptedPollNumbersWereFree());
	INT Bound = 0;
	for (UField* Field = ATriggeredScript::GetClassObject()->FirstChild; Field; Field = Field->Next)
	{
		UFunction* F = Cast<UFunction>(Field);
		if (F && (F->FunctionFlags & FF_Native))
		{
			// For GetUnit the key is intATriggeredScriptexecGetUnit.
			const FString Key = FString::Printf("intATriggeredScriptexec%s", F->GetName());
			EXPECT_NE(FindJexScriptedNative(*Key), nullptr) << F->GetName();
			EXPECT_NE(F->NativeEntry, nullptr) << F->GetName() << " is bound";
			Bound++;
		}
	}
	// Every declared native was found above, so equal counts also mean that the table has no entry
	// left over without a declaration.
	EXPECT_EQ(Bound, JexScriptedNativeCount);
	EXPECT_EQ(FindJexScriptedNative("intATriggeredScriptexecNativeTickT"), nullptr) << "an exact match only";
	for (INT Number : {570, 571, 572, 573, 574, 579, 580, 581, 582, 583, 585})
		EXPECT_NE(NativeTable[Number], &UObject::execUnknownCode) << Number;
	// Whether this first call makes any names depends on what ran before, so its result is
	// ignored; the second must make none.
	RegisterJexScriptedNames();
	EXPECT_EQ(RegisterJexScriptedNames(), 0) << "the names are made once";
}
