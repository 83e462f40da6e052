/*
 * Checks the object system from class registration through creation, lookup and destruction to the
 * binding and finding of script functions. The fixture starts the object system before a test body
 * runs, and most bodies then build instances of a small native class declared here. That class
 * registers its properties and fills its defaults in a static constructor, so a new object can be
 * compared with known values. MaxObjects, ScriptingEnabled and the native tables are globals
 * shared by the whole process, so a test that changes one affects what runs after it.
 */
#include "core/base/CoreGlobals.h"
#include "tests/support/EngineFixture.h"
#include "tests/support/ObjectFixture.h"
#include "platform/ExitCodes.h"

#include <gtest/gtest.h>
#include <unistd.h>
#include <algorithm>
#include <cstring>
#include <iterator>
#include <string>

namespace
{
	struct ObjectSystem : public testing::Test
	{
		void SetUp() override { StartObjectSystem(); }
	};

	// A native test class with a string, an array and an int.
	class UTestThing : public UObject
	{
		DECLARE_CLASS(UTestThing, UObject, UObject)
	public:
		FString Label;
		TArray<INT> Values;
		INT Count;
		// Not declared in StaticConstructor, so the property system does not know it; the 77 comes
		// from the C++ constructor that runs when an object is built.
		INT NotAProperty = 77;
		UTestThing() {}
		static void StaticConstructor(UObject* Defaults)
		{
			// The defaults object already points at its class here, and the properties are
			// attached to that class. The offsets tie each property to its C++ member, so a
			// renamed or moved member needs no other change than its offsetof.
			UClass* C = Defaults->Class;
			DeclareNativeProperty<UStrProperty>(C, "Label", offsetof(UTestThing, Label), 0);
			DeclareNativeArray<UIntProperty>(C, "Values", offsetof(UTestThing, Values), 0);
			DeclareNativeProperty<UIntProperty>(C, "Count", offsetof(UTestThing, Count), 0);
			UTestThing* D = (UTestThing*)Defaults;
			// Built in place with placement new, because an assignment would treat whatever bytes
			// the defaults memory holds as a live string and act on them. The array below is built
			// first for the same reason, and then filled.
			new (&D->Label) FString("default");
			new (&D->Values) TArray<INT>();
			D->Values.AddItem(1);
			D->Values.AddItem(2);
			D->Count = 5;
		}
	};
	// Package and class name give the path CoreTest.TestThing, which the death test below expects
	// in its message. TestThing is also the stem of the names given to unnamed objects.
	IMPLEMENT_CLASS_FULL(UTestThing, "CoreTest", "TestThing", 0, "System", &UTestThing::StaticConstructor)

	class UTestAbstract : public UObject
	{
		DECLARE_CLASS(UTestAbstract, UObject, UObject)
	public:
		UTestAbstract() {}
	};
	// CF_Abstract is what makes ConstructObject refuse this class in RefusedCreations.
	IMPLEMENT_CLASS(UTestAbstract, "CoreTest", "TestAbstract", CF_Abstract)
}

