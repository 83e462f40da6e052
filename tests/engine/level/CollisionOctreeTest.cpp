// The collision octree: filing and splitting, collision stamps, and every
// query against a brute-force scan of the same actors.
#include "core/base/PoolAllocator.h"
#include "engine/game_engine/EngineClasses.h"
#include "engine/actor/InfoActors.h"
#include "engine/level/CollisionOctree.h"
#include "engine/level/Level.h"
#include "engine/level/Primitive.h"
#include "tests/engine/level/ShapedActor.h"
#include "tests/support/PackageFixture.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <random>
#include <vector>

namespace
{
	// The cylinder primitive, with its collision box exactly the cylinder's
	// bounds so that filing edges can be placed to the unit.
	class UOctreeTestShape : public UPrimitive
	{
		DECLARE_CLASS(UOctreeTestShape, UPrimitive, UObject)
	public:
		UOctreeTestShape() {}
		FBox GetCollisionBoundingBox(const AActor* Owner) const override
		{
			const FVector Half(Owner->CollisionRadius, Owner->CollisionRadius, Owner->CollisionHeight);
			return FBox(Owner->Location - Half, Owner->Location + Half);
		}
	};
	IMPLEMENT_CLASS(UOctreeTestShape, "EngineTest", "OctreeTestShape", 0)

	// The actors a chain names, each once, in address order (a sorted
	// vector: the brute-force scan below compares thousands of them per
	// query, which a tree of nodes made slow under the sanitizers).
	std::vector<AActor*> ActorsOf(const FCheckResult* Chain)
	{
		std::vector<AActor*> Out;
		for (; Chain; Chain = Chain->Next)
			Out.push_back(Chain->Actor);
		std::sort(Out.begin(), Out.end());
		Out.erase(std::unique(Out.begin(), Out.end()), Out.end());
		return Out;
	}

	INT ChainLength(const FCheckResult* Chain)
	{
		INT Count = 0;
		for (; Chain; Chain = Chain->Next)
			Count++;
		return Count;
	}

	struct CollisionOctree : public testing::Test
	{
		UPackage* Map = nullptr;
		ULevel* Level = nullptr;
		ALevelInfo* Info = nullptr;
		UOctreeTestShape* Shape = nullptr;
		FCollisionOctree* Octree = nullptr;
		FMemStack Mem;
		INT Made = 0;

		void SetUp() override
		{
			StartPackageSystem();
			RegisterEngineClasses();
			Map = UObject::CreatePackage(nullptr, "OctreeMap");
			Level = (ULevel*)UObject::ConstructObject(ULevel::GetClassObject(), Map, FName("MyLevel"), 0);
			Info = (ALevelInfo*)UObject::ConstructObject(ALevelInfo::GetClassObject(), Map, FName("Info"), 0);
			Level->Actors.AddItem(Info);
			Shape = (UOctreeTestShape*)UObject::ConstructObject(UOctreeTestShape::GetClassObject(), Map, FName("Shape"), 0);
			Octree = new (EC_EngineNew) FCollisionOctree();
			Mem.Init(65536);
		}
		void TearDown() override
		{
			EngineDelete(Octree);
			FMemMark(Mem).Pop();
			StopPackageSystem();
		}
		void BeginPlay(bool bBegun)
		{
			if (bBegun)
				Info->LevelFlags |= ALevelInfo::bBegunPlay;
			else
				Info->LevelFlags &= ~ALevelInfo::bBegunPlay;
		}
		// An actor of the level whose filed box is Location +- (R, R, H)
		// grown by 4.2; blocking every kind of check.
		AShapedActor* NewActor(const FVector& Location, FLOAT Radius, FLOAT Height)
		{
			const std::string Name = "A" + std::to_string(Made++);
			auto* A = (AShapedActor*)UObject::ConstructObject(AShapedActor::GetClassObject(), Map, FName(Name.c_str()), 0);
			A->OwningLevel = Level;
			A->Level = Info;
			A->Shape = Shape;
			A->Location = Location;
			A->CollisionRadius = Radius;
			A->CollisionHeight = Height;
			A->ActorFlags4 |= AActor::bCollideActors | AActor::bBlockRayTraces | AActor::bBlockExtentTraces;
			Level->Actors.AddItem(A);
			return A;
		}
		// The node holding the actor when it is in exactly one.
		FCollisionOctreeNode* OnlyNode(AActor* A)
		{
			EXPECT_EQ(A->OctreeNodes.Num, 1) << A->GetName();
			return A->OctreeNodes.Num == 1 ? FCollisionOctree::NodeOf(A->OctreeNodes[0]) : nullptr;
		}
	};
}

