#include "engine/render/TextureLink.h"

namespace
{
	FTextureLink NoTextures;
}

// Kept out of the memory image: it points at code (through the object's
// virtual table) and is installed again by the texture code.
FTextureLink* TextureLink = &NoTextures;

void SetTextureLink(FTextureLink* Link)
{
	TextureLink = Link ? Link : &NoTextures;
}
