#pragma once
#include <cstdint>

// Frame-buffer pixels of the four target formats (the PSM register):
// 0 5650, 1 5551, 2 4444, 3 8888, red from the low end. Colours are 8-bit
// channels packed as 0xAABBGGRR; narrower channels widen by repeating
// their top bits, and pack by keeping them.

enum EGePixelFormat : uint32_t
{
	GE_PSM_5650 = 0,
	GE_PSM_5551 = 1,
	GE_PSM_4444 = 2,
	GE_PSM_8888 = 3,
};

inline uint32_t GePixelBytes(uint32_t Format)
{
	return Format == GE_PSM_8888 ? 4u : 2u;
}

inline uint32_t GePackPixel(uint32_t Abgr, uint32_t Format)
{
	const uint32_t R = Abgr & 0xFF, G = (Abgr >> 8) & 0xFF, B = (Abgr >> 16) & 0xFF, A = Abgr >> 24;
	switch (Format)
	{
	case GE_PSM_5650: return (R >> 3) | ((G >> 2) << 5) | ((B >> 3) << 11);
	case GE_PSM_5551: return (R >> 3) | ((G >> 3) << 5) | ((B >> 3) << 10) | ((A >> 7) << 15);
	case GE_PSM_4444: return (R >> 4) | ((G >> 4) << 4) | ((B >> 4) << 8) | ((A >> 4) << 12);
	default: return Abgr;
	}
}

// 5650 pixels read back with alpha 0 (they have no alpha bits).
inline uint32_t GeUnpackPixel(uint32_t Pixel, uint32_t Format)
{
	uint32_t R, G, B, A;
	switch (Format)
	{
	case GE_PSM_5650:
		R = Pixel & 0x1F, G = (Pixel >> 5) & 0x3F, B = (Pixel >> 11) & 0x1F;
		return ((R << 3) | (R >> 2)) | (((G << 2) | (G >> 4)) << 8) | (((B << 3) | (B >> 2)) << 16);
	case GE_PSM_5551:
		R = Pixel & 0x1F, G = (Pixel >> 5) & 0x1F, B = (Pixel >> 10) & 0x1F, A = (Pixel >> 15) & 1;
		return ((R << 3) | (R >> 2)) | (((G << 3) | (G >> 2)) << 8) | (((B << 3) | (B >> 2)) << 16) | (A ? 0xFF000000u : 0u);
	case GE_PSM_4444:
		R = Pixel & 0xF, G = (Pixel >> 4) & 0xF, B = (Pixel >> 8) & 0xF, A = (Pixel >> 12) & 0xF;
		return (R * 17) | ((G * 17) << 8) | ((B * 17) << 16) | ((A * 17) << 24);
	default: return Pixel;
	}
}