TEST_F(CollisionOctree, LeafSplitsAtItsFourthActorAndRefilesEachAsFirstFiled)
{
	// Filed after play has begun: one node each, the smallest that holds
	// the box.
	BeginPlay(true);
	FCollisionOctreeNode* Root = Octree->RootNode;
	const FVector Corners[4] = {{1000.f, 1000.f, 1000.f}, {-1000.f, 1000.f, 1000.f}, {1000.f, -1000.f, 1000.f},
		{1000.f, 1000.f, -1000.f}};
	AShapedActor* A[4];
	for (INT i = 0; i < 3; i++)
	{
		A[i] = NewActor(Corners[i], 10.f, 10.f);
		Octree->AddActor(A[i]);
		EXPECT_TRUE(A[i]->ActorFlags1 & AActor::bOctreeSingleNode);
		EXPECT_EQ(OnlyNode(A[i]), Root);
	}
	EXPECT_EQ(Root->NumActors, 3);
	EXPECT_EQ(Root->Children, nullptr);

	A[3] = NewActor(Corners[3], 10.f, 10.f);
	Octree->AddActor(A[3]);
	ASSERT_NE(Root->Children, nullptr);
	EXPECT_EQ(Root->NumActors, 0);
	const INT Expected[4] = {7, 3, 5, 6};
	for (INT i = 0; i < 4; i++)
		EXPECT_EQ(OnlyNode(A[i]), &Root->Children[Expected[i]]) << i;

	// A box that straddles a centre plane stays in the root; one whose Max
	// lies on the plane counts as below it, one whose Min does straddles.
	AShapedActor* Straddling = NewActor(FVector(0.f, 1000.f, 1000.f), 10.f, 10.f);
	Octree->AddActor(Straddling);
	EXPECT_EQ(OnlyNode(Straddling), Root);
	AShapedActor* Below = NewActor(FVector(-14.2f, 1000.f, 1000.f), 10.f, 10.f);
	Octree->AddActor(Below);
	EXPECT_EQ(Below->OctreeBox.Max.X, 0.f);
	EXPECT_EQ(OnlyNode(Below), &Root->Children[3]);
	AShapedActor* OnPlane = NewActor(FVector(14.2f, 1000.f, 1000.f), 10.f, 10.f);
	Octree->AddActor(OnPlane);
	EXPECT_EQ(OnPlane->OctreeBox.Min.X, 0.f);
	EXPECT_EQ(OnlyNode(OnPlane), Root);

	// Before play an actor goes into every node its box reaches. Its later
	// move files it into one node.
	BeginPlay(false);
	AShapedActor* Wide = NewActor(FVector(0.f, 0.f, 500.f), 50.f, 10.f);
	Octree->AddActor(Wide);
	EXPECT_FALSE(Wide->ActorFlags1 & AActor::bOctreeSingleNode);
	EXPECT_EQ(Wide->OctreeNodes.Num, 4) << "the four +z children";
	BeginPlay(true);
	Wide->Location = FVector(0.f, 0.f, 600.f);
	Octree->AddActor(Wide);
	EXPECT_TRUE(Wide->ActorFlags1 & AActor::bOctreeSingleNode);
	EXPECT_EQ(OnlyNode(Wide), Root);

	// Removing takes it out of every list; removing again, or an actor
	// never filed, changes nothing.
	Octree->RemoveActor(Wide);
	Octree->RemoveActor(Wide);
	Octree->RemoveActor(NewActor(FVector(0.f, 0.f, 0.f), 1.f, 1.f));
	Octree->RemoveActor(nullptr);
	EXPECT_EQ(Wide->OctreeNodes.Num, 0);
	EXPECT_EQ(Root->NumActors, 2) << "the straddling two remain";
}

