// Static-mesh actors drawn through the actor drawing from their recorded
// lists: the section order with and without a lit instance, skins that
// defer a section, and lit instances with fewer lists than the mesh has
// sections.
#include "devkit/render/RecordingRenderInterface.h"
#include "engine/actor/RenderInfo.h"
#include "engine/actor/StaticMeshActors.h"
#include "engine/game_engine/ClientLink.h"
#include "engine/game_engine/EngineClasses.h"
#include "engine/mesh/StaticMesh.h"
#include "engine/mesh/StaticMeshCacheRecords.h"
#include "engine/mesh/StaticMeshInstance.h"
#include "engine/pawn/Controllers.h"
#include "engine/render/ActorDrawing.h"
#include "engine/render/MaterialModifiers.h"
#include "engine/render/RenderTarget.h"
#include "engine/render/SceneNode.h"
#include "tests/support/PackageFixture.h"

#include <gtest/gtest.h>

#include <vector>

namespace
{
	class FViewClient : public FClientLink
	{
	public:
		AActor* ViewActor = nullptr;
		INT SpecialView = 0;
		AActor* GetViewportActor(UObject*) override { return ViewActor; }
		INT GetViewportSpecialView(UObject*) override { return SpecialView; }
	};
	class FTarget : public FRenderTarget
	{
	public:
		INT GetWidth() override { return 480; }
		INT GetHeight() override { return 272; }
	};

	// Section lists of the mesh at 0x100 + 4 i, of the lit instance at
	// 0x200 + 4 i.
	constexpr DWORD MeshLists = 0x100, LitLists = 0x200;

	class StaticMeshDrawTest : public testing::Test
	{
	protected:
		UPackage* Pkg = nullptr;
		FViewClient Client;
		FTarget Target;
		FRecordingRenderInterface RI;
		UFinalBlend* Opaque = nullptr;
		UFinalBlend* Translucent = nullptr;
		APlayerController* Viewer = nullptr;
		INT Made = 0;

