// The iterator natives of the actor and the zone, run by ForEach loops of
// assembled script in a populated room: each loop visits the actors a
// direct look at the level finds, leaves its variable as the loop left it,
// and survives bad code and bodies that change what it walks.
#include "core/script/NativeOperands.h"
#include "core/script/Script.h"
#include "devkit/script/ScriptBuilder.h"
#include "engine/game_engine/EngineClasses.h"
#include "engine/actor/GameClassBases.h"
#include "engine/pawn/Pawn.h"
#include "tests/engine/ScriptRun.h"
#include "tests/engine/level/physics/PhysicsProbe.h"
#include "tests/support/ObjectFixture.h"

#include <algorithm>
#include <functional>
#include <map>
#include <optional>
#include <string>

// A pawn list as the game's keeps it: the array of all pawns.
class ATestPawnList : public AIJexPawnList
{
	DECLARE_CLASS(ATestPawnList, AIJexPawnList, UObject)
public:
	TArray<APawn*> AllPawns;
	ATestPawnList() {}
	// Hands out the live array, not a copy, so when execEmptyArrays empties it through this
	// pointer a loop still walking the list meets the change.
	TArray<APawn*>* GetAllPawns() override { return &AllPawns; }
};
IMPLEMENT_CLASS(ATestPawnList, "EngineTest", "TestPawnList", 0)

// A pawn of the game's own kind, as the game's soldier classes are.
class ATestGamePawn : public APawn
{
	DECLARE_CLASS(ATestGamePawn, APawn, UObject)
public:
	ATestGamePawn() {}
	// Sets this class apart from a plain APawn: DynamicActorsJEXPawn is expected to visit only
	// pawns that answer 1 here, while RadiusActorsJEXPawn also takes the plain pawn Civilian.
	UBOOL IsJexPawn() override { return 1; }
};
IMPLEMENT_CLASS(ATestGamePawn, "EngineTest", "TestGamePawn", 0)

namespace
{
	// The numbers the tests call the natives under.
	constexpr INT NATIVE_RecordVisit = 3330;  // RecordVisit(actor, vector)
	constexpr INT NATIVE_RecordAfter = 3331;  // RecordAfter(actor)
	constexpr INT NATIVE_EmptyArrays = 3332;  // EmptyArrays(): empties the caller's Touching and the pawn list
	constexpr INT NATIVE_DestroyActor = 3333; // DestroyActor(actor)
	// SetUp binds the iterators to consecutive numbers from here up, 3340 to 3352 for the thirteen
	// names, so the numbers after this one must stay free.
	constexpr INT NATIVE_FirstIterator = 3340;

	// The order is tied to EIterator: entry i is bound under NATIVE_FirstIterator + i. The trace
	// name, for example, is entry 10 and gets 3350, which is It_Trace. A name added or moved here
	// needs the same change in the enum, or a test runs a different native than it asks for.
	const TCHAR* const IteratorNames[] = {"intAActorexecTouchingActors", "intAActorexecBasedActors", "intAActorexecChildActors",
		"intAActorexecDynamicActorsJEXPawn", "intAZoneInfoexecZoneActors", "intAActorexecCollidingActors",
		"intAActorexecVisibleCollidingActors", "intAActorexecVisibleActors", "intAActorexecRadiusActorsJEXPawn",
		"intAActorexecRadiusActors", "intAActorexecTraceActors", "intAActorexecDynamicActors", "intAActorexecAllActors"};
	enum EIterator : INT
	{
		It_Touching = NATIVE_FirstIterator,
		It_Based,
		It_Child,
		It_DynamicPawns,
		It_Zone,
		It_Colliding,
		It_VisibleColliding,
		It_Visible,
		It_RadiusPawns,
		It_Radius,
		It_Trace,
		It_Dynamic,
		It_All,
	};

	// What the loops handed the body, and the variable after the loop.
	std::vector<AActor*> Visits;
	// Filled in step with Visits: HitLocs[i] is what the loop's HitLoc variable held at visit i.
	std::vector<FVector> HitLocs;
	// Stands for "RecordAfter did not run". Null cannot serve, since a loop that runs out leaves
	// its variable at None, which is recorded as null. The value is only compared, never
	// dereferenced.
	AActor* const NotRecorded = (AActor*)(intptr_t)-16;
	AActor* After = NotRecorded;

