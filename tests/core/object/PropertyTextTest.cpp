/*
 * Turns property values into text and back, and checks the results, the number of characters
 * consumed and the warnings given. The fixture builds one struct holding many kinds of property
 * and treats two zeroed byte blocks as instances of it. Import clears a value and then parses into
 * it, while Export writes the value out as text. During a test the global warning device is
 * replaced by one that records each line, so silence can be checked as well as messages. The token
 * reader and the export of C++ declarations are tested on the same fixture.
 */
#include "core/object/CoreClasses.h"
#include "tests/support/ObjectFixture.h"

#include <gtest/gtest.h>
#include <cstring>
#include <string>

namespace
{
	// The warning device during a test: keeps every line and its event.
	class FWarnings : public FFeedbackContext
	{
	public:
		std::string Text;
		INT Lines = 0;
		// Counts lines that came with an event other than NAME_Warning; these are still added to
		// Text and Lines. The tests expect it to stay 0.
		INT OtherEvents = 0;
		void Serialize(const TCHAR* Data, EName Event) override
		{
			if (Event != NAME_Warning)
				OtherEvents++;
			Text += Data;
			Text += "\n";
			Lines++;
		}
		// Answers yes at once, so a question can never hold up a test run.
		UBOOL YesNo(const TCHAR*) override { return 1; }
		void Clear()
		{
			Text.clear();
			Lines = 0;
			OtherEvents = 0;
		}
	};

	// Serves as the class of the referenced object, the owner of the functions a delegate can bind
	// to, and the outer of the test structs.
	class UTextTarget : public UObject
	{
		DECLARE_CLASS(UTextTarget, UObject, UObject)
	public:
		UTextTarget() {}
	};
	IMPLEMENT_CLASS(UTextTarget, "CoreTest", "TextTarget", 0)

	struct FPlainArchive : public FArchive
	{};

	// Makes a property that is in no struct's chain; the caller attaches it. This suits array
	// elements, map keys and values, and a property that must stay outside the struct.
	template<class T> T* BareProperty(UObject* Outer, const TCHAR* Name)
	{
		T* P = (T*)UObject::AllocateObject(T::GetClassObject(), Outer, FName(Name, FNAME_Add), OF_Importable, nullptr, GlobalError);
		new (P) T();
		return P;
	}

	// Native declaration puts each new field first: turn the chain round so
	// that it runs in declaration order, then lay the struct out.
	void FinishStruct(UStruct* S)
	{
		UField* Reversed = nullptr;
		for (UField* F = S->FirstChild; F;)
		{
			// Next has to be saved before the link is turned, or the rest of the chain is lost.
			// For X, Y, Z the chain starts as Z, Y, X and ends as X, Y, Z.
			UField* Next = F->Next;
			F->Next = Reversed;
			Reversed = F;
			F = Next;
		}
		// The new order must be in place before linking, because the layout follows the chain.
		S->FirstChild = Reversed;
		FPlainArchive Ar;
		S->Link(Ar, 1);
	}

	// Makes a function with an integer A and then B, an integer or a float, optionally an out
	// parameter. B is declared first because each declaration goes to the front, so the chain
	// needs no turning round.
	UFunction* MakeFunction(UClass* Owner, const TCHAR* Name, bool SecondIsOut, UClass* SecondKind)
	{
		UFunction* F = (UFunction*)UObject::ConstructObject(UFunction::GetClassObject(), Owner, FName(Name, FNAME_Add));
		if (SecondKind == UIntProperty::GetClassObject())
			DeclareNativeProperty<UIntProperty>(F, "B", 0, PF_Parm | (SecondIsOut ? (DWORD)PF_OutParm : 0u));
		else
			DeclareNativeProperty<UFloatProperty>(F, "B", 0, PF_Parm | (SecondIsOut ? (DWORD)PF_OutParm : 0u));
		DeclareNativeProperty<UIntProperty>(F, "A", 0, PF_Parm);
		FPlainArchive Ar;
		F->Link(Ar, 1);
		// The function is put at the head of the class's fields by hand, so that lookups by name
		// can find it.
		F->Next = Owner->FirstChild;
		Owner->FirstChild = F;
		return F;
	}

	struct PropertyText : public testing::Test
	{
		FWarnings Warnings;
		FFeedbackContext* SavedWarn = nullptr;
		UPackage* Package = nullptr;
		UTextTarget* Target = nullptr;
		// Three floats X, Y and Z; the tests rely on Y lying four bytes in.
		UStruct* Vec = nullptr;
		UStruct* Props = nullptr;
		// Treats an entire block as one struct value, so that all members can be imported or
		// exported in a single text.
		UStructProperty* Whole = nullptr;
		// The main instance of Props. Other is the second one, used as the target of round trips
		// and as a set of defaults.
		alignas(16) BYTE Value[1024];
		alignas(16) BYTE Other[1024];

