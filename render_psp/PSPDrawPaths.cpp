// The draw paths of the console render interface: every draw commits the
// pending render state, copies or converts its vertices and indices into
// space taken from the open frame list, and records one draw of them. The
// list space stays valid until the list is recorded again two frames
// later, so callers may reuse their buffers at once.
#include "core/containers/Array.h"
#include "engine/render/RenderResource.h"
#include "platform/MemoryMap.h"
#include "platform/graphics/GeCommands.h"
#include "platform/graphics/GeVertexDecode.h"
#include "platform/graphics/GfxDrawing.h"
#include "platform/graphics/GfxLists.h"
#include "platform/graphics/GfxStates.h"
#include "render_psp/PSPCachedGeometryWrites.h"
#include "render_psp/PSPSkinBatches.h"
#include "render_psp/GEFrame.h"
#include "render_psp/PSPRenderInterface.h"
#include "render_psp/PSPVertexFormats.h"

#include <cmath>
#include <cstring>

namespace
{
	// Bytes of a patch-strip source vertex: position, a spare word, then
	// the two texture-coordinate sets.
	constexpr INT PATCH_VERTEX_BYTES = 32;
	constexpr INT PATCH_SET0_OFFSET = 16;
	constexpr INT PATCH_SET1_OFFSET = 24;
	// A patch control point: u, v, x, y, z.
	constexpr INT PATCH_POINT_BYTES = 20;
	constexpr DWORD PATCH_POINT_TYPE = GFX_TEXTURE_32BITF | GFX_VERTEX_32BITF;
	// The largest vertex count one draw can carry.
	constexpr INT MAX_DRAW_VERTICES = 0xFFFF;

	// Material colours of the patch strip's passes.
	constexpr DWORD PATCH_COLOUR = 0xAFAFAFAF;
	constexpr DWORD PATCH_WHITE = 0xFFFFFFFF;
	constexpr DWORD PATCH_FOG_LAYER_COLOUR = 0xFF000000;

	// Size bytes of the open frame list; null (and counted) without room.
	BYTE* TakeListSpace(DWORD Bytes, DWORD& Address)
	{
		Address = Bytes ? PlatformGfxGetMemory(Bytes) : 0;
		if (!Address)
		{
			if (PlatformGfxListCursor())
				GENoteNoListSpace();
			return nullptr;
		}
		return (BYTE*)GEListWords(Address);
	}

	// Fog colour, far end and slope as raw words.
	void WriteFogWords(DWORD Colour, const FPSPFogState& Fog)
	{
		if (DWORD* W = GETakeRawWords(3))
		{
			W[0] = GeWord(GE_CMD_FC, Colour & 0xFFFFFF);
			W[1] = GeWord(GE_CMD_FOG1, GeFloat24(Fog.End));
			const FLOAT Range = Fog.End - Fog.Start;
			W[2] = GeWord(GE_CMD_FOG2, GeFloat24(Range != 0.f ? 1.f / Range : -1.0e6f));
		}
	}

	// Where each kind of component lies in a source vertex, and how it is
	// read.
	struct FSourceLayout
	{
		INT Position = -1, Normal = -1, Colour = -1, Texture = -1;
		INT NormalKind = 0, TextureKind = 0;
		INT Bytes = 0; // bytes the components take in a source vertex
		UBOOL Unwritable = 0;
	};

	// Walks a stream's components. TextureUse is the function of the
	// texture-coordinate set drawn; the indexed path skips the second set.
	FSourceLayout ReadLayout(FVertexStream* Stream, INT TextureUse)
	{
		FVertexComponent Components[9];
		INT Count = Stream->GetComponents(Components);
		if (Count < 0)
			Count = 0;
		if (Count > 9)
			Count = 9;
		FSourceLayout L;
		for (INT i = 0; i < Count; i++)
		{
			const FVertexComponent& C = Components[i];
			INT Bytes = 0;
			switch (C.Use)
			{
			case 1: // position
				if (C.Kind == 4)
					L.Position = L.Bytes, Bytes = 16;
				else
					L.Unwritable = 1;
				break;
			case 2: // normal
				if (C.Kind == 4 || C.Kind == 9)
				{
					L.Normal = L.Bytes;
					L.NormalKind = C.Kind;
					Bytes = C.Kind == 4 ? 16 : 4;
				}
				break;
			case 3: // diffuse colour
				if (C.Kind == 1)
					L.Colour = L.Bytes, Bytes = 4;
				break;
			case 5:
			case 6: // texture coordinates
				if (C.Kind == 3 || C.Kind == 6)
				{
					if (C.Use == TextureUse)
					{
						L.Texture = L.Bytes;
						L.TextureKind = C.Kind;
					}
					Bytes = C.Kind == 3 ? 8 : 4;
				}
				break;
			default:
				break;
			}
			L.Bytes += Bytes;
		}
		return L;
	}

