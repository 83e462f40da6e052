// Terrain drawing: the terrain's transform and colour, the sectors that the
// zone's filter lets through drawn by calls of the pass lists recorded into
// the display-list cache at load time (the tactical view's table passes in
// its place), then the quads around the viewer drawn once more through the
// software clipper, layer by layer, where the view's planes cut them.
#include "core/base/Memory.h"
#include "core/base/PoolAllocator.h"
#include "core/math/Coords.h"
#include "core/math/MathGlobals.h"
#include "engine/game_engine/ClientLink.h"
#include "engine/level/CachedDisplayLists.h"
#include "engine/level/CheckResult.h"
#include "engine/render/ClipPlanes.h"
#include "engine/render/LevelDrawContext.h"
#include "engine/render/RenderInterface.h"
#include "engine/render/SceneNode.h"
#include "engine/render/Terrain.h"
#include "engine/render/Texture.h"
#include "engine/render/ZoneFilter.h"
#include "platform/MemoryMap.h"
#include "platform/graphics/GfxLists.h"
#include "platform/graphics/GfxMatrices.h"
#include "platform/graphics/GfxStates.h"
#include "platform/graphics/GfxTextures.h"

#include <cmath>
#include <cstring>

namespace
{
	constexpr const TCHAR* NearPatchTag = "UTerrainMaterial";
	// Float texture coordinates, 8888 colour, float positions.
	constexpr DWORD ClipVertexType = 0x19F;
	constexpr INT ClipVertexBytes = 24;
	// The recorded layer vertex: 8-bit U and V, 4444 colour, 16-bit x, y, z.
	constexpr DWORD LayerVertexBytes = 10;
	constexpr INT RecordedLayers = 4;
	// The near patch band: four times the screen.
	constexpr FLOAT NearPatchCornerScale = 4.f;
	// A camera narrower than this aims the near patch where it looks.
	constexpr FLOAT NarrowFieldOfView = 10.f;
	constexpr FLOAT NarrowViewReach = 2000.f;

	struct FNearPatchVertex
	{
		FLOAT U, V;
		BYTE Colour[4];
		FLOAT X, Y, Z;
	};
	static_assert(sizeof(FNearPatchVertex) == ClipVertexBytes, "the clipper reads 24-byte vertices");

	// A colour float of -1 .. 1 as the byte the terrain's ambient takes.
	BYTE ColourByte(FLOAT C)
	{
		const INT B = FloatToIntTruncate(std::floor(C * 0.5f * 255.f));
		return (BYTE)(B < 0 ? 0 : (B > 255 ? 255 : B));
	}

	// The terrain's transform: its 16-bit positions are fractions of 32768
	// of the half-extent about the centre. A flat axis has a half-extent of
	// 0 and every position 0 along it; 1 keeps the matrix invertible and
	// the world positions the same.
	FMatrix PackMatrix(const FVector& Centre, const FVector& Half)
	{
		const FLOAT HX = Half.X != 0.f ? Half.X : 1.f, HY = Half.Y != 0.f ? Half.Y : 1.f, HZ = Half.Z != 0.f ? Half.Z : 1.f;
		return FMatrix(HX, 0.f, 0.f, 0.f, 0.f, HY, 0.f, 0.f, 0.f, 0.f, HZ, 0.f, Centre.X, Centre.Y, Centre.Z, 1.f);
	}

	void CallCacheList(DWORD Base, DWORD Offset)
	{
		if (Base && Offset && CachedDisplayLists->HoldsList(Offset))
			PlatformGfxCallList(Base + Offset);
	}

	// The colour map covers a square of side 2 FogEnd centred on the
	// viewer: a position (a fraction of the half-extent about the centre)
	// maps to the texture through the scale S and translation T, as the
	// graphics engine's texture matrix S x T.
	void EmitColourMapMatrix(const FVector& Centre, const FVector& Half, const FVector& Viewer, FLOAT FogEnd)
	{
		const FLOAT Span = 2.f * FogEnd;
		const FMatrix S(Half.X / Span, 0.f, 0.f, 0.f, 0.f, Half.Y / Span, 0.f, 0.f, 0.f, 0.f, 0.f, 0.f, 0.f, 0.f, 0.f, 1.f);
		const FMatrix T(1.f, 0.f, 0.f, 0.f, 0.f, 1.f, 0.f, 0.f, 0.f, 0.f, 1.f, 0.f, (Centre.X - Viewer.X) / Span + 0.5f,
			(Centre.Y - Viewer.Y) / Span + 0.5f, 1.f, 1.f);
		const FMatrix M = S * T;
		PlatformGfxSetMatrix(GFX_TEXTURE, &M.M[0][0]);
	}

