/*
 * Builds small packages in code, saves them to bytes, loads those bytes again and compares the
 * result with what was built. The usual path is to create objects, call SavePackageToFile, call
 * StartPackageSystem a second time so that old objects can't answer for loaded ones, register the
 * bytes with SetFile, then load and check. What must outlive the restart is kept as strings and
 * byte vectors, not as pointers. The two saved-game tests keep their level alive instead and send
 * the bytes through a core host. GlobalSystem and the saving and loading modes are put back right
 * after the call that needs them, before an ASSERT can leave the test.
 */
#include "core/base/CoreGlobals.h"
#include "core/base/CoreHost.h"
#include "core/script/ScriptTokens.h"
#include "tests/support/PackageFixture.h"
#include "platform/ExitCodes.h"
#include "platform/MemoryMap.h"

#include <gtest/gtest.h>
#include <cstring>
#include <string>
#include <unistd.h>
#include <vector>

namespace
{
	struct PackageRoundTrip : public testing::Test
	{
		void SetUp() override { StartPackageSystem(); }
		void TearDown() override
		{
			StopPackageSystem();
			// The hosts installed by the saved-game tests are function-local statics, so the
			// pointer stays valid until it is dropped here and can't reach the next test.
			SetCoreHost(nullptr);
			// The hook is static and would otherwise run in the loads of later tests.
			UPkgThing::OnPostLoad = nullptr;
		}
	};

	// Builds a script class from code: fields are chained in the order
	// they are added.
	struct FScriptClass
	{
		UClass* Class = nullptr;
		// Address of the link the next field goes into: first Class->FirstChild, afterwards the
		// Next of the field added last. The first field therefore needs no special case.
		UField** Tail = nullptr;
		FArchive Plain;

		FScriptClass(UObject* Outer, const TCHAR* Name)
		{
			Class = (UClass*)UObject::ConstructObject(UClass::GetClassObject(), Outer, FName(Name), OF_Importable);
			Class->Super = UObject::GetClassObject();
			Tail = &Class->FirstChild;
		}
		// Owner decides what happens to the new field. A field of the class itself joins the
		// chain; a field owned by a container property is only created, and the caller has to
		// store it, as with ElementProperty, KeyProperty and ValueProperty.
		template<class T> T* Add(UObject* Owner, const TCHAR* Name)
		{
			T* Field = (T*)UObject::ConstructObject(T::GetClassObject(), Owner, FName(Name), OF_Importable);
			if (Owner == Class)
			{
				*Tail = Field;
				Tail = &Field->Next;
			}
			return Field;
		}
		// Call it after the last Add and before constructing an object of the class. Link has to
		// come first, as GetDataSize then gives the size of the defaults block that
		// InitDefaultObject fills. A field added later would have no place in that layout.
		void Finish()
		{
			Class->Link(Plain, 1);
			Class->DefaultsSize = Class->GetDataSize();
			Class->Defaults = (BYTE*)ObjectPool.Malloc((DWORD)Class->DefaultsSize);
			UObject::InitDefaultObject(Class->Defaults, Class, 0);
			Class->Bind();
		}
	};

	// Finds a property by name and views the object's bytes at its offset as T. T isn't checked
	// against the property, so it must match the storage: a bool is read as DWORD and masked with
	// its ValueBit. Element steps through a static array, so element 2 lies at Offset + 2 *
	// ElementBytes. Property must exist in Class.
	template<class T> T& At(UObject* Object, UClass* Class, const TCHAR* Property, INT Element = 0)
	{
		UProperty* P = FindField<UProperty>(Class, Property);
		EXPECT_NE(P, nullptr) << Property;
		return *(T*)((BYTE*)Object + P->Offset + Element * P->ElementBytes);
	}

	// Where the hand-made code holds object and name operands.
	struct FOperand
	{
		INT Offset;
		bool IsName;
		std::string Meaning; // the object's path name or the name's text
	};