TEST_F(CollisionOctree, MultiNodeSplitsKeepBothModesAndFinestLeavesNeverSplit)
{
	// Four actors filed before play fill the root and split it; the wide
	// one is filed again into every child it reaches, not into one node.
	BeginPlay(false);
	AShapedActor* Wide = NewActor(FVector(0.f, 0.f, 0.f), 100.f, 100.f);
	Octree->AddActor(Wide);
	for (INT i = 0; i < 3; i++)
		Octree->AddActor(NewActor(FVector(1000.f * (i + 1), 1000.f, 1000.f), 10.f, 10.f));
	EXPECT_EQ(Wide->OctreeNodes.Num, 8);

	// An actor whose box encloses a whole inner node is stored at that
	// node and not in its children.
	FCollisionOctreeNode* Root = Octree->RootNode;
	ASSERT_NE(Root->Children, nullptr);
	AShapedActor* Huge = NewActor(FVector(0.f, 0.f, 0.f), 300000.f, 300000.f);
	Octree->AddActor(Huge);
	EXPECT_EQ(OnlyNode(Huge), Root);

	// Many actors at one spot split down to the finest nodes (half size
	// 128), which then take any number.
	BeginPlay(true);
	std::vector<AShapedActor*> Crowd;
	for (INT i = 0; i < 12; i++)
	{
		Crowd.push_back(NewActor(FVector(5000.f + i, 5000.f, 5000.f), 1.f, 1.f));
		Octree->AddActor(Crowd.back());
	}
	FCollisionOctreeNode* Leaf = OnlyNode(Crowd[0]);
	for (AShapedActor* A : Crowd)
		EXPECT_EQ(OnlyNode(A), Leaf);
	EXPECT_EQ(Leaf->NumActors, 12);
	EXPECT_EQ(Leaf->Children, nullptr);
	// Its depth: walk down from the root along the crowd's position.
	FOctreeNodeBounds Bounds = FCollisionOctree::RootBounds();
	FCollisionOctreeNode* Node = Root;
	while (Node != Leaf && Node->Children)
	{
		const INT Index = (5000.f < Bounds.Center.X ? 0 : 4) | (5000.f < Bounds.Center.Y ? 0 : 2) | (5000.f < Bounds.Center.Z ? 0 : 1);
		Node = &Node->Children[Index];
		Bounds = Bounds.Child(Index);
	}
	EXPECT_EQ(Node, Leaf);
	EXPECT_EQ(Bounds.Extent, 128.f);

	// A box wholly outside the world cube is not filed.
	AShapedActor* Outside = NewActor(FVector(300000.f, 0.f, 0.f), 10.f, 10.f);
	Octree->AddActor(Outside);
	EXPECT_EQ(Outside->OctreeNodes.Num, 0);

	// The consistency walks find a node and an actor that disagree.
	EXPECT_TRUE(Octree->VerifyTree());
	EXPECT_TRUE(Octree->VerifyActorPlacement(Level));
	const INT Entry = Crowd[0]->OctreeNodes[0];
	Crowd[0]->OctreeNodes.Num = 0;
	EXPECT_FALSE(Octree->VerifyTree()) << "a listed actor that names another node";
	Crowd[0]->OctreeNodes.AddItem(Entry);
	Leaf->NumActors--;
	EXPECT_TRUE(Octree->VerifyTree());
	EXPECT_FALSE(Octree->VerifyActorPlacement(Level)) << "an actor its node does not list";
	Leaf->NumActors++;
	EXPECT_TRUE(Octree->VerifyActorPlacement(Level));
}

TEST_F(CollisionOctree, StampsReportAnActorInManyNodesOnce)
{
	BeginPlay(false);
	// A long actor filed into many leaves, with small ones splitting them.
	AShapedActor* Long = NewActor(FVector(0.f, 0.f, 0.f), 4000.f, 20.f);
	Octree->AddActor(Long);
	for (INT i = 0; i < 40; i++)
		Octree->AddActor(NewActor(FVector(-3900.f + 200.f * i, 0.f, 0.f), 5.f, 5.f));
	ASSERT_GT(Long->OctreeNodes.Num, 8);

	const INT Before = Octree->CheckStamp;
	FMemMark Mark(Mem);
	FCheckResult* Ray = Octree->LineCheckActors(Mem, FVector(4000.f, 0.f, 15.f), FVector(-4000.f, 0.f, 15.f),
		FVector(0.f, 0.f, 0.f), TRACE_AllColliding, 0, nullptr);
	EXPECT_EQ(Octree->CheckStamp, Before + 1);
	EXPECT_EQ(Long->CollisionStamp, Octree->CheckStamp);
	INT Seen = 0;
	for (FCheckResult* R = Ray; R; R = R->Next)
		Seen += R->Actor == Long;
	EXPECT_EQ(Seen, 1);
	FCheckResult* Box = Octree->ActorsInBox(Mem, nullptr, FBox(FVector(-4000.f, -10.f, -10.f), FVector(4000.f, 10.f, 10.f)));
	EXPECT_EQ(ChainLength(Box), 41);
	EXPECT_EQ(ActorsOf(Box).size(), 41u);
	FCheckResult* Point = Octree->PointCheckActors(Mem, FVector(0.f, 0.f, 0.f), FVector(3950.f, 3.f, 3.f), TRACE_AllColliding, 0, 0);
	EXPECT_EQ(ChainLength(Point), 41);
	Mark.Pop();
}

