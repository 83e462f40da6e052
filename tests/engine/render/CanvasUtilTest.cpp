// The canvas batcher as the render interface sees it (a recording
// interface notes each call and the vertices of each draw), its vertices,
// batching and matrices; and the two small render resources with the
// cache ids they share.
#include "core/serialize/MemoryArchive.h"
#include "engine/render/BitmapMaterial.h"
#include "engine/render/CanvasFont.h"
#include "engine/render/CanvasUtil.h"
#include "engine/render/MaterialModifiers.h"
#include "engine/render/NullRenderInterface.h"
#include "engine/render/RawIndexBuffer.h"
#include "engine/render/SolidColorTexture.h"
#include "tests/engine/render/MaterialFixture.h"

#include <string>
#include <vector>

namespace
{
	struct FCanvasDraw
	{
		INT Type, BaseVertex, Count, MaxIndex;
		UMaterial* Material;
		std::vector<FCanvasVertex> Vertices;
	};

	// Notes the calls a flush makes, in order, and copies each draw's
	// vertices through the stream's copy operation.
	class FCanvasRecorder : public FNullRenderInterface
	{
	public:
		std::vector<std::string> Calls;
		std::vector<FCanvasDraw> Draws;
		FVertexStream* Stream = nullptr;
		UMaterial* CanvasMaterial = nullptr;
		INT ViewportWidth = 0, ViewportHeight = 0;

		INT SetDynamicStream(FVertexStream* InStream) override
		{
			Calls.push_back("stream");
			Stream = InStream;
			return 0;
		}
		void SetLighting(UBOOL On, INT Value, INT Unused, UBOOL Extra) override
		{
			Calls.push_back("lighting " + std::to_string(On) + std::to_string(Value) + std::to_string(Unused) + std::to_string(Extra));
		}
		UBOOL SetCanvasMaterial(UMaterial* Material) override
		{
			Calls.push_back("material");
			CanvasMaterial = Material;
			return 1;
		}
		INT SetIndexBuffer(FIndexBuffer* Buffer, INT Base) override
		{
			Calls.push_back(Buffer || Base ? "indices" : "no indices");
			return 0;
		}
		void SetViewport(INT X, INT Y, INT Width, INT Height) override
		{
			Calls.push_back("viewport " + std::to_string(X) + std::to_string(Y));
			ViewportWidth = Width;
			ViewportHeight = Height;
		}
		void DrawDynamic2D(INT Type, INT BaseVertex, INT Count, INT MinIndex, INT MaxIndex) override
		{
			(void)MinIndex;
			Calls.push_back("draw");
			FCanvasDraw D{Type, BaseVertex, Count, MaxIndex, CanvasMaterial, {}};
			D.Vertices.resize((size_t)Stream->GetSize() / sizeof(FCanvasVertex));
			Stream->GetStreamData(D.Vertices.data());
			Draws.push_back(D);
		}
	};

	class CanvasUtilTest : public testing::Test
	{
	protected:
		UPackage* Pkg = nullptr;
		FCanvasRecorder Recorder;
		void SetUp() override { Pkg = StartMaterialTest(); }
		void TearDown() override
		{
			ForgetCanvasLineMaterial();
			StopMaterialTest();
		}
	};

	void ExpectVertex(const FCanvasVertex& V, int U, int TexV, int X, int Y, int Z, const char* Where)
	{
		EXPECT_EQ(V.U, U) << Where;
		EXPECT_EQ(V.V, TexV) << Where;
		EXPECT_EQ(V.X, X) << Where;
		EXPECT_EQ(V.Y, Y) << Where;
		EXPECT_EQ(V.Z, Z) << Where;
	}
} // namespace

