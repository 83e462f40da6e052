// The render interface's draw paths as the command words and the vertex
// and index data they leave in the frame list: primitive mapping, the
// indexed and unindexed conversions, the raw and 2D draws, patch strips,
// colour sprites and the 2D vertex builders.
#include "engine/render/RawIndexBuffer.h"
#include "platform/graphics/GfxDrawing.h"
#include "platform/graphics/GfxStates.h"
#include "render_psp/PSPVertexFormats.h"
#include "tests/render_psp/PSPDrawFixture.h"

namespace
{
	// Positions (three floats and a spare word) and a colour: 20 bytes a
	// vertex; vertex i at (i, 2i, 3i) in colour 0xFF000000 + i.
	void FillPositionColour(FDrawTestStream& S, int Count)
	{
		S.Stride = 20;
		S.Components = {{4, 1}, {1, 3}};
		for (int i = 0; i < Count; i++)
		{
			const float P[4] = {(float)i, 2.f * i, 3.f * i, 0.f};
			S.Put(i * 20, P);
			S.Put(i * 20 + 16, 0xFF000000u + (uint32_t)i);
		}
	}

	struct FPrimitiveCase
	{
		INT Type;
		INT Count;
		uint32_t GEPrimitive;
		uint32_t Vertices;
	};
	// Ten of each shape, and the engine's own numbers passed through.
	const FPrimitiveCase PrimitiveCases[] = {
		{PT_TriangleList, 10, GFX_TRIANGLES, 30},
		{PT_TriangleStrip, 10, GFX_TRIANGLE_STRIP, 12},
		{PT_TriangleFan, 10, GFX_TRIANGLE_FAN, 12},
		{PT_LineList, 10, GFX_LINES, 20},
		{PT_SpriteList, 10, GFX_SPRITES, 20},
		{3, 7, GFX_TRIANGLES, 7},
	};
} // namespace

// Every engine primitive becomes its graphics-engine primitive with the
// vertex count of its shape, both in the unindexed draw and in the raw
// draw, which once drew strips as points. Types that are no primitive, and
// negative counts, draw nothing.
TEST_F(PSPDrawTest, PrimitivesMapToTheirShapesInEveryPath)
{
	FDrawTestStream S;
	FillPositionColour(S, 40);
	Lock();
	RI->SetStaticStream(&S);
	RI->SetIndexBuffer(nullptr, 0);
	for (const FPrimitiveCase& C : PrimitiveCases)
	{
		Take();
		RI->DrawPrimitive(C.Type, 0, C.Count, 0, 0);
		FSeenList Seen = Take();
		ASSERT_EQ(Seen.Draws.size(), 1u) << C.Type;
		EXPECT_EQ(Seen.Draws[0].Primitive(), C.GEPrimitive) << C.Type;
		EXPECT_EQ(Seen.Draws[0].Count(), C.Vertices) << C.Type;
		EXPECT_EQ(Seen.Draws[0].VertexType, PSP_VERTEX_UNINDEXED_NO_TEXTURE);

		RI->DrawPrimitiveRaw(C.Type, 0x123, C.Count);
		Seen = Take();
		ASSERT_EQ(Seen.Draws.size(), 1u) << C.Type;
		EXPECT_EQ(Seen.Draws[0].Primitive(), C.GEPrimitive) << C.Type;
		EXPECT_EQ(Seen.Draws[0].Count(), C.Vertices) << C.Type;
		EXPECT_EQ(Seen.Draws[0].VertexType, 0x123u);
		// The raw draw copies the stream whole.
		EXPECT_EQ(memcmp(Seen.Draws[0].VertexData<BYTE>(), S.Bytes.data(), S.Bytes.size()), 0);
	}
	// Unindexed, the raw draw reads no further than the stream's copy:
	// 40 vertices of 20 bytes in the caller's format.
	RI->DrawPrimitiveRaw(PT_TriangleList, 0x123, 20);
	FSeenList Raw = Take();
	ASSERT_EQ(Raw.Draws.size(), 1u);
	EXPECT_EQ(Raw.Draws[0].Count(), 40u);
	for (INT Type : {7, -1, 9})
	{
		RI->DrawPrimitive(Type, 0, 3, 0, 0);
		RI->DrawPrimitiveRaw(Type, 0x123, 3);
	}
	RI->DrawPrimitive(PT_TriangleList, 0, -2, 0, 0);
	EXPECT_TRUE(Take().Draws.empty());
	Unlock();
}