TEST_F(ObjectSystem, CoreClassesAfterStartUp)
{
	struct
	{
		UClass* Class;
		const TCHAR* Name;
		UClass* Super;
		// The class an object's Outer must belong to. Function has State here, which is why a
		// function cannot be made directly in a package.
		UClass* Within;
		// Listed without CF_NativeRegistered, which the comparison below adds to each row.
		DWORD Flags;
	} Expected[] = {
		{UObject::GetClassObject(), "Object", nullptr, UObject::GetClassObject(), CF_Abstract},
		{UField::GetClassObject(), "Field", UObject::GetClassObject(), UObject::GetClassObject(), CF_Abstract},
		{UStruct::GetClassObject(), "Struct", UField::GetClassObject(), UObject::GetClassObject(), CF_SmallObject},
		{UFunction::GetClassObject(), "Function", UStruct::GetClassObject(), UState::GetClassObject(), CF_SmallObject | CF_IsFunction},
		{UState::GetClassObject(), "State", UStruct::GetClassObject(), UObject::GetClassObject(), CF_IsState},
		{UClass::GetClassObject(), "Class", UState::GetClassObject(), UPackage::GetClassObject(), CF_IsState},
		{UConst::GetClassObject(), "Const", UField::GetClassObject(), UStruct::GetClassObject(), CF_SmallObject},
		{UPackage::GetClassObject(), "Package", UObject::GetClassObject(), UObject::GetClassObject(), CF_SmallObject},
		{UFactory::GetClassObject(), "Factory", UObject::GetClassObject(), UObject::GetClassObject(), CF_Abstract},
		{UTextBufferFactory::GetClassObject(), "TextBufferFactory", UFactory::GetClassObject(), UObject::GetClassObject(), 0},
		{USystem::GetClassObject(), "System", USubsystem::GetClassObject(), UObject::GetClassObject(), CF_Config | CF_Transient},
		{UClassProperty::GetClassObject(), "ClassProperty", UObjectProperty::GetClassObject(), UObject::GetClassObject(),
			CF_SmallObject | CF_IsProperty | CF_IsObjectProperty},
		{UPackageMap::GetClassObject(), "PackageMap", UObject::GetClassObject(), UObject::GetClassObject(), CF_Transient},
	};
	UPackage* Core = (UPackage*)UObject::FindObjectByName(UPackage::GetClassObject(), nullptr, "Core");
	ASSERT_NE(Core, nullptr);
	for (auto& E : Expected)
	{
		SCOPED_TRACE(E.Name);
		ASSERT_NE(E.Class, nullptr);
		EXPECT_STREQ(E.Class->GetName(), E.Name);
		// A class that exists but is not yet registered has INDEX_NONE here, so this tells the two
		// stages apart.
		EXPECT_GE(E.Class->Index, 0);
		EXPECT_EQ(E.Class->Outer, Core);
		EXPECT_EQ(E.Class->GetSuperClass(), E.Super);
		EXPECT_EQ(E.Class->Within, E.Within);
		// The whole flag word must match, so a flag too many fails as well. TextBufferFactory has
		// 0 in its row although its parent Factory is abstract: CF_Abstract must not be inherited.
		EXPECT_EQ(E.Class->ClassFlags, E.Flags | CF_NativeRegistered);
		// Masked first, so the full set of native class flags must be present while other object
		// flags may be set too.
		EXPECT_EQ(E.Class->Flags & OF_NativeClassFlags, (DWORD)OF_NativeClassFlags);
		EXPECT_EQ(UObject::FindObjectByName(UClass::GetClassObject(), ANY_PACKAGE, E.Name), E.Class);
		EXPECT_NE(E.Class->Defaults, nullptr);
	}
	// The class of classes is an instance of itself, which ends the chain of Class pointers.
	EXPECT_EQ(UClass::GetClassObject()->Class, UClass::GetClassObject());
	ASSERT_NE(UObject::GetTransientPackage(), nullptr);
	EXPECT_STREQ(UObject::GetTransientPackage()->GetName(), "Transient");
	EXPECT_STREQ(UClass::GetClassObject()->GetPathName(), "Core.Class");
	EXPECT_STREQ(UClass::GetClassObject()->GetFullName(), "Class Core.Class");
	EXPECT_STREQ(*UClass::GetClassObject()->GetNativeName(), "UClass");
	EXPECT_STREQ(*UStruct::GetClassObject()->GetNativeName(), "UStruct");
}

