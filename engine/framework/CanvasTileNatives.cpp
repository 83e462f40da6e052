// The canvas's script natives of tile drawing.
#include "core/script/NativeOperands.h"
#include "engine/framework/Canvas.h"
#include "engine/render/Material.h"

// Goes after a native's last operand read and before any early return, so the script stream is
// left past the call even when nothing is drawn.
#define P_FINISH Stack.SkipEndOfParms()

namespace
{
	// Natives are looked up by these strings, so a row's text must stay as script registration
	// spells it. The row of nulls closes the table.
	FNativeRow CanvasTileNatives[] = {
		{"intUCanvasexecDrawTile", &UCanvas::execDrawTile, nullptr},
		{"intUCanvasexecDrawTileClipped", &UCanvas::execDrawTileClipped, nullptr},
		{"intUCanvasexecDrawTileStretched", &UCanvas::execDrawTileStretched, nullptr},
		{"intUCanvasexecDrawTileScaled", &UCanvas::execDrawTileScaled, nullptr},
		{"intUCanvasexecDrawTileJustified", &UCanvas::execDrawTileJustified, nullptr},
		{"intUCanvasexecDrawTileRotated", &UCanvas::execDrawTileRotated, nullptr},
		{"intUCanvasexecDrawTileStretchedClip", &UCanvas::execDrawTileStretchedClip, nullptr},
		{"intUCanvasexecDrawTileTiledClip", &UCanvas::execDrawTileTiledClip, nullptr},
		{nullptr, nullptr, nullptr},
	};

	// The result is null when the object is not a material, so the natives or the canvas methods
	// they call test for it.
	UMaterial* ReadMaterialParm(FFrame& Stack) { return Cast<UMaterial>(Stack.ReadObjectParm()); }

	// A texture window as script gives it: U, V, UL, VL.
	struct FTileWindow
	{
		FLOAT U, V, UL, VL;
		// Separate statements fix the order of the reads; as arguments of one call the operands
		// could be evaluated in any order.
		void Read(FFrame& Stack)
		{
			U = Stack.ReadFloatParm();
			V = Stack.ReadFloatParm();
			UL = Stack.ReadFloatParm();
			VL = Stack.ReadFloatParm();
		}
		// In the material's texels.
		FTileWindow Scaled(UMaterial* Material) const
		{
			// Material must not be null. With a TexCoordScale of 2, a window of 16, 0, 32, 32
			// becomes 32, 0, 64, 64.
			const FLOAT S = (FLOAT)Material->TexCoordScale;
			return FTileWindow{U * S, V * S, UL * S, VL * S};
		}
	};
} // namespace

FNativeRow* FindCanvasTileNative(const TCHAR* Name)
{
	return FindNativeRow(CanvasTileNatives, Name);
}

DWORD UCanvas::execDrawTile(UObject* Context, FFrame& Stack, void* Result)
{
	(void)Result;
	UCanvas* Canvas = (UCanvas*)Context;
	UMaterial* Material = ReadMaterialParm(Stack);
	const FLOAT XL = Stack.ReadFloatParm();
	const FLOAT YL = Stack.ReadFloatParm();
	FTileWindow W;
	W.Read(Stack);
	P_FINISH;
	// The window goes in unscaled because DrawTileAtCursor applies the material's scale itself. It
	// also moves the cursor and ignores a null material.
	Canvas->DrawTileAtCursor(Material, XL, YL, W.U, W.V, W.UL, W.VL);
	return NR_NoValue;
}

