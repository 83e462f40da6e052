#include "devkit/game/SampleHudTextures.h"
#include "devkit/game/SampleSquadHud.h"
#include "core/object/ObjectFlags.h"
#include "devkit/menu/SampleMenus.h"
#include "devkit/render/TextureBuilder.h"
#include "engine/render/MaterialModifiers.h"
#include "engine/render/Texture.h"

#include <algorithm>
#include <cmath>
#include <functional>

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

	// A white sheet whose palette index is the alpha (255 opaque), drawn
	// tinted by the canvas's draw colour. Outside the cells Shape draws,
	// the sheet is opaque: any flat rectangle of it (the panels' backdrops
	// cut from (10, 10, 10, 10)) is a plain box of the draw colour. Its
	// windows are in its own texels (a texture-coordinate scale of 1: the
	// canvas's cursor tiles, rotated tiles and ring sectors multiply by it,
	// and 0 would cut every window down to the first texel).
	UTexture* WhiteSheet(UObject* Outer, const TCHAR* Name, INT W, INT H, const std::function<INT(INT, INT)>& Shape)
	{
		UTexture* Texture = BuildP8Texture(
			Outer, Name, W, H,
			[&Shape](INT X, INT Y) {
				const INT Alpha = Shape(X, Y);
				return (BYTE)(Alpha < 0 ? 255 : std::clamp(Alpha, 0, 255));
			},
			[](INT i) { return ((DWORD)i << 24) | 0xFFFFFFu; });
		if (Texture)
		{
			Texture->TextureFlags |= TEXF_Alpha;
			Texture->TexCoordScale = 1;
		}
		return Texture;
	}

	struct FSheetCell
	{
		INT U, V, UL, VL;
		bool Holds(INT X, INT Y) const { return X >= U && X < U + UL && Y >= V && Y < V + VL; }
		// 0 at the centre, 1 at the cell's inscribed circle.
		FLOAT Radius(INT X, INT Y) const
		{
			const FLOAT DX = ((FLOAT)(X - U) + 0.5f) / (FLOAT)UL * 2.f - 1.f;
			const FLOAT DY = ((FLOAT)(Y - V) + 0.5f) / (FLOAT)VL * 2.f - 1.f;
			return sqrtf(DX * DX + DY * DY);
		}
	};
	// A ring between radii Inner and 1 (of the cell's circle).
	INT Ring(const FSheetCell& Cell, INT X, INT Y, FLOAT Inner)
	{
		const FLOAT R = Cell.Radius(X, Y);
		return R <= 1.f && R >= Inner ? 255 : 0;
	}
	// A triangle pointing up from the cell's bottom edge.
	INT Tip(const FSheetCell& Cell, INT X, INT Y)
	{
		const FLOAT Across = fabsf(((FLOAT)(X - Cell.U) + 0.5f) / (FLOAT)Cell.UL * 2.f - 1.f);
		const FLOAT Up = 1.f - ((FLOAT)(Y - Cell.V) + 0.5f) / (FLOAT)Cell.VL;
		return Across <= 1.f - Up ? 255 : 0;
	}

	// The HUD's sprite sheet (the wargame HUD's HUDAtlas), 128 x 128, with
	// the cells its layers cut: the letterbox band (0, 34, 64, 30), fading
	// in towards its bottom edge; the north strip (0, 66, 8, 62); the
	// beacon tip and scroll arrow (8, 88, 12, 8); the compass rose's
	// quarter (8, 96, 32, 32), mirrored by the HUD into all four; the
	// beacons' ring sector (30, 64, 35, 35), a quarter ring about the
	// cell's bottom-left corner, which the arc's fan mirrors into a ring
	// round the rose (a solid cell would cover the rose); the free-lock
	// centre ring (64, 104, 22, 23) and corner tip (67, 93, 14,
	// 11); the weapon panels' backdrop (106, 88, 20, 20) with soft corners;
	// the grenade panel's grenade (72, 2, 18, 26), a round body under its
	// fuse head.
	UTexture* HudAtlas(UObject* Outer)
	{
		return WhiteSheet(Outer, "hud_atlas", 128, 128, [](INT X, INT Y) {
			constexpr FSheetCell Band{0, 34, 64, 30}, North{0, 66, 8, 62}, Arrow{8, 88, 12, 8}, Rose{8, 96, 32, 32}, Sector{30, 64, 35, 35};
			constexpr FSheetCell LockCentre{64, 104, 22, 23}, LockCorner{67, 93, 14, 11}, Panel{106, 88, 20, 20};
			constexpr FSheetCell Grenade{72, 2, 18, 26}, GrenadeBody{72, 8, 18, 20}, GrenadeHead{78, 2, 6, 6};
			if (Band.Holds(X, Y))
				return (Y - Band.V) * 255 / (Band.VL - 1);
			if (North.Holds(X, Y))
				return Y < North.V + 12 && X >= 2 && X < 6 ? 255 : 0;
			if (Arrow.Holds(X, Y))
				return Tip(Arrow, X, Y);
			if (Rose.Holds(X, Y))
			{
				// The quarter's corner (U 40, V 128) is the rose's centre.
				const FLOAT DX = (FLOAT)(Rose.U + Rose.UL - X) - 0.5f, DY = (FLOAT)(Rose.V + Rose.VL - Y) - 0.5f;
				const FLOAT R = sqrtf(DX * DX + DY * DY);
				return (R <= 31.f && R >= 27.f) || (R < 27.f && fabsf(DX - DY) < 1.5f) ? 255 : 0;
			}
			if (Sector.Holds(X, Y))
			{
				const FLOAT DX = (FLOAT)(X - Sector.U) + 0.5f, DY = (FLOAT)(Sector.V + Sector.VL - Y) - 0.5f;
				const FLOAT R = sqrtf(DX * DX + DY * DY);
				return R >= 28.f && R <= 35.f ? 255 : 0;
			}
			if (LockCentre.Holds(X, Y))
				return Ring(LockCentre, X, Y, 0.7f);
			if (LockCorner.Holds(X, Y))
				return Tip(LockCorner, X, Y);
			if (Grenade.Holds(X, Y))
				return GrenadeHead.Holds(X, Y) || (GrenadeBody.Holds(X, Y) && GrenadeBody.Radius(X, Y) <= 1.f) ? 255 : 0;
			if (Panel.Holds(X, Y))
				return 255 - (INT)(std::max(Panel.Radius(X, Y) - 1.f, 0.f) * 600.f);
			return -1;
		});
	}

	// The HUD's plain sheet (PlainTexture), 256 x 256: opaque but for the
	// status line's icon (128, 219, 41, 41) and the objective panel's
	// mode icon (129, 176, 34, 34), two rings.
	UTexture* HudPlainSheet(UObject* Outer)
	{
		return WhiteSheet(Outer, "hud_plain", 256, 256, [](INT X, INT Y) {
			constexpr FSheetCell StatusIcon{128, 219, 41, 41}, ModeIcon{129, 176, 34, 34};
			if (StatusIcon.Holds(X, Y))
				return Ring(StatusIcon, X, Y, 0.75f);
			if (ModeIcon.Holds(X, Y))
				return Ring(ModeIcon, X, Y, 0.6f);
			return -1;
		});
	}

	// The full-screen fades' texture (FadeTexture): 8 x 8 opaque black.
	UTexture* BlackTexture(UObject* Outer)
	{
		return BuildP8Texture(
			Outer, "hud_black", 8, 8, [](INT, INT) { return (BYTE)0; }, [](INT) { return 0xFF000000u; });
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
		UPackage* HUD = UObject::CreatePackage(Package, "HUD");
		// The menus' font pages, where the menu font looks them up.
		return BuildSampleHudSheets() && BuildSampleMenuFontPages(HUD);
	}
}

bool BuildSampleHudSheets()
{
	UPackage* HUD = UObject::CreatePackage(UObject::CreatePackage(nullptr, "t_interface_mb"), "HUD");
	if (UObject::FindObjectByName(UTexture::GetClassObject(), HUD, "hud_atlas"))
		return true;
	// The sprite tables' texture: an opaque sheet the recorded HUD sprites
	// cut their rectangles from (those beyond its 256 texels wrap).
	return HudAtlas(HUD) && HudPlainSheet(HUD) && WhiteSheet(HUD, "finalhud01", 256, 256, [](INT, INT) { return -1; }) &&
		BlackTexture(HUD) && BuildSampleSquadHudTextures(HUD);
}

bool SaveSampleHudTextures()
{
	return BuildWXTexture() && BuildInterfaceTextures() &&
		UObject::SavePackage(UObject::CreatePackage(nullptr, "WXTexture"), nullptr, OF_Importable, WXTextureFile) &&
		UObject::SavePackage(UObject::CreatePackage(nullptr, "t_interface_mb"), nullptr, OF_Importable, InterfaceTextureFile);
}
