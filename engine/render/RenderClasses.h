#pragma once
// Every class of engine/render/RenderClassList.inc, for the engine's
// registration list (engine/game_engine/EngineClasses.cpp includes the list).
#include "engine/render/RenderClassCount.h"
#include "engine/render/RenderDevice.h"
#include "engine/render/NullRenderDevice.h"
#include "engine/render/StoredRenderResources.h"
#include "engine/render/ShaderAssets.h"
#include "engine/render/TexturePool.h"
#include "engine/render/Font.h"
#include "engine/render/CameraEffects.h"