	// Holds the code as it was built, plus the place and meaning of each operand. Object and name
	// values belong to the object system that made them, so the bytes alone can't be compared
	// after a restart; the recorded text lets Resolved compute the values anew.
	struct FExpectedScript
	{
		std::vector<BYTE> Bytes;
		std::vector<FOperand> Operands;
		void Byte(BYTE B) { Bytes.push_back(B); }
		void Word(DWORD W)
		{
			// Lowest byte first: 0x11223344 is stored as 44 33 22 11. This agrees with the memcpy
			// in Resolved on a little-endian host.
			for (INT i = 0; i < 4; i++) Bytes.push_back((BYTE)(W >> (8 * i)));
		}
		void Object(UObject* O)
		{
			// Recorded before Word appends anything, so that Offset is the position of the
			// operand's first byte.
			Operands.push_back({(INT)Bytes.size(), false, UObject::PathNameOf(O)});
			Word(PlatformAddr32(O));
		}
		void Name(FName N)
		{
			Operands.push_back({(INT)Bytes.size(), true, N.ToText()});
			Word(NameToValue(N));
		}
		// The code as the running system must hold it: every operand
		// re-resolved by its meaning.
		std::vector<BYTE> Resolved(UObject* Root) const
		{
			// Works on a copy, so Bytes keeps the values of the system that built the code.
			std::vector<BYTE> Out = Bytes;
			for (const FOperand& Op : Operands)
			{
				DWORD Value;
				if (Op.IsName)
					Value = NameToValue(FName(Op.Meaning.c_str(), FNAME_Find));
				else
				{
					UObject* O = UObject::FindObjectByName(UObject::GetClassObject(), ANY_PACKAGE, Op.Meaning.c_str());
					EXPECT_NE(O, nullptr) << Op.Meaning;
					Value = PlatformAddr32(O);
				}
				// The new value has the same four bytes as the old one, so the offsets of later
				// operands stay right.
				memcpy(Out.data() + Op.Offset, &Value, 4);
			}
			(void)Root;
			return Out;
		}
	};

