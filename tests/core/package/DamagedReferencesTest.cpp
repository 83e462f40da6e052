// Package data that names the wrong objects: a property built on an object
// of another kind, a field chain that runs through an export the loader
// does not make, objects whose data comes after the file was found damaged,
// and an export that would make a native class's object again from another
// class's data. Each file is refused or loads without the damaged part, and
// nothing of it is laid out on the wrong object.
#include "core/base/CoreGlobals.h"
#include "core/base/FatalError.h"
#include "core/object/ObjectLoading.h"
#include "devkit/script/ScriptBuilder.h"
#include "tests/support/PackageExports.h"
#include "tests/support/PackageFixture.h"

#include <gtest/gtest.h>
#include <cstring>
#include <string>

namespace
{
	struct DamagedReferences : public testing::Test
	{
		void SetUp() override { StartPackageSystem(); }
		void TearDown() override { StopPackageSystem(); }
	};

	ULinkerLoad* LoaderOfFile(const TCHAR* File)
	{
		for (INT i = 0; i < PackageLoaders.Num; i++)
			if (StrCompareNoCase(*PackageLoaders[i]->Filename, File) == 0)
				return PackageLoaders[i];
		return nullptr;
	}

	bool InChain(UStruct* Struct, const TCHAR* Name)
	{
		for (UField* F = Struct ? Struct->FirstChild : nullptr; F; F = F->Next)
			if (strcmp(F->GetName(), Name) == 0)
				return true;
		return false;
	}
}

// A property's enum, class, element, struct or function that names an
// object of another kind (a struct property naming itself, as a changed
// bit of its reference does) marks the property's data as not read: the
// file is named with the property, and the class does not lay it out.
TEST_F(DamagedReferences, BuiltOnObjectsOfTheWrongKindAreRefused)
{
	UPackage* Pkg = UObject::CreatePackage(nullptr, "Refs");
	UStruct* Plain = MakeStruct(Pkg, "Plain");
	AddProperty<UIntProperty>(Plain, "X");
	LinkStruct(Plain);
	UClass* Holder = MakeScriptClass(Pkg, "Holder", UObject::GetClassObject());
	AddStructProperty(Holder, "AStruct", Plain);
	AddProperty<UObjectProperty>(Holder, "AnObject")->ObjectClass = UObject::GetClassObject();
	UClassProperty* AClass = AddProperty<UClassProperty>(Holder, "AClass");
	AClass->ObjectClass = UClass::GetClassObject();
	AClass->BaseClass = UObject::GetClassObject();
	AddArrayProperty(Holder, "AnArray", UIntProperty::GetClassObject());
	AddProperty<UByteProperty>(Holder, "AByte");
	UFunction* Act = MakeFunction(Holder, "Act");
	LinkFunction(Act);
	AddProperty<UDelegateProperty>(Holder, "ADelegate")->SignatureFunction = Act;
	FinishScriptClass(Holder);
	Plain->Flags |= OF_Importable;
	Holder->Flags |= OF_Importable;
	const std::string Saved = SavePackageToFile(Pkg, "Refs.u");
	ASSERT_FALSE(Saved.empty());
	auto Ref = [&Saved](const char* Name) { return FindExportNamed(Saved, Name) + 1; };

	// The reference each property is built on is the last thing of its
	// data; each case points it at another export (all of them take one
	// byte in this small file).
	const struct
	{
		const char* Property;
		const char* Kind;
		const char* Target;
	} Cases[] = {
		{"AStruct", "StructProperty", "AStruct"},
		{"AStruct", "StructProperty", "Act"},
		{"AnObject", "ObjectProperty", "Plain"},
		{"AClass", "ClassProperty", "AByte"},
		{"AnArray", "ArrayProperty", "Plain"},
		{"AByte", "ByteProperty", "Holder"},
		{"ADelegate", "DelegateProperty", "Plain"},
	};
	for (const auto& C : Cases)
	{
		SCOPED_TRACE(std::string(C.Property) + " naming " + C.Target);
		std::string Bytes = Saved;
		const INT Index = FindExportNamed(Bytes, C.Property);
		ASSERT_GE(Index, 0) << "the file holds the property";
		const FExportBytes E = ReadExportBytes(Bytes)[(size_t)Index];
		const std::string Target = CompactBytes(Ref(C.Target));
		ASSERT_EQ(Target.size(), 1u);
		Bytes[(size_t)(E.Offset + E.Size - 1)] = Target[0];

		StartPackageSystem();
		PackageFiles().SetFile("Refs.u", Bytes);
		EXPECT_EQ(UObject::LoadPackage(nullptr, "Refs.u", LOAD_Forgiving), nullptr);
		ULinkerLoad* Linker = LoaderOfFile("Refs.u");
		ASSERT_NE(Linker, nullptr);
		const std::string Fault = *Linker->DescribeFault();
		EXPECT_NE(Fault.find(std::string("the data of ") + C.Kind + " Refs.Holder." + C.Property + " does not read"), std::string::npos) << Fault;
		UClass* Loaded = FindObject<UClass>(nullptr, "Refs.Holder");
		EXPECT_FALSE(InChain(Loaded, C.Property)) << "nothing of it is laid out";
		if (UProperty* Bad = FindObject<UProperty>(nullptr, (std::string("Refs.Holder.") + C.Property).c_str()))
		{
			EXPECT_EQ(Bad->Offset, INDEX_NONE);
		}
	}
}

