/*
 * Records reusable display lists together with the geometry and textures they draw, and lets them
 * work at whatever addresses their memory ends up. While recording, BeginList and EndList bracket
 * a list in one buffer, the Record calls leave slots in it, and fixups note a slot's offset with a
 * relative reference to its data. Relocation then turns the references into addresses and writes
 * them into the slots. The same fixups later point textures at a placeholder, or silence draws,
 * when the memory behind them is taken away. Recording faults are counted, logged once per kind,
 * and leave the operation out.
 */
#include "render_psp/DisplayListCache.h"
#include "platform/GraphicsLib.h"
#include "render_psp/PSPCachedDisplayLists.h"
#include "render_psp/PSPCachedGeometryWrites.h"
#include "core/base/Memory.h"
#include "core/base/OutputDevice.h"
#include "platform/ImageSection.h"
#include "platform/MemoryMap.h"
#include "platform/VectorUnit.h"
#include "platform/VolatileMemory.h"
#include "platform/graphics/GeCommands.h"
#include "platform/graphics/GfxLists.h"
#include "platform/graphics/GfxDrawing.h"

#include <cstring>
#include <initializer_list>

// Held-back geometry writes belong to the cache named here, so FreeAll, SetArenas and
// PointTexturesAtPlaceholder compare themselves with it before dropping them.
ENGINE_IMAGE_DATA FPSPDisplayListCache* GPSPDisplayListCache = nullptr;

namespace
{
	constexpr DWORD BUFFER_WIDTH_MASK = 0xFFFF;
	// Bytes from a sprite's or clear's BASE + JUMP pair to the BASE + VADDR
	// pair behind its vertices.
	constexpr DWORD SPRITE_VADDR_DISTANCE = 32;
	constexpr DWORD CLEAR_VADDR_DISTANCE = 40;

	DWORD AlignUp(DWORD Value, DWORD Alignment)
	{
		// Alignment must be a power of two: with 64, 100 becomes 128 and 128 stays.
		return (Value + Alignment - 1) & ~(Alignment - 1);
	}

	DWORD BaseWord(DWORD Address)
	{
		return GeWord(GE_CMD_BASE, GeBaseArgument(Address));
	}

	// An address command with the base word before it: two list words.
	void WriteAddressPair(DWORD* W, DWORD Command, DWORD Address)
	{
		W[0] = BaseWord(Address);
		W[1] = GeWord(Command, Address);
	}

	UBOOL InEdram(DWORD Address)
	{
		return Address >= EDRAM_BASE && Address - EDRAM_BASE < EDRAM_SIZE;
	}

	UBOOL IsPowerOfTwo(INT Value)
	{
		return Value > 0 && (Value & (Value - 1)) == 0;
	}

	INT Log2(INT Value)
	{
		INT N = 0;
		while (Value > 1)
		{
			Value >>= 1;
			N++;
		}
		return N;
	}

	template<class T> void ShrinkToUsed(TArray<T>& Array)
	{
		Array.Max = Array.Num;
		Array.FArray::Realloc(sizeof(T));
	}
}

FPSPDisplayListCache::FPSPDisplayListCache(UBOOL Allocate)
{
	if (!Allocate)
		return;
	BYTE* List = (BYTE*)AllocAligned(64, DLC_LIST_BYTES);
	BYTE* Vertex = (BYTE*)AllocAligned(64, DLC_VERTEX_ARENA_BYTES);
	BYTE* Texture = (BYTE*)AllocAligned(64, DLC_TEXTURE_ARENA_BYTES);
	BYTE* Main = (BYTE*)AllocAligned(64, DLC_MAIN_ARENA_BYTES);
	if (!List || !Vertex || !Texture || !Main)
	{
		// A cache without its buffers records nothing: recorders bind
		// their data directly.
		GlobalLog->Logf("Display-list cache: no memory for its buffers; recording is off");
		for (BYTE* P : {List, Vertex, Texture, Main})
			if (P)
				GlobalAllocator->Free(P);
		return;
	}
	// Zeroed, so that the gaps between lists and blocks (and the empty
	// leads) are the same in every recording and so in every file.
	memset(List, 0, DLC_LIST_BYTES);
	memset(Vertex, 0, DLC_VERTEX_ARENA_BYTES);
	memset(Texture, 0, DLC_TEXTURE_ARENA_BYTES);
	memset(Main, 0, DLC_MAIN_ARENA_BYTES);
	ListStart = PlatformAddr32(List);
	// Recorded lists start behind the lead, so a list's offset is not 0, the value BeginList
	// returns on failure.
	ListCursor = ListStart + DLC_LEAD_BYTES;
	ListEnd = ListStart + DLC_LIST_BYTES;
	VertexStart = VertexCursor = PlatformAddr32(Vertex);
	VertexEnd = VertexStart + DLC_VERTEX_ARENA_BYTES;
	TextureStart = PlatformAddr32(Texture);
	TextureCursor = TextureStart + DLC_LEAD_BYTES;
	TextureEnd = TextureStart + DLC_TEXTURE_ARENA_BYTES;
	MainStart = MainCursor = PlatformAddr32(Main);
	MainEnd = MainStart + DLC_MAIN_ARENA_BYTES;
	EdramCursor = EDRAM_BASE + DLC_EDRAM_WINDOW_START;
	EdramEnd = EDRAM_BASE + DLC_EDRAM_WINDOW_END;
	VolatileBudgetUsed = 0;
	PlatformDcacheWritebackAll();
}

