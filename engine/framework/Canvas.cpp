/*
 * Turns a canvas's draw state and tile requests into textured rectangles queued in a batcher.
 * Update must run first each frame, since it makes the batcher, refreshes its matrices and render
 * interface, and supplies the blend object without which PrepareTile refuses to draw. DrawTile and
 * DrawTileRotated both pass their material through PrepareTile, then hand corners and a packed
 * colour to the batcher. All canvases share one blend object, so a change of style or texture
 * flushes the queue before that object is altered.
 */
#include "engine/framework/Canvas.h"
#include "core/base/Memory.h"
#include "core/base/OutputDevice.h"
#include "core/math/Coords.h"
#include "engine/game_engine/ClientLink.h"
#include "engine/game_engine/GlobalTempObjects.h"
#include "engine/render/CanvasUtil.h"
#include "engine/render/MaterialModifiers.h"
#include "engine/render/Texture.h"
#include "platform/ImageSection.h"

#include <cmath>

IMPLEMENT_CLASS(UCanvas, "Engine", "Canvas", 8)

#define NATIVE_MEMBER_CLASS UCanvas
#define NATIVE_MEMBER_NAME "Canvas"
#define NATIVE_MEMBER_FILE "engine/framework/CanvasMembers.inc"
#include "core/object/NativeMemberRows.inc"

ENGINE_IMAGE_DATA BYTE GMirrorRotatedTiles = 0;

namespace
{
	// The blend object every canvas draws textures through, made on first
	// use; a garbage collection clears it (it is a global temporary
	// object) and the next frame makes it again.
	ENGINE_IMAGE_DATA UFinalBlend* CanvasBlendObject = nullptr;

	// The horizontal display scale the scene renderer shares.
	constexpr FLOAT DISPLAY_SCALE_X = 1.f;

	// Blend option bits of UFinalBlend::BlendFlags that a tile sets.
	constexpr DWORD BLEND_CLEARED_BITS = UFinalBlend::bWriteDepth | UFinalBlend::bTestDepth | UFinalBlend::bTwoSided;

	// A float colour part as a byte: floor(value x 255), clamped.
	BYTE ColourByte(FLOAT Value)
	{
		const FLOAT F = std::floor(Value * 255.f);
		// The clamp comes before the cast because converting an out-of-range float to a byte is
		// undefined. F != F holds only for NaN, which becomes 0. A Value of 0.5 gives 127.5,
		// floored to 127; 1.2 gives 306, clamped to 255.
		return (BYTE)(F < 0.f || F != F ? 0.f : (F > 255.f ? 255.f : F));
	}

	// The batcher's colour word: red, green, blue, alpha from the lowest
	// byte up.
	DWORD ColourWord(const FCanvasColour& C)
	{
		return (DWORD)ColourByte(C.R) | (DWORD)ColourByte(C.G) << 8 | (DWORD)ColourByte(C.B) << 16 | (DWORD)ColourByte(C.A) << 24;
	}

	// The same as an engine colour (0xAARRGGBB), which the transformed
	// tile takes.
	DWORD EngineColour(const FCanvasColour& C)
	{
		// Red and blue trade places compared with ColourWord: opaque red is 0xFFFF0000 here and
		// 0xFF0000FF there, so the two words are not interchangeable.
		return (DWORD)ColourByte(C.B) | (DWORD)ColourByte(C.G) << 8 | (DWORD)ColourByte(C.R) << 16 | (DWORD)ColourByte(C.A) << 24;
	}

	// The offsets sit in row 3 because points are row vectors multiplied from the left. In a
	// product A * B, A therefore acts first, which the matrix products below rely on.
	FMatrix Translation(FLOAT X, FLOAT Y)
	{
		FMatrix M = IdentityMatrix;
		M.M[3][0] = X;
		M.M[3][1] = Y;
		return M;
	}
} // namespace

void UCanvas::Destroy()
{
	StockTinyFontName = FString();
	StockSmallFontName = FString();
	StockMediumFontName = FString();
	UObject::Destroy();
}

void UCanvas::Init(UObject* InViewport)
{
	Viewport = InViewport;
	// Font and Name are references, so the loop writes straight into the canvas's own stock font
	// fields.
	struct FStock
	{
		UFont*& Font;
		FString& Name;
		const TCHAR* Size;
	};
	FStock Stock[3] = {{StockTinyFont, StockTinyFontName, "Tiny"}, {StockSmallFont, StockSmallFontName, "Small"},
		{StockMediumFont, StockMediumFontName, "Medium"}};
	for (FStock& S : Stock)
	{
		// A size whose font the configuration does not name takes the
		// fall-back font as a font that cannot be loaded does.
		S.Font = S.Name.IsEmpty() ? nullptr : Cast<UFont>(LoadObjectByName(UFont::GetClassObject(), nullptr, *S.Name, nullptr, 2));
		if (!S.Font)
		{
			GlobalLog->Logf("Could not load stock %s font %s", S.Size, *S.Name);
			S.Font = Cast<UFont>(FindObjectByName(UFont::GetClassObject(), ANY_PACKAGE, "DefaultFont"));
		}
	}
}

