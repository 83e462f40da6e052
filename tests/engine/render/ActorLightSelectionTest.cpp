// Actor light selection: the scores of point, sun and cone lights, the
// sorts, the cached slots that keep an actor's lights steady, the
// candidates taken from the leaves' runs of the model's light table, and
// which actors the level draw lights at all.
#include "core/base/MemCache.h"
#include "engine/actor/Lights.h"
#include "engine/actor/RenderInfo.h"
#include "engine/game_engine/EngineClasses.h"
#include "engine/level/Model.h"
#include "engine/mesh/Mesh.h"
#include "engine/mesh/MeshLink.h"
#include "engine/render/ActorDrawing.h"
#include "engine/render/ActorLightSelection.h"
#include "engine/render/LevelDrawContext.h"
#include "engine/render/LightRenderInfo.h"
#include "engine/render/NullRenderInterface.h"
#include "engine/render/RenderTarget.h"
#include "engine/render/SceneNode.h"
#include "tests/support/PackageFixture.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <vector>

namespace
{
	// The records of the test's lights, made current by the test itself.
	class FLightTestRecords : public FLightRecordSource
	{
	public:
		std::map<AActor*, FLightRenderInfo> Records;
		FLightRenderInfo* GetCurrent(AActor* Light) override
		{
			auto It = Records.find(Light);
			return It == Records.end() ? nullptr : &It->second;
		}
	};

	class FLightTestMeshes : public FMeshLink
	{
	public:
		UObject* Skeletal = nullptr;
		bool IsSkeletalMesh(UObject* Mesh) override { return Mesh && Mesh == Skeletal; }
	};

	class FLightTestTarget : public FRenderTarget
	{
	public:
		INT GetWidth() override { return 480; }
		INT GetHeight() override { return 272; }
	};

	// The scores of a sphere of radius 10 at the origin.
	const FSphere TestSphere(FVector(0.f, 0.f, 0.f), 10.f);

	class ActorLightSelectionTest : public testing::Test
	{
	protected:
		UPackage* Pkg = nullptr;
		FLightTestRecords Records;
		INT Made = 0;

		void SetUp() override
		{
			StartPackageSystem();
			RegisterEngineClasses();
			Pkg = UObject::CreatePackage(nullptr, "LightSelectionTest");
			GlobalMemCache.Init(1 << 18, 256);
			SetLightRecordSource(&Records);
		}
		void TearDown() override
		{
			SetLightRecordSource(nullptr);
			SetMeshLink(nullptr);
			GlobalMemCache.Exit(1);
			StopPackageSystem();
		}
		template<class T> T* New()
		{
			const FString Name = FString::Printf("Thing%d", Made++);
			return (T*)UObject::ConstructObject(T::GetClassObject(), Pkg, FName(*Name, FNAME_Add), 0);
		}
		// A point light of channel 0 (a cone light with Cone and Direction,
		// or sunlight, by Effect) with its current record.
		ALight* Light(const FVector& At, FLOAT Radius, FLOAT Brightness, BYTE Effect = 0, BYTE Cone = 0,
			const FVector& Direction = FVector(1.f, 0.f, 0.f))
		{
			ALight* L = New<ALight>();
			L->LightType = 1;
			L->LightEffect = Effect;
			L->LightCone = Cone;
			L->LightBrightness = Brightness;
			L->LightingFlags = 1;
			FLightRenderInfo& R = Records.Records[L];
			R = FLightRenderInfo{};
			R.Position = At;
			R.Direction = Direction;
			R.Radius = Radius;
			R.LightActor = L;
			return L;
		}
		FLightRenderInfo* Record(AActor* L) { return &Records.Records[L]; }
		// A lit actor whose render record stands at the origin with radius 10.
		AActor* LitActor()
		{
			AActor* A = New<AActor>();
			A->LightingFlags = 1 | AActor::LIGHT_AcceptsDynamic;
			FActorRenderInfo* Info = GetCurrentRenderInfo(A);
			Info->BoundingSphere = TestSphere;
			return A;
		}
		// The lights of a selection's list, in list order.
		static std::vector<AActor*> ListLights(FLightSetNode* List)
		{
			std::vector<AActor*> Out;
			for (; List; List = List->Next)
				Out.push_back(List->Light->LightActor);
			return Out;
		}
		// The lights in the actor's cache slots, or none when it has no item.
		static std::vector<AActor*> CachedLights(AActor* A)
		{
			FCacheItem* Item = nullptr;
			FActorLightCache* Cache = (FActorLightCache*)GlobalMemCache.Get(LightCacheId(A), Item, 16);
			std::vector<AActor*> Out;
			if (!Cache)
				return Out;
			for (INT i = 0; i < Cache->SlotCount; i++)
				Out.push_back(Cache->Slots[i].Light);
			Item->Unlock();
			return Out;
		}
		FLightSetNode* Select(AActor* A, std::vector<ALight*> Lights)
		{
			std::vector<FLightRenderInfo*> Candidates;
			for (ALight* L : Lights)
				Candidates.push_back(Record(L));
			FActorRenderInfo* Info = GetCurrentRenderInfo(A);
			return SelectActorLights(nullptr, Info, Info->BoundingSphere, Candidates.data(), (INT)Candidates.size());
		}
	};