	void WriteTexture(BYTE*& Out, const BYTE* Source, INT Kind)
	{
		FLOAT UV[2];
		if (Kind == 6)
		{
			_WORD Raw[2];
			memcpy(Raw, Source, 4);
			UV[0] = Raw[0] / 4096.f;
			UV[1] = Raw[1] / 4096.f;
		}
		else
			memcpy(UV, Source, 8);
		memcpy(Out, UV, 8);
		Out += 8;
	}

	void WriteNormal(BYTE*& Out, const BYTE* Source, INT Kind)
	{
		FLOAT N[3];
		if (Kind == 9)
			for (INT i = 0; i < 3; i++)
				N[i] = (FLOAT)(SBYTE)Source[i];
		else
			memcpy(N, Source, 12);
		memcpy(Out, N, 12);
		Out += 12;
	}

	// Bilinear interpolation of four points at (S, T): S along a pair, T
	// from the first pair to the second.
	FLOAT Bilerp(FLOAT P00, FLOAT P01, FLOAT P10, FLOAT P11, FLOAT S, FLOAT T)
	{
		const FLOAT A = P00 + (P01 - P00) * S, B = P10 + (P11 - P10) * S;
		return A + (B - A) * T;
	}
} // namespace

INT MapDrawPrimitive(INT PrimitiveType, INT PrimitiveCount, INT& GEPrimitive)
{
	if (PrimitiveCount < 0)
		return 0;
	const SQWORD Count = PrimitiveCount;
	SQWORD Vertices;
	switch (PrimitiveType)
	{
	case PT_TriangleList:
		GEPrimitive = GFX_TRIANGLES, Vertices = Count * 3;
		break;
	case PT_TriangleStrip:
		GEPrimitive = GFX_TRIANGLE_STRIP, Vertices = Count + 2;
		break;
	case PT_TriangleFan:
		GEPrimitive = GFX_TRIANGLE_FAN, Vertices = Count + 2;
		break;
	case PT_LineList:
		GEPrimitive = GFX_LINES, Vertices = Count * 2;
		break;
	case PT_SpriteList:
		GEPrimitive = GFX_SPRITES, Vertices = Count * 2;
		break;
	default:
		// Type 3 (triangles) and 6 (sprites) are the engine's own numbers
		// with the count as it stands; nothing else is a primitive.
		if (PrimitiveType != GFX_TRIANGLES && PrimitiveType != GFX_SPRITES)
			return 0;
		GEPrimitive = PrimitiveType, Vertices = Count;
		break;
	}
	return Vertices <= MAX_DRAW_VERTICES ? (INT)Vertices : 0;
}

_WORD PackScreenColour(DWORD Color)
{
	return (_WORD)((((Color >> 3) & 0x1F) << 11) | (((Color >> 10) & 0x3F) << 5) | ((Color >> 19) & 0x1F));
}

void FPSPRenderInterface::WriteLighting()
{
	if (LightingOn)
		PlatformGfxEnable(GFX_LIGHTING);
	else
		PlatformGfxDisable(GFX_LIGHTING);
}

const BYTE* FPSPRenderInterface::StreamVertices(INT Index, UBOOL& Release)
{
	Release = 0;
	FVertexStream* Stream = Streams[Index];
	if (Index == 0 && DynamicVertices && DynamicVertexData)
		return DynamicVertexData;
	if (void* Direct = Stream->GetDirectData())
		return (const BYTE*)Direct;
	void* Copy = nullptr;
	Stream->GetRawStreamData(&Copy, 0);
	Release = Copy != nullptr;
	return (const BYTE*)Copy;
}

void FPSPRenderInterface::DrawPrimitive(INT PrimitiveType, INT FirstIndex, INT PrimitiveCount, INT MinIndex, INT MaxIndex)
{
	(void)MinIndex;
	(void)MaxIndex;
	RequestTextureStage(0);
	ApplyGERenderState();
	if (StreamCount < 1 || !Streams[0])
		return;
	if (IndexBuffer)
		DrawIndexed(PrimitiveType, FirstIndex, PrimitiveCount);
	else
		DrawUnindexed(PrimitiveType, FirstIndex, PrimitiveCount, 5);
}