	// Builds and saves a package with a script class, a function with code, the instance Other
	// left at its defaults and the instance Thing with changed values. Script is filled on the way
	// and serves as the expectation later. The objects stay alive after the return, which lets the
	// caller save the same package once more.
	std::string SaveHolderPackage(FExpectedScript& Script)
	{
		UPackage* Pkg = UObject::CreatePackage(nullptr, "RoundTrip");
		FScriptClass S(Pkg, "Holder");

		// Pair is owned by the class but not chained among its fields; the loaded test reaches it
		// through StructType of StructValue.
		UStruct* Pair = (UStruct*)UObject::ConstructObject(UStruct::GetClassObject(), S.Class, FName("Pair"), OF_Importable);
		UIntProperty* PairA = (UIntProperty*)UObject::ConstructObject(UIntProperty::GetClassObject(), Pair, FName("A"), OF_Importable);
		UStrProperty* PairB = (UStrProperty*)UObject::ConstructObject(UStrProperty::GetClassObject(), Pair, FName("B"), OF_Importable);
		// Chained by hand, because Add chains only fields whose owner is the class.
		Pair->FirstChild = PairA;
		PairA->Next = PairB;
		// Linked before S.Finish, so that the size of Pair is settled when the class lays out
		// StructValue.
		Pair->Link(S.Plain, 1);

		S.Add<UByteProperty>(S.Class, "ByteValue");
		UIntProperty* IntValue = S.Add<UIntProperty>(S.Class, "IntValue");
		// Three bools in a row: later A and C are set and B is left clear, which shows whether a
		// bit spills over to its neighbour.
		S.Add<UBoolProperty>(S.Class, "BoolA");
		S.Add<UBoolProperty>(S.Class, "BoolB");
		S.Add<UBoolProperty>(S.Class, "BoolC");
		S.Add<UFloatProperty>(S.Class, "FloatValue");
		S.Add<UObjectProperty>(S.Class, "ObjectValue")->ObjectClass = UObject::GetClassObject();
		UClassProperty* ClassValue = S.Add<UClassProperty>(S.Class, "ClassValue");
		ClassValue->ObjectClass = UClass::GetClassObject();
		ClassValue->BaseClass = UObject::GetClassObject();
		S.Add<UNameProperty>(S.Class, "NameValue");
		S.Add<UStrProperty>(S.Class, "StrValue");
		UFixedArrayProperty* Fixed = S.Add<UFixedArrayProperty>(S.Class, "FixedValue");
		// The element property belongs to Fixed and stays out of the class's chain. With a count
		// of 3 the value is three INTs, indexed 0 to 2.
		Fixed->ElementProperty = S.Add<UIntProperty>(Fixed, "IntProperty0");
		Fixed->ElementCount = 3;
		UArrayProperty* Array = S.Add<UArrayProperty>(S.Class, "ArrayValue");
		Array->ElementProperty = S.Add<UStrProperty>(Array, "StrProperty0");
		// No entries are put into the map; the test checks only which kind of property comes back.
		UMapProperty* Map = S.Add<UMapProperty>(S.Class, "MapValue");
		Map->KeyProperty = S.Add<UIntProperty>(Map, "Key");
		Map->ValueProperty = S.Add<UIntProperty>(Map, "Value");
		S.Add<UStructProperty>(S.Class, "StructValue")->StructType = Pair;
		UDelegateProperty* Delegate = S.Add<UDelegateProperty>(S.Class, "DelegateValue");
		// A static array: one property with four values, reached through the Element argument of
		// At. FixedValue differs in that its elements are described by a property of their own.
		S.Add<UIntProperty>(S.Class, "StaticValue")->ArrayCount = 4;

		// A function with hand-assembled code.
		UFunction* Run = S.Add<UFunction>(S.Class, "Run");
		Delegate->SignatureFunction = Run;
		S.Finish();
		UClass* C = S.Class;
		// The defaults block is viewed as an object so that At can write to it. This must happen
		// before Other and Thing are constructed, because new objects take their start values from
		// it.
		UObject* Defaults = (UObject*)C->Defaults;
		At<INT>(Defaults, C, "IntValue") = 77;
		At<FString>(Defaults, C, "StrValue") = "default text";
		UObject* Other = UObject::ConstructObject(S.Class, Pkg, FName("Other"), OF_Importable);
		// Every token has its own operand length, so one wrong length in saving or loading would
		// shift what follows. Traced from the start: two opcode bytes put the first object operand
		// at offset 2, EX_IntConst sits at 6 with its word at 7 to 10, EX_VirtualFunction at 11,
		// and the first name operand at 12.
		Script.Byte(EX_Let);
		Script.Byte(EX_InstanceVariable);
		Script.Object(IntValue);
		Script.Byte(EX_IntConst);
		Script.Word(0x11223344);
		Script.Byte(EX_VirtualFunction);
		Script.Name(FName("Marker12"));
		Script.Byte(EX_StringConst);
		for (const char* C = "hi";; C++)
		{
			// Pushed before the test for the end, so the terminator is stored too: "hi" gives
			// three bytes.
			Script.Byte((BYTE)*C);
			if (!*C)
				break;
		}
		Script.Byte(EX_ObjectConst);
		Script.Object(Pair);
		Script.Byte(EX_EndFunctionParms);
		Script.Byte(EX_NameConst);
		Script.Name(FName("Run"));
		Script.Byte(EX_JumpIfNot);
		// The jump target is 16 bits wide with the low byte first, here 0x1234. That lies far
		// beyond the end of this short code, which is fine as the code is compared and not run.
		Script.Byte(0x34);
		Script.Byte(0x12);
		Script.Byte(EX_True);
		Script.Byte(EX_FinalFunction);
		Script.Object(Run);
		Script.Byte(EX_IntConstByte);
		Script.Byte(0x7F);
		Script.Byte(EX_EndFunctionParms);
		Script.Byte(0x04);
		Script.Byte(EX_Nothing);
		Script.Byte(0x53);
		// Run gets its own copy; Script keeps the bytes for the comparison after the restart.
		Run->Script = (BYTE*)SmallBlockPool.Malloc((DWORD)Script.Bytes.size());
		Run->ScriptSize = (INT)Script.Bytes.size();
		memcpy(Run->Script, Script.Bytes.data(), Script.Bytes.size());
		Run->Link(S.Plain, 1);
		Run->Bind();

		// Defaults, and an instance that differs from them everywhere.
		UObject* Thing = UObject::ConstructObject(C, Pkg, FName("Thing"), OF_Importable);
		// Shows that a new instance starts with the class's default, before the lines below
		// overwrite it.
		EXPECT_EQ(At<INT>(Thing, C, "IntValue"), 77);
		At<BYTE>(Thing, C, "ByteValue") = 200;
		At<INT>(Thing, C, "IntValue") = -12345;
		// Sets just the bit of this property; a plain assignment would overwrite the rest of the
		// DWORD, where other bools may live.
		At<DWORD>(Thing, C, "BoolA") |= FindField<UBoolProperty>(C, "BoolA")->ValueBit;
		At<DWORD>(Thing, C, "BoolC") |= FindField<UBoolProperty>(C, "BoolC")->ValueBit;
		At<FLOAT>(Thing, C, "FloatValue") = 3.25f;
		At<UObject*>(Thing, C, "ObjectValue") = Other;
		At<UClass*>(Thing, C, "ClassValue") = C;
		At<FName>(Thing, C, "NameValue") = FName("Marker12");
		At<FString>(Thing, C, "StrValue") = "hello world";
		INT* FixedValues = &At<INT>(Thing, C, "FixedValue");
		// Element 1 is left at zero between two set elements, so that a gap has to survive as
		// well.
		FixedValues[0] = 7;
		FixedValues[2] = 9;
		TArray<FString>& Strings = At<TArray<FString>>(Thing, C, "ArrayValue");
		// AddNew hands out the slot and placement new constructs the string in it.
		for (const TCHAR* Text : {"a", "bb", "ccc"})
			new (Strings.AddNew()) FString(Text);
		// Offsets of the members of Pair count from the start of the struct, not from the start of
		// Thing.
		BYTE* PairData = &At<BYTE>(Thing, C, "StructValue");
		*(INT*)(PairData + PairA->Offset) = 5;
		*(FString*)(PairData + PairB->Offset) = "five";
		FScriptDelegate& D = At<FScriptDelegate>(Thing, C, "DelegateValue");
		D.Object = Other;
		D.FunctionName = FName("Run");
		// Gives 1, 0, 3, 4. Element 1 equals its default, so the elements after it must still land
		// at their own index.
		for (INT i = 0; i < 4; i++)
			At<INT>(Thing, C, "StaticValue", i) = i == 1 ? 0 : i + 1;
		return SavePackageToFile(Pkg, "RoundTrip.u");
	}
}