// A chain of fields that runs through an export the loader does not make
// (its flags share no load context with the boot's) ends there: the
// properties behind it are not laid out and have no place at all, so that
// no access through them lands in the object's header.
TEST_F(DamagedReferences, PropertiesBehindAnExportThatIsNotMadeHaveNoPlace)
{
	UPackage* Pkg = UObject::CreatePackage(nullptr, "Cut");
	UClass* Holder = MakeScriptClass(Pkg, "Holder", UObject::GetClassObject());
	AddProperty<UIntProperty>(Holder, "A");
	AddProperty<UIntProperty>(Holder, "B");
	AddProperty<UIntProperty>(Holder, "C");
	FinishScriptClass(Holder);
	Holder->Flags |= OF_Importable;
	std::string Bytes = SavePackageToFile(Pkg, "Cut.u");
	const INT B = FindExportNamed(Bytes, "B");
	ASSERT_GE(B, 0);
	const DWORD Flags = OF_Importable;
	memcpy(&Bytes[ReadExportBytes(Bytes)[(size_t)B].FlagsAt], &Flags, 4);

	StartPackageSystem();
	PackageFiles().SetFile("Cut.u", Bytes);
	ASSERT_NE(UObject::LoadPackage(nullptr, "Cut.u", 0), nullptr) << "an export outside the load context is no damage";
	UClass* Loaded = FindObject<UClass>(nullptr, "Cut.Holder");
	ASSERT_NE(Loaded, nullptr);
	EXPECT_TRUE(InChain(Loaded, "A"));
	EXPECT_FALSE(InChain(Loaded, "C"));
	EXPECT_EQ(FindObject<UProperty>(nullptr, "Cut.Holder.B"), nullptr);
	UProperty* C = (UProperty*)ULinkerLoad::CreateMarker;
	for (INT i = 0; i < ObjectTable.Num; i++)
		if (ObjectTable[i] && ObjectTable[i]->GetOuter() == Loaded && strcmp(ObjectTable[i]->GetName(), "C") == 0)
			C = (UProperty*)ObjectTable[i];
	if (C != (UProperty*)ULinkerLoad::CreateMarker)
	{
		EXPECT_EQ(C->Offset, INDEX_NONE);
	}
}

// Objects whose data would be read after their file was found damaged keep
// their class's defaults instead of zeros and are marked unread; a package
// that imports one finds none.
TEST_F(DamagedReferences, ObjectsDueAfterTheDamageStayUnreadAndOutOfUse)
{
	FPackageBuilder P;
	const INT Core = P.AddName("Core"), Package = P.AddName("Package"), Class = P.AddName("Class");
	const INT PkgTest = P.AddName("PkgTest"), PkgThing = P.AddName("PkgThing"), Count = P.AddName("Count");
	const INT Thing = P.AddImport(Core, Class, P.AddImport(Core, Package, 0, PkgTest), PkgThing);
	// A's Count claims more bytes than A holds; B's reads.
	P.AddExport(Thing, 0, P.AddName("A"), CompactBytes(Count) + "\x22\x01");
	P.AddExport(Thing, 0, P.AddName("B"), CompactBytes(Count) + std::string("\x22\x05\x00\x00\x00", 5) + CompactBytes(0));
	PackageFiles().SetFile("Broken.u", P.Build());
	UPkgThing::GetClassObject();
	((UPkgThing*)UPkgThing::GetClassObject()->Defaults)->Count = 7;
	EXPECT_EQ(UObject::LoadPackage(nullptr, "Broken.u", LOAD_Forgiving), nullptr);
	UPkgThing* B = FindObject<UPkgThing>(nullptr, "Broken.B");
	ASSERT_NE(B, nullptr);
	EXPECT_TRUE(B->GetFlags() & OF_DataUnread);
	EXPECT_EQ(B->Count, 7) << "the defaults, not zeros";
	EXPECT_TRUE(IsObjectDataUnread(B));

	FPackageBuilder U;
	const INT UCore = U.AddName("Core"), UPackageName = U.AddName("Package"), UClassName = U.AddName("Class");
	const INT UThing = U.AddImport(UCore, UClassName, U.AddImport(UCore, UPackageName, 0, U.AddName("PkgTest")), U.AddName("PkgThing"));
	const INT Broken = U.AddImport(UCore, UPackageName, 0, U.AddName("Broken"));
	const INT ImportB = U.AddImport(U.AddName("PkgTest"), U.AddName("PkgThing"), Broken, U.AddName("B"));
	U.AddExport(UThing, 0, U.AddName("User"), CompactBytes(U.AddName("Ref")) + "\x05" + CompactBytes(ImportB) + CompactBytes(0));
	PackageFiles().SetFile("User.u", U.Build());
	ASSERT_NE(UObject::LoadPackage(nullptr, "User.u", LOAD_Forgiving), nullptr);
	UPkgThing* User = FindObject<UPkgThing>(nullptr, "User.User");
	ASSERT_NE(User, nullptr);
	EXPECT_EQ(User->Ref, nullptr) << "an unread object is none to its importers";
}