FPSPDisplayListCache::~FPSPDisplayListCache()
{
	FreeAll();
}

// Gives back the buffers and empties the fixups. Starts are zeroed as they are freed, so the
// destructor may run this again after an explicit call without a double free.
void FPSPDisplayListCache::FreeAll()
{
	// Writes held back for the global cache's arenas have no place now.
	if (this == GPSPDisplayListCache)
		DropCachedGeometryWrites();
	for (DWORD* Start : {&ListStart, &MainStart})
	{
		if (*Start)
			GlobalAllocator->Free(PlatformPtr(*Start));
		*Start = 0;
	}
	for (DWORD* Start : {&VertexStart, &TextureStart})
	{
		// Arenas in the volatile block go with the block.
		if (*Start && !IsInVolatileMemory(PlatformPtr(*Start)))
			GlobalAllocator->Free(PlatformPtr(*Start));
		*Start = 0;
	}
	ListCursor = ListEnd = MainCursor = MainEnd = 0;
	VertexCursor = VertexEnd = VertexSize = 0;
	TextureCursor = TextureEnd = TextureSize = 0;
	EdramCursor = EdramEnd = 0;
	EdramStreamOffset = EdramWindowBytes = 0;
	CallFixups.Empty();
	GeometryFixups.Empty();
	InlineFixups.Empty();
	TextureFixups.Empty();
	ClutFixups.Empty();
}

// Counts every fault but logs the first of each counter, so a full buffer does not flood the log.
void FPSPDisplayListCache::NoteFault(DWORD& Counter, const TCHAR* What)
{
	if (Counter++ == 0)
		GlobalLog->Logf("Display-list cache: %s", What);
}

DWORD* FPSPDisplayListCache::ListWords(DWORD Offset) const
{
	return (DWORD*)PlatformPtr(ListStart + Offset);
}

UBOOL FPSPDisplayListCache::IsListOffset(DWORD Offset, DWORD Bytes) const
{
	// A recording cache holds lists up to its cursor, a loaded one all of
	// its buffer.
	DWORD Used = (ListCursor ? ListCursor : ListEnd) - ListStart;
	// Bytes <= Used comes before the subtraction, which would otherwise wrap. With 256 bytes used,
	// a 16-byte block may start no later than offset 240.
	return ListStart && (Offset & 3) == 0 && Offset >= DLC_LEAD_BYTES && Bytes <= Used && Offset <= Used - Bytes;
}

// ---------------------------------------------------------------------------
// Recording.

DWORD FPSPDisplayListCache::BeginList()
{
	if (!AcceptsRecording())
	{
		if (Relocated)
			NoteFault(Errors.AfterRelocation, "recording asked after relocation; bind directly instead");
		return 0;
	}
	if (ListEnd - ListCursor < 8)
	{
		NoteFault(Errors.ListOverflows, "the list buffer is full");
		return 0;
	}
	PlatformGfxStartList(GFX_LIST_CALL, ListCursor, ListEnd - ListCursor);
	OpenList = 1;
	// Lengths of the fixup arrays before this list, so EndList can cut them back if the list is
	// dropped.
	OpenCounts[0] = CallFixups.Num;
	OpenCounts[1] = GeometryFixups.Num;
	OpenCounts[2] = InlineFixups.Num;
	OpenCounts[3] = TextureFixups.Num;
	OpenCounts[4] = ClutFixups.Num;
	return ListCursor - ListStart;
}