// A flush hands the batch to the interface as its dynamic stream, with
// lighting off, the batch's material and no indices, in one 2D draw of the
// batch's type and count; the batch is then empty but keeps its storage.
// A flush of nothing calls nothing.
TEST_F(CanvasUtilTest, FlushDrawsTheBatchInOneCall)
{
	UMaterial* Mat = NewMaterial<UProxyBitmapMaterial>(Pkg);
	FCanvasUtil Canvas(480, 272, &Recorder);
	Canvas.Flush();
	EXPECT_TRUE(Recorder.Calls.empty());
	Canvas.DrawTile(Mat, 0xFFFFFFFF, 0, 0.f, 0.f, 8.f, 8.f, 0.f, 0.f, 8.f, 8.f);
	Canvas.DrawTile(Mat, 0xFFFFFFFF, 0, 8.f, 0.f, 16.f, 8.f, 0.f, 0.f, 8.f, 8.f);
	EXPECT_TRUE(Recorder.Calls.empty());
	const INT Storage = Canvas.Vertices.Max;
	Canvas.Flush();
	EXPECT_EQ(Recorder.Calls, (std::vector<std::string>{"stream", "lighting 0100", "material", "no indices", "draw"}));
	ASSERT_EQ(Recorder.Draws.size(), 1u);
	EXPECT_EQ(Recorder.Draws[0].Type, 5);
	EXPECT_EQ(Recorder.Draws[0].Count, 2);
	EXPECT_EQ(Recorder.Draws[0].MaxIndex, 3);
	EXPECT_EQ(Recorder.Draws[0].Material, Mat);
	EXPECT_EQ(Recorder.Draws[0].Vertices.size(), 4u);
	EXPECT_EQ(Canvas.PrimitiveCount, 0);
	EXPECT_EQ(Canvas.Vertices.Num, 0);
	EXPECT_EQ(Canvas.Vertices.Max, Storage);
	Canvas.Flush();
	EXPECT_EQ(Recorder.Draws.size(), 1u);
}

// Batches end on a change of type or material: two tiles with one
// material are one draw; a tile, a line and a tile are three; a change of
// material alone flushes too. Destruction draws what is left.
TEST_F(CanvasUtilTest, BatchesEndOnTypeOrMaterialChange)
{
	UMaterial* A = NewMaterial<UProxyBitmapMaterial>(Pkg);
	UMaterial* B = NewMaterial<UProxyBitmapMaterial>(Pkg);
	{
		FCanvasUtil Canvas(480, 272, &Recorder);
		Canvas.DrawTile(A, 0xFFFFFFFF, 0, 0.f, 0.f, 1.f, 1.f, 0.f, 0.f, 1.f, 1.f);
		Canvas.DrawTile(A, 0xFFFFFFFF, 0, 0.f, 0.f, 1.f, 1.f, 0.f, 0.f, 1.f, 1.f);
		Canvas.DrawLine(0xFF00FF00, 0.f, 0.f, 5.f, 5.f);
		Canvas.DrawTile(A, 0xFFFFFFFF, 0, 0.f, 0.f, 1.f, 1.f, 0.f, 0.f, 1.f, 1.f);
		Canvas.DrawTile(B, 0xFFFFFFFF, 0, 0.f, 0.f, 1.f, 1.f, 0.f, 0.f, 1.f, 1.f);
		EXPECT_EQ(Recorder.Draws.size(), 3u);
	}
	ASSERT_EQ(Recorder.Draws.size(), 4u);
	const INT Types[4] = {5, 4, 5, 5}, Counts[4] = {2, 1, 1, 1};
	for (int i = 0; i < 4; i++)
	{
		EXPECT_EQ(Recorder.Draws[i].Type, Types[i]) << i;
		EXPECT_EQ(Recorder.Draws[i].Count, Counts[i]) << i;
	}
	EXPECT_EQ(Recorder.Draws[3].Material, B);
}

