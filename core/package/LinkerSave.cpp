/*
 * Saves the objects of one package, or a saved game, to a file. SavePackage drives it: it clears
 * old marks, tags what to export, makes a ULinkerSave, tags and counts what the exports refer to,
 * then writes names, imports, export data and the export table. Object flags carry the tagging
 * from pass to pass, while ObjectIndices and NameSlots in the linker first hold use counts and
 * later table references. So a table is sorted before its numbers replace the counts, and objects
 * are numbered before export data is serialized, because MapObject turns references into those
 * numbers.
 */
#include "core/package/LinkerSave.h"
#include "core/base/CoreHost.h"
#include "core/object/CoreClasses.h"
#include "core/base/CoreGlobals.h"
#include "core/base/FatalError.h"
#include "core/files/FileManager.h"
#include "core/object/ObjectLoading.h"
#include "core/object/ObjectMessages.h"

#include <cstring>

namespace
{
	// The greatest SWORD. Use counts share ObjectIndices with the 16-bit references that later
	// replace them, so they have to fit the same type.
	constexpr SWORD COUNT_LIMIT = 0x7FFF;
	// The marks of the tagging passes and the load-context bits they set.
	constexpr DWORD SAVE_MARKS = OF_TagImp | OF_TagExp | OF_LoadContextA | OF_LoadContextB | OF_LoadContextC;
	constexpr DWORD NAME_MARKS = OF_TagExp | OF_LoadContextA | OF_LoadContextB | OF_LoadContextC;

	// Stops at the limit instead of wrapping: a count that went negative would sort the most used
	// object last.
	void SaturatingIncrement(SWORD& Counter)
	{
		if (Counter != COUNT_LIMIT)
			Counter++;
	}

	// The load-context marks an object gets when it is tagged: each unless
	// the object carries the matching exclusion bit.
	void SetLoadContextMarks(UObject* Object)
	{
		if (!(Object->Flags & OF_LoadContextF))
			Object->Flags |= OF_LoadContextC;
		if (!(Object->Flags & OF_LoadContextD))
			Object->Flags |= OF_LoadContextA;
		if (!(Object->Flags & OF_LoadContextE))
			Object->Flags |= OF_LoadContextB;
	}

	// Objects a saved game never holds: the class model, and what the level
	// restores from the map itself (the classes its subsystems mark with
	// SAVEDGAME_Skip).
	bool SkippedInSavedGame(UObject* Object)
	{
		if (Object->IsA(UField::GetClassObject()))
			return true;
		return Object->Class && Object->Class->GetSavedGameRule() == SAVEDGAME_Skip;
	}

	// Export tagging: everything an object refers to inside the scope is
	// saved with it. Objects wait in a work list instead of recursing, so
	// that long chains of references cannot exhaust the stack.
	class FExportTagger : public FArchive
	{
	public:
		explicit FExportTagger(UObject* InScope) : Scope(InScope)
		{
			IsSaving = 1;
			IsPersistent = 1;
		}
		FArchive& SerializeObjectRef(UObject*& Object) override
		{
			// The OF_TagExp test ends cycles: an object is marked before it is queued, so it
			// enters Pending at most once per save. Null, transient and out-of-scope references
			// are passed over without an error.
			if (!Object || !Object->IsIn(Scope) || (Object->Flags & (OF_TagExp | OF_Transient)))
				return *this;
			if (SavingGameMode && SkippedInSavedGame(Object))
				return *this;
			Object->Flags |= OF_TagExp;
			SetLoadContextMarks(Object);
			Pending.AddItem(Object);
			return *this;
		}
		// Tags the object and everything it reaches.
		void Tag(UObject* Object)
		{
			SerializeObjectRef(Object);
			// Serializing an object calls back into SerializeObjectRef, which adds to Pending, so
			// the loop runs until nothing new turns up. The entry is taken off first because those
			// additions go to the same end of the list.
			while (Pending.Num)
			{
				UObject* Next = Pending[Pending.Num - 1];
				Pending.Remove(Pending.Num - 1);
				// Class and outer go in by hand, as copies, since SerializeObjectRef takes a
				// reference to a pointer. A class or outer outside the scope is ignored here and
				// left to the import pass.
				UObject* Class = Next->Class;
				UObject* Outer = Next->Outer;
				SerializeObjectRef(Class);
				SerializeObjectRef(Outer);
				Next->Serialize(*this);
			}
		}

