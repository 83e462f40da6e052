// Canvas icons and the quads whose vertices the render interface writes
// straight into a caller's buffer.
#include "core/math/Matrix.h"
#include "engine/framework/Canvas.h"
#include "engine/framework/HUDIcon.h"
#include "engine/framework/HudSpriteLink.h"
#include "engine/game_engine/ClientLink.h"
#include "engine/render/RenderInterface.h"

namespace
{
	// Colour bytes red, green, blue, alpha as one word, red lowest.
	DWORD QuadColourWord(const BYTE (&Colour)[4])
	{
		return (DWORD)Colour[0] | (DWORD)Colour[1] << 8 | (DWORD)Colour[2] << 16 | (DWORD)Colour[3] << 24;
	}

	// Room for Needed more vertices in the output.
	FScreenVertex* TakeVertices(FCanvasVertexOutput* Output, INT Needed)
	{
		// The limit is tested by subtraction so that a large Count cannot overflow a sum. With a
		// Capacity of 5 and 6 needed, the right side is -1, so even an empty buffer is refused.
		if (!Output || !Output->Vertices || Output->Count < 0 || Output->Capacity < 0 || Output->Count > Output->Capacity - Needed)
			return nullptr;
		// Gives the address of the first free vertex; Count is read but not moved on here.
		return Output->Vertices + Output->Count;
	}
} // namespace

// With UL = 64, DrawScaleX = 0.5 and ScaleX = 2 the width is 64. For X = 100 and PivotX = 0.25 the
// left edge is 84, the turn is about 100, and X comes back as 116, the centre. Without a material
// X and Y stay untouched. The cursor and DrawColour keep the values set here.
void UCanvas::DrawIcon(FLOAT& X, FLOAT& Y, const FCanvasIcon& Icon, const FRotator& Rotation, FLOAT ScaleX, FLOAT ScaleY)
{
	if (!Icon.Material)
		return;
	const FLOAT W = (FLOAT)Icon.UL * Icon.DrawScaleX * ScaleX;
	const FLOAT H = (FLOAT)Icon.VL * Icon.DrawScaleY * ScaleY;
	X -= W * Icon.PivotX;
	Y -= H * Icon.PivotY;
	SetCursorPosition(X, Y);
	DrawColour = FColor(Icon.Colour[0], Icon.Colour[1], Icon.Colour[2], Icon.Colour[3]);
	DrawRotatedTileAtCursor(Icon.Material, Rotation, W, H, (FLOAT)Icon.U, (FLOAT)Icon.V, (FLOAT)Icon.UL, (FLOAT)Icon.VL, X + W * Icon.PivotX,
		Y + H * Icon.PivotY);
	X += W * 0.5f;
	Y += H * 0.5f;
}

FCanvasIcon CanvasIconOfHUDIcon(const FHUDIcon& Icon)
{
	FCanvasIcon Out;
	Out.Material = Icon.Texture;
	Out.U = Icon.U;
	Out.V = Icon.V;
	Out.UL = Icon.UL;
	Out.VL = Icon.VL;
	// Blue goes first, the order DrawHUDIcon expects. DrawIcon reads the same four bytes as red
	// first and would swap red and blue.
	Out.Colour[0] = Icon.Color.B;
	Out.Colour[1] = Icon.Color.G;
	Out.Colour[2] = Icon.Color.R;
	Out.Colour[3] = Icon.Color.A;
	Out.DrawScaleX = Icon.ScaleX;
	Out.DrawScaleY = Icon.ScaleY;
	Out.PivotX = Icon.PivotX;
	Out.PivotY = Icon.PivotY;
	return Out;
}