		void SetUp() override
		{
			StartObjectSystem();
			SavedWarn = GlobalWarn;
			// The device is a member of the fixture, so TearDown must put the old pointer back
			// before the fixture goes away.
			GlobalWarn = &Warnings;
			memset(Value, 0, sizeof(Value));
			memset(Other, 0, sizeof(Other));

			UClass* TargetClass = UTextTarget::GetClassObject();
			Package = UObject::CreatePackage(nullptr, "TextTest");
			Target = (UTextTarget*)UObject::ConstructObject(TargetClass, Package, FName("Target", FNAME_Add));
			// Ping has the same parameters as OnPing. Pong differs only in that B is not an out
			// parameter, and Pang only in that B is a float, so each tests one reason to refuse a
			// binding.
			MakeFunction(TargetClass, "OnPing", true, UIntProperty::GetClassObject());
			MakeFunction(TargetClass, "Ping", true, UIntProperty::GetClassObject());
			MakeFunction(TargetClass, "Pong", false, UIntProperty::GetClassObject());
			MakeFunction(TargetClass, "Pang", true, UFloatProperty::GetClassObject());

			Vec = (UStruct*)UObject::ConstructObject(UStruct::GetClassObject(), TargetClass, FName("Vec3", FNAME_Add));
			DeclareNativeProperty<UFloatProperty>(Vec, "X", 0, 0);
			DeclareNativeProperty<UFloatProperty>(Vec, "Y", 0, 0);
			DeclareNativeProperty<UFloatProperty>(Vec, "Z", 0, 0);
			FinishStruct(Vec);

			Props = (UStruct*)UObject::ConstructObject(UStruct::GetClassObject(), TargetClass, FName("TextProps", FNAME_Add));
			// The names stand for the values 0, 1 and 2; 3 and above have no name.
			UEnum* Abc = (UEnum*)UObject::ConstructObject(UEnum::GetClassObject(), Props, FName("EAbc", FNAME_Add));
			*Abc->Names.AddNew() = FName("A", FNAME_Add);
			*Abc->Names.AddNew() = FName("B", FNAME_Add);
			*Abc->Names.AddNew() = FName("C", FNAME_Add);

			// The order of these declarations is also the order of members in the exported text,
			// so moving one changes the text expected for the whole struct.
			DeclareNativeProperty<UByteProperty>(Props, "Plain", 0, 0);
			DeclareNativeProperty<UByteProperty>(Props, "Letter", 0, 0, Abc);
			DeclareNativeProperty<UIntProperty>(Props, "Count", 0, 0);
			DeclareNativeProperty<UBoolProperty>(Props, "Flag", 0, 0);
			DeclareNativeProperty<UFloatProperty>(Props, "Ratio", 0, 0);
			DeclareNativeProperty<UObjectProperty>(Props, "Ref", 0, 0, TargetClass);
			DeclareNativeProperty<UClassProperty>(Props, "Kind", 0, 0, TargetClass);
			DeclareNativeProperty<UNameProperty>(Props, "Tag", 0, 0);
			DeclareNativeProperty<UStrProperty>(Props, "Label", 0, 0);
			UFixedArrayProperty* Triple = BareProperty<UFixedArrayProperty>(Props, "Triple");
			Props->AddNativeProperty(Triple);
			// Element type and count must be set before FinishStruct, which needs them to work out
			// the size of the array.
			Triple->ElementProperty = BareProperty<UIntProperty>(Triple, "IntProperty0");
			Triple->ElementCount = 3;
			DeclareNativeArray<UIntProperty>(Props, "Values", 0, 0);
			DeclareNativeArray<UStrProperty>(Props, "Labels", 0, 0);
			UMapProperty* Lookup = BareProperty<UMapProperty>(Props, "Lookup");
			Props->AddNativeProperty(Lookup);
			Lookup->KeyProperty = BareProperty<UIntProperty>(Lookup, "Key");
			Lookup->ValueProperty = BareProperty<UStrProperty>(Lookup, "Value");
			DeclareNativeProperty<UStructProperty>(Props, "Offset", 0, 0, Vec);
			DeclareNativeProperty<UDelegateProperty>(Props, "__OnPing__Delegate", 0, 0, (UFunction*)nullptr);
			// Set before the struct is laid out, so that room is kept for both integers.
			DeclareNativeProperty<UIntProperty>(Props, "Pair", 0, 0)->ArrayCount = 2;
			FinishStruct(Props);
			// The blocks have a fixed size, and importing into a larger struct would write past
			// their end.
			ASSERT_LE(Props->DataSize, (INT)sizeof(Value));

			// A struct property over the whole record, outside it.
			Whole = BareProperty<UStructProperty>(TargetClass, "Whole");
			Whole->StructType = Props;
			// Whole is never linked, so its size is set by hand; Import uses the size to clear the
			// value.
			Whole->ElementBytes = (_WORD)Props->DataSize;
		}

