#pragma once
#include "core/base/Types.h"

// The number of material classes in engine/render/MaterialClassList.inc,
// for the engine's registration list.
#define MATERIAL_CLASS(T) +1
constexpr INT MaterialClassCount = 0
#include "engine/render/MaterialClassList.inc"
	;
#undef MATERIAL_CLASS