DWORD FPSPDisplayListCache::EndList()
{
	if (!OpenList)
		return 0;
	OpenList = 0;
	DWORD Size = PlatformGfxFinishList();
	if (PlatformGfxListOverflowed() || Size == 0 || Size > ListEnd - ListCursor)
	{
		// Dropped whole: its fixups would point at words never written.
		NoteFault(Errors.ListOverflows, "a recorded list ran past the list buffer and was dropped");
		CallFixups.Num = OpenCounts[0];
		GeometryFixups.Num = OpenCounts[1];
		InlineFixups.Num = OpenCounts[2];
		TextureFixups.Num = OpenCounts[3];
		ClutFixups.Num = OpenCounts[4];
		return 0;
	}
	// The next list starts on a 64-byte boundary: 100 bytes from offset 64 move the cursor to 192.
	// Rounding may step past the end, hence the clamp; without it ListEnd - ListCursor in
	// BeginList would wrap.
	ListCursor = AlignUp(ListCursor + Size, 64);
	if (ListCursor > ListEnd)
		ListCursor = ListEnd;
	return Size;
}

// Reserves a slot in the open list and answers the offset of its BASE and JUMP words, not of the
// block behind them. Callers write over those two as well, so a slot holds Size + 8 bytes: 16
// asked for gives six words. A slot left alone is simply jumped over.
UBOOL FPSPDisplayListCache::ReserveEmpty(DWORD Size, DWORD& BaseOffset)
{
	if (!OpenList)
	{
		NoteFault(Errors.OutsideList, "a recording operation outside a list");
		return 0;
	}
	DWORD Block = PlatformGfxGetMemory(Size);
	// A full list is counted by the library and dropped at EndList.
	if (!Block)
		return 0;
	BaseOffset = Block - 8 - ListStart;
	return 1;
}

void FPSPDisplayListCache::RecordCall(DWORD TargetOffset)
{
	if (!IsListOffset(TargetOffset))
	{
		NoteFault(Errors.BadAddresses, "a call of an offset outside the list buffer");
		return;
	}
	// The slot keeps its jump for now, so the call does nothing until RelocateCalls writes BASE
	// and CALL over it.
	DWORD Base;
	if (ReserveEmpty(0, Base))
		CallFixups.AddItem(FCallFixup{Base, TargetOffset});
}

void FPSPDisplayListCache::RecordDraw(INT Primitive, DWORD VertexType, INT Count, DWORD IndexAddress, DWORD VertexAddress)
{
	// -1 stands for no index data. As a graphics-memory reference it would mean address 1, which
	// lies outside that memory, so it cannot clash with a real one.
	INT IndexReference = -1, VertexReference = 0;
	if ((IndexAddress && !EncodeReference(IndexAddress, DLCREF_Geometry, IndexReference)) ||
		!EncodeReference(VertexAddress, DLCREF_Geometry, VertexReference))
	{
		NoteFault(Errors.BadAddresses, "a draw whose data lies outside the cache");
		return;
	}
	DWORD Base;
	if (!ReserveEmpty(16, Base))
		return;
	DWORD* W = ListWords(Base);
	// Slot layout: VTYPE, the index pair, the vertex pair, PRIM. The fixup starts at the index
	// pair, one word in, which puts PRIM 16 bytes after the fixup's offset; InvalidateEdramWindow
	// relies on that.
	W[0] = GeWord(GE_CMD_VTYPE, VertexType);
	W[5] = GeWord(GE_CMD_PRIM, (((DWORD)Primitive & 7) << 16) | ((DWORD)Count & 0xFFFF));
	FGeometryFixup Fixup{Base + 4, IndexReference, VertexReference};
	// Runnable before relocation too.
	WriteAddressPair(W + 1, GE_CMD_IADDR, IndexAddress);
	WriteAddressPair(W + 3, GE_CMD_VADDR, VertexAddress);
	GeometryFixups.AddItem(Fixup);
}

