/*
 * Collects 2D drawing (tiles, lines, quads, text and loose triangles) into batches of screen
 * vertices and hands each batch to the render interface. Every drawing call first names its
 * primitive type and material through BeginPrimitive, which flushes the pending batch when either
 * changes, then appends vertices and raises PrimitiveCount. Flush draws what has gathered and
 * empties the batch; the destructor flushes the rest. Text ends up as one tile per glyph. Lines
 * share one white material, built on first use and kept at file scope.
 */
#include "engine/render/CanvasUtil.h"
#include "core/math/Color.h"
#include "engine/render/BitmapMaterial.h"
#include "engine/render/CanvasFont.h"
#include "engine/render/MaterialModifiers.h"
#include "engine/render/RenderInterface.h"
#include "engine/render/SolidColorTexture.h"
#include "platform/ImageSection.h"

#include <cmath>
#include <cstring>

namespace
{
	// The line material's three parts, kept alive by the root set.
	struct FCanvasLineObjects
	{
		FSolidColorTexture* White;
		UProxyBitmapMaterial* Proxy;
		UFinalBlend* Blend;
	};
	ENGINE_IMAGE_DATA FCanvasLineObjects CanvasLine = {};

	// Depth of lines: in front of everything drawn.
	constexpr _WORD LINE_DEPTH = 0xFFFF;

	// Floor, saturated into 16 bits' range of 32-bit values and then cut
	// to 16 bits as the vertex holds it.
	SWORD Floor16(FLOAT Value)
	{
		// Floor, unlike a plain cast, takes -0.5 to -1 and not 0. The cut to 16 bits wraps: 40000
		// becomes -25536.
		return (SWORD)(_WORD)(DWORD)FloatToIntTruncate(std::floor(Value));
	}

	// Depth 0..1 as the vertex's: 1 - z over the 16-bit range, clamped.
	_WORD QuadDepth(FLOAT Z)
	{
		// Nearer is larger: z 0 gives 65535, z 0.25 gives 49151 and z 1 gives 0.
		const INT D = FloatToIntTruncate(std::floor((1.f - Z) * 65535.f));
		return (_WORD)(D < 0 ? 0 : (D > 0xFFFF ? 0xFFFF : D));
	}

	void SetVertex(FCanvasVertex& V, FLOAT U, FLOAT TexV, const BYTE Colour[4], FLOAT X, FLOAT Y, _WORD Z)
	{
		V.U = Floor16(U);
		V.V = Floor16(TexV);
		memcpy(V.Colour, Colour, 4);
		V.X = Floor16(X);
		V.Y = Floor16(Y);
		V.Z = Z;
	}

	// Lowest byte first: 0x11223344 gives 44, 33, 22, 11. DrawTransformedTile takes bits 16 to 23
	// first instead, so one colour value does not suit both.
	void ColourBytes(DWORD Colour, BYTE Out[4])
	{
		for (INT i = 0; i < 4; i++)
			Out[i] = (BYTE)(Colour >> (8 * i));
	}
} // namespace

FCanvasUtil::FCanvasUtil(INT Width, INT Height, FRenderInterface* Interface)
	: RenderInterface(Interface),
	  CacheId(MakeRenderResourceCacheId(RRK_CanvasBatcher))
{
	ScreenMatrices(Width, Height, ScreenToClip, ClipToScreen);
}

// For row vectors: moves the screen's centre to the origin, then scales to -1..1 with y turned
// upwards. At width 640, x 0.5 gives (0.5 - 320 - 0.5) x 2 / 640 = -1 and x 640.5 gives 1. Width
// and Height divide, so neither may be zero.
void FCanvasUtil::ScreenMatrices(INT Width, INT Height, FMatrix& OutScreenToClip, FMatrix& OutClipToScreen)
{
	const FLOAT W = (FLOAT)Width, H = (FLOAT)Height;
	FMatrix Translate = IdentityMatrix, Scale = IdentityMatrix;
	Translate.M[3][0] = -W / 2.f - 0.5f;
	Translate.M[3][1] = -H / 2.f - 0.5f;
	Translate.M[3][2] = 1.f;
	Scale.M[0][0] = 2.f / W;
	Scale.M[1][1] = -2.f / H;
	OutScreenToClip = Translate * Scale;
	OutClipToScreen = OutScreenToClip.Inverse();
}