		void TearDown() override
		{
			// The blocks are plain bytes with no destructors, so strings and arrays held in them
			// must be freed explicitly.
			Release(Value);
			Release(Other);
			// These words are global; without the reset, a language set in one test would carry
			// over into the next.
			LocalizedWords.True = "";
			LocalizedWords.False = "";
			GlobalWarn = SavedWarn;
		}

		void Release(BYTE* Data)
		{
			// Props is still null if SetUp stopped early. Otherwise the walk covers the properties
			// on the construct list and destroys each value at its own offset.
			if (Props)
				for (UProperty* P = Props->ConstructList; P; P = P->NextConstructed)
					P->DestroyValue(Data + P->Offset);
		}

		// A missing name is recorded as a failure, but null is still returned, so the caller must
		// not count on a property.
		UProperty* Prop(const TCHAR* Name)
		{
			UProperty* P = FindField<UProperty>(Props, Name);
			EXPECT_NE(P, nullptr) << Name;
			return P;
		}

		// Clears one property's value, then imports the text into it.
		const TCHAR* Import(UProperty* P, const TCHAR* Text, DWORD Flags, BYTE* Base = nullptr)
		{
			Base = Base ? Base : Value;
			// The old value is destroyed before its bytes are cleared; the other way round, the
			// memory a string or array holds would be lost.
			P->DestroyValue(Base + P->Offset);
			memset(Base + P->Offset, 0, (size_t)P->GetSize());
			return P->ImportText(Text, Base + P->Offset, Flags);
		}

		// Exports element 0 with no defaults to compare against. Base selects the block, and null
		// means Value.
		std::string Export(UProperty* P, DWORD Flags, const BYTE* Base = nullptr)
		{
			FString Out;
			P->ExportTextItem(Out, (Base ? Base : Value) + P->Offset, nullptr, Flags);
			return *Out;
		}
	};
}

