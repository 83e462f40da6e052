#include "core/containers/Name.h"
#include "core/base/CoreGlobals.h"
#include "core/base/Crc.h"
#include "core/base/FatalError.h"
#include "core/containers/CString.h"
#include "core/base/PoolAllocator.h"
#include "core/containers/String.h"
#include "core/containers/TextParse.h"
#include "platform/ImageSection.h"

#include <cstring>

ENGINE_IMAGE_DATA UBOOL NamesInitialized = 0;

namespace
{
	// The table and the free list are plain arrays without destructors:
	// their storage lies in the engine heap, which the process drops whole
	// at exit.
	class FNameEntryArray : public FArray
	{
	public:
		FNameEntry& operator[](INT i) { return ((FNameEntry*)Data)[i]; }
	};
	class FIndexArray : public FArray
	{
	public:
		INT& operator[](INT i) { return ((INT*)Data)[i]; }
	};
	class FBucketArray : public FArray
	{
	public:
		_WORD& operator[](INT i) { return ((_WORD*)Data)[i]; }
	};

	// The name table, its free slots, its hash (the heads of the bucket
	// chains, a power of two of them) and the ring that names are rendered
	// into as text.
	struct FNameTableState
	{
		FNameEntryArray Table;
		FIndexArray FreeList;
		FBucketArray Hash;
		TCHAR TextRing[NAME_TEXT_RING_SIZE] = {};
		_WORD TextRingPos = 0;
		// Counts the tables built, so that what keeps name indices can
		// tell a table it filled from a later one.
		DWORD Generation = 0;
	};
	ENGINE_IMAGE_DATA constinit FNameTableState Names;

	constexpr _WORD NoEntry = 0xFFFF;

	// The name-flag map: {object flag, name flag}, in this order. Object flag
	// 0x1000 stands twice; going to name flags only the first row counts.
	const struct
	{
		DWORD ObjectFlag;
		_WORD NameFlag;
	} NameFlagMap[10] =
		{
			{0x00000002, 0x0001},
			{0x00000010, 0x0002},
			{0x00000400, 0x0004},
			{0x00001000, 0x0008},
			{0x00010000, 0x0010},
			{0x00020000, 0x0020},
			{0x00040000, 0x0040},
			{0x04000000, 0x0080},
			{0x00001000, 0x0100},
			{0x00000008, 0x0200},
	};

	// The built-in names, in index order.
	struct FBuiltinName
	{
		INT Index;
		const TCHAR* Text;
		DWORD ObjectFlags;
	};
	const FBuiltinName BuiltinNames[] =
		{
#define NAME_ENGINE(Idx, Text) {Idx, #Text, NOF_Native},
#define NAME_SCRIPT(Idx, Text) {Idx, #Text, NOF_Native | NOF_ScriptWord},
#include "core/containers/NameTable.inc"
#undef NAME_ENGINE
#undef NAME_SCRIPT
	};

	const TCHAR* BuiltinText(INT Index)
	{
		INT Lo = 0, Hi = (INT)(sizeof(BuiltinNames) / sizeof(BuiltinNames[0])) - 1;
		while (Lo <= Hi)
		{
			INT Mid = (Lo + Hi) / 2;
			if (BuiltinNames[Mid].Index == Index)
				return BuiltinNames[Mid].Text;
			if (BuiltinNames[Mid].Index < Index)
				Lo = Mid + 1;
			else
				Hi = Mid - 1;
		}
		return nullptr;
	}

	TCHAR* CopyText(const TCHAR* Text, INT Len)
	{
		TCHAR* Copy = (TCHAR*)SmallBlockPool.Malloc((DWORD)Len + 1);
		if (!Copy)
			EngineOutOfMemory((QWORD)Len + 1, "FName");
		memcpy(Copy, Text, (size_t)Len + 1);
		return Copy;
	}

	void FreeText(FNameEntry& Entry)
	{
		if (Entry.Text)
			SmallBlockPool.Free(Entry.Text, (DWORD)strlen(Entry.Text) + 1);
		Entry.Text = nullptr;
	}

	void FreeAllTexts()
	{
		for (INT i = 0; i < Names.Table.Num; i++)
			FreeText(Names.Table[i]);
	}