UBOOL FPSPDisplayListCache::ReserveInlinePair(DWORD& PairOffset)
{
	DWORD Empty;
	if (!ReserveEmpty(0, Empty))
		return 0;
	DWORD* W = ListWords(Empty);
	// The reserved jump is cleared, and the offset answered is the one just behind it, where the
	// drawing routine is about to write its own BASE and JUMP. The reservation also checks that a
	// list is open and has room.
	W[0] = W[1] = 0;
	PairOffset = PlatformGfxListCursor() - ListStart;
	return 1;
}

UBOOL FPSPDisplayListCache::RecordInline(DWORD PairOffset, DWORD VaddrDistance)
{
	// The routine wrote its vertices behind BASE + JUMP at PairOffset and,
	// VaddrDistance bytes on, BASE + VADDR to them.
	DWORD Used = PlatformGfxListCursor() - ListStart;
	// The vertex pair must be fully written before it is read back: with PairOffset 128 and a
	// distance of 32, at least 168 bytes must be used.
	if (PlatformGfxListOverflowed() || Used < PairOffset + VaddrDistance + 8)
		return 0;
	const DWORD* Pair = ListWords(PairOffset);
	const DWORD* Vaddr = ListWords(PairOffset + VaddrDistance);
	if (GeWordCommand(Pair[0]) != GE_CMD_BASE || GeWordCommand(Pair[1]) != GE_CMD_JUMP ||
		GeWordCommand(Vaddr[0]) != GE_CMD_BASE || GeWordCommand(Vaddr[1]) != GE_CMD_VADDR)
	{
		NoteFault(Errors.BadAddresses, "an inline draw of an unexpected layout");
		return 0;
	}
	DWORD Jump = GeAddressFromBase(GeWordArgument(Pair[0]), GeWordArgument(Pair[1]));
	DWORD Vertices = GeAddressFromBase(GeWordArgument(Vaddr[0]), GeWordArgument(Vaddr[1]));
	// The rebuilt addresses are measured from the low 28 bits of ListStart, so that the fixup
	// holds plain offsets into the list buffer.
	DWORD Start = ListStart & 0x0FFFFFFF;
	InlineFixups.AddItem(FInlineFixup{PairOffset, Jump - Start, PairOffset + VaddrDistance, Vertices - Start});
	return 1;
}

void FPSPDisplayListCache::RecordSprite2D(INT X, INT Y, DWORD DestSize, INT U, INT V, DWORD SourceSize, INT Z)
{
	DWORD Pair;
	if (!ReserveInlinePair(Pair))
		return;
	PlatformGfxSprite2D(X, Y, DestSize, U, V, SourceSize, Z);
	RecordInline(Pair, SPRITE_VADDR_DISTANCE);
}

void FPSPDisplayListCache::RecordClear(INT Flags)
{
	DWORD Pair;
	if (!ReserveInlinePair(Pair))
		return;
	// Only the plain layout is recorded.
	PlatformGfxDrawClear(Flags & ~GFX_CLEAR_FAST);
	RecordInline(Pair, CLEAR_VADDR_DISTANCE);
}

void FPSPDisplayListCache::RecordTextureImage(INT Width, INT Height, INT BufferWidth, DWORD Address)
{
	INT Reference = 0;
	if (!IsPowerOfTwo(Width) || !IsPowerOfTwo(Height) || Width > 512 || Height > 512 ||
		!EncodeReference(Address, DLCREF_Texture, Reference))
	{
		NoteFault(Errors.BadAddresses, "a texture outside the cache or of a size that is not a power of two");
		return;
	}
	DWORD Base;
	if (!ReserveEmpty(8, Base))
		return;
	DWORD* W = ListWords(Base);
	DWORD Width16 = (DWORD)BufferWidth & BUFFER_WIDTH_MASK;
	W[0] = GeWord(GE_CMD_TBP0, Address);
	W[1] = GeWord(GE_CMD_TBW0, (((Address >> 24) & 0xFF) << 16) | Width16);
	// Exponents, height above width: 256 wide and 128 high gives 0x708.
	W[2] = GeWord(GE_CMD_TSIZE0, ((DWORD)Log2(Height) << 8) | (DWORD)Log2(Width));
	W[3] = GeWord(GE_CMD_TFLUSH, 0);
	TextureFixups.AddItem(FTextureFixup{Base, Width16, Reference});
}

