// The level draw through the recording render interface: its calls in
// order with and without child views, the emitters of the sorted list, the
// tactical picture and its palettes, the tactical view's distance limit, the draw stamp's wrap and the terrain
// list's bound.
#include "devkit/render/RecordingRenderInterface.h"
#include "engine/effects/Emitter.h"
#include "engine/effects/ParticleEmitter.h"
#include "engine/game_engine/GameEngineInit.h"
#include "engine/mesh/StaticMesh.h"
#include "engine/render/MaterialModifiers.h"
#include "engine/render/TacticalView.h"
#include "engine/render/Terrain.h"
#include "engine/render/Texture.h"
#include "platform/GraphicsLib.h"
#include "tests/engine/render/LevelDrawFixture.h"

namespace
{
	// Notes each draw of its owner.
	class ULevelDrawEmitter : public UParticleEmitter
	{
		DECLARE_CLASS(ULevelDrawEmitter, UParticleEmitter, UObject)
	public:
		std::vector<AActor*>* Log = nullptr;
		ULevelDrawEmitter() {}
		INT RenderParticles(void*, void*, void*, FRenderInterface*, BYTE) override
		{
			Log->push_back(Owner);
			return 0;
		}
	};

	using ERC = ERecordedCall;

	std::vector<ERC> CallsOf(const FRecordingRenderInterface& RI)
	{
		std::vector<ERC> Out;
		for (const FRecordedCall& C : RI.Calls)
			Out.push_back(C.Call);
		return Out;
	}

	struct LevelDrawOrder : public LevelDrawTest
	{
		FRecordingRenderInterface RI;
		std::vector<AActor*> EmitterDraws;

		// A particle actor in view whose one emitter notes its draws.
		AEmitter* NewEmitter(const FVector& Location, bool FromSortedList)
		{
			AEmitter* E = (AEmitter*)UObject::ConstructObject(AEmitter::GetClassObject(), Map, FName(), 0);
			E->OwningLevel = Level;
			E->Level = Info;
			E->Location = Location;
			E->DrawScale = 1.f;
			E->DrawScale3D = FVector(1.f, 1.f, 1.f);
			E->DrawType = 10;
			E->ParticleBox = FBox(Location - FVector(10.f, 10.f, 10.f), Location + FVector(10.f, 10.f, 10.f));
			E->bEmittersReady = 1;
			ULevelDrawEmitter* Part = (ULevelDrawEmitter*)UObject::ConstructObject(ULevelDrawEmitter::GetClassObject(), Map, FName(), 0);
			Part->Log = &EmitterDraws;
			E->Emitters.AddItem(Part);
			if (FromSortedList)
				E->ActorFlags3 |= 1u << 31;
			Level->Actors.AddItem(E);
			return E;
		}
	};
} // namespace
IMPLEMENT_CLASS(ULevelDrawEmitter, "EngineTest", "LevelDrawEmitter", 0)

// Without child views: the view and projection, then the opaque actors
// between a push and a pop, then the emitters of the sorted list that ask
// for it, the nearest first, each between its own push and pop, then the
// glow pass. No depth clear comes between the walk and the actors.
TEST_F(LevelDrawOrder, TheDrawRunsTheOpaqueActorsThenTheSortedEmittersNearestFirst)
{
	MakeRoomsLevel(BoxRoomFixture());
	const FVector Eye(50.f, 256.f, 128.f);
	AEmitter* Far = NewEmitter(Eye + FVector(300.f, 0.f, 0.f), true);
	AEmitter* Near = NewEmitter(Eye + FVector(100.f, 0.f, 0.f), true);
	AEmitter* Unflagged = NewEmitter(Eye + FVector(200.f, 0.f, 0.f), false);
	Level->TimeSeconds = 3.f;
	FCameraSceneNode Node = View(Eye, FRotator(0, 0, 0));
	Node.DrawLevel(&RI);

	EXPECT_EQ(CallsOf(RI), (std::vector<ERC>{ERC::SetTransform, ERC::SetTransform, ERC::PushState, ERC::SetTransform, ERC::PopState, ERC::PushState, ERC::PopState, ERC::PushState, ERC::PopState, ERC::CallGlowList}));
	EXPECT_EQ(RI.Calls[0].A, TT_View);
	EXPECT_EQ(RI.Calls[1].A, TT_Projection);
	EXPECT_EQ(RI.Calls[3].A, TT_World);
	EXPECT_EQ(EmitterDraws, (std::vector<AActor*>{Near, Far}));
	EXPECT_EQ(Near->LastRenderedTime, 3.f);
	EXPECT_EQ(Unflagged->LastRenderedTime, 0.f) << "an emitter without the flag is not drawn at all";
	EXPECT_EQ(GOuterLevelDrawContext, nullptr);
}

