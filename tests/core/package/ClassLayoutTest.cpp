// Class layouts against the memory their objects get: a class of any size
// makes aligned objects, and a class whose sizes cannot hold its data is
// refused.
#include "core/base/CoreGlobals.h"
#include "core/base/PoolAllocator.h"
#include "tests/support/PackageFixture.h"

#include <gtest/gtest.h>
#include <cstdint>
#include <string>

namespace
{
	bool IsAligned16(const void* P)
	{
		return ((uintptr_t)P & 15) == 0;
	}

	// A script class below UObject with one int property of Count elements.
	UClass* IntClass(UObject* Outer, const TCHAR* Name, _WORD Count)
	{
		UClass* C = (UClass*)UObject::ConstructObject(UClass::GetClassObject(), Outer, FName(Name), OF_Importable);
		C->Super = UObject::GetClassObject();
		UIntProperty* Value = (UIntProperty*)UObject::ConstructObject(UIntProperty::GetClassObject(), C, FName("Value"), OF_Importable);
		Value->ArrayCount = Count;
		C->FirstChild = Value;
		FArchive Plain;
		C->Link(Plain, 1);
		EXPECT_FALSE(Plain.IsError);
		C->DefaultsSize = C->GetDataSize();
		C->Defaults = (BYTE*)ObjectPool.Malloc((DWORD)C->DefaultsSize);
		UObject::InitDefaultObject(C->Defaults, C, 0);
		C->Bind();
		return C;
	}

	UIntProperty* FirstIntOf(UClass* C)
	{
		return (UIntProperty*)C->FirstChild;
	}
}

// Objects, and the default data, of classes whose data size is 4 modulo 8
// are aligned to 16 from the pool, from the heap past the pool's classes
// and while package loading takes blocks past the pool.
TEST(ClassLayout, ObjectsOfClassesOfOddSizeAreAligned)
{
	StartPackageSystem();
	UPackage* Pkg = UObject::CreatePackage(nullptr, "Odd");
	UClass* Small = IntClass(Pkg, "SmallOdd", 1);
	UClass* Large = IntClass(Pkg, "LargeOdd", 5001);
	ASSERT_EQ(Small->GetDataSize() % 8, 4) << "the test wants a size of 4 modulo 8";
	ASSERT_EQ(Large->GetDataSize() % 8, 4);
	ASSERT_GT((DWORD)Large->GetDataSize(), ObjectPool.GetLargestPooledSize());
	EXPECT_TRUE(Small->LayoutHolds());
	EXPECT_TRUE(Large->LayoutHolds());
	EXPECT_TRUE(IsAligned16(Small->Defaults));
	EXPECT_TRUE(IsAligned16(Large->Defaults));

	for (UBOOL Bypass : {0, 1})
	{
		SCOPED_TRACE(Bypass ? "package-load bypass" : "pool");
		for (int i = 0; i < 4; i++)
		{
			PackageLoadBypass = Bypass;
			UObject* A = UObject::ConstructObject(Small, Pkg, FName(), 0);
			UObject* B = UObject::ConstructObject(Large, Pkg, FName(), 0);
			BYTE* Raw = (BYTE*)ObjectPool.Malloc((DWORD)Small->GetDataSize() + 8);
			PackageLoadBypass = 0;
			ASSERT_NE(A, nullptr);
			ASSERT_NE(B, nullptr);
			EXPECT_TRUE(IsAligned16(A));
			EXPECT_TRUE(IsAligned16(B));
			EXPECT_TRUE(IsAligned16(Raw));
			// The objects are whole: the last int of each can be written.
			*(INT*)((BYTE*)A + FirstIntOf(Small)->Offset) = 7;
			*(INT*)((BYTE*)B + FirstIntOf(Large)->Offset + 5000 * 4) = 9;
			ObjectPool.Free(Raw, (DWORD)Small->GetDataSize() + 8);
			A->DeleteObject();
			B->DeleteObject();
		}
	}

	// Saved and loaded again, the objects of both classes are aligned.
	UObject* S = UObject::ConstructObject(Small, Pkg, FName("SmallOne"), OF_Importable);
	UObject* L = UObject::ConstructObject(Large, Pkg, FName("LargeOne"), OF_Importable);
	*(INT*)((BYTE*)S + FirstIntOf(Small)->Offset) = 41;
	*(INT*)((BYTE*)L + FirstIntOf(Large)->Offset + 4999 * 4) = 42;
	std::string Bytes = SavePackageToFile(Pkg, "Odd.u");
	ASSERT_FALSE(Bytes.empty());

	StartPackageSystem();
	PackageFiles().SetFile("Odd.u", Bytes);
	ASSERT_NE(UObject::LoadPackage(nullptr, "Odd.u", 0), nullptr);
	UClass* LoadedLarge = FindObject<UClass>(nullptr, "Odd.LargeOdd");
	UObject* LoadedS = FindObject<UObject>(nullptr, "Odd.SmallOne");
	UObject* LoadedL = FindObject<UObject>(nullptr, "Odd.LargeOne");
	ASSERT_NE(LoadedLarge, nullptr);
	ASSERT_NE(LoadedS, nullptr);
	ASSERT_NE(LoadedL, nullptr);
	EXPECT_EQ(LoadedLarge->GetDataSize() % 8, 4);
	EXPECT_TRUE(IsAligned16(LoadedS));
	EXPECT_TRUE(IsAligned16(LoadedL));
	EXPECT_TRUE(IsAligned16(LoadedLarge->Defaults));
	EXPECT_EQ(*(INT*)((BYTE*)LoadedS + FirstIntOf(LoadedS->Class)->Offset), 41);
	EXPECT_EQ(*(INT*)((BYTE*)LoadedL + FirstIntOf(LoadedLarge)->Offset + 4999 * 4), 42);
	StopPackageSystem();
}