	private:
		UObject* Scope;
		// Objects marked for export whose own references have not been followed yet.
		TArray<UObject*> Pending;
	};

	// Import tagging and counting: every object an export refers to is
	// counted; one that is not exported becomes an import, with its outers.
	class FImportTagger : public FArchive
	{
	public:
		FImportTagger(DWORD InCarried, ULinkerSave* InLinker) : Carried(InCarried),
																Linker(InLinker)
		{
			IsSaving = 1;
			IsPersistent = 1;
		}
		FArchive& SerializeObjectRef(UObject*& Object) override
		{
			// Walks from the object up its outers, so that an import's outers become imports too.
			// The step limit ends the walk if the outer chain loops.
			INT Steps = 0;
			for (UObject* At = Object; At && Steps < 65536; Steps++)
			{
				// A pending-delete object, or a transient one that is not importable, ends the
				// walk uncounted; objects below it keep the marks and counts they already got.
				if (At->IsPendingDelete() || ((At->Flags & OF_Transient) && !(At->Flags & OF_Importable)))
					return *this;
				Linker->CountObject(At);
				// An exported object is counted but gets no import mark, and its outers are not
				// visited. This needs the export tagging to be complete before this pass begins.
				if (At->Flags & OF_TagExp)
					return *this;
				At->Flags |= OF_TagImp;
				SetLoadContextMarks(At);
				At = At->Outer;
			}
			return *this;
		}
		FArchive& SerializeName(FName& Name) override
		{
			Linker->MarkName(Name, Carried | OF_TagExp, true);
			return *this;
		}

	private:
		// The load-context marks of the export being walked, passed on to the names it uses.
		DWORD Carried;
		ULinkerSave* Linker;
	};

	// Sorts positions by their keys, greatest first; entries with equal
	// keys keep their order, so that the same objects always give the same
	// file.
	void SortByCountDescending(TArray<INT>& Order, const TArray<INT>& Keys)
	{
		// A bottom-up merge sort of positions; Keys is only read. With keys 1, 3, 3 the order 0,
		// 1, 2 becomes 1, 0, 2 after width 1 and 1, 2, 0 after width 2.
		const INT Count = Order.Num;
		TArray<INT> Buffer;
		Buffer.Add(Count);
		for (INT Width = 1; Width < Count; Width *= 2)
		{
			for (INT Start = 0; Start < Count; Start += 2 * Width)
			{
				// Both ends are cut to Count for a last run that is short. With 5 entries, width 2
				// and start 4, Mid and End are both 5, so the second run is empty and the entry is
				// copied as it is.
				INT Mid = Start + Width < Count ? Start + Width : Count;
				INT End = Start + 2 * Width < Count ? Start + 2 * Width : Count;
				INT A = Start, B = Mid, Out = Start;
				// The comparison is strict, so on equal keys the entry of the left run goes first.
				// That is what keeps the sort stable.
				while (A < Mid && B < End)
					Buffer[Out++] = Keys[Order[B]] > Keys[Order[A]] ? Order[B++] : Order[A++];
				while (A < Mid)
					Buffer[Out++] = Order[A++];
				while (B < End)
					Buffer[Out++] = Order[B++];
			}
			for (INT i = 0; i < Count; i++)
				Order[i] = Buffer[i];
		}
	}

	void ShowProgress(const TCHAR* Key, const TCHAR* Filename)
	{
		if (GlobalWarn)
			GlobalWarn->StatusUpdate(0, 0, *CoreErrorMessage(Key, Filename));
	}
}

// The saver.