void FPSPRenderInterface::DrawIndexed(INT PrimitiveType, INT FirstIndex, INT PrimitiveCount)
{
	INT GEPrimitive = 0;
	const INT IndexCount = MapDrawPrimitive(PrimitiveType, PrimitiveCount, GEPrimitive);
	FVertexStream* Stream = Streams[0];
	const INT Stride = Stream->GetStride(), Size = Stream->GetSize();
	if (IndexCount < 1 || Stride < 1 || Size < Stride || FirstIndex < 0 || IndexBase < 0)
		return;
	const FSourceLayout L = ReadLayout(Stream, 5);
	// Components must lie inside the vertex, and there must be a position.
	if (L.Unwritable || L.Position < 0 || L.Bytes > Stride)
		return;
	const INT VertexCount = Size / Stride - IndexBase;
	if (VertexCount < 1)
		return;

	// The indices: the dynamic buffer's, else the bound buffer's, both
	// from the first index (a caller drawing a dynamic buffer in parts
	// names where each part starts). Every index must name one of the
	// vertices written below. Either is copied into list space: the
	// graphics engine reads the indices when it runs the list, after the
	// caller has freed a dynamic buffer's copy (the trails and beams free
	// theirs as the draw returns, and the next draw may fill that memory).
	const _WORD* Source = nullptr;
	if (DynamicIndices)
	{
		if (DynamicIndexData && ((SQWORD)FirstIndex + IndexCount) * 2 <= IndexBuffer->GetSize())
			Source = (const _WORD*)DynamicIndexData + FirstIndex;
	}
	else
	{
		void* Data = nullptr;
		IndexBuffer->GetRawIndexData(&Data);
		if (Data && ((SQWORD)FirstIndex + IndexCount) * 2 <= IndexBuffer->GetSize())
			Source = (const _WORD*)Data + FirstIndex;
	}
	if (!Source)
		return;
	for (INT i = 0; i < IndexCount; i++)
		if (Source[i] >= VertexCount)
			return;
	DWORD IndexAddress = 0;
	BYTE* Copy = TakeListSpace((DWORD)IndexCount * 2, IndexAddress);
	if (!Copy)
		return;
	memcpy(Copy, Source, (size_t)IndexCount * 2);

	UBOOL Release = 0;
	const BYTE* Vertices = StreamVertices(0, Release);
	if (!Vertices)
		return;
	Vertices += (size_t)Stride * IndexBase;
	DWORD Type = GFX_VERTEX_32BITF | GFX_INDEX_16BIT;
	INT OutSize = 12;
	if (L.Texture >= 0)
		Type |= GFX_TEXTURE_32BITF, OutSize += 8;
	if (L.Colour >= 0)
		Type |= GFX_COLOUR_8888, OutSize += 4;
	if (L.Normal >= 0)
		Type |= GFX_NORMAL_32BITF, OutSize += 12;
	DWORD VertexAddress = 0;
	BYTE* Out = TakeListSpace((DWORD)(OutSize * VertexCount), VertexAddress);
	if (Out)
	{
		for (INT v = 0; v < VertexCount; v++, Vertices += Stride)
		{
			if (L.Texture >= 0)
				WriteTexture(Out, Vertices + L.Texture, L.TextureKind);
			if (L.Colour >= 0)
				memcpy(Out, Vertices + L.Colour, 4), Out += 4;
			if (L.Normal >= 0)
				WriteNormal(Out, Vertices + L.Normal, L.NormalKind);
			memcpy(Out, Vertices + L.Position, 12);
			Out += 12;
		}
		WriteLighting();
		PlatformGfxDrawArray(GEPrimitive, Type, IndexCount, IndexAddress, VertexAddress);
	}
	if (Release)
		Stream->ReleaseRawStreamData();
}

