#include "core/object/CoreStartup.h"
#include "engine/actor/InfoActors.h"
#include "engine/actor/RenderInfo.h"
#include "engine/effects/Emitter.h"
#include "engine/game_engine/ClientLink.h"
#include "engine/game_engine/GameEngineInit.h"
#include "engine/level/Level.h"
#include "engine/level/Model.h"
#include "engine/mesh/StaticMesh.h"
#include "engine/render/ActorDrawing.h"
#include "engine/render/LevelDrawContext.h"
#include "engine/render/LevelWeather.h"
#include "engine/render/MaterialModifiers.h"
#include "engine/render/RenderInterface.h"
#include "engine/render/SceneNode.h"
#include "engine/render/SceneViewLink.h"
#include "engine/render/Terrain.h"
#include "engine/render/Texture.h"
#include "engine/pawn/Controllers.h"
#include "platform/Display.h"
#include "platform/ImageSection.h"
#include "platform/MemoryMap.h"
#include "platform/graphics/GfxDrawing.h"
#include "platform/graphics/GfxLists.h"
#include "platform/graphics/GfxStates.h"
#include "platform/graphics/GfxTargets.h"
#include "platform/graphics/GfxTextures.h"

#include <cmath>
#include <cstring>
#include <initializer_list>

// The level draw: the child views, the terrain, the opaque actors, the
// sorted ones with the emitters among them, the tactical picture, the glow
// pass and the weather.

ENGINE_IMAGE_DATA DWORD GLevelDrawStamp = 0;
ENGINE_IMAGE_DATA UBOOL GTacticalPalettesApplied = 0;
ENGINE_IMAGE_DATA TArray<FActorRenderInfo*> GTacticalDeferredActors;
ENGINE_IMAGE_DATA FVisibleTerrain GVisibleTerrains[MAX_VISIBLE_TERRAINS] = {};
ENGINE_IMAGE_DATA INT GVisibleTerrainCount = 0;

namespace
{
	constexpr BYTE DT_StaticMesh = 8;
	constexpr BYTE DT_Particles = 10;
	// A bit of the actor's third flag word that the sky lists clear.
	constexpr DWORD AF3_SkyListed = 1u << 14;
	// The viewer's show flags: terrain.
	constexpr DWORD SHOW_Terrain = 1u << 18;

	// The tactical picture: a 240 x 136 target in a 256-wide buffer behind
	// the depth buffer, blended over the screen through a soft ellipse.
	constexpr DWORD TACTICAL_DEPTH_OFFSET = 0x88000;
	constexpr DWORD TACTICAL_DRAW_OFFSET = 0xAA000;
	constexpr INT TACTICAL_STRIDE = 256;
	constexpr INT TACTICAL_WIDTH = 240;
	constexpr INT TACTICAL_HEIGHT = 136;
	constexpr DWORD TACTICAL_CLEAR_COLOUR = 0xFF010101;
	constexpr DWORD FRAME_BUFFER_B = 0x44000;
	constexpr INT FRAME_STRIDE = 512;
	constexpr INT SCREEN_WIDTH = 480;
	constexpr INT SCREEN_HEIGHT = 272;
	constexpr DWORD UNTINTED_COLOUR = 0xFF7F7F7F;
	constexpr uint32_t VIGNETTE_VERTEX_TYPE = GFX_TRANSFORM_2D | GFX_VERTEX_32BITF | GFX_COLOUR_8888 | GFX_TEXTURE_32BITF;

	// One vertex of the vignette fan as the graphics engine reads it.
	struct FVignetteVertex
	{
		float U, V;
		DWORD Colour;
		float X, Y, Z;
	};
	static_assert(sizeof(FVignetteVertex) == 24, "the fan's vertex layout");
	constexpr INT VIGNETTE_VERTICES = 34;

