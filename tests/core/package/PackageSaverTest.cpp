/*
 * Checks what the package saver writes, mostly by saving objects and opening the bytes again with
 * a loader to read the export, import and name tables. The object system isn't restarted between
 * save and inspection, so the copy is opened under another package name and lives beside the
 * original. Further tests drive the saver's counters directly and make writes fail, to separate
 * saves that return false from those that end the process.
 */
#include "core/base/CoreGlobals.h"
#include "tests/support/PackageFixture.h"
#include "platform/ExitCodes.h"

#include <gtest/gtest.h>
#include <cstring>
#include <unistd.h>

namespace
{
	struct PackageSaver : public testing::Test
	{
		void SetUp() override { StartPackageSystem(); }
		void TearDown() override { StopPackageSystem(); }
	};

	// Opens a saved file for inspection (imports are not verified).
	ULinkerLoad* Inspect(const std::string& Bytes, const TCHAR* Root = "Inspected")
	{
		// Root names both the file and the package. A test that inspects a second save passes
		// another Root, since the first loader still belongs to its package.
		FString File = FString(Root) + ".u";
		PackageFiles().SetFile(*File, Bytes);
		return ULinkerLoad::CreateLoader(UObject::CreatePackage(nullptr, Root), *File, LOAD_NoVerify);
	}

	// Returns the zero-based position of the first export with that name, or INDEX_NONE.
	// References inside the tables are shifted: export 1 is written as 2 and import 1 as -2, which
	// leaves 0 free for a meaning of its own.
	INT FindExport(ULinkerLoad* Linker, const TCHAR* Name)
	{
		for (INT i = 0; i < Linker->ExportMap.Num; i++)
			if (strcmp(Linker->ExportMap[i].ObjectName.ToText(), Name) == 0)
				return i;
		return INDEX_NONE;
	}
	INT FindImport(ULinkerLoad* Linker, const TCHAR* Name)
	{
		for (INT i = 0; i < Linker->ImportMap.Num; i++)
			if (strcmp(Linker->ImportMap[i].ObjectName.ToText(), Name) == 0)
				return i;
		return INDEX_NONE;
	}

	// A writer that fails once it has taken a number of bytes.
	struct FFailingFiles : public FMemoryFileManager
	{
		// Passed to each new writer as its limit, so it must be set before the save begins.
		INT FailAfter = 40;
		INT Deleted = 0;
		struct FWriter : public FArchive
		{
			INT Pos = 0, Limit;
			explicit FWriter(INT InLimit) : Limit(InLimit) { IsSaving = 1; }
			void Serialize(void*, INT Length) override
			{
				// The data is dropped and only the position counts. With a limit of 40 a write
				// ending at 40 passes and one ending at 41 sets the error, which nothing here
				// clears again.
				Pos += Length;
				if (Pos > Limit)
					IsError = 1;
			}
			INT Tell() override { return Pos; }
			void Seek(INT InPos) override { Pos = InPos; }
		};
		FArchive* CreateFileWriter(const TCHAR*, DWORD, FOutputDevice*) override { return new FWriter(FailAfter); }
		UBOOL Delete(const TCHAR*, UBOOL, UBOOL) override
		{
			// Reports success without touching a file; the count tells the test whether the saver
			// cleaned up.
			Deleted++;
			return 1;
		}
	};
}