		void SetUp() override
		{
			StartPackageSystem();
			RegisterEngineClasses();
			Pkg = UObject::CreatePackage(nullptr, "StaticMeshDraw");
			SetClientLink(&Client);
			Opaque = New<UFinalBlend>();
			Translucent = New<UFinalBlend>();
			Translucent->FrameBufferBlending = 1;
			Viewer = New<APlayerController>();
			Viewer->RendMap = 5;
			Client.ViewActor = Viewer;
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
		// A recorded mesh of two sections with these materials.
		UStaticMesh* Mesh(UMaterial* First, UMaterial* Second)
		{
			UStaticMesh* M = New<UStaticMesh>();
			M->BoundingBox = FBox(FVector(-1.f, -2.f, -2.f), FVector(1.f, 2.f, 2.f));
			M->CacheRecord = new (EC_EngineNew) FStaticMeshCacheRecord();
			for (INT i = 0; i < 2; i++)
			{
				FMeshSection S;
				S.PrimitiveCount = 2;
				auto* R = new (EC_EngineNew) FStaticMeshSectionCacheRecord();
				R->ListOffset = MeshLists + 4 * i;
				S.CacheRecord = R;
				M->Sections.AddItem(S);
				FStaticMeshMaterial Entry;
				Entry.Material = i ? Second : First;
				M->Materials.AddItem(Entry);
			}
			return M;
		}
		// An actor of the mesh; with Lit lists, a lit instance of that many.
		AStaticMeshActor* Actor(UStaticMesh* M, INT Lit = 0)
		{
			auto* A = New<AStaticMeshActor>();
			A->StaticMesh = M;
			A->DrawType = 8;
			A->DrawScale = 1.f;
			A->DrawScale3D = FVector(1.f, 1.f, 1.f);
			A->Location = FVector(100.f, 0.f, 0.f);
			if (Lit)
			{
				auto* I = New<UStaticMeshInstance>();
				auto* R = new (EC_EngineNew) FStaticMeshInstanceCacheRecord();
				for (INT i = 0; i < Lit; i++)
					R->SectionLists.AddItem(LitLists + 4 * i);
				I->CacheRecord = R;
				A->CachedDisplayList = I;
			}
			return A;
		}
		// The lists called, with their materials, as RenderActor draws A.
		std::vector<std::pair<DWORD, UMaterial*>> Draw(AActor* A)
		{
			RI.Reset();
			FCameraSceneNode View(Pkg, &Target, nullptr, FVector(0.f, 0.f, 0.f), FRotator(0, 0, 0), 90.f, 10.f, 1000.f);
			RenderActor(GetCurrentRenderInfo(A), &View, nullptr, &RI);
			std::vector<std::pair<DWORD, UMaterial*>> Out;
			for (const auto& C : RI.CachedCalls)
				Out.push_back({C.Offset, C.Material});
			EXPECT_EQ(RI.Pushes, RI.Pops);
			return Out;
		}
	};
	using FCalls = std::vector<std::pair<DWORD, UMaterial*>>;
}

// The first section translucent: a lit instance draws the opaque one
// first, the mesh's own lists draw in section order.
TEST_F(StaticMeshDrawTest, LitInstancesDrawOpaqueSectionsFirst)
{
	UStaticMesh* M = Mesh(Translucent, Opaque);
	EXPECT_EQ(Draw(Actor(M, 2)), (FCalls{{LitLists + 4, Opaque}, {LitLists, Translucent}}));
	EXPECT_EQ(Draw(Actor(M)), (FCalls{{MeshLists, Translucent}, {MeshLists + 4, Opaque}}));
	// Outside the render modes that light instances, the instance's lists
	// in section order.
	Viewer->RendMap = 3;
	EXPECT_EQ(Draw(Actor(M, 2)), (FCalls{{LitLists, Translucent}, {LitLists + 4, Opaque}}));
	// The transform is the position scale (5 x |(1, 2, 2)| = 15) times the
	// actor's matrix.
	bool Found = false;
	for (const FRecordedCall& C : RI.Calls)
		if (C.Call == ERecordedCall::SetTransform && C.A == 9)
		{
			Found = true;
			EXPECT_FLOAT_EQ(C.Matrix.M[0][0], 15.f);
			EXPECT_FLOAT_EQ(C.Matrix.M[3][0], 100.f);
		}
	EXPECT_TRUE(Found);
}

// A translucent skin defers its section to the second pass, which draws
// it with the skin.
TEST_F(StaticMeshDrawTest, TranslucentSkinDefersItsSection)
{
	AStaticMeshActor* A = Actor(Mesh(Opaque, Opaque), 2);
	A->Skins.AddItem(Translucent);
	EXPECT_EQ(Draw(A), (FCalls{{LitLists + 4, Opaque}, {LitLists, Translucent}}));
}

// A lit instance with one list draws the second section from the mesh's.
TEST_F(StaticMeshDrawTest, ShortLitInstanceFallsBackToTheSectionsLists)
{
	EXPECT_EQ(Draw(Actor(Mesh(Opaque, Opaque), 1)), (FCalls{{LitLists, Opaque}, {MeshLists + 4, Opaque}}));
}

// In the special view the sections draw in order under one transform; a
// refused mesh record draws nothing.
TEST_F(StaticMeshDrawTest, SpecialViewAndRefusedRecords)
{
	Client.SpecialView = 1;
	UStaticMesh* M = Mesh(Translucent, Opaque);
	EXPECT_EQ(Draw(Actor(M, 2)), (FCalls{{LitLists + 4, Opaque}, {LitLists, Translucent}}));
	EXPECT_EQ(Draw(Actor(M)), (FCalls{{MeshLists, Translucent}, {MeshLists + 4, Opaque}}));
	Client.SpecialView = 0;
	((FStaticMeshCacheRecord*)M->CacheRecord)->Valid = 0;
	EXPECT_EQ(Draw(Actor(M, 2)), FCalls{});
}

// A section with no material anywhere (no skin, none of its own, no
// default material) is drawn with texturing off, and texturing is back
// on for the section after it, on both roads.
TEST_F(StaticMeshDrawTest, SectionWithoutMaterialDrawsUntextured)
{
	for (INT Special : {0, 1})
	{
		Client.SpecialView = Special;
		Draw(Actor(Mesh(nullptr, Opaque)));
		ASSERT_EQ(RI.CachedCalls.size(), 2u) << Special;
		EXPECT_EQ(RI.CachedCalls[0].Material, nullptr);
		EXPECT_FALSE(RI.CachedCalls[0].Textured) << Special;
		EXPECT_EQ(RI.CachedCalls[1].Material, Opaque);
		EXPECT_TRUE(RI.CachedCalls[1].Textured) << Special;
	}
}

// The lit-instance choice: the instance's two passes (opaque first) only
// in the render modes that light instances (16 only with its switch), for
// an actor without bPlainLighting, a mesh whose LitInstanceBlock is 0 and
// a view that has a view actor; otherwise the sections in order, still
// from the instance's lists.
TEST_F(StaticMeshDrawTest, LitInstanceChoiceFollowsModeFlagsAndBlock)
{
	struct FCase
	{
		INT Mode;
		bool Mode16Switch, PlainLighting, Unlit, Blocked, NoViewer, Lit;
	};
	const FCase Cases[] = {
		{5, false, false, false, false, false, true},
		{7, false, false, false, false, false, true},
		{8, false, false, false, false, false, true},
		{30, false, false, false, false, false, true},
		{3, false, false, false, false, false, false},
		{16, false, false, false, false, false, false},
		{16, true, false, false, false, false, true},
		{3, true, false, false, false, false, false},
		{5, false, true, false, false, false, false},
		{5, false, false, true, false, false, true},
		{5, false, false, false, true, false, false},
		{16, true, false, false, true, false, false},
		{5, false, false, false, false, true, false},
	};
	const FCalls LitOrder{{LitLists + 4, Opaque}, {LitLists, Translucent}};
	const FCalls SectionOrder{{LitLists, Translucent}, {LitLists + 4, Opaque}};
	for (INT Special : {0, 1})
		for (const FCase& C : Cases)
		{
			Client.SpecialView = Special;
			Viewer->RendMap = C.Mode;
			Viewer->PlayerFlags1 = C.Mode16Switch ? (DWORD)APlayerController::bInstanceLighting16 : 0u;
			Client.ViewActor = C.NoViewer ? nullptr : Viewer;
			UStaticMesh* M = Mesh(Translucent, Opaque);
			M->LitInstanceBlock = C.Blocked ? 1 : 0;
			AStaticMeshActor* A = Actor(M, 2);
			if (C.PlainLighting)
				A->ActorFlags3 |= AActor::bPlainLighting;
			if (C.Unlit)
				A->ActorFlags3 |= AActor::bUnlit;
			EXPECT_EQ(Draw(A), C.Lit ? LitOrder : SectionOrder)
				<< "mode " << C.Mode << " switch " << C.Mode16Switch << " plain " << C.PlainLighting << " unlit " << C.Unlit << " blocked "
				<< C.Blocked << " no viewer " << C.NoViewer << " special " << Special;
		}
}