// An export that would make an object of its name again as another class's
// script part (a damaged name table turning Object's part into Class's)
// leaves the native class as it is and marks the file damaged.
TEST_F(DamagedReferences, ANativeClassIsNotMadeAgainFromAnotherClassesPart)
{
	FPackageBuilder P;
	const INT Core = P.AddName("Core"), Package = P.AddName("Package"), Class = P.AddName("Class");
	const INT CorePackage = P.AddImport(Core, Package, 0, Core);
	// PkgTest.PkgThing (a native class below Object) as the part of a class
	// whose parent is Core.Field.
	FPackageBuilder::FExportRow Row;
	Row.ClassIndex = 0;
	Row.SuperIndex = P.AddImport(Core, Class, CorePackage, P.AddName("Field"));
	Row.PackageIndex = 0;
	Row.ObjectName = P.AddName("PkgThing");
	P.Exports.push_back(Row);
	PackageFiles().SetFile("PkgTest.u", P.Build());
	UClass* Native = UPkgThing::GetClassObject();
	UStruct* NativeParent = Native->GetSuperStruct();
	const INT Size = Native->GetDataSize();
	UObject::LoadPackage(UObject::CreatePackage(nullptr, "PkgTest"), "PkgTest.u", LOAD_Forgiving);
	ULinkerLoad* Linker = LoaderOfFile("PkgTest.u");
	ASSERT_NE(Linker, nullptr);
	EXPECT_TRUE(Linker->IsError);
	EXPECT_EQ(Native->GetSuperStruct(), NativeParent);
	EXPECT_EQ(Native->GetDataSize(), Size);
	EXPECT_TRUE(Native->IsA(UClass::GetClassObject()));
}

// A native class whose script part does not read has no layout to make an
// object of: native code that asks for one gets none, with the file named
// as a warning, and the error device (whose report ends the game and keeps
// deleted objects in the table) hears nothing.
TEST_F(DamagedReferences, NoObjectIsMadeOfANativeClassWhosePartDidNotRead)
{
	FPackageBuilder P;
	const INT Core = P.AddName("Core"), Package = P.AddName("Package"), Class = P.AddName("Class");
	FPackageBuilder::FExportRow Row;
	Row.ClassIndex = 0;
	Row.SuperIndex = P.AddImport(Core, Class, P.AddImport(Core, Package, 0, Core), P.AddName("Object"));
	Row.PackageIndex = 0;
	Row.ObjectName = P.AddName("PkgThing");
	P.Exports.push_back(Row);
	PackageFiles().SetFile("PkgTest.u", P.Build());
	UClass* Native = UPkgThing::GetClassObject();
	UObject::LoadPackage(UObject::CreatePackage(nullptr, "PkgTest"), "PkgTest.u", LOAD_Forgiving);
	ASSERT_TRUE(IsClassDataUnread(Native)) << "the class's part holds no data";

	struct FWarnings : public FFeedbackContext
	{
		std::string Text;
		void Serialize(const TCHAR* Line, EName) override { Text += Line; }
		UBOOL YesNo(const TCHAR*) override { return 0; }
	} Warnings;
	FFeedbackContext* Saved = GlobalWarn;
	GlobalWarn = &Warnings;
	UObject* Made = UObject::ConstructObject(Native, UObject::GetTransientPackage(), FName());
	GlobalWarn = Saved;
	EXPECT_EQ(Made, nullptr);
	EXPECT_FALSE(CriticalError);
	EXPECT_NE(Warnings.Text.find("No PkgThing is made: PkgTest.u is damaged"), std::string::npos) << Warnings.Text;
}
