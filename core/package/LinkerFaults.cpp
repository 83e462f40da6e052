// What a package loader found damaged, in words, and the file to blame.
#include "core/package/LinkerLoad.h"
#include "core/object/CoreClasses.h"
#include "core/object/ObjectLoading.h"

bool ULinkerLoad::ExportRefused(INT ExportIndex) const
{
	return IsError && ExportIndex >= 0 && ExportIndex < ExportMap.Num && !ExportMap[ExportIndex].Object;
}

const TCHAR* ULinkerLoad::FaultFile()
{
	if (!IsError)
		return nullptr;
	if (FaultExport >= 0 && FaultExport < ExportMap.Num)
	{
		// The export's class as it was found, without making anything.
		const INT Ref = ExportMap[FaultExport].ClassIndex;
		UObject* Class = ExportMap[FaultExport].Object ? ExportMap[FaultExport].Object->GetClass()
			: Ref < 0 && -Ref - 1 < ImportMap.Num      ? ImportMap[-Ref - 1].Object
			: Ref > 0 && Ref - 1 < ExportMap.Num       ? ExportMap[Ref - 1].Object
													   : nullptr;
		if (Class && Class->IsA(UClass::GetClassObject()))
			if (const TCHAR* File = DamagedClassPackageFile((UClass*)Class))
				return File;
		// Or a package this file imports from, or one those import from,
		// found damaged.
		TArray<ULinkerLoad*> Reached;
		Reached.AddItem(this);
		for (INT r = 0; r < Reached.Num; r++)
		{
			const TArray<ImportEntry>& Imports = Reached[r]->ImportMap;
			for (INT i = 0; i < Imports.Num; i++)
			{
				if (Imports[i].PackageIndex != 0)
					continue;
				UObject* Package = UObject::FindObjectByFName(UPackage::GetClassObject(), nullptr, Imports[i].ObjectName, 0);
				const TCHAR* File = DamagedPackageFile(Package);
				if (File && StrCompareNoCase(File, *Filename) != 0)
					return File;
				for (INT l = 0; Package && l < PackageLoaders.Num; l++)
					if (PackageLoaders[l]->LinkerRoot == Package && !Reached.ContainsItem(PackageLoaders[l]))
						Reached.AddItem(PackageLoaders[l]);
			}
		}
	}
	return *Filename;
}

FString ULinkerLoad::DescribeFault()
{
	if (FaultExport >= 0 && FaultExport < ExportMap.Num)
	{
		// Data that does not read because its class came from a damaged
		// file names that file.
		const TCHAR* ClassFile = FaultFile();
		if (ClassFile && StrCompareNoCase(ClassFile, *Filename) != 0)
			return FString::Printf("%s: the data of %s does not read, as it needs %s, which is damaged; nothing more is "
								   "loaded from it",
				*Filename, *GetExportFullName(FaultExport), ClassFile);
		return FString::Printf("%s is damaged: the data of %s does not read; nothing more is loaded from it", *Filename,
			*GetExportFullName(FaultExport));
	}
	return FString::Printf("%s is damaged: its data does not read; nothing more is loaded from it", *Filename);
}
