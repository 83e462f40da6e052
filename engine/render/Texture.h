#pragma once
#include "core/containers/LazyArray.h"
#include "core/math/Color.h"
#include "engine/render/BitmapMaterial.h"

class UTexture;
class FStaticTexture;
class FStaticCubemap;

// Bits of UTexture::TextureFlags.
enum ETextureFlags : DWORD
{
	TEXF_Masked = 0x1,        // palette entry 0 converts to transparent black
	TEXF_Alpha = 0x2,         // needs sorting
	TEXF_Mirror = 0x4,        // set by a mirror
	TEXF_Realtime = 0x20,     // every tick marks it changed
	TEXF_KeepData = 0x40,     // mip bytes stay in memory, never released
	TEXF_Changed = 0x80,      // the next revision query bumps the revision
	TEXF_DiscardData = 0x200, // mips and palette colours dropped after loading
};

// What the format table says of a code: bits a texel counts in memory,
// the copy size per texel in half bytes (1 for 4-bit formats, 0 without a
// copy rule), and its name.
struct FTextureFormatInfo
{
	INT MemoryBits;
	INT CopyHalfBytes;
};
FTextureFormatInfo TextureFormatInfo(BYTE Format);
// Whole bytes per texel of the formats stored texel by texel (RGBA8, G16,
// L8, A8, AL8); 0 for every other format.
INT TextureTexelBytes(BYTE Format);
// The bytes of a mip 0 that UTexture::Init makes for a U by V texture of
// the format (log2 sizes UL and VL).
INT TextureInitBytes(BYTE Format, INT U, INT V, INT UL, INT VL);

// One mip level: its sizes and its bytes, which may stay in the package
// until needed.
struct FTextureMip
{
	INT Reserved = 0;
	INT USize = 0;
	INT VSize = 0;
	BYTE USizeLog2 = 0;
	BYTE VSizeLog2 = 0;
	TLazyArray DataArray;

	// The stored mip: the bytes, the sizes (32-bit each) and the log2 sizes.
	friend FArchive& operator<<(FArchive& Ar, FTextureMip& Mip);
};

// A table of colours for the indexed formats (256 for 8-bit indices, 16 for
// 4-bit ones), in the byte order of RGBA8 texels.
class UPalette : public UObject
{
	DECLARE_CLASS(UPalette, UObject, UObject)
public:
#define NATIVE_MEMBER_FILE "engine/render/PaletteMembers.inc"
#include "core/object/NativeMemberDeclare.inc"
	UPalette()
	{
		PaletteWord = -1;
	}
	// The object's part, then the colours (left out of a recorded load
	// stream; a replaying load reads none).
	void Serialize(FArchive& Ar) override;
	void Destroy() override;
};

// A picture with its pixel data: format, power-of-two sizes, a chain of
// mips whose bytes stay in the package until needed, an optional palette
// and an animation chain.
class UTexture : public UBitmapMaterial
{
	DECLARE_CLASS(UTexture, UBitmapMaterial, UObject)
public:
#define NATIVE_MEMBER_FILE "engine/render/TextureMembers.inc"
#include "core/object/NativeMemberDeclare.inc"
	UTexture();

	// UObject.
	void PostLoad() override;
	void Destroy() override;
	void Serialize(FArchive& Ar) override;
	void PostEditChange() override;

	// UMaterial.
	UBOOL RequiresSorting() override { return (TextureFlags & TEXF_Alpha) != 0; }
	UBOOL IsTranslucent() override { return (TextureFlags & (TEXF_Alpha | TEXF_Masked)) != 0; }

	// UBitmapMaterial.
	FBaseTexture* GetRenderResource() override;
	UBitmapMaterial* GetAnimatedFrame(void* DrawArgument) override;
	INT GetMipCount() override { return Mips.Num; }
	INT GetMemorySize() override;

	// The texture's own operations, in slot order.
	// Ticks with Time (seconds x 65536) and answers the current animation
	// frame (the texture itself without one).
	virtual UTexture* Get(DWORD Time, void* Viewport);
	// With bit 1 of Flags, zero-fills every mip's bytes.
	virtual void Clear(DWORD Flags);
	// Colour is a packed 32-bit colour (its lowest byte first in memory).
	virtual void ClearToColor(DWORD Color);
	// New sizes and one zero-filled mip of the format's size.
	virtual void Init(INT U, INT V);
	virtual void ConstantTimeTick(FLOAT Seconds) { (void)Seconds; }
	virtual void StepAnimation();
	virtual void Tick(DWORD Time);
	virtual void Prime();
	virtual void CombineTexture(UTexture* Other, INT Operation);
	virtual void DropExtraMips();

	// Mip 0's texel at column U, row V as a packed colour (0 outside the
	// mip, for formats without a rule, or when the bytes do not cover it).
	DWORD GetTexel(INT U, INT V);
	// The address of the texture's copy in the display-list cache (0
	// without one).
	DWORD GetCacheAddress();
	// Whether a menu-map boot leaves this texture without its post-load.
	UBOOL IsMenuMapSkippedTexture();
	// Destroys every mip (each lazy array detached from its archive).
	void DestroyMips();
	void MarkChanged() { TextureFlags |= TEXF_Changed; }
	// The palette when the reference is one (script and packages may name
	// any object there), else null.
	UPalette* GetPalette() { return Cast<UPalette>(Palette); }
	// Mip Index, or null outside the list.
	FTextureMip* GetMip(INT Index) { return Index >= 0 && Index < Mips.Num ? &Mips[Index] : nullptr; }
};

// The engine clock as textures keep it: seconds x 65536, wrapping at 32 bits.
DWORD TextureClockNow();
// The bytes a mip of Format and the given sizes needs for a copy by the
// format's rule (DXT formats in whole 4 x 4 blocks); 0 for formats
// without a copy rule or sizes that are not positive.
QWORD TextureMipCopyBytes(BYTE Format, INT USize, INT VSize);

typedef UTexture* FCubemapFaces[6];

// A texture made of six face textures; its format, sizes and clamps are
// face 0's.
class UCubemap : public UTexture
{
	DECLARE_CLASS(UCubemap, UTexture, UObject)
public:
#define NATIVE_MEMBER_FILE "engine/render/CubemapMembers.inc"
#include "core/object/NativeMemberDeclare.inc"
	UCubemap();

	void PostLoad() override;
	void PostEditChange() override;
	void Destroy() override;
	FBaseTexture* GetRenderResource() override;
	void DropExtraMips() override;

	// Copies face 0's format, clamp modes, the three further bytes, log2
	// sizes, sizes and clamps (all 0 without a face 0).
	void SyncFromFace();
	// Face Index when it is set and a texture (script may set any object).
	UTexture* GetFaceTexture(INT Index) { return Index >= 0 && Index < 6 ? Cast<UTexture>(Faces[Index]) : nullptr; }
};

// The menu-map textures: full names ("Texture " and the path) that a
// menu-map boot does not post-load.
extern const TCHAR* const MenuMapSkippedTextures[];
extern const INT MenuMapSkippedTextureCount;
