/*
 * Turns drawing calls into command words appended to the open list. Arrays, beziers and splines
 * share one path: the vertex type, then the pointers that are not 0, then the command that draws.
 * Clears and 2D sprites first reserve room inside the list with PlatformGfxGetMemory, fill in
 * corner pairs through the host pointer, and then draw them by console address. With no open list
 * or too little room that reservation gives 0, and they draw nothing.
 */
#include "platform/graphics/GfxDrawing.h"
#include "platform/GraphicsLib.h"
#include "platform/graphics/GfxLists.h"
#include "platform/graphics/GfxListWriter.h"

#include <cstring>

namespace
{
	constexpr int FAST_CLEAR_STRIP = 64;

	// The layout must match GFX_CLEAR_VERTEX_TYPE: an 8888 colour, then a 16-bit position; Pad
	// brings the size to 12 bytes.
	struct FClearVertex
	{
		uint32_t Colour;
		int16_t X, Y;
		uint16_t Z, Pad;
	};
	static_assert(sizeof(FClearVertex) == 12);

	struct FSpriteVertex
	{
		uint16_t U, V;
		int16_t X, Y;
		uint16_t Z;
	};
	static_assert(sizeof(FSpriteVertex) == 10);

	void ClearArea(int* Width, int* Height)
	{
		FGfxFrameBuffers B;
		PlatformGfxGetFrameBuffers(&B);
		*Width = B.Width;
		*Height = B.Height;
	}

	void EmitPointers(uint32_t VertexType, uint32_t Indices, uint32_t Vertices)
	{
		GfxEmitCommand(GE_CMD_VTYPE, VertexType);
		if (Indices)
			GfxEmitAddress(GE_CMD_IADDR, Indices);
		if (Vertices)
			GfxEmitAddress(GE_CMD_VADDR, Vertices);
	}
}

uint32_t PlatformGfxClearVertexBytes(int Flags)
{
	int Width, Height;
	ClearArea(&Width, &Height);
	// Rounds up so that a partial last strip counts: width 480 gives (480 + 63) / 64 = 8 strips,
	// thus 16 vertices or 192 bytes.
	int Sprites = (Flags & GFX_CLEAR_FAST) ? (Width + FAST_CLEAR_STRIP - 1) / FAST_CLEAR_STRIP : 1;
	return (uint32_t)(Sprites * 2) * sizeof(FClearVertex);
}

void PlatformGfxDrawArray(int Primitive, uint32_t VertexType, int Count, uint32_t Indices, uint32_t Vertices)
{
	EmitPointers(VertexType, Indices, Vertices);
	// Count keeps only its low 16 bits; 16 sprite vertices give 6 << 16 | 16 = 0x60010.
	GfxEmitCommand(GE_CMD_PRIM, ((uint32_t)(Primitive & 7) << 16) | ((uint32_t)Count & 0xFFFF));
}

void PlatformGfxDrawBezier(uint32_t VertexType, int UCount, int VCount, uint32_t Indices, uint32_t Vertices)
{
	EmitPointers(VertexType, Indices, Vertices);
	GfxEmitCommand(GE_CMD_BEZIER, ((VCount & 0xFF) << 8) | (UCount & 0xFF));
}

void PlatformGfxDrawSpline(uint32_t VertexType, int UCount, int VCount, int UEdge, int VEdge, uint32_t Indices, uint32_t Vertices)
{
	EmitPointers(VertexType, Indices, Vertices);
	GfxEmitCommand(GE_CMD_SPLINE, ((VEdge & 3) << 18) | ((UEdge & 3) << 16) | ((VCount & 0xFF) << 8) | (UCount & 0xFF));
}

void PlatformGfxPatchDivide(int U, int V)
{
	GfxEmitCommand(GE_CMD_PSUB, ((V & 0xFF) << 8) | (U & 0xFF));
}

void PlatformGfxPatchPrim(int Primitive)
{
	GfxEmitCommand(GE_CMD_PPRIM, Primitive & 3);
}

void PlatformGfxDrawClear(int Flags)
{
	if (!GfxListIsOpen())
		return;
	int Width, Height;
	ClearArea(&Width, &Height);
	uint32_t Colour, Depth, Stencil;
	PlatformGfxGetClearValues(&Colour, &Depth, &Stencil);
	// The stencil is written through the colour's alpha.
	Colour = (Colour & 0xFFFFFF) | (Stencil << 24);

	uint32_t Bytes = PlatformGfxClearVertexBytes(Flags);
	uint32_t Block = PlatformGfxGetMemory(Bytes);
	if (!Block)
		return;
	int Count = (int)(Bytes / sizeof(FClearVertex));
	uint8_t* Out = (uint8_t*)GfxWordPtr(Block);
	for (int i = 0; i < Count; i += 2)
	{
		int X0 = (Flags & GFX_CLEAR_FAST) ? (i / 2) * FAST_CLEAR_STRIP : 0;
		int X1 = (Flags & GFX_CLEAR_FAST) ? X0 + FAST_CLEAR_STRIP : Width;
		// Cuts the last strip at the area's edge: at width 480 it runs from 448 to 480, not to
		// 512.
		X1 = X1 < Width ? X1 : Width;
		FClearVertex Pair[2] = {{Colour, (int16_t)X0, 0, (uint16_t)Depth, 0}, {Colour, (int16_t)X1, (int16_t)Height, (uint16_t)Depth, 0}};
		memcpy(Out + (size_t)i * sizeof(FClearVertex), Pair, sizeof(Pair));
	}
	// The mask keeps GFX_CLEAR_FAST out of the command: flags 0x17 give the argument 0x701.
	GfxEmitCommand(GE_CMD_CLEAR, ((uint32_t)(Flags & 7) << 8) | 1);
	PlatformGfxDrawArray(GFX_SPRITES, GFX_CLEAR_VERTEX_TYPE, Count, 0, Block);
	// Ends clear mode, so that draws appended later are ordinary ones again.
	GfxEmitCommand(GE_CMD_CLEAR, 0);
}

void PlatformGfxSprite2D(int X, int Y, uint32_t DestSize, int U, int V, uint32_t SourceSize, int Z)
{
	uint32_t Block = PlatformGfxGetMemory(2 * sizeof(FSpriteVertex));
	if (!Block)
		return;
	int DestWidth = (int)(DestSize & 0xFFFF), DestHeight = (int)(DestSize >> 16);
	int SourceWidth = (int)(SourceSize & 0xFFFF), SourceHeight = (int)(SourceSize >> 16);
	// Two opposite corners: GfxSize(32, 16) at (10, 20) ends at (42, 36).
	FSpriteVertex Pair[2] = {
		{(uint16_t)U, (uint16_t)V, (int16_t)X, (int16_t)Y, (uint16_t)Z},
		{(uint16_t)(U + SourceWidth), (uint16_t)(V + SourceHeight), (int16_t)(X + DestWidth), (int16_t)(Y + DestHeight), (uint16_t)Z},
	};
	memcpy(GfxWordPtr(Block), Pair, sizeof(Pair));
	PlatformGfxDrawArray(GFX_SPRITES, GFX_SPRITE_VERTEX_TYPE, 2, 0, Block);
}
