#include "core/package/LinkerLoad.h"
#include "core/base/CoreHost.h"
#include "core/object/CoreClasses.h"
#include "core/object/CoreStartup.h"
#include "core/base/CoreGlobals.h"
#include "core/base/FatalError.h"
#include "core/files/FileManager.h"
#include "core/files/LinearLoad.h"
#include "core/object/ObjectLoading.h"
#include "core/object/ObjectMessages.h"

#include <cstring>

UObject* const ULinkerLoad::CreateMarker = reinterpret_cast<UObject*>(~(uintptr_t)0);

namespace
{
	// Nesting of export creation and preloading, across all loaders; real
	// packages stay far below it, hostile tables that loop meet it.
	constexpr INT MAX_LOAD_NESTING = 128;
	INT LoadNesting = 0;

	struct FNestingGuard
	{
		bool Entered;
		FNestingGuard() : Entered(LoadNesting < MAX_LOAD_NESTING)
		{
			if (Entered) LoadNesting++;
		}
		~FNestingGuard()
		{
			if (Entered) LoadNesting--;
		}
	};
	// Smallest table entries on file (compact indices of one byte).
	constexpr INT MIN_NAME_ENTRY_BYTES = 5;
	constexpr INT MIN_IMPORT_ENTRY_BYTES = 4;
	constexpr INT MIN_EXPORT_ENTRY_BYTES = 12;

	bool NameIs(FName Name, const TCHAR* Text)
	{
		return Name.GetNumber() == 0 && StrCompareNoCase(Name.GetText(), Text) == 0;
	}

	[[noreturn]] void StopWith(const TCHAR* Key, const TCHAR* A1 = nullptr, const TCHAR* A2 = nullptr)
	{
		FatalErrorf("%s", *CoreErrorMessage(Key, A1, A2));
	}

	// The same, naming the file that asked.
	[[noreturn]] void StopWithFile(const TCHAR* Key, const TCHAR* File, const TCHAR* A1, const TCHAR* A2)
	{
		FatalErrorf("%s (%s needs it)", *CoreErrorMessage(Key, A1, A2), File);
	}

	// A table text: "ReachSpec..." and "PathNodeLite..." are kept short.
	void ShortenNameText(TCHAR* Text)
	{
		static const struct
		{
			const TCHAR* Long;
			const TCHAR* Short;
		} Prefixes[] = {
			{"ReachSpec", "RS"},
			{"PathNodeLite", "PNL"},
		};
		for (const auto& P : Prefixes)
		{
			if (Text[0] != P.Long[0])
				continue;
			size_t Len = strlen(P.Long);
			if (strncmp(Text, P.Long, Len) == 0 && Text[Len])
			{
				size_t Short = strlen(P.Short);
				memmove(Text + Short, Text + Len, strlen(Text + Len) + 1);
				memcpy(Text, P.Short, Short);
				return;
			}
		}
	}

	// Reads a text of the name table as a string is read (count, then the
	// characters, narrow or wide, the last one standing for the
	// terminator) and keeps what a string cut to NAME_ENTRY_LOAD_SIZE - 1
	// characters would hold, without taking storage for each entry.
	void ReadTableText(FArchive& Ar, TCHAR (&Out)[NAME_ENTRY_LOAD_SIZE])
	{
		Out[0] = 0;
		INT SaveNum = 0;
		Ar << AR_INDEX(SaveNum);
		const SQWORD Count = SaveNum < 0 ? -(SQWORD)SaveNum : (SQWORD)SaveNum;
		const bool Wide = SaveNum < 0;
		if (Ar.MaxSerializeSize && Count > Ar.MaxSerializeSize)
		{
			Ar.IsError = 1;
			Ar.IsCriticalError = 1;
			return;
		}
		if (Ar.IsError)
			return;
		const INT Left = Ar.BytesLeft();
		if (Count > MAXINT - 8 || (Left != INDEX_NONE && Count * (Wide ? 2 : 1) > Left))
		{
			Ar.IsError = 1;
			return;
		}
		INT Kept = 0;
		bool Ended = false;
		TCHAR Chunk[256];
		for (SQWORD Done = 0; Done < Count;)
		{
			const INT Step = Count - Done < (SQWORD)sizeof(Chunk) ? (INT)(Count - Done) : (INT)sizeof(Chunk);
			if (Wide)
			{
				for (INT i = 0; i < Step; i++)
				{
					_WORD Ch = 0;
					Ar << Ch;
					Chunk[i] = Ch > 255 ? (TCHAR)0x7F : (TCHAR)(BYTE)Ch;
				}
			}
			else
			{
				Ar.Serialize(Chunk, Step);
			}
			for (INT i = 0; i < Step && !Ended; i++)
			{
				const TCHAR C = Done + i == Count - 1 ? 0 : Chunk[i];
				if (C == 0 || Kept == NAME_ENTRY_LOAD_SIZE - 1)
					Ended = true;
				else
					Out[Kept++] = C;
			}
			Done += Step;
		}
		Out[Kept] = 0;
	}

	// Depths of the outer chains of a table (parent -1 for none): false
	// when a chain loops or is deeper than the limit.
	template<class FParent> bool OuterChainsFit(INT Count, FParent Parent)
	{
		TArray<INT> Depth;
		Depth.Add(Count);
		for (INT i = 0; i < Count; i++)
			Depth[i] = INDEX_NONE;
		TArray<INT> Path;
		Path.Reserve(8);
		for (INT i = 0; i < Count; i++)
		{
			if (Depth[i] >= 0)
				continue;
			// Most entries hang straight from the package, or from an entry
			// already measured.
			const INT First = Parent(i);
			if (First < 0 || Depth[First] >= 0)
			{
				const INT Base = First < 0 ? 0 : Depth[First] + 1;
				if (Base > MAX_PACKAGE_OUTER_DEPTH)
					return false;
				Depth[i] = Base;
				continue;
			}
			// The storage stays for the next chain.
			Path.Num = 0;
			INT At = i;
			INT Base = 0;
			for (;;)
			{
				if (At < 0)
				{
					Base = 0;
					break;
				}
				if (Depth[At] >= 0)
				{
					Base = Depth[At] + 1;
					break;
				}
				if (Depth[At] == -2)
					return false;
				Depth[At] = -2;
				Path.AddItem(At);
				At = Parent(At);
			}
			for (INT p = Path.Num - 1; p >= 0; p--)
			{
				if (Base > MAX_PACKAGE_OUTER_DEPTH)
					return false;
				Depth[Path[p]] = Base++;
			}
		}
		return true;
	}
}

