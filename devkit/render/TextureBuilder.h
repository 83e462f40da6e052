#pragma once
#include "core/base/Types.h"

#include <functional>

class UObject;
class UTexture;

// Textures as a map package holds them, made in Outer under Name
// (importable) with one mip of W x H texels.

// A G16 heightmap: Height(x, y) gives 0..65535.
UTexture* BuildG16Heightmap(UObject* Outer, const TCHAR* Name, INT W, INT H, const std::function<INT(INT, INT)>& Height);
// An 8-bit texture of Format (L8 heightmaps, AL8 alpha maps): Value(x, y)
// gives each byte.
UTexture* BuildByteTexture(UObject* Outer, const TCHAR* Name, BYTE Format, INT W, INT H, const std::function<BYTE(INT, INT)>& Value);
// A P8 texture with a 256-colour palette of its own: Index(x, y) picks the
// colour, Colour(i) gives palette entry i as 0xAARRGGBB.
UTexture* BuildP8Texture(UObject* Outer, const TCHAR* Name, INT W, INT H, const std::function<BYTE(INT, INT)>& Index,
	const std::function<DWORD(INT)>& Colour);