// Child views are drawn first, each between a push and a pop, and the depth
// clear after them lets the world draw over their pictures; a top view in
// zone 0 clears the colour first.
TEST_F(LevelDrawOrder, ChildViewsComeFirstAndADepthClearFollowsThem)
{
	MakePortalLevel();
	FCameraSceneNode Node = View(FVector(200.f, 0.f, 0.f), FRotator(0, 32768, 0));
	Node.DrawLevel(&RI);
	// Each child view is its own world render between the level draw's
	// push and pop: the render's own push, then the child's level draw
	// (its view and projection, its actors, its glow pass) and pop.
	const std::vector<ERC> Child{ERC::PushState, ERC::PushState, ERC::SetTransform, ERC::SetTransform, ERC::PushState, ERC::SetTransform,
		ERC::PopState, ERC::CallGlowList, ERC::PopState, ERC::PopState};
	std::vector<ERC> Expected{ERC::SetTransform, ERC::SetTransform};
	Expected.insert(Expected.end(), Child.begin(), Child.end());
	Expected.insert(Expected.end(), Child.begin(), Child.end());
	Expected.insert(Expected.end(), {ERC::Clear, ERC::PushState, ERC::SetTransform, ERC::PopState, ERC::CallGlowList});
	EXPECT_EQ(CallsOf(RI), Expected);
	const FRecordedCall& Clear = RI.Calls[2 + 2 * Child.size()];
	EXPECT_EQ(Clear.A, 0);
	EXPECT_EQ(Clear.B, 0xFF000000u);
	EXPECT_EQ(Clear.C, 1);

	RI.Reset();
	Client.ZoneOverride = true;
	Client.Mask = 0;
	FCameraSceneNode Outside = View(FVector(200.f, 0.f, 0.f), FRotator(0, 32768, 0));
	Outside.DrawLevel(&RI);
	EXPECT_EQ(CallsOf(RI), (std::vector<ERC>{ERC::SetTransform, ERC::SetTransform, ERC::Clear, ERC::PushState, ERC::SetTransform, ERC::PopState, ERC::CallGlowList}));
	EXPECT_EQ(RI.Calls[2].A, 1);
	EXPECT_EQ(RI.Calls[2].B, 0u);
	EXPECT_EQ(RI.Calls[2].C, 0);
}

// The tactical view: the palettes of static meshes' textures become their
// category's tactical palettes (and come back when it ends), the half-size
// picture is cleared and blended, the frame's passes are called again, and
// neither the sorted emitters nor the glow pass are drawn.
TEST_F(LevelDrawOrder, TheTacticalViewSwapsPalettesAndDrawsItsOwnPicture)
{
	MakeRoomsLevel(BoxRoomFixture());
	const FVector Eye(50.f, 256.f, 128.f);
	NewEmitter(Eye + FVector(100.f, 0.f, 0.f), true);
	UPalette* Own = (UPalette*)UObject::ConstructObject(UPalette::GetClassObject(), Map, FName(), 0);
	UPalette* Grass = (UPalette*)UObject::ConstructObject(UPalette::GetClassObject(), Map, FName(), 0);
	UTexture* Tint = (UTexture*)UObject::ConstructObject(UTexture::GetClassObject(), Map, FName(), 0);
	Tint->Palette = Grass;
	UTexture* Wall = (UTexture*)UObject::ConstructObject(UTexture::GetClassObject(), Map, FName(), 0);
	Wall->Palette = Wall->PaletteCopy = Own;
	Wall->TextureWordA = 3;
	UTexture* Stray = (UTexture*)UObject::ConstructObject(UTexture::GetClassObject(), Map, FName(), 0);
	Stray->Palette = Stray->PaletteCopy = Own;
	Stray->TextureWordA = 200; // no such category
	UFinalBlend* Blend = (UFinalBlend*)UObject::ConstructObject(UFinalBlend::GetClassObject(), Map, FName(), 0);
	Blend->Material = Wall;
	UStaticMesh* Mesh = (UStaticMesh*)UObject::ConstructObject(UStaticMesh::GetClassObject(), Map, FName(), 0);
	Mesh->Materials.AddZeroed(2);
	Mesh->Materials[0].Material = Blend;
	Mesh->Materials[1].Material = Stray;
	// Behind the viewer: its palettes change though it is not drawn.
	AShapedActor* Wallpaper = NewActor(Eye - FVector(40.f, 0.f, 0.f), true, 5.f, 5.f);
	Wallpaper->StaticMesh = Mesh;
	UObject* SavedTint = TacticalViewTextures[3];
	TacticalViewTextures[3] = Tint;

	Client.Tactical = 1;
	FCameraSceneNode Node = View(Eye, FRotator(0, 0, 0));
	Node.DrawLevel(&RI);
	EXPECT_EQ(Wall->Palette, Grass);
	EXPECT_TRUE(Wall->TextureFlags & TEXF_Changed);
	EXPECT_EQ(Stray->Palette, Own);
	EXPECT_TRUE(EmitterDraws.empty());
	EXPECT_EQ(CallsOf(RI), (std::vector<ERC>{ERC::SetTransform, ERC::SetTransform, ERC::PushState, ERC::SetTransform, ERC::PopState, ERC::Clear, ERC::ResetRenderState, ERC::CallSoftenDownsampleList, ERC::CallSoftenCompositeList}));
	EXPECT_EQ(RI.Calls[5].A, 1);
	EXPECT_EQ(RI.Calls[5].B, 0xFF010101u);
	EXPECT_EQ(RI.Calls[5].C, 1);

	Client.Tactical = 0;
	RI.Reset();
	Node.DrawLevel(&RI);
	EXPECT_EQ(Wall->Palette, Own);
	EXPECT_FALSE(Wall->TextureFlags & TEXF_Changed);
	EXPECT_EQ(EmitterDraws.size(), 1u);
	TacticalViewTextures[3] = SavedTint;
	PlatformGfxInit();
}

