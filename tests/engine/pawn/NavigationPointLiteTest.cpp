// The light navigation record: its stored form through a package, the cover
// queries, the per-search reset, the copies to and from a path node and
// moving it from script.
#include "core/object/ObjectLoading.h"
#include "devkit/serialize/IndexedArchive.h"
#include "engine/pawn/NavigationPoints.h"
#include "tests/engine/pawn/ControllerWorld.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>

namespace
{
	// The number by which script code calls the native. The SetLocation test uses it both to bind
	// the function and to assemble the call, so the two have to agree.
	constexpr INT NATIVE_LiteSetLocation = 3290;

	// The cast is unchecked, so Class has to be UNavigationPointLite or a class derived from it.
	// FNAME_Add enters Name in the name table when it is not there yet.
	UNavigationPointLite* NewRecord(UObject* Outer, const TCHAR* Name, UClass* Class = UNavigationPointLite::GetClassObject())
	{
		return (UNavigationPointLite*)UObject::ConstructObject(Class, Outer, FName(Name, FNAME_Add), OF_Importable);
	}

	// A point 1000 units from the origin at the given yaw (in turn units).
	FVector AtYaw(double Yaw)
	{
		// A full turn is 65536 units: a yaw of 16384 becomes pi / 2 and gives about (0, 1000, 0).
		const double Radians = Yaw * 2.0 * 3.14159265358979323846 / 65536.0;
		return FVector((FLOAT)(1000.0 * std::cos(Radians)), (FLOAT)(1000.0 * std::sin(Radians)), 0.f);
	}

	// The object's stored form (kept outside the engine's memory, which a
	// fresh object system takes back).
	std::string IndexedBytes(UObject* Object)
	{
		TArray<BYTE> Bytes;
		// Each call has its own tables, so the bytes do not depend on what an earlier call wrote.
		FIndexTables Tables;
		FIndexedWriter Writer(Bytes, Tables);
		Object->Serialize(Writer);
		return std::string((const char*)Bytes.GetData(), (size_t)Bytes.Num);
	}

	// Gives each test a fresh Record inside the map of the controller world. The package test
	// stays outside this fixture and loads the engine script package itself, since it replaces the
	// object system halfway.
	struct NavigationLite : public ControllerWorld
	{
		UNavigationPointLite* Record = nullptr;
		void SetUp() override
		{
			ControllerWorld::SetUp();
			Record = NewRecord(Map, "Record");
			ASSERT_NE(Record, nullptr);
		}
	};
}