ULinkerLoad* ULinkerLoad::CreateLoader(UObject* InRoot, const TCHAR* InFilename, DWORD InLoadFlags)
{
	UObject* Memory = UObject::AllocateObject(ULinkerLoad::GetClassObject(), UObject::GetTransientPackage(), FName(), 0, nullptr, GlobalError);
	if (!Memory)
		return nullptr;
	ULinkerLoad* Linker = ::new (Memory) ULinkerLoad(InRoot, InFilename, InLoadFlags);
	if (Linker->Success != LINKER_Loaded)
	{
		ReportLinearLoadPackageFault(*Linker->Filename);
		if (IsFirstRefusalOfPackageFile(*Linker->Filename))
			GlobalWarn->Logf("%s", *CoreErrorMessage("BinaryFormat", *Linker->Filename));
		Linker->DeleteObject();
		return nullptr;
	}
	return Linker;
}

ULinkerLoad::ULinkerLoad(UObject* InRoot, const TCHAR* InFilename, DWORD InLoadFlags)
	: ULinker(InRoot, InFilename),
	  LoadFlags(InLoadFlags)
{
	for (INT& Head : ExportHash)
		Head = INDEX_NONE;
	PackageLoadBypass = 0;

	// The file.
	if (LoadingGameMode)
	{
		Loader = CoreHost->CreateSavedGameReader();
	}
	else
	{
		FFileManager* Files = PackageFileManager();
		Loader = Files ? Files->CreateFileReader(*Filename, 0, GlobalError) : nullptr;
	}
	if (!Loader)
		StopWith("OpenFailed", *Filename);

	for (INT i = 0; i < PackageLoaders.Num; i++)
		if (PackageLoaders[i]->LinkerRoot == LinkerRoot)
			StopWith("LinkerExists", LinkerRoot ? LinkerRoot->GetName() : "None");

	if (GlobalWarn)
		GlobalWarn->StatusUpdate(0, 0, *CoreErrorMessage("Loading", *Filename));

	Ver = PACKAGE_FILE_VERSION;
	LicenseeVer = PACKAGE_LICENSEE_VERSION;
	IsPersistent = 1;
	IsLoading = 1;
	IsForEdit = 0;
	IsForClient = 1;
	IsForServer = 1;

	if (!ReadTables())
		return;

	PackageLoaders.AddItem(this);
	if (!(LoadFlags & LOAD_NoVerify))
		VerifyImports();
	Success = LINKER_Loaded;
}

ULinkerLoad::~ULinkerLoad()
{
	// Destroy while the object is still a loader, so that it leaves the
	// loader list and closes its file.
	if (Index != INDEX_NONE && ObjectSystemInitialized && !CriticalError)
		DestroyOnce(this);
	if (Loader)
	{
		delete Loader;
		Loader = nullptr;
	}
}

void ULinkerLoad::SetError()
{
	IsError = 1;
}

bool ULinkerLoad::ReadTables()
{
	*this << Summary;
	Ver = Summary.GetPackageVersion();
	LicenseeVer = Summary.GetLicenseeVersion();
	Loader->Ver = Ver;
	Loader->LicenseeVer = LicenseeVer;
	if (LinkerRoot && LinkerRoot->IsA(UPackage::GetClassObject()))
		((UPackage*)LinkerRoot)->PackageFlags = Summary.PackageFlags;

	if ((DWORD)Summary.Tag != PACKAGE_FILE_TAG)
	{
		ReportLinearLoadPackageFault(*Filename);
		FString Message = CoreErrorMessage("BinaryFormat", *Filename);
		if (GlobalWarn)
			GlobalWarn->Log(*Message);
		FatalErrorf("%s", *Message);
	}
	if (Summary.GetPackageVersion() < PACKAGE_QUESTION_VERSION)
	{
		FString Question = CoreErrorMessage("OldVersion", *Filename);
		if (!GlobalWarn || !GlobalWarn->YesNo(*Question))
			FatalErrorf("%s", *Question);
	}

	// Counts and offsets must fit the file.
	const bool NoNames = SavingGameMode || LoadingGameMode;
	INT Size = Loader->TotalSize();
	auto OffsetFits = [Size](INT Offset) { return Offset >= 0 && (Size == INDEX_NONE || Offset <= Size); };
	if (IsError || Summary.NameCount < 0 || Summary.NameCount > MAX_NAME_ENTRIES ||
		Summary.ImportCount < 0 || Summary.ImportCount > MAX_PACKAGE_TABLE ||
		Summary.ExportCount < 0 || Summary.ExportCount > MAX_PACKAGE_TABLE ||
		(!NoNames && Summary.NameCount > 0 && !OffsetFits(Summary.NameOffset)) ||
		(Summary.ImportCount > 0 && !OffsetFits(Summary.ImportOffset)) ||
		(Summary.ExportCount > 0 && !OffsetFits(Summary.ExportOffset)))
	{
		SetError();
		return false;
	}

	// The tables come from the general heap.
	PackageLoadBypass = 1;
	ImportMap.Empty(Summary.ImportCount);
	ExportMap.Empty(Summary.ExportCount);
	NameMap.Empty(NoNames ? 0 : Summary.NameCount);
	PackageLoadBypass = 0;

	if (!NoNames && Summary.NameCount > 0)
	{
		Seek(Summary.NameOffset);
		if (RejectCount(Summary.NameCount, MIN_NAME_ENTRY_BYTES))
			return false;
		// In groups, so that the name table looks the texts of a group up
		// together. An entry whose reading failed still gets its slot and
		// its name, as if read alone; none are read after it.
		constexpr INT Group = 16;
		TCHAR Texts[Group][NAME_ENTRY_LOAD_SIZE];
		const TCHAR* Wanted[Group];
		DWORD LastFlags = 0;
		DWORD LastWidened = 0;
		for (INT Done = 0; Done < Summary.NameCount && !IsError;)
		{
			INT Num = 0;
			while (Num < Group && Done + Num < Summary.NameCount && !IsError)
			{
				TCHAR* Buffer = Texts[Num];
				DWORD Flags = 0;
				if (!ReadNameFromWindow(Texts[Num], Flags))
				{
					ReadTableText(*this, Texts[Num]);
					*this << Flags;
				}
				ShortenNameText(Buffer);
				// Most entries of a file carry the same flags.
				if (Flags != LastFlags || Done + Num == 0)
				{
					LastFlags = Flags;
					LastWidened = FName::NameToObjectFlags(FName::ObjectToNameFlags(Flags));
				}
				Wanted[Num++] = (LastWidened & ContextFlags) ? Buffer : nullptr;
			}
			FName* Slots = &NameMap[NameMap.Add(Num)];
			FName::AddMany(Wanted, Num, Slots);
			Done += Num;
		}
	}
	if (IsError)
		return false;

	if (Summary.ImportCount > 0)
	{
		Seek(Summary.ImportOffset);
		if (RejectCount(Summary.ImportCount, MIN_IMPORT_ENTRY_BYTES))
			return false;
		for (INT i = 0; i < Summary.ImportCount && !IsError; i++)
			*this << *new (ImportMap.AddNew()) ImportEntry;
	}
	if (IsError)
		return false;

	if (Summary.ExportCount > 0)
	{
		Seek(Summary.ExportOffset);
		if (RejectCount(Summary.ExportCount, MIN_EXPORT_ENTRY_BYTES))
			return false;
		for (INT i = 0; i < Summary.ExportCount && !IsError; i++)
		{
			ExportEntry* Entry = new (ExportMap.AddNew()) ExportEntry;
			Entry->HashNext = INDEX_NONE;
			if (!ReadExportFromWindow(*Entry))
				*this << *Entry;
		}
	}
	if (IsError || !CheckTables())
	{
		SetError();
		return false;
	}
	BuildExportHash();
	return true;
}