// When the stamp wraps it starts again at 1 and every record's stamp is
// cleared, so no record seems listed by the new draw.
TEST_F(LevelDrawOrder, AWrappingStampClearsTheRecordsStamps)
{
	MakeRoomsLevel(BoxRoomFixture());
	const FVector Eye(50.f, 256.f, 128.f);
	AShapedActor* Seen = NewActor(Eye + FVector(200.f, 0.f, 0.f), true);
	AShapedActor* Behind = NewActor(Eye - FVector(200.f, 0.f, 0.f), true);
	FCameraSceneNode Node = View(Eye, FRotator(0, 0, 0));
	Seen->RenderInfo->DrawStamp = 1;
	Behind->RenderInfo->DrawStamp = 1;
	GLevelDrawStamp = 0xFFFFFFFFu;
	Node.DrawLevel(&RI);
	EXPECT_EQ(GLevelDrawStamp, 1u);
	EXPECT_EQ(Seen->RenderInfo->DrawStamp, 1u);
	EXPECT_EQ(Behind->RenderInfo->DrawStamp, 0u);
}

// A view that reaches more terrains than the list holds draws the first
// sixteen and leaves the rest out.
TEST_F(LevelDrawOrder, TheTerrainListHoldsSixteenTerrains)
{
	MakeRoomsLevel(BoxRoomFixture());
	AZoneInfo* Zone = NewZone<AZoneInfo>(1);
	Zone->ZoneFlags |= AZoneInfo::bTerrainZone;
	std::vector<AActor*> Terrains;
	for (INT i = 0; i < MAX_VISIBLE_TERRAINS + 4; i++)
	{
		AActor* Terrain = (AActor*)UObject::ConstructObject(ATerrainInfo::GetClassObject(), Map, FName(), 0);
		Terrain->OwningLevel = Level;
		Terrain->Level = Info;
		Terrain->Location = FVector(256.f, 256.f, 128.f);
		Level->Actors.AddItem(Terrain);
		Terrains.push_back(Terrain);
	}
	FCameraSceneNode Node = View(FVector(50.f, 256.f, 128.f), FRotator(0, 0, 0));
	ASSERT_EQ(Node.ViewZone, 1);
	Node.DrawLevel(&RI);
	ASSERT_EQ(GVisibleTerrainCount, MAX_VISIBLE_TERRAINS);
	for (INT i = 0; i < MAX_VISIBLE_TERRAINS; i++)
	{
		EXPECT_EQ(GVisibleTerrains[i].Terrain, Terrains[i]);
		EXPECT_EQ(GVisibleTerrains[i].Zone, 1);
	}
}

