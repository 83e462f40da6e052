/*
 * Streams the package summary and the import and export entries between their file layout and
 * memory, and converts names to and from 32-bit values. One operator serves both directions, with
 * IsLoading choosing the steps that differ. Bad data is reported through the archive's IsError, so
 * a caller must test that before it uses what was read.
 */
#include "core/package/PackageFormat.h"
#include "core/object/Class.h"
#include "core/base/CoreGlobals.h"
#include "core/object/ObjectLoading.h"

#include <cstring>

static_assert(sizeof(FName) == 4, "a name is its 16-bit index and 16-bit number");

bool NameFromValue(DWORD Value, FName& Out)
{
	// Out is reset first, so a refused value leaves the default name. The value 0x000C0005 gives
	// index 5 and number 12; the index alone is checked, not the number.
	Out = FName();
	const INT Index = (INT)(Value & 0xFFFF);
	if (Value == 0)
		return true;
	if (!FName::IsValidIndex(Index))
		return false;
	memcpy((void*)&Out, &Value, sizeof(Out));
	return true;
}

namespace
{
	// The file position an offset from the file may be sought to: inside
	// the archive (when it knows its size).
	bool OffsetFits(FArchive& Ar, INT Offset)
	{
		if (Offset < 0)
			return false;
		// An offset equal to the size passes, as it is the end of the archive; with an unknown
		// size, any offset from 0 up passes.
		INT Size = Ar.TotalSize();
		return Size == INDEX_NONE || Offset <= Size;
	}
}

bool HasReadablePackageHeader(FArchive& Reader)
{
	// Both words need 8 bytes, so a shorter file is refused before anything is read. Otherwise
	// Reader is left 8 bytes further on.
	const INT Size = Reader.TotalSize();
	if (Size != INDEX_NONE && Size < (INT)(2 * sizeof(DWORD)))
		return false;
	DWORD Tag = 0, Version = 0;
	Reader << Tag << Version;
	return !Reader.IsError && Tag == PACKAGE_FILE_TAG && (INT)(Version & 0xFFFF) >= PACKAGE_QUESTION_VERSION;
}

FArchive& operator<<(FArchive& Ar, PackageSummary& S)
{
	Ar << S.Tag << S.FileVersion << S.PackageFlags;
	Ar << S.NameCount << S.NameOffset << S.ExportCount << S.ExportOffset << S.ImportCount << S.ImportOffset;
	if (Ar.IsError)
		return Ar;
	if (S.GetPackageVersion() >= PACKAGE_GENERATION_VERSION)
	{
		Ar << S.Guid;
		INT GenerationCount = S.Generations.Num;
		Ar << GenerationCount;
		if (Ar.IsLoading)
		{
			// The old list is dropped before the count is checked, so a refused count leaves no
			// generations; 8 is the file size of one entry, two 4-byte counts.
			S.Generations.Empty();
			if (Ar.IsError || Ar.RejectCount(GenerationCount, 8))
				return Ar;
			S.Generations.Empty(GenerationCount);
			S.Generations.AddZeroed(GenerationCount);
		}
		for (INT i = 0; i < S.Generations.Num && !Ar.IsError; i++)
			Ar << S.Generations[i].ExportCount << S.Generations[i].NameCount;
		return Ar;
	}

	// The heritage layout: the GUID is the last one of the heritage list.
	INT HeritageCount = 0;
	INT HeritageOffset = 0;
	Ar << HeritageCount << HeritageOffset;
	if (!Ar.IsLoading || Ar.IsError)
		return Ar;
	if (HeritageCount != 0)
	{
		// The heritage list lies elsewhere in the file, so the position is kept and restored to
		// let the caller read on directly after the summary.
		INT Saved = Ar.Tell();
		if (HeritageCount < 0 || !OffsetFits(Ar, HeritageOffset))
		{
			Ar.IsError = 1;
			return Ar;
		}
		Ar.Seek(HeritageOffset);
		if (!Ar.RejectCount(HeritageCount, 16))
			for (INT i = 0; i < HeritageCount && !Ar.IsError; i++)
				Ar << S.Guid;
		Ar.Seek(Saved);
		if (Ar.IsError)
			return Ar;
	}
	S.Generations.Empty(1);
	GenerationEntry* Only = new (S.Generations.AddNew()) GenerationEntry;
	Only->ExportCount = S.ExportCount;
	Only->NameCount = S.NameCount;
	return Ar;
}