// The raw draw reads a bound buffer's indices where they lie: it draws no
// more of them than the buffer holds, in the width the caller's vertex
// type gives them.
TEST_F(PSPDrawTest, RawIndexedDrawReadsNoFurtherThanItsIndices)
{
	FDrawTestStream S;
	FillPositionColour(S, 40);
	FRawIndexBuffer I;
	I.Indices.Add(6);
	for (int i = 0; i < 6; i++)
		I.Indices[i] = (_WORD)i;
	const struct
	{
		INT Count;
		DWORD IndexBits;
		uint32_t Drawn;
	} Cases[] = {{1, GFX_INDEX_16BIT, 3}, {2, GFX_INDEX_16BIT, 6}, {10, GFX_INDEX_16BIT, 6}, {10, GFX_INDEX_8BIT, 12}};
	Lock();
	RI->SetStaticStream(&S);
	RI->SetIndexBuffer(&I, 0);
	for (const auto& C : Cases)
	{
		Take();
		RI->DrawPrimitiveRaw(PT_TriangleList, 0x11C | C.IndexBits, C.Count);
		FSeenList Seen = Take();
		ASSERT_EQ(Seen.Draws.size(), 1u) << C.Count;
		EXPECT_EQ(Seen.Draws[0].Count(), C.Drawn) << C.Count;
		EXPECT_EQ(Seen.Draws[0].IndexData(), (const uint16_t*)I.Indices.GetData());
	}
	Unlock();
}

// The unindexed draw converts from the first vertex on: texture floats (or
// 16-bit texels / 4096) when the stream has them, the colour, or white
// without one, and the position; lighting follows the interface's switch.
// A draw reaching past the stream's vertices draws nothing.
TEST_F(PSPDrawTest, UnindexedDrawConvertsItsVertices)
{
	FDrawTestStream S;
	FillPositionColour(S, 8);
	Lock();
	RI->SetStaticStream(&S);
	RI->SetIndexBuffer(nullptr, 0);
	RI->SetLighting(1, 0, 0, 0);
	RI->DrawPrimitive(PT_LineList, 2, 1, 0, 0);
	FSeenList Seen = Take();
	ASSERT_EQ(Seen.Draws.size(), 1u);
	EXPECT_TRUE(Seen.Has(GeWord(GE_CMD_LTE, 1)));
	const uint32_t* V = Seen.Draws[0].VertexData<uint32_t>();
	const float Second[3] = {3.f, 6.f, 9.f};
	EXPECT_EQ(V[0], 0xFF000002u);
	EXPECT_EQ(V[4], 0xFF000003u);
	EXPECT_EQ(memcmp(&V[5], Second, 12), 0);

	// Without colour: white. With 16-bit texture coordinates: floats.
	FDrawTestStream T;
	T.Stride = 20;
	T.Components = {{6, 5}, {4, 1}};
	for (int i = 0; i < 3; i++)
	{
		const uint16_t UV[2] = {(uint16_t)(4096 * i), 2048};
		const float P[4] = {1.f, 2.f, 3.f, 0.f};
		T.Put(i * 20, UV);
		T.Put(i * 20 + 4, P);
	}
	RI->SetStaticStream(&T);
	RI->SetLighting(0, 0, 0, 0);
	RI->DrawPrimitive(PT_TriangleList, 0, 1, 0, 0);
	Seen = Take();
	ASSERT_EQ(Seen.Draws.size(), 1u);
	EXPECT_TRUE(Seen.Has(GeWord(GE_CMD_LTE, 0)));
	EXPECT_EQ(Seen.Draws[0].VertexType, PSP_VERTEX_UNINDEXED);
	const float* F = Seen.Draws[0].VertexData<float>();
	EXPECT_EQ(F[6 + 0], 1.f);
	EXPECT_EQ(F[6 + 1], 0.5f);
	EXPECT_EQ(Seen.Draws[0].VertexData<uint32_t>()[6 + 2], 0xFFFFFFFFu);
	EXPECT_EQ(F[6 + 5], 3.f);

	RI->DrawPrimitive(PT_TriangleList, 1, 1, 0, 0);
	EXPECT_TRUE(Take().Draws.empty());
	Unlock();
}