TEST_F(PropertyText, EveryKindBothWays)
{
	// Both markers are negative, so they cannot be mistaken for a real number of consumed
	// characters, which may be 0.
	constexpr INT FAILS = -1, ALL = -2;
	struct FCase
	{
		const TCHAR* Prop;
		DWORD Flags;
		const TCHAR* In;
		INT Consumed;
		const TCHAR* Out;
	};
	// Some rows fix less obvious results. "300)" stops after three characters and stores the low
	// byte, 300 - 256 = 44. "12-3," consumes the four characters of digits and sign but yields 12.
	// "abc" for an integer consumes nothing and gives 0 without failing. The byte 7 has no name in
	// the enum and exports as "(INVALID)".
	const FCase Cases[] = {
		{"Plain", 0, "200", ALL, "200"},
		{"Plain", 0, "300)", 3, "44"},
		{"Plain", 0, "x", FAILS, nullptr},
		{"Letter", 0, "C", ALL, "C"},
		{"Letter", 0, "1", ALL, "B"},
		{"Letter", 0, "b,", 1, "B"},
		{"Letter", 0, "7", ALL, "(INVALID)"},
		{"Letter", 0, "D", FAILS, nullptr},
		{"Count", 0, "12-3,", 4, "12"},
		{"Count", 0, "-42", ALL, "-42"},
		{"Count", 0, "abc", 0, "0"},
		{"Flag", 0, "true", ALL, "True"},
		{"Flag", 0, "TRUE)", 4, "True"},
		{"Flag", 0, "1", ALL, "True"},
		{"Flag", 0, "False", ALL, "False"},
		{"Flag", 0, "yes", FAILS, nullptr},
		{"Flag", 0, "=True", FAILS, nullptr},
		{"Ratio", 0, "1.5,2", 3, "1.500000"},
		{"Ratio", 0, "-0.25", ALL, "-0.250000"},
		{"Ref", 0, "TextTarget'TextTest.Target'", ALL, "TextTarget'TextTest.Target'"},
		{"Ref", 0, "TextTarget 'TextTest.Target',", 28, "TextTarget'TextTest.Target'"},
		{"Ref", 0, "Target,Next", 6, "TextTarget'TextTest.Target'"},
		{"Ref", 0, "nOnE", ALL, "None"},
		{"Ref", 0, "Nobody", FAILS, nullptr},
		{"Ref", 0, "TextTarget'TextTest.Target", FAILS, nullptr},
		{"Kind", 0, "Class'CoreTest.TextTarget'", ALL, "Class'CoreTest.TextTarget'"},
		{"Kind", 0, "Class'Core.Object'", ALL, "None"},
		{"Kind", 0, "TextTarget'TextTest.Target'", ALL, "None"},
		{"Tag", 0, "Hello.There", 5, "Hello"},
		{"Tag", TF_Delimited, "\"two words\"", ALL, "\"two words\""},
		{"Label", 0, "any text, here", 0, "any text, here"},
		{"Label", TF_Delimited, "\"a\\\\b\",", 6, "\"a\\\\b\""},
		{"Label", TF_Delimited, "\"\\41\"", ALL, "\"A\""},
		{"Label", TF_Delimited, "word rest", 4, "\"word\""},
		{"Label", TF_Delimited, "\"open", FAILS, nullptr},
		{"Triple", 0, "(1,2,3)", ALL, "(1,2,3)"},
		{"Triple", 0, "(1,2,3,)", ALL, "(1,2,3)"},
		{"Triple", 0, "(1,2)", FAILS, nullptr},
		{"Triple", 0, "1,2,3", FAILS, nullptr},
		{"Values", 0, "(1,2,3)", ALL, "(1,2,3)"},
		{"Values", 0, "(1,2,3,)", ALL, "(1,2,3)"},
		{"Values", 0, "()", ALL, "()"},
		{"Values", 0, "(1;2)", FAILS, nullptr},
		{"Labels", 0, "(\"x\",y,\"\\22q\\22\")", ALL, "(\"x\",\"y\",\"\\22q\\22\")"},
		{"Lookup", 0, "(1,2)", 0, ""},
		{"Offset", 0, "(Y=5)", ALL, "(Y=5.000000)"},
		{"Offset", 0, "(X=1,Z=-2),", 10, "(X=1.000000,Z=-2.000000)"},
		{"Offset", 0, "()", ALL, ""},
		{"Offset", 0, "Y=5", FAILS, nullptr},
		{"__OnPing__Delegate", 0, "Target.Ping", ALL, "Target.Ping"},
		{"__OnPing__Delegate", 0, "Target.Pong", ALL, "None"},
		{"__OnPing__Delegate", 0, "Target.Pang", ALL, "None"},
		{"__OnPing__Delegate", 0, "Target", ALL, "None"},
		{"__OnPing__Delegate", TF_Delimited, "Target.Ping,X", 11, "Target.Ping"},
	};
	for (const FCase& C : Cases)
	{
		SCOPED_TRACE(std::string(C.Prop) + " <- " + C.In);
		UProperty* P = Prop(C.Prop);
		ASSERT_NE(P, nullptr);
		// Import clears the value first, so no row can pass on what an earlier row left behind.
		const TCHAR* After = Import(P, C.In, C.Flags);
		if (C.Consumed == FAILS)
		{
			EXPECT_EQ(After, nullptr);
			continue;
		}
		ASSERT_NE(After, nullptr);
		EXPECT_EQ(After - C.In, C.Consumed == ALL ? (INT)strlen(C.In) : C.Consumed);
		// The same flags are used both ways, so text read as delimited is also written with its
		// quotes and escapes.
		EXPECT_EQ(Export(P, C.Flags), C.Out);
	}
	// The other failing rows return null without a word, which leaves it to the caller to report
	// them.
	EXPECT_EQ(Warnings.Lines, 1) << "only the open quote is reported:\n"
								 << Warnings.Text;
	EXPECT_EQ(Warnings.Text, "ReadToken: Bad quoted string\n");
	EXPECT_EQ(Warnings.OtherEvents, 0);
}