	// The centre, then the ellipse about the screen's centre with
	// half-axes 120 and 68: the lower half left to right, the upper half
	// back, the last vertex closing on the first. The rim is transparent.
	void BuildVignette(FVignetteVertex* Out)
	{
		const float CX = 240.f, CY = 136.f, RX = 120.f, RY = 68.f;
		auto Put = [&](INT i, float X, float Y, DWORD Colour) { Out[i] = {X * 0.5f, Y * 0.5f, Colour, X, Y, 0.f}; };
		Put(0, CX, CY, 0xFFFFFFFF);
		auto Rim = [&](float X) {
			const float T = (X - CX) / RX;
			const float S = 1.f - T * T;
			return RY * std::sqrt(S > 0.f ? S : 0.f);
		};
		for (INT k = 0; k <= 16; k++)
		{
			const float X = 120.f + 15.f * (float)k;
			Put(1 + k, X, CY + Rim(X), 0x00FFFFFF);
		}
		for (INT k = 1; k <= 16; k++)
		{
			const float X = 360.f - 15.f * (float)k;
			Put(17 + k, X, CY - Rim(X), 0x00FFFFFF);
		}
	}

	FActorRenderInfo* CurrentRenderInfo(AActor* A)
	{
		FActorRenderInfo* Info = A->GetRenderInfo();
		if (Info && Info->IsStale())
			A->UpdateRenderData();
		return Info;
	}

	// The texture of a static mesh's material slot the tactical palettes
	// recolour: the slot's texture, or a final blend's.
	UTexture* SlotTexture(UMaterial* Material)
	{
		if (UTexture* Texture = Cast<UTexture>(Material))
			return Texture;
		if (UFinalBlend* Blend = Cast<UFinalBlend>(Material))
			return Cast<UTexture>(Blend->Material);
		return nullptr;
	}

	// Puts the tactical palettes on the static meshes' textures, or their
	// own back, once per change of the tactical view.
	void SwapTacticalPalettes(ULevel* Level, bool Tactical)
	{
		if (Tactical == (GTacticalPalettesApplied != 0))
			return;
		GTacticalPalettesApplied = Tactical ? 1 : 0;
		for (AActor* A : Level->Actors)
		{
			if (!A || A->DrawType != DT_StaticMesh || !A->StaticMesh)
				continue;
			for (const FStaticMeshMaterial& Slot : A->StaticMesh->Materials)
			{
				UTexture* Texture = SlotTexture(Slot.Material);
				// The category comes from the package: only the table's
				// entries count.
				const DWORD Category = Texture ? Texture->TextureWordA : 0;
				if (Category == 0 || Category >= (DWORD)TACTICAL_VIEW_TEXTURES)
					continue;
				if (Tactical)
				{
					UTexture* Tint = Cast<UTexture>(TacticalViewTextures[Category]);
					if (!Tint)
						continue;
					Texture->Palette = Tint->Palette;
					Texture->TextureFlags |= TEXF_Changed;
				}
				else if (Texture->PaletteCopy)
				{
					Texture->Palette = Texture->PaletteCopy;
					Texture->TextureFlags &= ~TEXF_Changed;
				}
			}
		}
	}

	void DrawDeferredActors(FRenderInterface* RI, bool Backwards)
	{
		const INT Count = GDeferredActorDraws.Num;
		for (INT i = 0; i < Count && i < GDeferredActorDraws.Num; i++)
		{
			const FDeferredActorDraw Entry = GDeferredActorDraws[Backwards ? Count - 1 - i : i];
			RenderActor(Entry.Info, Entry.Node, Entry.Lights, RI);
		}
		GDeferredActorDraws.Empty();
	}

	// The buffer the display shows, as an offset into graphics memory.
	DWORD DisplayedFrameBuffer()
	{
		FDisplayFrame Shown = {};
		PlatformDisplayGetFrameBuf(&Shown);
		const DWORD Address = PlatformCachedAddr(Shown.Address);
		return Address >= EDRAM_BASE && Address - EDRAM_BASE < EDRAM_SIZE ? Address - EDRAM_BASE : 0;
	}
	void DrawSkyZoneLists(FLevelSceneNode* Node, FRenderInterface* RI);
	void DrawWorld(FLevelSceneNode* SceneNode, FLevelDrawContext& Context);
	void DrawTacticalWorld(FLevelDrawContext& Context);
} // namespace

FMemStack& GetSceneMemStack()
{
	// The frame's own stack: each draw releases what it took.
	return CoreStartupState.FrameMemStack;
}

