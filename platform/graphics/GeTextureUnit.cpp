/*
 * Binds the texture the registers describe and samples it. Bind finds or fills a cache entry
 * holding a copy of the texture's bytes, whose texels DecodeBand decodes band by band; BindDirect
 * instead views readable memory in place. Both leave their result in Levels, MaxLevel and the
 * filter flags, which the samplers read, so a bind must come before sampling. Fill makes an entry
 * ENTRY_GOOD, Flush and MemoryWritten turn it to ENTRY_CHECK, and Refresh makes it good again at a
 * later Bind. One Clock orders the uses of entries and known CLUTs alike.
 */
#include "platform/graphics/GeTextureUnit.h"

#include "platform/graphics/GeMemory.h"
#include "platform/graphics/GeState.h"
#include "platform/graphics/GeTextureCache.h"

#include <cmath>

using namespace GeTextureCache;

void FGeTextureUnit::FImpl::NoteClut(const FGeState& S)
{
	// A load of the same colours (as each bind of a paletted texture does)
	// keeps what was decoded through them. No load since the last look
	// leaves nothing to compare.
	const uint32_t Format = S.Regs[GE_CMD_TPSM] & 0xF;
	// Other formats return with ClutLoad untouched, so a load made meanwhile is still noticed at
	// the next paletted bind. Load number 0 names no load, and the bytes are then compared each
	// time.
	if (Format < GE_TFMT_CLUT4 || Format > GE_TFMT_CLUT32 || (S.ClutLoad != 0 && S.ClutLoad == ClutLoad))
		return;
	ClutLoad = S.ClutLoad;
	if (memcmp(Clut, S.Clut, sizeof(Clut)) != 0)
	{
		memcpy(Clut, S.Clut, sizeof(Clut));
		// Needs the copy above first: VersionOfClut hashes the member Clut, not the state's.
		ClutVersion = VersionOfClut();
	}
}

// Maps the CLUT's bytes to a number that stands for them in the decode key. Colours that come back
// while still remembered get their old number, so entries decoded through them match again.
uint32_t FGeTextureUnit::FImpl::VersionOfClut()
{
	uint64_t Hash = 0x9E3779B97F4A7C15ull;
	for (size_t At = 0; At < sizeof(Clut); At += 8)
	{
		uint64_t Word;
		memcpy(&Word, Clut + At, sizeof(Word));
		Hash = (Hash ^ Word) * 0xFF51AFD7ED558CCDull;
		Hash ^= Hash >> 29;
	}
	FKnownClut* Oldest = nullptr;
	for (FKnownClut& K : KnownCluts)
	{
		// The hash only rules out candidates quickly; the bytes decide, so two CLUTs with one hash
		// never share a version.
		if (K.Hash == Hash && memcmp(K.Bytes, Clut, sizeof(Clut)) == 0)
		{
			K.LastUse = ++Clock;
			return K.Version;
		}
		if (!Oldest || K.LastUse < Oldest->LastUse)
			Oldest = &K;
	}
	FKnownClut* Slot = KnownCluts.size() < MAX_KNOWN_CLUTS ? &KnownCluts.emplace_back() : Oldest;
	Slot->Hash = Hash;
	// A reused slot takes a new number, or entries keyed by its former colours would match the new
	// ones.
	Slot->Version = ++LastClutVersion;
	Slot->LastUse = ++Clock;
	memcpy(Slot->Bytes, Clut, sizeof(Clut));
	return Slot->Version;
}