// Tile vertices: corners and texels floored (towards minus infinity),
// depth 0; each colour byte passes through a float; with the half flag the
// channels are halved and alpha is kept even.
TEST_F(CanvasUtilTest, TileVerticesFloorAndHalveTheirColour)
{
	FCanvasUtil Canvas(480, 272, &Recorder);
	Canvas.DrawTile(nullptr, 0xFFFFFFFF, 1, -0.5f, 1.5f, 10.99f, -3.2f, 2.7f, -0.1f, 5.f, 6.f);
	Canvas.DrawTile(nullptr, 0x81402010, 1, 0.f, 0.f, 1.f, 1.f, 0.f, 0.f, 1.f, 1.f);
	Canvas.DrawTile(nullptr, 0x81402010, 0, 0.f, 0.f, 1.f, 1.f, 0.f, 0.f, 1.f, 1.f);
	Canvas.Flush();
	ASSERT_EQ(Recorder.Draws.size(), 1u);
	const std::vector<FCanvasVertex>& V = Recorder.Draws[0].Vertices;
	ASSERT_EQ(V.size(), 6u);
	ExpectVertex(V[0], 2, -1, -1, 1, 0, "first corner");
	ExpectVertex(V[1], 5, 6, 10, -4, 0, "second corner");
	const struct
	{
		size_t Vertex;
		BYTE Bytes[4];
	} Colours[] = {{0, {127, 127, 127, 254}}, {2, {8, 16, 32, 128}}, {4, {0x10, 0x20, 0x40, 0x81}}};
	for (const auto& C : Colours)
		EXPECT_EQ(memcmp(V[C.Vertex].Colour, C.Bytes, 4), 0) << C.Vertex;
}

// Lines draw at the front (depth 0xFFFF) with texel 0, the colour's bytes
// as given, through the line material: a final blend over a proxy of a
// white 1 x 1 texture, made once and kept.
TEST_F(CanvasUtilTest, LinesUseTheSharedWhiteMaterial)
{
	FCanvasUtil Canvas(480, 272, &Recorder);
	Canvas.DrawLine(0x80112233, 1.5f, 2.5f, -3.5f, 4.f);
	Canvas.Flush();
	ASSERT_EQ(Recorder.Draws.size(), 1u);
	const std::vector<FCanvasVertex>& V = Recorder.Draws[0].Vertices;
	ASSERT_EQ(V.size(), 2u);
	ExpectVertex(V[0], 0, 0, 1, 2, 0xFFFF, "start");
	ExpectVertex(V[1], 0, 0, -4, 4, 0xFFFF, "end");
	const BYTE Bytes[4] = {0x33, 0x22, 0x11, 0x80};
	EXPECT_EQ(memcmp(V[0].Colour, Bytes, 4), 0);

	UMaterial* Line = Recorder.Draws[0].Material;
	ASSERT_NE(Line, nullptr);
	ASSERT_TRUE(Line->IsA(UFinalBlend::GetClassObject()));
	UMaterial* Inner = ((UFinalBlend*)Line)->Material;
	ASSERT_NE(Inner, nullptr);
	ASSERT_TRUE(Inner->IsA(UProxyBitmapMaterial::GetClassObject()));
	UProxyBitmapMaterial* Proxy = (UProxyBitmapMaterial*)Inner;
	ASSERT_NE(Proxy->TextureResource, nullptr);
	EXPECT_EQ(*(DWORD*)((FTexture*)Proxy->TextureResource)->GetRawTextureData(0), 0xFFFFFFFFu);
	EXPECT_EQ(Proxy->Format, TF_RGBA8);
	EXPECT_EQ(Proxy->USize, 1);
	EXPECT_EQ(Proxy->VClampSize, 1);
	EXPECT_EQ(Proxy->USizeLog2, 0);
	EXPECT_EQ(CanvasLineMaterial(), Line);
	// Kept through a garbage collection.
	UObject::CollectGarbage(0);
	EXPECT_TRUE(UObject::IsValidObject(Line));
	EXPECT_EQ(CanvasLineMaterial(), Line);
}