TEST_F(PackageSaver, WhatIsExportedAndImported)
{
	UPackage* Pkg = UObject::CreatePackage(nullptr, "Level");
	UPackage* Elsewhere = UObject::CreatePackage(nullptr, "Elsewhere");
	UPkgThing* Base = NewThing(Pkg, "Base", 1);
	// Its outer is Base, not the package, so its export entry has to refer to the entry of Base.
	UPkgThing* Child = NewThing(Base, "Child", 2);
	UPkgThing* Unreferenced = NewThing(Pkg, "Unreferenced", 3);
	UPkgThing* Outside = NewThing(Elsewhere, "Outside", 4);
	UPkgThing* Scratch = (UPkgThing*)UObject::ConstructObject(UPkgThing::GetClassObject(), Pkg, FName("Scratch"), OF_Transient);
	Base->Ref = Child;
	Child->Ref = Outside;
	Unreferenced->Ref = Scratch;
	Base->Values.AddItem(5);
	(void)Unreferenced;

	// Top-level flags 0: the base and what it reaches inside the package.
	std::string Bytes = SavePackageToFile(Pkg, "Level.u", Base, 0);
	ASSERT_FALSE(Bytes.empty());
	ULinkerLoad* Linker = Inspect(Bytes);
	ASSERT_NE(Linker, nullptr);
	EXPECT_EQ(Linker->ExportMap.Num, 2);
	INT BaseExport = FindExport(Linker, "Base");
	INT ChildExport = FindExport(Linker, "Child");
	ASSERT_NE(BaseExport, INDEX_NONE);
	ASSERT_NE(ChildExport, INDEX_NONE);
	EXPECT_EQ(FindExport(Linker, "Unreferenced"), INDEX_NONE);
	EXPECT_EQ(FindExport(Linker, "Level"), INDEX_NONE) << "the outer itself is never exported";
	EXPECT_EQ(Linker->ExportMap[BaseExport].PackageIndex, 0) << "outer is the saved package";
	EXPECT_EQ(Linker->ExportMap[ChildExport].PackageIndex, BaseExport + 1);
	INT OutsideImport = FindImport(Linker, "Outside");
	ASSERT_NE(OutsideImport, INDEX_NONE) << "referenced from outside the package: an import";
	INT ElsewhereImport = FindImport(Linker, "Elsewhere");
	ASSERT_NE(ElsewhereImport, INDEX_NONE);
	EXPECT_EQ(Linker->ImportMap[OutsideImport].PackageIndex, -(ElsewhereImport + 1)) << "imports name their outer import";
	EXPECT_STREQ(*Linker->GetImportFullName(OutsideImport), "PkgThing Elsewhere.Outside");
	EXPECT_STREQ(Linker->ImportMap[OutsideImport].ClassPackage.ToText(), "PkgTest");
	INT ClassImport = FindImport(Linker, "PkgThing");
	ASSERT_NE(ClassImport, INDEX_NONE);
	EXPECT_EQ(Linker->ExportMap[BaseExport].ClassIndex, -(ClassImport + 1));
	EXPECT_EQ(Linker->Summary.Generations.Last().ExportCount, Linker->Summary.ExportCount);
	EXPECT_EQ(Linker->Summary.Generations.Last().NameCount, Linker->Summary.NameCount);
	EXPECT_TRUE(Pkg->PackageFlags & PKG_Saved);

	// With top-level flags every importable object inside is saved; the
	// transient one is neither saved nor imported.
	Bytes = SavePackageToFile(Pkg, "Level.u", nullptr, OF_Importable);
	Linker = Inspect(Bytes, "Inspected2");
	ASSERT_NE(Linker, nullptr);
	// Base, Child and Unreferenced. Scratch is dropped although Unreferenced refers to it.
	EXPECT_EQ(Linker->ExportMap.Num, 3);
	EXPECT_EQ(FindExport(Linker, "Scratch"), INDEX_NONE);
	EXPECT_EQ(FindImport(Linker, "Scratch"), INDEX_NONE);
}

TEST_F(PackageSaver, ClassesHaveClassIndexZeroAndBytesAreStable)
{
	UPackage* Pkg = UObject::CreatePackage(nullptr, "Scripted");
	UClass* Cls = (UClass*)UObject::ConstructObject(UClass::GetClassObject(), Pkg, FName("Widget"), OF_Importable);
	Cls->Super = UObject::GetClassObject();
	FArchive Plain;
	// Link must run before the size is read and the defaults are built, and all of it before the
	// first instance is constructed.
	Cls->Link(Plain, 1);
	Cls->DefaultsSize = Cls->GetDataSize();
	Cls->Defaults = (BYTE*)ObjectPool.Malloc((DWORD)Cls->DefaultsSize);
	UObject::InitDefaultObject(Cls->Defaults, Cls, 0);
	Cls->Bind();
	UObject* Instance = UObject::ConstructObject(Cls, Pkg, FName("Marker12"), OF_Importable);
	ASSERT_NE(Instance, nullptr);
	UPkgThing* Other = NewThing(Pkg, "Marker13");
	// Marker7 is only the value of a property and names no object, so it can enter the name table
	// only through the contents of Other.
	Other->Tag = FName("Marker7");
	Other->Ref = Instance;

	std::string First = SavePackageToFile(Pkg, "Scripted.u");
	// Fails if the first save leaves marks or counts behind that change the second.
	std::string Second = SavePackageToFile(Pkg, "Scripted.u");
	ASSERT_FALSE(First.empty());
	EXPECT_EQ(First, Second) << "the same objects give the same bytes";
	EXPECT_EQ(First.compare(0, 8, std::string("\xC1\x83\x2A\x9E\x8A\x00\x18\x00", 8)), 0);

	ULinkerLoad* Linker = Inspect(First);
	ASSERT_NE(Linker, nullptr);
	INT Widget = FindExport(Linker, "Widget");
	ASSERT_NE(Widget, INDEX_NONE);
	// Zero stands for "is itself a class"; an instance refers to its class by a non-zero index.
	EXPECT_EQ(Linker->ExportMap[Widget].ClassIndex, 0);
	EXPECT_EQ(Linker->ExportMap[Widget].SuperIndex, -(FindImport(Linker, "Object") + 1));
	EXPECT_STREQ(*Linker->GetExportFullName(Widget), "Class Inspected.Widget");
	// Numbered names keep their numbers.
	INT Named = FindExport(Linker, "Marker12");
	ASSERT_NE(Named, INDEX_NONE);
	EXPECT_EQ(Linker->ExportMap[Named].ObjectName, FName("Marker12"));
	EXPECT_NE(FindExport(Linker, "Marker13"), INDEX_NONE);
	bool HasMarker7 = false;
	for (INT i = 0; i < Linker->NameMap.Num; i++)
		HasMarker7 = HasMarker7 || Linker->NameMap[i] == FName("Marker7");
	EXPECT_TRUE(HasMarker7);

	// Without the licensee switch the file says version 0x8A only.
	USystem* System = (USystem*)UObject::ConstructObject(USystem::GetClassObject(), UObject::GetTransientPackage(), FName("Sys"));
	GlobalSystem = System;
	System->LicenseeMode = 0;
	std::string Plainer = SavePackageToFile(Pkg, "Scripted.u");
	GlobalSystem = nullptr;
	// Compares the four bytes after the first four. The explicit length keeps the zero bytes in
	// the expected string.
	EXPECT_EQ(Plainer.compare(4, 4, std::string("\x8A\x00\x00\x00", 4)), 0);
	Linker = Inspect(Plainer, "Inspected3");
	ASSERT_NE(Linker, nullptr);
	EXPECT_EQ(Linker->LicenseeVer, 0);
}