TEST_F(PropertyText, ReadTokenForms)
{
	struct FCase
	{
		const TCHAR* In;
		UBOOL Dots;
		const TCHAR* Token;
		// A negative count marks a row where only an empty buffer is checked, not the position
		// reached.
		INT Consumed;
	};
	// A lone "=" is given as the token although the position does not move. A dot ends a token
	// unless Dots is set, a hyphen is part of it, and a plus sign ends it. Each escape of a
	// backslash and two hexadecimal digits gives one character, so \41\4a reads as AJ.
	const FCase Cases[] = {
		{"\"a\\\\b\"x", 0, "a\\b", 6},
		{"\"\\41\\4a\"", 0, "AJ", 8},
		{"\"\\zz\"", 0, "", -1}, // no hexadecimal digits: the character 0 ends the text
		{"=x", 0, "=", 0},
		{"", 0, "", 0},
		{"abc.def g", 0, "abc", 3},
		{"abc.def g", 1, "abc.def", 7},
		{"a_b-c+d", 0, "a_b-c", 5},
	};
	for (const FCase& C : Cases)
	{
		SCOPED_TRACE(C.In);
		TCHAR Buffer[64];
		const TCHAR* After = ReadToken(C.In, Buffer, sizeof(Buffer), C.Dots);
		ASSERT_NE(After, nullptr);
		if (C.Consumed >= 0)
		{
			EXPECT_EQ(After - C.In, C.Consumed);
			EXPECT_STREQ(Buffer, C.Token);
		}
		else
		{
			EXPECT_EQ(Buffer[0], 0);
		}
	}

	// A token that fills the buffer fails quietly, quoted or not.
	std::string Long(1023, 'k');
	// 1023 characters and a terminator would just fill this buffer, yet that length is refused;
	// 1022 is the longest that passes.
	TCHAR Big[1024];
	EXPECT_EQ(ReadToken(Long.c_str(), Big, sizeof(Big), 0), nullptr);
	EXPECT_EQ(ReadToken(("\"" + Long + "\"").c_str(), Big, sizeof(Big), 0), nullptr);
	// Even after a failure the buffer ends in a terminator.
	EXPECT_EQ(Big[1023], 0);
	// Starting one character later gives 1022 characters.
	EXPECT_NE(ReadToken(Long.c_str() + 1, Big, sizeof(Big), 0), nullptr);
	EXPECT_EQ(Warnings.Lines, 0);

	// An unclosed quote, at a line end or with an escape cut off by the end.
	for (const TCHAR* Bad : {"\"abc", "\"ab\ncd\"", "\"ab\\4"})
	{
		TCHAR Buffer[16];
		EXPECT_EQ(ReadToken(Bad, Buffer, sizeof(Buffer), 0), nullptr) << Bad;
	}
	// One line for each of the three bad texts.
	EXPECT_EQ(Warnings.Lines, 3);
	EXPECT_EQ(Warnings.OtherEvents, 0);
	EXPECT_NE(Warnings.Text.find("ReadToken: Bad quoted string"), std::string::npos);
}

TEST_F(PropertyText, QuotedTextsSurviveExportAndImport)
{
	UProperty* Label = Prop("Label");
	UProperty* Tag = Prop("Tag");
	UProperty* Labels = Prop("Labels");
	const TCHAR* Texts[] = {"some text", "back\\slash", "quo\"te", "\\\"\\", "two\nlines\r", "ends in \\", "\\41", "\"", ""};
	for (const TCHAR* Text : Texts)
	{
		SCOPED_TRACE(Text);
		*(FString*)(Value + Label->Offset) = Text;
		std::string Exported = Export(Label, TF_Delimited);
		// The text goes into the other block, so the comparison cannot succeed merely because the
		// original value is still there.
		ASSERT_NE(Import(Label, Exported.c_str(), TF_Delimited, Other), nullptr) << Exported;
		EXPECT_STREQ(**(FString*)(Other + Label->Offset), Text);

		// The empty text is tried for strings only, not for names.
		if (*Text)
		{
			*(FName*)(Value + Tag->Offset) = FName(Text, FNAME_Add);
			std::string Name = Export(Tag, TF_Delimited);
			ASSERT_NE(Import(Tag, Name.c_str(), TF_Delimited, Other), nullptr) << Name;
			EXPECT_STREQ(((FName*)(Other + Tag->Offset))->ToText(), Text);
		}
	}

	// The same inside an array.
	TArray<FString>& List = *(TArray<FString>*)(Value + Labels->Offset);
	for (const TCHAR* Text : Texts)
		List.AddItem(FString(Text));
	// No delimited flag is passed here: the array export quotes its string elements itself, or
	// commas and quotes in them could not be told from the list's own.
	std::string Exported = Export(Labels, 0);
	ASSERT_NE(Import(Labels, Exported.c_str(), 0, Other), nullptr) << Exported;
	TArray<FString>& Back = *(TArray<FString>*)(Other + Labels->Offset);
	// Stops the test if the counts differ, since the loop below indexes both arrays with one
	// range.
	ASSERT_EQ(Back.Num, List.Num);
	for (INT i = 0; i < List.Num; i++)
		EXPECT_STREQ(*Back[i], *List[i]);
	EXPECT_EQ(Warnings.Lines, 0) << Warnings.Text;
}