// The indexed draw copies the indices from the first one and converts
// every vertex from the index base on into texture floats, colour, float
// normal and float position, skipping the second texture set; the vertex
// type says which are present and takes 16-bit indices.
TEST_F(PSPDrawTest, IndexedDrawCopiesIndicesAndConvertsVertices)
{
	// Position 16 bytes, normal bytes 4, colour 4, texels 4, second set 8.
	FDrawTestStream S;
	S.Stride = 36;
	S.Components = {{4, 1}, {9, 2}, {1, 3}, {6, 5}, {3, 6}};
	S.Bytes.assign(6 * 36, 0);
	for (int i = 0; i < 6; i++)
	{
		const float P[4] = {10.f * i, 1.f, 2.f, 0.f};
		const int8_t N[4] = {(int8_t)-i, 5, 127, 0};
		const uint16_t UV[2] = {(uint16_t)(1024 * i), 8192};
		S.Put(i * 36, P);
		S.Put(i * 36 + 16, N);
		S.Put(i * 36 + 20, 0xAA000000u + (uint32_t)i);
		S.Put(i * 36 + 24, UV);
	}
	FDrawTestIndices I;
	I.Indices = {9, 9, 0, 1, 2, 3, 2, 1};
	Lock();
	RI->SetStaticStream(&S);
	RI->SetIndexBuffer(&I, 2);
	RI->DrawPrimitive(PT_TriangleList, 2, 2, 0, 0);
	FSeenList Seen = Take();
	ASSERT_EQ(Seen.Draws.size(), 1u);
	const FSeenDraw& D = Seen.Draws[0];
	EXPECT_EQ(D.VertexType, (uint32_t)(GFX_INDEX_16BIT | GFX_VERTEX_32BITF | GFX_NORMAL_32BITF | GFX_COLOUR_8888 | GFX_TEXTURE_32BITF));
	EXPECT_EQ(D.Primitive(), (uint32_t)GFX_TRIANGLES);
	ASSERT_EQ(D.Count(), 6u);
	EXPECT_EQ(std::vector<uint16_t>(D.IndexData(), D.IndexData() + 6), (std::vector<uint16_t>{0, 1, 2, 3, 2, 1}));
	// Vertex 1 of the draw is stream vertex 3 (index base 2): 36 bytes.
	const BYTE* V = D.VertexData<BYTE>() + 36;
	float UV[2], Normal[3], Position[3];
	uint32_t Colour;
	memcpy(UV, V, 8);
	memcpy(&Colour, V + 8, 4);
	memcpy(Normal, V + 12, 12);
	memcpy(Position, V + 24, 12);
	EXPECT_EQ(UV[0], 0.75f);
	EXPECT_EQ(UV[1], 2.f);
	EXPECT_EQ(Colour, 0xAA000003u);
	EXPECT_EQ(Normal[0], -3.f);
	EXPECT_EQ(Normal[2], 127.f);
	EXPECT_EQ(Position[0], 30.f);
	// The list copy is the one read: the buffer may change at once.
	I.Indices[2] = 3;
	EXPECT_EQ(D.IndexData()[0], 0);

	// An index past the vertices, or indices past the buffer's end, draw
	// nothing.
	RI->DrawPrimitive(PT_TriangleList, 0, 1, 0, 0);
	RI->DrawPrimitive(PT_TriangleList, 4, 2, 0, 0);
	EXPECT_TRUE(Take().Draws.empty());
	Unlock();
}

// A dynamic stream is read as it is when bound: binding it again after
// its vertices changed draws the new ones.
TEST_F(PSPDrawTest, DynamicStreamsAreReadAsBound)
{
	FDrawTestStream S;
	FillPositionColour(S, 3);
	FDrawTestIndices I;
	I.Indices = {0, 1, 2};
	Lock();
	float FirstX[2];
	for (int Pass = 0; Pass < 2; Pass++)
	{
		const float P[4] = {Pass ? 7.f : 3.f, 0.f, 0.f, 0.f};
		S.Put(0, P);
		RI->SetDynamicStream(&S);
		RI->SetIndexBuffer(&I, 0);
		RI->DrawPrimitive(PT_TriangleList, 0, 1, 0, 2);
		FSeenList Seen = Take();
		ASSERT_EQ(Seen.Draws.size(), 1u);
		FirstX[Pass] = Seen.Draws[0].VertexData<float>()[1];
	}
	EXPECT_EQ(FirstX[0], 3.f);
	EXPECT_EQ(FirstX[1], 7.f);
	Unlock();
}