bool ULinkerLoad::ReadNameFromWindow(TCHAR (&Text)[NAME_ENTRY_LOAD_SIZE], DWORD& Flags)
{
	// A narrow text whose count, characters and flags all lie in the
	// window, read as ReadTableText and the flags read would read it.
	if (LicenseeVer >= 33 || SeekPending != INDEX_NONE)
		return false;
	const INT Usable = WindowBytesUsable();
	const BYTE* At = Window + WindowAt;
	INT Count = 0;
	const INT Used = DecodeCompactIndex(At, Usable, Count);
	if (!Used || Count < 0 || (MaxSerializeSize && Count > MaxSerializeSize) || Used + Count + 4 > Usable)
		return false;
	At += Used;
	// The last character stands for the terminator; the text ends at the
	// first zero and is cut to what the buffer holds.
	INT Kept = Count > 0 ? Count - 1 : 0;
	if (Kept > NAME_ENTRY_LOAD_SIZE - 1)
		Kept = NAME_ENTRY_LOAD_SIZE - 1;
	Kept = (INT)strnlen((const char*)At, (size_t)Kept);
	memcpy(Text, At, (size_t)Kept);
	Text[Kept] = 0;
	At += Count;
	memcpy(&Flags, At, 4);
	WindowAt = (INT)(At + 4 - Window);
	return true;
}

bool ULinkerLoad::ReadExportFromWindow(ExportEntry& E)
{
	// The longest entry: two references, the name and two sizes as compact
	// indices of up to 5 bytes, and two 4-byte fields (the outer reference
	// and the flags).
	constexpr INT LongestEntry = 5 * 5 + 2 * 4;
	if (LicenseeVer >= 33 || IsSavedGameFormat() || SeekPending != INDEX_NONE || WindowBytesUsable() < LongestEntry)
		return false;
	// The entry as operator<< reads it, with the same checks; an entry that
	// fails one is read again that way, which sets the error.
	const BYTE* At = Window + WindowAt;
	auto Index = [&At](INT& Value) {
		At += DecodeCompactIndex(At, 5, Value);
	};
	auto Word = [&At](INT& Value) {
		memcpy(&Value, At, 4);
		At += 4;
	};
	auto RefFits = [](INT Ref) { return Ref >= -MAX_PACKAGE_TABLE && Ref <= MAX_PACKAGE_TABLE; };
	INT ClassRef = 0, SuperRef = 0, PackageRef = 0, NameIndex = 0, Flags = 0, Size = 0, Offset = 0;
	Index(ClassRef);
	Index(SuperRef);
	Word(PackageRef);
	Index(NameIndex);
	Word(Flags);
	Index(Size);
	if (Size != 0)
		Index(Offset);
	if (!RefFits(ClassRef) || !RefFits(SuperRef) || !RefFits(PackageRef) || NameIndex < 0 || NameIndex >= NameMap.Num ||
		Size < 0 || Offset < 0)
		return false;
	E.ClassIndex = (SWORD)ClassRef;
	E.SuperIndex = (SWORD)SuperRef;
	E.PackageIndex = (SWORD)PackageRef;
	E.ObjectName = NameMap[NameIndex];
	E.ObjectFlags = (DWORD)Flags;
	E.SerialSize = Size;
	E.SerialOffset = Offset;
	E.Object = nullptr;
	WindowAt = (INT)(At - Window);
	return true;
}

bool ULinkerLoad::CheckTables()
{
	const INT Imports = ImportMap.Num;
	const INT Exports = ExportMap.Num;
	auto RefFits = [Imports, Exports](INT Ref) { return Ref >= -Imports && Ref <= Exports; };
	const INT Size = Loader->TotalSize();
	for (INT i = 0; i < Exports; i++)
	{
		const ExportEntry& E = ExportMap[i];
		if (!RefFits(E.ClassIndex) || !RefFits(E.SuperIndex) || !RefFits(E.PackageIndex))
			return false;
		if (E.SerialSize > 0 && Size != INDEX_NONE && (SQWORD)E.SerialOffset + E.SerialSize > Size)
			return false;
	}
	if (!OuterChainsFit(Exports, [this](INT i) { INT P = ExportMap[i].PackageIndex; return P > 0 ? P - 1 : INDEX_NONE; }))
		return false;
	if (LoadingGameMode)
		return true;
	for (INT i = 0; i < Imports; i++)
		if (ImportMap[i].PackageIndex > 0 || ImportMap[i].PackageIndex < -Imports)
			return false;
	return OuterChainsFit(Imports, [this](INT i) { INT P = ImportMap[i].PackageIndex; return P < 0 ? -P - 1 : INDEX_NONE; });
}

INT ULinkerLoad::ExportHashBucket(FName ObjectName, FName ClassName, FName ClassPackage)
{
	return (INT)((NameToValue(ObjectName) + 7u * NameToValue(ClassName) + 31u * NameToValue(ClassPackage)) & 255u);
}

