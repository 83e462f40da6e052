/*
 * Checks how a struct's property values are saved as a list of tags and read back, down to the
 * exact bytes. A tag is a name index and an info byte, with a struct name, a size or an array
 * index where one is needed; the value follows it, and the None name ends the list. Tests place
 * values in zeroed raw buffers by property offset, save them through an indexed writer and load
 * them through a reader given the same tables, since the bytes hold only indices. FAllKinds
 * supplies a filled struct, while FTagList writes lists by hand so that a test can also hold
 * malformed ones.
 */
#include "core/package/ValueTag.h"
#include "devkit/script/ClassBuilder.h"
#include "devkit/serialize/IndexedArchive.h"
#include "tests/support/ObjectFixture.h"

#include <gtest/gtest.h>
#include <cstring>
#include <string>
#include <vector>

namespace
{
	struct TaggedProperties : public testing::Test
	{
		// Runs before each test, so StartObjectSystem is called many times in one process and has
		// to accept that. The names, structs and classes built by the tests need it first.
		void SetUp() override { StartObjectSystem(); }
	};

	// Copies into a std::vector so that gtest can compare and print the bytes. An empty array
	// gives an empty vector.
	std::vector<BYTE> BytesOf(const TArray<BYTE>& A)
	{
		const BYTE* First = (const BYTE*)A.Data;
		return std::vector<BYTE>(First, First + A.Num);
	}

	// One struct with a property of every kind.
	struct FAllKinds
	{
		UStruct* Inner;
		UStruct* Vector;
		UStruct* S;
		UByteProperty* Byte;
		UIntProperty* Int;
		UBoolProperty* BoolOn;
		UBoolProperty* BoolOff;
		UFloatProperty* Float;
		UObjectProperty* Object;
		UClassProperty* ClassRef;
		UNameProperty* Name;
		UStrProperty* Str;
		UFixedArrayProperty* Fixed;
		UArrayProperty* Dynamic;
		UMapProperty* Map;
		UStructProperty* Struct;
		UStructProperty* Vec;
		UDelegateProperty* Delegate;
		UIntProperty* Statics;
		UIntProperty* Transient;
		UIntProperty* Native;
		UIntProperty* Touching;

		// Builds bottom up: the nested structs get their fields and are linked before S, and each
		// array, struct and class property gets its inner type before S->Link. Offsets and
		// DataSize are only meaningful after that last call, so a new property has to be added
		// above it.
		FAllKinds()
		{
			FPlainTestArchive Plain;
			Inner = NewTestStruct("InnerThing");
			AddTestProperty<UIntProperty>(Inner, "Count");
			AddTestProperty<UNameProperty>(Inner, "Label");
			UArrayProperty* Labels = AddTestProperty<UArrayProperty>(Inner, "Labels");
			Labels->ElementProperty = MakeElementProperty<UNameProperty>(Labels, "NameProperty0");
			Inner->Link(Plain, 1);
			Vector = NewTestStruct("Vector");
			for (const TCHAR* C : {"X", "Y", "Z"})
				AddTestProperty<UFloatProperty>(Vector, C);
			Vector->Link(Plain, 1);

			S = NewTestStruct("AllKinds");
			Byte = AddTestProperty<UByteProperty>(S, "Byte");
			Int = AddTestProperty<UIntProperty>(S, "Int");
			BoolOn = AddTestProperty<UBoolProperty>(S, "BoolOn");
			BoolOff = AddTestProperty<UBoolProperty>(S, "BoolOff");
			Float = AddTestProperty<UFloatProperty>(S, "Float");
			Object = AddTestProperty<UObjectProperty>(S, "Object");
			Object->ObjectClass = UObject::GetClassObject();
			ClassRef = AddTestProperty<UClassProperty>(S, "ClassRef");
			ClassRef->ObjectClass = UClass::GetClassObject();
			ClassRef->BaseClass = UObject::GetClassObject();
			Name = AddTestProperty<UNameProperty>(S, "Name");
			Str = AddTestProperty<UStrProperty>(S, "Str");
			// Fixed is one value that holds three ints, unlike Statics below, which is a property
			// of four separate elements with an array index each.
			Fixed = AddTestProperty<UFixedArrayProperty>(S, "Fixed");
			Fixed->ElementProperty = MakeElementProperty<UIntProperty>(Fixed, "IntProperty0");
			Fixed->ElementCount = 3;
			Dynamic = AddTestProperty<UArrayProperty>(S, "Dynamic");
			Dynamic->ElementProperty = MakeElementProperty<UStrProperty>(Dynamic, "StrProperty0");
			Map = AddTestProperty<UMapProperty>(S, "Map");
			Struct = AddTestProperty<UStructProperty>(S, "Struct");
			Struct->StructType = Inner;
			Vec = AddTestProperty<UStructProperty>(S, "Vec");
			Vec->StructType = Vector;
			Delegate = AddTestProperty<UDelegateProperty>(S, "Delegate");
			Statics = AddTestProperty<UIntProperty>(S, "Statics", 0, 4);
			Transient = AddTestProperty<UIntProperty>(S, "Transient", PF_Transient);
			Native = AddTestProperty<UIntProperty>(S, "NativeOnly", PF_Native);
			// Carries no flag, just like Int, so only its name can set it apart. The save leaves
			// it out, yet the load still accepts a tag for it.
			Touching = AddTestProperty<UIntProperty>(S, "Touching");
			S->Link(Plain, 1);
		}