void FPSPDisplayListCache::RecordClutLoad(INT Blocks, DWORD Address)
{
	INT Reference = 0;
	if (!EncodeReference(Address, DLCREF_Texture, Reference))
	{
		NoteFault(Errors.BadAddresses, "a palette outside the cache");
		return;
	}
	DWORD Base;
	if (!ReserveEmpty(4, Base))
		return;
	DWORD* W = ListWords(Base);
	W[0] = GeWord(GE_CMD_CBP, Address);
	W[1] = GeWord(GE_CMD_CBPH, ((Address >> 24) & 0xFF) << 16);
	W[2] = GeWord(GE_CMD_CLOAD, (DWORD)Blocks);
	ClutFixups.AddItem(FClutFixup{Base, Reference});
}

DWORD FPSPDisplayListCache::RecordTextureScaleOffsetBlock()
{
	DWORD Base;
	if (!ReserveEmpty(8, Base))
		return 0;
	DWORD* W = ListWords(Base);
	// PatchGETextureOffset and PatchGETextureScale find their words by this order: offsets in
	// words 0 and 1, scales in 2 and 3. The offset returned is the handle they take, 0 when
	// nothing was recorded.
	W[0] = GeWord(GE_CMD_UOFFSET, GeFloat24(-32.f));
	W[1] = GeWord(GE_CMD_VOFFSET, GeFloat24(-32.f));
	W[2] = GeWord(GE_CMD_USCALE, GeFloat24(64.f));
	W[3] = GeWord(GE_CMD_VSCALE, GeFloat24(64.f));
	return Base;
}

namespace
{
	// Two words of a recorded list the graphics engine may be running (the
	// last frame's list calls the cache's lists): it finishes with them
	// before they change.
	void PatchListWords(DWORD* W, DWORD First, DWORD Second)
	{
		// Returning before the sync spares a wait for the engine when the values have not changed.
		if (W[0] == First && W[1] == Second)
			return;
		PlatformGfxSync(0);
		W[0] = First;
		W[1] = Second;
	}
} // namespace

void FPSPDisplayListCache::PatchGETextureScale(DWORD BlockOffset, FLOAT U, FLOAT V)
{
	// Needs all four words of the block inside the buffer; this also turns away 0, the result of a
	// failed recording. The command test below then keeps a wrong offset from overwriting
	// unrelated words.
	if (!IsListOffset(BlockOffset, 16))
		return;
	DWORD* W = ListWords(BlockOffset);
	if (GeWordCommand(W[2]) != GE_CMD_USCALE || GeWordCommand(W[3]) != GE_CMD_VSCALE)
		return;
	PatchListWords(W + 2, GeWord(GE_CMD_USCALE, GeFloat24(U)), GeWord(GE_CMD_VSCALE, GeFloat24(V)));
}

void FPSPDisplayListCache::PatchGETextureOffset(DWORD BlockOffset, FLOAT U, FLOAT V)
{
	if (!IsListOffset(BlockOffset, 16))
		return;
	DWORD* W = ListWords(BlockOffset);
	if (GeWordCommand(W[0]) != GE_CMD_UOFFSET || GeWordCommand(W[1]) != GE_CMD_VOFFSET)
		return;
	PatchListWords(W, GeWord(GE_CMD_UOFFSET, GeFloat24(U)), GeWord(GE_CMD_VOFFSET, GeFloat24(V)));
}

// ---------------------------------------------------------------------------
// Memory.

BYTE* FPSPDisplayListCache::AllocInArenas(DWORD Size, DWORD Align, DWORD& Cursor, DWORD End, const TCHAR* What)
{
	// The size limit comes first so that rounding up cannot wrap to a small number.
	if (!AcceptsRecording() || Size > DLC_MAIN_ARENA_BYTES)
	{
		NoteFault(Errors.ArenaExhausted, What);
		return nullptr;
	}
	const DWORD Aligned = AlignUp(Size, Align);
	// One budget covers the geometry and texture arenas together, so either may be refused while
	// its own arena still has room. The sum is made in 64 bits to keep it from wrapping.
	if ((QWORD)VolatileBudgetUsed + Aligned <= DLC_VOLATILE_BUDGET && Aligned <= End - Cursor)
	{
		BYTE* Block = (BYTE*)PlatformPtr(Cursor);
		Cursor += Aligned;
		VolatileBudgetUsed += (INT)Aligned;
		return Block;
	}
	// Fallback to the main arena: the start is aligned, the size rounded to 4. With the cursor at
	// 0x14, alignment 16 and size 10, the block is at 0x20 and the cursor moves to 0x2C.
	const DWORD Start = AlignUp(MainCursor, Align);
	if (Start <= MainEnd && AlignUp(Size, 4) <= MainEnd - Start)
	{
		MainCursor = Start + AlignUp(Size, 4);
		return (BYTE*)PlatformPtr(Start);
	}
	NoteFault(Errors.ArenaExhausted, What);
	return nullptr;
}