ImportEntry::ImportEntry(UObject* InObject)
{
	UClass* ObjectClass = InObject->GetClass();
	ClassPackage = ObjectClass && ObjectClass->GetOuter() ? ObjectClass->GetOuter()->GetFName() : FName();
	ClassName = ObjectClass ? ObjectClass->GetFName() : FName();
	PackageIndex = 0;
	if (SavingGameMode || LoadingGameMode)
		PackageIndex = (INT)NameToValue(InObject->GetOuter() ? InObject->GetOuter()->GetFName() : FName());
	SourceIndex = INDEX_NONE;
	ObjectName = InObject->GetFName();
	Object = InObject;
	SourceLinker = nullptr;
	ResolvedImportCount++;
}

FName ImportEntry::GetOuterName() const
{
	FName Result;
	NameFromValue((DWORD)PackageIndex, Result);
	return Result;
}

FArchive& operator<<(FArchive& Ar, ImportEntry& E)
{
	Ar << E.ClassPackage << E.ClassName;
	if (IsSavedGameFormat())
	{
		// When loading, the name read replaces Outer and is stored back as its value. When saving,
		// a value without a live name is written as the default name.
		FName Outer = E.GetOuterName();
		Ar << Outer;
		E.PackageIndex = (INT)NameToValue(Outer);
	}
	else
	{
		Ar << E.PackageIndex;
	}
	Ar << E.ObjectName;
	if (Ar.IsLoading)
	{
		E.SourceIndex = INDEX_NONE;
		E.Object = nullptr;
		E.SourceLinker = nullptr;
	}
	return Ar;
}

ExportEntry::ExportEntry(UObject* InObject)
{
	ObjectName = InObject->GetFName();
	ObjectFlags = InObject->GetFlags() & EXPORT_FLAGS_MASK;
	Object = InObject;
}

namespace
{
	// A reference of the export table: a compact index on file, 16 bits in
	// memory. A value that does not fit is refused.
	void SerializeShortRef(FArchive& Ar, SWORD& Ref, bool Compact)
	{
		INT Value = Ref;
		if (Compact)
			Ar << AR_INDEX(Value);
		else
			Ar << Value;
		if (Ar.IsLoading)
		{
			// The check must come before the cast: 40000 cut to 16 bits would become -25536,
			// turning an export reference into an import reference.
			if (Value < -MAX_PACKAGE_TABLE || Value > MAX_PACKAGE_TABLE)
			{
				Ar.IsError = 1;
				Value = 0;
			}
			Ref = (SWORD)Value;
		}
	}
}

FArchive& operator<<(FArchive& Ar, ExportEntry& E)
{
	SerializeShortRef(Ar, E.ClassIndex, true);
	SerializeShortRef(Ar, E.SuperIndex, true);
	SerializeShortRef(Ar, E.PackageIndex, false);
	Ar << E.ObjectName;
	Ar << E.ObjectFlags;
	Ar << AR_INDEX(E.SerialSize);
	// The offset is in the file only for a size other than 0, so the size has to be streamed first
	// and entries vary in length.
	if (E.SerialSize != 0)
		Ar << AR_INDEX(E.SerialOffset);
	else if (Ar.IsLoading)
		E.SerialOffset = 0;
	if (Ar.IsLoading)
	{
		E.Object = nullptr;
		if (E.SerialSize < 0 || E.SerialOffset < 0)
			Ar.IsError = 1;
	}
	return Ar;
}