	// Takes the entry out of its bucket's chain.
	void Unlink(INT Index)
	{
		FNameEntry& Entry = Names.Table[Index];
		DWORD Bucket = FName::GetBucket(Entry.Text);
		if (Names.Hash[Bucket] == Index)
		{
			Names.Hash[Bucket] = Entry.HashNext;
			return;
		}
		// A chain holds each entry at most once; the count bounds the walk.
		INT Steps = 0;
		for (_WORD i = Names.Hash[Bucket]; i != NoEntry && i < Names.Table.Num && Steps <= Names.Table.Num; i = Names.Table[i].HashNext, Steps++)
		{
			if (Names.Table[i].HashNext == Index)
			{
				Names.Table[i].HashNext = Entry.HashNext;
				return;
			}
		}
	}

	// Splits the trailing number off Buffer in place: the longest tail of
	// its trailing digits (never the first character) that has no leading
	// zero and a value of at most 65534. Returns the number, 0 for none.
	_WORD SplitNumber(TCHAR* Buffer, INT Len)
	{
		INT RunStart = Len;
		while (RunStart > 1 && Buffer[RunStart - 1] >= '0' && Buffer[RunStart - 1] <= '9')
			RunStart--;
		for (INT Pos = RunStart; Pos < Len; Pos++)
		{
			if (Buffer[Pos] == '0')
				continue;
			DWORD Value = 0;
			for (INT i = Pos; i < Len && Value <= 65534; i++)
				Value = Value * 10 + (DWORD)(Buffer[i] - '0');
			if (Value <= 65534)
			{
				Buffer[Pos] = 0;
				return (_WORD)Value;
			}
		}
		return 0;
	}

	// The comparison of StrCompareNoCase (ASCII letters fold, the engine
	// runs in the "C" locale), as an equality test.
	inline bool TextsEqualNoCase(const TCHAR* A, const TCHAR* B)
	{
		for (;; A++, B++)
		{
			TCHAR CA = *A, CB = *B;
			if (CA != CB)
			{
				if (CA >= 'A' && CA <= 'Z')
					CA = (TCHAR)(CA + 32);
				if (CB >= 'A' && CB <= 'Z')
					CB = (TCHAR)(CB + 32);
				if (CA != CB)
					return false;
			}
			if (!CA)
				return true;
		}
	}

	// A fresh slot: the last freed one, else a new one at the end.
	INT TakeSlot()
	{
		if (Names.FreeList.Num)
		{
			INT Index = Names.FreeList[Names.FreeList.Num - 1];
			Names.FreeList.Remove(Names.FreeList.Num - 1, 1, sizeof(INT));
			return Index;
		}
		if (Names.Table.Num >= MAX_NAME_ENTRIES)
			FatalErrorf("Name table is full (%i names)", Names.Table.Num);
		return Names.Table.AddZeroed(1, sizeof(FNameEntry));
	}

	// Gives the hash Count buckets and links every entry into them again.
	void SetBucketCount(INT Count)
	{
		Names.Hash.Num = Names.Hash.Max = Count;
		Names.Hash.Realloc(sizeof(_WORD));
		memset(Names.Hash.Data, 0xFF, sizeof(_WORD) * (size_t)Count);
		for (INT i = 0; i < Names.Table.Num; i++)
		{
			if (!Names.Table[i].Text)
				continue;
			DWORD Bucket = FName::GetBucket(Names.Table[i].Text);
			Names.Table[i].HashNext = Names.Hash[Bucket];
			Names.Hash[Bucket] = (_WORD)i;
		}
	}

	void LinkAtHead(INT Index)
	{
		// A table with more entries than buckets gets twice the buckets,
		// which links this entry too.
		if (Names.Table.Num > Names.Hash.Num && Names.Hash.Num < NAME_HASH_MAX_BUCKETS)
		{
			// The hash lives as long as the table: never in the memory a
			// package load may be served from while it bypasses the pool.
			const UBOOL Bypass = PackageLoadBypass;
			PackageLoadBypass = 0;
			SetBucketCount(Names.Hash.Num * 2);
			PackageLoadBypass = Bypass;
			return;
		}
		DWORD Bucket = FName::GetBucket(Names.Table[Index].Text);
		Names.Table[Index].HashNext = Names.Hash[Bucket];
		Names.Hash[Bucket] = (_WORD)Index;
	}
}

