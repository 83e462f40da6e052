#pragma once
#include "platform/graphics/GeCommands.h"
#include "platform/graphics/GeState.h"
#include "platform/graphics/GeTextureDecode.h"
#include "platform/graphics/GeTextureUnit.h"

#include <atomic>
#include <cstring>
#include <memory>
#include <mutex>
#include <vector>

// The texture unit's cache of decoded textures and the bound texture as
// the samplers read it: shared by the unit (GeTextureUnit.cpp) and its
// span sampler (GeTextureSpan.cpp), nothing else.

namespace GeTextureCache
{
	using FLevelView = FGeSampledLevel;

	constexpr uint32_t MAX_LEVELS = 8;
	constexpr size_t MAX_ENTRIES = 48;
	// Decoded texels and kept bytes of all entries together; past it the
	// least recently used entries are let go.
	constexpr size_t CACHE_BUDGET = 64u << 20;

	// Everything a decoded texture depends on. Only plain words, so that two
	// keys compare as bytes; unused levels stay zero.
	struct FDecodeKey
	{
		uint32_t Format;
		uint32_t Swizzled;
		uint32_t Levels;
		uint32_t ClutMode;    // CMODE, for the CLUT formats
		uint32_t ClutVersion; // the CLUT memory's contents, for the CLUT formats
		uint32_t MultiClut;
		FGeTextureLevel Level[MAX_LEVELS];
	};

	inline bool SameKey(const FDecodeKey& A, const FDecodeKey& B)
	{
		return memcmp(&A, &B, sizeof(FDecodeKey)) == 0;
	}

	enum EEntryState : uint8_t
	{
		ENTRY_FREE,  // holds nothing
		ENTRY_CHECK, // flushed or written into: good only while its bytes are
		ENTRY_GOOD,
	};

	// A decoded texture. Its bytes are taken from memory whole when it is
	// bound, but its texels are decoded band by band (PlatformGeTextureBands)
	// from those bytes as samples first reach them, so that a large texture
	// of which a primitive reads a part (a frame being post-processed)
	// costs only that part. Texels of a band are decoded from the bytes as
	// they were when the band's bytes were last taken, and so are the texels
	// a decoding of the whole texture at that moment would give.
	struct FEntry
	{
		FDecodeKey Key;
		EEntryState State;
		std::vector<uint32_t> Texels;
		uint32_t Offset[MAX_LEVELS]; // of each level in Texels
		// The bytes the levels are decoded from, one level after another.
		std::vector<uint8_t> Bytes;
		uint32_t Span[MAX_LEVELS], ByteOffset[MAX_LEVELS];
		uint32_t BandRows[MAX_LEVELS], BandBytes[MAX_LEVELS];
		// One flag a texel row of each level: decoded from Bytes.
		std::vector<uint8_t> Ready;
		uint32_t RowOffset[MAX_LEVELS];
		// Of each level, the rows decoded (counted while decoding), and a
		// flag read and set atomically once every row is.
		uint32_t ReadyRows[MAX_LEVELS];
		uint8_t Whole[MAX_LEVELS];
		// The CLUT in 8888 as it was when the entry was filled, and each
		// level's lookup into it.
		uint32_t Palette[512];
		FGeClutLookup Lookup[MAX_LEVELS];
		uint64_t Lo, Hi; // the 28-bit addresses the levels were read from
		uint64_t LastUse;
		// Decoding bands: one thread at a time.
		std::mutex Decoding;
		// Read by samplers prepared for later: left as it is until unpinned.
		bool Pinned = false;
	};

	// Decodes the band of level Level holding row Y of the entry.
	void DecodeBand(FEntry* E, uint32_t Level, int32_t Y);

	// Whether every row of a decoded level is decoded: its samples then
	// need not look at the rows' flags. It stays so while the entry is
	// pinned.
	inline bool LevelWhole(const FLevelView& L)
	{
		return L.Entry && std::atomic_ref<uint8_t>(((FEntry*)L.Entry)->Whole[L.Level]).load(std::memory_order_acquire);
	}

	// Row Y of a decoded level, decoded first when it is not yet.
	[[gnu::always_inline]] inline const uint32_t* DecodedRow(const FLevelView& L, int32_t Y)
	{
		if (!std::atomic_ref<uint8_t>(L.Ready[Y]).load(std::memory_order_acquire))
			DecodeBand((FEntry*)L.Entry, L.Level, Y);
		return L.Texels + ((uint32_t)Y << L.Log2Width);
	}

	// The registers from TBP0 to TWRAP: while they, the CLUT and the bound
	// entry stay as they were, a bind has nothing to look up.
	constexpr uint32_t SNAPSHOT_FIRST = GE_CMD_TBP0;
	constexpr uint32_t SNAPSHOT_COUNT = GE_CMD_TWRAP - GE_CMD_TBP0 + 1;

	// Per channel (256 - F) x A + F x B, F in 0..256, two channels at a time.
	inline uint32_t Lerp(uint32_t A, uint32_t B, uint32_t F)
	{
		const uint32_t G = 256 - F;
		const uint32_t RedBlue = (((A & 0x00FF00FFu) * G + (B & 0x00FF00FFu) * F) >> 8) & 0x00FF00FFu;
		const uint32_t GreenAlpha = (((A >> 8) & 0x00FF00FFu) * G + ((B >> 8) & 0x00FF00FFu) * F) & 0xFF00FF00u;
		return RedBlue | GreenAlpha;
	}