void ULinkerLoad::BuildExportHash()
{
	for (INT& Head : ExportHash)
		Head = INDEX_NONE;
	// Exports of one class mostly follow one another: the class's names are
	// looked up again only when the class reference changes.
	INT LastClassIndex = 0;
	FName ClassName, ClassPackage;
	for (INT i = 0; i < ExportMap.Num; i++)
	{
		if (i == 0 || ExportMap[i].ClassIndex != LastClassIndex)
		{
			LastClassIndex = ExportMap[i].ClassIndex;
			ClassName = GetExportClassName(i);
			ClassPackage = GetExportClassPackage(i);
		}
		INT Bucket = ExportHashBucket(ExportMap[i].ObjectName, ClassName, ClassPackage);
		ExportMap[i].HashNext = (SWORD)ExportHash[Bucket];
		ExportHash[Bucket] = i;
	}
}

void ULinkerLoad::Destroy()
{
	for (INT i = 0; i < LazyLoaders.Num; i++)
	{
		LazyLoaders[i]->SavedAr = nullptr;
		LazyLoaders[i]->SavedPos = 0;
	}
	LazyLoaders.Empty();
	for (INT i = 0; i < ExportMap.Num; i++)
		if (ExportMap[i].Object)
			DetachExport(i);
	// Sealed loaders keep their objects in the plain list.
	for (INT i = 0; i < ExportObjects.Num; i++)
	{
		UObject* Object = ExportObjects[i];
		if (Object && Object->Loader == this)
		{
			Object->Loader = nullptr;
			Object->LoaderIndex = INDEX_NONE;
		}
		ExportObjects[i] = nullptr;
	}
	for (INT i = PackageLoaders.Num - 1; i >= 0; i--)
		if (PackageLoaders[i] == this)
			PackageLoaders.Remove(i);
	if (Loader)
	{
		delete Loader;
		Loader = nullptr;
	}
	UObject::Destroy();
}

void ULinkerLoad::Serialize(FArchive& Ar)
{
	ULinker::Serialize(Ar);
	const SQWORD Extra = (!Ar.IsLoading && !Ar.IsSaving) ? (SQWORD)sizeof(FArray) : 0;
	Ar.CountBytes((SQWORD)LazyLoaders.Num * (SQWORD)sizeof(void*) + Extra, (SQWORD)LazyLoaders.Max * (SQWORD)sizeof(void*) + Extra);
}

UBOOL ULinkerLoad::HasStructExports()
{
	for (INT i = 0; i < ExportMap.Num; i++)
		if (ExportMap[i].SuperIndex != 0)
			return 1;
	return 0;
}

// Archive operations. The loader's own operations call one another by
// their class name: no class derives from the loader.

void ULinkerLoad::Serialize(void* Data, INT Length)
{
	if (Length <= 0)
		return;
	if (!IsError && ExportLimit != INDEX_NONE && (SQWORD)Position() + Length > ExportLimit)
		SetError();
	if (IsError)
	{
		memset(Data, 0, (size_t)Length);
		return;
	}
	if (Length <= WindowFill - WindowAt)
	{
		// Fields of one to eight bytes are most reads: copied inline.
		const BYTE* From = Window + WindowAt;
		WindowAt += Length;
		switch (Length)
		{
		case 1: *(BYTE*)Data = *From; return;
		case 2: memcpy(Data, From, 2); return;
		case 4: memcpy(Data, From, 4); return;
		case 8: memcpy(Data, From, 8); return;
		default: memcpy(Data, From, (size_t)Length); return;
		}
	}
	SerializeUnwindowed((BYTE*)Data, Length);
}

void ULinkerLoad::SerializeUnwindowed(BYTE* Data, INT Length)
{
	// Serialize has read what lies whole in the window; a held seek taken
	// here empties the window.
	if (!TakePendingSeek())
	{
		memset(Data, 0, (size_t)Length);
		return;
	}
	// What the window still holds, then the rest from the reader, which
	// stands where the window ends.
	const INT Held = WindowFill - WindowAt;
	if (Held > 0)
	{
		memcpy(Data, Window + WindowAt, (size_t)Held);
		Data += Held;
		Length -= Held;
	}
	const INT Pos = WindowFill ? WindowStart + WindowFill : Loader->Tell();
	WindowStart = WindowFill = WindowAt = 0;
	// A linear load records or replays each read as it reaches the reader,
	// and a serialiser may leave some out of the stream while it reads
	// them: reading ahead would move bytes across that edge.
	if (Length < WINDOW_BYTES && Pos >= 0 && !LinearLoadRecord && !LinearLoadReplay)
	{
		const INT Size = Loader->TotalSize();
		const INT Fill = Size == INDEX_NONE || Size <= Pos ? 0 : (Size - Pos < WINDOW_BYTES ? Size - Pos : WINDOW_BYTES);
		if (Fill >= Length)
		{
			Loader->Serialize(Window, Fill);
			if (Loader->IsError)
			{
				SetError();
				memset(Data, 0, (size_t)Length);
				return;
			}
			WindowStart = Pos;
			WindowFill = Fill;
			memcpy(Data, Window, (size_t)Length);
			WindowAt = Length;
			return;
		}
	}
	Loader->Serialize(Data, Length);
	if (Loader->IsError)
		SetError();
}

INT ULinkerLoad::WindowBytesUsable()
{
	if (IsError)
		return 0;
	INT Usable = WindowFill - WindowAt;
	if (ExportLimit != INDEX_NONE && Usable > 0)
	{
		const INT ToLimit = ExportLimit - (WindowStart + WindowAt);
		Usable = ToLimit < Usable ? ToLimit : Usable;
	}
	return Usable > 0 ? Usable : 0;
}

void ULinkerLoad::SerializeIndex(INT& Value)
{
	// Straight from the window when the whole index lies in it.
	if (LicenseeVer < 33)
	{
		// The common case first: no held seek, no error, and the index's
		// bytes before the export's end.
		if (SeekPending == INDEX_NONE && !IsError)
		{
			INT Usable = WindowFill - WindowAt;
			if (ExportLimit != INDEX_NONE && ExportLimit - (WindowStart + WindowAt) < Usable)
				Usable = ExportLimit - (WindowStart + WindowAt);
			const INT Used = DecodeCompactIndex(Window + WindowAt, Usable, Value);
			if (Used)
			{
				WindowAt += Used;
				return;
			}
		}
		TakePendingSeek();
		const INT Used = DecodeCompactIndex(Window + WindowAt, WindowBytesUsable(), Value);
		if (Used)
		{
			WindowAt += Used;
			return;
		}
	}
	FArchive::SerializeIndex(Value);
}

