#pragma once
#include "core/base/Types.h"

// A surface a view is drawn into: the screen's frame buffer or a texture
// drawn by the scene. The projections of the scene nodes read its size.
class FRenderTarget
{
public:
	virtual ~FRenderTarget() = default;
	virtual INT GetWidth() = 0;
	virtual INT GetHeight() = 0;
};