void FGeTextureUnit::FImpl::ReadKey(const FGeState& S, FDecodeKey* K) const
{
	// Fields that do not apply stay 0, so leftovers in unused levels or CLUT fields cannot make
	// keys of the same texture differ.
	memset(K, 0, sizeof(*K));
	const uint32_t Mode = S.Regs[GE_CMD_TMODE];
	K->Format = S.Regs[GE_CMD_TPSM] & 0xF;
	K->Swizzled = Mode & 1;
	const bool Mipmapped = (S.Regs[GE_CMD_TFLT] & 4) != 0;
	// One to eight levels: a field of 3 gives 4. Without mipmapping the field is ignored.
	K->Levels = Mipmapped ? ((Mode >> 16) & 7) + 1 : 1;
	if (K->Format >= GE_TFMT_CLUT4 && K->Format <= GE_TFMT_CLUT32)
	{
		// The CLUT enters the key for indexed formats only, so a palette change does not cost
		// direct-colour textures their entries.
		K->ClutMode = S.Regs[GE_CMD_CMODE] & 0x1FFFFF;
		K->ClutVersion = ClutVersion;
		K->MultiClut = (Mode >> 8) & 1;
	}
	for (uint32_t i = 0; i < K->Levels; i++)
	{
		FGeTextureLevel& L = K->Level[i];
		const uint32_t Width = S.Regs[GE_CMD_TBW0 + i];
		// The width register also carries the upper address bits, hence its use in both places.
		// The low four address bits are dropped.
		L.Address = GeSplitAddress(S.Regs[GE_CMD_TBP0 + i], Width) & ~0xFu;
		L.BufferWidth = Width & 0x7FF;
		L.Log2Width = PlatformGeTextureLog2(S, (int)i, 0);
		L.Log2Height = PlatformGeTextureLog2(S, (int)i, 8);
	}
}

// The entry that holds K, or the one to decode K into: a free one while
// there is room, else one to check, else the least recently used.
FEntry* FGeTextureUnit::FImpl::Lookup(const FDecodeKey& K)
{
	FEntry* Victim = nullptr;
	for (auto& E : Entries)
	{
		if (E->State != ENTRY_FREE && SameKey(E->Key, K))
			return E.get();
		// States are compared as numbers, so the order of the ENTRY_ values is part of the choice;
		// LastUse only breaks ties.
		if (!Victim || E->State < Victim->State || (E->State == Victim->State && E->LastUse < Victim->LastUse))
			Victim = E.get();
	}
	// While the list may grow, a new entry replaces the scan's choice. Entries are held by
	// pointer, so growth does not move those that Bound, the views or the pins refer to.
	if (Entries.size() < MAX_ENTRIES)
		Victim = Entries.emplace_back(std::make_unique<FEntry>()).get();
	// Tells Bind that nothing here matches K and Fill must run.
	Victim->State = ENTRY_FREE;
	return Victim;
}

// After a flush or a write, what was decoded stands while the bytes it was
// decoded from are still the same: each band whose bytes changed takes the
// new ones and is decoded again when next reached. The pins go only when a
// band changes (most refreshes find every byte as it was, and leave the
// entry as the samplers out read it).
void FGeTextureUnit::FImpl::Refresh(FEntry* E)
{
	bool Touched = false;
	for (uint32_t i = 0; i < E->Key.Levels; i++)
	{
		const uint32_t Span = E->Span[i];
		if (!Span)
			continue;
		const uint8_t* P = PlatformGeLevelBytes(E->Key.Level[i].Address, Span, &Scratch);
		uint8_t* Kept = E->Bytes.data() + E->ByteOffset[i];
		const uint32_t Height = 1u << E->Key.Level[i].Log2Height;
		for (uint32_t First = 0, At = 0; First < Height; First += E->BandRows[i], At += E->BandBytes[i])
		{
			// The last band may be short: a span of 100 bytes in bands of 32 ends with one of 4.
			const uint32_t Size = Span - At < E->BandBytes[i] ? Span - At : E->BandBytes[i];
			if (memcmp(P + At, Kept + At, Size) == 0)
				continue;
			if (!Touched)
			{
				// Once for each refresh, and ahead of the first byte that changes.
				Touch(E);
				Touched = true;
			}
			memcpy(Kept + At, P + At, Size);
			const uint32_t Rows = Height - First < E->BandRows[i] ? Height - First : E->BandRows[i];
			uint8_t* Ready = E->Ready.data() + E->RowOffset[i] + First;
			// Bands are decoded whole: their first row tells.
			if (*Ready)
				E->ReadyRows[i] -= Rows;
			// ReadyRows gave up this band's rows only if they had been counted. DecodeBand adds
			// them again and sets Whole once the count is back at the level's height.
			std::atomic_ref<uint8_t>(E->Whole[i]).store(0, std::memory_order_relaxed);
			memset(Ready, 0, Rows);
		}
	}
	E->State = ENTRY_GOOD;
}