void ULinkerLoad::Seek(INT Pos)
{
	// A place inside the window needs no read.
	SeekPending = INDEX_NONE;
	if (WindowFill && Pos >= WindowStart && Pos <= WindowStart + WindowFill)
	{
		WindowAt = Pos - WindowStart;
		return;
	}
	// A place elsewhere in the file keeps the window until a read needs
	// other bytes: an export's data is read between a seek away and a seek
	// back, and the next export's data often lies in the same window.
	const INT Size = WindowFill ? Loader->TotalSize() : INDEX_NONE;
	if (Size != INDEX_NONE && Pos >= 0 && Pos <= Size && !LinearLoadRecord && !LinearLoadReplay)
	{
		SeekPending = Pos;
		WindowAt = WindowFill;
		return;
	}
	SeekReader(Pos);
}

void ULinkerLoad::SeekReader(INT Pos)
{
	WindowStart = WindowFill = WindowAt = 0;
	Loader->Seek(Pos);
	if (Loader->IsError)
		SetError();
}

bool ULinkerLoad::TakePendingSeek()
{
	if (SeekPending == INDEX_NONE)
		return true;
	// A held place lies outside the window (Seek takes one inside it at
	// once, and the window stays as it was while the place is held).
	const INT Pos = SeekPending;
	SeekPending = INDEX_NONE;
	SeekReader(Pos);
	return !IsError;
}

INT ULinkerLoad::Tell()
{
	return Position();
}

INT ULinkerLoad::TotalSize()
{
	return Loader->TotalSize();
}

FArchive& ULinkerLoad::SerializeName(FName& Name)
{
	INT Value = 0;
	ULinkerLoad::SerializeIndex(Value);
	Name = FName();
	if (IsError)
		return *this;
	if (IsSavedGameFormat())
	{
		if (!NameFromValue((DWORD)Value, Name))
			SetError();
		return *this;
	}
	if (Value < 0 || Value >= NameMap.Num)
		SetError();
	else
		Name = NameMap[Value];
	return *this;
}

FArchive& ULinkerLoad::SerializeObjectRef(UObject*& Object)
{
	INT Ref = 0;
	ULinkerLoad::SerializeIndex(Ref);
	Object = IsError ? nullptr : IndexToObject(Ref);
	return *this;
}

void ULinkerLoad::AttachLazyArray(FLazyArrayBase* Lazy)
{
	LazyLoaders.AddItem(Lazy);
	Lazy->SavedAr = this;
	Lazy->SavedPos = Tell();
}

INT ULinkerLoad::DetachLazyArrayCount(FLazyArrayBase* Lazy)
{
	INT Removed = 0;
	for (INT i = LazyLoaders.Num - 1; i >= 0; i--)
	{
		if (LazyLoaders[i] == Lazy)
		{
			LazyLoaders.Remove(i);
			Removed++;
		}
	}
	Lazy->SavedAr = nullptr;
	Lazy->SavedPos = 0;
	return Removed;
}

// Objects.

UObject* ULinkerLoad::IndexToObject(INT Ref)
{
	if (Ref > 0)
	{
		if (Ref - 1 < ExportMap.Num)
			return CreateExport(Ref - 1);
		SetError();
	}
	else if (Ref < 0)
	{
		if (-Ref - 1 < ImportMap.Num)
			return CreateImport(-Ref - 1);
		SetError();
	}
	return nullptr;
}

namespace
{
	// True while a struct or one of its parents still waits for its data or
	// is being read: its layout is not final yet.
	bool IsLayoutPending(UStruct* Struct)
	{
		INT Steps = 0;
		for (UStruct* S = Struct; S && Steps < 65536; S = S->GetSuperStruct(), Steps++)
			if (S->GetFlags() & (OF_NeedLoad | OF_Preloading))
				return true;
		return false;
	}

	// The same for making an object of Class: a native class with a member
	// list keeps the compiler's layout while its script part is read (its
	// parents are native too), so objects of it and of the classes below it
	// can be made at once, also those its own script part holds.
	bool IsObjectLayoutPending(UClass* Class)
	{
		INT Steps = 0;
		for (UStruct* S = Class; S && Steps < 65536; S = S->GetSuperStruct(), Steps++)
		{
			if ((S->GetFlags() & OF_Native) && S->IsA(UClass::GetClassObject()) && ((UClass*)S)->NativeMembers)
				return false;
			if (S->GetFlags() & (OF_NeedLoad | OF_Preloading))
				return true;
		}
		return false;
	}

	// A struct's parent must be of the struct's own kind, and the struct
	// must not be among the parent's ancestors.
	bool SuperFits(UStruct* Struct, UObject* Super)
	{
		if (!Super->IsA(UStruct::GetClassObject()))
			return false;
		UClass* Kinds[] = {UClass::GetClassObject(), UFunction::GetClassObject(), UState::GetClassObject()};
		for (UClass* Kind : Kinds)
			if (Struct->IsA(Kind) && !Super->IsA(Kind))
				return false;
		INT Steps = 0;
		for (UStruct* S = (UStruct*)Super; S; S = S->GetSuperStruct())
			if (S == Struct || ++Steps > 65536)
				return false;
		return true;
	}
}

UObject* ULinkerLoad::CreateExport(INT ExportIndex)
{
	if (ExportIndex < 0 || ExportIndex >= ExportMap.Num)
		return nullptr;
	ExportEntry& Export = ExportMap[ExportIndex];
	if (Export.Object || !(Export.ObjectFlags & ContextFlags))
		return Export.Object;
	// A loader whose file was found damaged makes no more objects: what
	// it made stays, nothing new is built on data that does not read (a
	// native class stays native only).
	if (IsError)
		return nullptr;
	UObject* Made = MakeExport(ExportIndex);
	NoteFault(false, ExportIndex);
	return Made;
}

bool ULinkerLoad::KeepsNativeParent(UObject* Existing, const ExportEntry& Export)
{
	// A native struct (a class whose script part this is) keeps the parent
	// it was registered with: the export must name that one.
	if (!(Existing->GetFlags() & OF_Native) || !Existing->IsA(UStruct::GetClassObject()))
		return true;
	const UStruct* NativeParent = ((UStruct*)Existing)->GetSuperStruct();
	return GetReferenceName(Export.SuperIndex) == (NativeParent ? NativeParent->GetFName() : FName());
}