		// Gives the storage of one element as a T, with no check of the type or the index. Statics
		// element 3, for example, lies 3 * ElementBytes past the property's offset.
		template<class T> T& At(BYTE* Data, UProperty* P, INT Element = 0)
		{
			return *(T*)(Data + P->Offset + Element * P->ElementBytes);
		}

		// Expects a zeroed buffer: strings and arrays are constructed in place, and what is not
		// set here (BoolOff, elements 0 and 2 of Statics) must already be zero. The buffer then
		// owns heap memory, which DestroyStructValues has to release.
		void Fill(BYTE* D)
		{
			At<BYTE>(D, Byte) = 200;
			At<INT>(D, Int) = -5;
			// Sets only this property's bit, because neighbouring booleans can share the same
			// word.
			At<DWORD>(D, BoolOn) |= BoolOn->ValueBit;
			At<FLOAT>(D, Float) = 1.5f;
			At<UObject*>(D, Object) = UObject::GetTransientPackage();
			At<UObject*>(D, ClassRef) = UTextBuffer::GetClassObject();
			At<FName>(D, Name) = FName("Hello", FNAME_Add);
			new (&At<FString>(D, Str)) FString("Some text");
			for (INT i = 0; i < 3; i++)
				((INT*)(D + Fixed->Offset))[i] = i + 1;
			TArray<FString>& Strings = At<TArray<FString>>(D, Dynamic);
			new (&Strings) TArray<FString>();
			Strings.AddItem(FString("a"));
			Strings.AddItem(FString("bb"));
			BYTE* In = D + Struct->Offset;
			*(INT*)(In + FindField<UProperty>(Inner, "Count")->Offset) = 7;
			*(FName*)(In + FindField<UProperty>(Inner, "Label")->Offset) = FName("Lab", FNAME_Add);
			TArray<FName>& Labels = *(TArray<FName>*)(In + FindField<UProperty>(Inner, "Labels")->Offset);
			new (&Labels) TArray<FName>();
			for (const TCHAR* L : {"One", "Two", "Three"})
				Labels.AddItem(FName(L, FNAME_Add));
			FLOAT* V = (FLOAT*)(D + Vec->Offset);
			V[0] = 1.f;
			V[1] = 2.f;
			V[2] = 3.f;
			FScriptDelegate& Dlg = At<FScriptDelegate>(D, Delegate);
			Dlg.Object = UObject::GetTransientPackage();
			Dlg.FunctionName = FName("OnIt", FNAME_Add);
			At<INT>(D, Statics, 1) = 9;
			At<INT>(D, Statics, 3) = 11;
			At<INT>(D, Transient) = 3;
			At<INT>(D, Native) = 4;
			At<INT>(D, Touching) = 5;
		}
	};