TEST_F(CollisionOctree, QueriesMatchABruteForceScan)
{
	std::mt19937 Random(20261217);
	auto Uniform = [&](FLOAT Lo, FLOAT Hi) { return std::uniform_real_distribution<FLOAT>(Lo, Hi)(Random); };
	auto Point = [&](FLOAT Range) { return FVector(Uniform(-Range, Range), Uniform(-Range, Range), Uniform(-Range, Range)); };
	const DWORD RayFlags = TRACE_AllColliding;

	for (const INT Count : {100, 500, 2000})
	{
		SCOPED_TRACE(Count);
		EngineDelete(Octree);
		Octree = new (EC_EngineNew) FCollisionOctree();
		// Half filed while the map is set up, half after play began; some
		// actors block only one kind of trace. Clustered and spread out.
		std::vector<AShapedActor*> Actors;
		for (INT i = 0; i < Count; i++)
		{
			BeginPlay(i >= Count / 2);
			const FLOAT Range = (i % 3 == 0) ? 200000.f : 4000.f;
			AShapedActor* A = NewActor(Point(Range), Uniform(1.f, 300.f), Uniform(1.f, 300.f));
			if (i % 5 == 1)
				A->ActorFlags4 &= ~AActor::bBlockRayTraces;
			if (i % 7 == 2)
				A->ActorFlags4 &= ~AActor::bBlockExtentTraces;
			Octree->AddActor(A);
			Actors.push_back(A);
		}
		// Moved actors are filed again.
		for (INT i = 0; i < Count; i += 10)
		{
			Actors[i]->Location = Actors[i]->Location + Point(500.f);
			Octree->AddActor(Actors[i]);
		}

		for (INT q = 0; q < 10000; q++)
		{
			FMemMark Mark(Mem);
			const FLOAT Range = (q % 2) ? 5000.f : 250000.f;
			const FVector Start = Point(Range), End = (q % 4 == 1) ? Start + Point(3000.f) : Point(Range);
			// The actors the scan finds, each once (Actors holds each once).
			std::vector<AActor*> Want;
			FCheckResult* Got = nullptr;
			switch (q % 4)
			{
			case 0:
			case 1:
			{
				// Rays, and boxes swept along the same segments (as wide as
				// they are deep, as actors sweep their cylinders).
				const bool Box = (q / 4) % 2 == 1;
				const FLOAT Width = Uniform(1.f, 100.f);
				const FVector Extent = Box ? FVector(Width, Width, Uniform(1.f, 100.f)) : FVector();
				Got = Octree->LineCheckActors(Mem, End, Start, Extent, RayFlags, 0, nullptr);
				// The cylinder's check answers by its result alone (it sets
				// the hit's time first and only writes the rest).
				FCheckResult Hit(0.f);
				for (AShapedActor* A : Actors)
				{
					if (!A->OctreeNodes.Num || !(A->ActorFlags4 & (Box ? AActor::bBlockExtentTraces : AActor::bBlockRayTraces)))
						continue;
					if (Shape->LineCheck(Hit, A, End, Start, Extent, 0, RayFlags) == 0)
						Want.push_back(A);
				}
				break;
			}
			case 2:
			{
				const FVector Extent(Uniform(0.f, 2000.f), Uniform(0.f, 2000.f), Uniform(0.f, 2000.f));
				Got = Octree->PointCheckActors(Mem, Start, Extent, RayFlags, 0, 0);
				const FBox Query(Start - Extent, Start + Extent);
				FCheckResult Hit;
				for (AShapedActor* A : Actors)
				{
					const FBox& B = A->OctreeBox;
					if (A->OctreeNodes.Num && (A->ActorFlags4 & AActor::bBlockExtentTraces) && B.Min.X <= Query.Max.X &&
						Query.Min.X <= B.Max.X && B.Min.Y <= Query.Max.Y && Query.Min.Y <= B.Max.Y && B.Min.Z <= Query.Max.Z &&
						Query.Min.Z <= B.Max.Z && Shape->PointCheck(Hit, A, Start, Extent, 0) == 0)
						Want.push_back(A);
				}
				break;
			}
			default:
			{
				const FLOAT Radius = Uniform(0.f, 20000.f);
				Got = Octree->ActorsInRadius(Mem, Start, 0, Radius);
				for (AShapedActor* A : Actors)
				{
					const FVector D = A->OctreeBoxCenter - Start;
					if (A->OctreeNodes.Num && D.X * D.X + D.Y * D.Y + D.Z * D.Z < Radius * Radius)
						Want.push_back(A);
				}
				break;
			}
			}
			std::sort(Want.begin(), Want.end());
			ASSERT_EQ(ActorsOf(Got), Want) << "query " << q;
			ASSERT_EQ(ChainLength(Got), (INT)Want.size()) << "query " << q;
			Mark.Pop();
		}
	}
}