UObject* ULinkerLoad::MakeExport(INT ExportIndex)
{
	ExportEntry& Export = ExportMap[ExportIndex];
	// Creation may come back to an export while its class is read (the
	// class's code refers to it); tables that loop only run into the
	// nesting limit.
	FNestingGuard Guard;
	if (!Guard.Entered)
	{
		SetError();
		return nullptr;
	}

	UClass* ObjectClass = UClass::GetClassObject();
	bool Usable = true;
	if (Export.ClassIndex != 0)
	{
		UObject* Found = IndexToObject(Export.ClassIndex);
		if (Found && !Found->IsA(UClass::GetClassObject()))
		{
			SetError();
			Found = nullptr;
		}
		ObjectClass = (UClass*)Found;
		Usable = ObjectClass != nullptr;
	}
	if (Usable && (ObjectClass->GetFName() == FName(NAME_Camera) || ObjectClass->GetFName() == FName(NAME_PlayerInput)))
		Usable = false;
	UObject* Outer = nullptr;
	if (Usable)
	{
		ULinkerLoad::Preload(ObjectClass);
		// An object of a class that is still being read (its own code or
		// defaults refer to it) would be made with a layout that is not
		// final: it is made later, once the class is read.
		if (IsObjectLayoutPending(ObjectClass))
			return nullptr;
		// No object is made of a class whose data (or a parent's) did not
		// read: its file was found damaged.
		if (IsClassDataUnread(ObjectClass))
			return nullptr;
		// Every class of objects derives from UObject: its layout starts
		// after the object header. A class read from a file must also hold
		// its super class's data and its properties (a native class's
		// layout is the compiler's).
		if (!ObjectClass->IsChildOf(UObject::GetClassObject()) || ObjectClass->GetDataSize() < (INT)sizeof(UObject) ||
			(!(ObjectClass->GetFlags() & OF_Native) && !ObjectClass->LayoutHoldsChecked()))
		{
			SetError();
			return nullptr;
		}
		Outer = Export.PackageIndex ? IndexToObject(Export.PackageIndex) : LinkerRoot;
		Usable = Outer != nullptr;
	}
	if (Usable && LoadingGameMode && NameIs(ObjectClass->GetFName(), "TerrainInfo") && !Export.Object)
	{
		UObject* Existing = UObject::FindObjectByFName(ObjectClass, Outer, Export.ObjectName, 0);
		if (Existing)
		{
			Existing->SetLoader(this, ExportIndex);
			Export.Object = Existing;
			LoadedObjects.AddItem(Existing);
		}
	}
	if (Usable && !Export.Object)
	{
		// An object of this name that the outer holds already is made again
		// in its place, and only as an object of its own class: made as one
		// of a parent class, the references to it (a native class's, say)
		// would read a layout it no longer has.
		UObject* Existing = UObject::FindObjectByFName(ObjectClass, Outer, Export.ObjectName, 0);
		if (Existing && (Existing->GetClass() != ObjectClass || !KeepsNativeParent(Existing, Export)))
		{
			SetError();
			return nullptr;
		}
		DWORD NewFlags = (Export.ObjectFlags & EXPORT_FLAGS_MASK) | OF_NeedLoad | OF_NeedPostLoad;
		UObject* Object = UObject::ConstructObject(ObjectClass, Outer, Export.ObjectName, NewFlags, nullptr, GlobalWarn);
		if (Object)
		{
			Object->SetLoader(this, ExportIndex);
			Export.Object = Object;
			LoadedObjects.AddItem(Object);
			if (Export.SuperIndex != 0 && Object->IsA(UStruct::GetClassObject()))
			{
				UObject* Super = IndexToObject(Export.SuperIndex);
				if (Super && SuperFits((UStruct*)Object, Super))
					((UStruct*)Object)->Super = (UStruct*)Super;
				else if (Super)
					SetError();
			}
			if (Object->IsA(UClass::GetClassObject()))
				((UClass*)Object)->Bind();
		}
	}

	return Export.Object;
}

UObject* ULinkerLoad::CreateImport(INT ImportIndex)
{
	if (ImportIndex < 0 || ImportIndex >= ImportMap.Num)
		return nullptr;
	ImportEntry& Import = ImportMap[ImportIndex];
	if (!Import.Object && !Import.SourceLinker)
	{
		UObject::BeginLoad();
		VerifyImport(ImportIndex);
		UObject::EndLoad();
	}
	if (!Import.Object && Import.SourceIndex != INDEX_NONE && Import.SourceLinker)
	{
		Import.Object = Import.SourceLinker->CreateExport(Import.SourceIndex);
		ResolvedImportCount++;
	}
	// An object of a file found damaged whose data did not read is none
	// to the packages that import it.
	if (Import.Object && (Import.Object->GetFlags() & OF_DataUnread))
		return nullptr;
	return Import.Object;
}

UObject* ULinkerLoad::Create(UClass* ObjectClass, FName ObjectName, DWORD InLoadFlags, UBOOL Checked)
{
	FName ClassName = ObjectClass ? ObjectClass->GetFName() : FName();
	FName ClassPackage = ObjectClass && ObjectClass->GetOuter() ? ObjectClass->GetOuter()->GetFName() : FName();
	INT Found = FindExportIndex(ClassName, ClassPackage, ObjectName, INDEX_NONE);
	if (Found != INDEX_NONE)
		return (InLoadFlags & LOAD_Verify) ? CreateMarker : CreateExport(Found);
	if (Checked)
		StopWith("FailedCreate", ClassName.ToText(), ObjectName.ToText());
	return nullptr;
}

INT ULinkerLoad::FindExportIndex(FName ClassName, FName ClassPackage, FName ObjectName, INT OuterIndex)
{
	for (INT Pass = 0; Pass < 2; Pass++)
	{
		INT Bucket = ExportHashBucket(ObjectName, ClassName, ClassPackage);
		for (INT i = ExportHash[Bucket]; i != INDEX_NONE && i < ExportMap.Num; i = ExportMap[i].HashNext)
		{
			const ExportEntry& E = ExportMap[i];
			if (E.ObjectName == ObjectName && (OuterIndex == INDEX_NONE || E.PackageIndex == OuterIndex) &&
				GetExportClassPackage(i) == ClassPackage && GetExportClassName(i) == ClassName)
				return i;
		}
		// Any export of that name whose class is the class or derives from
		// a class of that name.
		for (INT i = 0; i < ExportMap.Num; i++)
		{
			if (ExportMap[i].ObjectName != ObjectName || (OuterIndex != INDEX_NONE && ExportMap[i].PackageIndex != OuterIndex))
				continue;
			UObject* Found = ExportMap[i].ClassIndex ? IndexToObject(ExportMap[i].ClassIndex) : UClass::GetClassObject();
			if (!Found || !Found->IsA(UClass::GetClassObject()))
				continue;
			INT Steps = 0;
			for (UClass* C = (UClass*)Found; C && Steps < 65536; C = C->GetSuperClass(), Steps++)
				if (C->GetFName() == ClassName)
					return i;
		}
		if (Pass == 0 && NameIs(ClassName, "Mesh"))
			ClassName = FName("LodMesh", FNAME_Add);
		else
			break;
	}
	return INDEX_NONE;
}