TEST_F(ObjectSystem, FactoryDefaultsAndNativeProperties)
{
	UClass* Factory = UFactory::GetClassObject();
	INT Count = 0;
	// Counts whatever the field iterator yields for Factory: Description, the two context commands
	// and Formats. Another native property on UFactory changes this number.
	for (FFieldIterator It(Factory); It; ++It)
		Count++;
	EXPECT_EQ(Count, 4);
	// The lower-case spelling must find the property declared as Formats, since names compare
	// without regard to case.
	UArrayProperty* Formats = FindField<UArrayProperty>(Factory, "formats");
	ASSERT_NE(Formats, nullptr);
	ASSERT_NE(Formats->ElementProperty, nullptr);
	EXPECT_STREQ(Formats->ElementProperty->GetName(), "StrProperty0");
	EXPECT_TRUE(Formats->PropFlags & PF_NeedsCtor);

	UTextBufferFactory* Defaults = (UTextBufferFactory*)UTextBufferFactory::GetClassObject()->Defaults;
	EXPECT_EQ(Defaults->SupportedClass, UTextBuffer::GetClassObject());
	ASSERT_EQ(Defaults->Formats.Num, 1);
	EXPECT_STREQ(*Defaults->Formats[0], "txt;Text files");
	EXPECT_TRUE(Defaults->OptionBits & UFactory::OPTION_Text);

	// A new factory gets its own copies of the default strings.
	UTextBufferFactory* F = (UTextBufferFactory*)UObject::ConstructObject(UTextBufferFactory::GetClassObject(), UObject::GetTransientPackage(), FName());
	ASSERT_NE(F, nullptr);
	ASSERT_EQ(F->Formats.Num, 1);
	// Both levels need their own memory, the array block and the characters of the string in it.
	// If either were shared, changing or freeing one object would damage the defaults.
	EXPECT_NE(F->Formats.Data, Defaults->Formats.Data);
	EXPECT_NE(F->Formats[0].Data, Defaults->Formats[0].Data);
	EXPECT_STREQ(*F->Formats[0], "txt;Text files");

	const TCHAR* Text = "hello world";
	// The text is passed as a begin and end pointer. Its 11 characters put the end at Text + 11,
	// on the terminator, which is not part of the text.
	UTextBuffer* Buffer = (UTextBuffer*)F->FactoryCreateText(UTextBuffer::GetClassObject(), UObject::GetTransientPackage(),
		FName("Buf", FNAME_Add), 0, nullptr, "txt", Text, Text + 11, nullptr);
	ASSERT_NE(Buffer, nullptr);
	EXPECT_STREQ(*Buffer->Text, "hello world");
	Buffer->Log("a");
	Buffer->Log("b");
	// Log appends with no separator or line break, so "a" and "b" follow the text directly.
	EXPECT_STREQ(*Buffer->Text, "hello worldab");
}

TEST_F(ObjectSystem, CreationReuseAndFreeIndices)
{
	UClass* Thing = UTestThing::GetClassObject();
	UPackage* Pkg = UObject::CreatePackage(nullptr, "Things");
	UTestThing* A = (UTestThing*)UObject::ConstructObject(Thing, Pkg, FName("A", FNAME_Add));
	ASSERT_NE(A, nullptr);
	EXPECT_STREQ(*A->Label, "default");
	EXPECT_EQ(A->Count, 5);
	EXPECT_EQ(A->Values.Num, 2);
	EXPECT_EQ(A->NotAProperty, 77) << "members that are not properties come from the constructor";
	EXPECT_NE(A->Label.Data, ((UTestThing*)Thing->Defaults)->Label.Data);
	EXPECT_NE(A->Values.Data, ((UTestThing*)Thing->Defaults)->Values.Data);

	// Re-creation: same memory, same index, OF_Native kept.
	A->Flags |= OF_Native;
	// Moves Count away from its default of 5, so that the check after re-creation can tell a reset
	// object from an untouched one.
	A->Count = 99;
	INT Index = A->Index;
	// Same class, outer and name as A, so the existing object is rebuilt in place and no second
	// one appears. Pointers held to A stay valid, but its property values go back to the defaults.
	UTestThing* Again = (UTestThing*)UObject::ConstructObject(Thing, Pkg, FName("A", FNAME_Add));
	EXPECT_EQ(Again, A);
	EXPECT_EQ(Again->Index, Index);
	EXPECT_TRUE(Again->Flags & OF_Native);
	EXPECT_EQ(Again->Count, 5);

	// A freed index is reused by the next object.
	UTestThing* B = (UTestThing*)UObject::ConstructObject(Thing, Pkg, FName("B", FNAME_Add));
	// Read before the delete, since B must not be used afterwards.
	INT BIndex = B->Index;
	B->DeleteObject();
	EXPECT_EQ(UObject::GetObjectAt(BIndex), nullptr);
	UTestThing* C = (UTestThing*)UObject::ConstructObject(Thing, Pkg, FName("C", FNAME_Add));
	EXPECT_EQ(C->Index, BIndex);

	// Unnamed objects in the transient package share their class's name.
	UObject* T1 = UObject::ConstructObject(Thing, UObject::GetTransientPackage(), FName());
	UObject* T2 = UObject::ConstructObject(Thing, UObject::GetTransientPackage(), FName());
	ASSERT_NE(T1, nullptr);
	ASSERT_NE(T2, nullptr);
	EXPECT_NE(T1, T2);
	EXPECT_STREQ(T1->GetName(), "TestThing");
	EXPECT_STREQ(T2->GetName(), "TestThing");

	// Unnamed objects elsewhere get fresh names.
	UObject* N1 = UObject::ConstructObject(Thing, Pkg, FName());
	UObject* N2 = UObject::ConstructObject(Thing, Pkg, FName());
	// The fresh name is the class name plus a number that starts at 0 for this class, and the
	// second object gets the next one.
	EXPECT_STREQ(N1->GetName(), "TestThing0");
	EXPECT_STREQ(N2->GetName(), "TestThing1");
	EXPECT_STREQ(N1->GetPathName(), "Things.TestThing0");
	EXPECT_STREQ(Pkg->GetPathName(), "Things");
	EXPECT_STREQ(UObject::PathNameOf(nullptr), "None");
}