FCanvasUtil::~FCanvasUtil()
{
	// Draws the last batch, so the render interface and the batch's material must still exist
	// here.
	Flush();
}

INT ScreenVertexComponents(FVertexComponent* Out)
{
	Out[0] = FVertexComponent{4, 1};
	Out[1] = FVertexComponent{1, 3};
	Out[2] = FVertexComponent{3, 5};
	return 3;
}

INT FCanvasUtil::GetComponents(FVertexComponent* Out)
{
	return ScreenVertexComponents(Out);
}

// Dest needs room for the whole batch, Vertices.Num vertices.
void FCanvasUtil::GetStreamData(void* Dest)
{
	if (Vertices.Num)
		memcpy(Dest, Vertices.GetData(), (size_t)Vertices.Num * sizeof(FCanvasVertex));
}

// Lends the batch's own storage without copying; the pointer holds only until vertices are added.
// A negative FirstVertex counts as 0.
void FCanvasUtil::GetRawStreamData(void** Dest, INT FirstVertex)
{
	*Dest = Vertices.GetData() + (FirstVertex > 0 ? FirstVertex : 0);
}

void FCanvasUtil::SetRenderViewport(INT Width, INT Height, FRenderInterface* Interface)
{
	if (Interface)
		Interface->SetViewport(0, 0, Width, Height);
}

void FCanvasUtil::BeginPrimitive(INT Type, UMaterial* InMaterial)
{
	if (Type == PrimitiveType && InMaterial == Material)
		return;
	// Must come before the new type and material are stored, since Flush draws the old vertices
	// with the old pair.
	Flush();
	PrimitiveType = Type;
	Material = InMaterial;
}

void FCanvasUtil::Flush()
{
	if (PrimitiveCount < 1)
		return;
	// Without an interface the batch is dropped undrawn, but still emptied below.
	if (RenderInterface)
	{
		const INT BaseVertex = RenderInterface->SetDynamicStream(this);
		RenderInterface->SetLighting(0, 1, 0, 0);
		RenderInterface->SetCanvasMaterial(Material);
		RenderInterface->SetIndexBuffer(nullptr, 0);
		RenderInterface->DrawDynamic2D(PrimitiveType, BaseVertex, PrimitiveCount, 0, Vertices.Num - 1);
	}
	// The storage stays for the next batch.
	Vertices.Num = 0;
	// Type and material stay set, so a following draw with the same pair starts filling the batch
	// at once.
	PrimitiveCount = 0;
}

// A tile is two vertices, its opposite corners, and counts as one primitive. With Half, a channel
// of 201 becomes 100; an alpha of 201 becomes 100 and then 200.
void FCanvasUtil::DrawTile(UMaterial* InMaterial, DWORD Colour, UBOOL Half, FLOAT X1, FLOAT Y1, FLOAT X2, FLOAT Y2, FLOAT U1, FLOAT V1, FLOAT U2, FLOAT V2)
{
	BeginPrimitive(5, InMaterial);
	BYTE Bytes[4];
	for (INT i = 0; i < 4; i++)
	{
		FLOAT F = (FLOAT)(BYTE)(Colour >> (8 * i)) / 255.f * 255.f;
		if (Half)
			F *= 0.5f;
		F = std::floor(F);
		Bytes[i] = (BYTE)(F < 0.f ? 0.f : (F > 255.f ? 255.f : F));
	}
	// A halved alpha is doubled again: the incoming alpha, even.
	if (Half)
		Bytes[3] = (BYTE)(Bytes[3] * 2);
	const INT First = Vertices.Add(2);
	SetVertex(Vertices[First], U1, V1, Bytes, X1, Y1, 0);
	SetVertex(Vertices[First + 1], U2, V2, Bytes, X2, Y2, 0);
	PrimitiveCount++;
}