// The trails and beams draw from index buffers that live as long as the
// draw call, whose copy of the indices is freed as it returns and may be
// filled again by the next draw's: each list draws the indices its
// buffer held, which the list keeps.
TEST_F(PSPDrawTest, DynamicIndicesOutliveTheirBuffer)
{
	FDrawTestStream S;
	FillPositionColour(S, 3);
	const std::vector<_WORD> Orders[2] = {{2, 0, 1}, {0, 1, 2}};
	Lock();
	for (const std::vector<_WORD>& Order : Orders)
	{
		FDrawTestIndices I;
		I.Indices = Order;
		RI->SetDynamicStream(&S);
		RI->SetDynamicIndexBuffer(&I, 0);
		RI->DrawPrimitive(PT_TriangleList, 0, 1, 0, 2);
	}
	const FSeenList Seen = Take();
	ASSERT_EQ(Seen.Draws.size(), 2u);
	for (size_t d = 0; d < 2; d++)
		EXPECT_EQ(std::vector<_WORD>(Seen.Draws[d].IndexData(), Seen.Draws[d].IndexData() + 3), Orders[d]) << "draw " << d;
}

// A dynamic index buffer's indices are copied into the list too: the
// particle draws free their per-draw buffers before the graphics engine
// runs the frame's list.
TEST_F(PSPDrawTest, DynamicIndicesAreCopiedIntoTheList)
{
	FDrawTestStream S;
	FillPositionColour(S, 4);
	FDrawTestIndices I;
	I.Indices = {9, 0, 1, 2, 2, 1, 3};
	Lock();
	RI->SetDynamicStream(&S);
	RI->SetDynamicIndexBuffer(&I, 0);
	RI->DrawPrimitive(PT_TriangleList, 1, 2, 0, 3);
	void* Raw = nullptr;
	I.GetRawIndexData(&Raw);
	ASSERT_NE(Raw, nullptr);
	FSeenList Seen = Take();
	ASSERT_EQ(Seen.Draws.size(), 1u);
	const FSeenDraw& D = Seen.Draws[0];
	ASSERT_EQ(D.Count(), 6u);
	EXPECT_NE((const void*)D.IndexData(), (const BYTE*)Raw + 2);
	I.ReleaseRawIndexData();
	EXPECT_EQ(std::vector<uint16_t>(D.IndexData(), D.IndexData() + 6), (std::vector<uint16_t>{0, 1, 2, 2, 1, 3}));
	Unlock();
}

// The 2D draw copies the whole stream into the list and draws the mapped
// count in through mode with culling off, never more vertices than the
// stream holds.
TEST_F(PSPDrawTest, Dynamic2DDrawCopiesThroughModeVertices)
{
	FDrawTestStream S;
	S.Stride = 16;
	S.Bytes.assign(4 * 16, 0);
	for (int i = 0; i < 4; i++)
		S.Put(i * 16, (uint32_t)(0x01010101u * (uint32_t)i));
	Lock();
	RI->SetCullMode(0);
	RI->SetDynamicStream(&S);
	Take();
	RI->DrawDynamic2D(PT_SpriteList, 0, 2, 0, 3);
	FSeenList Seen = Take();
	ASSERT_EQ(Seen.Draws.size(), 1u);
	EXPECT_TRUE(Seen.Has(GeWord(GE_CMD_BCE, 0)));
	EXPECT_EQ(Seen.Draws[0].VertexType, PSP_VERTEX_SCREEN);
	EXPECT_EQ(Seen.Draws[0].Primitive(), (uint32_t)GFX_SPRITES);
	EXPECT_EQ(Seen.Draws[0].Count(), 4u);
	EXPECT_EQ(memcmp(Seen.Draws[0].VertexData<BYTE>(), S.Bytes.data(), 64), 0);
	RI->DrawDynamic2D(PT_TriangleList, 0, 2, 0, 5);
	Seen = Take();
	ASSERT_EQ(Seen.Draws.size(), 1u);
	EXPECT_EQ(Seen.Draws[0].Count(), 4u);
	Unlock();
}