	// Writes a hand-made tag list: each tag followed by its value bytes.
	struct FTagList
	{
		// Bytes and Tables must stay declared ahead of Writer, which is built from them and
		// appends to them for as long as the list lives.
		TArray<BYTE> Bytes;
		FIndexTables Tables;
		FIndexedWriter Writer{Bytes, Tables};
		// None is name 0, so that zero bytes read as a tag end the list.
		FTagList() { Tables.NameIndex(FName()); }

		// Writes the tag alone; the caller adds the value with Raw or Int. Type, SizeCode and Size
		// are taken as given and not checked against each other, which lets a test write a tag
		// that lies. The info byte is the three parts ORed together: type 2, code 0x20 and a
		// non-zero index give 0xA2. The returned reference lasts only until the next Add, which
		// may move the vector.
		FValueTag& Add(const TCHAR* Name, BYTE Type, BYTE SizeCode, INT Size, INT Index = 0, const TCHAR* StructName = nullptr)
		{
			Tags.emplace_back();
			FValueTag& T = Tags.back();
			T.Name = FName(Name, FNAME_Add);
			T.Type = Type;
			T.Info = (BYTE)(Type | SizeCode | (Index ? 0x80 : 0));
			T.Size = Size;
			T.ArrayIndex = Index;
			if (StructName)
				T.StructName = FName(StructName, FNAME_Add);
			Writer << T;
			return T;
		}
		void Raw(std::vector<BYTE> Value) { Writer.Serialize(Value.data(), (INT)Value.size()); }
		void Int(INT V) { Writer << V; }
		void End()
		{
			FName None;
			Writer << None;
		}
		std::vector<FValueTag> Tags;
	};
}

TEST_F(TaggedProperties, EveryKindRoundTrips)
{
	FAllKinds K;
	ASSERT_LE(K.S->DataSize, 1024);
	// Compact indices of one to five bytes, and of four; names numbered
	// from 0 and from past 64, where a name takes two bytes, also inside
	// nested values, whose measured size must match what is written.
	struct
	{
		INT LicenseeVer;
		INT FirstNames;
	} Cases[] = {{24, 0}, {24, 100}, {33, 100}};
	for (auto& Case : Cases)
	{
		SCOPED_TRACE(Case.LicenseeVer);
		SCOPED_TRACE(Case.FirstNames);
		alignas(16) BYTE Source[1024] = {};
		alignas(16) BYTE Loaded[1024] = {};
		K.Fill(Source);

		TArray<BYTE> Bytes;
		FIndexTables Tables;
		// Takes up indices 0 to 99 with distinct names (i = 27 gives "Fillerbb"), so that the
		// struct's own names get indices that need more than one byte.
		for (INT i = 0; i < Case.FirstNames; i++)
			Tables.NameIndex(FName(*FString::Printf("Filler%c%c", 'a' + i / 26, 'a' + i % 26), FNAME_Add));
		FIndexedWriter Writer(Bytes, Tables);
		Writer.LicenseeVer = Case.LicenseeVer;
		K.S->SerializeTaggedProperties(Writer, Source, nullptr);

		// Uses the writer's tables and the same LicenseeVer, because the version decides how
		// compact indices are laid out.
		FIndexedReader Reader(Bytes, Tables);
		Reader.LicenseeVer = Case.LicenseeVer;
		K.S->SerializeTaggedProperties(Reader, Loaded, nullptr);
		EXPECT_FALSE(Reader.IsError);
		EXPECT_EQ(Reader.Tell(), Bytes.Num) << "the reader ends exactly at the end of the list";

		for (FFieldIterator It(K.S); It; ++It)
		{
			UProperty* P = *It;
			SCOPED_TRACE(P->GetName());
			// These three were given non-zero values by Fill, so finding zero in the loaded copy
			// proves that no tag was written for them.
			bool Skipped = P == K.Transient || P == K.Native || P == K.Touching;
			for (INT i = 0; i < P->ArrayCount; i++)
			{
				INT At = P->Offset + i * P->ElementBytes;
				if (Skipped)
					EXPECT_TRUE(P->IsIdentical(Loaded + At, nullptr)) << "not written";
				else
					EXPECT_TRUE(P->IsIdentical(Source + At, Loaded + At));
			}
		}
		EXPECT_STREQ(*K.At<FString>(Loaded, K.Str), "Some text");
		ASSERT_EQ(K.At<TArray<FString>>(Loaded, K.Dynamic).Num, 2);
		EXPECT_STREQ(*K.At<TArray<FString>>(Loaded, K.Dynamic)[1], "bb");

		// Saving the loaded copy gives the same bytes.
		TArray<BYTE> Again;
		FIndexedWriter Writer2(Again, Tables);
		Writer2.LicenseeVer = Case.LicenseeVer;
		K.S->SerializeTaggedProperties(Writer2, Loaded, nullptr);
		EXPECT_EQ(BytesOf(Again), BytesOf(Bytes));

		// Both buffers hold strings and arrays built in raw memory, which no destructor would
		// release when the loop body ends.
		DestroyStructValues(K.S, Source);
		DestroyStructValues(K.S, Loaded);
	}
}