void ULinkerLoad::MarkBrokenLinks()
{
	if (LinkerRoot && LinkerRoot->IsA(UPackage::GetClassObject()))
		((UPackage*)LinkerRoot)->PackageFlags |= PKG_BrokenLinks;
}

void ULinkerLoad::VerifyImports()
{
	if (Verified)
		return;
	if (LinkerRoot && LinkerRoot->IsA(UPackage::GetClassObject()))
		((UPackage*)LinkerRoot)->PackageFlags &= ~(DWORD)PKG_BrokenLinks;
	for (INT i = 0; i < ImportMap.Num; i++)
	{
		if (LoadingGameMode)
			ResolveSavedGameImport(i);
		else if (LoadFlags & LOAD_MemoryImports)
			ResolveMemoryImport(i);
		else
			VerifyImport(i);
	}
	Verified = 1;
}

void ULinkerLoad::ResolveSavedGameImport(INT ImportIndex)
{
	ImportEntry& Import = ImportMap[ImportIndex];
	Import.SourceLinker = this;
	if (Import.ClassName == FName(NAME_Package))
		return;
	UObject* ClassPackage = UObject::FindObjectByFName(UPackage::GetClassObject(), ANY_PACKAGE, Import.ClassPackage, 0);
	UObject* ImportClass = ClassPackage ? UObject::FindObjectByFName(UClass::GetClassObject(), ClassPackage, Import.ClassName, 0) : nullptr;
	if (!ImportClass)
		return;
	UObject* Found = UObject::FindObjectInOuterNamed((UClass*)ImportClass, Import.GetOuterName(), Import.ObjectName);
	if (Found)
	{
		Import.Object = Found;
		ResolvedImportCount++;
	}
}

void ULinkerLoad::ResolveMemoryImport(INT ImportIndex, INT Depth)
{
	ImportEntry& Import = ImportMap[ImportIndex];
	// No package is opened for it, whether it is found or not.
	Import.SourceLinker = this;
	if (Import.Object || Depth > MAX_PACKAGE_OUTER_DEPTH)
		return;
	UObject* Outer = nullptr;
	if (Import.PackageIndex < 0)
	{
		const INT OuterIndex = -Import.PackageIndex - 1;
		if (OuterIndex >= ImportMap.Num || OuterIndex == ImportIndex)
			return;
		ResolveMemoryImport(OuterIndex, Depth + 1);
		Outer = ImportMap[OuterIndex].Object;
		if (!Outer)
			return;
	}
	UObject* ClassPackage = UObject::FindObjectByFName(UPackage::GetClassObject(), nullptr, Import.ClassPackage, 0);
	UObject* ImportClass = ClassPackage ? UObject::FindObjectByFName(UClass::GetClassObject(), ClassPackage, Import.ClassName, 0) : nullptr;
	if (!ImportClass)
		return;
	Import.Object = UObject::FindObjectByFName((UClass*)ImportClass, Outer, Import.ObjectName, 0);
	if (Import.Object)
		ResolvedImportCount++;
}

INT ULinkerLoad::FindExportInChain(INT ImportIndex, ULinkerLoad* Source, FName ClassName)
{
	const ImportEntry& Import = ImportMap[ImportIndex];
	const ImportEntry* OuterImport = Import.PackageIndex < 0 ? &ImportMap[-Import.PackageIndex - 1] : nullptr;
	const bool Constrained = OuterImport && OuterImport->SourceLinker;
	INT Bucket = ExportHashBucket(Import.ObjectName, ClassName, Import.ClassPackage);
	for (INT j = Source->ExportHash[Bucket]; j != INDEX_NONE && j < Source->ExportMap.Num; j = Source->ExportMap[j].HashNext)
	{
		const ExportEntry& E = Source->ExportMap[j];
		if (E.ObjectName != Import.ObjectName || Source->GetExportClassName(j) != ClassName ||
			Source->GetExportClassPackage(j) != Import.ClassPackage)
			continue;
		if (Constrained && E.PackageIndex != 0 &&
			!(OuterImport->SourceIndex != INDEX_NONE && E.PackageIndex == OuterImport->SourceIndex + 1))
			continue;
		return j;
	}
	return INDEX_NONE;
}