	// Reads its operands in the order RunForEach emits them, object first and vector second. The
	// two must change together, because the reads move along the script code itself.
	DWORD execRecordVisit(UObject*, FFrame& Stack, void*)
	{
		Visits.push_back((AActor*)Stack.ReadObjectParm());
		HitLocs.push_back(ReadVectorParm(Stack));
		Stack.SkipEndOfParms();
		return NR_NoValue;
	}
	DWORD execRecordAfter(UObject*, FFrame& Stack, void*)
	{
		After = (AActor*)Stack.ReadObjectParm();
		Stack.SkipEndOfParms();
		return NR_NoValue;
	}
	// Empties both arrays whichever loop called it, so a test that runs it twice has to refill
	// both in between. Self is the actor running the loop, which makes its Touching array the one
	// being walked.
	DWORD execEmptyArrays(UObject* Self, FFrame& Stack, void*)
	{
		Stack.SkipEndOfParms();
		AActor* Caller = (AActor*)Self;
		Caller->Touching.Empty();
		if (AIJexPawnList* List = Caller->Level->PawnList)
			List->GetAllPawns()->Empty();
		return NR_NoValue;
	}

	DWORD execDestroyActor(UObject* Self, FFrame& Stack, void*)
	{
		AActor* Victim = (AActor*)Stack.ReadObjectParm();
		Stack.SkipEndOfParms();
		((AActor*)Self)->OwningLevel->DestroyActor(Victim, 0);
		return NR_NoValue;
	}

	// A caller class: its function "Run" holds the loop variable and the
	// two hit vectors as locals.
	struct FWalker
	{
		// One function per caller class, reused by every run: RunForEach installs new code into it
		// each time, while the locals below stay the same.
		UFunction* Run = nullptr;
		UProperty* Found = nullptr;
		UProperty* HitLoc = nullptr;
		UProperty* HitNorm = nullptr;
	};

	// Emits a native's operands: everything between its token and its
	// end-of-parameters.
	using FOperands = std::function<void(FScriptAssembler&, const FWalker&)>;

	// A null class becomes the None constant, which the iterators take as "every class".
	void ClassOp(FScriptAssembler& A, UClass* Class)
	{
		if (Class)
			A.ObjectConst(Class);
		else
			A.Token(Tok::NoObject);
	}
	// (class, out actor), then the optional name when Tag is given ("" is
	// left out).
	FOperands ClassOut(UClass* Class, const TCHAR* Tag = nullptr)
	{
		// Captures by value, because the operands are emitted later, when RunForEach calls this,
		// and the parameters of ClassOut are gone by then. Tag is kept as a bare pointer, so it
		// has to outlive the run, as the string literals passed here do.
		return [=](FScriptAssembler& A, const FWalker& W) {
			ClassOp(A, Class);
			A.Local(W.Found);
			// Three cases: "Squad" emits a name, "" emits the token for an omitted optional
			// parameter, and a null Tag emits nothing at all, for natives that take only the class
			// and the out actor.
			if (Tag && *Tag)
				A.NameConst(Tag);
			else if (Tag)
				A.Token(Tok::Nothing);
		};
	}
	// (class, out actor, float Radius, optional vector Loc), and bIgnoreHidden
	// when Hidden is 0 or 1.
	FOperands ClassOutRadius(UClass* Class, FLOAT Radius, std::optional<FVector> Loc = {}, INT Hidden = -1)
	{
		return [=](FScriptAssembler& A, const FWalker& W) {
			ClassOp(A, Class);
			A.Local(W.Found);
			A.FloatConst(Radius);
			// An omitted location still needs its token, as a further operand may follow. The
			// tests then expect the search to centre on the caller.
			if (Loc)
				A.VectorConst(Loc->X, Loc->Y, Loc->Z);
			else
				A.Token(Tok::Nothing);
			// With Hidden at -1 the operand is missing altogether and the end of parameters
			// follows the location directly. The tests use this to check that hidden actors are
			// then included.
			if (Hidden >= 0)
				A.Token(Hidden ? Tok::True : Tok::False);
		};
	}
	// The pawn iterators: (out pawn, optional name) and (out pawn, float Radius).
	FOperands PawnsTagged(const TCHAR* Tag)
	{
		return [=](FScriptAssembler& A, const FWalker& W) {
			A.Local(W.Found);
			if (Tag)
				A.NameConst(Tag);
			else
				A.Token(Tok::Nothing);
		};
	}
	FOperands PawnsWithin(FLOAT Radius)
	{
		return [=](FScriptAssembler& A, const FWalker& W) {
			A.Local(W.Found);
			A.FloatConst(Radius);
		};
	}

	// Works on its own copy and orders by address, which is enough to compare two lists regardless
	// of visiting order. Duplicates stay in, so an actor visited twice still fails the comparison.
	std::vector<AActor*> Sorted(std::vector<AActor*> List)
	{
		std::sort(List.begin(), List.end());
		return List;
	}