TEST_F(PropertyText, StructMessages)
{
	UProperty* Offset = Prop("Offset");
	FLOAT* Y = (FLOAT*)(Value + Offset->Offset + 4);

	// Unknown members are reported and passed over, nested and quoted
	// values included.
	const TCHAR* Skipping[] = {"(Y=5,W=1)", "(W=(1,(2)),Y=5)", "(W=\"a,b)\",Y=5)", "(Y=5,W=)"};
	for (const TCHAR* Text : Skipping)
	{
		SCOPED_TRACE(Text);
		Warnings.Clear();
		const TCHAR* After = Import(Offset, Text, 0);
		ASSERT_NE(After, nullptr);
		// Standing at the terminator shows that the skipped value was passed over completely,
		// including its nested brackets or the bracket inside the quotes.
		EXPECT_EQ(*After, 0);
		EXPECT_EQ(*Y, 5.f);
		// Comparing the whole text also proves that the unknown member is reported once and
		// nothing else is said.
		EXPECT_EQ(Warnings.Text, "Unknown member W in Offset\n");
		EXPECT_EQ(Warnings.OtherEvents, 0);
	}

	struct FCase
	{
		// Offset covers the plain struct errors; Whole is needed for members that are arrays or
		// flags.
		UProperty* P;
		const TCHAR* In;
		const TCHAR* Message;
	};
	// Pair has two elements, so 2 is the first index out of bounds. 4294967295 is 2^32 - 1, which
	// becomes -1 as a 32-bit integer and is therefore reported as negative. In "(W=(1" the text is
	// used up before the error, so nothing follows "in: ".
	const FCase Cases[] = {
		{Offset, "(Y=5", "ImportText: Bad termination in: (Y=5"},
		{Whole, "(Count=5 )", "ImportText: Bad termination in: (Count=5 )"},
		{Offset, "(Y)", "ImportText: Missing key name in: (Y)"},
		{Offset, "(W=(1", "ImportText: Incomplete parenthesised struct in: "},
		{Offset, "(W=\"abc)", "ImportText: Bad quoted string in: (W=\"abc)"},
		{Whole, "(Pair[2]=1)", "ImportText: Array index out of bounds in: (Pair[2]=1)"},
		{Whole, "(Pair[x]=1)", "ImportText: Illegal array element in: (Pair[x]=1)"},
		{Whole, "(Pair[4294967295]=1)", "ImportText: Negative array index in: (Pair[4294967295]=1)"},
		{Whole, "(Flag=maybe)", "ImportText failed in: (Flag=maybe)"},
	};
	for (const FCase& C : Cases)
	{
		SCOPED_TRACE(C.In);
		Warnings.Clear();
		EXPECT_EQ(Import(C.P, C.In, 0), nullptr);
		// A search and not a full comparison, so further lines around the expected message are
		// allowed.
		EXPECT_NE(Warnings.Text.find(C.Message), std::string::npos) << Warnings.Text;
		EXPECT_EQ(Warnings.OtherEvents, 0);
	}

	// A failed import keeps what it read before the failure.
	EXPECT_EQ(Import(Whole, "(Count=4,Pair[1]=9,Flag=maybe)", 0), nullptr);
	EXPECT_EQ(*(INT*)(Value + Prop("Count")->Offset), 4);
	// Pair[1] lies one integer, four bytes, after Pair[0].
	EXPECT_EQ(*(INT*)(Value + Prop("Pair")->Offset + 4), 9);
}

