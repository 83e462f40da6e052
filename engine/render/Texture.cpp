/*
 * Loads, measures and tears down palettes, textures and cubemaps. Serialize reads the stored mips
 * and may drop them again when a display-list cache supplies the pixels; PostLoad then checks
 * references, provides a palette, exchanges cache handles with the load stream and picks
 * MaxMipLevel. That stream holds bare 4-byte values, so recording and replaying must visit the
 * same handles in the same order. A cubemap takes its format and size from its first face after
 * loading and after an edit.
 */
#include "engine/render/Texture.h"
#include "core/base/CoreGlobals.h"
#include "core/base/Crc.h"
#include "core/base/OutputDevice.h"
#include "core/base/PlatformTime.h"
#include "core/containers/CString.h"
#include "core/files/LinearLoad.h"
#include "engine/render/StaticTexture.h"
#include "engine/render/TextureLink.h"

#include <cmath>

IMPLEMENT_CLASS(UPalette, "Engine", "Palette", 0)
IMPLEMENT_CLASS(UTexture, "Engine", "Texture", 0)
IMPLEMENT_CLASS(UCubemap, "Engine", "Cubemap", 0)

#define NATIVE_MEMBER_CLASS UPalette
#define NATIVE_MEMBER_NAME "Palette"
#define NATIVE_MEMBER_FILE "engine/render/PaletteMembers.inc"
#include "core/object/NativeMemberRows.inc"

#define NATIVE_MEMBER_CLASS UTexture
#define NATIVE_MEMBER_NAME "Texture"
#define NATIVE_MEMBER_FILE "engine/render/TextureMembers.inc"
#include "core/object/NativeMemberRows.inc"

#define NATIVE_MEMBER_CLASS UCubemap
#define NATIVE_MEMBER_NAME "Cubemap"
#define NATIVE_MEMBER_FILE "engine/render/CubemapMembers.inc"
#include "core/object/NativeMemberRows.inc"

// Formats.

FTextureFormatInfo TextureFormatInfo(BYTE Format)
{
	// Indexed by the format number, so a row's place is its meaning and none may be moved or left
	// out. The first value is bits per texel, the second half-bytes per texel, which keeps the
	// 4-bit formats in whole numbers.
	static const FTextureFormatInfo Table[] = {
		{8, 2},  // P8
		{32, 8}, // RGBA7
		{16, 4}, // RGB16
		{4, 1},  // DXT1
		{24, 6}, // RGB8
		{32, 8}, // RGBA8
		{0, 0},  // no format
		{8, 2},  // DXT3
		{8, 2},  // DXT5
		{8, 2},  // L8
		{16, 4}, // G16
		{24, 0}, // RRRGGGBBB: no copy rule
		{8, 2},  // A8
		{8, 2},  // AL8
		{4, 1},  // DXT1A
		{4, 1},  // KVO-RGBA32_4
		{8, 2},  // KVO-RGBA32_8
		{0, 0},  // no format
		{4, 1},  // KVO-P4
	};
	// An unknown format gets zeros, so sizes computed from it come out as 0.
	return Format < sizeof(Table) / sizeof(Table[0]) ? Table[Format] : FTextureFormatInfo{0, 0};
}

INT TextureTexelBytes(BYTE Format)
{
	switch (Format)
	{
	case TF_RGBA8:
		return 4;
	case TF_G16:
		return 2;
	case TF_L8:
	case TF_A8:
	case TF_AL8:
		return 1;
	default:
		// 0 means no fixed count here and sends TextureInitBytes to its rules by format.
		return 0;
	}
}

INT TextureInitBytes(BYTE Format, INT U, INT V, INT UL, INT VL)
{
	// Multiplied in 64 bits, so that an oversized texture reaches the range check at the end
	// instead of wrapping to a small number.
	const SQWORD Texels = (SQWORD)U * V;
	const INT TexelBytes = TextureTexelBytes(Format);
	SQWORD Bytes;
	if (TexelBytes > 0)
		Bytes = Texels * TexelBytes;
	else
	{
		switch (Format)
		{
		case TF_KvoRGBA32_4:
			// Rounds up to a multiple of 16: 100 texels need 50 bytes and get 64.
			Bytes = (Texels / 2 + 15) & ~(SQWORD)15;
			break;
		case TF_KvoRGBA32_8:
			Bytes = (Texels + 15) & ~(SQWORD)15;
			break;
		case TF_KvoP4:
			Bytes = Texels / 2;
			break;
		default:
			Bytes = (SQWORD)1 << (UL + VL);
			break;
		}
	}
	// -1 reports a size that no INT holds; callers must test for it before using the count.
	return Bytes < 0 || Bytes > 0x7FFFFFFF ? -1 : (INT)Bytes;
}

