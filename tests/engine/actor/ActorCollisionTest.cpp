// Collision flags, touching, the cylinder primitive, the actor's frames
// and render record, and the guarded edges of each (zero scales, zero
// tween rates, bone indices past a byte, lists of only null entries).
#include "core/base/CoreGlobals.h"
#include "core/base/Memory.h"
#include "core/base/PoolAllocator.h"
#include "engine/game_engine/EngineClasses.h"
#include "engine/actor/InfoActors.h"
#include "engine/actor/RenderInfo.h"
#include "engine/level/CollisionHash.h"
#include "engine/level/Level.h"
#include "engine/level/Primitive.h"
#include "tests/support/PackageFixture.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>

namespace
{
	// An actor whose kind answers are set by the test.
	class ACollisionShape : public AActor
	{
		DECLARE_CLASS(ACollisionShape, AActor, UObject)
	public:
		bool Volume = false, Brushy = false, Mover = false, Projectile = false, PlayerPawn = false;
		ACollisionShape() {}
		UBOOL IsVolume() override { return Volume; }
		UBOOL IsBrush() override { return Brushy; }
		UBOOL IsMover() override { return Mover; }
		UBOOL IsProjectile() override { return Projectile; }
		APawn* GetPlayerPawn() override { return PlayerPawn ? (APawn*)this : nullptr; }
	};
	IMPLEMENT_CLASS(ACollisionShape, "EngineTest", "CollisionShape", 0)

	// A hash that records its calls and answers a fixed overlap list.
	struct FRecordingHash : public FCollisionHash
	{
		std::string Calls;
		TArray<AActor*> Overlaps;
		DWORD LastTraceFlags = 0;
		void Tick() override {}
		// Filing leaves its node on the actor, as the octree's does.
		void AddActor(AActor* Actor) override
		{
			Calls += "add " + std::string(Actor->GetName()) + ";";
			if (!Actor->OctreeNodes.Num)
				Actor->OctreeNodes.AddItem(1);
		}
		void RemoveActor(AActor* Actor) override
		{
			Calls += "remove " + std::string(Actor->GetName()) + ";";
			Actor->OctreeNodes.Empty();
		}
		FCheckResult* LineCheckActors(FMemStack&, const FVector&, const FVector&, const FVector&, DWORD, DWORD, AActor*) override
		{
			return nullptr;
		}
		FCheckResult* PointCheckActors(FMemStack&, const FVector&, const FVector&, DWORD, DWORD, UBOOL) override { return nullptr; }
		FCheckResult* ActorsInRadius(FMemStack&, const FVector&, DWORD, FLOAT) override { return nullptr; }
		FCheckResult* EncroachedActors(FMemStack& Mem, AActor* Actor, const FVector& Location, const FRotator& Rotation,
			DWORD TraceFlags, DWORD ExtraNodeFlags) override
		{
			(void)Actor;
			(void)Location;
			(void)Rotation;
			(void)ExtraNodeFlags;
			LastTraceFlags = TraceFlags;
			FCheckResult* Chain = nullptr;
			for (INT i = Overlaps.Num - 1; i >= 0; i--)
			{
				FCheckResult* Hit = new (Mem.PushBytes(sizeof(FCheckResult), 16)) FCheckResult(1.f, Chain);
				Hit->Actor = Overlaps[i];
				Chain = Hit;
			}
			return Chain;
		}
		FCheckResult* ActorsInBox(FMemStack&, AActor*, const FBox&) override { return nullptr; }
		void VerifyActorReleased(AActor*) override {}
		bool VerifyTree() override { return true; }
		bool VerifyActorPlacement(ULevel*) override { return true; }
	};