TEST(NavigationPointLiteStored, RecordRoundTripsThroughAPackage)
{
	ASSERT_NE(LoadEngineScriptPackage(EngineScriptPackageBytes()), nullptr);
	UPackage* Pkg = UObject::CreatePackage(nullptr, "NavRecords");
	UNavigationPointLite* A = NewRecord(Pkg, "RecordA");
	UNavigationPointLite* B = NewRecord(Pkg, "RecordB", UPathNodeLite::GetClassObject());
	A->LiteFlags = UActorLite::bLiteRecord;
	A->Location = FVector(1.f, -2.f, 3.5f);
	A->Rotation = FRotator(0, 16384, 0);
	A->CollisionRadius = 40.f;
	A->Tag = FName("Corner", FNAME_Add);
	A->CoverBits[0] = 0x81;
	A->CoverBits[2] = 0x10;
	A->TeamOnly = 2;
	// The values from 11 to 18 all differ, so a field read from its neighbour's place shows up as
	// a wrong number.
	A->SearchWeight = 11;
	A->RouteScratch = 12;
	A->RouteCost = 13;
	A->DesignCost = 14;
	A->RouteValue2 = 15;
	A->OneSearchCost = 16;
	A->TeamCost[0] = 17;
	A->TeamCost[1] = 18;
	A->LiteNavFlags = 0x80012401;
	A->CachedPickupDistance = 2.5f;
	A->CoverTestDistance = 300.f;
	// Three links to one object: after loading, they have to lead to the new RecordB. OpenListLink
	// is left unset and is expected to be null.
	A->NextOnRoute = B;
	A->PreviousOnRoute = B;
	A->ClaimedBy = B;
	const std::string Before = IndexedBytes(A);
	ASSERT_FALSE(Before.empty());
	const std::string File = SavePackageToFile(Pkg, "NavRecords.upk");
	ASSERT_FALSE(File.empty());

	// The reload starts a fresh object system: close the first one's loaders.
	UObject::ResetPackageLoaders(nullptr, 0, 0);
	// From here on Pkg, A and B belong to the old object system and must not be used. Before and
	// File carry over because they are held in std::string.
	UObject* Loaded = LoadMapPackage(EngineScriptPackageBytes(), "NavRecords.upk", File);
	ASSERT_NE(Loaded, nullptr);
	UNavigationPointLite* LA = FindObject<UNavigationPointLite>(Loaded, "RecordA");
	UObject* LB = FindObject<UObject>(Loaded, "RecordB");
	ASSERT_NE(LA, nullptr);
	ASSERT_NE(LB, nullptr);
	EXPECT_EQ(LB->GetClass(), UPathNodeLite::GetClassObject());
	// The fields travel in their own places (RouteValue2 between DesignCost
	// and OneSearchCost), and the stored form is written again unchanged.
	EXPECT_EQ(LA->DesignCost, 14);
	EXPECT_EQ(LA->RouteValue2, 15);
	EXPECT_EQ(LA->OneSearchCost, 16);
	EXPECT_EQ(LA->TeamCost[1], 18);
	EXPECT_EQ(LA->LiteNavFlags, 0x80012401u);
	EXPECT_EQ(LA->CoverBits[0], 0x81);
	EXPECT_EQ(LA->CoverBits[2], 0x10);
	EXPECT_EQ(LA->NextOnRoute, LB);
	EXPECT_EQ(LA->ClaimedBy, LB);
	EXPECT_EQ(LA->OpenListLink, nullptr);
	// Comparing the bytes also takes in stored fields that have no check of their own above.
	EXPECT_EQ(IndexedBytes(LA), Before);
	UObject::ResetPackageLoaders(nullptr, 0, 0);
}

// The circle is cut into 8 sectors of 8192 units, with sector 0 centred on yaw 0, and CoverBits
// holds one byte per band with one bit per sector. Single cover needs the bit of the direction's
// sector; double cover also needs that of the neighbour on the direction's side of the sector's
// centre. Yaw 10922 lies in sector 1 (4096 to 12288), above its centre 8192, so double cover asks
// for sector 2, which is clear in 0x83.
TEST_F(NavigationLite, CoverQueriesReadTheSectorAndItsNearerNeighbour)
{
	Record->Location = FVector(0.f, 0.f, 0.f);
	Record->CoverBits[0] = 0x00;
	Record->CoverBits[1] = 0x83; // sectors 0, 1 and 7
	Record->CoverBits[2] = 0xff;
	// All ones, so that a read of band 3 running past CoverBits would report cover and fail its
	// case.
	Record->TeamOnly = 0xff; // the byte after the cover record
	// A direction exactly on a border belongs to the sector above it.
	const FVector Border = AtYaw(4096.5);
	// The extra half unit leaves room for float rounding, which could otherwise drop the yaw to
	// 4095 and so into sector 0. The border itself, 4096, is the first yaw of sector 1.
	ASSERT_EQ(Border.ToRotator().Yaw, 4096);
	struct
	{
		FVector Toward;
		INT Band;
		bool Cover;
		bool Double;
	} Cases[] = {
		{AtYaw(-1820), 1, true, true},  // sector 0, lower half: sectors 0 and 7
		{AtYaw(1820), 1, true, true},   // sector 0, upper half: sectors 0 and 1
		{Border, 1, true, true},        // sector 1, lower half: sectors 1 and 0
		{AtYaw(10922), 1, true, false}, // sector 1, upper half: sector 2 is open
		{AtYaw(-7000), 1, true, true},  // sector 7, upper half: wraps to sector 0
		{AtYaw(-9000), 1, true, false}, // sector 7, lower half: sector 6 is open
		{AtYaw(32000), 1, false, false},
		{AtYaw(1820), 0, false, false},
		{AtYaw(32000), 2, true, true},
		// Bands outside the record give no cover.
		{AtYaw(1820), 3, false, false},
		{AtYaw(1820), -1, false, false},
	};
	for (const auto& C : Cases)
	{
		SCOPED_TRACE(testing::Message() << "yaw " << C.Toward.ToRotator().Yaw << " band " << C.Band);
		EXPECT_EQ(Record->ProvidesCoverFrom(C.Toward, C.Band) != 0, C.Cover);
		EXPECT_EQ(Record->ProvidesDoubleCoverFrom(C.Toward, C.Band) != 0, C.Double);
	}
	// The cover is measured from the record's own location.
	Record->Location = FVector(2000.f, 0.f, 0.f);
	// Seen from x 2000, the point at x 1000 lies at yaw 32768, in sector 4, which is clear in band
	// 1. Measured from the origin it would be at yaw 0 and covered.
	EXPECT_FALSE(Record->ProvidesCoverFrom(AtYaw(0), 1));
}