BYTE* FPSPDisplayListCache::AllocGeometry(DWORD Size)
{
	return AllocInArenas(Size, 4, VertexCursor, VertexEnd, "no room for geometry");
}

BYTE* FPSPDisplayListCache::AllocGeometryInEdram(DWORD Size)
{
	// Graphics memory is tried first and does not count towards the volatile budget; when the
	// window is absent or too full, the ordinary geometry arenas serve.
	if (AcceptsRecording() && EdramCursor && Size < EdramEnd - EdramCursor)
	{
		BYTE* Block = (BYTE*)PlatformPtr(EdramCursor);
		EdramCursor += Size;
		return Block;
	}
	return AllocGeometry(Size);
}

BYTE* FPSPDisplayListCache::AllocTexture(DWORD Size)
{
	return AllocInArenas(Size, 16, TextureCursor, TextureEnd, "no room for a texture");
}

// ---------------------------------------------------------------------------
// References.

UBOOL FPSPDisplayListCache::EncodeReference(DWORD Address, EDLCReferenceKind Kind, INT& Out) const
{
	// The uncached alias is removed first, or the range tests would miss. The three homes stay
	// distinguishable in one number: second-arena offsets carry DLC_SECOND_ARENA_BIT,
	// graphics-memory addresses are negated, main-arena offsets are plain. Kind says which arena
	// the bit means, so decoding must use the same one.
	Address = PlatformCachedAddr(Address);
	DWORD Start = Kind == DLCREF_Geometry ? VertexStart : TextureStart;
	DWORD End = Kind == DLCREF_Geometry ? VertexEnd : TextureEnd;
	if (Start && Address >= Start && Address < End)
	{
		Out = (INT)((Address - Start) | DLC_SECOND_ARENA_BIT);
		return 1;
	}
	if (InEdram(Address))
	{
		Out = -(INT)Address;
		return 1;
	}
	if (MainStart && Address >= MainStart && Address < MainEnd)
	{
		Out = (INT)(Address - MainStart);
		return 1;
	}
	return 0;
}

UBOOL FPSPDisplayListCache::HoldsGeometry(DWORD Address, DWORD Bytes) const
{
	Address = PlatformCachedAddr(Address);
	auto Within = [Address, Bytes](DWORD Start, DWORD End) {
		return Start && End > Start && Address >= Start && Address < End && Bytes <= End - Address;
	};
	return Within(EDRAM_BASE + DLC_EDRAM_WINDOW_START, EDRAM_BASE + DLC_EDRAM_WINDOW_END) || Within(VertexStart, VertexEnd) ||
		Within(MainStart, MainEnd);
}

DWORD FPSPDisplayListCache::DecodeReference(INT Reference, EDLCReferenceKind Kind) const
{
	if (Reference < 0)
	{
		// Unsigned negation undoes the encoding; a reference that does not land in graphics
		// memory, -1 included, gives 0.
		DWORD Address = 0u - (DWORD)Reference;
		return InEdram(Address) ? Address : 0;
	}
	DWORD Offset = (DWORD)Reference & ~DLC_SECOND_ARENA_BIT;
	DWORD Start = MainStart, End = MainEnd;
	if ((DWORD)Reference & DLC_SECOND_ARENA_BIT)
	{
		Start = Kind == DLCREF_Geometry ? VertexStart : TextureStart;
		End = Kind == DLCREF_Geometry ? VertexEnd : TextureEnd;
	}
	return Start && Offset < End - Start ? Start + Offset : 0;
}

DWORD FPSPDisplayListCache::ResolvePaletteAddress(INT PaletteReference) const
{
	// A reference of 0 means no palette here, so it is not decoded as the start of the main arena.
	return PaletteReference ? DecodeReference(PaletteReference, DLCREF_Texture) : 0;
}

// ---------------------------------------------------------------------------
// Relocation.

