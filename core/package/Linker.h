#pragma once
#include "core/package/PackageFormat.h"

// The common base of the package loader and the package saver: one package
// file's summary and tables.
class ULinker : public UObject
{
	DECLARE_CLASS(ULinker, UObject, UObject)
public:
	// The package the file belongs to (may be null).
	UObject* LinkerRoot = nullptr;
	PackageSummary Summary;
	// The name table in file order; None where a name was not admitted.
	TArray<FName> NameMap;
	TArray<ImportEntry> ImportMap;
	TArray<ExportEntry> ExportMap;
	// The export objects in export order once the loaders are sealed.
	TArray<UObject*> ExportObjects;
	// LINKER_Constructed once the base is built, 1 once the loader or saver
	// has finished its construction.
	INT Success = 0;
	FString Filename;
	// Flags that a name or export must share a bit with to be admitted.
	DWORD ContextFlags = 0;

	static constexpr INT LINKER_Constructed = 123456;

	ULinker() {}
	ULinker(UObject* InRoot, const TCHAR* InFilename);

	// The reference walk: tables, names, the root and the source loaders.
	void Serialize(FArchive& Ar) override;
	virtual UBOOL HasStructExports() { return 0; } // 23

	// Class name, a blank and the dotted outer chain of an import.
	FString GetImportFullName(INT ImportIndex);
	// Class name, a blank, the root path and the dotted outer chain of an
	// export; the root path is that of LinkerRoot when none is given.
	FString GetExportFullName(INT ExportIndex, const TCHAR* RootPath = nullptr);
	// The name of the import (Index below 0) or export (above 0) that a
	// package reference names, without making anything; none for 0 or an
	// index past the tables.
	FName GetReferenceName(INT Index) const;
	// The name of an export's class and of its class's package.
	FName GetExportClassName(INT ExportIndex);
	FName GetExportClassPackage(INT ExportIndex);

protected:
	// The context flags of the start-up selectors.
	static DWORD SelectorContextFlags();
};