TEST_F(TaggedProperties, TagBytes)
{
	FAllKinds K;
	alignas(16) BYTE Data[1024] = {};

	// Size codes chosen by the measured size of a string value: a compact
	// count and the characters with their terminator.
	struct
	{
		INT Bytes;
		std::vector<BYTE> Header;
	} Sizes[] = {
		{13, {0x5D, 13}},
		{300, {0x6D, 0x2C, 0x01}},
		{70000, {0x7D, 0x70, 0x11, 0x01, 0x00}},
	};
	for (auto& Case : Sizes)
	{
		SCOPED_TRACE(Case.Bytes);
		// The count is Num (characters and terminator): 1 byte below 64,
		// 2 below 8192, else 3.
		INT CountBytes = Case.Bytes - 1 < 64 ? 1 : Case.Bytes - 2 < 8192 ? 2
																		 : 3;
		// Works back from the wanted size to the text length. For 300 the count takes 2 bytes,
		// leaving 297 characters and a terminator: 2 + 297 + 1 = 300.
		std::string Text((size_t)(Case.Bytes - CountBytes - 1), 'x');
		FString& S = K.At<FString>(Data, K.Str);
		new (&S) FString(Text.c_str());
		TArray<BYTE> Bytes;
		FIndexTables Tables;
		FIndexedWriter Writer(Bytes, Tables);
		FValueTag Tag(Writer, K.Str, 0, (BYTE*)&S);
		EXPECT_EQ(Tag.Size, Case.Bytes);
		Writer << Tag;
		// The tables are new for each case, so the property's name gets index 0 and is the single
		// byte 0x00.
		std::vector<BYTE> Expected{0x00};
		Expected.insert(Expected.end(), Case.Header.begin(), Case.Header.end());
		EXPECT_EQ(BytesOf(Bytes), Expected);
		S.~FString();
	}

	// Array indices: one, two or four bytes.
	struct
	{
		INT Index;
		std::vector<BYTE> Bytes;
	} Indices[] = {
		{5, {0x05}},
		{200, {0x80, 0xC8}},
		{70000, {0xC0, 0x01, 0x11, 0x70}},
	};
	for (auto& Case : Indices)
	{
		SCOPED_TRACE(Case.Index);
		FTagList List;
		List.Add("Int", 2, 0x20, 4, Case.Index);
		// The name is 0x01 because FTagList has already given index 0 to None. 0xA2 is the index
		// flag 0x80, the four-byte size code 0x20 and type 2.
		std::vector<BYTE> Expected{0x01, 0xA2};
		Expected.insert(Expected.end(), Case.Bytes.begin(), Case.Bytes.end());
		EXPECT_EQ(BytesOf(List.Bytes), Expected);
		FIndexedReader Reader(List.Bytes, List.Tables);
		FValueTag Back;
		Reader << Back;
		EXPECT_FALSE(Reader.IsError);
		EXPECT_EQ(Back.Type, 2);
		EXPECT_EQ(Back.Size, 4);
		EXPECT_EQ(Back.ArrayIndex, Case.Index);
	}

	// A boolean: its value in bit 7, a size byte of 0 and no value.
	for (bool On : {true, false})
	{
		DWORD& Word = K.At<DWORD>(Data, K.BoolOn);
		// Replaces the whole word, so the tag can depend on no other flag. Set gives 0xD3 (0x80 |
		// 0x50 | 3), clear gives 0x53.
		Word = On ? K.BoolOn->ValueBit : 0;
		TArray<BYTE> Bytes;
		FIndexTables Tables;
		FIndexedWriter Writer(Bytes, Tables);
		FValueTag Tag(Writer, K.BoolOn, 0, (BYTE*)&Word);
		Writer << Tag;
		EXPECT_EQ(BytesOf(Bytes), (std::vector<BYTE>{0x00, (BYTE)(On ? 0xD3 : 0x53), 0x00}));
	}

	// A 4-byte value at index 0 is tagged by its name and info byte alone;
	// a struct value carries its struct's name after the info byte.
	{
		TArray<BYTE> Bytes;
		FIndexTables Tables;
		FIndexedWriter Writer(Bytes, Tables);
		FValueTag IntTag(Writer, K.Int, 0, Data + K.Int->Offset);
		Writer << IntTag;
		EXPECT_EQ(BytesOf(Bytes), (std::vector<BYTE>{0x00, 0x22}));
		FValueTag StructTag(Writer, K.Struct, 0, Data + K.Struct->Offset);
		EXPECT_EQ(StructTag.StructName, FName("InnerThing", FNAME_Find));
		Writer << StructTag;
		// The first two bytes belong to the int tag. The struct tag adds a name, an info byte and
		// the struct's name, which makes five.
		ASSERT_EQ(Bytes.Num, 5) << "an all-zero struct value is one None name: size code 0, no size byte";
		EXPECT_EQ(Bytes[3] & 0x0F, 10);
		EXPECT_EQ(Tables.Names[Bytes[4]], FName("InnerThing", FNAME_Find));
	}
}