// A strip of 2n vertices draws its n - 1 quads as 4 x 4 Bezier patches
// whose control points interpolate the quad's corners; a trailing single
// vertex or a lone pair adds nothing, so no patch reads past the stream.
// Count 0 records nothing at all.
TEST_F(PSPDrawTest, PatchStripDrawsOnlyTheQuadsItsVerticesHold)
{
	FDrawTestStream S;
	S.Stride = 32;
	S.Components = {{4, 1}};
	for (int i = 0; i < 7; i++)
	{
		// Pair p, side s: x = 30 s, y = 10 p; set 0 (s, p), set 1 (7, 7).
		const int Pair = i / 2, Side = i % 2;
		const float V[8] = {30.f * Side, 10.f * Pair, 5.f, 0.f, (float)Side, (float)Pair, 7.f, 7.f};
		S.Put(i * 32, V);
	}
	Lock();
	RI->SetStaticStream(&S);
	Take();
	RI->DrawPatchStrip(0, 0);
	EXPECT_TRUE(Take().Words.empty());
	const struct
	{
		INT First, Count;
		size_t Patches;
	} Cases[] = {{0, 2, 0}, {0, 4, 1}, {0, 5, 1}, {0, 6, 2}, {0, 7, 2}, {1, 6, 2}, {2, 6, 0}};
	for (const auto& C : Cases)
	{
		RI->DrawPatchStrip(C.First, C.Count);
		FSeenList Seen = Take();
		EXPECT_EQ(Seen.Draws.size(), C.Patches) << C.First << " " << C.Count;
		for (const FSeenDraw& D : Seen.Draws)
		{
			EXPECT_EQ(D.Command, (uint32_t)GE_CMD_BEZIER);
			EXPECT_EQ(D.VertexType, 0x183u);
			EXPECT_EQ(D.Argument, (4u << 8) | 4u);
		}
	}
	// The second patch of a six-vertex strip: pairs 1 and 2. Control
	// point (column 1, row 2): a third along the pair, two thirds on.
	RI->DrawPatchStrip(0, 6);
	FSeenList Seen = Take();
	ASSERT_EQ(Seen.Draws.size(), 2u);
	const float* P = Seen.Draws[1].VertexData<float>() + (2 * 4 + 1) * 5;
	EXPECT_NEAR(P[0], 1.f / 3.f, 1e-6);
	EXPECT_NEAR(P[1], 1.f + 2.f / 3.f, 1e-6);
	EXPECT_NEAR(P[2], 10.f, 1e-5);
	EXPECT_NEAR(P[3], 10.f + 20.f / 3.f, 1e-5);
	EXPECT_EQ(P[4], 5.f);
	// The plain pass's colours around the draw.
	EXPECT_TRUE(Seen.Has(GeWord(GE_CMD_AMC, 0xAFAFAF)));
	EXPECT_TRUE(Seen.Has(GeWord(GE_CMD_AMA, 0xAF)));
	// Each draw reads the vertices as they are now.
	S.Put(0, -4.f);
	RI->DrawPatchStrip(0, 4);
	Seen = Take();
	ASSERT_EQ(Seen.Draws.size(), 1u);
	EXPECT_EQ(Seen.Draws[0].VertexData<float>()[2], -4.f);
	Unlock();
}

// With distance fog the strip draws twice: its textured pass under a black
// fog, then the untextured fog layer under the real fog colour, texturing
// switched back on after it.
TEST_F(PSPDrawTest, FoggedPatchStripAddsTheFogLayer)
{
	FDrawTestStream S;
	S.Stride = 32;
	S.Bytes.assign(4 * 32, 0);
	Lock();
	RI->SetDistanceFog(1, 0xFF336699, 100.f, 500.f);
	RI->SetStaticStream(&S);
	Take();
	RI->DrawPatchStrip(0, 4);
	FSeenList Seen = Take();
	ASSERT_EQ(Seen.Draws.size(), 2u);
	const int BlackFog = Seen.Find(GE_CMD_FC);
	ASSERT_GE(BlackFog, 0);
	EXPECT_EQ(Seen.Words[BlackFog], GeWord(GE_CMD_FC, 0));
	const int RealFog = Seen.Find(GE_CMD_FC, BlackFog + 1);
	ASSERT_GE(RealFog, 0);
	EXPECT_EQ(Seen.Words[RealFog], GeWord(GE_CMD_FC, 0x336699));
	EXPECT_EQ(Seen.Words[RealFog + 1], GeWord(GE_CMD_FOG1, GeFloat24(-500.f)));
	const int TextureOff = Seen.Find(GE_CMD_TME, RealFog);
	ASSERT_GE(TextureOff, 0);
	EXPECT_EQ(Seen.Words[TextureOff], GeWord(GE_CMD_TME, 0));
	EXPECT_EQ(Seen.Words.back(), GeWord(GE_CMD_TME, 1));
	// The fog layer is added onto the textured pass: its draw comes after
	// the additive blend, with blending on.
	const int LayerBlend = Seen.Find(GE_CMD_ALPHA, Seen.Find(GE_CMD_BEZIER) + 1);
	ASSERT_GE(LayerBlend, 0);
	EXPECT_EQ(Seen.Words[LayerBlend], GeWord(GE_CMD_ALPHA, GFX_FACTOR_SRC_ALPHA | (GFX_FACTOR_FIX << 4)));
	const int LayerBlendOn = Seen.Find(GE_CMD_ABE, LayerBlend);
	ASSERT_GE(LayerBlendOn, 0);
	EXPECT_EQ(Seen.Words[LayerBlendOn], GeWord(GE_CMD_ABE, 1));
	EXPECT_LT(LayerBlendOn, Seen.Find(GE_CMD_BEZIER, RealFog));
	Unlock();
}