void FPSPDisplayListCache::RelocateAll()
{
	// No more fixups come after this, as a relocated cache takes no recordings, so spare capacity
	// is released.
	ShrinkToUsed(CallFixups);
	ShrinkToUsed(GeometryFixups);
	ShrinkToUsed(TextureFixups);
	RelocateCalls();
	RelocateGeometry();
	RelocateTextures();
	Relocated = 1;
}

void FPSPDisplayListCache::RelocateCalls()
{
	PlatformDcacheWritebackAll();
	for (const FCallFixup& F : CallFixups)
	{
		DWORD A = ListStart + F.Target;
		WriteAddressPair(ListWords(F.ListOffset), GE_CMD_CALL, A);
	}
}

void FPSPDisplayListCache::RelocateGeometry()
{
	PlatformDcacheWritebackAll();
	for (const FGeometryFixup& F : GeometryFixups)
	{
		DWORD Index = F.IndexReference == -1 ? 0 : DecodeReference(F.IndexReference, DLCREF_Geometry);
		DWORD Vertex = DecodeReference(F.VertexReference, DLCREF_Geometry);
		DWORD* W = ListWords(F.ListOffset);
		WriteAddressPair(W, GE_CMD_IADDR, Index);
		WriteAddressPair(W + 2, GE_CMD_VADDR, Vertex);
	}
	// Inline vertices sit in the list itself, so jump and vertex address both move with ListStart
	// and need no arena reference.
	for (const FInlineFixup& F : InlineFixups)
	{
		DWORD Jump = ListStart + F.JumpTarget, Vertices = ListStart + F.VaddrTarget;
		WriteAddressPair(ListWords(F.JumpOffset), GE_CMD_JUMP, Jump);
		WriteAddressPair(ListWords(F.VaddrOffset), GE_CMD_VADDR, Vertices);
	}
}

void FPSPDisplayListCache::RelocateTextures()
{
	PlatformDcacheWritebackAll();
	for (const FTextureFixup& F : TextureFixups)
	{
		DWORD A = DecodeReference(F.TextureReference, DLCREF_Texture);
		DWORD* W = ListWords(F.ListOffset);
		W[0] = GeWord(GE_CMD_TBP0, A);
		// The width is kept in the fixup because it shares this word with the address's top byte.
		W[1] = GeWord(GE_CMD_TBW0, (((A >> 24) & 0xFF) << 16) | (F.BufferWidth & BUFFER_WIDTH_MASK));
	}
	for (const FClutFixup& F : ClutFixups)
	{
		DWORD A = DecodeReference(F.PaletteReference, DLCREF_Texture);
		DWORD* W = ListWords(F.ListOffset);
		W[0] = GeWord(GE_CMD_CBP, A);
		W[1] = GeWord(GE_CMD_CBPH, ((A >> 24) & 0xFF) << 16);
	}
}

void FPSPDisplayListCache::PointTexturesAtPlaceholder()
{
	// The volatile block, which may hold the arenas, is lent away: writes
	// held back for them have no place.
	if (this == GPSPDisplayListCache)
		DropCachedGeometryWrites();
	// The fixups keep their references, so RelocateTextures can put the real addresses back once
	// the arenas are in place again.
	const DWORD High = ((DLC_PLACEHOLDER_ADDRESS >> 24) & 0xFF) << 16;
	for (const FTextureFixup& F : TextureFixups)
	{
		DWORD* W = ListWords(F.ListOffset);
		W[0] = GeWord(GE_CMD_TBP0, DLC_PLACEHOLDER_ADDRESS);
		W[1] = GeWord(GE_CMD_TBW0, High | (F.BufferWidth & BUFFER_WIDTH_MASK));
	}
	for (const FClutFixup& F : ClutFixups)
	{
		DWORD* W = ListWords(F.ListOffset);
		W[0] = GeWord(GE_CMD_CBP, DLC_PLACEHOLDER_ADDRESS);
		W[1] = GeWord(GE_CMD_CBPH, High);
	}
	PlatformDcacheWritebackAll();
}

// Gives the arenas new homes, sized by VertexSize and TextureSize, which must be set beforehand;
// null leaves an arena empty. The lists still hold the old addresses until the geometry and
// textures are relocated again.
void FPSPDisplayListCache::SetArenas(BYTE* Geometry, BYTE* Texture)
{
	if (this == GPSPDisplayListCache)
		DropCachedGeometryWrites();
	VertexStart = VertexCursor = Geometry ? PlatformAddr32(Geometry) : 0;
	VertexEnd = VertexStart ? VertexStart + VertexSize : 0;
	TextureStart = TextureCursor = Texture ? PlatformAddr32(Texture) : 0;
	TextureEnd = TextureStart ? TextureStart + TextureSize : 0;
}