void FCanvasUtil::DrawLine(DWORD Colour, FLOAT X1, FLOAT Y1, FLOAT X2, FLOAT Y2)
{
	// The material is plain white, so the line's look comes from the vertex colour and the texel
	// position can stay 0, 0.
	BeginPrimitive(4, CanvasLineMaterial());
	BYTE Bytes[4];
	ColourBytes(Colour, Bytes);
	const INT First = Vertices.Add(2);
	SetVertex(Vertices[First], 0.f, 0.f, Bytes, X1, Y1, LINE_DEPTH);
	SetVertex(Vertices[First + 1], 0.f, 0.f, Bytes, X2, Y2, LINE_DEPTH);
	PrimitiveCount++;
}

void FCanvasUtil::DrawTransformedTile(UMaterial* InMaterial, DWORD Colour, const FMatrix& Transform, FLOAT X1, FLOAT Y1, FLOAT X2, FLOAT Y2, FLOAT U1, FLOAT V1, FLOAT U2, FLOAT V2)
{
	// 0xAARRGGBB: red, green, blue, alpha.
	const BYTE Bytes[4] = {(BYTE)(Colour >> 16), (BYTE)(Colour >> 8), (BYTE)Colour, (BYTE)(Colour >> 24)};
	// Corners (x1, y1), (x2, y1), (x1, y2), (x2, y2) at z 1, w 1, as row
	// vectors through the matrix; no division by w.
	const FLOAT CX[4] = {X1, X2, X1, X2}, CY[4] = {Y1, Y1, Y2, Y2};
	const FLOAT CU[4] = {U1, U2, U1, U2}, CV[4] = {V1, V1, V2, V2};
	FLOAT TX[4], TY[4], TZ[4];
	for (INT c = 0; c < 4; c++)
	{
		FLOAT Out[3];
		// With z and w both 1, rows 2 and 3 are added whole: an identity matrix with 10 in M[3][0]
		// takes x 5 to 15.
		for (INT j = 0; j < 3; j++)
			Out[j] = CX[c] * Transform.M[0][j] + CY[c] * Transform.M[1][j] + Transform.M[2][j] + Transform.M[3][j];
		TX[c] = Out[0], TY[c] = Out[1], TZ[c] = Out[2];
	}
	BeginPrimitive(0, InMaterial);
	// Two triangles sharing the diagonal from corner 0 to 3, both wound the same way.
	static const INT Order[6] = {0, 1, 3, 0, 3, 2};
	const INT First = Vertices.Add(6);
	for (INT i = 0; i < 6; i++)
	{
		const INT c = Order[i];
		SetVertex(Vertices[First + i], CU[c], CV[c], Bytes, TX[c], TY[c], QuadDepth(TZ[c]));
	}
	PrimitiveCount += 2;
}

void FCanvasUtil::DrawQuad(const FCanvasQuad& Quad)
{
	BeginPrimitive(0, Quad.Material);
	FLOAT X[4], Y[4];
	memcpy(X, Quad.X, sizeof(X));
	memcpy(Y, Quad.Y, sizeof(Y));
	// An axis-aligned quad is given by corners 0 and 3 alone: (10, 20) and (50, 60) make corner 1
	// (10, 60) and corner 2 (50, 20). Corners 1 and 2 are numbered the other way round from
	// DrawTransformedTile, hence the different order below.
	if (Quad.AxisAligned)
	{
		X[1] = X[0], Y[1] = Y[3];
		X[2] = X[3], Y[2] = Y[0];
	}
	const _WORD Z = QuadDepth(Quad.Z);
	BYTE Bytes[4];
	ColourBytes(Quad.Colour, Bytes);
	// Corner 0, 2, 3 and 0, 3, 1, with the texels of their corners.
	static const INT Order[6] = {0, 2, 3, 0, 3, 1};
	const FLOAT CU[4] = {Quad.U0, Quad.U0, Quad.U1, Quad.U1}, CV[4] = {Quad.V0, Quad.V1, Quad.V0, Quad.V1};
	const INT First = Vertices.Add(6);
	for (INT i = 0; i < 6; i++)
	{
		const INT c = Order[i];
		SetVertex(Vertices[First + i], CU[c], CV[c], Bytes, X[c], Y[c], Z);
	}
	PrimitiveCount += 2;
}