	// A room arranged around Walker at (256, 256, 100). The expected lists rest on the distances,
	// flags, tags, owners and zones set here, so moving or changing one actor can alter the result
	// of several tests.
	struct ActorIterators : public PhysicsRoom
	{
		FCollectingDevice Reports;
		// Keyed by the exact class of the caller. Only classes made by MakeWalkerClass have an
		// entry, so only their instances can run a loop.
		std::map<UClass*, FWalker> Walkers;
		UClass* SoldierClass = nullptr;
		AActor *Walker = nullptr, *Near = nullptr, *Child = nullptr, *Ghost = nullptr, *Screen = nullptr, *Shadowed = nullptr;
		AActor *Rifleman = nullptr, *Lookout = nullptr, *HiddenSoldier = nullptr, *Crate = nullptr, *Far = nullptr;
		AActor *Edge = nullptr, *Outside = nullptr;
		AZoneInfo *ZoneA = nullptr, *ZoneB = nullptr;
		APawn *Veteran = nullptr, *Scout = nullptr, *Runner = nullptr, *Civilian = nullptr;

		void SetUp() override
		{
			PhysicsRoom::SetUp();
			for (INT i = 0; i < (INT)(sizeof(IteratorNames) / sizeof(IteratorNames[0])); i++)
				ASSERT_TRUE(BindEngineNative(NATIVE_FirstIterator + i, IteratorNames[i])) << IteratorNames[i];
			RegisterNative(NATIVE_RecordVisit, &execRecordVisit);
			RegisterNative(NATIVE_RecordAfter, &execRecordAfter);
			RegisterNative(NATIVE_EmptyArrays, &execEmptyArrays);
			RegisterNative(NATIVE_DestroyActor, &execDestroyActor);
			ScriptReportDevice = &Reports;
			Visits.clear();
			HitLocs.clear();
			After = NotRecorded;

			// Derives from the probe class, so soldiers also count in every query for probes,
			// while a query for soldiers leaves the plain probes out.
			SoldierClass = MakeScriptClass(Map, "Soldier", ProbeClass);
			FinishScriptClass(SoldierClass);
			UStruct* Vector = MakeStruct(Map, "IterVector");
			for (const TCHAR* Axis : {"X", "Y", "Z"})
				AddProperty<UFloatProperty>(Vector, Axis);
			LinkStruct(Vector);
			UClass* WalkerClass = MakeWalkerClass("Walker", AActor::GetClassObject(), Vector);
			// ZoneActors has to run on a zone, so this second caller class derives from the zone
			// info. ZoneA is its only instance; ZoneB runs no script and is a plain zone info.
			UClass* ZoneWalkerClass = MakeWalkerClass("ZoneWalker", AZoneInfo::GetClassObject(), Vector);

			// The static part: a game pawn before the first dynamic actor.
			Veteran = PlacePawn("Veteran", FVector(50.f, 50.f, 100.f), true, "Squad");
			// Veteran is a game pawn tagged "Squad", so a dynamic walk that started too early in
			// the level's list would visit him and fail.
			Veteran->ActorFlags2 |= AActor::bStatic;
			// Has to stand between placing Veteran and placing everyone else: actors from this
			// index on are the dynamic ones.
			Level->FirstDynamicActor = Level->Actors.Num;
			Walker = PlaceOf(WalkerClass, "Walker", FVector(256.f, 256.f, 100.f));
			ZoneA = (AZoneInfo*)PlaceOf(ZoneWalkerClass, "ZoneA", FVector(10.f, 10.f, 10.f));
			ZoneB = (AZoneInfo*)PlaceOf(AZoneInfo::GetClassObject(), "ZoneB", FVector(20.f, 10.f, 10.f));
			Near = Place("Near", FVector(300.f, 256.f, 100.f), ProbeBlocking);
			Near->Tag = FName("Squad", FNAME_Add);
			// Near is both based on Walker and owned by him. Ghost is based on him but not owned,
			// and Child is owned only through Near, which tells the based walk and the owner walk
			// apart.
			Near->Base = Walker;
			Near->Owner = Walker;
			Near->Region.Zone = ZoneA;
			Child = Place("Child", FVector(400.f, 350.f, 100.f), ProbeBlocking);
			Child->Owner = Near;
			Child->Region.Zone = ZoneB;
			Ghost = Place("Ghost", FVector(256.f, 330.f, 100.f), ProbeBlocking);
			Ghost->ActorFlags2 |= AActor::bHidden;
			Ghost->Base = Walker;
			// A screen of level geometry: sight checks stop at it.
			Screen = Place("Screen", FVector(256.f, 180.f, 100.f), ProbeBlocking);
			// Screen stands at y 180, between Walker at y 256 and Shadowed at y 100, all at x 256.
			// Shadowed is 156 away and so within the radius of 200, which leaves the blocked sight
			// line as the reason he is not visited.
			Screen->ActorFlags2 |= AActor::bWorldGeometry;
			Shadowed = PlaceSoldier("Shadowed", FVector(256.f, 100.f, 100.f), ProbeBlocking);
			Rifleman = PlaceSoldier("Rifleman", FVector(150.f, 150.f, 100.f), ProbeBlocking);
			Rifleman->Tag = FName("Squad", FNAME_Add);
			// About 332 from Walker: visited by the visible walk with radius 0, and dropped when
			// the radius is 200.
			Lookout = PlaceSoldier("Lookout", FVector(480.f, 480.f, 200.f), ProbeBlocking);
			// About 62 from Walker with no screen between them, so the hidden flag is what keeps
			// him out of the visible walks. He gets no collision bits, which keeps him out of the
			// colliding walks too.
			HiddenSoldier = PlaceSoldier("HiddenSoldier", FVector(300.f, 300.f, 100.f), 0);
			HiddenSoldier->ActorFlags2 |= AActor::bHidden;
			Crate = PlaceDecoration("Crate", FVector(100.f, 400.f, 50.f), 20.f, 20.f);
			Far = Place("Far", FVector(500.f, 500.f, 200.f), 0);
			Far->Tag = FName("Squad", FNAME_Add);
			// A null zone: a zone test has to check for it before it looks any further.
			Far->Region.Zone = nullptr;
			// Edge and Outside lie on either side of one limit. The query is centred at x 50 with
			// radius 5, and each has collision radius 6, so the reach is 11: Edge at x 60 is 10
			// away and inside, Outside at x 38 is 12 away and outside.
			Edge = Place("Edge", FVector(60.f, 400.f, 150.f), 0, 6.f);
			Outside = Place("Outside", FVector(38.f, 400.f, 150.f), 0, 6.f);
			// Scout is 24 from Walker and Civilian about 6, so both are within the pawn query's
			// radius of 30; Runner and Veteran are more than 270 away.
			Scout = PlacePawn("Scout", FVector(280.f, 256.f, 100.f), true, "Squad");
			Runner = PlacePawn("Runner", FVector(450.f, 450.f, 100.f), true, "Other");
			Civilian = PlacePawn("Civilian", FVector(260.f, 260.f, 100.f), false, "Squad");

			auto* List = (ATestPawnList*)UObject::ConstructObject(ATestPawnList::GetClassObject(), Map, FName("Pawns"), 0);
			// The empty second entry checks that the walk steps over null pawns. The order matters
			// as well: the pawn list tests compare visits in this order and expect Scout first.
			for (APawn* P : {Scout, (APawn*)nullptr, Civilian, Runner, Veteran})
				List->AllPawns.AddItem(P);
			Info->PawnList = List;
			// Holds an empty entry and a decoration, so a walk for probes has to skip both and
			// still reach Ghost and Rifleman behind them.
			for (AActor* A : {Near, (AActor*)nullptr, Crate, Ghost, Rifleman})
				Walker->Touching.AddItem(A);
		}
		void TearDown() override
		{
			// The device is a member of this fixture, so the global pointer must be cleared before
			// the fixture goes away.
			ScriptReportDevice = nullptr;
			Visits = {};
			HitLocs = {};
			PhysicsRoom::TearDown();
		}

