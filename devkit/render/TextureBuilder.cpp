/*
 * Creates textures and fills their first mip from a caller's callback, row by row from (0, 0). The
 * fill loops write by index and add no bytes, so they rely on Init having sized the mip for the
 * format set just before it.
 */
#include "devkit/render/TextureBuilder.h"
#include "core/object/ObjectFlags.h"
#include "engine/render/Texture.h"

namespace
{
	UTexture* NewTexture(UObject* Outer, const TCHAR* Name, BYTE Format, INT W, INT H)
	{
		auto* T = (UTexture*)UObject::ConstructObject(UTexture::GetClassObject(), Outer, FName(Name, FNAME_Add), OF_Importable);
		T->Format = Format;
		T->Init(W, H);
		return T;
	}
}

UTexture* BuildG16Heightmap(UObject* Outer, const TCHAR* Name, INT W, INT H, const std::function<INT(INT, INT)>& Height)
{
	UTexture* T = NewTexture(Outer, Name, TF_G16, W, H);
	TArray<BYTE>& Bytes = T->Mips[0].DataArray;
	for (INT y = 0; y < H; y++)
		for (INT x = 0; x < W; x++)
		{
			const INT V = Height(x, y);
			// Clamping stores 70000 as 65535, where keeping the low 16 bits would wrap it to 4464.
			const INT Clamped = V < 0 ? 0 : (V > 65535 ? 65535 : V);
			// The low byte goes first: 0x1234 is stored as 0x34, 0x12.
			Bytes[(x + y * W) * 2] = (BYTE)(Clamped & 0xFF);
			Bytes[(x + y * W) * 2 + 1] = (BYTE)(Clamped >> 8);
		}
	return T;
}

UTexture* BuildByteTexture(UObject* Outer, const TCHAR* Name, BYTE Format, INT W, INT H, const std::function<BYTE(INT, INT)>& Value)
{
	UTexture* T = NewTexture(Outer, Name, Format, W, H);
	TArray<BYTE>& Bytes = T->Mips[0].DataArray;
	for (INT y = 0; y < H; y++)
		for (INT x = 0; x < W; x++)
			Bytes[x + y * W] = Value(x, y);
	return T;
}

UTexture* BuildP8Texture(UObject* Outer, const TCHAR* Name, INT W, INT H, const std::function<BYTE(INT, INT)>& Index,
	const std::function<DWORD(INT)>& Colour)
{
	UTexture* T = BuildByteTexture(Outer, Name, TF_P8, W, H, Index);
	auto* Palette = (UPalette*)UObject::ConstructObject(UPalette::GetClassObject(), Outer, FName(*(FString(Name) + "Pal"), FNAME_Add), OF_Importable);
	for (INT i = 0; i < 256; i++)
	{
		const DWORD C = Colour(i);
		// Alpha moves from the top byte to the last argument: 0x80FF4020 becomes FColor(0xFF,
		// 0x40, 0x20, 0x80).
		Palette->Colors.AddItem(FColor((BYTE)(C >> 16), (BYTE)(C >> 8), (BYTE)C, (BYTE)(C >> 24)));
	}
	T->Palette = Palette;
	return T;
}