// Quads: two triangles (corners 0, 2, 3 and 0, 3, 1) with their corners'
// texels at depth (1 - z) x 65535; with the axis-aligned flag corners 1
// and 2 come from corners 0 and 3. Transformed tiles: the corners through
// the matrix and the engine colour's bytes reordered to red first.
TEST_F(CanvasUtilTest, QuadsAndTransformedTilesBecomeTriangles)
{
	FCanvasUtil Canvas(480, 272, &Recorder);
	FCanvasQuad Q{};
	const float X[4] = {10.f, 999.f, 999.f, 50.f}, Y[4] = {20.f, 999.f, 999.f, 60.f};
	memcpy(Q.X, X, sizeof(X));
	memcpy(Q.Y, Y, sizeof(Y));
	Q.Z = 0.5f;
	Q.Colour = 0x04030201;
	Q.U0 = 1.f, Q.V0 = 2.f, Q.U1 = 3.f, Q.V1 = 4.f;
	Q.AxisAligned = 1;
	Canvas.DrawQuad(Q);
	FMatrix M = IdentityMatrix;
	M.M[0][0] = 2.f;   // x doubled
	M.M[3][1] = 100.f; // y moved
	M.M[2][2] = 0.25f; // z 1 becomes 0.25
	Canvas.DrawTransformedTile(nullptr, 0x80112233, M, 1.f, 2.f, 3.f, 4.f, 0.f, 0.f, 8.f, 9.f);
	Canvas.Flush();
	ASSERT_EQ(Recorder.Draws.size(), 1u);
	EXPECT_EQ(Recorder.Draws[0].Type, 0);
	EXPECT_EQ(Recorder.Draws[0].Count, 4);
	const std::vector<FCanvasVertex>& V = Recorder.Draws[0].Vertices;
	ASSERT_EQ(V.size(), 12u);
	const int Z = 32767; // floor(0.5 x 65535)
	ExpectVertex(V[0], 1, 2, 10, 20, Z, "quad corner 0");
	ExpectVertex(V[1], 3, 2, 50, 20, Z, "quad corner 2");
	ExpectVertex(V[2], 3, 4, 50, 60, Z, "quad corner 3");
	ExpectVertex(V[5], 1, 4, 10, 60, Z, "quad corner 1");
	const BYTE QuadBytes[4] = {1, 2, 3, 4};
	EXPECT_EQ(memcmp(V[5].Colour, QuadBytes, 4), 0);

	const int TZ = 49151; // floor(0.75 x 65535)
	ExpectVertex(V[6], 0, 0, 2, 102, TZ, "tile (x1, y1)");
	ExpectVertex(V[7], 8, 0, 6, 102, TZ, "tile (x2, y1)");
	ExpectVertex(V[8], 8, 9, 6, 104, TZ, "tile (x2, y2)");
	ExpectVertex(V[11], 0, 9, 2, 104, TZ, "tile (x1, y2)");
	const BYTE TileBytes[4] = {0x11, 0x22, 0x33, 0x80};
	EXPECT_EQ(memcmp(V[6].Colour, TileBytes, 4), 0);
}

// The matrices map pixel centres to clip space: the top-left pixel's
// centre to (-1, 1), the far corner's to (1, -1), and back.
TEST_F(CanvasUtilTest, ScreenAndClipMatricesAreInverse)
{
	FCanvasUtil Canvas(480, 272, &Recorder);
	auto Apply = [](const FMatrix& M, float X, float Y, float* Out) {
		for (int j = 0; j < 2; j++)
			Out[j] = X * M.M[0][j] + Y * M.M[1][j] + M.M[3][j];
	};
	float C[2], S[2];
	Apply(Canvas.ScreenToClip, 0.5f, 0.5f, C);
	EXPECT_FLOAT_EQ(C[0], -1.f);
	EXPECT_FLOAT_EQ(C[1], 1.f);
	Apply(Canvas.ScreenToClip, 480.5f, 272.5f, C);
	EXPECT_FLOAT_EQ(C[0], 1.f);
	EXPECT_FLOAT_EQ(C[1], -1.f);
	Apply(Canvas.ClipToScreen, 0.f, 0.f, S);
	EXPECT_FLOAT_EQ(S[0], 240.5f);
	EXPECT_FLOAT_EQ(S[1], 136.5f);
	Canvas.SetRenderViewport(480, 272, &Recorder);
	EXPECT_EQ(Recorder.Calls.back(), "viewport 00");
	EXPECT_EQ(Recorder.ViewportWidth, 480);
	EXPECT_EQ(Recorder.ViewportHeight, 272);
}