TEST_F(PackageRoundTrip, EveryPropertyKindAndBytecodeSurviveAFreshObjectSystem)
{
	FExpectedScript Script;
	std::string Bytes = SaveHolderPackage(Script);
	ASSERT_FALSE(Bytes.empty());
	// The length 8 is needed because the literal contains zero bytes; without it the string would
	// end at the first of them.
	EXPECT_EQ(Bytes.compare(0, 8, std::string("\xC1\x83\x2A\x9E\x8A\x00\x18\x00", 8)), 0);
	FExpectedScript Again;
	// Asking for the package by name reaches the one already in memory. Saving must leave nothing
	// behind in the objects that would change a second file.
	EXPECT_EQ(SavePackageToFile(UObject::CreatePackage(nullptr, "RoundTrip"), "RoundTrip.u"), Bytes);

	// A new object system knows nothing of the package but its bytes.
	StartPackageSystem();
	PackageFiles().SetFile("RoundTrip.u", Bytes);
	UObject* Pkg = UObject::LoadPackage(nullptr, "RoundTrip.u", 0);
	ASSERT_NE(Pkg, nullptr);
	UClass* C = (UClass*)UObject::FindObjectByName(UClass::GetClassObject(), Pkg, "Holder");
	ASSERT_NE(C, nullptr);
	UObject* Thing = UObject::FindObjectByName(C, Pkg, "Thing");
	UObject* Other = UObject::FindObjectByName(C, Pkg, "Other");
	ASSERT_NE(Thing, nullptr);
	ASSERT_NE(Other, nullptr);

	// Pairs each property name with the exact class it must have after loading.
	struct
	{
		const TCHAR* Name;
		UClass* Kind;
	} Kinds[] = {
		{"ByteValue", UByteProperty::GetClassObject()},
		{"IntValue", UIntProperty::GetClassObject()},
		{"BoolA", UBoolProperty::GetClassObject()},
		{"FloatValue", UFloatProperty::GetClassObject()},
		{"ObjectValue", UObjectProperty::GetClassObject()},
		{"ClassValue", UClassProperty::GetClassObject()},
		{"NameValue", UNameProperty::GetClassObject()},
		{"StrValue", UStrProperty::GetClassObject()},
		{"FixedValue", UFixedArrayProperty::GetClassObject()},
		{"ArrayValue", UArrayProperty::GetClassObject()},
		{"MapValue", UMapProperty::GetClassObject()},
		{"StructValue", UStructProperty::GetClassObject()},
		{"DelegateValue", UDelegateProperty::GetClassObject()},
	};
	for (auto& K : Kinds)
	{
		UProperty* P = FindField<UProperty>(C, K.Name);
		ASSERT_NE(P, nullptr) << K.Name;
		// Compares for the very same class: a class property that came back as an ordinary object
		// property would fail here.
		EXPECT_EQ(P->GetClass(), K.Kind) << K.Name;
	}
	EXPECT_EQ(At<INT>(C->GetDefaultObject(), C, "IntValue"), 77);
	EXPECT_STREQ(*At<FString>(C->GetDefaultObject(), C, "StrValue"), "default text");
	EXPECT_EQ(At<INT>(Other, C, "IntValue"), 77) << "a value equal to its default comes from the defaults";
	EXPECT_EQ(At<BYTE>(Thing, C, "ByteValue"), 200);
	EXPECT_EQ(At<INT>(Thing, C, "IntValue"), -12345);
	EXPECT_TRUE(At<DWORD>(Thing, C, "BoolA") & FindField<UBoolProperty>(C, "BoolA")->ValueBit);
	EXPECT_FALSE(At<DWORD>(Thing, C, "BoolB") & FindField<UBoolProperty>(C, "BoolB")->ValueBit);
	EXPECT_TRUE(At<DWORD>(Thing, C, "BoolC") & FindField<UBoolProperty>(C, "BoolC")->ValueBit);
	EXPECT_EQ(At<FLOAT>(Thing, C, "FloatValue"), 3.25f);
	// Other was looked up in the new system, so this proves that the reference leads to the loaded
	// object.
	EXPECT_EQ(At<UObject*>(Thing, C, "ObjectValue"), Other);
	EXPECT_EQ(At<UClass*>(Thing, C, "ClassValue"), C);
	EXPECT_EQ(At<FName>(Thing, C, "NameValue"), FName("Marker12"));
	EXPECT_STREQ(At<FName>(Thing, C, "NameValue").ToText(), "Marker12");
	EXPECT_STREQ(*At<FString>(Thing, C, "StrValue"), "hello world");
	INT* FixedValues = &At<INT>(Thing, C, "FixedValue");
	EXPECT_EQ(FixedValues[0], 7);
	EXPECT_EQ(FixedValues[1], 0);
	EXPECT_EQ(FixedValues[2], 9);
	TArray<FString>& Strings = At<TArray<FString>>(Thing, C, "ArrayValue");
	ASSERT_EQ(Strings.Num, 3);
	EXPECT_STREQ(*Strings[2], "ccc");
	// The struct is taken from the loaded property, and the member offsets below come from it and
	// not from the struct built before the restart.
	UStruct* Pair = ((UStructProperty*)FindField<UProperty>(C, "StructValue"))->StructType;
	ASSERT_NE(Pair, nullptr);
	BYTE* PairData = &At<BYTE>(Thing, C, "StructValue");
	EXPECT_EQ(*(INT*)(PairData + FindField<UProperty>(Pair, "A")->Offset), 5);
	EXPECT_STREQ(**(FString*)(PairData + FindField<UProperty>(Pair, "B")->Offset), "five");
	FScriptDelegate& D = At<FScriptDelegate>(Thing, C, "DelegateValue");
	EXPECT_EQ(D.Object, Other);
	EXPECT_EQ(D.FunctionName, FName("Run"));
	for (INT i = 0; i < 4; i++)
		EXPECT_EQ(At<INT>(Thing, C, "StaticValue", i), i == 1 ? 0 : i + 1);

	UFunction* Run = (UFunction*)UObject::FindObjectByName(UFunction::GetClassObject(), C, "Run");
	ASSERT_NE(Run, nullptr);
	EXPECT_EQ(((UDelegateProperty*)FindField<UProperty>(C, "DelegateValue"))->SignatureFunction, Run);
	// Must stop the test on a mismatch, as the comparison below reads Expected.size() bytes from
	// Run->Script.
	ASSERT_EQ(Run->ScriptSize, (INT)Script.Bytes.size());
	// Can only be done after the load, since the operands are looked up among the objects and
	// names that exist now.
	std::vector<BYTE> Expected = Script.Resolved(Pkg);
	EXPECT_EQ(memcmp(Run->Script, Expected.data(), Expected.size()), 0) << "every byte of the code";
	// The class's function lookup has to be rebuilt by loading too, not just its chain of fields.
	EXPECT_EQ(C->FindHashedFunction(FName("Run")), Run);
}

