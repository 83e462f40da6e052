// The nearest navigation entry along the level info's list, and the
// interlaced-tick phases dealt per period.
#include "core/base/CoreGlobals.h"
#include "core/script/Script.h"
#include "devkit/script/ScriptBuilder.h"
#include "engine/game_engine/EngineClasses.h"
#include "engine/actor/InfoActors.h"
#include "engine/actor/NavigationList.h"
#include "engine/level/Level.h"
#include "engine/pawn/PawnLink.h"
#include "tests/engine/ScriptRun.h"
#include "tests/support/PackageFixture.h"

#include <gtest/gtest.h>

#include <map>

namespace
{
	// Navigation flags and claimers by entry, as the navigation classes
	// will answer them.
	struct FTestNavigation : public FPawnLink
	{
		std::map<UActorLite*, DWORD> Flags;
		std::map<UActorLite*, AActor*> Claimers;
		// Looks the entry up with count first, because operator[] alone would insert an unknown
		// entry. An entry that no test has listed has no flags and, below, no claimer.
		DWORD GetNavigationFlags(UActorLite* Entry) override { return Flags.count(Entry) ? Flags[Entry] : 0; }
		AActor* GetNavigationClaimer(UActorLite* Entry) override { return Claimers.count(Entry) ? Claimers[Entry] : nullptr; }
	};

	// Holds a level info with a navigation list and a seeker at the origin, without a full level.
	// Flags and claims are asked through the pawn link, which SetUp points at Navigation.
	struct ActorNavigation : public testing::Test
	{
		UPackage* Map = nullptr;
		ALevelInfo* Info = nullptr;
		AActor* Seeker = nullptr;
		FTestNavigation Navigation;
		void SetUp() override
		{
			StartPackageSystem();
			RegisterEngineClasses();
			Map = UObject::CreatePackage(nullptr, "NavMap");
			Info = (ALevelInfo*)UObject::ConstructObject(ALevelInfo::GetClassObject(), Map, FName("Info"), 0);
			Seeker = NewActor(FVector(0.f, 0.f, 0.f));
			SetPawnLink(&Navigation);
		}
		void TearDown() override
		{
			// The link points into this fixture and BuildConfig is a global that the tick test
			// changes; both are put back so that the next test starts from the defaults.
			SetPawnLink(nullptr);
			BuildConfig = BUILD_Online;
			StopPackageSystem();
		}
		AActor* NewActor(const FVector& At)
		{
			AActor* A = (AActor*)UObject::ConstructObject(AActor::GetClassObject(), Map, FName(), 0);
			// The search gets no list as an argument; it reaches NavigationPointList through the
			// actor's Level, so an actor without it could not find the entries.
			A->Level = Info;
			A->Location = At;
			return A;
		}
		// Entries linked in the order given.
		std::vector<AActor*> MakeList(std::initializer_list<FVector> Places)
		{
			std::vector<AActor*> Entries;
			// Link is the address of the pointer to fill next: first the list head, then the
			// NextNavPoint of the entry just made. The first entry therefore needs no special
			// case, and an empty Places leaves the head as it was.
			UActorLite** Link = &Info->NavigationPointList;
			for (const FVector& P : Places)
			{
				AActor* E = NewActor(P);
				E->LiteFlags |= UActorLite::bActorRecord;
				*Link = E;
				Link = &E->NextNavPoint;
				Entries.push_back(E);
			}
			return Entries;
		}
	};
}