FGeClutLookup FGeTextureUnit::FImpl::ConvertClut(uint32_t ClutMode, uint32_t* Palette) const
{
	FGeClutLookup Lookup = {};
	Lookup.Palette = Palette;
	const uint32_t Format = ClutMode & 3;
	const uint32_t Bytes = Format == GE_TFMT_8888 ? 4 : 2;
	// The whole CLUT memory is converted, however few entries the texture reaches. Count is a
	// power of two (256 or 512), so Count - 1 works as the wrapping mask.
	const uint32_t Count = sizeof(Clut) / Bytes;
	for (uint32_t i = 0; i < Count; i++)
	{
		const uint8_t* P = Clut + i * Bytes;
		const uint32_t Raw = Bytes == 4 ? (uint32_t)P[0] | ((uint32_t)P[1] << 8) | ((uint32_t)P[2] << 16) | ((uint32_t)P[3] << 24) : (uint32_t)P[0] | ((uint32_t)P[1] << 8);
		Palette[i] = PlatformGeDirectColour(Format, Raw);
	}
	Lookup.Shift = (ClutMode >> 2) & 0x1F;
	Lookup.Mask = (ClutMode >> 8) & 0xFF;
	// Start moves in steps of 16 entries: a field of 3 starts at entry 48. Offset stays 0 here and
	// is set for each level by the callers.
	Lookup.Start = ((ClutMode >> 16) & 0x1F) << 4;
	Lookup.Wrap = Count - 1;
	return Lookup;
}

// Takes K's bytes and CLUT into E; no texel is decoded yet.
void FGeTextureUnit::FImpl::Fill(const FDecodeKey& K, FEntry* E)
{
	// Comes before anything in E is overwritten, as a recycled entry may still be in use from an
	// earlier bind.
	Touch(E);
	E->Key = K;
	E->State = ENTRY_GOOD;

	FGeClutLookup Lookup = {};
	Lookup.Palette = E->Palette;
	if (K.Format >= GE_TFMT_CLUT4 && K.Format <= GE_TFMT_CLUT32)
		Lookup = ConvertClut(K.ClutMode, E->Palette);

	size_t Texels = 0, Bytes = 0, Rows = 0;
	for (uint32_t i = 0; i < K.Levels; i++)
	{
		const FGeTextureLevel& L = K.Level[i];
		E->Offset[i] = (uint32_t)Texels;
		// Levels lie one after another in a single buffer: after 64 x 32 and 32 x 16 texels, level
		// 2 starts at 2560.
		Texels += (size_t)1 << (L.Log2Width + L.Log2Height);
		E->RowOffset[i] = (uint32_t)Rows;
		Rows += (size_t)1 << L.Log2Height;
		E->ByteOffset[i] = (uint32_t)Bytes;
		E->Span[i] = PlatformGeTextureSpan(K.Format, K.Swizzled != 0, L);
		Bytes += E->Span[i];
		PlatformGeTextureBands(K.Format, K.Swizzled != 0, L, &E->BandRows[i], &E->BandBytes[i]);
		// With a CLUT for each level, level i reads 16 entries further on.
		E->Lookup[i] = Lookup;
		E->Lookup[i].Offset = K.MultiClut ? i * 16 : 0;
	}
	// Resizing can move the storage, so pointers from an earlier View no longer hold; Bind calls
	// View after Fill.
	E->Texels.resize(Texels);
	E->Bytes.resize(Bytes);
	// Marks all rows undecoded. Texels may still hold a former texture's colours, and these flags
	// keep them from being taken for this one's.
	E->Ready.assign(Rows, 0);
	memset(E->ReadyRows, 0, sizeof(E->ReadyRows));
	memset(E->Whole, 0, sizeof(E->Whole));
	E->Lo = ~0ull;
	E->Hi = 0;
	for (uint32_t i = 0; i < K.Levels; i++)
	{
		const FGeTextureLevel& L = K.Level[i];
		const uint8_t* P = PlatformGeLevelBytes(L.Address, E->Span[i], &Scratch);
		if (E->Span[i]) // none for the formats that have no texels
			memcpy(E->Bytes.data() + E->ByteOffset[i], P, E->Span[i]);
		// Lo and Hi enclose all levels, gaps included. A write into a gap makes MemoryWritten ask
		// for a check that was not needed, which costs a compare but no decoding.
		E->Lo = L.Address < E->Lo ? L.Address : E->Lo;
		E->Hi = L.Address + E->Span[i] > E->Hi ? L.Address + E->Span[i] : E->Hi;
	}
}