QWORD TextureMipCopyBytes(BYTE Format, INT USize, INT VSize)
{
	const INT Half = TextureFormatInfo(Format).CopyHalfBytes;
	if (USize <= 0 || VSize <= 0)
		return 0;
	// The added 1 rounds an odd count of half-bytes up: one DXT1 texel takes 1 byte, a 4 by 4
	// block takes 8.
	return ((QWORD)Half * (QWORD)USize * (QWORD)VSize + 1) / 2;
}

DWORD TextureClockNow()
{
	// Counts 65536 ticks a second and wraps to 0 after 65536 seconds, about 18 hours. The fmod
	// comes before the cast because converting a double too large for a DWORD is undefined.
	const double Ticks = std::fmod((double)GetSeconds() * 65536.0, 4294967296.0);
	return Ticks >= 0.0 ? (DWORD)Ticks : 0;
}

// Mips.

FArchive& operator<<(FArchive& Ar, FTextureMip& Mip)
{
	// This order is the stored layout, for reading and writing alike; changing it breaks existing
	// packages.
	Ar << Mip.DataArray << Mip.USize << Mip.VSize << Mip.USizeLog2 << Mip.VSizeLog2;
	return Ar;
}

// Palettes.

void UPalette::Serialize(FArchive& Ar)
{
	UObject::Serialize(Ar);
	if (Ar.IsLoading && LinearLoadReplay)
	{
		// The display-list cache brings the colours.
		Colors.Empty();
		return;
	}
	// A recorded load stream leaves the colours out: a replay never reads
	// them.
	const UBOOL WasSuppressed = LinearLoadRecordSuppressed;
	LinearLoadRecordSuppressed = 1;
	Ar << Colors;
	// The earlier value is put back, not 0, so a caller that had already suppressed recording
	// still has it suppressed.
	LinearLoadRecordSuppressed = WasSuppressed;
}

void UPalette::Destroy()
{
	Colors.Empty();
	UObject::Destroy();
}

// Textures.

UTexture::UTexture()
{
	MaterialFlags |= MKF_Bitmap;
	RenderResource = NewStaticTexture(this);
	UnitScale = 1.f;
	LastUpdateTime = TextureClockNow();
	// With SERIALIZE_InlineLoad set, the members below are not written here and keep what they
	// hold.
	if (!(GSerializeFlags & SERIALIZE_InlineLoad))
	{
		Format = TF_P8;
		Palette = nullptr;
		USizeLog2 = VSizeLog2 = 0;
		USize = VSize = 0;
		ColorA = FColor(64, 128, 64, 0);
		ColorB = FColor(255, 255, 255, 255);
	}
}

void UTexture::DestroyMips()
{
	Mips.Empty();
}

void UTexture::Serialize(FArchive& Ar)
{
	UBitmapMaterial::Serialize(Ar);
	if (!Ar.IsLoading && !Ar.IsSaving)
		return;
	// Archives before version 132 lack these two values: loading one sets them to 0, and saving
	// one leaves them out.
	if (Ar.Ver >= 132)
		Ar << StoredInt << StoredFloat;
	else if (Ar.IsLoading)
	{
		StoredInt = 0;
		StoredFloat = 0.f;
	}
	if (TextureFlags & TEXF_KeepData)
		for (INT i = 0; i < Mips.Num; i++)
			Mips[i].DataArray.Empty();
	if (Ar.IsLoading)
		DestroyMips();
	// Read even when the data is dropped straight afterwards, because the archive has to move past
	// it.
	Ar << Mips;
	if (TextureFlags & TEXF_DiscardData)
	{
		for (INT i = 0; i < Mips.Num; i++)
			Mips[i].DataArray.Empty();
		DestroyMips();
		if (UPalette* Named = GetPalette())
			Named->Colors.Empty();
	}
	SaveResetWord = 0;
	// TF_G16 keeps its mips, since PostLoad neither records that format nor reads a handle for it.
	if (Ar.IsLoading && LinearLoadReplay && Format != TF_G16)
	{
		// The display-list cache supplies the pixels.
		DestroyMips();
		if (UPalette* Named = GetPalette())
			Named->Colors.Empty();
	}
}