		UClass* MakeWalkerClass(const TCHAR* Name, UClass* Super, UStruct* Vector)
		{
			UClass* Class = MakeScriptClass(Map, Name, Super);
			// A reference into the map, so the assignments below fill the stored entry. Entries of
			// a std::map stay in place when further classes are added.
			FWalker& W = Walkers[Class];
			W.Run = MakeFunction(Class, "Run");
			W.Found = AddProperty<UObjectProperty>(W.Run, "Found");
			((UObjectProperty*)W.Found)->ObjectClass = AActor::GetClassObject();
			W.HitLoc = AddStructProperty(W.Run, "HitLoc", Vector);
			W.HitNorm = AddStructProperty(W.Run, "HitNorm", Vector);
			LinkFunction(W.Run);
			FinishScriptClass(Class);
			return Class;
		}
		// Gives the actor no collision bits. Walker, Scout and Civilian therefore stand on or
		// beside the line traced in the trace test without adding hits to it.
		AActor* PlaceOf(UClass* Class, const TCHAR* Name, const FVector& Location)
		{
			auto* A = (AActor*)UObject::ConstructObject(Class, Map, FName(Name, FNAME_Add), 0);
			Settle(A, Location, 0, 10.f, 10.f);
			return A;
		}
		// The radius of 20 set here is the one the trace test subtracts to work out where a
		// soldier is hit.
		AActor* PlaceSoldier(const TCHAR* Name, const FVector& Location, DWORD Bits)
		{
			auto* A = (APhysicsProbe*)UObject::ConstructObject(SoldierClass, Map, FName(Name, FNAME_Add), 0);
			A->Shape = Cylinder;
			Settle(A, Location, Bits, 20.f, 20.f);
			return A;
		}
		APawn* PlacePawn(const TCHAR* Name, const FVector& Location, bool bGamePawn, const TCHAR* Tag)
		{
			auto* P = (APawn*)PlaceOf(bGamePawn ? ATestGamePawn::GetClassObject() : APawn::GetClassObject(), Name, Location);
			P->Tag = FName(Tag, FNAME_Add);
			return P;
		}