TEST_F(TaggedProperties, UnknownTagsSkippedAndTouchingRead)
{
	FAllKinds K;
	FTagList List;
	List.Add("Int", 2, 0x20, 4);
	List.Int(41);
	// The struct has no such property, so the reader can only step over the value by its size: a
	// count of 5, four letters and a terminator are 6 bytes. A wrong step would make the later
	// tags unreadable.
	List.Add("NoLongerThere", 13, 0x50, 6);
	List.Raw({5, 'g', 'o', 'n', 'e', 0});
	List.Add("AlsoGone", 10, 0x50, 3, 0, "SomeStruct");
	List.Raw({1, 2, 3});
	List.Add("Touching", 2, 0x20, 4);
	List.Int(77);
	List.Add("Statics", 2, 0x20, 4, 2);
	List.Int(-1);
	List.End();

	alignas(16) BYTE Data[1024] = {};
	FIndexedReader Reader(List.Bytes, List.Tables);
	K.S->SerializeTaggedProperties(Reader, Data, nullptr);
	EXPECT_FALSE(Reader.IsError);
	EXPECT_EQ(Reader.Tell(), List.Bytes.Num);
	EXPECT_EQ(K.At<INT>(Data, K.Int), 41);
	EXPECT_EQ(K.At<INT>(Data, K.Touching), 77) << "never written, still read";
	EXPECT_EQ(K.At<INT>(Data, K.Statics, 2), -1);
}