void GeTextureCache::DecodeBand(FEntry* E, uint32_t i, int32_t Y)
{
	// Threads that reach the same band together queue here; the first decodes it and the others
	// find the flag set and leave.
	std::lock_guard<std::mutex> Lock(E->Decoding);
	uint8_t* Ready = E->Ready.data() + E->RowOffset[i];
	if (std::atomic_ref<uint8_t>(Ready[Y]).load(std::memory_order_acquire))
		return;
	const FGeTextureLevel& L = E->Key.Level[i];
	// Rounds down to the band's first row: with bands of 8, row 13 decodes rows 8 to 15.
	const uint32_t First = (uint32_t)Y / E->BandRows[i] * E->BandRows[i];
	const uint32_t Height = 1u << L.Log2Height;
	const uint32_t Rows = Height - First < E->BandRows[i] ? Height - First : E->BandRows[i];
	PlatformGeDecodeRows(E->Key.Format, E->Key.Swizzled != 0, L, E->Bytes.data() + E->ByteOffset[i], E->Lookup[i], First, Rows, E->Texels.data() + E->Offset[i]);
	// Set only after the texels are written. The release store pairs with an acquire load, so a
	// thread that sees 1 also sees the decoded row.
	for (uint32_t r = First; r < First + Rows; r++)
		std::atomic_ref<uint8_t>(Ready[r]).store(1, std::memory_order_release);
	E->ReadyRows[i] += Rows;
	if (E->ReadyRows[i] == Height)
		std::atomic_ref<uint8_t>(E->Whole[i]).store(1, std::memory_order_release);
}

// Frees the least recently used entry and counts again until the total fits. Keep is spared, so a
// single texture larger than the budget stays.
void FGeTextureUnit::FImpl::KeepToBudget(const FEntry* Keep)
{
	for (;;)
	{
		size_t Total = 0;
		FEntry* Oldest = nullptr;
		for (auto& E : Entries)
		{
			// Capacity is counted, not size, since a vector that shrank still holds its memory.
			Total += E->Texels.capacity() * sizeof(uint32_t) + E->Bytes.capacity() + E->Ready.capacity();
			if (E.get() != Keep && E->Texels.capacity() && (!Oldest || E->LastUse < Oldest->LastUse))
				Oldest = E.get();
		}
		if (Total <= CACHE_BUDGET || !Oldest)
			return;
		Touch(Oldest);
		Oldest->State = ENTRY_FREE;
		// Swapping with an empty vector gives the memory back, which clear would not. It also
		// brings the capacity to 0, so the entry is not picked again and the loop ends.
		std::vector<uint32_t>().swap(Oldest->Texels);
		std::vector<uint8_t>().swap(Oldest->Bytes);
		std::vector<uint8_t>().swap(Oldest->Ready);
	}
}

void FGeTextureUnit::FImpl::View(FEntry& E)
{
	for (uint32_t i = 0; i < E.Key.Levels; i++)
	{
		FLevelView& V = Levels[i];
		// Clears what a direct bind left in the view, and the clamp flags with it, so SetFilters
		// has to follow.
		V = FLevelView{};
		V.Texels = E.Texels.data() + E.Offset[i];
		V.Ready = E.Ready.data() + E.RowOffset[i];
		V.Entry = &E;
		V.Level = i;
		V.Log2Width = E.Key.Level[i].Log2Width;
		V.Width = 1 << V.Log2Width;
		V.Height = 1 << E.Key.Level[i].Log2Height;
	}
	MaxLevel = (int32_t)E.Key.Levels - 1;
}