		// Runs on Caller: foreach <Native>(<Operands>) { RecordVisit(Found,
		// HitLoc); <Extra> } RecordAfter(Found). Operands emits everything
		// between the native's token and its end-of-parameters; SkipAt gets
		// where the loop's skip offset lies.
		void RunForEach(AActor* Caller, INT Native, const FOperands& Operands, const std::function<void(FScriptAssembler&)>& Extra = {},
			INT BadSkip = -1)
		{
			// Throws std::out_of_range when the caller's class did not come from MakeWalkerClass;
			// a class derived from a walker class has no entry either.
			const FWalker& W = Walkers.at(Caller->GetClass());
			FScriptAssembler A;
			INT SkipAt = -1;
			A.ForEach(
				[&] {
					A.Native(Native);
					Operands(A, W);
					A.EndParms();
					// Taken right after the end of parameters, where the loop's two-byte skip
					// offset starts, so that it can be overwritten below.
					SkipAt = A.Here();
				},
				[&] {
					// Records before Extra runs, so a body that breaks out, empties an array or
					// destroys an actor has already logged the current visit.
					A.Native(NATIVE_RecordVisit).Local(W.Found).Local(W.HitLoc).EndParms();
					if (Extra)
						Extra(A);
				});
			// Lies behind the loop, so it is reached when the candidates run out and after a
			// break, but not when the script is stopped. After then keeps NotRecorded.
			A.Native(NATIVE_RecordAfter).Local(W.Found).EndParms();
			A.ReturnNothing();
			A.Byte(0x53);
			if (BadSkip >= 0)
			{
				// Overwrites the offset low byte first, once the whole script is assembled and
				// before it is installed. A BadSkip of 0 is a real bad offset; only a negative
				// value leaves the correct one in place.
				A.Code[SkipAt] = (BYTE)BadSkip;
				A.Code[SkipAt + 1] = (BYTE)(BadSkip >> 8);
			}
			A.InstallInto(W.Run);
			// Cleared just before the call, so the results belong to this run alone and tests can
			// run several loops in a row.
			Visits.clear();
			HitLocs.clear();
			After = NotRecorded;
			Caller->CallEvent(W.Run, nullptr);
		}

		// The level's actors that Accept takes, in level order, from First on.
		std::vector<AActor*> Scan(const std::function<bool(AActor*)>& Accept, INT First = 0)
		{
			// A plain pass over the level's array that uses none of the iterators, so it gives an
			// independent list to hold them against. Empty slots are skipped.
			std::vector<AActor*> Found;
			for (INT i = First; i < Level->Actors.Num; i++)
				if (AActor* A = Level->Actors[i]; A && Accept(A))
					Found.push_back(A);
			return Found;
		}
		// Null means that no walk has left a cache for exactly this class; a cache for a parent
		// class does not count.
		FActorCache* CacheOf(UClass* Class)
		{
			for (FActorCache& Cache : Level->ActorCaches)
				if (Cache.Class == Class)
					return &Cache;
			return nullptr;
		}
	};

	// One loop and what it must visit; Ordered compares the order too.
	struct FLoopCase
	{
		const char* Name;
		AActor* Caller;
		INT Native;
		FOperands Operands;
		std::vector<AActor*> Expected;
		bool bOrdered;
	};

	// The cases share one level, so a cache left by one loop can serve a later one, and their
	// order is part of what is tested. The reports are not cleared in between: a line logged in
	// one case also fails the cases after it.
	void CheckCases(ActorIterators& T, const std::vector<FLoopCase>& Cases)
	{
		for (const FLoopCase& C : Cases)
		{
			T.RunForEach(C.Caller, C.Native, C.Operands);
			if (C.bOrdered)
				EXPECT_EQ(Visits, C.Expected) << C.Name;
			else
				EXPECT_EQ(Sorted(Visits), Sorted(C.Expected)) << C.Name;
			EXPECT_EQ(After, nullptr) << C.Name << ": the variable is None once the candidates ran out";
			EXPECT_EQ(T.Level->IteratorDepth, 0) << C.Name;
			EXPECT_EQ(T.Reports.Lines, 0) << C.Name << *T.Reports.Text;
		}
	}
}