TEST_F(TaggedProperties, MismatchedTagsRefused)
{
	FAllKinds K;
	// Each list breaks one rule; the value bytes that follow a refused tag
	// and the tag after it are never read.
	struct FCase
	{
		const TCHAR* What;
		void (*Write)(FTagList&);
		INT ValueEnd; // position the reader must not pass (-1: end of list)
	};
	// Each case leaves one mismatch between the tag and the property or the value. Statics has
	// elements 0 to 3, so index 4 is refused; the string claims 40 characters where two bytes
	// follow its count; the bytes 2, 'a', 0 make a whole string of 3 bytes under a size of 4. A
	// size of -4 would move the reader backwards.
	FCase Cases[] = {
		{"type differs", [](FTagList& L) { L.Add("Int", 4, 0x20, 4); L.Int(1); }, -1},
		{"size smaller than the value", [](FTagList& L) { L.Add("Int", 2, 0x10, 2); L.Raw({1, 0}); }, 4},
		{"size larger than the value", [](FTagList& L) { L.Add("Int", 2, 0x50, 8); L.Raw({1, 0, 0, 0, 0, 0, 0, 0}); }, -1},
		{"size larger than a string", [](FTagList& L) { L.Add("Str", 13, 0x50, 4); L.Raw({2, 'a', 0, 0}); }, -1},
		{"index past the property", [](FTagList& L) { L.Add("Int", 2, 0x20, 4, 1); L.Int(1); }, -1},
		{"index past a static array", [](FTagList& L) { L.Add("Statics", 2, 0x20, 4, 4); L.Int(1); }, -1},
		{"struct name differs", [](FTagList& L) { L.Add("Struct", 10, 0x50, 1, 0, "OtherStruct"); L.Raw({0}); }, -1},
		{"array count past the value", [](FTagList& L) { L.Add("Dynamic", 9, 0x50, 4); L.Raw({0x7F, 0xFF, 0xFF, 0x0F}); }, 7},
		{"string length past the value", [](FTagList& L) { L.Add("Str", 13, 0x50, 3); L.Raw({40, 'a', 'b'}); }, 6},
		{"unknown value past the archive", [](FTagList& L) { L.Add("Gone", 2, 0x70, 0x7FFFFFF0); L.Int(1); }, -1},
		{"negative size", [](FTagList& L) { L.Add("Gone", 2, 0x70, -4); L.Int(1); }, -1},
		{"boolean index past the property", [](FTagList& L) { L.Add("BoolOn", 3, 0x50, 1); L.Raw({1}); }, -1},
	};
	for (FCase& Case : Cases)
	{
		SCOPED_TRACE(Case.What);
		FTagList List;
		Case.Write(List);
		// Taken before the Byte tag is appended, so it marks the end of the first tag and its
		// value. Cases with a ValueEnd of -1 are held to this position.
		INT FirstEnd = List.Bytes.Num;
		List.Add("Byte", 1, 0x00, 1);
		// A non-zero marker: if the reader went on after the refused tag, Byte would read 99
		// instead of 0.
		List.Raw({99});
		List.End();

		alignas(16) BYTE Data[1024] = {};
		FIndexedReader Reader(List.Bytes, List.Tables);
		K.S->SerializeTaggedProperties(Reader, Data, nullptr);
		EXPECT_TRUE(Reader.IsError);
		EXPECT_LE(Reader.Tell(), Case.ValueEnd < 0 ? FirstEnd : Case.ValueEnd);
		EXPECT_EQ(K.At<BYTE>(Data, K.Byte), 0) << "nothing after the refused tag";
		DestroyStructValues(K.S, Data);
	}
}