	// floor(Coordinate x Scale), kept far inside the int range (NaN gives the
	// low end).
	inline int32_t FloorScaled(float Coordinate, float Scale)
	{
		const float V = Coordinate * Scale;
		constexpr float LIMIT = (float)(1 << 28);
		if (!(V > -LIMIT))
			return -(1 << 28);
		if (!(V < LIMIT))
			return 1 << 28;
		const int32_t I = (int32_t)V;
		return (float)I > V ? I - 1 : I;
	}

	inline int32_t Place(int32_t I, int32_t Size, bool Clamp)
	{
		if (Clamp)
			return I < 0 ? 0 : (I >= Size ? Size - 1 : I);
		return I & (Size - 1);
	}
} // namespace GeTextureCache

struct FGeTextureUnit::FImpl
{
	using FEntry = GeTextureCache::FEntry;
	using FDecodeKey = GeTextureCache::FDecodeKey;
	using FLevelView = GeTextureCache::FLevelView;

	std::vector<std::unique_ptr<FEntry>> Entries;
	FEntry* Bound = nullptr;
	uint64_t Clock = 0;
	std::vector<uint8_t> Scratch;
	// The CLUT memory as last seen, and a number that changes with it.
	uint8_t Clut[sizeof(FGeState::Clut)] = {};
	uint32_t ClutVersion = 0;
	// The state's CLOAD number Clut was last compared with (0: none).
	uint64_t ClutLoad = 0;
	// The CLUT contents seen lately with their numbers: a load of colours
	// seen before (each paletted texture loads its own before it is drawn)
	// takes their number again, so that what was decoded through them
	// stands. A number never names other contents.
	struct FKnownClut
	{
		uint64_t Hash;
		uint32_t Version;
		uint64_t LastUse;
		uint8_t Bytes[sizeof(FGeState::Clut)];
	};
	static constexpr size_t MAX_KNOWN_CLUTS = 64;
	std::vector<FKnownClut> KnownCluts;
	uint32_t LastClutVersion = 0;
	// The number of the contents now in Clut.
	uint32_t VersionOfClut();
	uint32_t Snapshot[GeTextureCache::SNAPSHOT_COUNT] = {};
	uint32_t SnapshotClutVersion = 0;

	// The bound texture as Sample reads it.
	FLevelView Levels[GeTextureCache::MAX_LEVELS];
	// Bound to read memory directly (no entry; the levels' texels and
	// ready flags null): the format, the levels, the CLUT in 8888 and each
	// level's lookup, and the registers and CLUT they were set up from.
	bool Direct = false;
	bool DirectValid = false;
	uint32_t DirectFormat = 0;
	FLevelView DirectViews[GeTextureCache::MAX_LEVELS];
	int32_t DirectMaxLevel = 0;
	uint32_t DirectPalette[512];
	uint64_t DirectLo = 0, DirectHi = 0;
	// Each level's address and the bytes of one of its rows.
	uint32_t DirectAddress[GeTextureCache::MAX_LEVELS], DirectRowBytes[GeTextureCache::MAX_LEVELS];
	uint32_t DirectSnapshot[GeTextureCache::SNAPSHOT_COUNT] = {};
	uint32_t DirectClutVersion = 0;
	uint64_t DirectPaletteGeneration = 0;
	std::vector<FEntry*> PinnedEntries;
	void (*Changing)(void*) = nullptr;
	void* ChangingArg = nullptr;
	// About to change E: first the pins go.
	void Touch(FEntry* E)
	{
		if (E->Pinned && Changing)
			Changing(ChangingArg);
	}
	int32_t MaxLevel = 0;
	bool MagLinear = false, MinLinear = false, Mipmaps = false, MipLinear = false;
	bool ClampU = false, ClampV = false;

	// A paletted format's CLUT as the state holds it.
	void NoteClut(const FGeState& S);
	// The CLUT in 8888 into Palette, and the lookup into it the CLUT mode
	// gives (level offset 0).
	FGeClutLookup ConvertClut(uint32_t ClutMode, uint32_t* Palette) const;
	bool SetUpDirect(const FGeState& S);
	// The bytes [*Lo, *Hi) a primitive reaches that samples at Lod only
	// between T = TFirst and TLast.
	void DirectReach(float Lod, float TFirst, float TLast, uint64_t* Lo, uint64_t* Hi) const;
	void SetFilters(const FGeState& S);
	void ReadKey(const FGeState& S, FDecodeKey* K) const;
	FEntry* Lookup(const FDecodeKey& K);
	void Refresh(FEntry* E);
	void Fill(const FDecodeKey& K, FEntry* E);
	void KeepToBudget(const FEntry* Keep);
	void View(FEntry& E);
	uint32_t Fetch(const FLevelView& L, float U, float V, bool Linear);
	// The level and filter a sample at Lod reads, as Sample picks them;
	// false when it blends two levels.
	bool ChooseLevel(float Lod, const FLevelView** L, bool* Linear) const;
};