TEST_F(PackageSaver, CountersStopAtTheLimit)
{
	FName Busy("Busy", FNAME_Add);
	UObject* Memory = UObject::AllocateObject(ULinkerSave::GetClassObject(), UObject::GetTransientPackage(), FName(), 0, nullptr, GlobalError);
	// Constructed by hand in allocated object memory, without a package, so that the counters can
	// be called without a real save. It is therefore ended with DeleteObject.
	ULinkerSave* Linker = ::new (Memory) ULinkerSave(nullptr, "Counted.u");
	UPkgThing* Thing = NewThing(UObject::GetTransientPackage(), "Thing");
	// The table is indexed by object index, so it needs Index + 1 entries to hold the one for
	// Thing.
	Linker->ObjectIndices.AddZeroed(Thing->Index + 1);
	// Runs well past 32767, the largest signed 16-bit value. Without the stop, a 16-bit counter
	// would turn negative.
	for (INT i = 0; i < 40000; i++)
	{
		Linker->MarkName(Busy, OF_TagExp, true);
		Linker->CountObject(Thing);
	}
	EXPECT_EQ(Linker->NameIndices[Busy.GetIndex()], 32767);
	EXPECT_EQ(*Linker->NameSlots.Find(Busy), 32767);
	EXPECT_EQ(Linker->ObjectIndices[Thing->Index], 32767);
	EXPECT_TRUE(Busy.HasAnyFlags(OF_TagExp));
	Linker->DeleteObject();
}

TEST_F(PackageSaver, WriteErrorsAndOversizedTablesAreReported)
{
	UPackage* Pkg = UObject::CreatePackage(nullptr, "Failing");
	for (INT i = 0; i < 20; i++)
		NewThing(Pkg, "Thing", i)->Label = "some text to write";
	FFailingFiles Failing;
	FFileManager* Saved = GlobalFileManager;
	// Failing lives on the stack, so the old manager must be back before the test ends. The checks
	// in between are EXPECTs, which don't leave the test early.
	GlobalFileManager = &Failing;
	EXPECT_FALSE(UObject::SavePackage(Pkg, nullptr, OF_Importable, "Failing.u"));
	EXPECT_EQ(Failing.Deleted, 1) << "the broken file is removed";
	GlobalFileManager = Saved;

	// More exports than 16-bit references reach: refused before any write.
	UPackage* Big = UObject::CreatePackage(nullptr, "Big");
	// One more than 32767.
	for (INT i = 0; i < 32768; i++)
	{
		// Letters only: names with digits share one hash bucket.
		TCHAR Name[8] = {'P', (TCHAR)('a' + i % 26), (TCHAR)('a' + i / 26 % 26), (TCHAR)('a' + i / 676 % 26), (TCHAR)('a' + i / 17576), 0};
		UObject::ConstructObject(UPackage::GetClassObject(), Big, FName(Name), OF_Importable);
	}
	EXPECT_FALSE(UObject::SavePackage(Big, nullptr, OF_Importable, "Big.u"));
	EXPECT_FALSE(PackageFiles().HasFile("Big.u"));
}

TEST_F(PackageSaver, MissingWriterStops)
{
	UPackage* Pkg = UObject::CreatePackage(nullptr, "NoWriter");
	NewThing(Pkg, "Thing");
	// Getting no writer at all is fatal, unlike an error during writing, which makes SavePackage
	// return false. The exit is checked in a child process, with standard output sent to the
	// stream that is searched.
	PackageFiles().FailWrites = true;
	EXPECT_EXIT({ dup2(2, 1); UObject::SavePackage(Pkg, nullptr, OF_Importable, "NoWriter.u"); },
		testing::ExitedWithCode(EXIT_CODE_FATAL_ERROR), "OpenFailed: NoWriter.u");
}
