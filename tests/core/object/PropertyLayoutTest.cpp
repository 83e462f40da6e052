/*
 * Checks where linking places properties in memory. Structs are put together by hand from property
 * objects, linked, and their offsets compared with a C++ struct laid out by the compiler or with
 * small fixed numbers. AddProperty builds the field chain in call order and Link turns that order
 * into offsets, so fields, inner types and parents must be complete before the struct that uses
 * them is linked. The last test takes the native classes instead, whose offsets come from their
 * C++ members.
 */
#include "core/math/UnMath.h"
#include "tests/support/ObjectFixture.h"

#include <gtest/gtest.h>
#include <cstddef>

namespace
{
	struct PropertyLayout : public testing::Test
	{
		void SetUp() override { StartObjectSystem(); }
	};

	struct FLayoutArchive : public FArchive
	{};

	// Appends a default-constructed property of kind T to a struct's fields.
	template<class T> T* AddProperty(UStruct* Owner, UField**& Tail, const TCHAR* Name)
	{
		// AllocateObject supplies the object with its name and owner, and the placement new after
		// it runs the C++ constructor in that memory.
		T* P = (T*)UObject::AllocateObject(T::GetClassObject(), Owner, FName(Name, FNAME_Add), 0, nullptr, GlobalError);
		new (P) T();
		*Tail = P;
		// Tail is a reference, so the caller's own variable moves on. X goes into FirstChild, Y
		// into X's Next and Z into Y's Next.
		Tail = &P->Next;
		return P;
	}

	UStruct* NewStruct(const TCHAR* Name, UStruct* Parent = nullptr)
	{
		UStruct* S = (UStruct*)UObject::ConstructObject(UStruct::GetClassObject(), UObject::GetTransientPackage(), FName(Name, FNAME_Add));
		S->Super = Parent;
		return S;
	}

	// What the layout rules give on this host, written as a C++ struct.
	struct FMirror
	{
		DWORD Bools[2]; // 32 bools share the first word, the 33rd starts the second
		BYTE B1;
		BYTE B2;
		INT I;
		alignas(16) FVector V; // "Vector" is a 16-byte aligned struct
		UObject* O;
		FString S;
		TArray<INT> A;
		FScriptDelegate D;
		FName N;
		FLOAT F;
		// A single byte in front of the map makes padding necessary once more near the end.
		BYTE Tail;
		TMap<INT, INT> M;
	};
}