// The new cost is DesignCost + OneSearchCost, plus TeamCost[Team - 1] for teams 1 and 2: 20 + 10 =
// 30, 30 + 5 = 35 and 30 + 7 = 37. LITE_NextRouteEnd moves into LITE_RouteEnd and is cleared, so
// an old route end lasts only when it was marked again. Bit 20 shows that an unrelated flag stays.
TEST_F(NavigationLite, RouteSearchResetByTeam)
{
	UNavigationPointLite* Other = NewRecord(Map, "Other");
	struct
	{
		INT Team;
		DWORD Flags;
		INT RouteCost;
		DWORD FlagsAfter;
	} Cases[] = {
		{0, UNavigationPointLite::LITE_NextRouteEnd | (1u << 20), 30, UNavigationPointLite::LITE_RouteEnd | (1u << 20)},
		{1, UNavigationPointLite::LITE_RouteEnd, 35, 0},
		{2, UNavigationPointLite::LITE_RouteEnd | UNavigationPointLite::LITE_NextRouteEnd, 37, UNavigationPointLite::LITE_RouteEnd},
		{3, 0, 99, 0}, // no such team: the cost stays
	};
	for (const auto& C : Cases)
	{
		SCOPED_TRACE(C.Team);
		Record->SearchWeight = 5;
		Record->NextOnRoute = Other;
		Record->OpenListLink = Other;
		Record->PreviousOnRoute = Other;
		Record->LiteNavFlags = C.Flags;
		Record->RouteCost = 99;
		Record->DesignCost = 20;
		Record->OneSearchCost = 10;
		Record->TeamCost[0] = 5;
		Record->TeamCost[1] = 7;
		Record->ClearForRouteSearch(C.Team);
		EXPECT_EQ(Record->SearchWeight, 10000000);
		EXPECT_EQ(Record->NextOnRoute, nullptr);
		EXPECT_EQ(Record->OpenListLink, nullptr);
		EXPECT_EQ(Record->PreviousOnRoute, nullptr);
		EXPECT_EQ(Record->LiteNavFlags, C.FlagsAfter);
		EXPECT_EQ(Record->RouteCost, C.RouteCost);
		// The one-search cost is used up even for team 3, whose RouteCost is left at 99.
		EXPECT_EQ(Record->OneSearchCost, 0);
	}
}