	struct ActorCollision : public testing::Test
	{
		UPackage* Map = nullptr;
		ULevel* Level = nullptr;
		void SetUp() override
		{
			StartPackageSystem();
			RegisterEngineClasses();
			Map = UObject::CreatePackage(nullptr, "CollisionMap");
			Level = (ULevel*)UObject::ConstructObject(ULevel::GetClassObject(), Map, FName("MyLevel"), 0);
		}
		void TearDown() override
		{
			Level->Hash = nullptr;
			StopPackageSystem();
		}
		ACollisionShape* NewShape(const TCHAR* Name)
		{
			auto* A = (ACollisionShape*)UObject::ConstructObject(ACollisionShape::GetClassObject(), Map, FName(Name), 0);
			A->OwningLevel = Level;
			A->DrawScale = 1.f;
			A->DrawScale3D = FVector(1.f, 1.f, 1.f);
			return A;
		}
	};

	bool AllFinite(const FMatrix& M)
	{
		for (INT i = 0; i < 4; i++)
			for (INT j = 0; j < 4; j++)
				if (!std::isfinite(M.M[i][j]))
					return false;
		return true;
	}
}

TEST_F(ActorCollision, GuardedEdgesGiveDefinedResults)
{
	ACollisionShape* A = NewShape("A");

	// Replicated animation bytes, and the tween time read back from them;
	// a stored tween rate of 0 means no tween rather than a division by 0.
	A->ActorFlags3 |= AActor::bReplicateAnimations;
	const struct
	{
		FLOAT Rate, Frame, Tween, PlaySpeed;
		BYTE StoredRate, StoredFrame, StoredTween;
		FLOAT TweenTime;
	} Anims[] = {
		{1.f, 0.f, 10.f, 1.f, 155, 127, 40, 0.1f},
		{10.f, 2.f, 100.f, 1.f, 248, 254, 252, 4.f / 252.f},
		{10.f, -2.f, 0.f, 0.f, 124, 0, 0, 0.f},
		{-5.f, 0.f, 0.2f, 1.f, 0, 127, 0, 0.f},
	};
	for (const auto& C : Anims)
	{
		A->SetSimAnim(false, FName("Walk"), true, C.Rate, C.Frame, C.Tween, C.PlaySpeed);
		EXPECT_EQ(A->SimAnim.Rate, C.StoredRate) << C.Rate;
		EXPECT_EQ(A->SimAnim.Frame, C.StoredFrame) << C.Frame;
		EXPECT_EQ(A->SimAnim.TweenRate, C.StoredTween) << C.Tween;
		EXPECT_FLOAT_EQ(A->GetSimAnimTweenTime(), C.TweenTime) << C.Tween;
	}

	// Bone indices are kept as bytes: 256 and 511 would alias 0 and 255.
	const struct
	{
		INT Bone;
		bool Taken;
	} Bones[] = {{-1, false}, {0, true}, {255, true}, {256, false}, {511, false}, {255, true}};
	for (const auto& B : Bones)
		EXPECT_EQ(A->AddExcludedBranch(B.Bone), B.Taken) << B.Bone;
	ASSERT_EQ(A->ExcludedBranches.Num, 2) << "each bone once, nothing aliased";
	EXPECT_EQ(A->ExcludedBranches[0], 0);
	EXPECT_EQ(A->ExcludedBranches[1], 255);
	EXPECT_FALSE(A->RemoveExcludedBranch(256));
	EXPECT_EQ(A->ExcludedBranches.Num, 2) << "removing 256 must not remove 0";
	EXPECT_TRUE(A->RemoveExcludedBranch(0));
	EXPECT_EQ(A->ExcludedBranches.Num, 1);

	// The encroach extent and centre need an owner; without one they are 0.
	UPrimitive* P = (UPrimitive*)UObject::ConstructObject(UPrimitive::GetClassObject(), Map, FName(), 0);
	A->CollisionRadius = 10.f;
	A->CollisionHeight = 20.f;
	A->Location = FVector(1.f, 2.f, 3.f);
	EXPECT_EQ(P->GetEncroachExtent(nullptr), FVector(0.f, 0.f, 0.f));
	EXPECT_EQ(P->GetEncroachCenter(nullptr), FVector(0.f, 0.f, 0.f));
	EXPECT_EQ(P->GetEncroachExtent(A), FVector(10.f, 10.f, 20.f));
	EXPECT_EQ(P->GetEncroachCenter(A), FVector(1.f, 2.f, 3.f));

	// A zero scale, whole or on one axis, draws that axis flat: its row of
	// the local-to-world matrix is zero. The world-to-local matrix stays
	// finite (a zero axis counts as 1 there), and undoes the other one
	// where no axis is zero.
	const struct
	{
		FLOAT DrawScale;
		FVector Scale3D;
		bool ZeroRows[3];
	} Scales[] = {{0.f, FVector(1.f, 1.f, 1.f), {true, true, true}}, {2.f, FVector(1.f, 0.f, 3.f), {false, true, false}},
		{0.f, FVector(0.f, 0.f, 0.f), {true, true, true}}, {2.f, FVector(1.f, 0.5f, 3.f), {false, false, false}}};
	A->Rotation = FRotator(1000, 16384, 0);
	for (const auto& S : Scales)
	{
		A->DrawScale = S.DrawScale;
		A->DrawScale3D = S.Scale3D;
		const FMatrix ToWorld = A->GetLocalToWorldMatrix();
		const FMatrix ToLocal = A->GetWorldToLocalMatrix();
		EXPECT_TRUE(AllFinite(ToWorld)) << S.DrawScale;
		ASSERT_TRUE(AllFinite(ToLocal)) << S.DrawScale;
		bool AnyZero = false;
		for (INT Row = 0; Row < 3; Row++)
		{
			const bool Zero = ToWorld.M[Row][0] == 0.f && ToWorld.M[Row][1] == 0.f && ToWorld.M[Row][2] == 0.f;
			EXPECT_EQ(Zero, S.ZeroRows[Row]) << S.DrawScale << " row " << Row;
			AnyZero = AnyZero || S.ZeroRows[Row];
		}
		if (AnyZero)
			continue;
		const FVector Back = TransformPointBy(ToLocal, TransformPointBy(ToWorld, FVector(5.f, -7.f, 9.f)));
		EXPECT_NEAR(Back.X, 5.f, 1e-3f);
		EXPECT_NEAR(Back.Y, -7.f, 1e-3f);
		EXPECT_NEAR(Back.Z, 9.f, 1e-3f);
	}
}