TEST_F(PropertyLayout, LoadedStructMatchesItsMirror)
{
	UStruct* Vector = NewStruct("Vector");
	UField** VTail = &Vector->FirstChild;
	AddProperty<UFloatProperty>(Vector, VTail, "X");
	AddProperty<UFloatProperty>(Vector, VTail, "Y");
	AddProperty<UFloatProperty>(Vector, VTail, "Z");
	FLayoutArchive Plain;
	// Vector is linked before a property refers to it, because the holder needs its finished size
	// and alignment.
	Vector->Link(Plain, 1);
	EXPECT_EQ(Vector->DataSize, 12) << "its own size; holders round it up to 16";

	UStruct* S = NewStruct("TestLayout");
	UField** Tail = &S->FirstChild;
	// One more than a 32-bit word can hold, to force a second word.
	UBoolProperty* Bools[33];
	for (INT i = 0; i < 33; i++)
		Bools[i] = AddProperty<UBoolProperty>(S, Tail, *FString::Printf("Bool%d", i));
	UProperty* B1 = AddProperty<UByteProperty>(S, Tail, "B1");
	UProperty* B2 = AddProperty<UByteProperty>(S, Tail, "B2");
	UProperty* I = AddProperty<UIntProperty>(S, Tail, "I");
	UStructProperty* V = AddProperty<UStructProperty>(S, Tail, "V");
	// Set before S is linked, since the size and alignment of V come from this type.
	V->StructType = Vector;
	UObjectProperty* O = AddProperty<UObjectProperty>(S, Tail, "O");
	O->ObjectClass = UObject::GetClassObject();
	UProperty* Str = AddProperty<UStrProperty>(S, Tail, "S");
	UArrayProperty* A = AddProperty<UArrayProperty>(S, Tail, "A");
	// Owned by the array property and not added to S's chain, so it describes the elements without
	// taking up space in S.
	UIntProperty* Element = (UIntProperty*)UObject::AllocateObject(UIntProperty::GetClassObject(), A, FName("IntProperty0", FNAME_Add), 0, nullptr, GlobalError);
	new (Element) UIntProperty();
	A->ElementProperty = Element;
	UProperty* D = AddProperty<UDelegateProperty>(S, Tail, "D");
	UProperty* N = AddProperty<UNameProperty>(S, Tail, "N");
	UProperty* F = AddProperty<UFloatProperty>(S, Tail, "F");
	UProperty* TailByte = AddProperty<UByteProperty>(S, Tail, "Tail");
	UProperty* M = AddProperty<UMapProperty>(S, Tail, "M");
	S->Link(Plain, 1);

	for (INT i = 0; i < 32; i++)
	{
		EXPECT_EQ(Bools[i]->Offset, (INT)offsetof(FMirror, Bools));
		// Bool 0 has value 1, bool 5 has 32, and bool 31 takes the top bit, which is why the
		// shifted 1 is unsigned.
		EXPECT_EQ(Bools[i]->ValueBit, 1u << i);
	}
	EXPECT_EQ(Bools[32]->Offset, (INT)offsetof(FMirror, Bools) + 4);
	EXPECT_EQ(Bools[32]->ValueBit, 1u);
	EXPECT_EQ(B1->Offset, (INT)offsetof(FMirror, B1));
	EXPECT_EQ(B2->Offset, (INT)offsetof(FMirror, B2));
	EXPECT_EQ(I->Offset, (INT)offsetof(FMirror, I));
	EXPECT_EQ(V->Offset, (INT)offsetof(FMirror, V));
	// The 12 bytes of Vector rounded up to the 16-byte alignment.
	EXPECT_EQ(V->ElementBytes, 16);
	EXPECT_EQ(O->Offset, (INT)offsetof(FMirror, O));
	EXPECT_EQ(Str->Offset, (INT)offsetof(FMirror, S));
	EXPECT_EQ(A->Offset, (INT)offsetof(FMirror, A));
	EXPECT_EQ(D->Offset, (INT)offsetof(FMirror, D));
	EXPECT_EQ(N->Offset, (INT)offsetof(FMirror, N));
	EXPECT_EQ(F->Offset, (INT)offsetof(FMirror, F));
	EXPECT_EQ(TailByte->Offset, (INT)offsetof(FMirror, Tail));
	EXPECT_EQ(M->Offset, (INT)offsetof(FMirror, M));
	EXPECT_EQ(M->ElementBytes, (INT)sizeof(TMap<INT, INT>));
	// Like sizeof, the data size includes padding at the end.
	EXPECT_EQ(S->DataSize, (INT)sizeof(FMirror));
	EXPECT_TRUE(S->AlignFlags & UStruct::ALIGN_16) << "a struct holding a Vector is aligned itself";

	// Construction chain: the kinds that own data.
	INT Constructed = 0;
	for (UProperty* P = S->ConstructList; P; P = P->NextConstructed)
		Constructed++;
	EXPECT_EQ(Constructed, 4) << "string, array, delegate and map";
	INT Referencing = 0;
	for (UProperty* P = S->RefList; P; P = P->NextReference)
		Referencing++;
	// Not the same four as above: the struct and object properties are here but need no
	// construction, while the string and the map are constructed but not listed here.
	EXPECT_EQ(Referencing, 4) << "struct, object, array and delegate";
}