[[gnu::always_inline]] inline uint32_t FGeTextureUnit::FImpl::Fetch(const FLevelView& L, float U, float V, bool Linear)
{
	if (!Linear)
	{
		const int32_t X = Place(FloorScaled(U, (float)L.Width), L.Width, ClampU);
		const int32_t Y = Place(FloorScaled(V, (float)L.Height), L.Height, ClampV);
		return DecodedRow(L, Y)[X];
	}
	// Texel centres at half-texel positions; 8 bits of fraction.
	const int32_t Sx = FloorScaled(U, (float)(L.Width * 256)) - 128;
	const int32_t Sy = FloorScaled(V, (float)(L.Height * 256)) - 128;
	// With 8 texels, U = 0.5 gives Sx = 896: texel 3 with fraction 128, halfway to texel 4. U = 0
	// gives -128, so X0 starts from texel -1, which Place wraps or clamps.
	const int32_t X0 = Place(Sx >> 8, L.Width, ClampU), X1 = Place((Sx >> 8) + 1, L.Width, ClampU);
	const int32_t Y0 = Place(Sy >> 8, L.Height, ClampV), Y1 = Place((Sy >> 8) + 1, L.Height, ClampV);
	const uint32_t* Row0 = DecodedRow(L, Y0);
	const uint32_t* Row1 = DecodedRow(L, Y1);
	const uint32_t Fx = (uint32_t)Sx & 255, Fy = (uint32_t)Sy & 255;
	return Lerp(Lerp(Row0[X0], Row0[X1], Fx), Lerp(Row1[X0], Row1[X1], Fx), Fy);
}

FGeTextureUnit::FGeTextureUnit() : Impl(new FImpl)
{
}

FGeTextureUnit::~FGeTextureUnit()
{
	delete Impl;
}

bool FGeTextureUnit::Bind(const FGeState& State)
{
	if (!PlatformGeRegOn(State, GE_CMD_TME))
		return false;
	FImpl& I = *Impl;
	I.NoteClut(State);
	const uint32_t* Regs = State.Regs + SNAPSHOT_FIRST;
	// Binding unchanged registers again skips the key and the search. The state test matters
	// because Flush or MemoryWritten may have marked the bound entry since.
	if (!I.Bound || I.Bound->State != ENTRY_GOOD || I.SnapshotClutVersion != I.ClutVersion || memcmp(I.Snapshot, Regs, sizeof(I.Snapshot)) != 0)
	{
		FDecodeKey K;
		I.ReadKey(State, &K);
		FEntry* E = I.Lookup(K);
		if (E->State == ENTRY_FREE)
		{
			I.Fill(K, E);
			// After Fill, so the new entry's own memory counts towards the budget.
			I.KeepToBudget(E);
		}
		else if (E->State == ENTRY_CHECK)
			I.Refresh(E);
		I.Bound = E;
		I.View(*E);
		memcpy(I.Snapshot, Regs, sizeof(I.Snapshot));
		I.SnapshotClutVersion = I.ClutVersion;
	}
	// Also on the short path, or a texture bound over and over would look old and be evicted.
	I.Bound->LastUse = ++I.Clock;
	I.Direct = false;
	I.SetFilters(State);
	return true;
}

void FGeTextureUnit::FImpl::SetFilters(const FGeState& State)
{
	const uint32_t Filter = State.Regs[GE_CMD_TFLT];
	MinLinear = (Filter & 1) != 0;
	MipLinear = (Filter & 2) != 0;
	Mipmaps = (Filter & 4) != 0;
	MagLinear = (Filter & 0x100) != 0;
	const uint32_t Wrap = State.Regs[GE_CMD_TWRAP];
	ClampU = (Wrap & 1) != 0;
	ClampV = (Wrap & 0x100) != 0;
	// The views carry their own copies of the clamp flags, so this runs after Levels has been
	// filled.
	for (FLevelView& L : Levels)
		L.ClampU = ClampU, L.ClampV = ClampV;
}