// Run-time resources take consecutive counter values with their kind in
// the low byte: textures 0xE0, the batcher 0xE1, index buffers 0xE2.
TEST_F(CanvasUtilTest, RuntimeResourcesShareTheCacheIdCounter)
{
	const QWORD Next = RenderResourceCacheCounterValue();
	FSolidColorTexture Solid(0x11223344);
	FCanvasUtil Canvas(480, 272, &Recorder);
	FRawIndexBuffer Indices;
	EXPECT_EQ(Solid.GetCacheId(), Next * 256 + 0xE0);
	EXPECT_EQ(Canvas.GetCacheId(), (Next + 1) * 256 + 0xE1);
	EXPECT_EQ(Indices.GetCacheId(), (Next + 2) * 256 + 0xE2);
	EXPECT_EQ(Solid.GetRevision(), 1);
	EXPECT_EQ(Indices.GetRevision(), 1);

	// The solid texture: one RGBA8 texel of its colour's bytes from the
	// lowest up, no palette.
	EXPECT_EQ(Solid.GetWidth() * Solid.GetHeight() * Solid.GetNumMips(), 1);
	EXPECT_EQ(Solid.GetFormat(), TF_RGBA8);
	EXPECT_EQ(Solid.GetTextureInterface(), &Solid);
	EXPECT_EQ(Solid.GetCubemapInterface(), nullptr);
	BYTE Texel[4] = {};
	Solid.GetTextureData(0, Texel, 4, TF_RGBA8, 0);
	const BYTE Want[4] = {0x44, 0x33, 0x22, 0x11};
	EXPECT_EQ(memcmp(Texel, Want, 4), 0);
	FColor Palette[2] = {FColor(1, 2, 3, 4), FColor(5, 6, 7, 8)};
	Solid.GetPaletteColors(Palette, 2);
	EXPECT_EQ(Palette[1].A, 0);
}

// An index buffer stores a compact count and its indices, and before
// licensee version 9 a trailing word: stored with version 8 it is four
// bytes longer, and both read back. A count larger than the bytes left is
// refused with the buffer left empty.
TEST_F(CanvasUtilTest, IndexBufferStoresItsIndicesByLicenseeVersion)
{
	FRawIndexBuffer Source;
	for (_WORD i : {5, 6, 7})
		Source.Indices.AddItem(i);
	size_t Sizes[2];
	for (INT Licensee : {8, 9})
	{
		TArray<BYTE> Bytes;
		FBufferWriter Writer(Bytes);
		Writer.LicenseeVer = Licensee;
		Writer << Source;
		Sizes[Licensee - 8] = (size_t)Bytes.Num;
		FBufferReader Reader(Bytes.GetData(), Bytes.Num);
		Reader.LicenseeVer = Licensee;
		FRawIndexBuffer Loaded;
		Reader << Loaded;
		EXPECT_FALSE(Reader.IsError) << Licensee;
		EXPECT_EQ(Reader.Tell(), Bytes.Num) << Licensee;
		ASSERT_EQ(Loaded.Indices.Num, 3) << Licensee;
		EXPECT_EQ(Loaded.Indices[2], 7) << Licensee;
		EXPECT_EQ(Loaded.GetSize(), 6);
	}
	EXPECT_EQ(Sizes[0], Sizes[1] + 4);

	const BYTE Lying[] = {40, 1, 0, 2, 0};
	FBufferReader Reader(Lying, sizeof(Lying));
	FRawIndexBuffer Loaded;
	Loaded.Indices.AddItem(9);
	Reader << Loaded;
	EXPECT_TRUE(Reader.IsError);
	EXPECT_EQ(Loaded.Indices.Num, 0);
}

