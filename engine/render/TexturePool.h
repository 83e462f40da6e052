#pragma once
#include "engine/render/Texture.h"

// One texture of a pool: its flags (bit 0 loaded, bit 1 keep) and the use
// stamp script sets (0 = never chosen for eviction).
struct FTexturePoolEntry
{
	UTexture* Texture = nullptr;
	INT Flags = 0;
	INT UseStamp = 0;
};

enum ETexturePoolEntryFlags : INT
{
	TPE_Loaded = 0x1,
	TPE_Keep = 0x2,
};

// Bit 0 of PoolFlags: an entry that still does not fit after eviction is
// not loaded.
constexpr INT TEXTURE_POOL_Strict = 0x1;

// Keeps a script-chosen set of textures' mip bytes in memory under a
// budget (a count and a byte total, 0 = no limit), evicting others when a
// load needs room; released bytes are read again from the package when the
// texture is next needed. The pool owns only its entry list.
class UTexturePool : public UObject
{
	DECLARE_CLASS(UTexturePool, UObject, UObject)
public:
#define NATIVE_MEMBER_FILE "engine/render/TexturePoolMembers.inc"
#include "core/object/NativeMemberDeclare.inc"
	UTexturePool()
	{}

	void Destroy() override;

	// Script natives.
	DECLARE_NATIVE(execLoadTexture)
	DECLARE_NATIVE(execUnloadTexture)
	DECLARE_NATIVE(execMirrorTexture)

	// The natives' work. LoadTexture answers whether the entry is loaded
	// and within the budget afterwards.
	UBOOL LoadTexture(INT Index);
	void UnloadEntry(INT Index);
	UBOOL Fits(UTexture* Texture);
	// The loaded entry with the smallest non-zero stamp (the first of
	// equal ones), or -1.
	INT FindEvictionCandidate();
	void EvictUntilFits(UTexture* Texture);
	// Destination becomes a copy of Source (its bytes in memory), or a
	// blank texture of its own format without a source.
	void MirrorTexture(UTexture* Destination, UTexture* Source);
};

// The name rows of the natives of the texture pool and the scripted
// texture ("int" + class + "exec" + function name), ended by an empty row.
FNativeRow* FindTextureNative(const TCHAR* Name);
