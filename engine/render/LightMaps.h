#pragma once
#include "core/containers/LazyArray.h"
#include "core/math/Color.h"
#include "core/math/Matrix.h"
#include "engine/render/TextureResource.h"

class UModel;

// The texture detail group of light maps: a client that lowers its detail
// has light maps drawn from their second mip.
constexpr BYTE LIGHTMAP_DETAIL_GROUP = 7;
// The size a light-map atlas reports for a side stored below 1.
constexpr INT LIGHTMAP_DEFAULT_SIZE = 256;

// A light record of a surface light map: stored with the model, read by
// nothing else.
struct FModelLightRecord
{
	UObject* SourceActor = nullptr;
	TArray<BYTE> ByteData;
	INT LightValue[7] = {}; // LightValue1 .. LightValue7

	friend FArchive& operator<<(FArchive& Ar, FModelLightRecord& R);
};

// One surface's light map: a block of a light-map atlas (TextureIndex
// names the model's light-map texture, OffsetX and OffsetY place the block
// inside it). It holds no pixels of its own; the atlas does.
class FSurfaceLightMap : public FTexture
{
public:
	// The render resource: no cache id of its own, one mip of the light-map
	// format, clamped.
	QWORD GetCacheId() override { return 0; }
	INT GetRevision() override { return Revision; }
	INT GetWidth() override { return Width; }
	INT GetHeight() override { return Height; }
	INT GetFirstMip() override { return 0; }
	INT GetNumMips() override { return 1; }
	BYTE GetFormat() override;
	BYTE GetUClamp() override { return 1; }
	BYTE GetVClamp() override { return 1; }
	void* GetRawTextureData(INT MipIndex) override
	{
		(void)MipIndex;
		return nullptr;
	}
	void GetTextureData(INT MipIndex, void* Dest, INT Pitch, BYTE RequestedFormat, UBOOL ColorMips) override;
	void UnloadRawTextureData(INT MipIndex) override { (void)MipIndex; }
	// Count zero colours: a surface light map has no palette.
	void GetPaletteColors(FColor* Table, INT Count) override;
	UTexture* GetUTexture() override { return nullptr; }

	UObject* Owner = nullptr;
	INT TextureIndex = 0;
	INT BlockValue1 = 0, BlockValue2 = 0;
	INT OffsetX = 0, OffsetY = 0;
	INT Width = 0, Height = 0;
	INT Revision = 1;
	FMatrix WorldToTexel;
	FVector BlockVectorA, BlockVectorB, BlockVectorC;
	TArray<FModelLightRecord> LightRecords;
	// The atlas's level (see FLightMapTexture::Level); set when the atlas
	// hands the block out as a child.
	UObject* Level = nullptr;

	// The stored block: its indices and offsets (compact), the texel
	// matrix and vectors, the light records, the owner.
	friend FArchive& operator<<(FArchive& Ar, FSurfaceLightMap& L);
};

// The pixels of a light-map atlas: a byte array that stays in the package
// until the render device asks for it, and is dropped again after a copy.
// Every count read for it is checked against the bytes the archive still
// holds and against the atlas's size; a count that disagrees gives no
// pixels.
class FLightMapPixels : public FTexture
{
public:
	// The pixel bytes with their place in the package (see
	// FLazyArrayBase). Loading reads the count and checks it against the
	// bytes left and ExpectedBytes (when known, not negative).
	class FPixelArray : public TArray<BYTE>, public FLazyArrayBase
	{
	public:
		FPixelArray() = default;
		~FPixelArray() { Detach(); }
		FPixelArray(const FPixelArray&) = delete;
		FPixelArray& operator=(const FPixelArray&) = delete;
		void Load() override;
		void Unload() override;
		// Reads a count and its bytes where the archive stands; a count
		// that disagrees reads nothing and leaves the array empty.
		void ReadCheckedBytes(FArchive& Ar);
		bool IsLoadedFromArchive() const { return SavedPos < 0; }

		SQWORD ExpectedBytes = -1;
	};

	FLightMapPixels();
	// Detaches the pixels from their package and frees them.
	~FLightMapPixels() override;
	FLightMapPixels(const FLightMapPixels&) = delete;
	FLightMapPixels& operator=(const FLightMapPixels&) = delete;

	QWORD GetCacheId() override { return CacheId; }
	INT GetRevision() override { return Revision; }
	INT GetWidth() override { return Width; }
	INT GetHeight() override { return Height; }
	// 1 while the client lowers the light-map detail, else 0.
	INT GetFirstMip() override;
	INT GetNumMips() override { return 1; }
	BYTE GetFormat() override { return Format; }
	BYTE GetUClamp() override { return 1; }
	BYTE GetVClamp() override { return 1; }
	// Loads the pixels when they still wait in the package; null without
	// pixels.
	void* GetRawTextureData(INT MipIndex) override;
	// Copies the pixel bytes to Dest (the pitch and format are not used),
	// then drops them again when they came from the package.
	void GetTextureData(INT MipIndex, void* Dest, INT Pitch, BYTE RequestedFormat, UBOOL ColorMips) override;
	void UnloadRawTextureData(INT MipIndex) override;
	// Count zero colours.
	void GetPaletteColors(FColor* Table, INT Count) override;
	UTexture* GetUTexture() override { return nullptr; }

	// The bytes Width by Height texels of Format take (a side below 1
	// counts as the atlas's default size), or -1 for a format without a
	// size rule or a side past 32768.
	SQWORD GetExpectedBytes() const;

	FPixelArray Bytes;
	BYTE Format = 0;
	INT Width = 0;
	INT Height = 0;
	QWORD CacheId = 0;
	INT Revision = 1;
	FColor Palette[256];
};

// A light-map atlas: one texture that packs the light maps of several
// surfaces (the model's surface light maps named by LightMaps), whose pixels
// load from the package only while the render device uploads them.
class FLightMapTexture : public FCompositeTexture
{
public:
	// Takes two new cache ids, the pixels' first.
	FLightMapTexture();
	FLightMapTexture(const FLightMapTexture&) = delete;
	FLightMapTexture& operator=(const FLightMapTexture&) = delete;

	QWORD GetCacheId() override { return CacheId; }
	INT GetRevision() override { return Revision; }
	// The pixels' size, LIGHTMAP_DEFAULT_SIZE for a side below 1.
	INT GetWidth() override;
	INT GetHeight() override;
	INT GetFirstMip() override { return 0; }
	INT GetNumMips() override { return 1; }
	BYTE GetFormat() override;
	BYTE GetUClamp() override { return 0; }
	BYTE GetVClamp() override { return 0; }
	INT GetChildCount() override { return LightMaps.Num; }
	// The surface light map of entry Index of LightMaps in the model, with
	// its offset; the child learns the atlas's level. Null for an entry
	// outside LightMaps or naming no light map of the model.
	FTexture* GetChildOffset(INT Index, INT& OutX, INT& OutY) override;

	// The model that holds the surface light maps: Level is stored as the
	// model itself or as the level that holds it.
	UModel* GetModel() const;

	UObject* Level = nullptr;
	TArray<INT> LightMaps;
	FLightMapPixels Pixels;
	QWORD CacheId = 0;
	INT Revision = 1;

	// The stored atlas: the owner, the light-map indices, the pixels
	// (read at once), the palette (package version 130 on), format and
	// size. Pixels whose count disagrees with the size are dropped.
	friend FArchive& operator<<(FArchive& Ar, FLightMapTexture& T);
};
