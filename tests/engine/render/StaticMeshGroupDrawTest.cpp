// Static-mesh groups drawn through the actor drawing: the three lists with
// the cull modes of the view's winding, nothing more for a group inside
// the guard band, members one by one in the special view, and the
// per-material index of the members' sections.
#include "devkit/render/RecordingRenderInterface.h"
#include "engine/actor/RenderInfo.h"
#include "engine/actor/StaticMeshActors.h"
#include "engine/game_engine/ClientLink.h"
#include "engine/game_engine/EngineClasses.h"
#include "engine/mesh/StaticMesh.h"
#include "engine/mesh/StaticMeshCacheRecords.h"
#include "engine/render/ActorDrawing.h"
#include "engine/render/MaterialModifiers.h"
#include "engine/render/RenderTarget.h"
#include "engine/render/SceneNode.h"
#include "engine/render/StaticMeshGroupDraw.h"
#include "tests/support/PackageFixture.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace
{
	class FGroupViewClient : public FClientLink
	{
	public:
		INT SpecialView = 0;
		INT GetViewportSpecialView(UObject*) override { return SpecialView; }
	};
	class FGroupTarget : public FRenderTarget
	{
	public:
		INT GetWidth() override { return 480; }
		INT GetHeight() override { return 272; }
	};

	class StaticMeshGroupDrawTest : public testing::Test
	{
	protected:
		UPackage* Pkg = nullptr;
		FGroupViewClient Client;
		FGroupTarget Target;
		FRecordingRenderInterface RI;
		UFinalBlend* Opaque = nullptr;
		UFinalBlend* Translucent = nullptr;
		UStaticMesh* Crate = nullptr;
		INT Made = 0;

		void SetUp() override
		{
			StartPackageSystem();
			RegisterEngineClasses();
			Pkg = UObject::CreatePackage(nullptr, "StaticMeshGroupDraw");
			SetClientLink(&Client);
			Opaque = New<UFinalBlend>();
			Translucent = New<UFinalBlend>();
			Translucent->FrameBufferBlending = 1;
			Crate = New<UStaticMesh>();
			Crate->BoundingBox = FBox(FVector(-8.f, -8.f, -8.f), FVector(8.f, 8.f, 8.f));
			Crate->CacheRecord = new (EC_EngineNew) FStaticMeshCacheRecord();
			for (INT i = 0; i < 3; i++)
			{
				FMeshSection S;
				S.PrimitiveCount = 2;
				auto* R = new (EC_EngineNew) FStaticMeshSectionCacheRecord();
				R->ListOffset = 0x100 + 4 * i;
				S.CacheRecord = R;
				Crate->Sections.AddItem(S);
				FStaticMeshMaterial Entry;
				Entry.Material = i == 1 ? Translucent : Opaque;
				Crate->Materials.AddItem(Entry);
			}
		}
		void TearDown() override
		{
			SetClientLink(nullptr);
			StopPackageSystem();
		}
		template<class T> T* New()
		{
			const FString Name = FString::Printf("Thing%d", Made++);
			return (T*)UObject::ConstructObject(T::GetClassObject(), Pkg, FName(*Name, FNAME_Add), 0);
		}
		template<class T> T* Placed(const FVector& At)
		{
			T* A = New<T>();
			A->DrawScale = 1.f;
			A->DrawScale3D = FVector(1.f, 1.f, 1.f);
			A->Location = At;
			return A;
		}
		// A group of Count crates in a row 500 ahead of the camera, its lists
		// at 0x1000, 0x2000 and 0x3000.
		AStaticMeshGroup* Group(INT Count)
		{
			auto* G = Placed<AStaticMeshGroup>(FVector(0.f, 0.f, 0.f));
			G->ActorFlags5 |= AActor::bStaticMeshGroup;
			for (INT i = 0; i < Count; i++)
			{
				auto* A = Placed<AStaticMeshActor>(FVector(500.f, (FLOAT)(i % 8) * 2.f, 0.f));
				A->StaticMesh = Crate;
				A->DrawType = 8;
				G->Members.AddItem(A);
			}
			G->PostLoad();
			G->GroupListA = 0x1000;
			G->GroupListB = 0x2000;
			G->GroupListTwoSided = 0x3000;
			return G;
		}
		// What RenderActor did with the group: the cull modes set and the
		// lists called, in order.
		std::vector<std::string> Draw(AActor* A, FLOAT Determinant = 1.f)
		{
			RI.Reset();
			FCameraSceneNode View(Pkg, &Target, nullptr, FVector(0.f, 0.f, 0.f), FRotator(0, 0, 0), 90.f, 10.f, 1000.f);
			View.Determinant = Determinant;
			RenderActor(GetCurrentRenderInfo(A), &View, nullptr, &RI);
			std::vector<std::string> Out;
			size_t Call = 0;
			for (const std::string& S : RI.Steps)
				if (S.rfind("SetCullMode", 0) == 0)
					Out.push_back(S);
			for (; Call < RI.CachedCalls.size(); Call++)
			{
				char Text[32];
				snprintf(Text, sizeof(Text), "call %x", RI.CachedCalls[Call].Offset);
				Out.push_back(Text);
			}
			EXPECT_EQ(RI.Pushes, RI.Pops);
			return Out;
		}
	};
	using FSteps = std::vector<std::string>;
}