	struct FScoreCase
	{
		const char* What;
		FVector At;
		FLOAT Radius, Brightness;
		BYTE Effect, Cone;
		FVector Direction;
		INT Score;
	};
} // namespace

// A point light scores how deep the sphere stands in its reach times its
// brightness; sunlight scores above every light wherever it is; a cone
// light outside its cone, or facing away, scores 0.
TEST_F(ActorLightSelectionTest, LightsScoreByReachBrightnessAndCone)
{
	const FVector Ahead(1.f, 0.f, 0.f);
	const FScoreCase Cases[] = {
		{"point, 0.91 deep", FVector(30.f, 0.f, 0.f), 90.f, 1.f, 0, 0, Ahead, 932},
		{"twice as bright", FVector(30.f, 0.f, 0.f), 90.f, 2.f, 0, 0, Ahead, 1864},
		{"out of reach", FVector(200.f, 0.f, 0.f), 90.f, 1.f, 0, 0, Ahead, -3072},
		{"sunlight far away", FVector(1e6f, 0.f, 0.f), 1.f, 0.1f, LIGHTEFFECT_Sunlight, 0, Ahead, SUNLIGHT_SCORE},
		{"cone 0 straight at it", FVector(-30.f, 0.f, 0.f), 90.f, 1.f, LIGHTEFFECT_Spotlight, 0, Ahead, 0},
		{"cone 255 straight at it", FVector(-30.f, 0.f, 0.f), 90.f, 1.f, LIGHTEFFECT_Spotlight, 255, Ahead, 932},
		{"cone 128 at 45 degrees", FVector(-30.f, 30.f, 0.f), 90.f, 1.f, LIGHTEFFECT_StaticSpot, 128, Ahead, 840},
		{"cone 255 facing away", FVector(-30.f, 0.f, 0.f), 90.f, 1.f, LIGHTEFFECT_Spotlight, 255, FVector(-1.f, 0.f, 0.f), 0},
	};
	for (const FScoreCase& C : Cases)
	{
		SCOPED_TRACE(C.What);
		ALight* L = Light(C.At, C.Radius, C.Brightness, C.Effect, C.Cone, C.Direction);
		ScoreLight(Record(L), TestSphere);
		EXPECT_EQ(Record(L)->Score, C.Score);
	}
}

// Both sorts put the highest score first for any count, with ties and
// runs longer than the short-range finish.
TEST_F(ActorLightSelectionTest, SortsRunFromTheHighestScoreDown)
{
	DWORD Seed = 12345;
	for (INT Count = 0; Count <= 70; Count += 7)
	{
		std::vector<FLightRenderInfo> Lights(Count);
		for (FLightRenderInfo& L : Lights)
		{
			Seed = Seed * 1664525u + 1013904223u;
			L.Score = (INT)(Seed >> 24) % 20 - 5;
		}
		std::vector<FLightRenderInfo*> Pointers;
		std::vector<FLightSlotEntry> Slots;
		std::vector<INT> Expected;
		for (FLightRenderInfo& L : Lights)
		{
			Pointers.push_back(&L);
			Slots.push_back(FLightSlotEntry{FActorLightSlot{}, &L});
			Expected.push_back(L.Score);
		}
		std::sort(Expected.rbegin(), Expected.rend());
		SortLightsByScore(Pointers.data(), Count);
		SortLightSlots(Slots.data(), Count);
		std::vector<INT> ByPointer, BySlot;
		for (INT i = 0; i < Count; i++)
		{
			ByPointer.push_back(Pointers[i]->Score);
			BySlot.push_back(Slots[i].Record->Score);
		}
		EXPECT_EQ(ByPointer, Expected) << Count;
		EXPECT_EQ(BySlot, Expected) << Count;
	}
	FLightRenderInfo Low{}, High{};
	Low.Score = 3;
	High.Score = 10;
	EXPECT_EQ(CompareLightSlots(FLightSlotEntry{{}, &High}, FLightSlotEntry{{}, &Low}), -7);
}