TEST_F(NavigationLite, FlagMappingIsOneToOneOverTheKeptBits)
{
	EXPECT_EQ(UNavigationPointLite::LiteFlagsFromActor(UNavigationPointLite::ACTOR_MappedBits), UNavigationPointLite::LITE_MappedBits);
	EXPECT_EQ(UNavigationPointLite::ActorFlagsFromLite(UNavigationPointLite::LITE_MappedBits), UNavigationPointLite::ACTOR_MappedBits);
	// Tries the 32 bits singly: an unmapped bit has to give 0, and a mapped one has to come back
	// as itself, which rules out two actor bits sharing one record value.
	for (INT Bit = 0; Bit < 32; Bit++)
	{
		const DWORD Actor = 1u << Bit;
		const DWORD Lite = UNavigationPointLite::LiteFlagsFromActor(Actor);
		const bool Kept = (UNavigationPointLite::ACTOR_MappedBits & Actor) != 0;
		EXPECT_EQ(Lite != 0, Kept) << Bit;
		if (Kept)
		{
			EXPECT_EQ(UNavigationPointLite::ActorFlagsFromLite(Lite), Actor) << Bit;
		}
	}
	// Named bits land where the record keeps them.
	EXPECT_EQ(UNavigationPointLite::LiteFlagsFromActor(ANavigationPoint::bRouteEnd), UNavigationPointLite::LITE_RouteEnd);
	EXPECT_EQ(UNavigationPointLite::LiteFlagsFromActor(ANavigationPoint::bNextRouteEnd), UNavigationPointLite::LITE_NextRouteEnd);
	EXPECT_EQ(UNavigationPointLite::LiteFlagsFromActor(ANavigationPoint::bBlocked), 1u << 4);
	EXPECT_EQ(UNavigationPointLite::LiteFlagsFromActor(ANavigationPoint::bRebuildPaths), 1u << 10);
}