namespace
{
	// The glyph a text byte stands for: through the font's remap when it
	// has one (values of 256 and above become 127, bytes without an entry
	// a space), else the byte itself.
	INT GlyphIndex(FCanvasFont& Font, BYTE Char)
	{
		if (!Font.HasRemap())
			return Char;
		INT Mapped = 0;
		if (!Font.Remap(Char, Mapped))
			return ' ';
		return Mapped >= 0 && Mapped < 256 ? Mapped : 127;
	}

	// Glyph Index when the font can draw it: inside the glyph table, on a
	// page that exists.
	bool DrawableGlyph(FCanvasFont& Font, INT Index, FCanvasGlyph& Out, UMaterial*& Page)
	{
		if (Index < 0 || Index >= Font.GlyphCount())
			return false;
		Out = Font.Glyph(Index);
		if (Out.Page >= Font.PageCount() || Out.USize < 0 || Out.VSize < 0)
			return false;
		Page = Font.Page(Out.Page);
		return Page != nullptr;
	}
}

void FCanvasUtil::DrawGlyph(FCanvasFont& Font, INT Index, FLOAT X, FLOAT Y, DWORD Colour, INT Width, INT& Advance)
{
	FCanvasGlyph G;
	UMaterial* Page = nullptr;
	// Set before the early return, so a glyph that cannot be drawn takes no room.
	Advance = 0;
	if (!DrawableGlyph(Font, Index, G, Page))
		return;
	// Width crops the glyph, as pixels and texels are cut alike; a negative one means the full
	// width. A 12 wide glyph with Width 8 shows its left 8 columns and still advances by 12.
	const INT W = Width >= 0 && Width < G.USize ? Width : G.USize;
	DrawTile(Page, Colour, 0, X, Y, X + (FLOAT)W, Y + (FLOAT)G.VSize, (FLOAT)G.StartU, (FLOAT)G.StartV, (FLOAT)(G.StartU + W), (FLOAT)(G.StartV + G.VSize));
	Advance = G.USize;
}

// Answers the width advanced in pixels, not counting X; a null text gives 0.
INT FCanvasUtil::DrawString(FLOAT X, FLOAT Y, const ANSICHAR* Text, FCanvasFont& Font, DWORD Colour)
{
	INT Cursor = 0;
	for (const BYTE* P = (const BYTE*)Text; P && *P; P++)
	{
		INT Advance = 0;
		if (*P == '&')
		{
			// A single '&' at the end of the text marks nothing and is not drawn.
			if (!P[1])
				break;
			if (P[1] != '&')
			{
				// The marked character, then an underscore under it as wide
				// as the narrower of the two; one advance for both.
				P++;
				const INT Marked = GlyphIndex(Font, *P);
				DrawGlyph(Font, Marked, X + (FLOAT)Cursor, Y, Colour, -1, Advance);
				if (Advance)
				{
					INT Underscore = 0;
					FCanvasGlyph G;
					UMaterial* Page = nullptr;
					const INT Under = GlyphIndex(Font, '_');
					// The underscore's own advance is thrown away, so only its width matters here.
					const INT Width = DrawableGlyph(Font, Under, G, Page) && G.USize < Advance ? G.USize : Advance;
					DrawGlyph(Font, Under, X + (FLOAT)Cursor, Y, Colour, Width, Underscore);
				}
				Cursor += Advance;
				continue;
			}
		}
		DrawGlyph(Font, GlyphIndex(Font, *P), X + (FLOAT)Cursor, Y, Colour, -1, Advance);
		Cursor += Advance;
	}
	return Cursor;
}

