#include "ui/element/DrawScopes.h"
#include "ui/base/DrawContext.h"
#include "ui/base/Renderer.h"
#include "ui/element/ElementKind.h"
#include "ui/element/Visual.h"

OrvelTransformScope::OrvelTransformScope(const OrvelVisual* Visual) : Renderer(GetRenderer())
{
	if (!Renderer)
		return;
	Renderer->PushMatrix();
	if (!Visual || Visual->GetKind() != ORVEL_VISUAL_TRANSFORM)
		return;
	const OrvelTransformVisual* Transform = static_cast<const OrvelTransformVisual*>(Visual);
	Renderer->Translate((float)Transform->Position.X, (float)Transform->Position.Y, 0.0f);
	Renderer->Rotate((float)Transform->Pivot.X, (float)Transform->Pivot.Y, 0.0f, Transform->Rotation);
	Renderer->Scale(Transform->ScaleX, Transform->ScaleY, 1.0f);
}

OrvelTransformScope::~OrvelTransformScope()
{
	if (Renderer)
		Renderer->PopMatrix();
}

OrvelTranslateScope::OrvelTranslateScope(INT X, INT Y) : Renderer(GetRenderer())
{
	if (!Renderer)
		return;
	Renderer->PushMatrix();
	Renderer->Translate((float)X, (float)Y, 0.0f);
}

OrvelTranslateScope::~OrvelTranslateScope()
{
	if (Renderer)
		Renderer->PopMatrix();
}

OrvelColourScope::OrvelColourScope(DWORD Colour)
{
	OrvelDrawContext* Context = GetDrawContext();
	Entered = Context && Context->PushColour();
	Tinted = Context && Context->PushColourEntry(Colour);
}

OrvelColourScope::~OrvelColourScope()
{
	OrvelDrawContext* Context = GetDrawContext();
	if (!Context)
		return;
	if (Tinted)
		Context->PopColourEntry();
	if (Entered)
		Context->PopColour();
}