TEST_F(PropertyText, StructExportShowsDifferencesAndRoundTrips)
{
	UProperty* Offset = Prop("Offset");
	*(FLOAT*)(Value + Offset->Offset + 4) = 5.f;
	// X and Z are zero, and with no defaults given a zero member is left out.
	EXPECT_EQ(Export(Offset, 0), "(Y=5.000000)");

	*(INT*)(Value + Prop("Count")->Offset) = 3;
	*(DWORD*)(Value + Prop("Flag")->Offset) |= ((UBoolProperty*)Prop("Flag"))->ValueBit;
	*(UObject**)(Value + Prop("Ref")->Offset) = Target;
	*(FString*)(Value + Prop("Label")->Offset) = "hi \"there\"";
	// Import clears only the property it is given, so the values set above stay in place.
	ASSERT_NE(Import(Prop("Values"), "(1,2)", 0), nullptr);
	ASSERT_NE(Import(Prop("__OnPing__Delegate"), "Target.Ping", 0), nullptr);
	*(INT*)(Value + Prop("Pair")->Offset + 4) = 4;

	// Members come in declaration order, and those still zero are missing, Pair[0] among them. The
	// quotes inside the label are written as \22, the hexadecimal code of the character.
	const std::string Expected =
		"(Count=3,Flag=True,Ref=TextTarget'TextTest.Target',Label=\"hi \\22there\\22\",Values=(1,2),"
		"Offset=(Y=5.000000),__OnPing__Delegate=Target.Ping,Pair[1]=4)";
	FString Text;
	ASSERT_TRUE(Whole->ExportText(0, Text, Value, nullptr, 0));
	EXPECT_EQ(std::string(*Text), Expected);
	// Other is still all zero from SetUp, so the members the text leaves out already have the
	// right value.
	const TCHAR* After = Whole->ImportText(*Text, Other, 0);
	ASSERT_NE(After, nullptr);
	EXPECT_EQ(*After, 0);
	FString Again;
	Whole->ExportTextItem(Again, Other, nullptr, 0);
	// Exporting the copy again compares all members at once, without reading each from the block.
	EXPECT_EQ(std::string(*Again), Expected);
	EXPECT_EQ(Warnings.Lines, 0) << Warnings.Text;

	// Against defaults: an element equal to the default gives no text.
	UProperty* Count = Prop("Count");
	*(INT*)(Other + Count->Offset) = 3;
	// The old text shows that the output is emptied even when there is nothing to export.
	FString Out = "stale";
	EXPECT_FALSE(Count->ExportText(0, Out, Value, Other, 0));
	EXPECT_STREQ(*Out, "");
	*(INT*)(Other + Count->Offset) = 7;
	// Now 3 differs from the default 7, so the value is written.
	EXPECT_TRUE(Count->ExportText(0, Out, Value, Other, 0));
	EXPECT_STREQ(*Out, "3");
	EXPECT_TRUE(Count->ExportText(0, Out, Value, Value, 0)) << "the defaults themselves always export";
	EXPECT_FALSE(Prop("Pair")->ExportText(0, Out, Value, nullptr, 0)) << "zero equals no default";
	// Element 1 holds 4, which differs from the zero assumed when no defaults are given.
	EXPECT_TRUE(Prop("Pair")->ExportText(1, Out, Value, nullptr, 0));
	EXPECT_FALSE(Prop("Pair")->ExportText(2, Out, Value, nullptr, 0)) << "no element 2";
}

TEST_F(PropertyText, ObjectReferenceWarnings)
{
	UProperty* Ref = Prop("Ref");
	// Gives direct access to the stored pointer, to see what a doubtful import leaves behind.
	UObject** Slot = (UObject**)(Value + Ref->Offset);
	EXPECT_EQ(Import(Ref, "Nobody", 0), nullptr);
	EXPECT_EQ(Import(Ref, "Nope'TextTest.Target'", 0), nullptr);
	EXPECT_EQ(Warnings.Lines, 0) << "reported only when asked";

	EXPECT_EQ(Import(Ref, "Nobody", TF_WarnReferences), nullptr);
	EXPECT_EQ(Import(Ref, "Nope'TextTest.Target'", TF_WarnReferences), nullptr);
	EXPECT_EQ(Import(Ref, "TextTarget'TextTest.Nobody'", TF_WarnReferences), nullptr);
	// A reference of the wrong class is reported and still stored.
	EXPECT_NE(Import(Ref, "Package'TextTest'", TF_WarnReferences), nullptr);
	// This differs from the class property Kind in the table above, where a class of the wrong
	// kind is read without failing but stored as none.
	EXPECT_EQ(*Slot, (UObject*)Package);
	const std::string Name = Ref->GetFullName();
	// The messages must appear in the order of the four calls, each starting with the full name of
	// the property and quoting the text it was given.
	EXPECT_EQ(Warnings.Text,
		Name + ": unresolved reference to 'Nobody'\n" +
			Name + ": unresolved cast in 'Nope'TextTest.Target''\n" +
			Name + ": unresolved reference to 'TextTarget'TextTest.Nobody''\n" +
			Name + ": bad cast in 'Package'TextTest''\n");
	EXPECT_EQ(Warnings.OtherEvents, 0);
}

