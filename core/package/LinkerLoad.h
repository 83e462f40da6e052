#pragma once
#include "core/containers/LazyArray.h"
#include "core/package/Linker.h"

// The package loader: one open package file while objects are loaded from
// it. It keeps the file's tables, finds the loader and export behind each
// import, creates export objects on demand and fills them when they are
// preloaded. It is the archive object data is read through: name and
// object references in the data become names and objects.
//
// Everything read from the file is checked: a count, offset or reference
// that does not fit, an outer chain that loops and a read past the end of
// an export's data set the loader's error flag; reads after an error give
// zeros. A loader whose tables could not be read is not made (see
// CreateLoader).
class ULinkerLoad : public ULinker, public FArchive
{
	DECLARE_CLASS(ULinkerLoad, ULinker, UObject)
public:
	DWORD LoadFlags = 0;
	UBOOL Verified = 0;
	// Heads of the export chains (through ExportEntry::HashNext), -1 empty.
	INT ExportHash[256];
	TArray<FLazyArrayBase*> LazyLoaders;
	// The file reader, owned by the loader.
	FArchive* Loader = nullptr;

	// The marker Create gives for LOAD_Verify.
	static UObject* const CreateMarker;

	// Loaders live in object memory: only placement construction.
	static void* operator new(size_t, void* Memory) noexcept { return Memory; }
	static void operator delete(void*, void*) noexcept {}
	static void operator delete(void* Memory) { (void)Memory; }

	ULinkerLoad() {}
	// Opens the file and reads its summary and tables (in place over an
	// object that AllocateObject made). Check Success for LINKER_Loaded.
	ULinkerLoad(UObject* InRoot, const TCHAR* InFilename, DWORD InLoadFlags);
	~ULinkerLoad() override;

	static constexpr INT LINKER_Loaded = 1;
	// Allocates a loader in the transient package and constructs it. A file
	// whose tables are damaged gives null (the loader is deleted again) and
	// is named the first time it is refused; the fatal failures of the
	// format stop the program.
	static ULinkerLoad* CreateLoader(UObject* InRoot, const TCHAR* InFilename, DWORD InLoadFlags);

	// UObject.
	void Destroy() override;
	void Serialize(FArchive& Ar) override;
	UBOOL HasStructExports() override;

	// Archive operations.
	void Preload(UObject* Object) override;
	void Serialize(void* Data, INT Length) override;
	void AttachLazyArray(FLazyArrayBase* Lazy) override;
	void DetachLazyArray(FLazyArrayBase* Lazy) override { DetachLazyArrayCount(Lazy); }
	void Seek(INT Pos) override;
	INT Tell() override;
	INT TotalSize() override;
	FArchive& SerializeObjectRef(UObject*& Object) override;
	FArchive& SerializeName(FName& Name) override;
	void SerializeIndex(INT& Value) override;
	// Removes every occurrence; answers how many there were.
	INT DetachLazyArrayCount(FLazyArrayBase* Lazy);

	// Objects by reference and by table index; null when they cannot be had.
	UObject* IndexToObject(INT Index);
	UObject* CreateExport(INT ExportIndex);
	UObject* CreateImport(INT ImportIndex);
	// The export of this class and name: with LOAD_Verify the marker,
	// otherwise the created object. Not found: null, or with Checked a
	// fatal "FailedCreate".
	UObject* Create(UClass* ObjectClass, FName ObjectName, DWORD InLoadFlags, UBOOL Checked);
	// Export index or -1; outer index -1 means any outer.
	INT FindExportIndex(FName ClassName, FName ClassPackage, FName ObjectName, INT OuterIndex);
	void VerifyImports();
	void VerifyImport(INT ImportIndex);
	void LoadAllObjects();
	void DetachExport(INT ExportIndex);

	// The hash bucket of a name, class name and class package.
	static INT ExportHashBucket(FName ObjectName, FName ClassName, FName ClassPackage);

	// Whether the export will not be made: the file was found damaged
	// (the error is set) before its object was made. A loader in error
	// keeps what it made and makes nothing more.
	bool ExportRefused(INT ExportIndex) const;
	// What was found damaged, in words: the file and the first export
	// whose data did not read, or the file alone; the data of an export
	// whose class comes from another file found damaged, or of a file that
	// imports from one, names that file.
	FString DescribeFault();
	// The file to blame for the loader's error: that other file, or this
	// one; null without an error.
	const TCHAR* FaultFile();
	// Set once the damage has been reported (UObject::EndLoad reports
	// each damaged loader once).
	UBOOL FaultReported = 0;

private:
	bool ReadTables();
	bool CheckTables();
	// Reads an export entry straight from the window when all of it may
	// lie there and it passes the checks; false leaves the place as it was.
	bool ReadExportFromWindow(ExportEntry& E);
	// The same for a name table entry's text and flags.
	bool ReadNameFromWindow(TCHAR (&Text)[NAME_ENTRY_LOAD_SIZE], DWORD& Flags);
	void BuildExportHash();
	void MarkBrokenLinks();
	void ResolveSavedGameImport(INT ImportIndex);
	// An import of a package loaded with LOAD_MemoryImports: the object in
	// memory of its class, name and outer (its outer import, resolved the
	// same way first); none when there is no such object.
	void ResolveMemoryImport(INT ImportIndex, INT Depth = 0);
	INT FindExportInChain(INT ImportIndex, ULinkerLoad* Source, FName ClassName);
	void SetError();
	// CreateExport's making of an export that has no object yet.
	UObject* MakeExport(INT ExportIndex);
	// Whether the export may make Existing (of its name and outer) again:
	// a native struct only from an export that names its native parent.
	bool KeepsNativeParent(UObject* Existing, const ExportEntry& Export);

	// The end of the export whose data is being read; reads stop there.
	INT ExportLimit = INDEX_NONE;
	// The first export whose reading or making set the error, or -1.
	INT FaultExport = INDEX_NONE;
	// Keeps the first export that set the error while it was read or made.
	void NoteFault(bool WasError, INT ExportIndex)
	{
		if (!WasError && IsError && FaultExport == INDEX_NONE)
			FaultExport = ExportIndex;
	}

	// Read-ahead: reads are served from a window of the file that one read
	// of the file reader fills, so that the many small reads of tables and
	// object data do not each reach the reader. The window never reaches
	// past the file's size; the reader stands at its end, and Tell is
	// WindowStart + WindowAt while WindowFill is above 0 and no seek is
	// pending. While a linear
	// load records or replays, every read goes to the reader as it comes.
	static constexpr INT WINDOW_BYTES = 2048;
	INT WindowStart = 0;
	INT WindowFill = 0;
	INT WindowAt = 0;
	BYTE Window[WINDOW_BYTES];

	// A seek outside the window that no read has needed yet: the place
	// reads go on from (-1 for none). The window keeps its bytes, WindowAt
	// stands at its end so that the next read takes the slow way, and the
	// reader has not moved.
	INT SeekPending = INDEX_NONE;

	INT Position() { return SeekPending != INDEX_NONE ? SeekPending : WindowFill ? WindowStart + WindowAt
																				 : Loader->Tell(); }
	// Moves the reader there and empties the window.
	void SeekReader(INT Pos);
	// Makes a held seek real, if there is one; false when it failed.
	bool TakePendingSeek();
	// Bytes that reads may take from the window at once.
	INT WindowBytesUsable();
	void SerializeUnwindowed(BYTE* Data, INT Length);
};