TEST_F(PackageRoundTrip, ImportsResolveThroughOtherPackageFiles)
{
	UPackage* Lib = UObject::CreatePackage(nullptr, "Lib");
	UPkgThing* Shared = NewThing(Lib, "Shared", 11);
	Shared->Label = "from the library";
	UPackage* User = UObject::CreatePackage(nullptr, "User");
	UPkgThing* Client = NewThing(User, "Client", 22);
	// A reference across packages: User.u stores Shared only as an import, so loading User.u has
	// to open Lib.u as well.
	Client->Ref = Shared;
	std::string LibBytes = SavePackageToFile(Lib, "Lib.u");
	std::string UserBytes = SavePackageToFile(User, "User.u");
	ASSERT_FALSE(LibBytes.empty());
	ASSERT_FALSE(UserBytes.empty());

	StartPackageSystem();
	USystem* System = (USystem*)UObject::ConstructObject(USystem::GetClassObject(), UObject::GetTransientPackage(), FName("Sys"));
	// The star stands for the package name: the import "Lib" leads to "Packages/Lib.u", the name
	// registered below. User.u is asked for by its file name.
	new (System->Paths.AddNew()) FString("Packages/*.u");
	GlobalSystem = System;
	PackageFiles().SetFile("Packages/Lib.u", LibBytes);
	PackageFiles().SetFile("User.u", UserBytes);
	UObject* Loaded = UObject::LoadPackage(nullptr, "User.u", 0);
	GlobalSystem = nullptr;
	ASSERT_NE(Loaded, nullptr);
	UPkgThing* NewClient = (UPkgThing*)UObject::FindObjectByName(UPkgThing::GetClassObject(), Loaded, "Client");
	ASSERT_NE(NewClient, nullptr);
	EXPECT_EQ(NewClient->Count, 22);
	ASSERT_NE(NewClient->Ref, nullptr);
	EXPECT_STREQ(NewClient->Ref->GetPathName(), "Lib.Shared");
	EXPECT_STREQ(*((UPkgThing*)NewClient->Ref)->Label, "from the library");
	// Exactly one post-load, although Shared came in through the import of another package.
	EXPECT_EQ(((UPkgThing*)NewClient->Ref)->PostLoads, 1);
	EXPECT_FALSE(((UPackage*)Loaded)->PackageFlags & PKG_BrokenLinks);

	// Without the library the load stops, or with a forgiving load goes on
	// with the link marked broken.
	StartPackageSystem();
	PackageFiles().SetFile("User.u", UserBytes);
	// EXPECT_EXIT runs the statement in a child process, so the fatal exit leaves this one alive
	// and the next load starts undisturbed. The dup2 call sends standard output to standard error,
	// the stream in which the message is searched.
	EXPECT_EXIT({ dup2(2, 1); UObject::LoadPackage(nullptr, "User.u", 0); }, testing::ExitedWithCode(EXIT_CODE_FATAL_ERROR),
		"PackageNotFound: Lib");
	UObject* Forgiven = UObject::LoadPackage(nullptr, "User.u", LOAD_Forgiving);
	ASSERT_NE(Forgiven, nullptr);
	EXPECT_TRUE(((UPackage*)Forgiven)->PackageFlags & PKG_BrokenLinks);
	NewClient = (UPkgThing*)UObject::FindObjectByName(UPkgThing::GetClassObject(), Forgiven, "Client");
	ASSERT_NE(NewClient, nullptr);
	EXPECT_EQ(NewClient->Count, 22);
	// Only the link is lost: the object itself and its Count are loaded.
	EXPECT_EQ(NewClient->Ref, nullptr);
}

