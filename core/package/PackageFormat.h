#pragma once
#include "core/base/CoreGlobals.h"
#include "core/object/Object.h"
#include "core/containers/TextParse.h"

class ULinkerLoad;

// The package file: a summary at offset 0, a name table, an import table
// (objects of other packages that this one refers to), an export table
// (the objects it holds) and the data of each export. All integers are
// little-endian.
//
// Object references: above 0 an export index + 1, below 0 -(import index
// + 1), 0 no object. In object data and in ClassIndex and SuperIndex they
// are compact indices; PackageIndex fields hold plain 4-byte values.
//
// Saved games use a variant without a name table: every name is the
// running system's own 32-bit FName value as a compact index, and an
// import's outer is stored as the outer's name.

constexpr DWORD PACKAGE_FILE_TAG = 0x9E2A83C1u;
constexpr INT PACKAGE_FILE_VERSION = 138;
constexpr INT PACKAGE_LICENSEE_VERSION = 24;
// Versions below this one are questioned before they are read.
constexpr INT PACKAGE_QUESTION_VERSION = 127;
// Versions below this one have the heritage layout of the summary.
constexpr INT PACKAGE_GENERATION_VERSION = 68;
// Object flags that an export keeps in the file.
constexpr DWORD EXPORT_FLAGS_MASK = 0x067F01A5u;
// In-memory references are 16-bit: a package holds at most this many
// imports and exports.
constexpr INT MAX_PACKAGE_TABLE = 32767;
// Longest outer chain accepted in the import and export tables.
constexpr INT MAX_PACKAGE_OUTER_DEPTH = 256;

// Package flags (UPackage::PackageFlags).
enum EPackageFlags : DWORD
{
	PKG_Saved = 0x00000001,       // set when the package is saved
	PKG_BrokenLinks = 0x00000008, // an import could not be resolved (forgiving loads)
};

// Load flags passed down to the package loader.
enum ELoadFlags : DWORD
{
	LOAD_None = 0x0000,
	LOAD_Throw = 0x0008,         // added by every object and class load
	LOAD_Verify = 0x0010,        // LoadPackage loads no exports; Create only looks up
	LOAD_AllowMissing = 0x0020,  // a package object without a file is no error
	LOAD_DisallowFiles = 0x0040, // only find objects that exist
	LOAD_NoVerify = 0x0080,      // imports are not verified when the loader is made
	// Imports are the objects in memory of their names, as a saved game's
	// are, and no package is opened for them: a saved game of the running
	// level, read while the loaders of its packages are gone or sealed.
	LOAD_MemoryImports = 0x0100,
	// Imports may name objects that their package keeps to itself (not
	// importable): a saved game refers to whatever the running game held,
	// the script's states and functions too.
	LOAD_PrivateImports = 0x0200,
	LOAD_Forgiving = 0x1000, // a failed import marks the package instead of stopping
	LOAD_Exact = 0x4000,     // each export's data must end where its size says (files this engine wrote)
};

struct GenerationEntry
{
	INT ExportCount = 0;
	INT NameCount = 0;
};

struct PackageSummary
{
	INT Tag = 0;
	INT FileVersion = 0;
	DWORD PackageFlags = 0;
	INT NameCount = 0;
	INT NameOffset = 0;
	INT ExportCount = 0;
	INT ExportOffset = 0;
	INT ImportCount = 0;
	INT ImportOffset = 0;
	FGuid Guid;
	TArray<GenerationEntry> Generations;

	INT GetPackageVersion() const { return FileVersion & 0xFFFF; }
	INT GetLicenseeVersion() const { return (INT)((DWORD)FileVersion >> 16); }

	// Reads or writes the summary in file order; the layout after offset 36
	// follows the package version in FileVersion (as read, or as set before
	// writing). Counts read from the file are checked against what the
	// archive holds; a count or offset that does not fit sets its error.
	friend FArchive& operator<<(FArchive& Ar, PackageSummary& Summary);
};

// Whether the file Reader stands at the start of begins with the package
// tag and a version the loader reads without asking: a file that does not
// is refused before a loader is made for it (a loader stops the program
// on such a file). Reads the first two words.
bool HasReadablePackageHeader(FArchive& Reader);

struct ImportEntry
{
	FName ClassPackage;
	FName ClassName;
	// The outer import as a reference (0 or negative). In the saved-game
	// variant it holds the outer's FName value instead.
	INT PackageIndex = 0;
	SWORD SourceIndex = INDEX_NONE;
	FName ObjectName;
	UObject* Object = nullptr;
	ULinkerLoad* SourceLinker = nullptr;

	ImportEntry() = default;
	// The entry of an object that a package being saved refers to.
	explicit ImportEntry(UObject* InObject);

	// Saved-game variant: the outer's name kept in PackageIndex.
	FName GetOuterName() const;

	friend FArchive& operator<<(FArchive& Ar, ImportEntry& Entry);
};

struct ExportEntry
{
	SWORD ClassIndex = 0;
	SWORD SuperIndex = 0;
	SWORD PackageIndex = 0;
	SWORD HashNext = INDEX_NONE;
	FName ObjectName;
	DWORD ObjectFlags = 0;
	INT SerialSize = 0;
	INT SerialOffset = 0;
	UObject* Object = nullptr;

	ExportEntry() = default;
	// The entry of an object saved in a package.
	explicit ExportEntry(UObject* InObject);

	friend FArchive& operator<<(FArchive& Ar, ExportEntry& Entry);
};

// True while either saved-game switch is on: names travel as FName values.
inline bool IsSavedGameFormat() { return SavingGameMode || LoadingGameMode; }

// An FName as its 32-bit value (index in the low half, instance number in
// the high half) and back. A value whose index is not a live name table
// entry gives false.
inline DWORD NameToValue(FName Name) { return GetTypeHash(Name); }
bool NameFromValue(DWORD Value, FName& Out);
