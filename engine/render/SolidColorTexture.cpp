/*
 * Serves one colour as a complete texture, giving the same four bytes for any mip, pitch or
 * requested format.
 */
#include "engine/render/SolidColorTexture.h"
#include "core/math/Color.h"
#include "engine/render/BitmapMaterial.h"

#include <cstring>

FSolidColorTexture::FSolidColorTexture(DWORD InColour)
	: CacheId(MakeRenderResourceCacheId(RRK_StaticTexture))
{
	// Shifting gives the same order on any machine: 0xFF112233 is stored as 33, 22, 11, FF.
	for (INT i = 0; i < 4; i++)
		Colour[i] = (BYTE)(InColour >> (8 * i));
}

BYTE FSolidColorTexture::GetFormat()
{
	return TF_RGBA8;
}

void* FSolidColorTexture::GetRawTextureData(INT MipIndex)
{
	(void)MipIndex;
	return Colour;
}

void FSolidColorTexture::GetTextureData(INT MipIndex, void* Dest, INT Pitch, BYTE RequestedFormat, UBOOL ColorMips)
{
	(void)MipIndex;
	(void)Pitch;
	(void)RequestedFormat;
	(void)ColorMips;
	if (Dest)
		memcpy(Dest, Colour, 4);
}

void FSolidColorTexture::GetPaletteColors(FColor* Table, INT Count)
{
	// A null Table ends the loop at once.
	for (INT i = 0; Table && i < Count; i++)
		Table[i] = FColor();
}