TEST_F(PropertyLayout, PlaneWAndSmallStructs)
{
	FLayoutArchive Plain;
	UStruct* Vector = NewStruct("Vector");
	UField** VTail = &Vector->FirstChild;
	for (const TCHAR* C : {"X", "Y", "Z"})
		AddProperty<UFloatProperty>(Vector, VTail, C);
	Vector->Link(Plain, 1);
	UStruct* Plane = NewStruct("Plane", Vector);
	UField** PTail = &Plane->FirstChild;
	UProperty* W = AddProperty<UFloatProperty>(Plane, PTail, "W");
	Plane->Link(Plain, 1);
	// The child starts right after the parent's own 12 bytes, not at the rounded 16, so W fills
	// the gap and Plane comes to exactly 16.
	EXPECT_EQ(W->Offset, 12);
	EXPECT_EQ(Plane->DataSize, 16);

	UStruct* Empty = NewStruct("Empty");
	Empty->Link(Plain, 1);
	// Zero, unlike an empty C++ struct, whose sizeof is at least 1.
	EXPECT_EQ(Empty->DataSize, 0);
	UStruct* Child = NewStruct("Child", NewStruct("Odd"));
	UField** OTail = &((UStruct*)Child->Super)->FirstChild;
	AddProperty<UByteProperty>((UStruct*)Child->Super, OTail, "One");
	((UStruct*)Child->Super)->Link(Plain, 1);
	Child->Link(Plain, 1);
	EXPECT_EQ(Child->DataSize, 4) << "the parent's size rounded up to 4";

	// A struct of 2 bytes aligns to 2, of 3 bytes not at all.
	UStruct* Two = NewStruct("Two");
	UField** TTail = &Two->FirstChild;
	AddProperty<UByteProperty>(Two, TTail, "A");
	AddProperty<UByteProperty>(Two, TTail, "B");
	Two->Link(Plain, 1);
	// Overrides the size that linking gave, so that Holder sees a struct of exactly 2 bytes.
	Two->DataSize = 2;
	UStruct* Holder = NewStruct("Holder");
	UField** HTail = &Holder->FirstChild;
	AddProperty<UByteProperty>(Holder, HTail, "Lead");
	UStructProperty* P2 = AddProperty<UStructProperty>(Holder, HTail, "P2");
	P2->StructType = Two;
	Holder->Link(Plain, 1);
	// Lead occupies byte 0, and the next multiple of 2 after it is 2.
	EXPECT_EQ(P2->Offset, 2);

	// In a function every bool parameter has its own word.
	UFunction* Func = (UFunction*)UObject::ConstructObject(UFunction::GetClassObject(), UObject::GetClassObject(), FName("TestFunc", FNAME_Add));
	UField** FTail = &Func->FirstChild;
	UBoolProperty* P1 = AddProperty<UBoolProperty>(Func, FTail, "P1");
	UBoolProperty* Q1 = AddProperty<UBoolProperty>(Func, FTail, "Q1");
	Func->Link(Plain, 1);
	EXPECT_EQ(P1->Offset, 0);
	// In a plain struct Q1 would share the word at offset 0 and have value 2; as a parameter it
	// starts a new word with value 1.
	EXPECT_EQ(Q1->Offset, 4);
	EXPECT_EQ(Q1->ValueBit, 1u);
}

TEST_F(PropertyLayout, NativeClassesKeepTheirDeclaredOffsets)
{
	// Every native property of the Core classes lies where its C++ member is.
	struct
	{
		UClass* Class;
		const TCHAR* Name;
		INT Offset;
	} Cases[] = {
		{UFactory::GetClassObject(), "Description", (INT)offsetof(UFactory, Description)},
		{UFactory::GetClassObject(), "InContextCommand", (INT)offsetof(UFactory, InContextCommand)},
		{UFactory::GetClassObject(), "OutOfContextCommand", (INT)offsetof(UFactory, OutOfContextCommand)},
		{UFactory::GetClassObject(), "Formats", (INT)offsetof(UFactory, Formats)},
		{USystem::GetClassObject(), "PurgeCacheDays", (INT)offsetof(USystem, PurgeCacheDays)},
		{USystem::GetClassObject(), "SavePath", (INT)offsetof(USystem, SavePath)},
		{USystem::GetClassObject(), "CachePath", (INT)offsetof(USystem, CachePath)},
		{USystem::GetClassObject(), "CacheExt", (INT)offsetof(USystem, CacheExt)},
		{USystem::GetClassObject(), "Paths", (INT)offsetof(USystem, Paths)},
		{USystem::GetClassObject(), "Suppress", (INT)offsetof(USystem, Suppress)},
	};
	for (auto& C : Cases)
	{
		UProperty* P = FindField<UProperty>(C.Class, C.Name);
		ASSERT_NE(P, nullptr) << C.Name;
		EXPECT_EQ(P->Offset, C.Offset) << C.Name;
		// The end of the property must also lie inside the object, which a correct offset alone
		// would not show.
		EXPECT_LE(P->Offset + P->GetSize(), C.Class->GetDataSize()) << C.Name;
		EXPECT_EQ(P->Offset % P->GetHostAlignment(), 0) << C.Name;
	}
	EXPECT_EQ(USystem::GetClassObject()->GetDataSize(), (INT)sizeof(USystem));
	EXPECT_TRUE(FindField<UProperty>(USystem::GetClassObject(), "Paths")->PropFlags & PF_Config);
}