void ULinkerLoad::VerifyImport(INT ImportIndex)
{
	if (ImportIndex < 0 || ImportIndex >= ImportMap.Num)
		return;
	ImportEntry& Import = ImportMap[ImportIndex];
	if ((Import.SourceLinker && Import.SourceIndex != INDEX_NONE) ||
		Import.ClassPackage.IsNone() || Import.ClassName.IsNone() || Import.ObjectName.IsNone())
		return;

	// The loader of the package the import lives in.
	UPackage* Package = nullptr;
	if (Import.PackageIndex == 0)
	{
		Package = UObject::CreatePackage(nullptr, Import.ObjectName.ToText());
		if (Package && (LoadFlags & LOAD_Forgiving))
		{
			// A forgiving load survives a package without a file.
			Import.SourceLinker = UObject::GetPackageLoader(Package, nullptr, LOAD_Throw | LOAD_AllowMissing, nullptr, nullptr);
			if (!Import.SourceLinker)
			{
				MarkBrokenLinks();
				return;
			}
		}
		else if (Package)
		{
			// A package that no file holds is named with the file that
			// imports from it: a changed name in that file's tables is
			// what most often asks for it.
			Import.SourceLinker = UObject::GetPackageLoader(Package, nullptr, LOAD_Throw | LOAD_AllowMissing, nullptr, nullptr);
			TCHAR Found[PACKAGE_PATH_SIZE];
			if (!Import.SourceLinker && !FindPackageFile(Package->GetName(), nullptr, Found))
				StopWithFile("PackageNotFound", *Filename, Package->GetName(), nullptr);
		}
	}
	else
	{
		INT OuterIndex = -Import.PackageIndex - 1;
		VerifyImport(OuterIndex);
		Import.SourceLinker = ImportMap[OuterIndex].SourceLinker;
		if (Import.SourceLinker)
		{
			INT Top = ImportIndex;
			for (INT Steps = 0; ImportMap[Top].PackageIndex < 0 && Steps <= MAX_PACKAGE_OUTER_DEPTH; Steps++)
				Top = -ImportMap[Top].PackageIndex - 1;
			Package = UObject::CreatePackage(nullptr, ImportMap[Top].ObjectName.ToText());
		}
	}

	// The export that provides it.
	ULinkerLoad* Source = Import.SourceLinker;
	if (Source)
	{
		INT Found = FindExportInChain(ImportIndex, Source, Import.ClassName);
		if (Found == INDEX_NONE && NameIs(Import.ClassName, "Mesh"))
		{
			Import.ClassName = FName("LodMesh", FNAME_Add);
			Found = FindExportInChain(ImportIndex, Source, Import.ClassName);
		}
		if (Found != INDEX_NONE)
		{
			if (!(Source->ExportMap[Found].ObjectFlags & OF_Importable) && !(LoadFlags & LOAD_PrivateImports))
			{
				if (LoadFlags & LOAD_Forgiving)
				{
					MarkBrokenLinks();
					return;
				}
				StopWithFile("FailedImportPrivate", *Filename, Import.ClassName.ToText(), *GetImportFullName(ImportIndex));
			}
			Import.SourceIndex = (SWORD)Found;
			return;
		}
	}

	// A native object that no package file holds.
	if (Import.PackageIndex == 0 || !Source)
		return;
	UObject* ClassPackage = UObject::FindObjectByFName(UPackage::GetClassObject(), nullptr, Import.ClassPackage, 0);
	UObject* ImportClass = ClassPackage ? UObject::FindObjectByFName(UClass::GetClassObject(), ClassPackage, Import.ClassName, 0) : nullptr;
	if (ImportClass)
	{
		const DWORD Required = OF_Importable | OF_Native | OF_Transient;
		for (UObject* O = ObjectHash[ObjectHashBucket(Import.ObjectName)]; O; O = O->HashNext)
		{
			if (O->GetFName() == Import.ObjectName && O->IsA((UClass*)ImportClass) && Package && O->IsIn(Package) &&
				(O->GetFlags() & Required) == Required)
			{
				Import.Object = O;
				ResolvedImportCount++;
				break;
			}
		}
		return;
	}
	if (LoadFlags & LOAD_Forgiving)
	{
		MarkBrokenLinks();
		return;
	}
	StopWithFile("FailedImport", *Filename, Import.ClassName.ToText(), *GetImportFullName(ImportIndex));
}

void ULinkerLoad::LoadAllObjects()
{
	// Every export joins the loaded list: room for all of them at once.
	LoadedObjects.Reserve(LoadedObjects.Num + ExportMap.Num);
	// Each creation walks the object hash bucket of its name, to find an
	// object to reuse: the buckets and their first objects of the exports
	// a few steps ahead are fetched early, so that the cache misses of
	// one creation overlap those of the next ones.
	constexpr INT BucketAhead = 16;
	constexpr INT ObjectAhead = 8;
	for (INT i = 0; i < ExportMap.Num; i++)
	{
		if (i > 0 && i % 100 == 0)
			PollSystemCallbacks();
		if (i + BucketAhead < ExportMap.Num)
			__builtin_prefetch(&ObjectHash[ObjectHashBucket(ExportMap[i + BucketAhead].ObjectName)]);
		if (i + ObjectAhead < ExportMap.Num)
			if (UObject* Head = ObjectHash[ObjectHashBucket(ExportMap[i + ObjectAhead].ObjectName)])
				__builtin_prefetch(Head);
		CreateExport(i);
	}
}

void ULinkerLoad::DetachExport(INT ExportIndex)
{
	if (ExportIndex < 0 || ExportIndex >= ExportMap.Num)
		return;
	ExportEntry& Export = ExportMap[ExportIndex];
	if (Export.Object)
	{
		Export.Object->Loader = nullptr;
		Export.Object->LoaderIndex = INDEX_NONE;
	}
	Export.Object = nullptr;
}

void ULinkerLoad::Preload(UObject* Object)
{
	if (!Object)
		return;
	if (Object->Loader == this && (Object->Flags & OF_NeedLoad))
	{
		FNestingGuard Guard;
		if (!Guard.Entered)
		{
			SetError();
			return;
		}
		if (Object->LoaderIndex < 0 || Object->LoaderIndex >= ExportMap.Num)
			return;
		if (Object->IsA(UStruct::GetClassObject()))
		{
			// A parent that is itself being read gives no loop.
			if (Object->Flags & OF_Preloading)
				return;
			Object->Flags |= OF_Preloading;
			UStruct* Super = ((UStruct*)Object)->GetSuperStruct();
			Preload(Super);
			// A parent that is still being read leaves this one for later:
			// its layout builds on the parent's.
			if (!(Object->Flags & OF_NeedLoad) || Object->Loader != this || IsLayoutPending(Super))
			{
				Object->Flags &= ~OF_Preloading;
				return;
			}
		}
		// Nothing more is read from a file found damaged: an object that
		// waited for its data keeps none (it is marked so, and kept out of
		// use, instead of being filled with zeros).
		if (IsError)
		{
			Object->Flags &= ~(OF_NeedLoad | OF_Preloading);
			Object->Flags |= OF_DataUnread;
			return;
		}
		const ExportEntry& Export = ExportMap[Object->LoaderIndex];
		INT SavedPos = Position();
		INT SavedLimit = ExportLimit;
		ULinkerLoad::Seek(Export.SerialOffset);
		TakePendingSeek();
		if (!WindowFill)
			Loader->Precache(Export.SerialSize);
		ExportLimit = Export.SerialOffset + Export.SerialSize;
		Object->Flags &= ~OF_NeedLoad;
		Object->Flags |= OF_Preloading;
		const bool WasError = IsError;
		const INT ExportIndex = Object->LoaderIndex;
		Object->Serialize(*this);
		// A file this engine wrote (a saved game) holds each object's data
		// exactly: data that ends elsewhere belongs to no one.
		if ((LoadFlags & LOAD_Exact) && !IsError && Position() != ExportLimit)
			SetError();
		NoteFault(WasError, ExportIndex);
		if (IsError)
			Object->Flags |= OF_DataUnread;
		Object->Flags &= ~OF_Preloading;
		ExportLimit = SavedLimit;
		ULinkerLoad::Seek(SavedPos);
	}
	else if (Object->Loader && Object->Loader != this && !LoadingGameMode)
	{
		Object->Loader->Preload(Object);
	}
}
