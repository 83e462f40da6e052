#pragma once
#include "core/base/Types.h"

// The number of classes in engine/render/RenderClassList.inc, for the
// engine's registration list.
#define RENDER_CLASS(T) +1
constexpr INT RenderClassCount = 0
#include "engine/render/RenderClassList.inc"
	;
#undef RENDER_CLASS
