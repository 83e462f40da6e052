#include "devkit/game/SampleHudTextures.h"
#include "core/object/ObjectFlags.h"
#include "devkit/menu/SampleMenus.h"
#include "devkit/render/TextureBuilder.h"
#include "engine/render/MaterialModifiers.h"
#include "engine/render/Texture.h"

#include <cmath>

const TCHAR WXTextureFile[] = "WXTexture.u";
const TCHAR InterfaceTextureFile[] = "t_interface_mb.u";
const TCHAR* const SampleHudTextureFiles[SampleHudTextureFileCount] = {WXTextureFile, InterfaceTextureFile};

namespace
{
	constexpr INT SplatSize = 64;
	constexpr INT SplatCells = 4;
	constexpr DWORD BloodColour = 0xB01010u;
	constexpr DWORD DirtColour = 0x6B4423u;

	// 4 x 4 cells of a soft blob of Colour (0xRRGGBB), each cell's blob of
	// its own size and place; the palette index is the alpha.
	UTexture* SplatTexture(UObject* Outer, const TCHAR* Name, DWORD Colour)
	{
		const INT Cell = SplatSize / SplatCells;
		UTexture* Texture = BuildP8Texture(
			Outer, Name, SplatSize, SplatSize,
			[Cell](INT X, INT Y) {
				const INT Index = (Y / Cell) * SplatCells + X / Cell;
				const FLOAT Radius = 3.5f + (FLOAT)(Index % 5);
				const FLOAT CX = (FLOAT)Cell * 0.5f + (FLOAT)(Index % 3 - 1), CY = (FLOAT)Cell * 0.5f + (FLOAT)(Index / 3 % 3 - 1);
				const FLOAT DX = (FLOAT)(X % Cell) + 0.5f - CX, DY = (FLOAT)(Y % Cell) + 0.5f - CY;
				const FLOAT Fall = 1.f - sqrtf(DX * DX + DY * DY) / Radius;
				return (BYTE)(Fall > 0.f ? (Fall > 0.5f ? 255 : (INT)(Fall * 510.f)) : 0);
			},
			[Colour](INT i) { return ((DWORD)i << 24) | Colour; });
		if (Texture)
			Texture->TextureFlags |= TEXF_Alpha;
		return Texture;
	}

	bool BuildWXTexture()
	{
		UPackage* Package = UObject::CreatePackage(nullptr, "WXTexture");
		UPackage* Misc = UObject::CreatePackage(Package, "misc");
		return SplatTexture(Package, "t_dirt", DirtColour) && SplatTexture(Misc, "t_splats", BloodColour);
	}

	bool BuildInterfaceTextures()
	{
		UPackage* Package = UObject::CreatePackage(nullptr, "t_interface_mb");
		UPackage* Effects = UObject::CreatePackage(Package, "screen_effects");
		UTexture* Splats = SplatTexture(Effects, "t_splats", BloodColour);
		if (!Splats)
			return false;
		auto* Blend = (UFinalBlend*)UObject::ConstructObject(UFinalBlend::GetClassObject(), Effects, FName("t_splats_finalbl", FNAME_Add), OF_Importable);
		if (!Blend)
			return false;
		Blend->Material = Splats;
		Blend->FrameBufferBlending = 2;
		Blend->BlendFlags |= UFinalBlend::bTwoSided;
		// The menus' font pages, where the menu font looks them up.
		return BuildSampleMenuFontPages(UObject::CreatePackage(Package, "HUD"));
	}
}

bool SaveSampleHudTextures()
{
	return BuildWXTexture() && BuildInterfaceTextures() &&
		UObject::SavePackage(UObject::CreatePackage(nullptr, "WXTexture"), nullptr, OF_Importable, WXTextureFile) &&
		UObject::SavePackage(UObject::CreatePackage(nullptr, "t_interface_mb"), nullptr, OF_Importable, InterfaceTextureFile);
}