DWORD FName::GetBucket(const TCHAR* Text)
{
	if (Names.Hash.Num == 0)
		return 0;
	return StrHashNoCase(Text) & (DWORD)(Names.Hash.Num - 1);
}

INT FName::GetBucketCount()
{
	return Names.Hash.Num;
}

_WORD FName::ObjectToNameFlags(DWORD ObjectFlags)
{
	_WORD Result = 0;
	for (const auto& Row : NameFlagMap)
	{
		if (ObjectFlags & Row.ObjectFlag)
		{
			Result |= Row.NameFlag;
			ObjectFlags &= ~Row.ObjectFlag;
		}
	}
	return Result;
}

DWORD FName::NameToObjectFlags(_WORD NameFlags)
{
	DWORD Result = 0;
	for (const auto& Row : NameFlagMap)
		if (NameFlags & Row.NameFlag)
			Result |= Row.ObjectFlag;
	return Result;
}

namespace
{
	// A text cut and split as names are made from it, with its hash.
	struct FSplitText
	{
		TCHAR Buffer[NAME_SIZE];
		_WORD Number;
		DWORD Hash;

		void Make(const TCHAR* Text)
		{
			// Texts longer than the work buffer are cut.
			INT Len = (INT)strnlen(Text, NAME_SIZE - 1);
			memcpy(Buffer, Text, (size_t)Len);
			Buffer[Len] = 0;
			Number = SplitNumber(Buffer, Len);
			// A split number shortens the text.
			Hash = StrHashNoCase(Buffer, Number ? (INT)strlen(Buffer) : Len);
		}
		DWORD Bucket() const { return Names.Hash.Num ? Hash & (DWORD)(Names.Hash.Num - 1) : 0; }
	};

	// Finds or adds the entry of a split text: its index, -1 when it is
	// missing and Mode only finds.
	INT FindOrAddSplit(const FSplitText& Text, EFindName Mode)
	{
		for (_WORD i = Names.Hash[Text.Bucket()]; i != NoEntry; i = Names.Table[i].HashNext)
		{
			FNameEntry& Entry = Names.Table[i];
			if (TextsEqualNoCase(Text.Buffer, Entry.Text))
			{
				if (Mode == FNAME_Native)
					Entry.Flags |= NAMEFLAG_Native;
				return i;
			}
		}
		if (Mode == FNAME_Find)
			return INDEX_NONE;
		INT Slot = TakeSlot();
		FNameEntry& Entry = Names.Table[Slot];
		Entry.Text = CopyText(Text.Buffer, (INT)strlen(Text.Buffer));
		Entry.Flags = Mode == FNAME_Native ? NAMEFLAG_Native : 0;
		LinkAtHead(Slot);
		return Slot;
	}
}

void FName::Init(const TCHAR* Text, EFindName Mode)
{
	Index = 0;
	Number = 0;
	if (!Text || !*Text || !NamesInitialized)
		return;
	FSplitText Split;
	Split.Make(Text);
	const INT Found = FindOrAddSplit(Split, Mode);
	if (Found != INDEX_NONE)
	{
		Index = (_WORD)Found;
		Number = Split.Number;
	}
}

void FName::AddMany(const TCHAR* const* Texts, INT Count, FName* Out)
{
	// The bucket heads, the entries and the texts of a group are asked for
	// a step ahead of their use, so that their cache misses overlap
	// instead of following one another name by name.
	constexpr INT Group = 16;
	FSplitText Split[Group];
	for (INT Base = 0; Base < Count; Base += Group)
	{
		const INT Num = Count - Base < Group ? Count - Base : Group;
		bool Used[Group];
		for (INT i = 0; i < Num; i++)
		{
			const TCHAR* Text = Texts[Base + i];
			Used[i] = Text && *Text && NamesInitialized;
			if (Used[i])
			{
				Split[i].Make(Text);
				__builtin_prefetch(&Names.Hash[Split[i].Bucket()]);
			}
		}
		for (INT i = 0; i < Num; i++)
			if (Used[i] && Names.Hash[Split[i].Bucket()] != NoEntry)
				__builtin_prefetch(&Names.Table[Names.Hash[Split[i].Bucket()]]);
		for (INT i = 0; i < Num; i++)
			if (Used[i] && Names.Hash[Split[i].Bucket()] != NoEntry)
				__builtin_prefetch(Names.Table[Names.Hash[Split[i].Bucket()]].Text);
		for (INT i = 0; i < Num; i++)
		{
			Out[Base + i].Index = Used[i] ? (_WORD)FindOrAddSplit(Split[i], FNAME_Add) : 0;
			Out[Base + i].Number = Used[i] ? Split[i].Number : 0;
		}
	}
}

