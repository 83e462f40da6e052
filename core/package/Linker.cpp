/*
 * Gives the loader and the saver their shared view of a package's tables: it reports them to
 * archives and turns signed table references into names and dotted paths. A reference above 0
 * means export n - 1, one below 0 means import -n - 1, and 0 means none. The lookups work on the
 * tables alone and create no objects, so they can describe entries that were not made.
 */
#include "core/package/Linker.h"
#include "core/object/CoreClasses.h"
#include "core/base/CoreGlobals.h"

IMPLEMENT_CLASS(ULinker, "Core", "Linker", CF_Transient)
IMPLEMENT_CLASS(ULinkerLoad, "Core", "LinkerLoad", CF_Transient)
IMPLEMENT_CLASS(ULinkerSave, "Core", "LinkerSave", CF_Transient)

ULinker::ULinker(UObject* InRoot, const TCHAR* InFilename)
	: LinkerRoot(InRoot),
	  Success(LINKER_Constructed),
	  Filename(InFilename ? InFilename : ""),
	  ContextFlags(SelectorContextFlags())
{
}

// With neither selector set this gives 0, and as admission tests for a shared bit, the loader then
// admits no name or export.
DWORD ULinker::SelectorContextFlags()
{
	return (LoadSelectorA ? (DWORD)OF_LoadContextA : 0u) | (LoadSelectorB ? (DWORD)OF_LoadContextB : 0u);
}

void ULinker::Serialize(FArchive& Ar)
{
	UObject::Serialize(Ar);
	const SQWORD Extra = (!Ar.IsLoading && !Ar.IsSaving) ? 12 : 0;
	Ar.CountBytes((SQWORD)ImportMap.Num * 28 + Extra, (SQWORD)ImportMap.Max * 28 + Extra);
	Ar.CountBytes((SQWORD)ExportMap.Num * 28 + Extra, (SQWORD)ExportMap.Max * 28 + Extra);
	Ar << NameMap;
	Ar.SerializeObjectRef(LinkerRoot);
	for (INT i = 0; i < ExportMap.Num; i++)
		Ar << ExportMap[i].ObjectName;
	for (INT i = 0; i < ImportMap.Num; i++)
	{
		// The cast reuses the pointer's own storage, so it holds only while the UObject part sits
		// at the start of a loader.
		Ar.SerializeObjectRef((UObject*&)ImportMap[i].SourceLinker);
		Ar << ImportMap[i].ClassPackage << ImportMap[i].ClassName;
	}
}

FString ULinker::GetImportFullName(INT ImportIndex)
{
	if (ImportIndex < 0 || ImportIndex >= ImportMap.Num)
		return FString("None");
	FString Path;
	// Here an import keeps its outer as a name, not an index, so the path has at most one outer
	// level.
	if (IsSavedGameFormat())
	{
		FName Outer = ImportMap[ImportIndex].GetOuterName();
		if (!Outer.IsNone())
		{
			Path = Outer.ToText();
			Path += ".";
		}
		Path += ImportMap[ImportIndex].ObjectName.ToText();
	}
	else
	{
		// The chain from the import up to its package; the tables were
		// checked for loops when they were read, and the walk is bounded
		// all the same.
		INT Chain[MAX_PACKAGE_OUTER_DEPTH + 1];
		INT Count = 0;
		// PackageIndex -3 leads to entry 2; 0 ends the chain. The Count test also keeps the writes
		// inside Chain.
		for (INT i = ImportIndex; i >= 0 && i < ImportMap.Num && Count <= MAX_PACKAGE_OUTER_DEPTH;)
		{
			Chain[Count++] = i;
			INT Outer = ImportMap[i].PackageIndex;
			i = Outer < 0 ? -Outer - 1 : INDEX_NONE;
		}
		// Chain runs from the import outwards, so it is read backwards to put the package first.
		for (INT c = Count - 1; c >= 0; c--)
		{
			Path += ImportMap[Chain[c]].ObjectName.ToText();
			if (c)
				Path += ".";
		}
	}
	FString Result(ImportMap[ImportIndex].ClassName.ToText());
	Result += " ";
	Result += Path;
	return Result;
}

FString ULinker::GetExportFullName(INT ExportIndex, const TCHAR* RootPath)
{
	if (ExportIndex < 0 || ExportIndex >= ExportMap.Num)
		return FString("None");
	INT Chain[MAX_PACKAGE_OUTER_DEPTH + 1];
	INT Count = 0;
	for (INT i = ExportIndex; i >= 0 && i < ExportMap.Num && Count <= MAX_PACKAGE_OUTER_DEPTH;)
	{
		Chain[Count++] = i;
		INT Outer = ExportMap[i].PackageIndex;
		i = Outer > 0 ? Outer - 1 : INDEX_NONE;
	}
	FString Result(GetExportClassName(ExportIndex).ToText());
	Result += " ";
	Result += RootPath ? RootPath : UObject::PathNameOf(LinkerRoot);
	for (INT c = Count - 1; c >= 0; c--)
	{
		Result += ".";
		Result += ExportMap[Chain[c]].ObjectName.ToText();
	}
	return Result;
}

FName ULinker::GetReferenceName(INT Index) const
{
	if (Index < 0)
		return -Index - 1 < ImportMap.Num ? ImportMap[-Index - 1].ObjectName : FName();
	if (Index > 0)
		return Index - 1 < ExportMap.Num ? ExportMap[Index - 1].ObjectName : FName();
	return FName();
}

FName ULinker::GetExportClassName(INT ExportIndex)
{
	if (ExportIndex < 0 || ExportIndex >= ExportMap.Num)
		return FName();
	const INT ClassIndex = ExportMap[ExportIndex].ClassIndex;
	// Class reference 0 marks an export that is itself a class.
	return ClassIndex ? GetReferenceName(ClassIndex) : FName(NAME_Class);
}

// The loader hashes exports by this name and compares it again on lookup, so its result must stay
// the same once the hash is built.
FName ULinker::GetExportClassPackage(INT ExportIndex)
{
	if (ExportIndex < 0 || ExportIndex >= ExportMap.Num)
		return FName();
	INT ClassIndex = ExportMap[ExportIndex].ClassIndex;
	if (ClassIndex < 0)
	{
		if (-ClassIndex - 1 >= ImportMap.Num)
			return FName();
		const ImportEntry& ClassImport = ImportMap[-ClassIndex - 1];
		if (LoadingGameMode)
			return ClassImport.GetOuterName();
		INT Outer = ClassImport.PackageIndex;
		return Outer < 0 && -Outer - 1 < ImportMap.Num ? ImportMap[-Outer - 1].ObjectName : FName();
	}
	// The class is an export of this same file, so its package is the root.
	if (ClassIndex > 0)
		return LinkerRoot ? LinkerRoot->GetFName() : FName();
	return FName(NAME_Core);
}
