#pragma once
#include "ui/element/ImageElement.h"
#include "ui/element/ShapeElements.h"

// The game's drawing of image elements and rectangles: textured tiles and
// quads queued on the host viewport's canvas batcher through the menus'
// final blend (ui/host/MenuCanvas.h), in the renderer's current matrix.
// The final blend changes, and the batch is flushed, only when the
// texture, the frame-buffer blending or the draw context's state changed.
// Tiles go through the final blend as quads do, so that the element's
// blending holds for them too; rectangles are drawn with a neutral grey
// texel, not with whatever picture was drawn before them.
// Whether an element is drawn turned is settled at its first draw, from
// its visual's rotation, and kept. Nothing is drawn without a host
// viewport, a batcher or a final blend.

// The frame-buffer blending of an image element's blend mode (by the
// documents' names: "Plain Color" 0, "Modulate" 1, "Add" 4, "Lighten" 6,
// any other 2), or 7 for every element while the mask mode is SETMASK.
BYTE MenuImageBlending(INT BlendMode, INT MaskMode);
// A quad's depth: the draw context's depth value (its previous one while
// masks are used) x 100 - 99.05, not below 0.
float MenuQuadDepth();
// An ARGB colour word times the draw context's top colour, as the bytes
// red, green, blue, alpha from the lowest up, the batcher's order.
DWORD MenuTintedColour(DWORD Colour);

class FMenuImageElement : public OrvelImageElement
{
	ORVEL_POOLED_CLASS(FMenuImageElement)
public:
	// The draw context's image override, else the element's image; nothing
	// without one or without its texture.
	void Draw() override;

	// 255 until the first draw; then 1 (turned: general quads) or 0 (tiles).
	BYTE Rotated = 255;
};

class FMenuRectShapeElement : public OrvelRectShapeElement
{
	ORVEL_POOLED_CLASS(FMenuRectShapeElement)
public:
	// The fill (flag bit 1) inside the border when there is one, and the
	// border's four strips (flag bit 0), untextured.
	void Draw() override;

	BYTE Rotated = 255;
};