TEST_F(ActorIterators, CachedWalksVisitWhatTheLevelHolds)
{
	UClass* Probe = ProbeClass;
	const FName Squad("Squad", FNAME_Add);
	const INT FirstDynamic = Level->FirstDynamicActor;
	// The inner lambda copies R because it is used after the outer call has returned; the rest is
	// captured by reference and lives as long as the test.
	const auto InRadius = [&](FLOAT R) {
		return [&, R](AActor* A) {
			// The limit is the query radius plus the actor's own, and an actor exactly at the
			// limit is out. Squared values are compared, which avoids a square root.
			const FLOAT Reach = R + A->CollisionRadius;
			return A->IsA(Probe) && (A->Location - Walker->Location).SizeSquared() < Reach * Reach;
		};
	};
	const auto InZoneA = [&](AActor* A) {
		// Null is tested first because Far has no zone. An actor whose zone is the level info
		// counts as being in every zone, so it is accepted for ZoneA too.
		return A->Region.Zone && (A->Region.Zone == ZoneA || (AActor*)A->Region.Zone == (AActor*)A->Level);
	};
	CheckCases(*this, {
						  {"AllActors None: every actor in level order", Walker, It_All, ClassOut(nullptr, ""), Scan([](AActor*) { return true; }), true},
						  {"AllActors of a class with a tag", Walker, It_All, ClassOut(Probe, "Squad"), Scan([&](AActor* A) { return A->IsA(Probe) && A->Tag == Squad; }), true},
						  {"DynamicActors of a class", Walker, It_Dynamic, ClassOut(Probe, ""), Scan([&](AActor* A) { return A->IsA(Probe); }, FirstDynamic), false},
						  {"DynamicActors with a tag leave the static part out", Walker, It_Dynamic, ClassOut(nullptr, "Squad"), Scan([&](AActor* A) { return A->Tag == Squad; }, FirstDynamic), false},
						  {"BasedActors", Walker, It_Based, ClassOut(Probe), {Near, Ghost}, false},
						  {"ChildActors: the caller and its owned chain", Walker, It_Child, ClassOut(AActor::GetClassObject()), {Walker, Near, Child}, false},
						  {"ZoneActors: this zone, and actors whose zone is the level info", ZoneA, It_Zone, ClassOut(nullptr), Scan(InZoneA), false},
						  {"RadiusActors counts the collision radius", Walker, It_Radius, ClassOutRadius(Probe, 100.f), Scan(InRadius(100.f)), false},
						  {"RadiusActors: centre 10 away, radius 5, collision radius 6 is inside", Walker, It_Radius, ClassOutRadius(Probe, 5.f, Edge->Location - FVector(10.f, 0.f, 0.f)), {Edge}, false},
						  {"VisibleActors with radius 0: any distance, never hidden, never behind another", Walker, It_Visible, ClassOutRadius(SoldierClass, 0.f), {Rifleman, Lookout}, false},
						  {"VisibleActors within a radius", Walker, It_Visible, ClassOutRadius(SoldierClass, 200.f), {Rifleman}, false},
					  });
	// The expected list comes from the same predicate, which could be wrong or match nothing, so
	// three known actors are checked by name: two that must be in it and one that must not.
	const std::vector<AActor*> Zoned = Scan(InZoneA);
	EXPECT_NE(std::find(Zoned.begin(), Zoned.end(), Near), Zoned.end());
	EXPECT_NE(std::find(Zoned.begin(), Zoned.end(), Walker), Zoned.end()) << "in the level info's zone";
	EXPECT_EQ(std::find(Zoned.begin(), Zoned.end(), Child), Zoned.end()) << "in another zone";
}

TEST_F(ActorIterators, ChainWalksVisitTheRadiusQuery)
{
	const auto Colliding = [&](AActor* A) {
		// Measures to the actor's centre and adds no collision radius, unlike InRadius. Within 120
		// lie Near at 44, Ghost at 74 and Screen at 76, while Rifleman at about 150 is out.
		return A->IsA(ProbeClass) && (A->ActorFlags4 & AActor::bCollideActors) && (A->Location - Walker->Location).SizeSquared() < 120.f * 120.f;
	};
	CheckCases(*this, {
						  {"CollidingActors around the caller", Walker, It_Colliding, ClassOutRadius(ProbeClass, 120.f), Scan(Colliding), false},
						  {"CollidingActors around a point", Walker, It_Colliding, ClassOutRadius(ProbeClass, 60.f, Rifleman->Location), {Rifleman}, false},
						  {"VisibleCollidingActors ignoring hidden ones", Walker, It_VisibleColliding, ClassOutRadius(ProbeClass, 200.f, {}, 1), {Near, Child, Screen, Rifleman}, false},
						  {"VisibleCollidingActors with hidden ones", Walker, It_VisibleColliding, ClassOutRadius(ProbeClass, 200.f), {Near, Child, Screen, Rifleman, Ghost}, false},
					  });
}