// Of six lights the four best are drawn, listed from the fourth best to the
// best, each at full intensity; a sunlight ranks first; a cone light of
// cone 0 lights nothing.
TEST_F(ActorLightSelectionTest, TheFourBestLightsAreDrawnWithSunlightFirst)
{
	AActor* A = LitActor();
	std::vector<ALight*> Six;
	for (INT i = 0; i < 6; i++)
		Six.push_back(Light(FVector(10.f + 10.f * i, 0.f, 0.f), 90.f, 1.f));
	std::reverse(Six.begin(), Six.end());
	FLightSetNode* List = Select(A, Six);
	EXPECT_EQ(ListLights(List), (std::vector<AActor*>{Six[2], Six[3], Six[4], Six[5]}));
	for (FLightSetNode* N = List; N; N = N->Next)
		EXPECT_EQ(N->Light->IntensityScale, 1.f);

	AActor* B = LitActor();
	ALight* Sun = Light(FVector(0.f, 0.f, 1e6f), 1.f, 0.01f, LIGHTEFFECT_Sunlight);
	std::vector<ALight*> WithSun = Six;
	WithSun.push_back(Sun);
	EXPECT_EQ(ListLights(Select(B, WithSun)).back(), Sun);

	AActor* C = LitActor();
	ALight* Shut = Light(FVector(-30.f, 0.f, 0.f), 90.f, 1.f, LIGHTEFFECT_Spotlight, 0);
	EXPECT_EQ(Select(C, {Shut}), nullptr);
	EXPECT_TRUE(CachedLights(C).empty());
}

// With eight lights cached, a ninth takes the weakest slot only when it
// scores above it; a cached light stays while it still scores, even when
// it is no longer a candidate; a light destroyed or a lost cache item
// leaves its slot empty.
TEST_F(ActorLightSelectionTest, ANinthLightReplacesTheWeakestSlotOnlyWhenItScoresHigher)
{
	struct FNinthCase
	{
		FLOAT Distance;
		bool Replaces;
	};
	const FNinthCase Cases[] = {{5.f, true}, {95.f, false}};
	for (const FNinthCase& C : Cases)
	{
		SCOPED_TRACE(C.Distance);
		AActor* A = LitActor();
		std::vector<ALight*> Eight;
		for (INT i = 0; i < 8; i++)
			Eight.push_back(Light(FVector(10.f + 10.f * i, 0.f, 0.f), 90.f, 1.f));
		Select(A, Eight);
		ASSERT_EQ(CachedLights(A).size(), 8u);
		ALight* Ninth = Light(FVector(0.f, C.Distance, 0.f), 90.f, 1.f);
		Select(A, {Ninth});
		const std::vector<AActor*> Cached = CachedLights(A);
		ASSERT_EQ(Cached.size(), 8u);
		const bool HasNinth = std::find(Cached.begin(), Cached.end(), Ninth) != Cached.end();
		const bool HasWeakest = std::find(Cached.begin(), Cached.end(), Eight[7]) != Cached.end();
		EXPECT_EQ(HasNinth, C.Replaces);
		EXPECT_EQ(HasWeakest, !C.Replaces);
	}

	AActor* B = LitActor();
	ALight* Kept = Light(FVector(10.f, 0.f, 0.f), 90.f, 1.f);
	ALight* Gone = Light(FVector(20.f, 0.f, 0.f), 90.f, 1.f);
	Select(B, {Kept, Gone});
	Gone->ActorFlags2 |= AActor::bDeleted;
	EXPECT_EQ(ListLights(Select(B, {})), std::vector<AActor*>{Kept});
	GlobalMemCache.Flush();
	EXPECT_EQ(Select(B, {}), nullptr);
}