	INT ClampTo(INT V, INT Last)
	{
		return V < 0 ? 0 : (V > Last ? Last : V);
	}

	DWORD PackRectangle(INT X0, INT Y0, INT X1, INT Y1)
	{
		return (DWORD)(BYTE)X0 | (DWORD)(BYTE)Y0 << 8 | (DWORD)(BYTE)X1 << 16 | (DWORD)(BYTE)Y1 << 24;
	}
}

void ATerrainInfo::FreeNearPatch()
{
	if (!NearPatch)
		return;
	for (void*& Buffer : NearPatch->LayerVertices)
		if (Buffer)
		{
			GlobalAllocator->Free(Buffer);
			Buffer = nullptr;
		}
	if (NearPatch->Indices)
		GlobalAllocator->Free(NearPatch->Indices);
	GlobalAllocator->Free(NearPatch);
	NearPatch = nullptr;
}

void ATerrainInfo::Render(FLevelSceneNode* Node, FRenderInterface* RI, FZoneFilter* Filter)
{
	if (!Node || !RI)
		return;
	RI->PushState();
	const DWORD Colour =
		ColourByte(TerrainColour.X) | ColourByte(TerrainColour.Y) << 8 | ColourByte(TerrainColour.Z) << 16 | (DWORD)ColourByte(TerrainColour.W) << 24;
	RI->SetAmbientColor(Colour);
	const FMatrix M = PackMatrix(PackCentre, PackHalfExtent);
	RI->SetTransform(TT_WorldIntoView, M);

	// The sectors the zone's filter lets through, in order. A refused
	// terrain has nothing to draw.
	FMemStack& Mem = GetSceneMemStack();
	FMemMark Mark(Mem);
	INT* Listed = nullptr;
	INT Count = 0;
	if (Filter && !bRefused && Sectors.Num > 0)
		Listed = (INT*)Mem.PushBytes(Sectors.Num * (INT)sizeof(INT), 4);
	if (Listed)
		for (INT s = 0; s < Sectors.Num; s++)
			if (UTerrainSector* Sector = Sectors[s])
				if (Filter->IsBoxVisible(Sector->Bounds, 0))
					Listed[Count++] = s;
	if (Count == 0)
	{
		Mark.Pop();
		RI->PopState();
		return;
	}

	RI->SetLighting(0, 0, 0, 0);
	const bool Tactical = ClientLink->GetViewportTacticalView(Node->Viewport) != 0;
	const DWORD Base = RI->GetCachedListBase();
	if (Tactical)
	{
		for (INT i = 0; i < Count; i++)
			if (const FTerrainSectorCacheRecord* R = Sectors[Listed[i]]->CacheRecord)
				CallCacheList(Base, R->TablePassList);
	}
	else
	{
		// Without a fog end the colour map has no square to cover: its
		// matrix and its pass are left out.
		const FLOAT FogEnd = RI->GetDistanceFogEnd();
		const bool FogEnds = FogEnd > 0.f && std::isfinite(FogEnd);
		const bool ColourMapPass = ColourMap && FogEnds;
		if (FogEnds)
			EmitColourMapMatrix(PackCentre, PackHalfExtent, Node->ViewOrigin, FogEnd);
		PlatformGfxTexProjMapMode(GFX_PROJECT_POSITION);
		for (INT i = 0; i < Count; i++)
		{
			const FTerrainSectorCacheRecord* R = Sectors[Listed[i]]->CacheRecord;
			if (!R)
				continue;
			CallCacheList(Base, R->PassList);
			// The pass list leaves the colour map bound with its matrix
			// mapping: layer 0's geometry once more takes it on.
			if (ColourMapPass)
				CallCacheList(Base, R->LayerLists[0]);
			PlatformGfxTexMapMode(GFX_MAP_COORDS, 0, 1);
			PlatformGfxTexFunc(GFX_TFX_MODULATE, GFX_TCC_RGBA);
		}
	}
	Mark.Pop();
	// The recorded lists changed the engine's state behind the interface.
	RI->ResetRenderState();

	BuildNearPatch(Node);
	if (NearPatch && NearPatch->Key != -1 && NearPatch->IndexCount > 0)
	{
		RI->SetLighting(0, 0, 0, 0);
		FLocalClipPlanes Planes;
		BuildLocalClipPlanes(Planes, *Node, M, M.Inverse(), NearPatchCornerScale);
		RI->SetClipPlanes(Planes.Planes, Planes.Count);
		const _WORD* Indices = (const _WORD*)NearPatch->Indices;
		const INT Last = RecordedLayerIndex < RecordedLayers ? RecordedLayerIndex : RecordedLayers - 1;
		for (INT k = 0; k <= Last; k++)
		{
			const FTerrainLayer& Layer = Layers[k];
			UMaterial* Material = Layer.Material;
			if (Tactical)
				Material = Layer.TacticalTextureIndex < 2 ? TacticalTerrainTextures[Layer.TacticalTextureIndex] : nullptr;
			if (!Material || !NearPatch->LayerVertices[k])
				continue;
			RI->SetMaterial(Material);
			RI->CommitRenderState(0);
			PlatformGfxTexScale((FLOAT)HeightmapWidth / Layer.RepeatU, (FLOAT)HeightmapHeight / Layer.RepeatV);
			PlatformGfxBlendFunc(GFX_BLEND_ADD, GFX_FACTOR_SRC_ALPHA, GFX_FACTOR_ONE_MINUS_SRC_ALPHA, 0, 0);
			PlatformGfxEnable(GFX_BLEND);
			RI->DrawClippedTriangleList(Planes.Count, ClipVertexType, NearPatch->IndexCount, NearPatch->LayerVertices[k], Indices, ClipVertexBytes);
		}
		if (DetailMaterials.Num > 0 && DetailMaterials[0] && NearPatch->LayerVertices[0])
		{
			RI->SetMaterial(DetailMaterials[0]);
			RI->CommitRenderState(0);
			PlatformGfxBlendFunc(GFX_BLEND_ADD, GFX_FACTOR_COLOUR, GFX_FACTOR_FIX, 0, 0);
			PlatformGfxEnable(GFX_BLEND);
			PlatformGfxTexScale(1.f, 1.f);
			RI->DrawClippedTriangleList(Planes.Count, ClipVertexType, NearPatch->IndexCount, NearPatch->LayerVertices[0], Indices, ClipVertexBytes);
		}
		RI->ResetRenderState();
	}
	RI->PopState();
	RI->SetTransform(TT_World, IdentityMatrix);
}

