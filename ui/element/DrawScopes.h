#pragma once
#include "core/base/Types.h"

class OrvelRenderer;
class OrvelVisual;

// What an element that draws content of its own (an area's symbol, a
// list's rows, an edit box's frame) draws it under; each scope undoes its
// step when it goes, so that nested scopes unwind in reverse order.

// The renderer's matrix pushed and, for a transform visual, moved to its
// position, turned about its pivot by its rotation and scaled (z 1).
// Nothing without a renderer.
class OrvelTransformScope
{
public:
	explicit OrvelTransformScope(const OrvelVisual* Visual);
	~OrvelTransformScope();
	OrvelTransformScope(const OrvelTransformScope&) = delete;
	OrvelTransformScope& operator=(const OrvelTransformScope&) = delete;

private:
	OrvelRenderer* Renderer;
};

// The renderer's matrix pushed and moved by X, Y.
class OrvelTranslateScope
{
public:
	OrvelTranslateScope(INT X, INT Y);
	~OrvelTranslateScope();
	OrvelTranslateScope(const OrvelTranslateScope&) = delete;
	OrvelTranslateScope& operator=(const OrvelTranslateScope&) = delete;

private:
	OrvelRenderer* Renderer;
};

// One level of the draw context entered (PushColour), its colour the one
// below tinted by an ARGB colour. Nothing without a draw context.
class OrvelColourScope
{
public:
	explicit OrvelColourScope(DWORD Colour);
	~OrvelColourScope();
	OrvelColourScope(const OrvelColourScope&) = delete;
	OrvelColourScope& operator=(const OrvelColourScope&) = delete;

private:
	bool Entered;
	bool Tinted;
};
