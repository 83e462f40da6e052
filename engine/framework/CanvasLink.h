#pragma once
#include "core/base/Types.h"

class UObject;
class AActor;

// What the engine asks of the canvas (UCanvas) before the canvas class
// exists: drawing one actor into the canvas's viewport with the viewport's
// camera. The canvas installs its own link with SetCanvasLink when it
// registers; until then nothing is drawn.
class FCanvasLink
{
public:
	virtual ~FCanvasLink() = default;
	// UCanvas::DrawActor: Actor drawn into Canvas, in wireframe or not,
	// clearing the depth buffer first or not, with the field of view FOV
	// (degrees). The canvas builds the projection: an FOV of 0 (or one it
	// cannot project with) must leave the drawing harmless.
	virtual void DrawActor(UObject* Canvas, AActor* Actor, UBOOL bWireframe, UBOOL bClearZ, FLOAT FOV)
	{
		(void)Canvas;
		(void)Actor;
		(void)bWireframe;
		(void)bClearZ;
		(void)FOV;
	}
};

// The canvas as the engine reaches it; never null.
extern FCanvasLink* CanvasLink;
// Installs a link; null puts the do-nothing base back.
void SetCanvasLink(FCanvasLink* Link);
// Whether the do-nothing base is the link in place.
bool HasDefaultCanvasLink();
// The link through which UCanvas draws the engine's actors; the engine's
// class registration installs it where no other link is in place.
FCanvasLink* GetEngineCanvasLink();