UBOOL UTexture::IsMenuMapSkippedTexture()
{
	if (!MenuMapMode)
		return 0;
	const TCHAR* Name = GetFullName();
	for (INT i = 0; i < MenuMapSkippedTextureCount; i++)
		if (StrCompareNoCase(Name, MenuMapSkippedTextures[i]) == 0)
			return 1;
	return 0;
}

void UTexture::PostLoad()
{
	UBitmapMaterial::PostLoad();
	// References from the package that name objects of other classes are
	// dropped (also for skipped textures): they would be read as palettes
	// and textures.
	if (Palette && !Palette->IsA(UPalette::GetClassObject()))
		Palette = nullptr;
	if (AnimNext && !AnimNext->IsA(UTexture::GetClassObject()))
		AnimNext = nullptr;
	if (AnimCurrent && !AnimCurrent->IsA(UTexture::GetClassObject()))
		AnimCurrent = nullptr;
	// A skipped texture stops here: it gets no grey palette, size clamping, mip loading or cache
	// handle, and its MaxMipLevel is not computed.
	if (IsMenuMapSkippedTexture())
		return;

	// Only these three formats keep a palette; one without gets a grey ramp.
	if (Format != TF_P8 && Format != TF_KvoRGBA32_4 && Format != TF_KvoRGBA32_8)
		Palette = nullptr;
	else if (!Palette)
	{
		Palette = (UPalette*)ConstructObject(UPalette::GetClassObject(), GetOuter(), FName(), 0);
		if (Palette)
		{
			// 16 entries step by 16, giving 0, 16 and so on to 240; 256 entries step by 1 from 0
			// to 255.
			const INT Count = Format == TF_KvoRGBA32_4 ? 16 : 256;
			const INT Step = 256 / Count;
			for (INT i = 0; i < Count; i++)
				Palette->Colors.AddItem(FColor((BYTE)(i * Step), (BYTE)(i * Step), (BYTE)(i * Step), 0));
		}
	}

	UClampSize = UClampSize < 0 ? 0 : (UClampSize > USize ? USize : UClampSize);
	VClampSize = VClampSize < 0 ? 0 : (VClampSize > VSize ? VSize : VClampSize);

	for (INT i = 0; i < Mips.Num; i++)
		Mips[i].DataArray.Load();

	if (Format != TF_G16 && Format != TF_A8 && Format != TF_AL8 && !(TextureFlags & TEXF_DiscardData))
	{
		if (!LinearLoadReplay)
			TextureLink->RecordTexture(this);
		// The texture's handle goes first, then the palette's if there is one. The replay branch
		// reads by the same rule, so a palette present on one side only would shift every later
		// read. A texture with no handle records 0.
		if (LinearLoadRecord && RecordStream)
		{
			DWORD Handle = CacheHandle ? *CacheHandle : 0;
			RecordStream->Serialize(&Handle, 4);
			if (Palette)
				RecordStream->Serialize(&Palette->CacheHandle, 4);
		}
		else if (LinearLoadReplay)
		{
			OwnCacheCell = 0;
			// The handle now points into this object, so it must not be used after the texture is
			// gone.
			CacheHandle = &OwnCacheCell;
			ReadReplayStream(&OwnCacheCell, 4);
			if (Palette)
				ReadReplayStream(&Palette->CacheHandle, 4);
		}
	}

	// The last mip stands if none below qualifies; with no mips the level is 0.
	MaxMipLevel = Mips.Num > 0 ? Mips.Num - 1 : 0;
	for (INT i = 0; i < Mips.Num; i++)
	{
		const FTextureMip& Mip = Mips[i];
		// The first small mip ends the chain. 256 by 256 stops at index 3 (32 by 32). A long, thin
		// texture goes on until both sides are below 256: 512 by 32 stops at index 2 (128 by 8).
		if (Mip.USize < 64 || (Mip.VSize < 64 && Mip.USize < 256 && Mip.VSize < 256))
		{
			MaxMipLevel = i;
			break;
		}
	}

	Accumulator = 0.f;
	LastUpdateTime = TextureClockNow();
	PaletteCopy = Palette;
	// A stored float that no integer holds (damaged, or not finite) gives 0.
	StoredFloatInt = std::isfinite(StoredFloat) && std::fabs(StoredFloat) < 2147483520.f ? (INT)StoredFloat : 0;
}