// Colour sprites: texturing off around one sprite draw of the copied
// vertices in the colour-only through-mode format.
TEST_F(PSPDrawTest, ColourSpritesDrawUntexturedFromAListCopy)
{
	struct
	{
		uint32_t Colour;
		int16_t X, Y, Z, Pad;
	} V[4] = {{0xFF0000FF, 1, 2, 0, 0}, {0xFF0000FF, 5, 6, 0, 0}, {0xFF00FF00, 7, 8, 0, 0}, {0xFF00FF00, 9, 9, 0, 0}};
	Lock();
	RI->DrawColorSprites(2, V);
	RI->DrawColorSprites(0, V);
	FSeenList Seen = Take();
	ASSERT_EQ(Seen.Draws.size(), 1u);
	EXPECT_EQ(Seen.Draws[0].VertexType, PSP_VERTEX_COLOUR_SPRITE);
	EXPECT_EQ(Seen.Draws[0].Count(), 4u);
	EXPECT_NE(Seen.Draws[0].Vertices & 0x0FFFFFFF, PlatformAddr32(V) & 0x0FFFFFFF);
	EXPECT_EQ(memcmp(Seen.Draws[0].VertexData<BYTE>(), V, sizeof(V)), 0);
	EXPECT_EQ(Seen.Words.front(), GeWord(GE_CMD_BASE, GeBaseArgument(Seen.Draws[0].Vertices)));
	EXPECT_TRUE(Seen.Has(GeWord(GE_CMD_TME, 0)));
	EXPECT_EQ(Seen.Words.back(), GeWord(GE_CMD_TME, 1));
	Unlock();
}

// The 2D builders: colour as 5650 with red in the low bits, coordinates
// cut to 16 bits, depth 0; quads as the triangles (1, 2, 3), (1, 3, 4).
TEST_F(PSPDrawTest, VertexBuildersFillScreenVertices)
{
	EXPECT_EQ(PackScreenColour(0xFFFF0000), 0x001F);
	EXPECT_EQ(PackScreenColour(0xFF00FF00), 0x07E0);
	EXPECT_EQ(PackScreenColour(0xFF0000FF), 0xF800);
	EXPECT_EQ(PackScreenColour(0x80402010), (0x10 >> 3) << 11 | (0x20 >> 2) << 5 | (0x40 >> 3));

	const FScreenCorner C[4] = {{1.9f, 2.f, 3.f, 4.f}, {-5.5f, 6.f, 7.f, 8.f}, {70000.f, 10.f, 11.f, 12.f}, {13.f, 14.f, 15.f, 16.f}};
	FScreenVertex Out[6];
	RI->BuildSpriteVertices(0xFFFF0000, Out, C, 0.5f);
	EXPECT_EQ(Out[0].X, 1);
	EXPECT_EQ(Out[0].U, 3);
	EXPECT_EQ(Out[1].X, -5);
	EXPECT_EQ(Out[1].Color, 0x001F);
	EXPECT_EQ(Out[1].Z, 0);
	RI->BuildTriangleVertices(0, Out, C, 0.f);
	EXPECT_EQ(Out[2].X, (int16_t)(uint16_t)70000);
	RI->BuildQuadVertices(0, Out, C, 0.f);
	const int Order[6] = {0, 1, 2, 0, 2, 3};
	for (int i = 0; i < 6; i++)
		EXPECT_EQ(Out[i].V, (SWORD)C[Order[i]].V) << i;
}
