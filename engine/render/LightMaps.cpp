#include "engine/render/LightMaps.h"
#include "core/base/CoreGlobals.h"
#include "engine/game_engine/ClientLink.h"
#include "engine/level/Level.h"
#include "engine/level/Model.h"
#include "engine/level/StoredArray.h"
#include "engine/render/BitmapMaterial.h"
#include "engine/render/Texture.h"

#include <cstring>

namespace
{
	// The licensee versions from which the stored atlas changes, and the
	// package version from which it carries its palette.
	constexpr INT LICVER_LIGHTMAP_NO_PAD = 9;
	constexpr INT LICVER_LIGHTMAP_ONE_PIXEL_ARRAY = 5;
	constexpr INT VER_LIGHTMAP_PALETTE = 130;
	// Most pixel bytes a count may ask for before the atlas's size is
	// known: a 1024 x 1024 atlas of four-byte texels.
	constexpr INT MAX_LIGHTMAP_PIXEL_BYTES = 1024 * 1024 * 4;
	constexpr INT MAX_LIGHTMAP_SIDE = 32768;

	// Bytes an old layout carries that nothing reads: a writer puts zeros.
	void SerializeLightMapPad(FArchive& Ar, INT Bytes)
	{
		BYTE Pad[8] = {};
		Ar.Serialize(Pad, Bytes);
	}

	void ZeroColours(FColor* Table, INT Count)
	{
		if (Table && Count > 0)
			memset((void*)Table, 0, (size_t)Count * sizeof(FColor));
	}

	// A side as the atlas reports it.
	INT AtlasSide(INT Side) { return Side < 1 ? LIGHTMAP_DEFAULT_SIZE : Side; }
}

FArchive& operator<<(FArchive& Ar, FModelLightRecord& R)
{
	Ar.SerializeObjectRef(R.SourceActor);
	SerializeStoredArray(Ar, R.ByteData, 1);
	// Stored in the order 1, 2, 7, 3, 4, 5, 6.
	return Ar << R.LightValue[0] << R.LightValue[1] << R.LightValue[6] << R.LightValue[2] << R.LightValue[3] << R.LightValue[4]
			  << R.LightValue[5];
}

// Surface light maps.

BYTE FSurfaceLightMap::GetFormat() { return TF_RRRGGGBBB; }

void FSurfaceLightMap::GetTextureData(INT MipIndex, void* Dest, INT Pitch, BYTE RequestedFormat, UBOOL ColorMips)
{
	(void)MipIndex;
	(void)Dest;
	(void)Pitch;
	(void)RequestedFormat;
	(void)ColorMips;
}

void FSurfaceLightMap::GetPaletteColors(FColor* Table, INT Count) { ZeroColours(Table, Count); }

FArchive& operator<<(FArchive& Ar, FSurfaceLightMap& L)
{
	Ar << AR_INDEX(L.TextureIndex) << AR_INDEX(L.BlockValue1) << AR_INDEX(L.BlockValue2) << AR_INDEX(L.OffsetX)
	   << AR_INDEX(L.OffsetY) << AR_INDEX(L.Width) << AR_INDEX(L.Height);
	Ar << L.WorldToTexel << L.BlockVectorA << L.BlockVectorB << L.BlockVectorC;
	SerializeStoredArray(Ar, L.LightRecords, 30);
	Ar.SerializeObjectRef(L.Owner);
	if (Ar.LicenseeVer < LICVER_LIGHTMAP_NO_PAD)
		SerializeLightMapPad(Ar, 4);
	return Ar;
}

// Pixels.

void FLightMapPixels::FPixelArray::ReadCheckedBytes(FArchive& Ar)
{
	Empty();
	INT Count = 0;
	Ar << AR_INDEX(Count);
	if (Ar.IsError)
		return;
	// The count comes from the package: it must fit what is left of it
	// and the atlas's size (or, before the size is read, a bound of its
	// own); otherwise there are no pixels, and the archive goes on.
	const INT Left = Ar.BytesLeft();
	const SQWORD Limit = ExpectedBytes >= 0 ? ExpectedBytes : MAX_LIGHTMAP_PIXEL_BYTES;
	if (Count < 0 || (Left != INDEX_NONE && Count > Left) || Count > Limit || (ExpectedBytes >= 0 && Count != ExpectedBytes))
		return;
	Add(Count);
	Ar.Serialize(GetData(), Count);
	if (Ar.IsError)
		Empty();
}

void FLightMapPixels::FPixelArray::Load()
{
	if (SavedPos <= 0 || !SavedAr || SavedAr->IsError)
		return;
	FArchive& Ar = *SavedAr;
	const INT Back = Ar.Tell();
	Ar.Seek(SavedPos);
	ReadCheckedBytes(Ar);
	SavedPos = -SavedPos;
	Ar.Seek(Back);
}

void FLightMapPixels::FPixelArray::Unload()
{
	if (SavedPos >= 0)
		return;
	Empty();
	SavedPos = -SavedPos;
}

FLightMapPixels::FLightMapPixels() = default;

FLightMapPixels::~FLightMapPixels()
{
	Bytes.Detach();
	Bytes.Empty();
}

INT FLightMapPixels::GetFirstMip() { return ClientLink->GetTextureDetailOffset(LIGHTMAP_DETAIL_GROUP) > 0 ? 1 : 0; }