void FLevelDrawContext::DrawVisibleTerrain()
{
	GVisibleTerrainCount = 0;
	AActor* Viewer = SceneNode->Viewport ? ClientLink->GetViewportActor(SceneNode->Viewport) : nullptr;
	APlayerController* Player = Cast<APlayerController>(Viewer);
	if (!Player || !(Player->ShowFlags & SHOW_Terrain) || !Level || !Model)
		return;
	const INT Zones = Model->ZoneCount < 1 ? 1 : (Model->ZoneCount > LEVEL_DRAW_ZONES ? LEVEL_DRAW_ZONES : Model->ZoneCount);
	for (INT j = 0; j < Zones; j++)
	{
		AZoneInfo* Zone = Level->GetZoneInfo(j);
		if (!Zone || !(Zone->ZoneFlags & AZoneInfo::bTerrainZone))
			continue;
		if (SceneNode->ViewZone != 0 && !(SeenZoneMask & ((QWORD)1 << j)))
			continue;
		if (j == SceneNode->PortalZone)
			continue;
		for (AActor* A : Zone->Terrains)
		{
			ATerrainInfo* Terrain = Cast<ATerrainInfo>(A);
			// The list holds what one view is expected to see; a view that
			// reaches more leaves the rest out.
			if (Terrain && GVisibleTerrainCount < MAX_VISIBLE_TERRAINS)
				GVisibleTerrains[GVisibleTerrainCount++] = {Terrain, j};
		}
	}
	for (INT i = 0; i < GVisibleTerrainCount; i++)
	{
		const INT Zone = SceneNode->ViewZone != 0 ? GVisibleTerrains[i].Zone : 0;
		GVisibleTerrains[i].Terrain->Render(SceneNode, RI, &ZoneFilters[Zone]);
	}
}

void FLevelSceneNode::DrawLevel(FRenderInterface* RI)
{
	if (!Level || !RI)
		return;
	FLevelDrawContext Context;
	if (++GLevelDrawStamp == 0)
	{
		// A stamp that wrapped could match a record's old one.
		GLevelDrawStamp = 1;
		for (AActor* A : Level->Actors)
			if (A && A->RenderInfo)
				A->RenderInfo->DrawStamp = 0;
	}
	const bool Tactical = ClientLink->GetViewportTacticalView(Viewport) != 0;
	SwapTacticalPalettes(Level, Tactical);
	FMemMark Mark(GetSceneMemStack());

	if (Parent && (Level->SkyZoneActors.Num > 0 || Level->SkyMeshActors.Num > 0))
	{
		DrawSkyZoneLists(this, RI);
		Mark.Pop();
		return;
	}

	RI->SetTransform(TT_View, WorldToCamera);
	RI->SetTransform(TT_Projection, CameraToScreen);
	Context.Setup(this, RI, GLevelDrawStamp);
	if (!Parent && ViewZone == 0)
		RI->Clear(1, 0x00000000, 0);
	Context.WalkBsp();

	bool ChildDrawn = false;
	for (FChildSceneNodeEntry* E = Context.ChildNodes; E; E = E->Next)
	{
		RI->PushState();
		E->Node->Render(RI);
		EngineDelete(E->Node);
		RI->PopState();
		ChildDrawn = true;
	}
	// The world draws over the sky and mirror pictures.
	if (ChildDrawn)
		RI->Clear(0, 0xFF000000, 1);

	if (!Tactical)
		DrawWorld(this, Context);
	else
		DrawTacticalWorld(Context);

	// The weather before the glow: the glow's passes take the depth
	// buffer's memory as their scratch, and the weather tests depth
	// against the world.
	if (!Tactical)
	{
		if (!Parent)
			DrawLevelWeather(this);
		RI->CallGlowList();
	}
	Context.Finish();
	Mark.Pop();
}