// A class whose sizes cannot hold its data fails the layout check: data
// smaller than the header or than the super class's, a property that runs
// past the data or lies inside the super class's data.
TEST(ClassLayout, LayoutsThatCannotHoldTheirDataAreRefused)
{
	StartPackageSystem();
	UPackage* Pkg = UObject::CreatePackage(nullptr, "Damaged");
	UClass* C = IntClass(Pkg, "Widget", 3);
	UIntProperty* Value = FirstIntOf(C);
	const INT Good = C->DataSize;
	ASSERT_TRUE(C->LayoutHolds());

	C->DataSize = Value->Offset + Value->GetSize() - 4;
	EXPECT_FALSE(C->LayoutHolds()) << "property past the data";
	C->DataSize = (INT)sizeof(UObject) - 4;
	EXPECT_FALSE(C->LayoutHolds()) << "smaller than the header";
	C->DataSize = Good;

	UClass* Sub = IntClass(Pkg, "SubWidget", 1);
	Sub->Super = C;
	FArchive Plain;
	Sub->Link(Plain, 1);
	ASSERT_TRUE(Sub->LayoutHolds());
	Sub->DataSize = Good - 4;
	FirstIntOf(Sub)->Offset = Good - 8;
	EXPECT_FALSE(Sub->LayoutHolds()) << "smaller than its super class";
	Sub->DataSize = Good + 8;
	EXPECT_FALSE(Sub->LayoutHolds()) << "property inside the super class's data";
	FirstIntOf(Sub)->Offset = Good;
	EXPECT_TRUE(Sub->LayoutHolds());
	// Checked once, the subclass is checked again when its super class is
	// rebuilt larger under it.
	EXPECT_TRUE(Sub->LayoutHoldsChecked());
	C->DataSize = Good + 4;
	EXPECT_FALSE(Sub->LayoutHoldsChecked()) << "super class grown over the subclass's data";
	C->DataSize = Good;
	EXPECT_TRUE(Sub->LayoutHoldsChecked());

	// A property whose count and element size run past any struct size
	// fails the link (the size no longer wraps).
	UStruct* Big = (UStruct*)UObject::ConstructObject(UStruct::GetClassObject(), Pkg, FName("BigStruct"), OF_Importable);
	UIntProperty* Ints = (UIntProperty*)UObject::ConstructObject(UIntProperty::GetClassObject(), Big, FName("Ints"), OF_Importable);
	Ints->ArrayCount = 65535;
	Big->FirstChild = Ints;
	Big->Link(Plain, 1);
	ASSERT_FALSE(Plain.IsError);
	UClass* Huge = (UClass*)UObject::ConstructObject(UClass::GetClassObject(), Pkg, FName("Huge"), OF_Importable);
	Huge->Super = UObject::GetClassObject();
	UStructProperty* Many = (UStructProperty*)UObject::ConstructObject(UStructProperty::GetClassObject(), Huge, FName("Many"), OF_Importable);
	Many->StructType = Big;
	Many->ArrayCount = 65535;
	Huge->FirstChild = Many;
	Huge->Link(Plain, 1);
	EXPECT_TRUE(Plain.IsError);
	EXPECT_GE(Huge->GetDataSize(), (INT)sizeof(UObject));
	EXPECT_LT(Huge->GetDataSize(), UStruct::MAX_STRUCT_DATA_SIZE);

	// A struct too large for a property's element refuses the link too:
	// the property would hold less than the struct it names.
	FArchive Fresh;
	UClass* Holder = (UClass*)UObject::ConstructObject(UClass::GetClassObject(), Pkg, FName("HolderOfBig"), OF_Importable);
	Holder->Super = UObject::GetClassObject();
	UStructProperty* One = (UStructProperty*)UObject::ConstructObject(UStructProperty::GetClassObject(), Holder, FName("One"), OF_Importable);
	One->StructType = Big;
	Holder->FirstChild = One;
	Holder->Link(Fresh, 1);
	EXPECT_TRUE(Fresh.IsError);
	EXPECT_EQ(One->ElementBytes, 0);

	// Written to a file and loaded, the class is refused by the loader and
	// no object of it is made. The failed links left the properties out of
	// their chains; the file carries them, as a damaged file would.
	Huge->FirstChild = Many;
	Holder->FirstChild = One;
	UClass* Cls = IntClass(Pkg, "Fine", 1);
	UObject::ConstructObject(Cls, Pkg, FName("FineOne"), OF_Importable);
	Huge->DefaultsSize = 0;
	Huge->Defaults = nullptr;
	UObject::ConstructObject(Cls, Pkg, FName("Holder"), OF_Importable);
	std::string Bytes = SavePackageToFile(Pkg, "Damaged.u");
	ASSERT_FALSE(Bytes.empty());
	StartPackageSystem();
	PackageFiles().SetFile("Damaged.u", Bytes);
	EXPECT_EQ(UObject::LoadPackage(nullptr, "Damaged.u", LOAD_Forgiving), nullptr);
	UClass* LoadedHuge = FindObject<UClass>(nullptr, "Damaged.Huge");
	EXPECT_TRUE(!LoadedHuge || !LoadedHuge->Defaults) << "a refused class has no default data";
	StopPackageSystem();
}