TEST_F(ActorCollision, SwitchingCollisionOffEndsTouchesPastNullEntries)
{
	ACollisionShape* A = NewShape("A");
	ACollisionShape* B = NewShape("B");
	A->ActorFlags4 |= AActor::bCollideActors;
	// Only null entries: the clean-up must end and leave an empty list.
	A->Touching.AddItem(nullptr);
	A->Touching.AddItem(nullptr);
	A->SetCollision(false, false, false);
	EXPECT_EQ(A->Touching.Num, 0);

	// A real touch among null entries ends on both sides.
	A->ActorFlags4 |= AActor::bCollideActors;
	A->Touching.AddItem(nullptr);
	ASSERT_TRUE(AActor::BeginMutualTouch(A, B));
	A->Touching.AddItem(nullptr);
	A->SetCollision(false, true, true);
	EXPECT_EQ(A->Touching.Num, 0);
	EXPECT_EQ(B->Touching.Num, 0);
	EXPECT_EQ(A->ActorFlags4 & (AActor::bCollideActors | AActor::bBlockActors | AActor::bBlockPlayers),
		AActor::bBlockActors | AActor::bBlockPlayers);
	EXPECT_TRUE(A->ActorFlags2 & AActor::bNetDirty);
}

TEST_F(ActorCollision, SwitchingCollisionKeepsTheHashAndBeginsTouches)
{
	FRecordingHash Hash;
	Level->Hash = &Hash;
	ALevelInfo* Info = (ALevelInfo*)UObject::ConstructObject(ALevelInfo::GetClassObject(), Map, FName("Info"), 0);
	ACollisionShape* A = NewShape("A");
	A->Level = Info;
	ACollisionShape* Free = NewShape("Free");
	ACollisionShape* Rider = NewShape("Rider"); // stands on A
	Rider->Base = A;
	ACollisionShape* Wall = NewShape("Wall"); // blocks A
	Wall->ActorFlags4 |= AActor::bBlockActors;
	A->ActorFlags4 |= AActor::bBlockActors | AActor::bCollideWorld;
	Hash.Overlaps.AddItem(A);
	Hash.Overlaps.AddItem(Free);
	Hash.Overlaps.AddItem(Rider);
	Hash.Overlaps.AddItem((AActor*)Info);
	Hash.Overlaps.AddItem(Wall);

	A->SetCollision(true, true, false);
	EXPECT_EQ(Hash.Calls, "add A;") << "no remove: it did not collide before";
	EXPECT_EQ(Hash.LastTraceFlags, 0x9fu);
	ASSERT_EQ(A->Touching.Num, 1) << "not itself, its rider, the level info or what blocks it";
	EXPECT_EQ(A->Touching[0], Free);
	ASSERT_EQ(Free->Touching.Num, 1);
	EXPECT_EQ(Free->Touching[0], A);

	// Switching again while colliding refiles without new touches; a setter
	// refiles too, and a setter on a non-colliding actor leaves the hash.
	Hash.Calls.clear();
	A->SetCollision(true, false, false);
	A->SetCollisionSize(5.f, 6.f);
	Free->SetDrawScale(2.f);
	EXPECT_EQ(Hash.Calls, "remove A;add A;remove A;add A;");
	EXPECT_EQ(A->Touching.Num, 1);
	EXPECT_EQ(A->CollisionRadius, 5.f);

	// Destroying a colliding actor leaves the hash and gives back its
	// render record.
	Hash.Calls.clear();
	A->GetRenderInfo();
	UObject::DestroyOnce(A);
	EXPECT_EQ(Hash.Calls, "remove A;");
	EXPECT_EQ(A->RenderInfo, nullptr);

	// So does a filed actor whose flag a script cleared.
	ACollisionShape* Cleared = NewShape("Cleared");
	Hash.AddActor(Cleared);
	Hash.Calls.clear();
	UObject::DestroyOnce(Cleared);
	EXPECT_EQ(Hash.Calls, "remove Cleared;");
	EXPECT_EQ(Cleared->OctreeNodes.Num, 0);
}

