// A static-mesh group after loading: its members' box, the entries that
// leave it, and its matrix kept from the first request; and the render
// record's sorting need of static-mesh actors.
#include "engine/actor/RenderInfo.h"
#include "engine/render/MaterialModifiers.h"
#include "tests/engine/mesh/StaticMeshFixture.h"

namespace
{
	struct StaticMeshGroupTest : public StaticMeshTest
	{
		AStaticMeshGroup* Group()
		{
			auto* G = (AStaticMeshGroup*)UObject::ConstructObject(AStaticMeshGroup::GetClassObject(), Map, FName(), 0);
			G->DrawScale = 1.f;
			G->DrawScale3D = FVector(1.f, 1.f, 1.f);
			G->ActorFlags5 |= AActor::bStaticMeshGroup;
			return G;
		}
	};
}

TEST_F(StaticMeshGroupTest, PostLoadKeepsMembersWithMeshesAndTheirBox)
{
	UStaticMesh* Box = BoxMesh();
	AStaticMeshActor* A = Owner(Box, FVector(100.f, 0.f, 0.f));
	AStaticMeshActor* B = Owner(nullptr, FVector(500.f, 0.f, 0.f));
	AStaticMeshActor* C = Owner(Box, FVector(0.f, 200.f, 0.f), FRotator(0, 16384, 0));
	AStaticMeshGroup* G = Group();
	G->Members.AddItem(A);
	G->Members.AddItem(nullptr);
	G->Members.AddItem(B);
	G->Members.AddItem(C);
	for (AActor* Listed : {(AActor*)A, (AActor*)B, (AActor*)C, (AActor*)G})
		Listed->ActorFlags3 |= AActor::bListedLast;
	const BYTE Revision = G->RenderRevision;
	G->PostLoad();
	// The members it keeps are no longer listed last; the entry it drops
	// and the group itself (it has members) keep the flag.
	EXPECT_FALSE(A->ActorFlags3 & AActor::bListedLast);
	EXPECT_FALSE(C->ActorFlags3 & AActor::bListedLast);
	EXPECT_TRUE(B->ActorFlags3 & AActor::bListedLast);
	EXPECT_TRUE(G->ActorFlags3 & AActor::bListedLast);
	ASSERT_EQ(G->Members.Num, 2);
	EXPECT_EQ(G->Members[0], A);
	EXPECT_EQ(G->Members[1], C);
	ASSERT_TRUE(G->GroupBox.IsValid);
	// A: (100..164, 0..32, 0..16); C turned a quarter about z: (-32..0,
	// 200..264, 0..16).
	EXPECT_NEAR(G->GroupBox.Min.X, -32.f, 0.01f);
	EXPECT_NEAR(G->GroupBox.Max.X, 164.f, 0.01f);
	EXPECT_NEAR(G->GroupBox.Min.Y, 0.f, 0.01f);
	EXPECT_NEAR(G->GroupBox.Max.Y, 264.f, 0.01f);
	EXPECT_NEAR(G->GroupBox.Max.Z, 16.f, 0.01f);
	EXPECT_NE(G->RenderRevision, Revision);

	AStaticMeshGroup* Empty = Group();
	Empty->ActorFlags3 |= AActor::bListedLast;
	Empty->PostLoad();
	EXPECT_FALSE(Empty->ActorFlags3 & AActor::bListedLast);
	EXPECT_FALSE(Empty->GroupBox.IsValid);
	EXPECT_EQ(Empty->GroupBox.Max.X, 0.f);
}

TEST_F(StaticMeshGroupTest, MatrixOfTheFirstRequestStays)
{
	AStaticMeshGroup* G = Group();
	G->Location = FVector(10.f, 20.f, 30.f);
	const FMatrix First = G->GetLocalToWorldMatrix();
	EXPECT_EQ(First.M[3][0], 10.f);
	G->Location = FVector(99.f, 0.f, 0.f);
	const FMatrix Later = G->GetLocalToWorldMatrix();
	EXPECT_EQ(Later.M[3][0], 10.f);
	EXPECT_EQ(Later.M[3][2], 30.f);
}

// A translucent skin on one section makes the actor sort; a hidden actor
// never sorts.
TEST_F(StaticMeshGroupTest, StaticMeshSortingFollowsSectionMaterials)
{
	UStaticMesh* Stairs = StairMesh();
	ASSERT_EQ(Stairs->Sections.Num, 2);
	auto* Blend = (UFinalBlend*)UObject::ConstructObject(UFinalBlend::GetClassObject(), Map, FName(), 0);
	Blend->FrameBufferBlending = 1;
	const struct
	{
		bool Skin;
		bool Hidden;
		DWORD Sorting;
	} Cases[] = {{false, false, 0}, {true, false, 1}, {true, true, 0}};
	for (const auto& C : Cases)
	{
		AStaticMeshActor* A = Owner(Stairs, FVector(0.f, 0.f, 0.f));
		if (C.Skin)
		{
			A->Skins.AddItem(nullptr);
			A->Skins.AddItem(Blend);
		}
		if (C.Hidden)
			A->ActorFlags2 |= AActor::bHidden;
		FActorRenderInfo* Info = A->GetRenderInfo();
		Info->Update();
		EXPECT_EQ(Info->bNeedsSorting, C.Sorting) << C.Skin << C.Hidden;
	}
}