TEST_F(NavigationLite, CopyToARecordAndBackKeepsTheUnmappedBits)
{
	APathNode* Node = (APathNode*)UObject::ConstructObject(APathNode::GetClassObject(), Map, FName("Node"), 0);
	ASSERT_NE(Node, nullptr);
	UNavigationPointLite* Other = NewRecord(Map, "Other");
	Node->LiteFlags = UActorLite::bActorRecord | UActorLite::bRepLocation;
	Node->Location = FVector(10.f, 20.f, 30.f);
	Node->Rotation = FRotator(1, 2, 3);
	Node->CollisionRadius = 30.f;
	Node->CollisionHeight = 50.f;
	Node->Tag = FName("Hall", FNAME_Add);
	Node->CoverBits[1] = 0x42;
	Node->TeamOnly = 1;
	Node->DesignCost = 40;
	Node->RouteValue2 = 41;
	Node->OneSearchCost = 42;
	Node->TeamCost[1] = 43;
	Node->CoverTestDistance = 250.f;
	Node->NextOnRoute = Other;
	Node->ClaimedBy = Other;
	// bForwardPathsOnly, bNeedsNoBase and bReachableFromAll have no place in the record and must
	// not show up there. Bit 20 has one and lands in bit 12.
	Node->NavFlags = ANavigationPoint::bRebuildPaths | ANavigationPoint::bRouteEnd | ANavigationPoint::bForwardPathsOnly |
		ANavigationPoint::bNeedsNoBase | ANavigationPoint::bReachableFromAll | (1u << 20);
	Record->LiteNavFlags = 0xffff8000u | 1u; // bit 0 is mapped and clears
	Record->CopyFromActor(Node);
	// The copy swaps the kind bit, bActorRecord for bLiteRecord, and carries bRepLocation over.
	EXPECT_EQ(Record->LiteFlags, UActorLite::bLiteRecord | UActorLite::bRepLocation);
	EXPECT_EQ(Record->LiteNavFlags, 0xffff8000u | (1u << 10) | UNavigationPointLite::LITE_RouteEnd | (1u << 12));
	EXPECT_EQ(Record->Location, Node->Location);
	EXPECT_EQ(Record->Rotation, Node->Rotation);
	EXPECT_EQ(Record->CollisionHeight, 50.f);
	EXPECT_EQ(Record->Tag, Node->Tag);
	EXPECT_EQ(Record->CoverBits[1], 0x42);
	EXPECT_EQ(Record->TeamOnly, 1);
	EXPECT_EQ(Record->DesignCost, 40);
	EXPECT_EQ(Record->RouteValue2, 41);
	EXPECT_EQ(Record->OneSearchCost, 42);
	EXPECT_EQ(Record->TeamCost[1], 43);
	EXPECT_EQ(Record->CoverTestDistance, 250.f);
	EXPECT_EQ(Record->NextOnRoute, Other);
	EXPECT_EQ(Record->ClaimedBy, Other);

	// Back into a node whose path-building bits differ: those keep their
	// values, the mapped ones (bRebuildPaths among them) come back.
	APathNode* Back = (APathNode*)UObject::ConstructObject(APathNode::GetClassObject(), Map, FName("Back"), 0);
	Back->LiteFlags = UActorLite::bLiteRecord;
	// bBlocked is a mapped bit that Record does not have set, so the copy clears it; the other two
	// are unmapped and stay.
	Back->NavFlags = ANavigationPoint::bManualPathsOnly | ANavigationPoint::bNeedsNoBase | ANavigationPoint::bBlocked;
	Back->CopyFromLite(Record);
	EXPECT_EQ(Back->LiteFlags, UActorLite::bActorRecord);
	EXPECT_EQ(Back->NavFlags, ANavigationPoint::bManualPathsOnly | ANavigationPoint::bNeedsNoBase | ANavigationPoint::bRebuildPaths | ANavigationPoint::bRouteEnd | (1u << 20));
	EXPECT_EQ(Back->RouteValue2, 41);
	EXPECT_EQ(Back->Location, Node->Location);
	EXPECT_EQ(Back->ClaimedBy, Other);
}

TEST_F(NavigationLite, IdentifiedByItsObjectName)
{
	EXPECT_TRUE(Record->IsIdentifiedBy(FName("Record", FNAME_Add)));
	EXPECT_FALSE(Record->IsIdentifiedBy(FName("Other", FNAME_Add)));
	EXPECT_EQ(Record->GetInventorySpot(), nullptr);
}

TEST_F(NavigationLite, SetLocationMovesOnlyTheLocation)
{
	// The number has to be bound before the script runs, so a failed bind stops the test here.
	ASSERT_TRUE(BindEngineNative(NATIVE_LiteSetLocation, "intUNavigationPointLiteexecSetLocation"));
	Record->Location = FVector(1.f, 1.f, 1.f);
	Record->Rotation = FRotator(0, 500, 0);
	Record->CollisionRadius = 12.f;
	Record->LiteFlags = UActorLite::bLiteRecord;
	Record->RouteCost = 7;
	FScriptAssembler Code;
	Code.Native(NATIVE_LiteSetLocation).VectorConst(100.f, -50.f, 25.f).EndParms();
	// Starts at 0, so the 1 expected below has to come from the script call.
	DWORD Result = 0;
	RunScriptStatements(Record, Map, Code, 1, &Result, sizeof(Result));
	EXPECT_EQ(Result, 1u);
	EXPECT_EQ(Record->Location, FVector(100.f, -50.f, 25.f));
	EXPECT_EQ(Record->Rotation, FRotator(0, 500, 0));
	EXPECT_EQ(Record->CollisionRadius, 12.f);
	EXPECT_EQ(Record->LiteFlags, UActorLite::bLiteRecord);
	EXPECT_EQ(Record->RouteCost, 7);
	EXPECT_EQ(Record->PhysicsVolume, nullptr);
}