void UCanvas::Update()
{
	if (UCanvas* Defaults = (UCanvas*)GetClass()->GetDefaultObject())
	{
		// Script or drawing code may have changed any of these during the last frame; copying them
		// from the class's default object keeps such changes from carrying over.
		CurrentFont = Defaults->CurrentFont;
		LetterSpacing = Defaults->LetterSpacing;
		LineSpacing = Defaults->LineSpacing;
		OriginX = Defaults->OriginX;
		OriginY = Defaults->OriginY;
		CursorX = Defaults->CursorX;
		CursorY = Defaults->CursorY;
		DrawStyle = Defaults->DrawStyle;
		DrawColour = Defaults->DrawColour;
		LineHeight = Defaults->LineHeight;
	}
	CanvasFlags &= ~(bCenterText | bFrameOption);
	Depth = 1.f;

	INT SizeX = 0, SizeY = 0;
	ClientLink->GetViewportSize(Viewport, SizeX, SizeY);
	ClipWidth = (FLOAT)SizeX * DISPLAY_SCALE_X;
	ScreenWidth = FloatToIntTruncate(ClipWidth);
	ClipHeight = (FLOAT)SizeY;
	ScreenHeight = FloatToIntTruncate(ClipHeight);

	FRenderInterface* Interface = ClientLink->GetViewportRenderInterface(Viewport);
	if (!Batcher)
		Batcher = new (EC_EngineNew) FCanvasUtil(ScreenWidth, ScreenHeight, Interface);
	// Pixel centres onto the clip square, y down on screen.
	const FLOAT W = (FLOAT)ScreenWidth, H = (FLOAT)ScreenHeight;
	FMatrix Scale = IdentityMatrix;
	Scale.M[0][0] = W != 0.f ? 2.f / W : 0.f;
	Scale.M[1][1] = H != 0.f ? -2.f / H : 0.f;
	// Moves the middle of the screen to zero, then scales. At a width of 800, x = 0.5 becomes -400
	// and then -1, while x = 800.5 becomes 1. The negative y scale puts the top row at +1.
	Batcher->ScreenToClip = Translation(-W / 2.f - 0.5f, -H / 2.f - 0.5f) * Scale;
	Batcher->ClipToScreen = Batcher->ScreenToClip.Inverse();
	// The batcher outlives the frame, so the interface is stored again here and not only given to
	// the constructor.
	Batcher->RenderInterface = Interface;

	LastStyle = 0;
	// PrepareTile rejects a null material, so null never equals the next one and the first texture
	// of the frame always counts as a change.
	LastMaterial = nullptr;

	// A reference from an object system that has since been dropped does
	// not hold the object either.
	if (!IsValidObject(CanvasBlendObject) || !CanvasBlendObject->IsA(UFinalBlend::GetClassObject()))
	{
		CanvasBlendObject = (UFinalBlend*)ConstructObject(UFinalBlend::GetClassObject(), GetTransientPackage(), FName(), OF_Transient);
		// Registers the address of the pointer, not the object, so that the collection can reset
		// this variable and the check above then notices.
		AddGlobalTempObject((UObject**)&CanvasBlendObject);
	}
	BlendWrapper = CanvasBlendObject;
}

// Beyond the box itself this moves the origin to its corner and the cursor back to zero.
// ScreenWidth and ScreenHeight keep the size of the whole viewport.
void UCanvas::SetClip(INT X, INT Y, INT Width, INT Height)
{
	CursorX = 0.f;
	CursorY = 0.f;
	OriginX = (FLOAT)X;
	OriginY = (FLOAT)Y;
	ClipWidth = (FLOAT)Width;
	ClipHeight = (FLOAT)Height;
}

void UCanvas::SetDrawColour(BYTE R, BYTE G, BYTE B, BYTE A)
{
	DrawColour = FColor(R, G, B, A);
}

void UCanvas::SetCursorPosition(FLOAT X, FLOAT Y)
{
	CursorX = X;
	CursorY = Y;
}

void UCanvas::SetOrigin(FLOAT X, FLOAT Y)
{
	OriginX = X;
	OriginY = Y;
}

FCanvasColour UCanvas::DrawColourFloats() const
{
	return FCanvasColour{DrawColour.R / 255.f, DrawColour.G / 255.f, DrawColour.B / 255.f, DrawColour.A / 255.f};
}

void UCanvas::FlushBatcher()
{
	if (Batcher)
		Batcher->Flush();
}