// Bit 7 of a boolean's info byte holds its value and cannot also announce an array index, so this
// checks that three elements still reach their own slots. Element 2 is saved as true. Element 0 is
// set in Loaded beforehand, so it ends up clear only if a false was really written and applied.
TEST_F(TaggedProperties, BooleanStaticArrayRoundTrips)
{
	UStruct* S = NewTestStruct("Flags");
	UBoolProperty* Flags = AddTestProperty<UBoolProperty>(S, "Flags", 0, 3);
	FPlainTestArchive Plain;
	S->Link(Plain, 1);
	alignas(16) BYTE Source[64] = {}, Loaded[64] = {};
	*(DWORD*)(Source + Flags->Offset + 2 * Flags->ElementBytes) = Flags->ValueBit;
	*(DWORD*)(Loaded + Flags->Offset) = Flags->ValueBit;

	TArray<BYTE> Bytes;
	FIndexTables Tables;
	FIndexedWriter Writer(Bytes, Tables);
	// Element 0 differs from the defaults (set) and is written as false.
	alignas(16) BYTE Defaults[64] = {};
	*(DWORD*)(Defaults + Flags->Offset) = Flags->ValueBit;
	UClass* DefaultsClass = NewTestClass("FlagDefaults", nullptr);
	// Lends a stack array to the class for the one save below. The pointer and the size are
	// cleared again straight after it, because the class outlives the array.
	DefaultsClass->Defaults = Defaults;
	DefaultsClass->DefaultsSize = (INT)sizeof(Defaults);
	S->SerializeTaggedProperties(Writer, Source, DefaultsClass);
	DefaultsClass->Defaults = nullptr;
	DefaultsClass->DefaultsSize = 0;

	FIndexedReader Reader(Bytes, Tables);
	S->SerializeTaggedProperties(Reader, Loaded, nullptr);
	EXPECT_FALSE(Reader.IsError);
	for (INT i = 0; i < 3; i++)
		EXPECT_TRUE(Flags->IsIdentical(Source + Flags->Offset + i * 4, Loaded + Flags->Offset + i * 4)) << i;
}