ULinkerSave::ULinkerSave(UObject* InRoot, const TCHAR* InFilename)
	: ULinker(InRoot, InFilename)
{
	const bool Licensee = !GlobalSystem || GlobalSystem->LicenseeMode;
	Summary.Tag = (INT)PACKAGE_FILE_TAG;
	// The package version goes in the low 16 bits and the licensee version above them.
	Summary.FileVersion = PACKAGE_FILE_VERSION | (Licensee ? PACKAGE_LICENSEE_VERSION << 16 : 0);
	Summary.PackageFlags = InRoot && InRoot->IsA(UPackage::GetClassObject()) ? ((UPackage*)InRoot)->PackageFlags : 0;
	// The data is written as the file's version says it is read.
	Ver = Summary.GetPackageVersion();
	LicenseeVer = Summary.GetLicenseeVersion();
	IsSaving = 1;
	IsPersistent = 1;
	IsForEdit = 0;
	IsForClient = 1;
	IsForServer = 1;
	// One slot per object and per name, sized once here. An object whose index lies beyond the
	// array is not counted or numbered, and MapObject gives 0 for it.
	ObjectIndices.AddZeroed(UObject::GetObjectCount());
	NameIndices.AddZeroed(FName::GetMaxNames());
	Success = 1;
}

ULinkerSave::~ULinkerSave()
{
	// Does the object's teardown only while it still has an index and the object system is up. The
	// writer is handled separately below, for the case where Destroy has not run; Destroy leaves
	// Saver null, so it is not deleted twice.
	if (Index != INDEX_NONE && ObjectSystemInitialized && !CriticalError)
		DestroyOnce(this);
	if (Saver)
	{
		delete Saver;
		Saver = nullptr;
	}
}

// Returns only with a writer in Saver; failing to get one is fatal. Seek, Tell and Serialize use
// Saver without a test, so this has to run before anything is written.
void ULinkerSave::OpenWriter()
{
	if (SavingGameMode)
	{
		Saver = CoreHost->CreateSavedGameWriter();
	}
	else
	{
		FFileManager* Files = PackageFileManager();
		Saver = Files ? Files->CreateFileWriter(*Filename, 0, GlobalWarn) : nullptr;
	}
	if (!Saver)
		FatalErrorf("%s", *CoreErrorMessage("OpenFailed", *Filename));
}

void ULinkerSave::Destroy()
{
	if (Saver)
	{
		delete Saver;
		Saver = nullptr;
	}
	UObject::Destroy();
}

INT ULinkerSave::MapName(const FName* Name)
{
	// What SerializeName stores, so that value sizes measured through
	// MapName are the sizes written.
	if (Name && IsSavedGameFormat())
		return (INT)NameToValue(*Name);
	const INT* Slot = Name ? NameSlots.Find(*Name) : nullptr;
	return Slot ? *Slot : 0;
}

// Answers whatever the slot holds at the time: the use count until SetObjectIndex has run for the
// object, then its file reference, negative for imports and positive for exports. Null gives 0.
INT ULinkerSave::MapObject(UObject* Object)
{
	if (!Object || Object->Index < 0 || Object->Index >= ObjectIndices.Num)
		return 0;
	return ObjectIndices[Object->Index];
}

FArchive& ULinkerSave::SerializeName(FName& Name)
{
	// A saved game gets no name table, so the name's own value is stored instead of a table
	// position.
	INT Value = IsSavedGameFormat() ? (INT)NameToValue(Name) : MapName(&Name);
	return *this << AR_INDEX(Value);
}

FArchive& ULinkerSave::SerializeObjectRef(UObject*& Object)
{
	INT Value = MapObject(Object);
	return *this << AR_INDEX(Value);
}

void ULinkerSave::Seek(INT Pos)
{
	Saver->Seek(Pos);
	// The writer's error is copied to the linker and stays set, so that SavePackage can test it
	// once at the end.
	if (Saver->IsError)
		IsError = 1;
}

INT ULinkerSave::Tell()
{
	return Saver->Tell();
}

void ULinkerSave::Serialize(void* Data, INT Length)
{
	Saver->Serialize(Data, Length);
	if (Saver->IsError)
		IsError = 1;
}

void ULinkerSave::CountObject(UObject* Object)
{
	if (Object->Index >= 0 && Object->Index < ObjectIndices.Num)
		SaturatingIncrement(ObjectIndices[Object->Index]);
}

void ULinkerSave::SetObjectIndex(UObject* Object, SWORD Ref)
{
	if (Object->Index >= 0 && Object->Index < ObjectIndices.Num)
		ObjectIndices[Object->Index] = Ref;
}