TEST_F(ActorCollision, BlockingRules)
{
	ACollisionShape* Self = NewShape("Self");
	ACollisionShape* Other = NewShape("Other");
	enum : DWORD
	{
		CW = AActor::bCollideWorld,
		CA = AActor::bCollideActors,
		BA = AActor::bBlockActors,
		BP = AActor::bBlockPlayers,
		BPr = AActor::bBlockProjectiles,
	};
	const struct
	{
		const char* Case;
		DWORD SelfFlags4, OtherFlags4;
		bool OtherWorld, OtherVolume, OtherBrush, SelfPlayer, SelfProjectile, OtherMover;
		bool Blocked;
	} Cases[] = {
		{"world brush blocks a world collider", CW, 0, true, false, true, false, false, false, true},
		{"world brush never blocks a non-collider", 0, BA | BP, true, false, true, false, false, false, false},
		{"world volume blocks a player by its player flag", CW, BA, true, true, true, true, false, false, false},
		{"world volume blocks an actor by its actor flag", CW, BA, true, true, true, false, false, false, true},
		{"brush needs the mover to collide with the world", 0, BA, false, false, true, false, false, false, false},
		{"brush blocks a world collider by its actor flag", CW, BA, false, false, true, false, false, false, true},
		{"projectile asks only the projectile flag", 0, BPr, false, false, false, false, true, false, true},
		{"projectile not blocked without it", BA, BA | BP, false, false, false, false, true, false, false},
		{"two ordinary actors blocking each other", BA, BA, false, false, false, false, false, false, true},
		{"one side that does not block", 0, BA, false, false, false, false, false, false, false},
		{"a player's pawn asks the player flag", BA, BA, false, false, false, true, false, false, false},
		{"a colliding mover encroacher", CW | CA, CA | BA, false, false, false, false, false, true, true},
	};
	UObject* SomeModel = Map; // any object stands for a brush model here
	UStaticMesh* SomeMesh = (UStaticMesh*)Map;
	for (const auto& C : Cases)
	{
		Self->ActorFlags4 = C.SelfFlags4;
		Other->ActorFlags4 = C.OtherFlags4;
		Other->ActorFlags2 = C.OtherWorld ? AActor::bWorldGeometry : 0;
		Other->Volume = C.OtherVolume;
		Other->Brushy = C.OtherBrush;
		Other->Brush = C.OtherBrush ? (UModel*)SomeModel : nullptr;
		Other->Mover = C.OtherMover;
		Other->StaticMesh = C.OtherMover ? SomeMesh : nullptr;
		Self->PlayerPawn = C.SelfPlayer;
		Self->Projectile = C.SelfProjectile;
		EXPECT_EQ(Self->IsBlockedBy(Other), C.Blocked) << C.Case;
	}
	// A mover with a static mesh never blocks a player controller.
	Self->ActorFlags4 = CW;
	Self->ActorFlags3 = AActor::bIsPlayerController;
	EXPECT_FALSE(Self->IsBlockedBy(Other));
	// An encroacher does not push actors that ignore encroachers.
	Self->ActorFlags3 = 0;
	Self->ActorFlags2 = AActor::bIgnoreEncroachers;
	EXPECT_FALSE(Self->IsBlockedBy(Other));
}