// The levels of an unswizzled texture of a direct or CLUT format, whose
// bytes all lie in readable memory and which never blends two levels,
// read from memory as they stand.
bool FGeTextureUnit::FImpl::SetUpDirect(const FGeState& S)
{
	// Stays false on each early return, so views filled only in part are never taken up by
	// BindDirect.
	DirectValid = false;
	FDecodeKey K;
	ReadKey(S, &K);
	if (K.Format > GE_TFMT_CLUT32 || K.Swizzled || (K.Levels > 1 && (S.Regs[GE_CMD_TFLT] & 2)))
		return false;
	DirectLo = ~0ull;
	DirectHi = 0;
	for (uint32_t i = 0; i < K.Levels; i++)
	{
		const FGeTextureLevel& L = K.Level[i];
		const uint32_t Span = PlatformGeTextureSpan(K.Format, false, L);
		const uint8_t* Bytes = PlatformGeBytes(L.Address, Span);
		if (!Bytes || (uint64_t)L.Address + Span > (uint64_t)GE_ADDRESS_MASK + 1)
			return false;
		DirectAddress[i] = L.Address;
		// Rounded up to whole bytes: a CLUT4 row of one texel takes (4 + 7) / 8 = 1.
		DirectRowBytes[i] = ((1u << L.Log2Width) * PlatformGeTextureBits(K.Format) + 7) / 8;
		FLevelView& V = DirectViews[i];
		V = FLevelView{};
		V.Bytes = Bytes;
		V.Stride = (int32_t)PlatformGeTextureStride(K.Format, L.BufferWidth);
		V.Format = K.Format;
		V.Log2Width = L.Log2Width;
		V.Width = 1 << L.Log2Width;
		V.Height = 1 << L.Log2Height;
		V.Level = i;
		DirectLo = L.Address < DirectLo ? L.Address : DirectLo;
		DirectHi = L.Address + Span > DirectHi ? L.Address + Span : DirectHi;
	}
	FGeClutLookup Lookup = {};
	Lookup.Palette = DirectPalette;
	if (K.Format >= GE_TFMT_CLUT4)
	{
		Lookup = ConvertClut(K.ClutMode, DirectPalette);
		// DirectPalette is rewritten in place, so its address does not show a change; this number
		// does.
		DirectPaletteGeneration++;
	}
	for (uint32_t i = 0; i < K.Levels; i++)
	{
		DirectViews[i].Lookup = Lookup;
		DirectViews[i].Lookup.Offset = K.MultiClut ? i * 16 : 0;
	}
	DirectFormat = K.Format;
	DirectMaxLevel = (int32_t)K.Levels - 1;
	// Taken with the CLUT version once all has succeeded; BindDirect compares both before using
	// the views again.
	memcpy(DirectSnapshot, S.Regs + SNAPSHOT_FIRST, sizeof(DirectSnapshot));
	DirectClutVersion = ClutVersion;
	DirectValid = true;
	return true;
}

void FGeTextureUnit::FImpl::DirectReach(float Lod, float TFirst, float TLast, uint64_t* Lo, uint64_t* Hi) const
{
	*Lo = DirectLo;
	*Hi = DirectHi;
	const FLevelView* L;
	bool Linear;
	// Starting from the reach of all levels, the range is narrowed only when one level and ordered
	// T values are certain. Written as a negation, the test also sends NaN to the full reach.
	if (!(TFirst <= TLast) || !ChooseLevel(Lod, &L, &Linear))
		return;
	// The rows the first and the last T land on, before wrapping, as the
	// samplers work them out: filtering, the row below the last one's too,
	// unless its weight down is 0 (a sprite's row then reads the upper
	// row alone).
	int32_t Row0, Row1;
	if (Linear)
	{
		const int32_t Last = FloorScaled(TLast, (float)(L->Height * 256)) - 128;
		Row0 = (FloorScaled(TFirst, (float)(L->Height * 256)) - 128) >> 8;
		// With 64 rows and TLast = 0.5, Last is 8064: row 31 with fraction 128, so row 32 is read
		// too.
		Row1 = (Last >> 8) + ((Last & 255) != 0 ? 1 : 0);
	}
	else
	{
		Row0 = FloorScaled(TFirst, (float)L->Height);
		Row1 = FloorScaled(TLast, (float)L->Height);
	}
	// Clamped rows stay inside the level. Rows that would wrap may land at either end, so the full
	// reach is kept for them.
	if (ClampV)
		Row0 = Place(Row0, L->Height, true), Row1 = Place(Row1, L->Height, true);
	else if (Row0 < 0 || Row1 >= L->Height)
		return;
	const uint32_t i = L->Level;
	*Lo = DirectAddress[i] + (uint64_t)Row0 * (uint64_t)DirectViews[i].Stride;
	*Hi = DirectAddress[i] + (uint64_t)Row1 * (uint64_t)DirectViews[i].Stride + DirectRowBytes[i];
}