// Puts the name in the package's name list once, however often it is marked. Without Count it is
// listed but its use count stays as it is, which can be 0; such a name sorts towards the end of
// the table.
void ULinkerSave::MarkName(FName Name, DWORD ObjectFlags, bool Count)
{
	Name.SetFlags(ObjectFlags);
	INT* Slot = NameSlots.Find(Name);
	if (!Slot)
	{
		Slot = NameSlots.Add(Name, 0);
		// A package names thousands: the list grows by half when full.
		if (MarkedNames.Num == MarkedNames.Max)
			MarkedNames.Reserve(MarkedNames.Num + MarkedNames.Num / 2 + 64);
		MarkedNames.AddItem(Name);
	}
	if (Count)
	{
		if (*Slot < COUNT_LIMIT)
			(*Slot)++;
		if (Name.GetIndex() < NameIndices.Num)
			SaturatingIncrement(NameIndices[Name.GetIndex()]);
	}
}

// Saving a package.

UBOOL UObject::SavePackage(UObject* InOuter, UObject* Base, DWORD TopLevelFlags, const TCHAR* Filename, FOutputDevice*, ULinkerLoad*)
{
	// Set before the linker is made, because its constructor copies PackageFlags into the summary.
	if (InOuter && InOuter->IsA(UPackage::GetClassObject()))
		((UPackage*)InOuter)->PackageFlags |= PKG_Saved;
	ShowProgress("Saving", Filename);
	ResetPackageLoaders(InOuter, 0, 1);

	// Clear the marks of the last save.
	for (INT i = 0; i < ObjectTable.Num; i++)
		if (ObjectTable[i])
			ObjectTable[i]->Flags &= ~SAVE_MARKS;
	// Name entries are shared by all packages and their flags are written to the name table, so
	// marks left by an earlier save would end up in this file.
	const _WORD NameMarks = FName::ObjectToNameFlags(SAVE_MARKS);
	for (INT i = 0; i < FName::GetMaxNames(); i++)
		if (FName::IsValidIndex(i))
			FName::GetEntry(i)->Flags &= (_WORD)~NameMarks;

	// What is saved.
	{
		FExportTagger Tagger(InOuter);
		// Base is tagged whatever its flags; other objects start the tagging only if they have one
		// of TopLevelFlags and lie in InOuter.
		if (Base)
			Tagger.Tag(Base);
		for (INT i = 0; i < ObjectTable.Num; i++)
		{
			UObject* Object = ObjectTable[i];
			if (Object && (Object->Flags & TopLevelFlags) && Object->IsIn(InOuter))
				Tagger.Tag(Object);
		}
	}

	// The linker is made after the exports are tagged and before references are counted, because
	// CountObject and MarkName keep their counts in it.
	UObject* Memory = AllocateObject(ULinkerSave::GetClassObject(), GetTransientPackage(), FName(), 0, nullptr, GlobalError);
	if (!Memory)
		return 0;
	ULinkerSave* Linker = ::new (Memory) ULinkerSave(InOuter, Filename);

	// What is referred to, and how often.
	for (INT i = 0; i < ObjectTable.Num; i++)
	{
		UObject* Object = ObjectTable[i];
		if (!Object || !(Object->Flags & OF_TagExp))
			continue;
		FImportTagger Tagger(Object->Flags & (OF_LoadContextA | OF_LoadContextB | OF_LoadContextC), Linker);
		Object->Serialize(Tagger);
		// The export entry refers to the class, so it is counted here by hand and becomes an
		// import when it is not exported itself.
		UObject* Class = Object->Class;
		Tagger.SerializeObjectRef(Class);
	}
	INT ImportCount = 0, ExportCount = 0;
	for (INT i = 0; i < ObjectTable.Num; i++)
	{
		UObject* Object = ObjectTable[i];
		if (!Object || !(Object->Flags & (OF_TagImp | OF_TagExp)))
			continue;
		ImportCount += (Object->Flags & OF_TagExp) ? 0 : 1;
		ExportCount += (Object->Flags & OF_TagExp) ? 1 : 0;
		// Names needed by the table entries are listed without counting a use. For an import that
		// includes its class and the class's outer.
		Linker->MarkName(Object->GetFName(), NAME_MARKS, false);
		if (Object->Outer)
			Linker->MarkName(Object->Outer->GetFName(), NAME_MARKS, false);
		if (!(Object->Flags & OF_TagExp) && Object->Class)
		{
			Linker->MarkName(Object->Class->GetFName(), NAME_MARKS, false);
			if (Object->Class->Outer)
				Linker->MarkName(Object->Class->Outer->GetFName(), NAME_MARKS, false);
		}
	}

	// References in the file are 16-bit.
	const bool SavedGame = SavingGameMode != 0;
	const INT NameCount = SavedGame ? 0 : Linker->MarkedNames.Num;
	// Checked before OpenWriter, so a package that is too large is refused without a file being
	// opened. The casts to SWORD further down rely on this limit.
	if (ImportCount > MAX_PACKAGE_TABLE || ExportCount > MAX_PACKAGE_TABLE || NameCount > MAX_PACKAGE_TABLE)
	{
		GlobalWarn->Logf("Cannot save %s: %d names, %d imports and %d exports (at most %d each)", Filename, NameCount,
			ImportCount, ExportCount, MAX_PACKAGE_TABLE);
		Linker->DeleteObject();
		return 0;
	}
	Linker->OpenWriter();

	Linker->Summary.Guid = FGuid();
	// The summary is written now to take up its place and again at the end with the real counts
	// and offsets. Its one generation entry is added first, so that the second write has as many
	// entries as this one and does not run into the data behind it.
	Linker->Summary.Generations.Empty(1);
	new (Linker->Summary.Generations.AddNew()) GenerationEntry;
	*Linker << Linker->Summary;

	// Names, the most used first.
	if (!SavedGame)
	{
		Linker->Summary.NameOffset = Linker->Tell();
		TArray<INT> Order, Counts;
		Order.Reserve(NameCount);
		Counts.Reserve(NameCount);
		Linker->NameMap.Reserve(NameCount);
		for (INT i = 0; i < NameCount; i++)
		{
			Order.AddItem(i);
			// Reads the use count, which the loop after the sort replaces with the name's table
			// position.
			Counts.AddItem(*Linker->NameSlots.Find(Linker->MarkedNames[i]));
		}
		SortByCountDescending(Order, Counts);
		// From here on MapName gives table positions. If the third name marked is the most used,
		// Order[0] is 2 and that name's slot becomes 0.
		for (INT i = 0; i < NameCount; i++)
		{
			FName Name = Linker->MarkedNames[Order[i]];
			new (Linker->NameMap.AddNew()) FName(Name);
			*Linker->NameSlots.Find(Name) = i;
			FString Text(Name.ToText());
			DWORD Flags = Name.GetFlags();
			*Linker << Text << Flags;
		}
		Linker->Summary.NameCount = NameCount;
	}

	// Imports, the most used first.
	{
		TArray<INT> Order, Counts;
		TArray<UObject*> Objects;
		Order.Reserve(ImportCount);
		Counts.Reserve(ImportCount);
		Objects.Reserve(ImportCount);
		Linker->ImportMap.Reserve(ImportCount);
		for (INT i = 0; i < ObjectTable.Num; i++)
		{
			UObject* Object = ObjectTable[i];
			if (Object && (Object->Flags & OF_TagImp) && !(Object->Flags & OF_TagExp))
			{
				Order.AddItem(Objects.Num);
				// MapObject still gives the use count here, as no import has been numbered yet.
				Counts.AddItem(Linker->MapObject(Object));
				Objects.AddItem(Object);
			}
		}
		SortByCountDescending(Order, Counts);
		for (INT i = 0; i < Order.Num; i++)
			new (Linker->ImportMap.AddNew()) ImportEntry(Objects[Order[i]]);
		Linker->Summary.ImportCount = Linker->ImportMap.Num;
		// Import 0 becomes -1, import 1 becomes -2, leaving 0 for no object. All imports are
		// numbered before the outers are looked up, since an outer may stand later in the table.
		for (INT i = 0; i < Linker->ImportMap.Num; i++)
			Linker->SetObjectIndex(Linker->ImportMap[i].Object, (SWORD) - (i + 1));
		// Each import names its outer import.
		if (!SavedGame)
			for (INT i = 0; i < Linker->ImportMap.Num; i++)
				Linker->ImportMap[i].PackageIndex = Linker->MapObject(Linker->ImportMap[i].Object->Outer);
		Linker->Summary.ImportOffset = Linker->Tell();
		for (INT i = 0; i < Linker->ImportMap.Num; i++)
			*Linker << Linker->ImportMap[i];
		if (SavedGame)
			Linker->ImportMap.Empty();
	}

	// Exports, the most used first, each followed by its data.
	{
		TArray<INT> Order, Counts;
		TArray<UObject*> Objects;
		Order.Reserve(ExportCount);
		Counts.Reserve(ExportCount);
		Objects.Reserve(ExportCount);
		Linker->ExportMap.Reserve(ExportCount);
		for (INT i = 0; i < ObjectTable.Num; i++)
		{
			UObject* Object = ObjectTable[i];
			if (Object && (Object->Flags & OF_TagExp))
			{
				Order.AddItem(Objects.Num);
				Counts.AddItem(Linker->MapObject(Object));
				Objects.AddItem(Object);
			}
		}
		SortByCountDescending(Order, Counts);
		for (INT i = 0; i < Order.Num; i++)
			new (Linker->ExportMap.AddNew()) ExportEntry(Objects[Order[i]]);
		Linker->Summary.ExportCount = Linker->ExportMap.Num;
		// Export 0 becomes 1, export 1 becomes 2. The numbering is finished before any data is
		// written, because an object may refer to an export that comes after it.
		for (INT i = 0; i < Linker->ExportMap.Num; i++)
			Linker->SetObjectIndex(Linker->ExportMap[i].Object, (SWORD)(i + 1));
		for (INT i = 0; i < Linker->ExportMap.Num; i++)
		{
			// The indices are set only where they apply: a class gets no ClassIndex here, and an
			// object directly in InOuter gets no PackageIndex. A class that is import 2 is stored
			// as -3.
			ExportEntry& Export = Linker->ExportMap[i];
			UObject* Object = Export.Object;
			if (!Object->IsA(UClass::GetClassObject()))
				Export.ClassIndex = (SWORD)Linker->MapObject(Object->Class);
			if (Object->IsA(UStruct::GetClassObject()) && ((UStruct*)Object)->Super)
				Export.SuperIndex = (SWORD)Linker->MapObject(((UStruct*)Object)->Super);
			if (Object->Outer != InOuter)
				Export.PackageIndex = (SWORD)Linker->MapObject(Object->Outer);
			// The size is the distance the writer moved: data that starts at 5000 and ends at 5120
			// has size 120.
			Export.SerialOffset = Linker->Tell();
			Object->Serialize(*Linker);
			Export.SerialSize = Linker->Tell() - Export.SerialOffset;
		}
		// The export table follows the data because its entries hold offsets and sizes that are
		// known only now. The summary's ExportOffset tells where it is.
		Linker->Summary.ExportOffset = Linker->Tell();
		for (INT i = 0; i < Linker->ExportMap.Num; i++)
			*Linker << Linker->ExportMap[i];
		if (SavedGame)
			Linker->ExportMap.Empty();
	}

	ShowProgress("Closing", Filename);
	GenerationEntry& Last = Linker->Summary.Generations.Last();
	// The counts come from the summary, not the maps, since a saved game's maps have been emptied
	// by now.
	Last.ExportCount = Linker->Summary.ExportCount;
	Last.NameCount = Linker->Summary.NameCount;
	Linker->Seek(0);
	*Linker << Linker->Summary;

	// The file is written out when its writer closes.
	bool Written = !Linker->IsError && Linker->Saver->Close() && !Linker->Saver->IsError;
	// The result is taken before this, as it is read through the linker and its writer.
	Linker->DeleteObject();
	if (!Written)
	{
		GlobalWarn->Logf("%s", *CoreErrorMessage("SaveWarning", Filename));
		// Removes the incomplete package file. A saved game was not written through the file
		// manager, so nothing is deleted for it here.
		if (!SavedGame && PackageFileManager())
			PackageFileManager()->Delete(Filename, 0, 0);
		return 0;
	}
	return 1;
}