TEST_F(ActorCollision, CylinderChecksAndBounds)
{
	UPrimitive* P = (UPrimitive*)UObject::ConstructObject(UPrimitive::GetClassObject(), Map, FName(), 0);
	ACollisionShape* Owner = NewShape("Owner");
	Owner->CollisionRadius = 10.f;
	Owner->CollisionHeight = 20.f;
	const FVector Zero(0.f, 0.f, 0.f);

	const struct
	{
		const char* Case;
		FVector Start, End;
		UBOOL Clear;
		FLOAT Time;
		FVector Normal;
	} Lines[] = {
		{"down onto the top cap", FVector(0.f, 0.f, 100.f), FVector(0.f, 0.f, -100.f), 0, 0.399f, FVector(0.f, 0.f, 1.f)},
		{"up into the bottom cap", FVector(0.f, 0.f, -100.f), FVector(0.f, 0.f, 100.f), 0, 0.399f, FVector(0.f, 0.f, -1.f)},
		{"inside moving out", FVector(5.f, 0.f, 0.f), FVector(50.f, 0.f, 0.f), 1, 1.f, Zero},
		{"inside moving in", FVector(5.f, 0.f, 0.f), FVector(-50.f, 0.f, 0.f), 0, 0.f, FVector(1.f, 0.f, 0.f)},
		{"sideways into the wall", FVector(-100.f, 0.f, 0.f), FVector(100.f, 0.f, 0.f), 0, 90.f / 200.f - 0.001f, FVector(-1.f, 0.f, 0.f)},
		{"grazing the circle", FVector(-100.f, 10.f, 0.f), FVector(100.f, 10.f, 0.f), 1, 1.f, Zero},
		{"far away", FVector(100.f, 100.f, 0.f), FVector(200.f, 100.f, 0.f), 1, 1.f, Zero},
	};
	for (const auto& L : Lines)
	{
		FCheckResult Hit;
		EXPECT_EQ(P->LineCheck(Hit, Owner, L.End, L.Start, Zero, 0, 0), L.Clear) << L.Case;
		EXPECT_NEAR(Hit.Time, L.Time, 1e-4f) << L.Case;
		if (!L.Clear)
		{
			EXPECT_EQ(Hit.Actor, Owner) << L.Case;
			EXPECT_NEAR(Hit.Normal.X, L.Normal.X, 1e-5f) << L.Case;
			EXPECT_NEAR(Hit.Normal.Z, L.Normal.Z, 1e-5f) << L.Case;
		}
	}
	FCheckResult NoOwner;
	EXPECT_EQ(P->LineCheck(NoOwner, nullptr, Zero, FVector(0.f, 0.f, 100.f), Zero, 0, 0), 1);
	EXPECT_EQ(P->PointCheck(NoOwner, nullptr, Zero, Zero, 0), 1);

	// A box above the owner lands its location at the owner's Z less the
	// box's half-height, as a box below does.
	FCheckResult Above;
	ASSERT_EQ(P->PointCheck(Above, Owner, FVector(1.f, 0.f, 15.f), FVector(4.f, 4.f, 8.f), 0), 0);
	EXPECT_EQ(Above.Location, FVector(1.f, 0.f, -8.f));
	FCheckResult Beside;
	ASSERT_EQ(P->PointCheck(Beside, Owner, FVector(12.f, 0.f, 2.f), FVector(4.f, 4.f, 8.f), 0), 0);
	EXPECT_NEAR(Beside.Location.X, -4.f, 1e-5f);
	EXPECT_NEAR(Beside.Location.Z, 2.f, 1e-5f);
	EXPECT_EQ(P->PointCheck(Beside, Owner, FVector(15.f, 0.f, 2.f), FVector(4.f, 4.f, 8.f), 0), 1);

	// Render bounds are in the owner's space, collision bounds in the world.
	Owner->Location = FVector(100.f, 0.f, 0.f);
	const FBox Render = P->GetRenderBoundingBox(Owner);
	EXPECT_EQ(Render.Min, FVector(-11.f, -11.f, -21.f));
	EXPECT_EQ(Render.Max, FVector(11.f, 11.f, 21.f));
	EXPECT_EQ(P->GetCollisionBoundingBox(Owner).Min, FVector(89.f, -11.f, -21.f));
	EXPECT_FLOAT_EQ(P->GetRenderBoundingSphere(Owner).W, std::sqrt(500.f));
	EXPECT_EQ(P->GetRenderBoundingBox(nullptr).IsValid, 0);
}