// Copies the texture's properties once, so a texture that changes size or format needs another
// call. The proxy keeps the bare pointer, and Texture must not be null.
void SetProxyTexture(UProxyBitmapMaterial* Proxy, FTexture* Texture)
{
	Proxy->TextureResource = Texture;
	Proxy->Format = Texture->GetFormat();
	Proxy->UWrapMode = Texture->GetUClamp();
	Proxy->VWrapMode = Texture->GetVClamp();
	Proxy->USize = Proxy->UClampSize = Texture->GetWidth();
	Proxy->VSize = Proxy->VClampSize = Texture->GetHeight();
	// The whole part of the base-2 logarithm: 256 and 300 both give 8. The width must be at least
	// 1.
	Proxy->USizeLog2 = (BYTE)std::ilogb((double)Texture->GetWidth());
	Proxy->VSizeLog2 = (BYTE)std::ilogb((double)Texture->GetHeight());
}

UMaterial* CanvasLineMaterial()
{
	// Objects of an object system that has since gone are made again.
	if (UObject::IsValidObject(CanvasLine.Blend) && CanvasLine.Blend->IsA(UFinalBlend::GetClassObject()))
		return CanvasLine.Blend;
	UClass* ProxyClass = UProxyBitmapMaterial::GetClassObject();
	UClass* BlendClass = UFinalBlend::GetClassObject();
	if (!ProxyClass || !BlendClass)
		return nullptr;
	UObject* Outer = UObject::GetTransientPackage();
	UProxyBitmapMaterial* Proxy = (UProxyBitmapMaterial*)UObject::ConstructObject(ProxyClass, Outer, FName(), 0);
	UFinalBlend* Blend = (UFinalBlend*)UObject::ConstructObject(BlendClass, Outer, FName(), 0);
	if (!Proxy || !Blend)
		return nullptr;
	// Made only after both objects exist, so the failing returns above leave no texture behind.
	FSolidColorTexture* White = new (EC_EngineNew) FSolidColorTexture(0xFFFFFFFF);
	SetProxyTexture(Proxy, White);
	Blend->Material = Proxy;
	UObject::AddToRoot(Proxy);
	UObject::AddToRoot(Blend);
	// Stored last, so a build that fails part way is tried again at the next call.
	CanvasLine = FCanvasLineObjects{White, Proxy, Blend};
	return Blend;
}

void ForgetCanvasLineMaterial()
{
	// Only the pointers are cleared; nothing is deleted or taken off the root set. The next
	// CanvasLineMaterial call builds a new set.
	CanvasLine = FCanvasLineObjects{};
}

FCanvasVertex BatchVertex(FLOAT X, FLOAT Y, FLOAT Z, FLOAT U, FLOAT V, const FColor& Colour)
{
	const BYTE Bytes[4] = {Colour.R, Colour.G, Colour.B, Colour.A};
	FCanvasVertex Out{};
	SetVertex(Out, U, V, Bytes, X, Y, QuadDepth(Z));
	return Out;
}

// The corners must not refer into Batch.Vertices, because a flush or Add can reuse or move that
// storage before they are copied.
void AddBatchTriangle(FCanvasUtil& Batch, UMaterial* Material, const FCanvasVertex& A, const FCanvasVertex& B, const FCanvasVertex& C)
{
	Batch.BeginPrimitive(PT_TriangleList, Material);
	const INT First = Batch.Vertices.Add(3);
	Batch.Vertices[First] = A;
	Batch.Vertices[First + 1] = B;
	Batch.Vertices[First + 2] = C;
	Batch.PrimitiveCount++;
}
