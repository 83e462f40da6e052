#pragma once
#include "core/serialize/Archive.h"

// The global name table: every identifier of the object system is an FName,
// a small handle into one table of unique, case-insensitive texts. A
// trailing decimal number is split off a text and kept in the handle, so
// "Marker12" and "Marker13" share the entry "Marker".

// The built-in names at their fixed indices.
enum EName : INT
{
#define NAME_ENGINE(Index, Text) NAME_##Text = Index,
#define NAME_SCRIPT(Index, Text) NAME_##Text = Index,
#include "core/containers/NameTable.inc"
#undef NAME_ENGINE
#undef NAME_SCRIPT
};

// Object flags that the name table keeps on its entries, packed into 16-bit
// name flags by the name-flag map. Their values are those of the object
// system's flags.
enum ENameObjectFlags : DWORD
{
	NOF_Unreachable = 0x00000002, // set on every name when a collection starts
	NOF_TagExp = 0x00000010,      // used by a package being saved
	NOF_ScriptWord = 0x00000400,  // a word of the script language
	NOF_Suppress = 0x00001000,    // a silenced log event
	NOF_Native = 0x04000000,      // never deleted by a collection
};

// Name flag of a native entry.
constexpr _WORD NAMEFLAG_Native = 0x0080;

// Highest number of entries: 0xFFFF ends a bucket chain.
constexpr INT MAX_NAME_ENTRIES = 0xFFFF;
// Longest name text; longer texts are cut.
constexpr INT NAME_SIZE = 128;
// Longest text of an entry read from a package.
constexpr INT NAME_ENTRY_LOAD_SIZE = 64;
// The hash buckets of the table: at first this many; the count doubles
// whenever the table holds more entries than buckets, up to the most
// entries there can be.
constexpr INT NAME_HASH_MIN_BUCKETS = 4096;
constexpr INT NAME_HASH_MAX_BUCKETS = 65536;
// Preallocated entries, so that loading never grows the table.
constexpr INT NAME_TABLE_PREALLOC = 35500;
// The ring that FName::ToText renders into.
constexpr INT NAME_TEXT_RING_SIZE = 2048;
constexpr INT NAME_TEXT_RING_WRAP = 1920;

// One table slot. A null text marks a free or never-used slot.
struct FNameEntry
{
	TCHAR* Text;
	_WORD Flags;
	_WORD HashNext;

	// The text as a string, then the flags widened to object flags (4
	// bytes). Loading cuts the text to 63 characters; it takes storage for
	// the text only when Text is null, so a non-null Text must point at a
	// buffer of at least NAME_ENTRY_LOAD_SIZE characters. The hash is never
	// touched.
	friend FArchive& operator<<(FArchive& Ar, FNameEntry& Entry);
};

// How FName's text constructor treats a missing text.
enum EFindName
{
	FNAME_Find = 0,   // find only: a missing text gives None
	FNAME_Add = 1,    // find or add
	FNAME_Native = 2, // find or add, and mark the entry native
};

class FName
{
public:
	FName() : Index(0),
			  Number(0) {}
	FName(EName Builtin) : Index((_WORD)Builtin),
						   Number(0) {}
	FName(const TCHAR* Text, EFindName Mode = FNAME_Add) { Init(Text, Mode); }

	_WORD GetIndex() const { return Index; }
	_WORD GetNumber() const { return Number; }
	bool IsNone() const { return Index == 0 && Number == 0; }
	// The entry's text, without the number ("None" for an invalid index).
	const TCHAR* GetText() const;
	// The text followed by the number when it is not 0, rendered into the
	// shared ring; valid until about 1920 more characters have been
	// rendered.
	const TCHAR* ToText() const;

	// Object flags kept on the entry (through the name-flag map).
	DWORD GetFlags() const;
	void SetFlags(DWORD ObjectFlags) const;
	void ClearFlags(DWORD ObjectFlags) const;
	bool HasAnyFlags(DWORD ObjectFlags) const { return (GetFlags() & ObjectFlags) != 0; }

	bool operator==(const FName& Other) const { return Index == Other.Index && Number == Other.Number; }
	bool operator!=(const FName& Other) const { return !(*this == Other); }

	// Builds the name from a text: splits the number, then finds or adds
	// the entry as Mode says.
	void Init(const TCHAR* Text, EFindName Mode);

	// Finds or adds the names of several texts: the names that a
	// constructor call for each text in order would give (a null or empty
	// text gives None). Faster than one call per text on large batches.
	static void AddMany(const TCHAR* const* Texts, INT Count, FName* Out);

	// Find or add, then OR the translation of the object flags into the
	// entry's flags. Native code registers its names with NOF_Native.
	static FName FindOrAddWithFlags(const TCHAR* Text, DWORD ObjectFlags);

	// The table.
	static void StaticInit();
	static void StaticExit();
	// Which table is in use: every StaticInit starts a new one (never 0).
	// Code that keeps names it registered once compares it with the one
	// it registered them in.
	static DWORD GetTableGeneration();
	// The names of native code that keeps them in variables: each of Count
	// texts found or added, marked native, into its variable, once per name
	// table (Table holds the generation they were made in, 0 before the
	// first time). Answers how many this call made: Count, or 0.
	static INT InternNativeNames(const TCHAR* const* Texts, FName* const* Variables, INT Count, DWORD& Table);
	static void RegisterBuiltin(INT Index, const TCHAR* Text, DWORD ObjectFlags);
	static void DeleteName(INT Index);
	static INT GetMemoryUsage();
	static INT GetMaxNames();
	static bool IsValidIndex(INT Index);
	static FNameEntry* GetEntry(INT Index);
	static INT GetEntryIndex(const FNameEntry* Entry);
	static FNameEntry* GetNextInBucket(const FNameEntry* Entry);
	static FNameEntry* GetBucketHead(INT Bucket);
	static DWORD GetBucket(const TCHAR* Text);
	static INT GetBucketCount();
	static INT GetFreeListCount();

	// The name-flag map.
	static _WORD ObjectToNameFlags(DWORD ObjectFlags);
	static DWORD NameToObjectFlags(_WORD NameFlags);

private:
	_WORD Index;
	_WORD Number;
};

// True once the table is built.
extern UBOOL NamesInitialized;

inline DWORD GetTypeHash(const FName& Name) { return ((DWORD)Name.GetNumber() << 16) | Name.GetIndex(); }