TEST_F(ActorIterators, IndexWalksVisitTheirArraysInOrder)
{
	CheckCases(*this, {
						  {"TouchingActors skips empty entries and other classes", Walker, It_Touching, ClassOut(ProbeClass), {Near, Ghost, Rifleman}, true},
						  {"DynamicActorsJEXPawn: game pawns from the first dynamic actor on", Walker, It_DynamicPawns, PawnsTagged(nullptr), {Scout, Runner}, true},
						  {"DynamicActorsJEXPawn with a tag", Walker, It_DynamicPawns, PawnsTagged("Squad"), {Scout}, true},
						  {"RadiusActorsJEXPawn over the pawn list", Walker, It_RadiusPawns, PawnsWithin(30.f), {Scout, Civilian}, true},
					  });
	// Without a pawn list there is nothing to walk.
	Info->PawnList = nullptr;
	// A radius of 1000 would take in every pawn of the room, so the empty result comes from the
	// missing list. After being null, not NotRecorded, shows that the script went on past the
	// loop.
	RunForEach(Walker, It_RadiusPawns, PawnsWithin(1000.f));
	EXPECT_TRUE(Visits.empty());
	EXPECT_EQ(After, nullptr);
}

TEST_F(ActorIterators, TraceActorsRunsTheBodyOncePerHitWallsIncluded)
{
	// Has to be of Walker's class so that RunForEach finds its function.
	AActor* Gunner = PlaceOf(Walker->GetClass(), "Gunner", FVector(50.f, 256.f, 100.f));
	AActor* First = PlaceSoldier("First", FVector(150.f, 256.f, 100.f), ProbeBlocking);
	AActor* Between = Place("Between", FVector(250.f, 256.f, 100.f), ProbeBlocking);
	AActor* Second = PlaceSoldier("Second", FVector(420.f, 256.f, 100.f), ProbeBlocking);
	(void)Between;
	RunForEach(Gunner, It_Trace, [&](FScriptAssembler& A, const FWalker& W) {
		A.ObjectConst(SoldierClass);
		A.Local(W.Found).Local(W.HitLoc).Local(W.HitNorm);
		// The end point lies beyond the wall at x 512, so the trace is sure to run into the wall
		// after the last actor.
		A.VectorConst(800.f, 256.f, 100.f);
		A.Token(Tok::Nothing);
		A.VectorConst(4.f, 4.f, 4.f);
	});
	// First, Between, Near, Second, then the wall at x 512: the variables
	// keep the last soldier over the hits of other actors and the wall.
	ASSERT_EQ(Visits, (std::vector<AActor*>{First, First, First, Second, Second}));
	// The hit point is the centre of the traced box when it touches the soldier: 150 less the
	// radius 20 and the box's half size 4 gives 126. For Second the same sum gives 396.
	EXPECT_NEAR(HitLocs[0].X, 150.f - 20.f - 4.f, 2.f);
	// Visit 2 belongs to the hit on Near, which is no soldier. The values are compared exactly
	// because the variable must not have been written again.
	EXPECT_EQ(HitLocs[2].X, HitLocs[0].X);
	EXPECT_NEAR(HitLocs[3].X, 420.f - 20.f - 4.f, 2.f);
	EXPECT_EQ(HitLocs[4].X, HitLocs[3].X);
	EXPECT_EQ(After, nullptr);
	EXPECT_EQ(Reports.Lines, 0) << *Reports.Text;

	// With every class the wall's hit hands over the level info.
	RunForEach(Gunner, It_Trace, [&](FScriptAssembler& A, const FWalker& W) {
		A.Token(Tok::NoObject);
		A.Local(W.Found).Local(W.HitLoc).Token(Tok::Nothing);
		A.VectorConst(800.f, 256.f, 100.f);
		A.Token(Tok::Nothing);
		A.VectorConst(4.f, 4.f, 4.f);
	});
	EXPECT_EQ(Visits, (std::vector<AActor*>{First, Between, Near, Second, Info}));
	ASSERT_EQ(HitLocs.size(), 5u);
	EXPECT_NEAR(HitLocs[4].X, 512.f - 4.f, 2.f);

	// A trace that hits nothing skips the body.
	RunForEach(Gunner, It_Trace, [&](FScriptAssembler& A, const FWalker& W) {
		A.Token(Tok::NoObject);
		A.Local(W.Found).Token(Tok::Nothing).Token(Tok::Nothing);
		// The operands end after the end point, so the optional start and box size are left out
		// without even a token. The line runs along x 50, where it meets no colliding actor and
		// stops short of the walls.
		A.VectorConst(50.f, 400.f, 100.f);
	});
	EXPECT_TRUE(Visits.empty());
	EXPECT_EQ(After, nullptr);
}