TEST_F(ObjectSystem, RefusedCreations)
{
	// Passed as the error device, so a refused creation returns null and leaves its reason here.
	// The text of the calls adds up, which is why each check looks for a different word.
	FCollectingDevice Log;
	EXPECT_EQ(UObject::ConstructObject(UTestAbstract::GetClassObject(), UObject::GetTransientPackage(), FName("X", FNAME_Add), 0, nullptr, &Log), nullptr);
	EXPECT_NE(strstr(*Log.Text, "Abstract"), nullptr);
	// An ordinary object needs an Outer. Packages are the exception: CreatePackage with a null
	// outer makes a top-level one.
	EXPECT_EQ(UObject::ConstructObject(UTestThing::GetClassObject(), nullptr, FName("Y", FNAME_Add), 0, nullptr, &Log), nullptr);
	EXPECT_NE(strstr(*Log.Text, "NotPackaged"), nullptr);
	EXPECT_EQ(UObject::ConstructObject(nullptr, nullptr, FName("Z", FNAME_Add), 0, nullptr, &Log), nullptr);
	EXPECT_NE(strstr(*Log.Text, "Empty class for object Z"), nullptr);
	// A function must live in a state.
	EXPECT_EQ(UObject::ConstructObject(UFunction::GetClassObject(), UObject::GetTransientPackage(), FName("F", FNAME_Add), 0, nullptr, &Log), nullptr);
	// The transient package is not a UState, so the Within rule of UFunction refuses it. A class
	// passes, because UClass derives from UState; MakeNativeFunction below relies on that.
	EXPECT_NE(strstr(*Log.Text, "NotWithin"), nullptr);
}

TEST_F(ObjectSystem, LookupsByNameAndPath)
{
	// A dotted name makes the whole chain: Outer at the top level, then Inner inside it.
	UPackage* Inner = UObject::CreatePackage(nullptr, "Outer.Inner");
	ASSERT_NE(Inner, nullptr);
	EXPECT_STREQ(Inner->GetPathName(), "Outer.Inner");
	EXPECT_STREQ(Inner->Outer->GetName(), "Outer");
	EXPECT_TRUE(Inner->Flags & OF_Importable);
	UObject* Obj = UObject::ConstructObject(UTestThing::GetClassObject(), Inner, FName("Leaf", FNAME_Add));
	EXPECT_EQ(UObject::FindObjectByName(nullptr, nullptr, "Outer.Inner.Leaf"), Obj);
	EXPECT_EQ(UObject::FindObjectByName(UTestThing::GetClassObject(), ANY_PACKAGE, "Leaf"), Obj);
	EXPECT_EQ(UObject::FindObjectByName(nullptr, ANY_PACKAGE, "Outer.Leaf"), Obj) << "the package may lie further up";
	// An object of the right name but the wrong class counts as not found.
	EXPECT_EQ(UObject::FindObjectByName(UPackage::GetClassObject(), ANY_PACKAGE, "Leaf"), nullptr);
	// The last argument asks for the exact class. Leaf is a UTestThing, so asking for UTestThing
	// finds it, while asking for its base UObject in the next check does not.
	EXPECT_EQ(UObject::FindObjectByName(UTestThing::GetClassObject(), ANY_PACKAGE, "Leaf", 1), Obj);
	EXPECT_EQ(UObject::FindObjectByName(UObject::GetClassObject(), ANY_PACKAGE, "Leaf", 1), nullptr);
	EXPECT_EQ(UObject::FindObjectByName(nullptr, nullptr, "Nowhere.Leaf"), nullptr);
	EXPECT_EQ(UObject::FindObjectInOuterNamed(nullptr, FName("Inner", FNAME_Find), FName("Leaf", FNAME_Find)), Obj);

	// Find-only lookups add no name.
	EXPECT_FALSE(FName("NeverSeenBefore", FNAME_Find).GetIndex());
	EXPECT_EQ(UObject::FindObjectByName(nullptr, ANY_PACKAGE, "NeverSeenBefore"), nullptr);
	EXPECT_FALSE(FName("NeverSeenBefore", FNAME_Find).GetIndex());
}