namespace
{
	void DrawSkyZoneLists(FLevelSceneNode* Node, FRenderInterface* RI)
	{
		ULevel* Level = Node->Level;
		RI->SetTransform(TT_View, Node->WorldToCamera);
		RI->SetTransform(TT_Projection, Node->CameraToScreen);
		auto DrawList = [Node, RI](TArray<AActor*>& List) {
			for (AActor*& A : List)
			{
				if (!A)
					continue;
				if (A->ActorFlags2 & AActor::bDeleted)
				{
					A = nullptr;
					continue;
				}
				A->ActorFlags3 &= ~AF3_SkyListed;
				if (FActorRenderInfo* Info = CurrentRenderInfo(A))
					RenderActor(Info, Node, nullptr, RI);
			}
		};
		DrawList(Level->SkyZoneActors);
		RI->Clear(0, 0xFF000000, 1);

		// The sky zone's own depth range.
		FLOAT Near = RenderNearClip, Far = RenderFarClip;
		FLOAT ZoneNear = 0.f, ZoneFar = 0.f;
		if (AActor* Zone = Level->GetZoneInfo(Node->ViewZone))
			if (SceneViewLink->GetZoneClipRange(Zone, ZoneNear, ZoneFar))
			{
				Near = ZoneNear;
				Far = ZoneFar;
			}
		// Equal distances would divide by zero.
		if (Far != Near)
		{
			FMatrix& Projection = Node->CameraToScreen;
			Projection.M[2][2] = Far / (Far - Near);
			Projection.M[3][2] = Far * Near / (Near - Far);
			Node->WorldToScreen = Node->WorldToCamera * Projection;
			Node->ScreenToWorld = Projection.Inverse() * Node->WorldToCamera.Inverse();
			Node->Determinant = Node->WorldToScreen.Determinant();
		}
		RI->SetTransform(TT_Projection, Node->CameraToScreen);
		DrawList(Level->SkyMeshActors);
	}

	void DrawWorld(FLevelSceneNode* SceneNode, FLevelDrawContext& Context)
	{
		ULevel* Level = SceneNode->Level;
		FRenderInterface* RI = Context.RI;
		Context.DrawVisibleTerrain();
		RI->PushState();
		RI->SetTransform(TT_World, IdentityMatrix);
		for (FActorListNode* Node = Context.UnsortedActors; Node; Node = Node->Next)
			Context.DrawActorLit(Node->Info);
		DrawDeferredActors(RI, false);
		RI->PopState();

		FActorListNode* Emitters = nullptr;
		for (FSortedActorEntry* Entry = Context.SortedActors; Entry; Entry = Entry->Next)
		{
			if (Entry->Info->Actor->DrawType == DT_Particles)
			{
				void* Mem = GetSceneMemStack().PushBytes((INT)sizeof(FActorListNode), 16);
				if (!Mem)
					continue;
				FActorListNode* Node = new (Mem) FActorListNode();
				Node->Info = Entry->Info;
				Node->Next = Emitters;
				Emitters = Node;
			}
			else
				Context.DrawActorLit(Entry->Info);
		}
		DrawDeferredActors(RI, false);
		// The emitters, the nearest first.
		for (FActorListNode* Node = Emitters; Node; Node = Node->Next)
		{
			AActor* A = Node->Info->Actor;
			if (!(A->ActorFlags3 & AActor::bDrawSortedEmitter))
				continue;
			A->LastRenderedTime = Level->TimeSeconds;
			if (AEmitter* Emitter = Cast<AEmitter>(A))
				Emitter->RenderEmitters(Node->Info, SceneNode, nullptr, RI, 0);
		}
	}

