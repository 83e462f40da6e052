#pragma once
// Every material class, for the engine's registration list
// (engine/game_engine/EngineClasses.cpp includes MaterialClassList.inc).
#include "engine/render/BitmapMaterial.h"
#include "engine/render/ConstantMaterials.h"
#include "engine/render/MaterialClassCount.h"
#include "engine/render/MaterialSequences.h"
#include "engine/render/ScriptedTexture.h"
#include "engine/render/ShadowBitmapMaterial.h"
#include "engine/render/ShaderMaterials.h"
#include "engine/render/TexModifiers.h"
#include "engine/render/Texture.h"