TEST_F(ActorNavigation, NearestEntryByDistanceFlagsAndClaims)
{
	// 0: far in z only, 1: 40 away, 2: 30 away but reserved, 3: 20 away
	// but claimed, 4: 10 away but excluded.
	std::vector<AActor*> E = MakeList({FVector(0.f, 0.f, 5.f), FVector(40.f, 0.f, 0.f), FVector(0.f, 30.f, 0.f), FVector(20.f, 0.f, 0.f),
		FVector(10.f, 0.f, 0.f)});
	// Entry 0 was made at height 5 and is raised to 100 here. In 3D it is now the farthest, while
	// in 2D its distance is 0, which makes it the nearest.
	E[0]->Location.Z = 100.f;
	AActor* Other = NewActor(FVector(0.f, 0.f, 0.f));
	// Bit 1 marks an entry as reserved, which counts only when bSkipReserved is set. Bit 2, given
	// to entry 4 below, excludes an entry in every case, so the nearest one at 10 is never found.
	Navigation.Flags[E[2]] = 1u << 1;
	Navigation.Claimers[E[3]] = Other;
	Navigation.Flags[E[4]] = 1u << 2;
	const struct
	{
		bool b2D, bSkipReserved, bRespectClaims;
		AActor* Claimer;
		// Zero means no limit. With 35, entries 1 at 40 and 0 at 100 are too far, and 2 and 3 are
		// skipped, so nothing is left.
		FLOAT MaxDist;
		INT Expected; // -1: none
	} Cases[] = {
		{false, false, false, nullptr, 0.f, 3},  // no limit; the excluded one is never taken
		{true, false, false, nullptr, 0.f, 0},   // height ignored in 2D
		{false, false, true, nullptr, 0.f, 2},   // claimed by another
		{false, false, true, Other, 0.f, 3},     // claimed by the claimer itself
		{false, true, true, nullptr, 0.f, 1},    // reserved skipped as well
		{false, true, true, nullptr, 35.f, -1},  // the rest lie beyond MaxDist
		{false, false, false, nullptr, 20.f, 3}, // MaxDist itself is inside
	};
	for (const auto& C : Cases)
	{
		UActorLite* Found = Seeker->FindNearestNavPoint(FVector(0.f, 0.f, 0.f), C.b2D, false, C.bSkipReserved, C.bRespectClaims, C.Claimer, C.MaxDist);
		EXPECT_EQ(Found, C.Expected < 0 ? nullptr : E[C.Expected]) << C.b2D << C.bSkipReserved << C.bRespectClaims << " " << C.MaxDist;
	}
	Info->NavigationPointList = nullptr;
	EXPECT_EQ(Seeker->FindNearestNavPoint(FVector(0.f, 0.f, 0.f), false, false, false, false, nullptr, 0.f), nullptr);
}

TEST_F(ActorNavigation, ListThatComesBackOnItselfEndsTheWalk)
{
	// The last entry points back to the head, to the second entry, or to itself.
	for (INT LoopBack : {0, 1, 3})
	{
		std::vector<AActor*> E = MakeList({FVector(50.f, 0.f, 0.f), FVector(40.f, 0.f, 0.f), FVector(30.f, 0.f, 0.f), FVector(20.f, 0.f, 0.f)});
		E[3]->NextNavPoint = E[LoopBack];
		INT Visits = 0;
		// The cap of 100 turns an endless walk into a failed expectation instead of a hang.
		for (FNavigationListWalk It(Info); It && Visits < 100; ++It)
			Visits++;
		EXPECT_LT(Visits, 100) << LoopBack;
		// The walk may pass some entries twice before it notices the loop, so only the bounds are
		// checked: at least the four entries, and an end.
		EXPECT_GE(Visits, 4) << LoopBack;
		// The nearest entry is the last one, at 20, so it is found only if the walk gets through
		// the whole list before it stops.
		EXPECT_EQ(Seeker->FindNearestNavPoint(FVector(0.f, 0.f, 0.f), false, false, false, false, nullptr, 0.f), E[3]) << LoopBack;
	}
}