TEST_F(PropertyText, BooleansInTheLanguage)
{
	UBoolProperty* Flag = (UBoolProperty*)Prop("Flag");
	// Flag is declared between an integer and a float, so no other flag shares its word and the
	// whole word can be compared.
	DWORD* Word = (DWORD*)(Value + Flag->Offset);
	*Word = Flag->ValueBit;
	EXPECT_EQ(Export(Flag, TF_Localized), "True") << "the words before a language sets its own";
	LocalizedWords.True = "Wahr";
	LocalizedWords.False = "Falsch";
	EXPECT_EQ(Export(Flag, TF_Localized), "Wahr");
	// Setting the words changes the text only where TF_Localized is passed.
	EXPECT_EQ(Export(Flag, 0), "True");
	// Import takes the language's words without any flag and in any letter case.
	EXPECT_NE(Import(Flag, "FALSCH", 0), nullptr);
	EXPECT_EQ(*Word, 0u);
	EXPECT_EQ(Export(Flag, TF_Localized), "Falsch");
	EXPECT_NE(Import(Flag, "wahr", 0), nullptr);
	EXPECT_EQ(*Word, Flag->ValueBit);
	// The English words are still read after a language has set its own, so text exported without
	// the flag can always be imported.
	EXPECT_NE(Import(Flag, "True", 0), nullptr);
	EXPECT_EQ(Import(Flag, "yes", 0), nullptr);
}

TEST_F(PropertyText, NativeDeclarations)
{
	struct FCase
	{
		const TCHAR* Prop;
		UBOOL Local, Parm, EventParm, Member;
		// Property flags added just for the one call, to make the property look like an out
		// parameter.
		DWORD Extra;
		const TCHAR* Expected;
	};
	// The four switches and the out flag select the C++ form. Label, for example, is FStringNoInit
	// by default, FString as a local or with Member set, const FString& as a parameter and
	// FString& as an out parameter. The array Pair keeps its [2] as a field but becomes a pointer
	// as a parameter.
	const FCase Cases[] = {
		{"Letter", 0, 0, 0, 0, 0, "BYTE Letter"},
		{"Count", 0, 0, 0, 0, 0, "INT Count"},
		{"Count", 0, 1, 0, 0, PF_OutParm, "INT& Count"},
		{"Ratio", 1, 0, 0, 0, 0, "FLOAT Ratio"},
		{"Flag", 0, 0, 0, 0, 0, "BITFIELD Flag:1"},
		{"Flag", 0, 1, 0, 0, 0, "BITFIELD Flag"},
		{"Flag", 0, 1, 0, 0, PF_OutParm, "BITFIELD& Flag"},
		{"Ref", 0, 0, 0, 0, 0, "class UTextTarget* Ref"},
		{"Kind", 0, 0, 0, 0, 0, "class UClass* Kind"},
		{"Tag", 0, 0, 0, 0, 0, "FName Tag"},
		{"Label", 0, 0, 0, 0, 0, "FStringNoInit Label"},
		{"Label", 0, 1, 0, 0, 0, "const FString& Label"},
		{"Label", 0, 1, 0, 0, PF_OutParm, "FString& Label"},
		{"Label", 1, 0, 0, 0, 0, "FString Label"},
		{"Label", 0, 0, 0, 1, 0, "FString Label"},
		{"Triple", 0, 0, 0, 0, 0, "INT[3] Triple"},
		{"Values", 0, 0, 0, 0, 0, "TArrayNoInit<INT> Values"},
		{"Values", 0, 1, 1, 0, 0, "TArray<INT> Values"},
		{"Values", 0, 1, 0, 0, PF_OutParm, "TArrayNoInit<INT>& Values"},
		{"Labels", 0, 0, 0, 1, 0, "TArray<FString> Labels"},
		{"Lookup", 0, 0, 0, 0, 0, "TMap<INT,FString> Lookup"},
		{"Offset", 0, 0, 0, 0, 0, "FVec3 Offset"},
		{"__OnPing__Delegate", 0, 0, 0, 0, 0, "FScriptDelegate __OnPing__Delegate"},
		{"Pair", 0, 0, 0, 0, 0, "INT Pair[2]"},
		{"Pair", 0, 1, 0, 0, 0, "INT* Pair"},
	};
	for (const FCase& C : Cases)
	{
		SCOPED_TRACE(C.Expected);
		UProperty* P = Prop(C.Prop);
		// Several rows use the same property object, so its flags must be restored or PF_OutParm
		// would carry over into later rows.
		DWORD Saved = P->PropFlags;
		P->PropFlags |= C.Extra;
		FString Out;
		P->ExportNativeDeclaration(Out, C.Local, C.Parm, C.EventParm, C.Member);
		P->PropFlags = Saved;
		EXPECT_STREQ(*Out, C.Expected);
	}
}