TEST_F(ActorCollision, FramesAndRenderRecord)
{
	ACollisionShape* A = NewShape("A");
	A->Location = FVector(10.f, 0.f, 0.f);
	A->DrawScale = 2.f;
	A->PrePivot = FVector(1.f, 0.f, 0.f);
	const FMatrix ToWorld = A->GetLocalToWorldMatrix();
	EXPECT_EQ(ToWorld.M[3][0], 8.f);
	EXPECT_EQ(ToWorld.M[0][0], 2.f);
	const FVector Origin = TransformPointBy(A->GetWorldToLocalMatrix(), FVector(8.f, 0.f, 0.f));
	EXPECT_NEAR(Origin.SizeSquared(), 0.f, 1e-8f);

	// A quarter turn of yaw carries the X axis to Y.
	A->Rotation = FRotator(0, 16384, 0);
	const FCoords Frame = A->GetLocalToWorldCoords();
	EXPECT_NEAR(Frame.XAxis.Y, 1.f, 1e-5f);
	EXPECT_EQ(Frame.Origin, A->Location);
	// The inverse frame's axes are the transpose of the frame's.
	const FCoords Back = A->GetWorldToLocalCoords();
	EXPECT_NEAR(Back.XAxis.Y, Frame.YAxis.X, 1e-5f);
	EXPECT_NEAR(Back.YAxis.X, Frame.XAxis.Y, 1e-5f);
	EXPECT_NEAR(Back.ZAxis.Z, Frame.ZAxis.Z, 1e-5f);

	// A fresh record is stale even when the revisions happen to match.
	A->RenderRevision = FActorRenderInfo::NEVER_BUILT;
	FActorRenderInfo* Info = A->GetRenderInfo();
	EXPECT_EQ(Info->Revision, A->RenderRevision);
	EXPECT_TRUE(Info->IsStale());
	A->ActorFlags2 |= AActor::bInfiniteBounds;
	A->UpdateRenderData();
	EXPECT_FALSE(Info->IsStale());
	EXPECT_EQ(Info->Bounds.Max.X, 10000000.f);
	A->SetDrawScale(3.f);
	EXPECT_TRUE(Info->IsStale());
	EXPECT_EQ(A->RenderRevision, 0) << "the revision byte wraps";

	// Without a level model the leaves stay as they were.
	A->Leaves.AddItem(7);
	A->UpdateRenderData();
	EXPECT_EQ(A->Leaves.Num, 1);
	// A static-mesh group forgets its leaves when marked.
	A->ActorFlags5 |= AActor::bStaticMeshGroup;
	A->MarkRenderDataDirty();
	EXPECT_EQ(A->Leaves.Num, 0);
	A->ActorFlags5 &= ~AActor::bStaticMeshGroup;
	A->Leaves.AddItem(7);
	// A deleted actor keeps its last record.
	A->ActorFlags2 |= AActor::bDeleted;
	A->SetDrawScale(1.f);
	A->UpdateRenderData();
	EXPECT_TRUE(Info->IsStale());
	A->ActorFlags2 &= ~AActor::bDeleted;
}