TEST_F(ActorNavigation, InterlacedPhasesAreDealtInTurnPerPeriod)
{
	// The counters are shared by all actors and outlive a test, so they must be reset for the
	// first phase to be 0.
	AActor::ResetInterlacePhaseCounters();
	std::vector<AActor*> Three, Two;
	for (INT i = 0; i < 4; i++)
	{
		Three.push_back(NewActor(FVector()));
		// Before configuring, the field holds just the period. Afterwards the low four bits keep
		// the period and the high four hold the phase: 3 becomes 0x03, 0x13, 0x23, then 0x03
		// again. Mixing in period 2 shows that each period has its own count.
		Three.back()->InterlacedTick = 3;
		Three.back()->ConfigureInterlacedTick();
		Two.push_back(NewActor(FVector()));
		Two.back()->InterlacedTick = 2;
		Two.back()->ConfigureInterlacedTick();
	}
	for (INT i = 0; i < 4; i++)
	{
		EXPECT_EQ(Three[i]->InterlacedTick >> 4, i % 3) << i;
		EXPECT_EQ(Two[i]->InterlacedTick >> 4, i % 2) << i;
		EXPECT_TRUE(Three[i]->InterlacedTickFlags & AActor::bInterlacedPhaseSet);
	}
	// Configuring an actor again takes the current count without moving
	// it on: the next new actor still gets the next phase.
	Three[0]->ConfigureInterlacedTick();
	// Four actors of period 3 were dealt, so the count is 4 and 4 % 3 gives phase 1. The next new
	// actor gets 1 as well, since this call did not advance the count.
	EXPECT_EQ(Three[0]->InterlacedTick >> 4, 1);
	AActor* Fifth = NewActor(FVector());
	Fifth->InterlacedTick = 3;
	Fifth->ConfigureInterlacedTick();
	EXPECT_EQ(Fifth->InterlacedTick >> 4, 1);
	AActor* EveryFrame = NewActor(FVector());
	EveryFrame->InterlacedTick = 1;
	EveryFrame->ConfigureInterlacedTick();
	// A period of 1 ticks in each frame, so there is no phase to deal and the field and flag stay
	// untouched.
	EXPECT_EQ(EveryFrame->InterlacedTick, 1);
	EXPECT_FALSE(EveryFrame->InterlacedTickFlags & AActor::bInterlacedPhaseSet);

	// The level deals them anew from its first dynamic actor on.
	ULevel* Level = (ULevel*)UObject::ConstructObject(ULevel::GetClassObject(), Map, FName("Level"), 0);
	Level->Actors.AddItem(Info);
	for (AActor* A : {Three[3], Three[2], Fifth, Three[1]})
		Level->Actors.AddItem(A);
	// Skips Info at index 0. The actors after it get phases 0, 1, 2, 0 in list order, whatever
	// they had before. Without a fresh count the first would get 5 % 3 = 2.
	Level->FirstDynamicActor = 1;
	Level->ReconfigureInterlacedTicks();
	EXPECT_EQ(Three[3]->InterlacedTick, 0x03);
	EXPECT_EQ(Three[2]->InterlacedTick, 0x13);
	EXPECT_EQ(Fifth->InterlacedTick, 0x23);
	EXPECT_EQ(Three[1]->InterlacedTick, 0x03);
}

TEST_F(ActorNavigation, InterlacedTickFramesInBothBuilds)
{
	AActor* A = NewActor(FVector());
	A->InterlacedTick = 0x24; // period 4, phase 2
	const struct
	{
		EBuildConfig Build;
		BYTE NetMode;
		// An actor with phase 2 of 4 ticks when the frame modulo 4 is 2: frames 6 and 10 do, 7
		// leaves 3. For -2 the low two bits are 2 as well, whereas the C++ remainder -2 % 4 would
		// be -2 and miss the turn.
		INT Frame;
		bool Ticks;
	} Cases[] = {
		{BUILD_Online, ALevelInfo::NM_Standalone, 6, true},
		{BUILD_Online, ALevelInfo::NM_Standalone, 7, false},
		{BUILD_Online, ALevelInfo::NM_ListenServer, 7, true}, // network play ticks every frame
		{BUILD_Offline, ALevelInfo::NM_ListenServer, 7, false},
		{BUILD_Offline, ALevelInfo::NM_Standalone, 10, true},
		{BUILD_Online, ALevelInfo::NM_Standalone, -2, true}, // the counter's wrap keeps the turn
	};
	for (const auto& C : Cases)
	{
		BuildConfig = C.Build;
		Info->NetMode = C.NetMode;
		EXPECT_EQ(A->IsInterlacedTickFrame(C.Frame, 0.f) != 0, C.Ticks) << C.Build << " " << (INT)C.NetMode << " " << C.Frame;
	}
	A->InterlacedTick = 1;
	// The last case left the online build in standalone mode, where period 4 skipped frame 7; with
	// period 1 the same frame ticks.
	EXPECT_TRUE(A->IsInterlacedTickFrame(7, 0.f));
}

