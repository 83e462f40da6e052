#pragma once
#include "core/math/Color.h"
#include "core/math/Geometry.h"
#include "core/math/Rotator.h"
#include "core/object/CoreClasses.h"
#include "engine/framework/CanvasRecords.h"
#include "engine/render/Font.h"

class AActor;
class FCanvasUtil;
class UFinalBlend;
class UMaterial;

// A draw colour as the tile operations take it: red, green, blue, alpha,
// each 0..1.
struct FCanvasColour
{
	FLOAT R = 0.f, G = 0.f, B = 0.f, A = 0.f;
};

// The size of the buffer the formatting text operations print into:
// longer text is cut there, at a character.
constexpr INT CANVAS_TEXT_BUFFER = 4096;

// While set, rotated tiles are mirrored vertically (the HUD sets it for
// some of its drawing).
extern BYTE GMirrorRotatedTiles;

// A viewport's two-dimensional drawing context: cursor, origin, clip box,
// font, draw style and colour. Everything it draws goes as tiles into the
// canvas batcher, which hands them to the frame's render interface.
class UCanvas : public UObject
{
	DECLARE_CLASS(UCanvas, UObject, UObject)
public:
#define NATIVE_MEMBER_FILE "engine/framework/CanvasMembers.inc"
#include "core/object/NativeMemberDeclare.inc"
	UCanvas()
	{}

	void Destroy() override;

	// Frame set-up.
	// Keeps the viewport and loads the three stock fonts (each falling
	// back to any font named "DefaultFont").
	virtual void Init(UObject* InViewport);
	// The per-frame reset: the script class's defaults, the full-screen
	// clip box, the batcher and the shared blend object.
	virtual void Update();
	virtual void PushFullScreenMode() {}
	virtual void PopFullScreenMode() {}

	// Tiles.
	// The primitive every textured tile goes through: the draw style
	// becomes the blend object's set-up, and the rectangle is queued in
	// the batcher. Fog, flags and depth are accepted and unused.
	virtual void DrawTile(UMaterial* Material, const FCanvasColour& Colour, const FCanvasColour& Fog, DWORD Flags, FLOAT X, FLOAT Y, FLOAT XL, FLOAT YL,
		FLOAT U, FLOAT V, FLOAT UL, FLOAT VL, FLOAT InDepth);
	// A tile turned by Rotation about the pivot (screen pixels).
	virtual void DrawTileRotated(UMaterial* Material, const FCanvasColour& Colour, const FCanvasColour& Fog, const FRotator& Rotation, FLOAT X,
		FLOAT Y, FLOAT XL, FLOAT YL, FLOAT U, FLOAT V, FLOAT UL, FLOAT VL, FLOAT InDepth, FLOAT PivotX, FLOAT PivotY);
	// Tiles placed by the cursor, whole materials, nine-slices, icons and
	// quads (CanvasTiles.cpp, CanvasIcons.cpp). Windows of the cursor
	// operations are multiplied by the material's TexCoordScale.
	virtual void DrawTileAtCursor(UMaterial* Material, FLOAT XL, FLOAT YL, FLOAT U, FLOAT V, FLOAT UL, FLOAT VL);
	virtual void DrawRotatedTileAtCursor(UMaterial* Material, const FRotator& Rotation, FLOAT XL, FLOAT YL, FLOAT U, FLOAT V, FLOAT UL, FLOAT VL,
		FLOAT PivotX, FLOAT PivotY);
	// A tile in the draw colour at a world point's projection, moved left
	// and up by the pivots' shares of its size; nothing for a point at or
	// behind the eye (projected depth 1 or more).
	virtual void DrawTile3D(UMaterial* Material, const FVector& Location, FLOAT XL, FLOAT YL, FLOAT U, FLOAT V, FLOAT UL, FLOAT VL, FLOAT PivotX,
		FLOAT PivotY);
	virtual void DrawWholeTile(UMaterial* Material, const FCanvasColour& Colour, const FCanvasColour& Fog, FLOAT X, FLOAT Y, FLOAT XL, FLOAT YL,
		FLOAT InDepth);
	virtual void DrawTileMapped(UMaterial* Material, const FCanvasColour& Colour, const FCanvasColour& Fog, FLOAT X, FLOAT Y, FLOAT XL, FLOAT YL,
		FLOAT Scale, FLOAT CentreX, FLOAT CentreY, FLOAT InDepth);
	virtual void DrawTileStretched(UMaterial* Material, FLOAT X, FLOAT Y, FLOAT XL, FLOAT YL);
	virtual void DrawTileScaled(UMaterial* Material, FLOAT X, FLOAT Y, FLOAT XScale, FLOAT YScale);
	virtual void DrawTileAt(UMaterial* Material, FLOAT X, FLOAT Y, FLOAT XL, FLOAT YL);
	// Justification 1 centres, 2 puts the free room on the left or top.
	virtual void DrawTileJustified(UMaterial* Material, BYTE Justification, FLOAT X, FLOAT Y, FLOAT XL, FLOAT YL);
	virtual void DrawWholeTileStyled(UMaterial* Material, FLOAT X, FLOAT Y, FLOAT XL, FLOAT YL);
	virtual void DrawTileStretchedClip(UMaterial* Material, FLOAT X, FLOAT Y, FLOAT XL, FLOAT YL, FLOAT U, FLOAT V, FLOAT UL, FLOAT VL);
	virtual void DrawTileTiledClip(UMaterial* Material, FLOAT X, FLOAT Y, FLOAT XL, FLOAT YL, FLOAT U, FLOAT V, FLOAT UL, FLOAT VL);
	// The icon with its pivot on (X, Y); X and Y receive its centre.
	virtual void DrawIcon(FLOAT& X, FLOAT& Y, const FCanvasIcon& Icon, const FRotator& Rotation, FLOAT ScaleX, FLOAT ScaleY);
	virtual void DrawQuad(const FCanvasQuadRecord& Quad);
	virtual void DrawIconRotated3D(const FCanvasRotatedQuad& Quad);
	// DrawIcon for the HUD's records, whose colour is blue, green, red,
	// alpha; without a rotation the tile is not turned at all.
	void DrawHUDIcon(FLOAT& X, FLOAT& Y, const FCanvasIcon& Icon, const FRotator& Rotation, FLOAT ScaleX, FLOAT ScaleY);
	// Plays the recorded list of the first entry of the HUD's chosen sprite
	// table through the viewport's render interface; nothing when the
	// table is empty.
	void DrawRecordedHudSprites();