void FPSPRenderInterface::DrawUnindexed(INT PrimitiveType, INT FirstVertex, INT PrimitiveCount, INT TextureUse)
{
	INT GEPrimitive = 0;
	const INT Count = MapDrawPrimitive(PrimitiveType, PrimitiveCount, GEPrimitive);
	if (Count < 1 || FirstVertex < 0)
		return;
	// The components of every bound stream, each read from its own data.
	const BYTE *Position = nullptr, *Colour = nullptr, *Texture = nullptr;
	INT PositionStride = 0, ColourStride = 0, TextureStride = 0, TextureKind = 3;
	UBOOL Release[8] = {};
	const INT Bound = StreamCount < 8 ? StreamCount : 8;
	UBOOL Usable = 1;
	for (INT s = 0; s < Bound && Usable; s++)
	{
		FVertexStream* Stream = Streams[s];
		if (!Stream)
			continue;
		const INT Stride = Stream->GetStride();
		const FSourceLayout L = ReadLayout(Stream, TextureUse);
		if (Stride < 1 || L.Bytes > Stride || (SQWORD)(FirstVertex + (SQWORD)Count) * Stride > Stream->GetSize())
		{
			Usable = 0;
			break;
		}
		const BYTE* Data = StreamVertices(s, Release[s]);
		if (!Data)
			continue;
		Data += (size_t)Stride * FirstVertex;
		if (L.Position >= 0)
			Position = Data + L.Position, PositionStride = Stride;
		if (L.Colour >= 0)
			Colour = Data + L.Colour, ColourStride = Stride;
		if (L.Texture >= 0)
			Texture = Data + L.Texture, TextureStride = Stride, TextureKind = L.TextureKind;
	}
	if (Usable && Position)
	{
		const INT OutSize = Texture ? 24 : 16;
		DWORD Address = 0;
		BYTE* Out = TakeListSpace((DWORD)(OutSize * Count), Address);
		if (Out)
		{
			static const DWORD White = 0xFFFFFFFF;
			for (INT v = 0; v < Count; v++)
			{
				if (Texture)
					WriteTexture(Out, Texture + (size_t)v * TextureStride, TextureKind);
				memcpy(Out, Colour ? Colour + (size_t)v * ColourStride : (const BYTE*)&White, 4);
				memcpy(Out + 4, Position + (size_t)v * PositionStride, 12);
				Out += 16;
			}
			WriteLighting();
			PlatformGfxDrawArray(GEPrimitive, Texture ? PSP_VERTEX_UNINDEXED : PSP_VERTEX_UNINDEXED_NO_TEXTURE, Count, 0, Address);
		}
	}
	for (INT s = 0; s < Bound; s++)
		if (Release[s])
			Streams[s]->ReleaseRawStreamData();
}

void FPSPRenderInterface::DrawPrimitiveRaw(INT PrimitiveType, DWORD VertexType, INT PrimitiveCount)
{
	if (StreamCount < 1 || !Streams[0])
		return;
	RequestTextureStage(0);
	ApplyGERenderState();
	INT GEPrimitive = 0;
	INT Count = MapDrawPrimitive(PrimitiveType, PrimitiveCount, GEPrimitive);
	const INT Size = Streams[0]->GetSize();
	if (Count < 1 || Size < 1)
		return;
	DWORD IndexAddress = 0;
	if (!DynamicIndices && IndexBuffer)
	{
		void* Data = nullptr;
		IndexBuffer->GetRawIndexData(&Data);
		IndexAddress = PlatformAddr32(Data);
	}
	// Unindexed, no more vertices than the copied stream holds in the
	// caller's format; indexed, no more indices than the bound buffer
	// holds, since they are read where they lie.
	FGeVertexFormat Format;
	PlatformGeVertexFormat(VertexType, &Format);
	if (!IndexAddress && Format.Stride && (SQWORD)Count * Format.Stride > Size)
		Count = Size / (INT)Format.Stride;
	if (IndexAddress && Format.IndexSize && (SQWORD)Count * Format.IndexSize > IndexBuffer->GetSize())
		Count = IndexBuffer->GetSize() / (INT)Format.IndexSize;
	if (Count < 1)
		return;
	DWORD VertexAddress = 0;
	BYTE* Out = TakeListSpace((DWORD)Size, VertexAddress);
	if (!Out)
		return;
	Streams[0]->GetStreamData(Out);
	PlatformGfxDrawArray(GEPrimitive, VertexType, Count, IndexAddress, VertexAddress);
}

