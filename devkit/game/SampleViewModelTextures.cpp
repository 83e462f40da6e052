/*
 * Draws two packages of tiny two-colour textures from tables and saves each to its own file. A
 * table row pairs a name and two colours with a pattern function, which the texture builder is
 * handed to choose a palette index for a texel. Both packages are built before either is saved, so
 * a failed build writes no file.
 */
#include "devkit/game/SampleViewModelTextures.h"
#include "core/object/ObjectFlags.h"
#include "devkit/render/TextureBuilder.h"
#include "engine/render/Texture.h"


namespace
{
	const TCHAR USViewModelFile[] = "T_View_model_us.u";
	const TCHAR DEViewModelFile[] = "T_View_model_de.u";
	constexpr INT ViewModelSize = 16;

	// A view-model texture: Pattern(x, y) picks palette entry 0 or 1 of
	// the two colours (0xRRGGBB), opaque.
	struct FViewModelTexture
	{
		const TCHAR* Name;
		DWORD First;
		DWORD Second;
		BYTE(*Pattern)
		(INT X, INT Y);
	};

	// Bands four texels high: rows 0 to 3 give 0, rows 4 to 7 give 1, then the same again.
	BYTE Stripes(INT X, INT Y)
	{
		(void)X;
		return (BYTE)((Y >> 2) & 1);
	}
	// Squares of four texels: (4, 0) gives 1, while (4, 4) sums to 2 and gives 0.
	BYTE Checks(INT X, INT Y)
	{
		return (BYTE)(((X >> 2) + (Y >> 2)) & 1);
	}
	BYTE Plain(INT, INT)
	{
		return 0;
	}
	BYTE SightRing(INT X, INT Y)
	{
		// Distances are doubled so that the centre, which lies between texels 7 and 8, stays a
		// whole number. The ring then runs from 10 to 14 half texels: (14, 8) gives 13 and 1,
		// squared sum 170, inside the ring; (8, 8) gives 2 and (15, 8) gives 226, both outside.
		const INT DX = 2 * X + 1 - ViewModelSize, DY = 2 * Y + 1 - ViewModelSize;
		const INT R2 = DX * DX + DY * DY;
		return (BYTE)(R2 >= 100 && R2 <= 196 ? 1 : 0);
	}

	constexpr DWORD Wood = 0x7A4A22u, DarkWood = 0x4E2E14u, Metal = 0x3A3C40u, Steel = 0x5C6066u, Skin = 0xC08A64u;

	const FViewModelTexture USTextures[] = {
		{"view_bar", Wood, Metal, &Stripes},
		{"view_m1", Wood, Steel, &Stripes},
		{"view_m1_carbine", DarkWood, Steel, &Stripes},
		{"view_m3a1", Metal, Steel, &Checks},
		{"view_springfield", Wood, Metal, &Checks},
		{"view_thompson", DarkWood, Metal, &Checks},
	};
	const FViewModelTexture DETextures[] = {
		{"view_fg42", Metal, Wood, &Stripes},
		{"view_fg42_b", Steel, DarkWood, &Checks},
		{"view_hand", Skin, Skin, &Plain},
		{"view_k98", Wood, Metal, &Stripes},
		{"view_stg44", Metal, Steel, &Stripes},
		{"view_m1_carbine_sight", Metal, 0xE0E0E0u, &SightRing},
	};

	bool BuildViewModelPackage(const TCHAR* PackageName, const FViewModelTexture* Textures, INT Count)
	{
		UPackage* Group = UObject::CreatePackage(UObject::CreatePackage(nullptr, PackageName), "View_weapons");
		for (INT i = 0; i < Count; i++)
		{
			const FViewModelTexture& T = Textures[i];
			// A texture already in the group is kept, so a repeated run doesn't rebuild it.
			if (UObject::FindObjectByName(UTexture::GetClassObject(), Group, T.Name))
				continue;
			if (!BuildP8Texture(Group, T.Name, ViewModelSize, ViewModelSize, T.Pattern,
					[&T](INT Index) { return 0xFF000000u | (Index == 0 ? T.First : Index == 1 ? T.Second
																							  : 0u); }))
				return false;
		}
		return true;
	}
}

const TCHAR* const SampleViewModelTextureFiles[SampleViewModelTextureFileCount] = {USViewModelFile, DEViewModelFile};

bool SaveSampleViewModelTextures()
{
	constexpr INT USCount = (INT)(sizeof(USTextures) / sizeof(USTextures[0]));
	constexpr INT DECount = (INT)(sizeof(DETextures) / sizeof(DETextures[0]));
	// The chain stops at the first failure; if the second save fails, the first file has already
	// been written.
	return BuildViewModelPackage("T_View_model_us", USTextures, USCount) && BuildViewModelPackage("T_View_model_de", DETextures, DECount) &&
		UObject::SavePackage(UObject::CreatePackage(nullptr, "T_View_model_us"), nullptr, OF_Importable, USViewModelFile) &&
		UObject::SavePackage(UObject::CreatePackage(nullptr, "T_View_model_de"), nullptr, OF_Importable, DEViewModelFile);
}