TEST_F(PackageRoundTrip, SavedGamesUseTheRunningNameTable)
{
	UPackage* Level = UObject::CreatePackage(nullptr, "Level");
	UPkgThing* A = NewThing(Level, "Actor", 5);
	UPkgThing* B = NewThing(Level, "Marker3", 6);
	A->Label = "alive";
	A->Tag = FName("Marker12");
	A->Ref = B;
	// A reference to something outside Level, next to the reference from A to B inside it, so both
	// directions are covered.
	B->Ref = UPkgThing::GetClassObject();
	// Saved games go to one file of the test's files, as the memory-image
	// manager keeps them in its image.
	struct FImageHost : public FCoreHost
	{
		// Reader and writer use one fixed name, whatever file name is passed to SavePackage or
		// LoadPackage.
		FArchive* CreateSavedGameReader() override { return PackageFiles().CreateFileReader("SaveImage"); }
		FArchive* CreateSavedGameWriter() override { return PackageFiles().CreateFileWriter("SaveImage"); }
	};
	// Static because the core host pointer is still set when the test body has ended; TearDown
	// clears it.
	static FImageHost ImageHost;
	SetCoreHost(&ImageHost);
	SavingGameMode = 1;
	EXPECT_TRUE(UObject::SavePackage(Level, nullptr, OF_Importable, "Save0.usa"));
	SavingGameMode = 0;
	EXPECT_FALSE(PackageFiles().HasFile("Save0.usa")) << "saved games go to the memory image";
	std::string Saved = PackageFiles().GetFile("SaveImage");
	// Nine INTs take 36 bytes, so the copy below stays inside the data.
	ASSERT_GT(Saved.size(), 36u);
	INT Summary[9];
	memcpy(Summary, Saved.data(), sizeof(Summary));
	EXPECT_EQ(Summary[3], 0) << "no name table";
	EXPECT_EQ(Summary[4], 0);
	EXPECT_EQ(Summary[5], 2) << "two exports";

	// Wiped so that the values checked after the load can only come from the saved game.
	A->Count = 0;
	A->Label = "";
	A->Tag = FName();
	A->Ref = nullptr;
	// The level's objects stay (a saved game needs the names they hold);
	// loading re-creates them in place with the saved values.
	LoadingGameMode = 1;
	// Level is passed as the package to load into, which is why the result must be Level itself.
	UObject* Loaded = UObject::LoadPackage(Level, "Save0.usa", 0);
	LoadingGameMode = 0;
	ASSERT_EQ(Loaded, Level);
	// Looked up again rather than reusing A and B, since the load re-creates the objects.
	UPkgThing* NewA = (UPkgThing*)UObject::FindObjectByName(UPkgThing::GetClassObject(), Level, "Actor");
	UPkgThing* NewB = (UPkgThing*)UObject::FindObjectByName(UPkgThing::GetClassObject(), Level, "Marker3");
	ASSERT_NE(NewA, nullptr);
	ASSERT_NE(NewB, nullptr);
	EXPECT_EQ(NewA->Count, 5);
	EXPECT_STREQ(*NewA->Label, "alive");
	EXPECT_EQ(NewA->Tag, FName("Marker12"));
	EXPECT_EQ(NewA->Ref, NewB);
	EXPECT_EQ(NewB->Ref, UPkgThing::GetClassObject());
}

