#include "tests/support/PackageFixture.h"
#include "core/serialize/MemoryArchive.h"

#include <cstddef>

IMPLEMENT_CLASS_FULL(UPkgThing, "PkgTest", "PkgThing", 0, "System", &UPkgThing::StaticConstructor)

void (*UPkgThing::OnPostLoad)(UPkgThing* Thing) = nullptr;

void UPkgThing::StaticConstructor(UObject* Defaults)
{
	UClass* C = Defaults->Class;
	DeclareNativeProperty<UIntProperty>(C, "Count", offsetof(UPkgThing, Count), 0);
	DeclareNativeProperty<UStrProperty>(C, "Label", offsetof(UPkgThing, Label), 0);
	DeclareNativeProperty<UObjectProperty>(C, "Ref", offsetof(UPkgThing, Ref), 0, UObject::GetClassObject());
	DeclareNativeProperty<UNameProperty>(C, "Tag", offsetof(UPkgThing, Tag), 0);
	DeclareNativeArray<UIntProperty>(C, "Values", offsetof(UPkgThing, Values), 0);
}

void UPkgThing::PostLoad()
{
	UObject::PostLoad();
	PostLoads++;
	if (OnPostLoad)
		OnPostLoad(this);
}

namespace
{
	FMemoryFileManager* Files = nullptr;
}

FMemoryFileManager& PackageFiles()
{
	return *Files;
}

FMemoryFileManager& StartPackageSystem()
{
	// The previous manager is kept alive: a loader of the last test may
	// still hold one of its readers when the object system is dropped.
	static FMemoryFileManager Managers[2];
	static INT Current = 0;
	StopPackageSystem();
	StartObjectSystem();
	Current ^= 1;
	Managers[Current] = FMemoryFileManager();
	Files = &Managers[Current];
	GlobalFileManager = Files;
	SavingGameMode = LoadingGameMode = 0;
	UPkgThing::OnPostLoad = nullptr;
	UPkgThing::GetClassObject();
	std::string Empty = EmptyPackageFile();
	Files->SetFile("Core", Empty);
	Files->SetFile("PkgTest", Empty);
	return *Files;
}

void StopPackageSystem()
{
	// The loaders own their file readers, which live outside the engine
	// heap.
	if (ObjectSystemInitialized)
		UObject::ResetPackageLoaders(nullptr, 0, 0);
	SavingGameMode = LoadingGameMode = 0;
}

std::string EmptyPackageFile()
{
	FPackageBuilder Builder;
	return Builder.Build();
}

std::string SavePackageToFile(UObject* Package, const TCHAR* Filename, UObject* Base, DWORD TopLevelFlags)
{
	if (!UObject::SavePackage(Package, Base, TopLevelFlags, Filename))
		return std::string();
	return Files->GetFile(Filename);
}

UPkgThing* NewThing(UObject* Outer, const TCHAR* Name, INT Count)
{
	UPkgThing* Thing = (UPkgThing*)UObject::ConstructObject(UPkgThing::GetClassObject(), Outer, FName(Name), OF_Importable);
	Thing->Count = Count;
	return Thing;
}

INT FPackageBuilder::AddName(const std::string& Text, DWORD Flags)
{
	Names.push_back({Text, Flags});
	return (INT)Names.size() - 1;
}

INT FPackageBuilder::AddImport(INT ClassPackage, INT ClassName, INT PackageIndex, INT ObjectName)
{
	Imports.push_back({ClassPackage, ClassName, PackageIndex, ObjectName});
	return -(INT)Imports.size();
}

INT FPackageBuilder::AddExport(INT ClassIndex, INT PackageIndex, INT ObjectName, const std::string& Data)
{
	FExportRow Row;
	Row.ClassIndex = ClassIndex;
	Row.PackageIndex = PackageIndex;
	Row.ObjectName = ObjectName;
	Row.Data = Data;
	Exports.push_back(Row);
	return (INT)Exports.size();
}

std::string CompactBytes(INT Value)
{
	TArray<BYTE> Bytes;
	FBufferWriter Writer(Bytes);
	Writer << AR_INDEX(Value);
	return std::string((const char*)Bytes.GetData(), (size_t)Bytes.Num);
}

std::string FPackageBuilder::Build() const
{
	TArray<BYTE> Bytes;
	FBufferWriter W(Bytes);
	W.LicenseeVer = (DWORD)FileVersion >> 16;
	auto Summary = [&](INT NameOffset, INT ImportOffset, INT ExportOffset)
	{
		INT Flags = 0, Zero = 0, One = 1;
		INT NameCount = ForceNameCount >= 0 ? ForceNameCount : (INT)Names.size();
		INT ImportCount = ForceImportCount >= 0 ? ForceImportCount : (INT)Imports.size();
		INT ExportCount = ForceExportCount >= 0 ? ForceExportCount : (INT)Exports.size();
		INT Tag_ = Tag, Version = FileVersion;
		W << Tag_ << Version << Flags << NameCount << NameOffset << ExportCount << ExportOffset << ImportCount << ImportOffset;
		if ((FileVersion & 0xFFFF) >= 68)
		{
			W << Zero << Zero << Zero << Zero << One;
			W << ExportCount << NameCount;
		}
		else
		{
			W << Zero << Zero;
		}
	};
	Summary(0, 0, 0);
	INT NameOffset = W.Tell();
	for (const FNameRow& N : Names)
	{
		FString Text(N.Text.c_str());
		DWORD Flags = N.Flags;
		W << Text << Flags;
	}
	INT ImportOffset = W.Tell();
	for (const FImportRow& I : Imports)
	{
		INT A = I.ClassPackage, B = I.ClassName, C = I.PackageIndex, D = I.ObjectName;
		W << AR_INDEX(A) << AR_INDEX(B) << C << AR_INDEX(D);
	}
	std::vector<INT> Offsets;
	for (const FExportRow& E : Exports)
	{
		Offsets.push_back(W.Tell());
		W.Serialize((void*)E.Data.data(), (INT)E.Data.size());
	}
	INT ExportOffset = W.Tell();
	for (size_t i = 0; i < Exports.size(); i++)
	{
		const FExportRow& E = Exports[i];
		INT Class = E.ClassIndex, Super = E.SuperIndex, Outer = E.PackageIndex, Name = E.ObjectName;
		DWORD Flags = E.Flags;
		INT Size = E.ForceSize >= 0 ? E.ForceSize : (INT)E.Data.size();
		INT Offset = E.ForceOffset >= 0 ? E.ForceOffset : Offsets[i];
		W << AR_INDEX(Class) << AR_INDEX(Super) << Outer << AR_INDEX(Name) << Flags << AR_INDEX(Size);
		if (Size)
			W << AR_INDEX(Offset);
	}
	W.Seek(0);
	Summary(NameOffset, ImportOffset, ExportOffset);
	return std::string((const char*)Bytes.GetData(), (size_t)Bytes.Num);
}