TEST_F(TaggedProperties, DefaultsComparison)
{
	UClass* Parent = NewTestClass("TagParent", UObject::GetClassObject());
	UIntProperty* Health = AddTestProperty<UIntProperty>(Parent, "Health");
	UStrProperty* Title = AddTestProperty<UStrProperty>(Parent, "Title");
	UBoolProperty* Flag = AddTestProperty<UBoolProperty>(Parent, "Flag");
	FinishTestClass(Parent);
	*(INT*)(Parent->Defaults + Health->Offset) = 100;
	*(FString*)(Parent->Defaults + Title->Offset) = "Hero";
	*(DWORD*)(Parent->Defaults + Flag->Offset) |= Flag->ValueBit;

	UClass* Child = NewTestClass("TagChild", Parent);
	// Takes over the parent's defaults at this moment, so the values above have to be set first.
	FinishTestClass(Child);
	ASSERT_EQ(*(INT*)(Child->Defaults + Health->Offset), 100) << "defaults start as the parent's";

	// Saves against the given defaults and leaves the name table with the caller, who needs it to
	// turn the indices in the result back into names.
	auto Save = [](UClass* C, BYTE* Data, UClass* DefaultsClass, FIndexTables& Tables) {
		TArray<BYTE> Bytes;
		FIndexedWriter Writer(Bytes, Tables);
		C->SerializeTaggedProperties(Writer, Data, DefaultsClass);
		return BytesOf(Bytes);
	};

	// All equal: only the None name.
	FIndexTables Tables;
	std::vector<BYTE> Same = Save(Child, Child->Defaults, Parent, Tables);
	ASSERT_EQ(Same.size(), 1u);
	EXPECT_TRUE(Tables.Names[Same[0]].IsNone());

	// One value differs: its tag and value, then None.
	*(INT*)(Child->Defaults + Health->Offset) = 50;
	*(DWORD*)(Child->Defaults + Flag->Offset) &= ~Flag->ValueBit;
	FIndexTables Tables2;
	std::vector<BYTE> Diff = Save(Child, Child->Defaults, Parent, Tables2);
	// Title equals its default and gets no tag. Bytes 0 to 5 are Health, 6 to 8 are Flag and byte
	// 9 is None.
	ASSERT_EQ(Diff.size(), 10u) << "Health: name, info, 4 bytes; Flag: name, info, size; None";
	EXPECT_EQ(Tables2.Names[Diff[0]], Health->GetFName());
	EXPECT_EQ(Diff[1], 0x22);
	INT Value = 0;
	memcpy(&Value, &Diff[2], 4);
	EXPECT_EQ(Value, 50);
	EXPECT_EQ(Tables2.Names[Diff[6]], Flag->GetFName());
	EXPECT_EQ(Diff[7], 0x53) << "false, written because the default is true";

	// Loading it over the parent's defaults gives the child's values.
	alignas(16) BYTE Loaded[512] = {};
	ASSERT_LE(Child->DataSize, 512);
	// Skips the UObject part at the front, which the property list does not cover, and copies the
	// property bytes as they are.
	memcpy(Loaded + sizeof(UObject), Parent->Defaults + sizeof(UObject), (size_t)(Parent->DataSize - (INT)sizeof(UObject)));
	// The raw copy above duplicated the string's pointer into the defaults. Constructing a fresh
	// string over it gives Loaded its own memory, so that the destructor call at the end does not
	// free the class's text.
	new (Loaded + Title->Offset) FString("Hero");
	TArray<BYTE> Bytes(0);
	Bytes.Add((INT)Diff.size());
	memcpy(Bytes.Data, Diff.data(), Diff.size());
	FIndexedReader Reader(Bytes, Tables2);
	Child->SerializeTaggedProperties(Reader, Loaded, nullptr);
	EXPECT_FALSE(Reader.IsError);
	EXPECT_EQ(*(INT*)(Loaded + Health->Offset), 50);
	EXPECT_FALSE(*(DWORD*)(Loaded + Flag->Offset) & Flag->ValueBit);
	EXPECT_STREQ(**(FString*)(Loaded + Title->Offset), "Hero");
	((FString*)(Loaded + Title->Offset))->~FString();
}

// A reference saved to an object of another class than the property names
// (a damaged or hostile package) loads as None; one of the right class, or
// of a subclass, loads as it was.
TEST_F(TaggedProperties, ReferenceToAnObjectOfAnotherClassLoadsAsNone)
{
	UStruct* S = NewTestStruct("Refs");
	UObjectProperty* Ref = AddTestProperty<UObjectProperty>(S, "Ref");
	// Only a UClass or an object of a subclass of it fits this reference. S itself is a UStruct
	// and therefore serves as the misfit below.
	Ref->ObjectClass = UClass::GetClassObject();
	FPlainTestArchive Plain;
	S->Link(Plain, 1);
	const struct
	{
		const char* What;
		UObject* Saved;
		bool Kept;
	} Cases[] = {
		{"a class", UObject::GetClassObject(), true},
		{"a struct, not a class", S, false},
		{"none", nullptr, true},
	};
	for (const auto& Case : Cases)
	{
		SCOPED_TRACE(Case.What);
		alignas(16) BYTE Source[32] = {}, Loaded[32] = {};
		*(UObject**)(Source + Ref->Offset) = Case.Saved;
		TArray<BYTE> Bytes;
		FIndexTables Tables;
		FIndexedWriter Writer(Bytes, Tables);
		S->SerializeTaggedProperties(Writer, Source, nullptr);
		FIndexedReader Reader(Bytes, Tables);
		S->SerializeTaggedProperties(Reader, Loaded, nullptr);
		// A reference of the wrong class is dropped without marking the archive as failed, so the
		// rest of a list could still be loaded.
		EXPECT_FALSE(Reader.IsError);
		EXPECT_EQ(*(UObject**)(Loaded + Ref->Offset), Case.Kept ? Case.Saved : nullptr);
	}
}