namespace
{
	// Runs Code (a native call by number) on Self and answers its result.
	template<class T> T RunNativeCall(UObject* Self, UObject* Map, FScriptAssembler& Code)
	{
		// T has to match the native's result type, because sizeof(T) is the number of result bytes
		// asked for.
		T Value;
		RunScriptStatements(Self, Map, Code, 1, &Value, sizeof(T));
		return Value;
	}
	constexpr INT NATIVE_TestNearest = 3111;
	constexpr INT NATIVE_TestAttenuation = 3112;
	constexpr INT NATIVE_TestConfigure = 3113;
}

TEST_F(ActorNavigation, ScriptNativesReadTheirOperandsAndDefaults)
{
	ASSERT_NE(FindEngineNative("intAActorexecGetNearestNavpoint"), nullptr);
	EXPECT_EQ(FindEngineNative("intAActorexecNoSuchThing"), nullptr);
	RegisterNative(NATIVE_TestNearest, &AActor::execGetNearestNavpoint);
	RegisterNative(NATIVE_TestAttenuation, &AActor::execComputeAttenuation);
	RegisterNative(NATIVE_TestConfigure, &AActor::execConfigureInterlacedTick);
	std::vector<AActor*> E = MakeList({FVector(2500.f, 0.f, 0.f), FVector(3500.f, 0.f, 0.f)});
	// Moved from 2500 to 3200, so that both entries lie between the default limit of 3000 and the
	// 4000 given later.
	E[0]->Location.X = 3200.f;

	// MaxDist left out is 3000: both lie beyond it.
	FScriptAssembler Far;
	Far.Native(NATIVE_TestNearest).VectorConst(0.f, 0.f, 0.f).EndParms();
	EXPECT_EQ(RunNativeCall<UObject*>(Seeker, Map, Far), nullptr);
	FScriptAssembler Wide;
	Wide.Native(NATIVE_TestNearest).VectorConst(0.f, 0.f, 0.f).FloatConst(4000.f).EndParms();
	EXPECT_EQ(RunNativeCall<UObject*>(Seeker, Map, Wide), E[0]);
	// Claimed by another, and respected: the far one.
	Navigation.Claimers[E[0]] = E[1];
	FScriptAssembler Claims;
	Claims.Native(NATIVE_TestNearest).VectorConst(0.f, 0.f, 0.f).FloatConst(4000.f);
	// The three empty operands keep their places in the parameter list, so that True lands on the
	// one that respects claims. The claimer is left out, so E[1]'s claim on E[0] counts as
	// another's.
	Claims.Token(Tok::Nothing).Token(Tok::Nothing).Token(Tok::Nothing).Token(Tok::True).EndParms();
	EXPECT_EQ(RunNativeCall<UObject*>(Seeker, Map, Claims), E[1]);

	FScriptAssembler Falling;
	Falling.Native(NATIVE_TestAttenuation).FloatConst(0.5f).FloatConst(75.f).FloatConst(100.f).EndParms();
	// 75 of 100 without the last operand and 25 of 100 with it are equally far from opposite ends,
	// so both give 0.5. The values are exact in binary, which allows a plain comparison.
	EXPECT_EQ(RunNativeCall<FLOAT>(Seeker, Map, Falling), 0.5f);
	FScriptAssembler Rising;
	Rising.Native(NATIVE_TestAttenuation).FloatConst(0.5f).FloatConst(25.f).FloatConst(100.f).Token(Tok::True).EndParms();
	EXPECT_EQ(RunNativeCall<FLOAT>(Seeker, Map, Rising), 0.5f);

	AActor::ResetInterlacePhaseCounters();
	Seeker->InterlacedTick = 2;
	FScriptAssembler Configure;
	Configure.Native(NATIVE_TestConfigure).EndParms();
	RunNativeCall<INT>(Seeker, Map, Configure);
	EXPECT_TRUE(Seeker->InterlacedTickFlags & AActor::bInterlacedPhaseSet);
}