TEST_F(ActorIterators, BreakKeepsTheVariableAndDropsTheUnfinishedCache)
{
	const std::vector<AActor*> Probes = Scan([&](AActor* A) { return A->IsA(ProbeClass); });
	// With several probes, a break at the first one surely leaves the walk unfinished.
	ASSERT_GT(Probes.size(), 2u);
	RunForEach(Walker, It_All, ClassOut(ProbeClass), [](FScriptAssembler& A) { A.BreakForEach(); });
	EXPECT_EQ(Visits, (std::vector<AActor*>{Probes[0]}));
	EXPECT_EQ(After, Probes[0]);
	// A cache holding just the first probe would make every later walk of this class miss the
	// others, so a walk that was cut short must leave none.
	EXPECT_EQ(CacheOf(ProbeClass), nullptr);
	EXPECT_EQ(Level->IteratorDepth, 0);

	// The same loop run to its end leaves the class cache behind.
	RunForEach(Walker, It_All, ClassOut(ProbeClass));
	EXPECT_EQ(Visits, Probes);
	ASSERT_NE(CacheOf(ProbeClass), nullptr);
	EXPECT_EQ(std::vector<AActor*>(CacheOf(ProbeClass)->List->begin(), CacheOf(ProbeClass)->List->end()), Probes);
}

TEST_F(ActorIterators, BadSkipOffsetsStopTheScriptBeforeTheBody)
{
	for (INT Skip : {0xFFFF, 0})
	{
		// Reset for each offset, or the text logged for 0xFFFF would satisfy the search below for
		// 0 as well.
		Reports.Text = "";
		Reports.Lines = 0;
		RunForEach(Walker, It_All, ClassOut(nullptr), {}, Skip);
		EXPECT_TRUE(Visits.empty()) << Skip;
		EXPECT_EQ(After, NotRecorded) << Skip << ": the script stopped";
		EXPECT_NE(std::string(*Reports.Text).find("out of range"), std::string::npos) << Skip << *Reports.Text;
		EXPECT_EQ(Level->IteratorDepth, 0);
	}
}

TEST_F(ActorIterators, BodiesThatChangeWhatTheLoopWalksEndItSafely)
{
	// A body that empties the array walked by index: the next pass finds
	// the array's new end.
	const struct
	{
		INT Native;
		FOperands Operands;
		AActor* First;
	} Cases[] = {{It_Touching, ClassOut(nullptr), Near}, {It_RadiusPawns, PawnsWithin(1000.f), Scout}};
	// Copies, taken while both arrays are full. The body empties both of them in each case, so
	// both are put back before the next loop runs.
	const TArray<AActor*> Touching = Walker->Touching;
	const TArray<APawn*> Pawns = *Info->PawnList->GetAllPawns();
	for (const auto& C : Cases)
	{
		Walker->Touching = Touching;
		*Info->PawnList->GetAllPawns() = Pawns;
		RunForEach(Walker, C.Native, C.Operands, [](FScriptAssembler& A) { A.Native(NATIVE_EmptyArrays).EndParms(); });
		EXPECT_EQ(Visits, (std::vector<AActor*>{C.First})) << C.Native;
		EXPECT_EQ(After, nullptr) << C.Native;
	}

	// A body that destroys an actor the walk has yet to reach: the walk
	// over the class cache passes it by, as the walk over the level's list
	// does.
	std::vector<AActor*> Probes = Scan([&](AActor* A) { return A->IsA(ProbeClass); });
	// Run to its end first so that the cache exists; the next loop then walks the cache, which
	// still lists the actor about to be destroyed.
	RunForEach(Walker, It_All, ClassOut(ProbeClass));
	ASSERT_NE(CacheOf(ProbeClass), nullptr);
	// The last probe in level order, so it is still ahead when the first pass of the body destroys
	// it.
	AActor* Victim = Probes.back();
	RunForEach(Walker, It_All, ClassOut(ProbeClass), [&](FScriptAssembler& A) { A.Native(NATIVE_DestroyActor).ObjectConst(Victim).EndParms(); });
	ASSERT_TRUE(Victim->IsPendingDelete());
	Probes.pop_back();
	EXPECT_EQ(Visits, Probes);
	EXPECT_EQ(After, nullptr);

	// An owner chain that comes back on itself ends the owner walk.
	Near->Owner = Child;
	// Near and Child now own each other, so following owners up from either one reaches neither
	// Walker nor null. The walk has to notice this to end at all. Walker comes earlier in the
	// level's list and is still visited.
	RunForEach(Walker, It_Child, ClassOut(nullptr));
	EXPECT_EQ(Visits, (std::vector<AActor*>{Walker}));
	EXPECT_EQ(After, nullptr);
}