	// Text. The formatting operations print into a buffer of
	// CANVAS_TEXT_BUFFER characters.
	virtual void WrappedTextSizef(UFont* Font, INT& Width, INT& Height, const TCHAR* Fmt, ...) __attribute__((format(printf, 5, 6)));
	virtual void StrLen(FLOAT ScaleX, FLOAT ScaleY, UFont* Font, INT& Width, INT& Height, const TCHAR* Fmt, ...)
		__attribute__((format(printf, 7, 8)));
	virtual void WrappedPrintf(UFont* Font, UBOOL Center, const TCHAR* Fmt, ...) __attribute__((format(printf, 4, 5)));
	virtual void WrappedPrintfScaled(FLOAT ScaleX, FLOAT ScaleY, UFont* Font, UBOOL Center, const TCHAR* Fmt, ...)
		__attribute__((format(printf, 6, 7)));
	// Splits Text into lines no wider than Width; EOL (0 for none) forces
	// a break. Font null means CurrentFont.
	virtual void WrapStringToArray(const TCHAR* Text, TArray<FString>& Lines, UFont* Font, TCHAR EOL, FLOAT Width);
	// Single-line size; Font null means CurrentFont.
	virtual void GetTextSize(UFont* Font, INT& Width, INT& Height, const TCHAR* Text, FLOAT ScaleX, FLOAT ScaleY);
	// Text at the cursor, clipped to the clip box, whatever the style; the
	// cursor stays.
	virtual void ClippedPrint(UFont* Font, const TCHAR* Text, FLOAT ScaleX, FLOAT ScaleY);
	// One line aligned (0 left, 1 centre, 2 right) in the box (X1, Y1) to
	// (X2, Y2), shortened with full stops when it does not fit.
	virtual void DrawTextJustified(BYTE Justification, FLOAT X1, FLOAT Y1, FLOAT X2, FLOAT Y2, FLOAT ScaleX, FLOAT ScaleY, const TCHAR* Fmt, ...)
		__attribute__((format(printf, 9, 10)));

	// State.
	virtual void SetClip(INT X, INT Y, INT Width, INT Height);
	virtual void SetDrawColour(BYTE R, BYTE G, BYTE B, BYTE A);
	virtual void SetCursorPosition(FLOAT X, FLOAT Y);
	virtual void SetOrigin(FLOAT X, FLOAT Y);

	// Text, non-virtual.
	// Size of character Char's glyph (0 by 0 without one).
	void GetCharSize(UFont* Font, TCHAR Char, INT& Width, INT& Height);
	// Draws up to Count characters (~0u: all) at (X, Y) from the origin;
	// answers the advance in pixels. With HotKeys, "&" underlines the
	// character after it and "&&" shows one "&".
	INT DrawStringZ(UFont* Font, const TCHAR* Text, DWORD Count, INT X, INT Y, const FCanvasColour& Colour, UBOOL Clip, FLOAT ScaleX,
		FLOAT ScaleY, UBOOL HotKeys, DWORD Flags);
	// Lays Text out in lines in the clip box from the cursor, drawing it
	// when Draw is set; Width and Height receive the box it took.
	void WrappedPrint(UBOOL Draw, INT& Width, INT& Height, UFont* Font, UBOOL Center, const TCHAR* Text, FLOAT ScaleX, FLOAT ScaleY);
	// Wrapped text in CurrentFont at the cursor; LineBreak then moves the
	// cursor to the start of the next line.
	void DrawText(const TCHAR* Text, UBOOL LineBreak, FLOAT ScaleX, FLOAT ScaleY);
	// Wrapped size of Text; a scale of 0 is the font's own.
	void TextSize(const TCHAR* Text, FLOAT& Width, FLOAT& Height, FLOAT ScaleX, FLOAT ScaleY);
	// Text laid out in the box (X, Y, W, H) aligned horizontally and
	// vertically (0, 1, 2), "|" breaking lines; the four receive the box
	// the lines took. MeasureOnly draws nothing.
	void DrawTextBounded(const TCHAR* Text, BYTE HJustify, BYTE VJustify, FLOAT& X, FLOAT& Y, FLOAT& W, FLOAT& H, FLOAT ScaleX, FLOAT ScaleY,
		UBOOL MeasureOnly);
	// The first character of Text as a tile turned by Rotation about the
	// pivot plus half the glyph, at the origin plus cursor.
	void DrawCharRotated(const TCHAR* Text, FLOAT ScaleX, FLOAT ScaleY, FLOAT PivotX, FLOAT PivotY, const FRotator& Rotation);