TEST_F(PackageRoundTrip, SavedGamesLeaveOutTheClassesMarkedSkipped)
{
	struct FSaveImageHost : public FCoreHost
	{
		FArchive* CreateSavedGameWriter() override { return PackageFiles().CreateFileWriter("SaveImage"); }
	};
	static FSaveImageHost ImageHost;
	SetCoreHost(&ImageHost);
	UPackage* Level = UObject::CreatePackage(nullptr, "Level");
	NewThing(Level, "First", 1);
	NewThing(Level, "Second", 2);
	// The nearest class with a rule decides: a subclass marked "keep" is
	// saved below a skipped base.
	struct FCase
	{
		BYTE ObjectRule, ThingRule;
		INT Exports;
	};
	// In the last case UPkgThing has a rule of its own, so the search ends there, the Skip of
	// UObject isn't reached and both things are exported. In the third case UPkgThing has none,
	// the Skip above it applies and nothing is exported.
	const FCase Cases[] = {
		{SAVEDGAME_Inherit, SAVEDGAME_Inherit, 2},
		{SAVEDGAME_Inherit, SAVEDGAME_Skip, 0},
		{SAVEDGAME_Skip, SAVEDGAME_Inherit, 0},
		{SAVEDGAME_Skip, SAVEDGAME_Keep, 2},
	};
	for (const FCase& C : Cases)
	{
		UObject::GetClassObject()->SavedGameRule = C.ObjectRule;
		UPkgThing::GetClassObject()->SavedGameRule = C.ThingRule;
		SavingGameMode = 1;
		UBOOL Saved = UObject::SavePackage(Level, nullptr, OF_Importable, "Save0.usa");
		SavingGameMode = 0;
		// The rules sit on class objects shared by the whole process. They are reset before the
		// ASSERT so that a failing case doesn't leave them set.
		UObject::GetClassObject()->SavedGameRule = SAVEDGAME_Inherit;
		UPkgThing::GetClassObject()->SavedGameRule = SAVEDGAME_Inherit;
		// Leaving out every object is still a successful save: the image then has a summary with
		// zero exports.
		ASSERT_TRUE(Saved) << (int)C.ObjectRule << " " << (int)C.ThingRule;
		std::string Image = PackageFiles().GetFile("SaveImage");
		ASSERT_GT(Image.size(), 36u);
		INT Summary[9];
		memcpy(Summary, Image.data(), sizeof(Summary));
		EXPECT_EQ(Summary[5], C.Exports) << (int)C.ObjectRule << " " << (int)C.ThingRule;
	}
}

TEST_F(PackageRoundTrip, PackagesReloadAfterGarbageCollection)
{
	UPackage* Pkg = UObject::CreatePackage(nullptr, "Again");
	NewThing(Pkg, "One", 1)->Label = "first";
	NewThing(Pkg, "Two", 2)->Values.AddItem(3);
	std::string Bytes = SavePackageToFile(Pkg, "Again.u");
	StartPackageSystem();
	PackageFiles().SetFile("Again.u", Bytes);
	// The second round shows that the file can be loaded again once the objects and the loader of
	// the first are gone.
	for (INT Round = 0; Round < 2; Round++)
	{
		SCOPED_TRACE(Round);
		UObject* Loaded = UObject::LoadPackage(nullptr, "Again.u", 0);
		ASSERT_NE(Loaded, nullptr);
		UPkgThing* One = (UPkgThing*)UObject::FindObjectByName(UPkgThing::GetClassObject(), Loaded, "One");
		UPkgThing* Two = (UPkgThing*)UObject::FindObjectByName(UPkgThing::GetClassObject(), Loaded, "Two");
		ASSERT_NE(One, nullptr);
		ASSERT_NE(Two, nullptr);
		EXPECT_STREQ(*One->Label, "first");
		ASSERT_EQ(Two->Values.Num, 1);
		EXPECT_EQ(Two->Values[0], 3);
		// Only objects with OF_Native are kept for their flags. The loaded things don't have it
		// and nothing else holds them, so One and Two must not be used after this call.
		UObject::CollectGarbage(OF_Native);
		EXPECT_EQ(UObject::FindObjectByName(UPkgThing::GetClassObject(), ANY_PACKAGE, "One"), nullptr);
		EXPECT_EQ(PackageLoaders.Num, 0) << "the loaders went with their objects";
	}
}