FName FName::FindOrAddWithFlags(const TCHAR* Text, DWORD ObjectFlags)
{
	FName Result(Text, FNAME_Add);
	if (IsValidIndex(Result.Index))
		Names.Table[Result.Index].Flags |= ObjectToNameFlags(ObjectFlags);
	return Result;
}

const TCHAR* FName::GetText() const
{
	if (IsValidIndex(Index))
		return Names.Table[Index].Text;
	// Before the table is built the built-in names still have their texts.
	const TCHAR* Builtin = NamesInitialized ? nullptr : BuiltinText(Index);
	return Builtin ? Builtin : "None";
}

const TCHAR* FName::ToText() const
{
	const TCHAR* Base = GetText();
	const TCHAR* Digits = Number ? IntToText(Number) : "";
	INT BaseLen = (INT)strlen(Base);
	INT DigitLen = (INT)strlen(Digits);
	INT Needed = BaseLen + DigitLen + 1;
	// A rendering that would run past the ring starts it anew; one longer
	// than the whole ring is cut.
	if (Names.TextRingPos + Needed > NAME_TEXT_RING_SIZE)
		Names.TextRingPos = 0;
	TCHAR* Out = Names.TextRing + Names.TextRingPos;
	INT Room = NAME_TEXT_RING_SIZE - Names.TextRingPos;
	// Only the rendering's own bytes are written: the renderings before it
	// in the ring may still be in use.
	const INT BaseCopied = BaseLen < Room - 1 ? BaseLen : Room - 1;
	memcpy(Out, Base, (size_t)BaseCopied);
	const INT DigitsCopied = DigitLen < Room - 1 - BaseCopied ? DigitLen : Room - 1 - BaseCopied;
	memcpy(Out + BaseCopied, Digits, (size_t)DigitsCopied);
	Out[BaseCopied + DigitsCopied] = 0;
	INT Written = BaseCopied + DigitsCopied;
	INT NewPos = Names.TextRingPos + Written + 1;
	Names.TextRingPos = NewPos > NAME_TEXT_RING_WRAP ? 0 : (_WORD)NewPos;
	return Out;
}

DWORD FName::GetFlags() const
{
	return IsValidIndex(Index) ? NameToObjectFlags(Names.Table[Index].Flags) : 0;
}

void FName::SetFlags(DWORD ObjectFlags) const
{
	if (IsValidIndex(Index))
		Names.Table[Index].Flags |= ObjectToNameFlags(ObjectFlags);
}

void FName::ClearFlags(DWORD ObjectFlags) const
{
	if (!IsValidIndex(Index))
		return;
	// Every name flag that stands for one of the object flags goes.
	_WORD Mask = 0;
	for (const auto& Row : NameFlagMap)
		if (ObjectFlags & Row.ObjectFlag)
			Mask |= Row.NameFlag;
	Names.Table[Index].Flags &= (_WORD)~Mask;
}

void FName::StaticInit()
{
	NamesInitialized = 1;
	if (++Names.Generation == 0)
		Names.Generation = 1;
	FreeAllTexts();
	Names.FreeList.Empty(sizeof(INT), 0);
	Names.Table.Num = 0;
	Names.Table.Max = NAME_TABLE_PREALLOC;
	Names.Table.Realloc(sizeof(FNameEntry));
	memset(Names.Table.Data, 0, sizeof(FNameEntry) * NAME_TABLE_PREALLOC);
	SetBucketCount(NAME_HASH_MIN_BUCKETS);
	Names.TextRingPos = 0;

	for (const FBuiltinName& Builtin : BuiltinNames)
		RegisterBuiltin(Builtin.Index, Builtin.Text, Builtin.ObjectFlags);
}

DWORD FName::GetTableGeneration()
{
	return Names.Generation;
}