// A child view of a level whose sky lists hold actors draws those lists
// instead of walking the model: the sky zone's own actors, a depth clear,
// the projection of the zone's clip range, then the sky's meshes and
// emitters; a deleted entry is taken off its list.
TEST_F(LevelDrawOrder, AChildViewWithSkyListsDrawsOnlyThoseLists)
{
	struct FClipViews : public FLevelDrawViews
	{
		bool GetZoneClipRange(AActor*, FLOAT& Near, FLOAT& Far) override
		{
			Near = 100.f;
			Far = 20100.f;
			return true;
		}
	};
	FClipViews ClipViews;
	SetSceneViewLink(&ClipViews);
	MakePortalLevel();
	NewZone<ASkyZoneInfo>(2);
	AShapedActor* Cloud = NewActor(FVector(-500.f, 0.f, 0.f), false);
	AShapedActor* Gone = NewActor(FVector(-500.f, 0.f, 0.f), false);
	Gone->ActorFlags2 |= AActor::bDeleted;
	Cloud->ActorFlags3 |= 1u << 14;
	Skies.SkyActors.AddItem(Cloud);
	Skies.SkyActors.AddItem(Gone);
	FCameraSceneNode Top = View(FVector(200.f, 0.f, 0.f), FRotator(0, 32768, 0));
	ASSERT_EQ(Level->SkyZoneActors.Num, 2);
	FLevelSceneNode Child(&Top, 2, IdentityMatrix);
	Child.DrawLevel(&RI);
	EXPECT_EQ(CallsOf(RI), (std::vector<ERC>{ERC::SetTransform, ERC::SetTransform, ERC::Clear, ERC::SetTransform}));
	EXPECT_EQ(RI.Calls[2].A, 0);
	EXPECT_EQ(RI.Calls[2].C, 1);
	EXPECT_EQ(RI.Calls[3].A, TT_Projection);
	EXPECT_FLOAT_EQ(RI.Calls[3].Matrix.M[2][2], 20100.f / 20000.f);
	EXPECT_FLOAT_EQ(RI.Calls[3].Matrix.M[3][2], 20100.f * 100.f / -20000.f);
	EXPECT_TRUE(Level->SkyZoneActors.ContainsItem(Cloud));
	EXPECT_FALSE(Level->SkyZoneActors.ContainsItem(Gone));
	EXPECT_TRUE(Level->SkyZoneActors.ContainsItem(nullptr));
	EXPECT_FALSE(Cloud->ActorFlags3 & (1u << 14));
	EXPECT_EQ(GOuterLevelDrawContext, nullptr);
	SetSceneViewLink(&Views);
}

// A draw nested in another reads the outer draw's per-leaf lists of the
// moving actors and builds none of its own; the outer one stays the
// frame's outer draw until it ends.
TEST_F(LevelDrawOrder, ANestedDrawReadsTheOuterDrawsLeafLists)
{
	MakePortalLevel();
	AShapedActor* Moving = NewActor(FVector(100.f, 0.f, 0.f), false);
	FCameraSceneNode Top = View(FVector(200.f, 0.f, 0.f), FRotator(0, 32768, 0));
	FWalkedContext Outer(Top);
	ASSERT_EQ(GOuterLevelDrawContext, &Outer.Context);
	ASSERT_NE(Outer.Context.LeafActors[0], nullptr);
	EXPECT_EQ(Outer.Context.LeafActors[0]->Info->Actor, Moving);
	FLevelSceneNode Child(&Top, 1, IdentityMatrix);
	{
		FWalkedContext Inner(Child);
		EXPECT_EQ(Inner.Context.LeafActors, Outer.Context.LeafActors);
		EXPECT_EQ(Listed(Inner.Context.UnsortedActors), (std::vector<AActor*>{Moving}));
	}
	EXPECT_EQ(GOuterLevelDrawContext, &Outer.Context);
}

namespace
{
	// The views of a level whose zones and viewer are fogged to FogEnd.
	class FFoggedLevelViews : public FLevelDrawViews
	{
	public:
		FLOAT FogEnd = 0.f;
		bool HasDistanceFog(AActor*) override { return true; }
		FLOAT GetCurrentFogEnd(AActor*) override { return FogEnd; }
		bool GetZoneDistanceFog(AActor*, FLOAT& Out) override
		{
			Out = FogEnd;
			return true;
		}
	};
}

// The player's view ends at the level's fog distance, but while the
// tactical view is up it keeps the renderer's own far clip: an actor beyond
// the fog and within the far clip is drawn then, and only then.
TEST_F(LevelDrawOrder, TheTacticalViewKeepsTheDefaultDistanceLimit)
{
	MakeRoomsLevel(BoxRoomFixture());
	FFoggedLevelViews Fogged;
	Fogged.FogEnd = 300.f;
	SetSceneViewLink(&Fogged);
	const FVector Eye(20.f, 256.f, 128.f);
	AEmitter* Near = NewEmitter(Eye + FVector(150.f, 0.f, 0.f), true);
	AEmitter* Far = NewEmitter(Eye + FVector(450.f, 0.f, 0.f), true);
	ASSERT_LT(450.f, RenderFarClip);
	const auto Drawn = [&] {
		EmitterDraws.clear();
		FPlayerSceneNode Node(Map, &Target, Player, Eye, FRotator(0, 0, 0), 90.f);
		Node.DrawLevel(&RI);
		return EmitterDraws;
	};
	const INT Before = GOracleDesaturateActive;
	GOracleDesaturateActive = 0;
	EXPECT_EQ(Drawn(), (std::vector<AActor*>{Near}));
	GOracleDesaturateActive = 1;
	EXPECT_EQ(Drawn(), (std::vector<AActor*>{Near, Far}));
	GOracleDesaturateActive = Before;
}