void FPSPRenderInterface::DrawDynamic2D(INT PrimitiveType, INT BaseVertex, INT PrimitiveCount, INT MinIndex, INT MaxIndex)
{
	(void)BaseVertex;
	(void)MinIndex;
	(void)MaxIndex;
	if (StreamCount < 1 || !Streams[0])
		return;
	RequestTextureStage(0);
	ApplyGERenderState();
	PlatformGfxDisable(GFX_CULL_FACE);
	INT GEPrimitive = 0;
	INT Count = MapDrawPrimitive(PrimitiveType, PrimitiveCount, GEPrimitive);
	// The stream copies all its vertices: room for them all, and no more
	// vertices drawn than it holds.
	const INT Size = Streams[0]->GetSize();
	if (Count > Size / PSP_SCREEN_VERTEX_BYTES)
		Count = Size / PSP_SCREEN_VERTEX_BYTES;
	if (Count < 1)
		return;
	DWORD Address = 0;
	BYTE* Out = TakeListSpace((DWORD)Size, Address);
	if (!Out)
		return;
	Streams[0]->GetStreamData(Out);
	WriteLighting();
	PlatformGfxDrawArray(GEPrimitive, PSP_VERTEX_SCREEN, Count, 0, Address);
}

void FPSPRenderInterface::DrawPatchStrip(INT FirstVertex, INT VertexCount)
{
	// Vertices come in pairs, the two edges of the strip; each two
	// consecutive pairs make a quad. A trailing single vertex or a lone
	// pair makes none.
	const INT Quads = VertexCount / 2 - 1;
	if (Quads < 1 || FirstVertex < 0 || StreamCount < 1 || !Streams[0])
		return;
	RequestTextureStage(0);
	PlatformGfxDisable(GFX_LIGHTING);
	if (DistanceFog.Enabled)
	{
		WriteFogWords(0, DistanceFog);
		PlatformGfxColour(PATCH_COLOUR);
		DrawPatches(FirstVertex, Quads, 0);
		PlatformGfxColour(PATCH_WHITE);
		if (ExtraLightingPass)
		{
			RequestTextureStage(1);
			SetBlendMode(1);
			PlatformGfxDisable(GFX_FOG);
			DrawPatches(FirstVertex, Quads, 1);
			PlatformGfxEnable(GFX_FOG);
		}
		// The fog layer: black, blended by the fog over what was drawn.
		SetBlendMode(6);
		WriteFogWords(DistanceFog.Colour, DistanceFog);
		PlatformGfxDisable(GFX_TEXTURE_2D);
		PlatformGfxColour(PATCH_FOG_LAYER_COLOUR);
		DrawPatches(FirstVertex, Quads, 0);
		PlatformGfxEnable(GFX_TEXTURE_2D);
		SetBlendMode(0);
		return;
	}
	PlatformGfxColour(PATCH_COLOUR);
	DrawPatches(FirstVertex, Quads, 0);
	PlatformGfxColour(PATCH_WHITE);
	if (ExtraLightingPass)
	{
		RequestTextureStage(1);
		SetBlendMode(1);
		DrawPatches(FirstVertex, Quads, 1);
		SetBlendMode(0);
	}
}

void FPSPRenderInterface::DrawPatches(INT FirstVertex, INT Quads, INT TextureSet)
{
	ApplyGERenderState();
	FVertexStream* Stream = Streams[0];
	const SQWORD Needed = ((SQWORD)FirstVertex + 2 * ((SQWORD)Quads + 1)) * PATCH_VERTEX_BYTES;
	if (Needed > Stream->GetSize())
		return;
	UBOOL Release = 0;
	const BYTE* Data = StreamVertices(0, Release);
	if (!Data)
		return;
	const BYTE* First = Data + (size_t)FirstVertex * PATCH_VERTEX_BYTES;
	const INT TexOffset = TextureSet ? PATCH_SET1_OFFSET : PATCH_SET0_OFFSET;
	for (INT q = 0; q < Quads; q++)
	{
		// Corners: the quad's two pairs, each pair's first and second.
		FLOAT C[4][5];
		for (INT k = 0; k < 4; k++)
		{
			const BYTE* V = First + (size_t)(2 * q + k) * PATCH_VERTEX_BYTES;
			memcpy(&C[k][0], V + TexOffset, 8);
			memcpy(&C[k][2], V, 12);
		}
		DWORD Address = 0;
		BYTE* Out = TakeListSpace(16 * PATCH_POINT_BYTES, Address);
		if (!Out)
			break;
		FLOAT* P = (FLOAT*)Out;
		for (INT Row = 0; Row < 4; Row++)
			for (INT Col = 0; Col < 4; Col++)
				for (INT f = 0; f < 5; f++)
					*P++ = Bilerp(C[0][f], C[1][f], C[2][f], C[3][f], Col / 3.f, Row / 3.f);
		PlatformGfxDrawBezier(PATCH_POINT_TYPE, 4, 4, 0, Address);
	}
	if (Release)
		Stream->ReleaseRawStreamData();
}