// Draws a tile at the cursor, cut to the clip box from 0 to ClipWidth and ClipHeight. The window
// shrinks by the same share as the tile, so the visible part keeps its texel density.
DWORD UCanvas::execDrawTileClipped(UObject* Context, FFrame& Stack, void* Result)
{
	(void)Result;
	UCanvas* Canvas = (UCanvas*)Context;
	UMaterial* Material = ReadMaterialParm(Stack);
	FLOAT XL = Stack.ReadFloatParm();
	FLOAT YL = Stack.ReadFloatParm();
	FTileWindow W;
	W.Read(Stack);
	P_FINISH;
	// Written as a negated comparison so that NaN is turned away as well. The divisions by XL and
	// YL below rely on it, and the cursor stays put in this case.
	if (!(XL > 0.f) || !(YL > 0.f))
		return NR_NoValue;
	// Cut at the left and top of the clip box, the window in proportion.
	if (Canvas->CursorX < 0.f)
	{
		// Cut is negative here. With CursorX -10, XL 40 and UL 80 it is -20: the tile becomes 30
		// wide, U moves on by 20 texels and UL drops to 60.
		const FLOAT Cut = Canvas->CursorX * W.UL / XL;
		XL += Canvas->CursorX;
		W.U -= Cut;
		W.UL += Cut;
		Canvas->CursorX = 0.f;
	}
	if (Canvas->CursorY < 0.f)
	{
		const FLOAT Cut = Canvas->CursorY * W.VL / YL;
		YL += Canvas->CursorY;
		W.V -= Cut;
		W.VL += Cut;
		Canvas->CursorY = 0.f;
	}
	// A tile cut away entirely has no size left to scale the window by:
	// nothing of it is drawn.
	bool Visible = XL > 0.f && YL > 0.f;
	if (Visible && XL > Canvas->ClipWidth - Canvas->CursorX)
	{
		// With ClipWidth 100, CursorX 80, XL 40 and UL 80, the new width is 20 and UL loses 40 of
		// its 80 texels. A cursor past the edge gives a negative width, which the second
		// visibility test catches.
		const FLOAT NewXL = Canvas->ClipWidth - Canvas->CursorX;
		W.UL += (NewXL - XL) * W.UL / XL;
		XL = NewXL;
	}
	if (Visible && YL > Canvas->ClipHeight - Canvas->CursorY)
	{
		const FLOAT NewYL = Canvas->ClipHeight - Canvas->CursorY;
		W.VL += (NewYL - YL) * W.VL / YL;
		YL = NewYL;
	}
	Visible = Visible && XL > 0.f && YL > 0.f;
	if (Visible && Material && Canvas->DrawStyle != 0)
	{
		// Scaling waits until here because it needs a material, and the cuts are proportional in
		// either unit.
		const FTileWindow S = W.Scaled(Material);
		Canvas->DrawTile(Material, Canvas->DrawColourFloats(), FCanvasColour{}, 0, Canvas->OriginX + Canvas->CursorX,
			Canvas->OriginY + Canvas->CursorY, XL, YL, S.U, S.V, S.UL, S.VL, Canvas->Depth);
	}
	// The cursor moves even when nothing was drawn. A tile cut away on the left still ends at its
	// own right edge: CursorX -50 with XL 40 leaves 0 and -10, so the cursor becomes -10 plus the
	// spacing.
	Canvas->CursorX += XL + Canvas->LetterSpacing;
	if (YL > Canvas->LineHeight)
		Canvas->LineHeight = YL;
	return NR_NoValue;
}

DWORD UCanvas::execDrawTileStretched(UObject* Context, FFrame& Stack, void* Result)
{
	(void)Result;
	UCanvas* Canvas = (UCanvas*)Context;
	UMaterial* Material = ReadMaterialParm(Stack);
	const FLOAT XL = Stack.ReadFloatParm();
	const FLOAT YL = Stack.ReadFloatParm();
	P_FINISH;
	// The cursor goes in as it stands, without OriginX and OriginY, and serves again as the cursor
	// position set by the callee.
	Canvas->DrawTileStretched(Material, Canvas->CursorX, Canvas->CursorY, XL, YL);
	return NR_NoValue;
}

DWORD UCanvas::execDrawTileScaled(UObject* Context, FFrame& Stack, void* Result)
{
	(void)Result;
	UCanvas* Canvas = (UCanvas*)Context;
	UMaterial* Material = ReadMaterialParm(Stack);
	const FLOAT XScale = Stack.ReadFloatParm();
	const FLOAT YScale = Stack.ReadFloatParm();
	P_FINISH;
	// The two factors multiply the material's own size; they are not a size in pixels. The cursor
	// is not advanced.
	Canvas->DrawTileScaled(Material, Canvas->CursorX, Canvas->CursorY, XScale, YScale);
	return NR_NoValue;
}