void UCanvas::DrawHUDIcon(FLOAT& X, FLOAT& Y, const FCanvasIcon& Icon, const FRotator& Rotation, FLOAT ScaleX, FLOAT ScaleY)
{
	if (!Icon.Material)
		return;
	const FLOAT W = (FLOAT)Icon.UL * Icon.DrawScaleX * ScaleX;
	const FLOAT H = (FLOAT)Icon.VL * Icon.DrawScaleY * ScaleY;
	X -= W * Icon.PivotX;
	Y -= H * Icon.PivotY;
	SetCursorPosition(X, Y);
	// The HUD's records hold blue, green, red, alpha.
	DrawColour = FColor(Icon.Colour[2], Icon.Colour[1], Icon.Colour[0], Icon.Colour[3]);
	// The test is for exact zeros, so a full turn of 65536 units still takes the rotated path.
	if (Rotation.Pitch == 0 && Rotation.Yaw == 0 && Rotation.Roll == 0)
		DrawTileAtCursor(Icon.Material, W, H, (FLOAT)Icon.U, (FLOAT)Icon.V, (FLOAT)Icon.UL, (FLOAT)Icon.VL);
	else
		DrawRotatedTileAtCursor(Icon.Material, Rotation, W, H, (FLOAT)Icon.U, (FLOAT)Icon.V, (FLOAT)Icon.UL, (FLOAT)Icon.VL, X + W * Icon.PivotX,
			Y + H * Icon.PivotY);
	X += W * 0.5f;
	Y += H * 0.5f;
}

void UCanvas::DrawQuad(const FCanvasQuadRecord& Quad)
{
	FRenderInterface* Interface = FrameInterface();
	// Room for two vertices, one for each of the opposite corners handed over below.
	FScreenVertex* Out = TakeVertices(Quad.Output, 2);
	if (!Interface || !Out)
		return;
	const FScreenCorner Corners[2] = {{Quad.X1, Quad.Y1, Quad.U1, Quad.V1}, {Quad.X2, Quad.Y2, Quad.U2, Quad.V2}};
	Interface->BuildSpriteVertices(QuadColourWord(Quad.Colour), Out, Corners, 0.f);
}

void UCanvas::DrawIconRotated3D(const FCanvasRotatedQuad& Quad)
{
	FRenderInterface* Interface = FrameInterface();
	// Four corners go in, but room is taken for six vertices, as many as two separate triangles
	// need.
	FScreenVertex* Out = TakeVertices(Quad.Output, 6);
	if (!Interface || !Out)
		return;
	// The offsets act as the pivot, and the mirror line is the quad's middle measured from it, as
	// for a rotated tile. Y1 = 20, Y2 = 60 and YOffset = 40 give 0.
	const FMatrix M = TileTransform(Quad.Rotation, Quad.Y1 + (Quad.Y2 - Quad.Y1) * 0.5f - Quad.YOffset, Quad.XOffset, Quad.YOffset);
	// The corners in order around the quad, at depth 0.
	const FLOAT Points[4][4] = {{Quad.X1, Quad.Y1, Quad.U1, Quad.V1}, {Quad.X2, Quad.Y1, Quad.U2, Quad.V1}, {Quad.X2, Quad.Y2, Quad.U2, Quad.V2},
		{Quad.X1, Quad.Y2, Quad.U1, Quad.V2}};
	FScreenCorner Corners[4];
	for (INT i = 0; i < 4; i++)
	{
		const FLOAT PX = Points[i][0], PY = Points[i][1];
		// A row vector (PX, PY, 0, 1) times the matrix: depth 0 drops row 2, and row 3 adds the
		// translation. The resulting depth is not computed, so a pitched or rolled quad is
		// flattened onto the screen without perspective.
		Corners[i].X = PX * M.M[0][0] + PY * M.M[1][0] + M.M[3][0];
		Corners[i].Y = PX * M.M[0][1] + PY * M.M[1][1] + M.M[3][1];
		Corners[i].U = Points[i][2];
		Corners[i].V = Points[i][3];
	}
	Interface->BuildQuadVertices(QuadColourWord(Quad.Colour), Out, Corners, 0.f);
}

void UCanvas::DrawRecordedHudSprites()
{
	DWORD ListOffset = 0;
	// ListOffset means something only when this call succeeds, so a failure leaves before the
	// interface is touched.
	if (!HudSpriteLink->GetChosenTableList(ListOffset))
		return;
	if (FRenderInterface* RI = ClientLink->GetViewportRenderInterface(Viewport))
	{
		// The offset has to be set before the call below, which takes no argument to say which
		// list to play.
		RI->SetCachedListOffset(ListOffset);
		RI->CallCachedList();
	}
}