// Names that differ only by number spread over the object hash, and every
// look-up still sees the objects of one name newest first: removing some
// leaves the others found, and a name shared by two packages finds the
// newer object from anywhere and each from its own package.
TEST_F(ObjectSystem, NumberedNamesSpreadAndStayFound)
{
	UPackage* Package = UObject::CreatePackage(nullptr, "NumberedThings");
	constexpr INT Count = 1000;
	// One slot more than needed, so that Made[i] holds Item i and slot 0 stays empty.
	UObject* Made[Count + 1] = {};
	static bool Used[OBJECT_HASH_SIZE];
	// The table is static and keeps its contents between runs in one process, so it is cleared for
	// a repeated run.
	std::fill(std::begin(Used), std::end(Used), false);
	INT Buckets = 0;
	for (INT i = 1; i <= Count; i++)
	{
		std::string Name = "Item" + std::to_string(i);
		Made[i] = UObject::ConstructObject(UTestThing::GetClassObject(), Package, FName(Name.c_str(), FNAME_Add));
		ASSERT_NE(Made[i], nullptr);
		INT Bucket = ObjectHashBucket(Made[i]->GetFName());
		// Adds 1 the first time a bucket is seen and 0 later, so it must come before the bucket is
		// marked. Names landing in buckets 7, 7 and 9 would add 1, 0 and 1, giving 2.
		Buckets += !Used[Bucket];
		Used[Bucket] = true;
	}
	EXPECT_GT(Buckets, Count / 2) << "numbered names must not share a few buckets";
	// Removes the odd numbers, which takes objects out of the hash while their even neighbours
	// stay.
	for (INT i = 1; i <= Count; i += 2)
		Made[i]->DeleteObject();
	for (INT i = 1; i <= Count; i++)
	{
		// Written with a small i, although the objects are called Item, so the search also proves
		// that hashing ignores case.
		std::string Name = "item" + std::to_string(i);
		UObject* Expected = (i % 2) ? nullptr : Made[i];
		ASSERT_EQ(UObject::FindObjectByName(nullptr, Package, Name.c_str()), Expected) << Name;
		ASSERT_EQ(UObject::FindObjectByFName(nullptr, Package, FName(Name.c_str(), FNAME_Find), 0), Expected) << Name;
	}

	UPackage* Other = UObject::CreatePackage(nullptr, "NumberedOthers");
	// Made[2] is still alive, as 2 is even, so two objects now share the name Item2 and the newer
	// one hides the older in a search of all packages.
	UObject* Newer = UObject::ConstructObject(UTestThing::GetClassObject(), Other, FName("Item2", FNAME_Add));
	EXPECT_EQ(UObject::FindObjectByName(nullptr, ANY_PACKAGE, "Item2"), Newer);
	EXPECT_EQ(UObject::FindObjectByName(nullptr, Package, "Item2"), Made[2]);
	EXPECT_EQ(UObject::FindObjectByName(nullptr, nullptr, "NumberedThings.Item2"), Made[2]);
	EXPECT_EQ(UObject::FindObjectByName(nullptr, ANY_PACKAGE, "Item1"), nullptr);
}
TEST_F(ObjectSystem, AccessorChainBuildsEveryClassOnce)
{
	// Undoes the fixture's start, then brings back just memory and names, which the class
	// accessors need before the object system itself runs.
	UObject::ExitObjectSystem();
	StartEngineMemory();
	FName::StaticInit();
	EXPECT_EQ(UFunction::PrivateStaticClass, nullptr);
	// This one call must also build what UFunction depends on: its parents Struct, Field and
	// Object, its Within class State, and Class and Package through their own links.
	UClass* Function = UFunction::GetClassObject();
	UClass* Expected[] = {UStruct::PrivateStaticClass, UField::PrivateStaticClass, UObject::PrivateStaticClass,
		UState::PrivateStaticClass, UClass::PrivateStaticClass, UPackage::PrivateStaticClass};
	for (UClass* C : Expected)
	{
		ASSERT_NE(C, nullptr);
		EXPECT_EQ(C->Class, UClass::PrivateStaticClass);
		EXPECT_EQ(C->Index, INDEX_NONE) << "not registered before the object system starts";
	}
	EXPECT_EQ(Function->GetSuperClass(), UStruct::PrivateStaticClass);
	EXPECT_EQ(Function->Within, UState::PrivateStaticClass);
	// Registers the class objects that already exist instead of making new ones, so pointers taken
	// earlier remain good and the index becomes valid.
	UObject::InitObjectSystem();
	EXPECT_EQ(UFunction::GetClassObject(), Function) << "the same class object is registered";
	EXPECT_GE(Function->Index, 0);
}