INT FName::InternNativeNames(const TCHAR* const* Texts, FName* const* Variables, INT Count, DWORD& Table)
{
	if (Table == Names.Generation)
		return 0;
	for (INT i = 0; i < Count; i++)
		*Variables[i] = FName(Texts[i], FNAME_Native);
	Table = Names.Generation;
	return Count;
}

void FName::StaticExit()
{
	FreeAllTexts();
	Names.Table.FreeStorage();
	Names.FreeList.FreeStorage();
	Names.Hash.FreeStorage();
	NamesInitialized = 0;
}

void FName::RegisterBuiltin(INT Index, const TCHAR* Text, DWORD ObjectFlags)
{
	if (Index < 0 || Index >= MAX_NAME_ENTRIES || !Text)
		return;
	while (Names.Table.Num <= Index)
	{
		INT Slot = Names.Table.AddZeroed(1, sizeof(FNameEntry));
		Names.Table[Slot].HashNext = NoEntry;
	}
	FNameEntry& Entry = Names.Table[Index];
	// Registering an index twice replaces its text cleanly.
	if (Entry.Text)
	{
		Unlink(Index);
		FreeText(Entry);
	}
	Entry.Text = CopyText(Text, (INT)strlen(Text));
	Entry.Flags = ObjectToNameFlags(ObjectFlags);
	LinkAtHead(Index);
}

void FName::DeleteName(INT Index)
{
	if (!IsValidIndex(Index))
		return;
	Unlink(Index);
	FreeText(Names.Table[Index]);
	INT Slot = Names.FreeList.Add(1, sizeof(INT));
	Names.FreeList[Slot] = Index;
}

INT FName::GetMemoryUsage()
{
	INT Bytes = 0;
	for (INT i = 0; i < Names.Table.Num; i++)
		if (Names.Table[i].Text)
			Bytes += (INT)sizeof(FNameEntry) + (INT)strlen(Names.Table[i].Text) + 1;
	return Bytes;
}

INT FName::GetMaxNames()
{
	return Names.Table.Num;
}

INT FName::GetFreeListCount()
{
	return Names.FreeList.Num;
}

bool FName::IsValidIndex(INT Index)
{
	return Index >= 0 && Index < Names.Table.Num && Names.Table[Index].Text != nullptr;
}

FNameEntry* FName::GetEntry(INT Index)
{
	if (Index < 0 || Index >= Names.Table.Num)
		return nullptr;
	return &Names.Table[Index];
}

INT FName::GetEntryIndex(const FNameEntry* Entry)
{
	if (!Entry || Names.Table.Num == 0)
		return NoEntry;
	const FNameEntry* First = &Names.Table[0];
	if (Entry < First || Entry >= First + Names.Table.Num)
		return NoEntry;
	return (INT)(Entry - First);
}

FNameEntry* FName::GetNextInBucket(const FNameEntry* Entry)
{
	return Entry ? GetEntry(Entry->HashNext) : nullptr;
}

FNameEntry* FName::GetBucketHead(INT Bucket)
{
	if (Bucket < 0 || Bucket >= Names.Hash.Num || !NamesInitialized)
		return nullptr;
	return GetEntry(Names.Hash[Bucket]);
}

FArchive& operator<<(FArchive& Ar, FNameEntry& Entry)
{
	if (!Ar.IsLoading)
	{
		FString Text(Entry.Text ? Entry.Text : "");
		Ar << Text;
		DWORD ObjectFlags = FName::NameToObjectFlags(Entry.Flags);
		Ar.Serialize(&ObjectFlags, 4);
		return Ar;
	}
	FString Text;
	Ar << Text;
	TCHAR Buffer[NAME_ENTRY_LOAD_SIZE];
	StrCopyBounded(Buffer, NAME_ENTRY_LOAD_SIZE, *Text);
	INT Len = (INT)strlen(Buffer);
	if (!Entry.Text)
		Entry.Text = CopyText(Buffer, Len);
	else
		memcpy(Entry.Text, Buffer, (size_t)Len + 1);
	DWORD ObjectFlags = 0;
	Ar.Serialize(&ObjectFlags, 4);
	Entry.Flags = FName::ObjectToNameFlags(ObjectFlags);
	return Ar;
}