// Inside the guard band a group draws its three lists and nothing else;
// a mirrored view swaps the windings of the first two.
TEST_F(StaticMeshGroupDrawTest, ThreeListsWithTheViewsWinding)
{
	AStaticMeshGroup* G = Group(2);
	G->VisibleMembers = -1;
	EXPECT_EQ(Draw(G), (FSteps{"SetCullMode 0", "SetCullMode 1", "SetCullMode 2", "call 1000", "call 2000", "call 3000"}));
	EXPECT_EQ(Draw(G, -1.f), (FSteps{"SetCullMode 1", "SetCullMode 0", "SetCullMode 2", "call 1000", "call 2000", "call 3000"}));
	// A list offset the cache could not hold is not called.
	G->GroupListB = 3;
	EXPECT_EQ(Draw(G).size(), 5u);
}

// In the special view the lists wait and the visible members draw one by
// one; member 33 is drawn through bit 1.
TEST_F(StaticMeshGroupDrawTest, SpecialViewDrawsVisibleMembers)
{
	Client.SpecialView = 1;
	AStaticMeshGroup* G = Group(34);
	G->VisibleMembers = 1 << 1;
	const FSteps Steps = Draw(G);
	// Members 1 and 33, three sections each, in section order.
	INT Calls = 0;
	for (const std::string& S : Steps)
		Calls += S.rfind("call ", 0) == 0;
	EXPECT_EQ(Calls, 6);
	EXPECT_EQ(Steps.back(), "call 108");
}

// The material index: runs in first-use order, entries newest first; the
// first entry of member 0, section 2, level 0 is 0x00010002; members from
// 255 on have no entry.
TEST_F(StaticMeshGroupDrawTest, MaterialIndexRuns)
{
	AStaticMeshGroup* G = Group(2);
	BuildGroupMaterialIndex(G);
	EXPECT_EQ(G->GroupFlags & 1, 1u);
	const INT O = (INT)(DWORD)(uintptr_t)Opaque, T = (INT)(DWORD)(uintptr_t)Translucent;
	const auto Words = [](const TArray<INT>& A) { return std::vector<INT>(A.GetData(), A.GetData() + A.Num); };
	EXPECT_EQ(Words(G->OpaqueMaterialIndex), (std::vector<INT>{O, 0x00020002, 0x00020000, 0x00010002, 0x00010000, 0}));
	EXPECT_EQ(Words(G->SortedMaterialIndex), (std::vector<INT>{T, 0x00020001, 0x00010001, 0}));
	TArray<INT> One;
	AddGroupMaterialEntry(Opaque, 0, 2, 0, One);
	EXPECT_EQ(Words(One), (std::vector<INT>{O, 0x00010002, 0}));

	AStaticMeshGroup* Big = Group(256);
	BuildGroupMaterialIndex(Big);
	// 255 members of two opaque sections each, one material word and its 0.
	EXPECT_EQ(Big->OpaqueMaterialIndex.Num, 255 * 2 + 2);
	EXPECT_EQ((DWORD)Big->OpaqueMaterialIndex[1] >> 16, 255u);
}