TEST_F(ObjectSystem, DestroyOnceAndTheTableLimit)
{
	UObject* O = UObject::ConstructObject(UTestThing::GetClassObject(), UObject::GetTransientPackage(), FName("D", FNAME_Add));
	EXPECT_TRUE(UObject::DestroyOnce(O));
	// Destroying marks the object but does not release its memory, so its flags can still be read
	// and a second call can see the mark and return false.
	EXPECT_TRUE(O->Flags & OF_Destroyed);
	EXPECT_FALSE(UObject::DestroyOnce(O));

	testing::internal::CaptureStdout();
	INT Saved = MaxObjects;
	// Lowers the limit to the present object count, so the next creation goes over it.
	MaxObjects = UObject::GetObjectCount();
	UObject* Over = UObject::ConstructObject(UTestThing::GetClassObject(), UObject::GetTransientPackage(), FName("Over", FNAME_Add));
	// Put back before the checks, because the ASSERT below can leave the test early and the limit
	// is global.
	MaxObjects = Saved;
	std::string Out = testing::internal::GetCapturedStdout();
	// Passing the limit is reported but not fatal: the object is still made.
	ASSERT_NE(Over, nullptr);
	EXPECT_NE(Out.find("Too many objects, Index " + std::to_string(Over->Index)), std::string::npos);
}

namespace
{
	INT NativeCalls = 0;
	DWORD execTestNative(UObject*, FFrame& Stack, void*)
	{
		// Adds the first parameter instead of counting calls, so a call with 4 raises the total by
		// 4 and proves that the parameter arrived too.
		NativeCalls += *(INT*)Stack.Locals;
		return NR_NoValue;
	}
	// The key is "int", the native class name, "exec" and the function name run together, here for
	// Poke in UTestThing. The row of nulls ends the table.
	FNativeRow TestRows[] = {
		{"intUTestThingexecPoke", &execTestNative, nullptr},
		{nullptr, nullptr, nullptr},
	};
	FNativeRow* FindTestNative(const TCHAR* Name) { return FindNativeRow(TestRows, Name); }

	UFunction* MakeNativeFunction(const TCHAR* Name, _WORD Number)
	{
		UFunction* F = (UFunction*)UObject::ConstructObject(UFunction::GetClassObject(), UTestThing::GetClassObject(), FName(Name, FNAME_Add));
		// Flag and number have to be set before Bind, which uses them to choose the entry. Number
		// 0 means a search by name; another number picks that slot of the native table.
		F->FunctionFlags = FF_Native;
		F->NativeIndex = Number;
		F->Bind();
		return F;
	}
}