UMaterial* UCanvas::PrepareTile(UMaterial* Material)
{
	if (!Batcher || !Material || !BlendWrapper)
		return nullptr;
	UTexture* Texture = Cast<UTexture>(Material);
	if (!Texture)
		return Material;
	// Queued tiles refer to the shared blend object, not to a copy of its settings. They must be
	// drawn before the object changes, or they would appear with the new texture and style.
	if (DrawStyle != LastStyle || Material != LastMaterial)
	{
		Batcher->Flush();
		LastStyle = DrawStyle;
		LastMaterial = Material;
	}
	UFinalBlend* Blend = BlendWrapper;
	Blend->Material = Texture;
	Blend->BlendFlags &= ~BLEND_CLEARED_BITS;
	auto AlphaTest = [Blend](bool On) {
		if (On)
			Blend->BlendFlags |= UFinalBlend::bAlphaTest;
		else
			Blend->BlendFlags &= ~UFinalBlend::bAlphaTest;
	};
	// Styles 3, 4 and 7 leave AlphaRef alone because they switch the alpha test off. Styles 0 and
	// 1 take their settings from the texture's own flags, the others from the style alone.
	switch (DrawStyle)
	{
	case 0:
	case 1:
		Blend->FrameBufferBlending = (Texture->TextureFlags & TEXF_Alpha) ? 2 : 0;
		AlphaTest((Texture->TextureFlags & TEXF_Masked) != 0);
		Blend->AlphaRef = 127;
		break;
	case 2:
		Blend->FrameBufferBlending = 0;
		AlphaTest(true);
		Blend->AlphaRef = 127;
		break;
	case 3:
		Blend->FrameBufferBlending = 4;
		AlphaTest(false);
		break;
	case 4:
		Blend->FrameBufferBlending = 1;
		AlphaTest(false);
		break;
	case 5:
		Blend->FrameBufferBlending = 2;
		AlphaTest(true);
		Blend->AlphaRef = 0;
		break;
	case 6:
		Blend->FrameBufferBlending = 6;
		AlphaTest(true);
		Blend->AlphaRef = 0;
		break;
	case 7:
		Blend->FrameBufferBlending = 5;
		AlphaTest(false);
		break;
	default:
		break;
	}
	return DrawStyle == 255 ? Material : Blend;
}

void UCanvas::DrawTile(UMaterial* Material, const FCanvasColour& Colour, const FCanvasColour& Fog, DWORD Flags, FLOAT X, FLOAT Y, FLOAT XL,
	FLOAT YL, FLOAT U, FLOAT V, FLOAT UL, FLOAT VL, FLOAT InDepth)
{
	(void)Fog;
	(void)Flags;
	(void)InDepth;
	UMaterial* Drawn = PrepareTile(Material);
	if (!Drawn)
		return;
	// The batcher takes opposite corners, not sizes: X = 10 with XL = 20 spans 10 to 30, and U =
	// 32 with UL = 64 spans 32 to 96.
	Batcher->DrawTile(Drawn, ColourWord(Colour), 0, X, Y, X + XL, Y + YL, U, V, U + UL, V + VL);
}

void UCanvas::DrawTileRotated(UMaterial* Material, const FCanvasColour& Colour, const FCanvasColour& Fog, const FRotator& Rotation, FLOAT X,
	FLOAT Y, FLOAT XL, FLOAT YL, FLOAT U, FLOAT V, FLOAT UL, FLOAT VL, FLOAT InDepth, FLOAT PivotX, FLOAT PivotY)
{
	(void)Fog;
	(void)InDepth;
	UMaterial* Drawn = PrepareTile(Material);
	if (!Drawn)
		return;
	// The mirror line is the tile's middle measured from the pivot, because TileTransform mirrors
	// while the pivot is at zero. With Y = 100, YL = 40 and PivotY = 110 it is 10.
	const FMatrix Transform = TileTransform(Rotation, Y + YL * 0.5f - PivotY, PivotX, PivotY);
	Batcher->DrawTransformedTile(Drawn, EngineColour(Colour), Transform, X, Y, X + XL, Y + YL, U, V, U + UL, V + VL);
}

FMatrix UCanvas::TileTransform(const FRotator& Rotation, FLOAT MirrorLine, FLOAT PivotX, FLOAT PivotY)
{
	FMatrix Transform = FrameMatrix(Rotation, FVector(0.f, 0.f, 0.f));
	if (GMirrorRotatedTiles)
	{
		FMatrix Mirror = IdentityMatrix;
		Mirror.M[1][1] = -1.f;
		// Together with the -1 above, this maps y to 2 * MirrorLine - y. For a line at 10, -10
		// goes to 30; with the pivot at 110 and no turn, the tile's top edge at 100 lands on its
		// bottom edge at 140.
		Mirror.M[3][1] = 2.f * MirrorLine;
		Transform = Transform * Mirror;
	}
	// Brings the pivot to zero, turns and mirrors, then moves it back. A pivot of (0, 0) needs
	// neither move, as both would be identities.
	if (PivotX != 0.f || PivotY != 0.f)
		Transform = Translation(-PivotX, -PivotY) * Transform * Translation(PivotX, PivotY);
	return Transform;
}

FRenderInterface* UCanvas::FrameInterface() const
{
	return Batcher ? Batcher->RenderInterface : nullptr;
}