bool FGeTextureUnit::BindDirect(const FGeState& State, uint32_t WriteFirst, uint32_t WriteEnd, float Lod, float TFirst, float TLast)
{
	if (!PlatformGeRegOn(State, GE_CMD_TME))
		return false;
	FImpl& I = *Impl;
	I.NoteClut(State);
	const bool Same = I.DirectValid && I.DirectClutVersion == I.ClutVersion && memcmp(I.DirectSnapshot, State.Regs + SNAPSHOT_FIRST, sizeof(I.DirectSnapshot)) == 0;
	if (!(Same || I.SetUpDirect(State)))
		return false;
	memcpy(I.Levels, I.DirectViews, sizeof(I.Levels));
	I.MaxLevel = I.DirectMaxLevel;
	I.SetFilters(State);
	// Levels now holds the direct views, so the next Bind must not take its short path and has to
	// view its entry again.
	I.Bound = nullptr;
	// Memory the primitive draws into is read as it was when bound, from
	// a copy.
	uint64_t Lo, Hi;
	I.DirectReach(Lod, TFirst, TLast, &Lo, &Hi);
	const uint64_t First = WriteFirst & GE_ADDRESS_MASK, End = First + (WriteEnd - WriteFirst);
	// Both ranges exclude their end: drawing up to 0x1400 does not touch a texture that starts
	// there.
	if (First < Hi && Lo < End)
		return false;
	I.Direct = true;
	return true;
}

void FGeTextureUnit::ForgetDirect()
{
	// The next BindDirect then looks up the memory and converts the CLUT anew, even with the same
	// registers.
	Impl->DirectValid = false;
}

bool FGeTextureUnit::BoundDirect() const
{
	return Impl->Direct;
}

// Works from State alone and needs no bind. The range runs from the lowest level address to the
// highest end, with any gaps between levels.
void FGeTextureUnit::Reach(const FGeState& State, uint64_t* Lo, uint64_t* Hi) const
{
	FDecodeKey K;
	Impl->ReadKey(State, &K);
	*Lo = ~0ull;
	*Hi = 0;
	for (uint32_t i = 0; i < K.Levels; i++)
	{
		const uint64_t First = K.Level[i].Address, End = First + PlatformGeTextureSpan(K.Format, K.Swizzled != 0, K.Level[i]);
		*Lo = First < *Lo ? First : *Lo;
		*Hi = End > *Hi ? End : *Hi;
	}
}

void FGeTextureUnit::ReachOfDirect(float Lod, float TFirst, float TLast, uint64_t* Lo, uint64_t* Hi) const
{
	Impl->DirectReach(Lod, TFirst, TLast, Lo, Hi);
}

uint64_t FGeTextureUnit::PaletteGeneration() const
{
	return Impl->DirectPaletteGeneration;
}

void FGeTextureUnit::Pin(void* Entry)
{
	FEntry* E = (FEntry*)Entry;
	// The flag keeps an entry from being listed twice, however often it is pinned.
	if (!E->Pinned)
	{
		E->Pinned = true;
		Impl->PinnedEntries.push_back(E);
	}
}

void FGeTextureUnit::UnpinAll()
{
	for (FEntry* E : Impl->PinnedEntries)
		E->Pinned = false;
	Impl->PinnedEntries.clear();
}

void FGeTextureUnit::SetChanging(void (*Changing)(void* Arg), void* Arg)
{
	Impl->Changing = Changing;
	Impl->ChangingArg = Arg;
}

uint32_t FGeTextureUnit::Sample(float U, float V, float Lod) const
{
	FImpl& I = *Impl;
	// Written as a negation so that a NaN Lod also takes level 0 with the magnifying filter.
	if (!(Lod > 0.f))
		return I.Fetch(I.Levels[0], U, V, I.MagLinear);
	if (!I.Mipmaps || I.MaxLevel == 0)
		return I.Fetch(I.Levels[0], U, V, I.MinLinear);
	// Capped before the conversion to an integer, which is undefined for a huge or infinite Lod.
	const float L = Lod < (float)MAX_LEVELS ? Lod : (float)MAX_LEVELS;
	if (!I.MipLinear)
	{
		// Rounds to the nearest level: 1.4 takes level 1, 1.5 takes level 2.
		const int32_t Level = (int32_t)(L + 0.5f);
		return I.Fetch(I.Levels[Level < I.MaxLevel ? Level : I.MaxLevel], U, V, I.MinLinear);
	}
	const int32_t Level = (int32_t)L;
	if (Level >= I.MaxLevel)
		return I.Fetch(I.Levels[I.MaxLevel], U, V, I.MinLinear);
	// Lod 1.25 gives 64 of 256, a quarter of the way from level 1 to level 2.
	const uint32_t F = (uint32_t)((L - (float)Level) * 256.f);
	return Lerp(I.Fetch(I.Levels[Level], U, V, I.MinLinear), I.Fetch(I.Levels[Level + 1], U, V, I.MinLinear), F);
}