void* FLightMapPixels::GetRawTextureData(INT MipIndex)
{
	(void)MipIndex;
	Bytes.Load();
	return Bytes.Num ? Bytes.GetData() : nullptr;
}

void FLightMapPixels::GetTextureData(INT MipIndex, void* Dest, INT Pitch, BYTE RequestedFormat, UBOOL ColorMips)
{
	(void)MipIndex;
	(void)Pitch;
	(void)RequestedFormat;
	(void)ColorMips;
	Bytes.Load();
	if (Dest && Bytes.Num)
		memcpy(Dest, Bytes.GetData(), (size_t)Bytes.Num);
	Bytes.Unload();
}

void FLightMapPixels::UnloadRawTextureData(INT MipIndex)
{
	(void)MipIndex;
	Bytes.Unload();
}

void FLightMapPixels::GetPaletteColors(FColor* Table, INT Count) { ZeroColours(Table, Count); }

SQWORD FLightMapPixels::GetExpectedBytes() const
{
	const INT Bits = TextureFormatInfo(Format).MemoryBits;
	const INT U = AtlasSide(Width), V = AtlasSide(Height);
	// Sides come from the package: past 2^15 no atlas is real.
	if (Bits <= 0 || U > MAX_LIGHTMAP_SIDE || V > MAX_LIGHTMAP_SIDE)
		return -1;
	return ((SQWORD)U * V * Bits + 7) / 8;
}

// Atlases.

FLightMapTexture::FLightMapTexture()
{
	Pixels.CacheId = MakeRenderResourceCacheId(RRK_LightMap);
	CacheId = MakeRenderResourceCacheId(RRK_LightMap);
}

INT FLightMapTexture::GetWidth() { return AtlasSide(Pixels.Width); }
INT FLightMapTexture::GetHeight() { return AtlasSide(Pixels.Height); }
BYTE FLightMapTexture::GetFormat() { return TF_RRRGGGBBB; }

UModel* FLightMapTexture::GetModel() const
{
	if (UModel* Model = Cast<UModel>(Level))
		return Model;
	ULevel* Owner = Cast<ULevel>(Level);
	return Owner ? Owner->Model : nullptr;
}

FTexture* FLightMapTexture::GetChildOffset(INT Index, INT& OutX, INT& OutY)
{
	OutX = OutY = 0;
	UModel* Model = GetModel();
	if (!Model || Index < 0 || Index >= LightMaps.Num)
		return nullptr;
	// The indices come from the package: one outside the model's light
	// maps names no child.
	const INT Map = LightMaps[Index];
	if (Map < 0 || Map >= Model->LightMapList.Num)
		return nullptr;
	FSurfaceLightMap& Child = Model->LightMapList[Map];
	OutX = Child.OffsetX;
	OutY = Child.OffsetY;
	Child.Level = Level;
	return &Child;
}

FArchive& operator<<(FArchive& Ar, FLightMapTexture& T)
{
	Ar.SerializeObjectRef(T.Level);
	SerializeStoredArray(Ar, T.LightMaps, 4);
	if (Ar.LicenseeVer < LICVER_LIGHTMAP_NO_PAD)
	{
		SerializeLightMapPad(Ar, 8);
		SerializeLightMapPad(Ar, 4);
	}
	// The pixels are read at once; a package loader keeps their place, so
	// that they can be dropped after an upload and read again.
	FLightMapPixels::FPixelArray& Data = T.Pixels.Bytes;
	if (Ar.IsLoading)
		Data.ExpectedBytes = -1;
	const UBOOL WasDeferred = DeferLazyLoads;
	DeferLazyLoads = 0;
	SerializeLazyArray(
		Ar, Data,
		[&Ar, &Data] {
			if (Ar.IsLoading)
				Data.ReadCheckedBytes(Ar);
			else if (Ar.IsSaving)
			{
				Data.Load();
				Ar << *(TArray<BYTE>*)&Data;
			}
			else
				Ar.CountBytes(Data.Num, Data.Max); // a walk over references: no bytes
		},
		[&Data] { Data.Empty(); });
	DeferLazyLoads = WasDeferred;
	if (Ar.LicenseeVer < LICVER_LIGHTMAP_ONE_PIXEL_ARRAY)
	{
		// A second pixel array of old tools, read where it stands and
		// dropped.
		const DWORD WasFlags = GSerializeFlags;
		GSerializeFlags |= SERIALIZE_InlineLoad;
		TLazyArray Dropped;
		Ar << Dropped;
		GSerializeFlags = WasFlags;
	}
	if (Ar.Ver >= VER_LIGHTMAP_PALETTE)
		Ar.Serialize(T.Pixels.Palette, sizeof(T.Pixels.Palette));
	Ar << T.Pixels.Format << T.Pixels.Width << T.Pixels.Height;
	if (Ar.LicenseeVer < LICVER_LIGHTMAP_NO_PAD)
		SerializeLightMapPad(Ar, 4);
	if (Ar.IsLoading)
	{
		// Now that the size is known, pixels of another size are dropped
		// for good; later loads check against it.
		Data.ExpectedBytes = T.Pixels.GetExpectedBytes();
		if (Ar.IsError || Data.ExpectedBytes < 0 || Data.Num != Data.ExpectedBytes)
		{
			Data.Detach();
			Data.Empty();
		}
	}
	return Ar;
}