namespace
{
	// What the level's hashes heard, each closed by "gone;" when deleted.
	std::string LevelHashLog;
	struct FLoggedHash : public FRecordingHash
	{
		~FLoggedHash() override { LevelHashLog += Calls + "gone;"; }
	};
	FRecordingHash* MadeHash = nullptr;
	FCollisionHash* MakeRecordingHash()
	{
		return MadeHash = new (EC_EngineNew) FLoggedHash();
	}
}

TEST_F(ActorCollision, LevelSwitchesItsHashOnAndOff)
{
	ACollisionShape* A = NewShape("A");
	ACollisionShape* Quiet = NewShape("Quiet");
	A->ActorFlags4 |= AActor::bCollideActors;
	Level->Actors.AddItem(A);
	Level->Actors.AddItem(nullptr);
	Level->Actors.AddItem(Quiet);

	// Without a hash linked in, a level has none and switching is harmless.
	const FCollisionHashFactory Linked = CollisionHashFactory;
	CollisionHashFactory = nullptr;
	Level->SwitchActorCollision(1, 0);
	EXPECT_EQ(Level->Hash, nullptr);
	A->SetCollision(false, false, false);
	A->SetCollision(true, false, false);

	CollisionHashFactory = &MakeRecordingHash;
	Level->SwitchActorCollision(1, 0);
	ASSERT_EQ(Level->Hash, MadeHash);
	EXPECT_EQ(MadeHash->Calls, "add A;") << "only colliding actors are filed";
	Level->SwitchActorCollision(1, 0);
	EXPECT_EQ(MadeHash->Calls, "add A;") << "a second switch on does nothing";
	// A script cleared A's flag while A was filed: switching off still
	// takes it out.
	LevelHashLog.clear();
	A->ActorFlags4 &= ~AActor::bCollideActors;
	Level->SwitchActorCollision(0, 0);
	EXPECT_EQ(Level->Hash, nullptr);
	EXPECT_EQ(LevelHashLog, "add A;remove A;gone;");
	EXPECT_EQ(A->OctreeNodes.Num, 0);
	A->ActorFlags4 |= AActor::bCollideActors;

	// Keeping the hash's contents skips the removals; destroying the level
	// deletes a hash it still has.
	LevelHashLog.clear();
	Level->SwitchActorCollision(1, 0);
	Level->SwitchActorCollision(0, 1);
	EXPECT_EQ(Level->Hash, nullptr);
	EXPECT_EQ(LevelHashLog, "add A;gone;");
	LevelHashLog.clear();
	Level->SwitchActorCollision(1, 0);
	ASSERT_NE(Level->Hash, nullptr);
	UObject::DestroyOnce(Level);
	EXPECT_EQ(Level->Hash, nullptr);
	EXPECT_EQ(LevelHashLog, "add A;gone;");
	CollisionHashFactory = Linked;
}