DWORD UCanvas::execDrawTileJustified(UObject* Context, FFrame& Stack, void* Result)
{
	(void)Result;
	UCanvas* Canvas = (UCanvas*)Context;
	UMaterial* Material = ReadMaterialParm(Stack);
	// The justification byte comes before the box size in the script call, so it has to be read
	// first.
	const BYTE Justification = Stack.ReadByteParm();
	const FLOAT XL = Stack.ReadFloatParm();
	const FLOAT YL = Stack.ReadFloatParm();
	P_FINISH;
	// Justification 1 centres the material in the box, 2 moves it to the far end, and other values
	// keep it at the start.
	Canvas->DrawTileJustified(Material, Justification, Canvas->CursorX, Canvas->CursorY, XL, YL);
	return NR_NoValue;
}

DWORD UCanvas::execDrawTileRotated(UObject* Context, FFrame& Stack, void* Result)
{
	(void)Result;
	UCanvas* Canvas = (UCanvas*)Context;
	UMaterial* Material = ReadMaterialParm(Stack);
	const FLOAT XL = Stack.ReadFloatParm();
	const FLOAT YL = Stack.ReadFloatParm();
	FTileWindow W;
	W.Read(Stack);
	const FLOAT PivotX = Stack.ReadFloatParm();
	const FLOAT PivotY = Stack.ReadFloatParm();
	const FRotator Rotation = ReadRotatorParm(Stack);
	P_FINISH;
	// Tested after the operands are consumed and before Scaled, which reads through Material. The
	// cursor is not advanced by a rotated tile.
	if (Canvas->DrawStyle == 0 || !Material)
		return NR_NoValue;
	const FTileWindow S = W.Scaled(Material);
	Canvas->DrawTileRotated(Material, Canvas->DrawColourFloats(), FCanvasColour{}, Rotation, Canvas->OriginX + Canvas->CursorX,
		Canvas->OriginY + Canvas->CursorY, XL, YL, S.U, S.V, S.UL, S.VL, Canvas->Depth, PivotX, PivotY);
	return NR_NoValue;
}

DWORD UCanvas::execDrawTileStretchedClip(UObject* Context, FFrame& Stack, void* Result)
{
	(void)Result;
	UCanvas* Canvas = (UCanvas*)Context;
	UMaterial* Material = ReadMaterialParm(Stack);
	const FLOAT XL = Stack.ReadFloatParm();
	const FLOAT YL = Stack.ReadFloatParm();
	FTileWindow W;
	W.Read(Stack);
	P_FINISH;
	// DrawTileStretchedClip makes the same tests, but Scaled needs the material before that call.
	if (!Material || Canvas->DrawStyle == 0)
		return NR_NoValue;
	const FTileWindow S = W.Scaled(Material);
	// Of the window just UL and VL have an effect, since the slices are measured from texel 0.
	Canvas->DrawTileStretchedClip(Material, Canvas->CursorX, Canvas->CursorY, XL, YL, S.U, S.V, S.UL, S.VL);
	return NR_NoValue;
}

DWORD UCanvas::execDrawTileTiledClip(UObject* Context, FFrame& Stack, void* Result)
{
	(void)Result;
	UCanvas* Canvas = (UCanvas*)Context;
	UMaterial* Material = ReadMaterialParm(Stack);
	const FLOAT XL = Stack.ReadFloatParm();
	const FLOAT YL = Stack.ReadFloatParm();
	FTileWindow W;
	W.Read(Stack);
	// Five more operands are read and not used.
	Stack.ReadFloatParm();
	// The reads have to stay although their values are dropped: they take the operands off the
	// stream, so that P_FINISH meets the end of the list.
	Stack.ReadFloatParm();
	Stack.ReadFloatParm(1.f);
	Stack.ReadFloatParm(1.f);
	Stack.ReadObjectParm();
	P_FINISH;
	// A null material is passed on rather than returned on, because DrawTileTiledClip still rounds
	// the cursor position then. The window goes in unscaled in that case.
	const FTileWindow S = Material ? W.Scaled(Material) : W;
	Canvas->DrawTileTiledClip(Material, Canvas->CursorX, Canvas->CursorY, XL, YL, S.U, S.V, S.UL, S.VL);
	return NR_NoValue;
}