	// Lines, circles, actors, portals and screen projection.
	// A line from the cursor to (X, Y) in DrawColour, in screen pixels
	// (the origin is not added); the cursor then stands at (X, Y).
	virtual void DrawLine(FLOAT X, FLOAT Y);
	// Segments lines round the cursor, which ends at (cursor X + Radius,
	// cursor Y).
	void DrawCircle(FLOAT Radius, INT Segments);
	// Actor drawn from the view actor's camera, its depth cleared first
	// with ClearDepth, with a field of view of FOV degrees.
	void DrawActor(AActor* Actor, UBOOL Wireframe, UBOOL ClearDepth, FLOAT FOV);
	// Actor drawn into the clip box, scaled to a standard size and seen
	// from 1500 units along ViewRotation.
	void DrawPositionedActor(AActor* Actor, UBOOL Wireframe, UBOOL ClearDepth, FLOAT FOV, const FRotator& ViewRotation);
	// The level seen from CamActor at CamLocation, drawn into the box
	// (X, Y, Width, Height) over a black rectangle.
	void DrawPortal(INT X, INT Y, INT Width, INT Height, AActor* CamActor, const FVector& CamLocation, const FRotator& CamRotation, INT FOV);
	// A world point as screen X and Y in pixels and the projected depth,
	// through the view actor's camera of this frame; zeros when the view
	// actor views from no actor.
	virtual FVector ScreenProject(const FVector& Location);

	// DrawColour as four floats.
	FCanvasColour DrawColourFloats() const;
	// Queues what is pending in the batcher (nothing without one).
	void FlushBatcher();

	// Script natives.
	DECLARE_NATIVE(execStrLen)
	DECLARE_NATIVE(execDrawText)
	DECLARE_NATIVE(execDrawTextClipped)
	DECLARE_NATIVE(execTextSize)
	DECLARE_NATIVE(execWrapStringToArray)
	DECLARE_NATIVE(execPushFullScreenMode)
	DECLARE_NATIVE(execPopFullScreenMode)
	DECLARE_NATIVE(execDrawTextJustified)
	DECLARE_NATIVE(execDrawTextBounded)
	DECLARE_NATIVE(execDrawTextRotated)
	DECLARE_NATIVE(execDrawTile)
	DECLARE_NATIVE(execDrawTileClipped)
	DECLARE_NATIVE(execDrawTileStretched)
	DECLARE_NATIVE(execDrawTileScaled)
	DECLARE_NATIVE(execDrawTileJustified)
	DECLARE_NATIVE(execDrawTileRotated)
	DECLARE_NATIVE(execDrawTile3D)
	DECLARE_NATIVE(execDrawTileStretchedClip)
	DECLARE_NATIVE(execDrawTileTiledClip)
	DECLARE_NATIVE(execDrawLine2D)
	DECLARE_NATIVE(execDrawCircle)
	DECLARE_NATIVE(execDrawActor)
	DECLARE_NATIVE(execDrawPositionedActor)
	DECLARE_NATIVE(execDrawPortal)
	DECLARE_NATIVE(execScreenProject)

	// The style and blend set-up of a tile, the one table of canvas styles
	// to blend settings: a texture goes through the shared blend object set
	// up by DrawStyle (style 255 draws the texture itself), the batcher
	// flushed first when the style or the material changed; any other
	// material is drawn as it is. The material to queue, or null when
	// nothing is to be drawn (no batcher, material or blend object).
	UMaterial* PrepareTile(UMaterial* Material);

private:
	// The turn of a rotated tile: Rotation, mirrored about y = MirrorLine
	// while GMirrorRotatedTiles is set, turning about the pivot (screen
	// pixels).
	static FMatrix TileTransform(const FRotator& Rotation, FLOAT MirrorLine, FLOAT PivotX, FLOAT PivotY);
	// The render interface of the frame (null before the first Update).
	FRenderInterface* FrameInterface() const;
};

// The canvas's natives by name ("intUCanvasexec" and the function name);
// null for other names.
FNativeRow* FindCanvasNative(const TCHAR* Name);
// The tile natives among them (CanvasTileNatives.cpp).
FNativeRow* FindCanvasTileNative(const TCHAR* Name);
// The natives of lines, circles, actors, portals and projection alone.
FNativeRow* FindCanvasShapeNative(const TCHAR* Name);