// Makes the same choices as Sample and must change with it, or spans would differ from single
// samples. False means that two levels are to be blended and *L is not enough.
bool FGeTextureUnit::FImpl::ChooseLevel(float Lod, const FLevelView** L, bool* Linear) const
{
	*L = &Levels[0];
	*Linear = MagLinear;
	if (!(Lod > 0.f))
		return true;
	*Linear = MinLinear;
	if (!Mipmaps || MaxLevel == 0)
		return true;
	const float Clamped = Lod < (float)MAX_LEVELS ? Lod : (float)MAX_LEVELS;
	if (MipLinear)
	{
		// False even when Lod falls exactly on a level below the last.
		if ((int32_t)Clamped < MaxLevel)
			return false;
		*L = &Levels[MaxLevel];
		return true;
	}
	const int32_t Level = (int32_t)(Clamped + 0.5f);
	*L = &Levels[Level < MaxLevel ? Level : MaxLevel];
	return true;
}

void FGeTextureUnit::SampleRow(float S, float T, float Q, float Ds, float Dt, float Dq, float Lod, int Count, uint32_t* Out) const
{
	FImpl& I = *Impl;
	// The level and the filter as Sample chooses them; between two levels
	// each sample goes through Sample.
	const FLevelView* L;
	bool Linear;
	if (!I.ChooseLevel(Lod, &L, &Linear))
	{
		for (int k = 0; k < Count; k++, S += Ds, T += Dt, Q += Dq)
		{
			// Q = 0 samples at coordinate 0 instead of dividing by zero.
			const float Inv = Q != 0.f ? 1.f / Q : 0.f;
			Out[k] = Sample(S * Inv, T * Inv, Lod);
		}
		return;
	}
	// Without perspective (Q stays 1) the division is by 1.
	if (Q == 1.f && Dq == 0.f)
	{
		// Each loop passes Linear as a constant, so the inlined Fetch need not test it for each
		// sample.
		if (Linear)
			for (int k = 0; k < Count; k++, S += Ds, T += Dt)
				Out[k] = I.Fetch(*L, S, T, true);
		else
			for (int k = 0; k < Count; k++, S += Ds, T += Dt)
				Out[k] = I.Fetch(*L, S, T, false);
		return;
	}
	// Coordinates advance by repeated addition, as in the span sampler; computing S + k * Ds
	// instead would round differently and could pick other texels.
	for (int k = 0; k < Count; k++, S += Ds, T += Dt, Q += Dq)
	{
		const float Inv = Q != 0.f ? 1.f / Q : 0.f;
		Out[k] = I.Fetch(*L, S * Inv, T * Inv, Linear);
	}
}

// Flushed or written into, a decoded texture is used again only once its
// bytes in memory have been found unchanged (byte for byte), which is the
// same as decoding it anew.
void FGeTextureUnit::Flush()
{
	for (auto& E : Impl->Entries)
		if (E->State == ENTRY_GOOD)
			E->State = ENTRY_CHECK;
}

void FGeTextureUnit::MemoryWritten(uint32_t Address, uint32_t Size)
{
	// The end is summed in 64 bits so that it cannot wrap. Only good entries are marked: free ones
	// hold nothing to check and the others are already waiting for it.
	const uint64_t Lo = Address & GE_ADDRESS_MASK;
	const uint64_t Hi = Lo + Size;
	for (auto& E : Impl->Entries)
		if (E->State == ENTRY_GOOD && E->Lo < Hi && Lo < E->Hi)
			E->State = ENTRY_CHECK;
}