// The candidates come from the runs of the actor's leaves in the model's
// light table: a run ends at a null entry or at the table's end, an entry
// that is not a light is passed over, a leaf whose index lies outside the
// table or is -1 has none; a light of another class or with no channel in
// common is left out, one out of reach too unless it is sunlight, and a
// light of two leaves counts once.
TEST_F(ActorLightSelectionTest, CandidatesComeFromTheLeavesRunsOfTheLightTable)
{
	AActor* A = LitActor();
	ALight* Near = Light(FVector(20.f, 0.f, 0.f), 50.f, 1.f);
	ALight* Far = Light(FVector(500.f, 0.f, 0.f), 50.f, 1.f);
	ALight* Sun = Light(FVector(0.f, 0.f, 1e6f), 1.f, 1.f, LIGHTEFFECT_Sunlight);
	ALight* OtherClass = Light(FVector(20.f, 0.f, 0.f), 50.f, 1.f);
	OtherClass->LightingFlags |= AActor::LIGHT_ClassBit;
	ALight* OtherChannel = Light(FVector(20.f, 0.f, 0.f), 50.f, 1.f);
	OtherChannel->LightingFlags = 2;
	ALight* Last = Light(FVector(0.f, 20.f, 0.f), 50.f, 1.f);
	AActor* NotALight = New<AActor>();

	UModel* Model = New<UModel>();
	for (UObject* Entry : {(UObject*)Near, (UObject*)Far, (UObject*)nullptr, (UObject*)OtherClass, (UObject*)OtherChannel, (UObject*)Sun,
			 (UObject*)Near, (UObject*)nullptr, (UObject*)NotALight, (UObject*)Last})
		Model->ActorRefs.AddItem(Entry);
	for (INT First : {0, 3, 99, -1, 8})
	{
		FModelLeaf Leaf;
		Leaf.LeafValue1 = First;
		Model->LeafList.AddItem(Leaf);
	}
	for (INT Leaf : {0, 1, 2, 3, 4, 7})
		A->Leaves.AddItem(Leaf);

	FLightRenderInfo* Out[MAX_LIGHT_CANDIDATES];
	const INT Count = CollectLightCandidates(Model, GetCurrentRenderInfo(A), Out, MAX_LIGHT_CANDIDATES);
	std::vector<AActor*> Got;
	for (INT i = 0; i < Count; i++)
		Got.push_back(Out[i]->LightActor);
	EXPECT_EQ(Got, (std::vector<AActor*>{Near, Sun, Last}));
	EXPECT_EQ(CollectLightCandidates(Model, GetCurrentRenderInfo(A), Out, 2), 2);
}

struct FLitGateCase
{
	const char* What;
	bool Lit;
};

// The level draw lights only a skeletal-mesh actor that accepts dynamic
// lights and whose attachment root allows them; a hidden actor, and in a
// child view an actor kept out of child views, is not drawn at all.
TEST_F(ActorLightSelectionTest, OnlySkeletalActorsThatAcceptDynamicLightsAreLit)
{
	FLightTestMeshes Meshes;
	Meshes.Skeletal = New<UMesh>();
	SetMeshLink(&Meshes);
	FLightTestTarget Target;
	FCameraSceneNode Node(Pkg, &Target, nullptr, FVector(0.f, 0.f, 0.f), FRotator(0, 0, 0), 90.f, 10.f, 1000.f);
	FLevelSceneNode Child(&Node, 0, IdentityMatrix);
	FNullRenderInterface RI;
	UModel* Model = New<UModel>();
	Model->ActorRefs.AddItem(Light(FVector(20.f, 0.f, 0.f), 50.f, 1.f));
	FModelLeaf Leaf;
	Leaf.LeafValue1 = 0;
	Model->LeafList.AddItem(Leaf);

	const FLitGateCase Cases[] = {
		{"skeletal", true},
		{"not skeletal", false},
		{"no dynamic lights accepted", false},
		{"root without dynamic light", false},
		{"hidden", false},
		{"kept out of child views", false},
	};
	for (const FLitGateCase& C : Cases)
	{
		SCOPED_TRACE(C.What);
		AActor* A = LitActor();
		A->DrawType = 2;
		A->Mesh = (UMesh*)Meshes.Skeletal;
		A->Leaves.AddItem(0);
		FLevelDrawContext Context;
		Context.SceneNode = &Node;
		Context.RI = &RI;
		Context.Model = Model;
		const std::string What = C.What;
		if (What == "not skeletal")
			A->Mesh = New<UMesh>();
		else if (What == "no dynamic lights accepted")
			A->LightingFlags &= ~AActor::LIGHT_AcceptsDynamic;
		else if (What == "root without dynamic light")
		{
			AActor* Root = New<AActor>();
			Root->ActorFlags2 |= AActor::bNoDynamicLight;
			A->Base = Root;
			A->ActorFlags1 |= AActor::bLightAsBase;
		}
		else if (What == "hidden")
			A->ActorFlags2 |= AActor::bHidden;
		else if (What == "kept out of child views")
		{
			A->ActorFlags1 |= AActor::bNotInChildViews;
			Context.SceneNode = &Child;
		}
		Context.DrawActorLit(GetCurrentRenderInfo(A));
		EXPECT_EQ(!CachedLights(A).empty(), C.Lit);
	}
}