// ---------------------------------------------------------------------------
// The graphics-memory window drawn over by something else.

void FPSPDisplayListCache::EdramWindowOverwritten()
{
	if (!EdramWindowBytes && EdramCursor <= EDRAM_BASE + DLC_EDRAM_WINDOW_START)
		return;
	// Restoring the contents keeps the recorded lists usable; failing that, what used them is
	// switched off.
	if (EdramWindowBytes && ReloadEdramWindow())
		return;
	InvalidateEdramWindow();
}

void FPSPDisplayListCache::InvalidateEdramWindow()
{
	// Draws whose vertices or indices lay in the window stop drawing: their
	// PRIM (four words after the slot) becomes a NOP; textures there read
	// the placeholder.
	auto InWindow = [](INT Reference) {
		if (Reference >= 0 || Reference == -1)
			return false;
		DWORD Address = 0u - (DWORD)Reference;
		return Address >= EDRAM_BASE + DLC_EDRAM_WINDOW_START && Address < EDRAM_BASE + DLC_EDRAM_WINDOW_END;
	};
	for (const FGeometryFixup& F : GeometryFixups)
		if ((InWindow(F.IndexReference) || InWindow(F.VertexReference)) && IsListOffset(F.ListOffset + 16))
		{
			DWORD* Prim = ListWords(F.ListOffset + 16);
			// The test makes a repeat harmless. Relocation writes addresses alone, so a draw
			// silenced here stays silent.
			if (GeWordCommand(*Prim) == GE_CMD_PRIM)
				*Prim = GeWord(GE_CMD_NOP, 0);
		}
	const DWORD High = ((DLC_PLACEHOLDER_ADDRESS >> 24) & 0xFF) << 16;
	for (const FTextureFixup& F : TextureFixups)
		if (InWindow(F.TextureReference))
		{
			DWORD* W = ListWords(F.ListOffset);
			W[0] = GeWord(GE_CMD_TBP0, DLC_PLACEHOLDER_ADDRESS);
			W[1] = GeWord(GE_CMD_TBW0, High | (F.BufferWidth & BUFFER_WIDTH_MASK));
		}
	for (const FClutFixup& F : ClutFixups)
		if (InWindow(F.PaletteReference))
		{
			DWORD* W = ListWords(F.ListOffset);
			W[0] = GeWord(GE_CMD_CBP, DLC_PLACEHOLDER_ADDRESS);
			W[1] = GeWord(GE_CMD_CBPH, High);
		}
	EdramWindowBytes = 0;
	PlatformDcacheWritebackAll();
}

// ---------------------------------------------------------------------------
// The global cache.

FPSPDisplayListCache* CreateDisplayListCache()
{
	FPSPDisplayListCache* Cache = new (EC_EngineNew) FPSPDisplayListCache(1);
	// The cache becomes the global one even when its buffers could not be had; it then refuses
	// recordings.
	GPSPDisplayListCache = Cache;
	DisplayListCache = Cache;
	InstallCacheTextureRecorder();
	SyncCachedDisplayLists();
	return Cache;
}

DWORD RecordTextureScaleOffsetBlock()
{
	return GPSPDisplayListCache ? GPSPDisplayListCache->RecordTextureScaleOffsetBlock() : 0;
}

void PatchGETextureScale(DWORD BlockOffset, FLOAT U, FLOAT V)
{
	if (GPSPDisplayListCache)
		GPSPDisplayListCache->PatchGETextureScale(BlockOffset, U, V);
}

void PatchGETextureOffset(DWORD BlockOffset, FLOAT U, FLOAT V)
{
	if (GPSPDisplayListCache)
		GPSPDisplayListCache->PatchGETextureOffset(BlockOffset, U, V);
}

void ForgetDisplayListCache()
{
	// Done here because, once the pointer below is cleared, FreeAll no longer takes this cache for
	// the global one and would leave the held-back writes in place. The cache itself is not
	// deleted.
	DropCachedGeometryWrites();
	if (DisplayListCache == GPSPDisplayListCache)
		DisplayListCache = nullptr;
	GPSPDisplayListCache = nullptr;
	SyncCachedDisplayLists();
}