void FPSPRenderInterface::DrawSkinnedBatch(const TArray<FSkinBatchRecord>& Batches, const TArray<FMatrix>& BoneMatrices)
{
	WriteLighting();
	// The batches' lists hold no texture binds of their own: the commit
	// binds the material's first stage.
	RequestTextureStage(0);
	ApplyGERenderState();
	GetPSPSkinBatchBuilder().DrawBatches(Batches, BoneMatrices);
	PlatformGfxDisable(GFX_LIGHTING);
}

namespace
{
	SWORD ScreenCoordinate(FLOAT Value)
	{
		return (SWORD)(_WORD)(DWORD)FloatToIntTruncate(Value);
	}

	void FillScreenVertex(FScreenVertex& V, _WORD Colour, const FScreenCorner& C)
	{
		V.U = ScreenCoordinate(C.U);
		V.V = ScreenCoordinate(C.V);
		V.Color = Colour;
		V.X = ScreenCoordinate(C.X);
		V.Y = ScreenCoordinate(C.Y);
		V.Z = 0;
	}
}

namespace
{
	// Where Count screen vertices for the caller's Out are written: Out
	// itself, or, for vertices of the display-list cache that recorded
	// lists read where they lie (the HUD's sprites), the copy that lands
	// there at the next frame start (PSPCachedGeometryWrites.h).
	FScreenVertex* ScreenVertexTarget(FScreenVertex* Out, INT Count)
	{
		const DWORD Bytes = (DWORD)Count * (DWORD)sizeof(FScreenVertex);
		if (!IsCachedGeometry(Out, Bytes))
			return Out;
		return (FScreenVertex*)CachedGeometryWriteSpace(Out, Bytes);
	}

	void FillScreenVertices(FScreenVertex* Out, INT Count, DWORD Color, const FScreenCorner* Corners, const INT* Order)
	{
		FScreenVertex* Target = ScreenVertexTarget(Out, Count);
		if (!Target)
			return;
		const _WORD Colour = PackScreenColour(Color);
		for (INT i = 0; i < Count; i++)
			FillScreenVertex(Target[i], Colour, Corners[Order ? Order[i] : i]);
	}
}

void FPSPRenderInterface::BuildSpriteVertices(DWORD Color, FScreenVertex* Out, const FScreenCorner* Corners, FLOAT Depth)
{
	(void)Depth;
	FillScreenVertices(Out, 2, Color, Corners, nullptr);
}

void FPSPRenderInterface::BuildTriangleVertices(DWORD Color, FScreenVertex* Out, const FScreenCorner* Corners, FLOAT Depth)
{
	(void)Depth;
	FillScreenVertices(Out, 3, Color, Corners, nullptr);
}

void FPSPRenderInterface::BuildQuadVertices(DWORD Color, FScreenVertex* Out, const FScreenCorner* Corners, FLOAT Depth)
{
	(void)Depth;
	static const INT Order[6] = {0, 1, 2, 0, 2, 3};
	FillScreenVertices(Out, 6, Color, Corners, Order);
}

void FPSPRenderInterface::DrawColorSprites(INT SpriteCount, const void* Vertices)
{
	if (SpriteCount < 1 || SpriteCount > MAX_DRAW_VERTICES / 2 || !Vertices)
		return;
	// Copied into the list, so that the caller's buffer may be reused and
	// need not lie where the graphics engine reads.
	const DWORD Bytes = (DWORD)SpriteCount * 2 * PSP_COLOUR_SPRITE_VERTEX_BYTES;
	DWORD Address = 0;
	BYTE* Out = TakeListSpace(Bytes, Address);
	if (!Out)
		return;
	memcpy(Out, Vertices, Bytes);
	PlatformGfxDisable(GFX_TEXTURE_2D);
	PlatformGfxDrawArray(GFX_SPRITES, PSP_VERTEX_COLOUR_SPRITE, SpriteCount * 2, 0, Address);
	PlatformGfxEnable(GFX_TEXTURE_2D);
}