TEST_F(ObjectSystem, NativesBindByNameOrNumber)
{
	ScriptingEnabled = 1;
	// The lookup has to be in place before the function is made, since MakeNativeFunction binds at
	// once.
	AddNativeLookup(&FindTestNative);
	UFunction* ByName = MakeNativeFunction("Poke", 0);
	EXPECT_EQ(ByName->NativeEntry, &execTestNative);
	RegisterNative(3000, &execTestNative);
	UFunction* ByNumber = MakeNativeFunction("Other", 3000);
	EXPECT_EQ(ByNumber->NativeEntry, NativeTable[3000]);

	UObject* O = UObject::ConstructObject(UTestThing::GetClassObject(), UObject::GetTransientPackage(), FName());
	INT Parm = 4;
	NativeCalls = 0;
	O->CallEvent(ByName, &Parm);
	EXPECT_EQ(NativeCalls, 4);
	ScriptingEnabled = 0;
	O->CallEvent(ByName, &Parm);
	EXPECT_EQ(NativeCalls, 4) << "no events while scripting is off";

	// No lookup knows this name and it has no number. Bind leaves the entry null without
	// complaint, and the error comes when the function is called.
	UFunction* Missing = MakeNativeFunction("Missing", 0);
	EXPECT_EQ(Missing->NativeEntry, nullptr);
	// The report goes to standard output; the death test reads standard error.
	EXPECT_EXIT({ dup2(2, 1); ScriptingEnabled = 1; O->CallEvent(Missing, &Parm); }, testing::ExitedWithCode(EXIT_CODE_FATAL_ERROR),
		"Native function Function CoreTest.TestThing.Missing was never bound");
}

TEST_F(ObjectSystem, FunctionHashesOfStates)
{
	UClass* Thing = UTestThing::GetClassObject();
	UFunction* A = (UFunction*)UObject::ConstructObject(UFunction::GetClassObject(), Thing, FName("Alpha", FNAME_Add));
	UFunction* B = (UFunction*)UObject::ConstructObject(UFunction::GetClassObject(), Thing, FName("Beta", FNAME_Add));
	// The functions are linked by hand in front of the class's fields. A must take over the old
	// chain before the head moves, which gives Beta, Alpha and then the earlier fields; in another
	// order the properties would be lost.
	A->Next = Thing->FirstChild;
	B->Next = A;
	Thing->FirstChild = B;
	struct FPlain : public FArchive
	{
	} Plain;
	// Must follow the linking above, as this is the step that enters the functions of the field
	// chain into the hash.
	Thing->Link(Plain, 0);
	UObject* O = UObject::ConstructObject(Thing, UObject::GetTransientPackage(), FName());
	EXPECT_EQ(O->FindFunction(FName("alpha", FNAME_Find)), A);
	EXPECT_EQ(O->FindFunctionStrict(FName("Beta", FNAME_Find)), B);
	// Beta is a function, and a state search must not return it.
	EXPECT_EQ(O->FindState(FName("Beta", FNAME_Find)), nullptr);
	ScriptingEnabled = 0;
	EXPECT_EQ(O->FindScriptFunction(FName("Alpha", FNAME_Find)), nullptr);
	ScriptingEnabled = 1;
	EXPECT_EQ(O->FindScriptFunction(FName("Alpha", FNAME_Find)), A);
	ScriptingEnabled = 0;
	EXPECT_EQ(UObject::GetClassObject()->FunctionHash, nullptr) << "no functions, no parent hash: no hash";
}

TEST_F(ObjectSystem, ARebuiltClassObjectKeepsActorCachingOff)
{
	// A package load builds a class object anew over the old one.
	UPackage* Pkg = UObject::CreatePackage(nullptr, "Rebuilt");
	UClass* K = (UClass*)UObject::ConstructObject(UClass::GetClassObject(), Pkg, FName("K", FNAME_Add));
	ASSERT_NE(K, nullptr);
	EXPECT_EQ(K->bCacheActors, 1u);
	// Clears the bit that a new class object starts with, so the rebuild has a changed value to
	// preserve. An ordinary property such as Count in UTestThing returns to its default instead.
	K->bCacheActors = 0;
	EXPECT_EQ(UObject::ConstructObject(UClass::GetClassObject(), Pkg, FName("K", FNAME_Add)), K);
	EXPECT_EQ(K->bCacheActors, 0u);
}