void UTexture::Destroy()
{
	// The resource was created with a pointer to this texture, so it goes first, while the mips
	// still exist.
	DeleteTextureResource(RenderResource);
	RenderResource = nullptr;
	DestroyMips();
	UBitmapMaterial::Destroy();
}

void UTexture::PostEditChange()
{
	UBitmapMaterial::PostEditChange();
	MarkChanged();
}

FBaseTexture* UTexture::GetRenderResource()
{
	return RenderResource;
}

UBitmapMaterial* UTexture::GetAnimatedFrame(void* DrawArgument)
{
	(void)DrawArgument;
	UTexture* Current = Cast<UTexture>(AnimCurrent);
	return Current ? (UBitmapMaterial*)Current : this;
}

UTexture* UTexture::Get(DWORD Time, void* Viewport)
{
	(void)Viewport;
	// Tick comes first so that AnimCurrent is read as it stands after the update.
	Tick(Time);
	UTexture* Current = Cast<UTexture>(AnimCurrent);
	return Current ? Current : this;
}

INT UTexture::GetMemorySize()
{
	const QWORD Bits = (QWORD)TextureFormatInfo(Format).MemoryBits;
	QWORD Total = 0;
	// Mip sizes are shifted down from the top size, and the bound of 32 keeps the shift within an
	// INT's width, past which it is undefined. 256 by 256 DXT1 counts 32768 bytes for mip 0 and
	// 8192 for mip 1.
	for (INT i = 0; i < Mips.Num && i < 32; i++)
	{
		const QWORD U = USize > 0 ? (QWORD)(USize >> i) : 0;
		const QWORD V = VSize > 0 ? (QWORD)(VSize >> i) : 0;
		Total += Bits * U * V / 8;
	}
	return Total > 0x7FFFFFFF ? 0x7FFFFFFF : (INT)Total;
}

DWORD UTexture::GetCacheAddress()
{
	return TextureLink->GetCacheAddress(this);
}

// Cubemaps.

UCubemap::UCubemap()
{
	CubemapResource = NewStaticCubemap(this);
}

void UCubemap::SyncFromFace()
{
	// Face 0 alone speaks for the whole cubemap; without it each copied value becomes 0.
	UTexture* Face = GetFaceTexture(0);
	Format = Face ? Face->Format : 0;
	UWrapMode = Face ? Face->UWrapMode : 0;
	VWrapMode = Face ? Face->VWrapMode : 0;
	for (INT i = 0; i < (INT)sizeof(BitmapScriptBytes); i++)
		BitmapScriptBytes[i] = Face ? Face->BitmapScriptBytes[i] : 0;
	USizeLog2 = Face ? Face->USizeLog2 : 0;
	VSizeLog2 = Face ? Face->VSizeLog2 : 0;
	USize = Face ? Face->USize : 0;
	VSize = Face ? Face->VSize : 0;
	UClampSize = Face ? Face->UClampSize : 0;
	VClampSize = Face ? Face->VClampSize : 0;
}

void UCubemap::PostLoad()
{
	// Runs before SyncFromFace, which reads face 0 as a texture.
	for (INT i = 0; i < 6; i++)
		if (Faces[i] && !Faces[i]->IsA(UTexture::GetClassObject()))
			Faces[i] = nullptr;
	UTexture::PostLoad();
	// Comes after UTexture::PostLoad, so the face's clamp sizes replace the ones computed there.
	SyncFromFace();
}

void UCubemap::PostEditChange()
{
	UTexture::PostEditChange();
	SyncFromFace();
}

void UCubemap::Destroy()
{
	// A cubemap owns two resources, as the UTexture constructor made one too; UTexture::Destroy
	// releases that one.
	DeleteTextureResource(CubemapResource);
	CubemapResource = nullptr;
	UTexture::Destroy();
}

FBaseTexture* UCubemap::GetRenderResource()
{
	return CubemapResource;
}

void UCubemap::DropExtraMips()
{
	// A face that is itself a cubemap (packages and script may name one,
	// even this one) only drops its own extra mips: going on into its faces
	// could go round a loop of cubemaps for ever.
	for (INT i = 0; i < 6; i++)
		if (UTexture* Face = GetFaceTexture(i))
			Face->UTexture::DropExtraMips();
	MarkChanged();
}