void ATerrainInfo::BuildNearPatch(FLevelSceneNode* Node)
{
	if (!Node)
		return;
	FVector P = Node->ViewOrigin.TransformPointBy(WorldToHeightmap);
	NearPatchRadius = 1;

	// A narrow camera (a scope) looks at the terrain further away: the
	// patch goes where it looks.
	if (FCameraSceneNode* Camera = Node->AsCameraSceneNode())
		if (Camera->FieldOfView < NarrowFieldOfView)
		{
			const FVector Direction = (GlobalMath.UnitCoords / Camera->ViewRotation).XAxis;
			FCheckResult Hit(1.f);
			if (LineCheck(Hit, Node->ViewOrigin + Direction * NarrowViewReach, Node->ViewOrigin, FVector(0.f, 0.f, 0.f), 0, 0) == 0)
				P = Hit.Location.TransformPointBy(WorldToHeightmap);
		}

	const INT R = NearPatchRadius;
	const INT LastX = HeightmapWidth - 1, LastY = HeightmapHeight - 1;
	if (LastX < 0 || LastY < 0)
	{
		if (NearPatch)
			NearPatch->Key = -1;
		return;
	}
	const INT X0 = ClampTo(FloatToIntTruncate(P.X - (FLOAT)R), LastX);
	const INT X1 = ClampTo(FloatToIntTruncate(P.X + (FLOAT)R + 1.f), LastX);
	const INT Y0 = ClampTo(FloatToIntTruncate(P.Y - (FLOAT)R), LastY);
	const INT Y1 = ClampTo(FloatToIntTruncate(P.Y + (FLOAT)R + 1.f), LastY);
	if (X0 >= X1 || Y0 >= Y1)
	{
		if (NearPatch)
			NearPatch->Key = -1;
		return;
	}

	if (!NearPatch)
	{
		void* Block = GlobalAllocator->Malloc(sizeof(FTerrainNearPatch), NearPatchTag);
		if (!Block)
			return;
		memset(Block, 0, sizeof(FTerrainNearPatch));
		NearPatch = new (Block) FTerrainNearPatch();
		NearPatch->Key = 0;
	}
	FTerrainNearPatch& Patch = *NearPatch;
	const INT Key = (INT)PackRectangle(X0, Y0, X1, Y1);
	if (Patch.Key == Key && Patch.X0 == X0 && Patch.Y0 == Y0 && Patch.X1 == X1 && Patch.Y1 == Y1)
		return;
	Patch.Key = -1;
	Patch.Word = 0;
	for (void*& Buffer : Patch.LayerVertices)
		if (Buffer)
		{
			GlobalAllocator->Free(Buffer);
			Buffer = nullptr;
		}
	if (Patch.Indices)
	{
		GlobalAllocator->Free(Patch.Indices);
		Patch.Indices = nullptr;
	}
	Patch.IndexCount = 0;
	Patch.Key = Key;
	Patch.X0 = X0;
	Patch.Y0 = Y0;
	Patch.X1 = X1;
	Patch.Y1 = Y1;
	if (RecordedLayerIndex < 0)
		return;

	// The layer arrays are addresses replayed from the load stream: each is
	// read only while the whole of it lies where the cache keeps geometry
	// now; otherwise the patch is not drawn.
	const INT Last = RecordedLayerIndex < RecordedLayers ? RecordedLayerIndex : RecordedLayers - 1;
	const QWORD ArrayBytes = (QWORD)HeightmapWidth * (QWORD)HeightmapHeight * LayerVertexBytes;
	for (INT i = 0; i <= Last; i++)
		if (!LayerVertexArrays[i] || ArrayBytes > 0xFFFFFFFFull || !CachedDisplayLists->HoldsGeometry(LayerVertexArrays[i], (DWORD)ArrayBytes))
		{
			Patch.Key = -1;
			return;
		}

	const INT Columns = X1 - X0 + 1, Rows = Y1 - Y0 + 1;
	const DWORD VertexBytes = (DWORD)(Columns * Rows * ClipVertexBytes);
	const DWORD IndexBytes = (DWORD)((X1 - X0) * (Y1 - Y0) * 6 * (INT)sizeof(_WORD));
	for (INT i = 0; i <= Last; i++)
	{
		auto* Out = (FNearPatchVertex*)GlobalAllocator->Malloc(VertexBytes, NearPatchTag);
		Patch.LayerVertices[i] = Out;
		_WORD* Indices = nullptr;
		if (i == 0)
			Patch.Indices = Indices = (_WORD*)GlobalAllocator->Malloc(IndexBytes, NearPatchTag);
		if (!Out || (i == 0 && !Indices))
		{
			Patch.Key = -1;
			return;
		}
		const BYTE* Source = (const BYTE*)PlatformPtr(PlatformCachedAddr(LayerVertexArrays[i]));
		for (INT y = Y0; y <= Y1; y++)
			for (INT x = X0; x <= X1; x++)
			{
				const BYTE* S = Source + (size_t)(x + y * HeightmapWidth) * LayerVertexBytes;
				_WORD C;
				SWORD XYZ[3];
				memcpy(&C, S + 2, 2);
				memcpy(XYZ, S + 4, 6);
				FNearPatchVertex& V = *Out++;
				V.U = (FLOAT)S[0] / 128.f;
				V.V = (FLOAT)S[1] / 128.f;
				for (INT n = 0; n < 4; n++)
					V.Colour[n] = (BYTE)(17 * ((C >> (4 * n)) & 0xF));
				V.X = (FLOAT)XYZ[0] / 32768.f;
				V.Y = (FLOAT)XYZ[1] / 32768.f;
				V.Z = (FLOAT)XYZ[2] / 32768.f;
				if (Indices && x < X1 && y < Y1 && QuadBit(QuadVisibleBits, x + y * HeightmapWidth))
				{
					const _WORD a = (_WORD)((x - X0) + (y - Y0) * Columns), b = (_WORD)(a + 1);
					const _WORD c = (_WORD)(a + Columns), d = (_WORD)(c + 1);
					const _WORD Unturned[6] = {a, b, d, a, d, c}, Turned[6] = {a, b, c, c, b, d};
					memcpy(Indices + Patch.IndexCount, QuadBit(EdgeTurnBits, x + y * HeightmapWidth) ? Turned : Unturned, sizeof(Unturned));
					Patch.IndexCount += 6;
				}
			}
	}
}