	void DrawTacticalWorld(FLevelDrawContext& Context)
	{
		FRenderInterface* RI = Context.RI;
		Context.DrawVisibleTerrain();
		RI->PushState();
		RI->SetTransform(TT_World, IdentityMatrix);
		for (FActorListNode* Node = Context.UnsortedActors; Node; Node = Node->Next)
		{
			if (Node->Info->Actor->IsPawn())
				Context.DrawActorLit(Node->Info);
			else
				GTacticalDeferredActors.AddItem(Node->Info);
		}
		DrawDeferredActors(RI, false);
		for (INT i = 0; i < GTacticalDeferredActors.Num; i++)
			Context.DrawActorLit(GTacticalDeferredActors[i]);
		DrawDeferredActors(RI, false);
		GTacticalDeferredActors.Empty();
		RI->PopState();

		// The half-size picture of the terrain and the pawns.
		PlatformGfxSetDepthBuffer(TACTICAL_DEPTH_OFFSET, TACTICAL_STRIDE);
		PlatformGfxSetDrawBuffer(DISPLAY_PSM_5650, TACTICAL_DRAW_OFFSET, TACTICAL_STRIDE);
		PlatformGfxOffset(904, 956);
		PlatformGfxViewport(1024, 1024, TACTICAL_WIDTH, TACTICAL_HEIGHT);
		PlatformGfxSetScissor(0, 0, TACTICAL_WIDTH, TACTICAL_HEIGHT);
		RI->Clear(1, TACTICAL_CLEAR_COLOUR, 1);
		Context.DrawVisibleTerrain();
		for (FActorListNode* Node = Context.UnsortedActors; Node; Node = Node->Next)
			if (Node->Info->Actor->IsPawn())
				Context.DrawActorLit(Node->Info);
		DrawDeferredActors(RI, true);

		// Blended over the screen through the soft ellipse.
		const DWORD Displayed = DisplayedFrameBuffer();
		for (INT State : {GFX_CULL_FACE, GFX_LIGHTING, GFX_STENCIL_TEST, GFX_DEPTH_TEST, GFX_COLOUR_TEST, GFX_FRAGMENT_2X, GFX_ALPHA_TEST, GFX_DITHER})
			PlatformGfxDisable(State);
		PlatformGfxEnable(GFX_BLEND);
		PlatformGfxEnable(GFX_TEXTURE_2D);
		PlatformGfxColour(UNTINTED_COLOUR);
		PlatformGfxBlendFunc(GFX_BLEND_ADD, GFX_FACTOR_SRC_ALPHA, GFX_FACTOR_ONE_MINUS_SRC_ALPHA, 0, 0);
		PlatformGfxSetDrawBuffer(DISPLAY_PSM_5650, Displayed, FRAME_STRIDE);
		PlatformGfxOffset(1808, 1912);
		PlatformGfxViewport(2048, 2048, SCREEN_WIDTH, SCREEN_HEIGHT);
		PlatformGfxSetScissor(0, 0, SCREEN_WIDTH, SCREEN_HEIGHT);
		PlatformGfxDepthMask(0);
		PlatformGfxTexFilter(GFX_LINEAR, GFX_LINEAR);
		PlatformGfxTexImage(0, 256, 256, 256, PlatformGfxEdramAddress() + TACTICAL_DRAW_OFFSET);
		PlatformGfxTexMode(GFX_TPSM_5650, 0, 0, 0);
		PlatformGfxTexFunc(GFX_TFX_MODULATE, GFX_TCC_RGBA);
		PlatformGfxTexMapMode(GFX_MAP_COORDS, 0, 1);
		PlatformGfxTexWrap(GFX_CLAMP, GFX_CLAMP);
		PlatformGfxTexScale(1.f, 1.f);
		PlatformGfxTexOffset(0.f, 0.f);
		PlatformGfxTexFlush();
		// The fan goes into the list, where the graphics engine can read it.
		if (const uint32_t Fan = PlatformGfxGetMemory(VIGNETTE_VERTICES * sizeof(FVignetteVertex)))
		{
			BuildVignette((FVignetteVertex*)PlatformPtr(Fan & ~UNCACHED_ALIAS_BIT));
			PlatformGfxDrawArray(GFX_TRIANGLE_FAN, VIGNETTE_VERTEX_TYPE, VIGNETTE_VERTICES, 0, Fan);
		}
		PlatformGfxTexFlush();

		// Back to the frame's own buffers, as the next swap expects them.
		RI->ResetRenderState();
		PlatformGfxSetDepthBuffer(TACTICAL_DEPTH_OFFSET, FRAME_STRIDE);
		const DWORD DrawTo = Displayed == 0 ? FRAME_BUFFER_B : 0;
		const DWORD Shown = Displayed == 0 ? 0 : FRAME_BUFFER_B;
		PlatformGfxSetDrawBuffer(DISPLAY_PSM_5650, DrawTo, FRAME_STRIDE);
		PlatformGfxDrawBufferList(DISPLAY_PSM_5650, DrawTo, FRAME_STRIDE);
		PlatformGfxSetDispBuffer(SCREEN_WIDTH, SCREEN_HEIGHT, Shown, FRAME_STRIDE);
		PlatformGfxOffset(1808, 1912);
		PlatformGfxViewport(2048, 2048, SCREEN_WIDTH, SCREEN_HEIGHT);
		PlatformGfxSetScissor(0, 0, SCREEN_WIDTH, SCREEN_HEIGHT);
		RI->CallSoftenDownsampleList();
		RI->CallSoftenCompositeList();
	}
} // namespace