TEST_F(PackageRoundTrip, LoadsStartedInPostLoadFinishInsideTheOuterLoad)
{
	UPackage* First = UObject::CreatePackage(nullptr, "First");
	UPackage* Second = UObject::CreatePackage(nullptr, "Second");
	NewThing(First, "Starter", 1);
	NewThing(Second, "Follower", 2);
	std::string FirstBytes = SavePackageToFile(First, "First.u");
	std::string SecondBytes = SavePackageToFile(Second, "Second.u");
	StartPackageSystem();
	PackageFiles().SetFile("First.u", FirstBytes);
	// Registered without an extension, as "Second.Follower" is looked up by the bare package name
	// here.
	PackageFiles().SetFile("Second", SecondBytes);
	// The hook below uses this variable without capturing it, which works only for a static. It is
	// cleared separately because a static is initialised just once, even if the test is repeated.
	static UPkgThing* Followed;
	Followed = nullptr;
	UPkgThing::OnPostLoad = [](UPkgThing* Thing) {
		// The hook also runs for Follower; the name check keeps the nested load from starting
		// another one.
		if (strcmp(Thing->GetName(), "Starter") == 0)
			Followed = (UPkgThing*)UObject::LoadObjectByName(UPkgThing::GetClassObject(), nullptr, "Second.Follower");
	};
	UObject* Loaded = UObject::LoadPackage(nullptr, "First.u", 0);
	ASSERT_NE(Loaded, nullptr);
	ASSERT_NE(Followed, nullptr);
	EXPECT_EQ(Followed->Count, 2);
	EXPECT_EQ(Followed->PostLoads, 1);
	UPkgThing* Starter = (UPkgThing*)UObject::FindObjectByName(UPkgThing::GetClassObject(), Loaded, "Starter");
	EXPECT_EQ(Starter->PostLoads, 1);
	// The inner load must leave the depth as it found it, or the outer one wouldn't count as
	// finished.
	EXPECT_EQ(LoadDepth, 0);

	// Sealed: loads only find, and no file is opened.
	UObject::SealPackageLoaders();
	// Taken after sealing, so equal counts below prove that neither the found nor the unknown name
	// opened a file.
	size_t Opened = PackageFiles().Opened.size();
	EXPECT_EQ(UObject::LoadObjectByName(UPkgThing::GetClassObject(), nullptr, "Second.Follower"), Followed);
	EXPECT_EQ(UObject::LoadObjectByName(UPkgThing::GetClassObject(), nullptr, "Third.Nobody"), nullptr);
	EXPECT_EQ(PackageFiles().Opened.size(), Opened);
	ASSERT_GT(PackageLoaders.Num, 0);
	// Sealing empties the export table but keeps the list of created objects, which is needed when
	// they are destroyed.
	EXPECT_EQ(PackageLoaders[0]->ExportMap.Num, 0);
	EXPECT_GT(PackageLoaders[0]->ExportObjects.Num, 0);
	// Objects of sealed loaders still leave cleanly.
	UObject::CollectGarbage(OF_Native);
}

TEST_F(PackageRoundTrip, LoaderLookupsAndClassLoads)
{
	UPackage* Pkg = UObject::CreatePackage(nullptr, "Classes");
	FScriptClass S(Pkg, "Gadget");
	S.Finish();
	std::string Bytes = SavePackageToFile(Pkg, "Classes.u");
	StartPackageSystem();
	// Device prefix, directory and both extensions have to be stripped for the package name:
	// "host0:dir/Classes.pkg.u" becomes "Classes".
	PackageFiles().SetFile("host0:dir/Classes.pkg.u", Bytes);
	ULinkerLoad* Linker = UObject::GetPackageLoader(nullptr, "host0:dir/Classes.pkg.u", LOAD_Throw, nullptr, nullptr);
	ASSERT_NE(Linker, nullptr);
	EXPECT_STREQ(Linker->LinkerRoot->GetName(), "Classes");
	// With the package given and no file name, the loader that already belongs to it is returned.
	EXPECT_EQ(UObject::GetPackageLoader(Linker->LinkerRoot, nullptr, 0, nullptr, nullptr), Linker);

	PackageFiles().SetFile("Classes", Bytes);
	UClass* Gadget = UObject::LoadClassByName(UObject::GetClassObject(), nullptr, "Classes.Gadget");
	ASSERT_NE(Gadget, nullptr);
	EXPECT_EQ(Gadget->GetSuperClass(), UObject::GetClassObject());
	// Gadget derives directly from UObject, so it doesn't satisfy the demand for a UPkgThing. The
	// fatal error happens in a child process.
	EXPECT_EXIT({ dup2(2, 1); UObject::LoadClassByName(UPkgThing::GetClassObject(), nullptr, "Classes.Gadget"); },
		testing::ExitedWithCode(EXIT_CODE_FATAL_ERROR), "LoadClassMismatch");
	// A missing package of an object load is no error: existing objects are found.
	EXPECT_EQ(UObject::LoadObjectByName(UPkgThing::GetClassObject(), nullptr, "Nowhere.Nothing"), nullptr);
	// Once the game has begun, a class that isn't in memory gives null and no fatal error, while a
	// loaded one is still found.
	GGameBegun = 1;
	EXPECT_EQ(UObject::LoadClassByName(UObject::GetClassObject(), nullptr, "Unloaded.Thing"), nullptr);
	EXPECT_EQ(UObject::LoadClassByName(UObject::GetClassObject(), Linker->LinkerRoot, "Gadget"), Gadget);
}