namespace
{
	// Glyphs for "a" to "d" (widths 5 to 8), "_" (width 6) and "&" (width
	// 9), 10 pixels high, on page 0; glyph 200 on a page the font lacks.
	// With a remap, "b" has no entry and "c" maps past 255.
	class FCanvasTestFont : public FCanvasFont
	{
	public:
		UMaterial* PageMaterial = nullptr;
		bool WithRemap = false;
		UBOOL HasRemap() override { return WithRemap; }
		UBOOL Remap(BYTE Char, INT& Mapped) override
		{
			if (Char == 'b')
				return 0;
			Mapped = Char == 'c' ? 300 : Char;
			return 1;
		}
		INT GlyphCount() override { return 256; }
		FCanvasGlyph Glyph(INT Index) override
		{
			FCanvasGlyph G;
			G.StartU = Index, G.StartV = 1, G.VSize = 10;
			if (Index >= 'a' && Index <= 'd')
				G.USize = 5 + Index - 'a';
			else if (Index == '_')
				G.USize = 6;
			else if (Index == '&')
				G.USize = 9;
			else if (Index == ' ' || Index == 127)
				G.USize = 3;
			G.Page = Index == 200 ? 1 : 0;
			return G;
		}
		INT PageCount() override { return 1; }
		UMaterial* Page(INT Index) override { return Index == 0 ? PageMaterial : nullptr; }
	};
} // namespace

// Text: each drawable glyph is a tile at the cursor, which then moves by
// its width; "&" draws the next character and an underscore under it (as
// wide as the narrower of the two) with one advance; "&&" draws "&"; a
// closing "&" ends the text; glyphs outside the font's tables are skipped
// without moving the cursor; a remap turns missing entries into spaces and
// values past 255 into glyph 127.
TEST_F(CanvasUtilTest, StringsDrawTheirGlyphsAndUnderlineMarkedCharacters)
{
	FCanvasTestFont Font;
	Font.PageMaterial = NewMaterial<UProxyBitmapMaterial>(Pkg);
	const struct
	{
		const char* Text;
		bool Remap;
		INT Width;
		std::vector<int> TileX;     // left edge of each tile, from x = 100
		std::vector<int> TileWidth; // its width
	} Cases[] = {
		{"abcd", false, 26, {100, 105, 111, 118}, {5, 6, 7, 8}},
		{"&abcd", false, 26, {100, 100, 105, 111, 118}, {5, 5, 6, 7, 8}},
		{"&d", false, 8, {100, 100}, {8, 6}},
		{"&&b", false, 9 + 6, {100, 109, 109}, {9, 6, 6}},
		{"ab&", false, 11, {100, 105}, {5, 6}},
		{"a\xC8"
		 "b",
			false, 11, {100, 105}, {5, 6}},
		{"abc", true, 5 + 3 + 3, {100, 105, 108}, {5, 3, 3}},
	};
	for (const auto& C : Cases)
	{
		Font.WithRemap = C.Remap;
		Recorder.Draws.clear();
		FCanvasUtil Canvas(480, 272, &Recorder);
		EXPECT_EQ(Canvas.DrawString(100.f, 20.f, C.Text, Font, 0xFFFFFFFF), C.Width) << C.Text;
		Canvas.Flush();
		std::vector<int> X, W;
		for (const FCanvasDraw& D : Recorder.Draws)
			for (size_t v = 0; v + 1 < D.Vertices.size(); v += 2)
			{
				X.push_back(D.Vertices[v].X);
				W.push_back(D.Vertices[v + 1].X - D.Vertices[v].X);
				EXPECT_EQ(D.Vertices[v + 1].U - D.Vertices[v].U, W.back()) << C.Text;
				EXPECT_EQ(D.Vertices[v + 1].Y - D.Vertices[v].Y, 10) << C.Text;
			}
		EXPECT_EQ(X, C.TileX) << C.Text;
		EXPECT_EQ(W, C.TileWidth) << C.Text;
	}
}
