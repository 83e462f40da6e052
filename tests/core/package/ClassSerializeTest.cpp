#include "core/base/CoreGlobals.h"
#include "core/script/ScriptTokens.h"
#include "devkit/script/ClassBuilder.h"
#include "devkit/serialize/IndexedArchive.h"
#include "tests/support/ObjectFixture.h"

#include <gtest/gtest.h>
#include <algorithm>
#include <cstring>
#include <memory>
#include <vector>

namespace
{
	struct ClassSerialize : public testing::Test
	{
		void SetUp() override { StartObjectSystem(); }
	};

	std::vector<BYTE> ToVector(const TArray<BYTE>& A)
	{
		const BYTE* First = (const BYTE*)A.Data;
		return std::vector<BYTE>(First, First + A.Num);
	}

	std::vector<BYTE> Save(UObject* Object, FIndexTables& Tables, INT LicenseeVer = 24)
	{
		TArray<BYTE> Bytes;
		FIndexedWriter Writer(Bytes, Tables);
		Writer.LicenseeVer = LicenseeVer;
		Object->Serialize(Writer);
		EXPECT_FALSE(Writer.IsError);
		return ToVector(Bytes);
	}

	// Loads Object from the bytes; true when the archive ends without error
	// exactly at the end.
	bool Load(UObject* Object, const std::vector<BYTE>& Bytes, FIndexTables& Tables, INT LicenseeVer = 24)
	{
		TArray<BYTE> Copy;
		Copy.Add((INT)Bytes.size());
		if (!Bytes.empty())
			memcpy(Copy.Data, Bytes.data(), Bytes.size());
		FIndexedReader Reader(Copy, Tables);
		Reader.LicenseeVer = LicenseeVer;
		Object->Serialize(Reader);
		return !Reader.IsError && Reader.Tell() == Copy.Num;
	}

	// Bytecode with every kind of operand.
	FScriptBuilder SampleScript(UObject* Target, UObject* Local)
	{
		FScriptBuilder B;
		B.Byte(EX_VirtualFunction).Name("DoThing").Byte(EX_IntConst).Int(1234).Byte(EX_ObjectConst).Object(Target).Byte(EX_StringConst).Text("hi").Byte(EX_EndFunctionParms);
		B.Byte(0x70).Byte(EX_IntZero).Byte(EX_EndFunctionParms);
		B.Byte(0x61).Byte(0x05).Byte(EX_IntOne).Byte(EX_EndFunctionParms);
		B.Byte(EX_Switch).Byte(4).Byte(EX_LocalVariable).Object(Local);
		B.Byte(EX_Case).Word(0x20).Byte(EX_True);
		B.Byte(EX_Case).Word(0xFFFF);
		B.Byte(EX_ClassContext).Byte(EX_Self).Word(5).Byte(1).Byte(EX_NameConst).Name("Other");
		B.Byte(EX_StructCmpEq).Object(Local).Byte(EX_NoObject).Byte(EX_NoObject);
		B.Byte(EX_DelegateFunction).Object(Target).Name("OnEvent");
		B.Byte(EX_UnicodeStringConst).Word('a').Word(0);
		B.Byte(EX_RotationConst).Int(1).Int(2).Int(3);
		B.Byte(0x04).Byte(EX_Nothing);
		B.Byte(EX_LineInfo).Int(100).Int(42).Int(7).Text("Obj.uc");
		B.Byte(EX_LineInfo).Int(3);
		B.Byte(0x04).Byte(EX_NoReturnValue);
		B.Byte(EX_LabelTable).Name("Begin").Int(0).Name("Loop").Int(12).Name("None").Int(-1);
		B.Byte(0x53);
		return B;
	}
}

TEST_F(ClassSerialize, BytecodeRoundTripsByteForByte)
{
	UObject* Target = UObject::GetTransientPackage();
	UStruct* Source = NewTestStruct("Coded");
	UProperty* Local = AddTestProperty<UIntProperty>(Source, "Local");
	FScriptBuilder Script = SampleScript(Target, Local);
	Script.Install(Source);

	// The walker hands back each top-level token and ends at the end.
	FPlainTestArchive Plain;
	std::vector<BYTE> Tokens;
	INT Position = 0;
	while (Position < Source->ScriptSize && !Plain.IsError)
		Tokens.push_back(Source->SerializeScriptToken(Position, Plain));
	EXPECT_FALSE(Plain.IsError);
	EXPECT_EQ(Position, Source->ScriptSize);
	EXPECT_EQ(Tokens, (std::vector<BYTE>{0x1B, 0x70, 0x61, 0x05, 0x0A, 0x0A, 0x12, 0x32, 0x43, 0x34, 0x22, 0x04, 0x42, 0x42, 0x04, 0x0C, 0x53}));

	// Read back into the struct itself: its child chain holds its own
	// property, as a package's does.
	FIndexTables Tables;
	std::vector<BYTE> Bytes = Save(Source, Tables);
	const std::vector<BYTE> Written(Source->Script, Source->Script + Source->ScriptSize);
	ASSERT_TRUE(Load(Source, Bytes, Tables));
	ASSERT_EQ(Source->ScriptSize, (INT)Written.size());
	EXPECT_EQ(memcmp(Source->Script, Written.data(), Written.size()), 0) << "names and objects back as 4-byte values";
	EXPECT_EQ(Save(Source, Tables), Bytes);
	EXPECT_TRUE(Tables.Names.ContainsItem(FName("DoThing", FNAME_Find)));
	EXPECT_TRUE(Tables.Names.ContainsItem(FName("Loop", FNAME_Find)));
	EXPECT_TRUE(Tables.Objects.ContainsItem(Target));
}

TEST_F(ClassSerialize, OperandPastScriptSizeRefused)
{
	FScriptBuilder Nested;
	for (INT i = 0; i < MAX_SCRIPT_NESTING + 10; i++)
		Nested.Byte(0x04);
	Nested.Byte(EX_Nothing);
	struct FCase
	{
		const TCHAR* What;
		FScriptBuilder Code;
	} Cases[] = {
		{"int constant cut", FScriptBuilder().Byte(EX_IntConst).Byte(1).Byte(2)},
		{"name cut", FScriptBuilder().Byte(EX_VirtualFunction).Byte(1).Byte(0)},
		{"object cut", FScriptBuilder().Byte(EX_LocalVariable).Byte(1)},
		{"string without terminator", FScriptBuilder().Byte(EX_StringConst).Byte('a').Byte('b')},
		{"wide string cut", FScriptBuilder().Byte(EX_UnicodeStringConst).Word('a').Byte(0)},
		{"label table without None", FScriptBuilder().Byte(EX_LabelTable).Name("A").Int(0)},
		{"call without end of parameters", FScriptBuilder().Byte(EX_VirtualFunction).Name("F").Byte(EX_IntZero)},
		{"native without end of parameters", FScriptBuilder().Byte(0x90).Byte(EX_IntOne)},
		{"case cut", FScriptBuilder().Byte(EX_Case).Byte(0x10)},
		{"nested too deep", Nested},
	};
	for (FCase& Case : Cases)
	{
		SCOPED_TRACE(Case.What);
		UStruct* S = NewTestStruct("Broken");
		// An exact host block, so that a read past it would be caught.
		std::unique_ptr<BYTE[]> Exact(new BYTE[Case.Code.Bytes.Num]);
		memcpy(Exact.get(), Case.Code.Bytes.Data, (size_t)Case.Code.Bytes.Num);
		S->Script = Exact.get();
		S->ScriptSize = Case.Code.Bytes.Num;
		FPlainTestArchive Plain;
		INT Position = 0;
		while (Position < S->ScriptSize && !Plain.IsError)
			S->SerializeScriptToken(Position, Plain);
		EXPECT_TRUE(Plain.IsError);
		EXPECT_EQ(Position, S->ScriptSize);
		S->Script = nullptr;
		S->ScriptSize = 0;
	}

	// On file: a script size that cuts a token, and one that the file cannot
	// hold, are refused.
	UStruct* Source = NewTestStruct("Short");
	FScriptBuilder().Byte(EX_IntConst).Int(7).Install(Source);
	FIndexTables Tables;
	std::vector<BYTE> Bytes = Save(Source, Tables);
	const BYTE Pattern[] = {5, 0, 0, 0, EX_IntConst, 7, 0, 0, 0};
	auto At = std::search(Bytes.begin(), Bytes.end(), std::begin(Pattern), std::end(Pattern));
	ASSERT_NE(At, Bytes.end());
	for (BYTE Size : {3, 0xFF})
	{
		std::vector<BYTE> Broken = Bytes;
		Broken[At - Bytes.begin()] = Size;
		if (Size == 0xFF)
			Broken[At - Bytes.begin() + 3] = 0x7F;
		UStruct* Loaded = NewTestStruct("ShortLoaded");
		EXPECT_FALSE(Load(Loaded, Broken, Tables)) << (int)Size;
	}
}

TEST_F(ClassSerialize, ClassRoundTripsWithVersions)
{
	UClass* C = NewTestClass("SavedClass", UObject::GetClassObject());
	UIntProperty* Health = AddTestProperty<UIntProperty>(C, "Health");
	UStrProperty* Title = AddTestProperty<UStrProperty>(C, "Title");
	UFunction* F = (UFunction*)UObject::ConstructObject(UFunction::GetClassObject(), C, FName("Fire", FNAME_Add));
	UField** Tail = &C->FirstChild;
	while (*Tail)
		Tail = &(*Tail)->Next;
	*Tail = F;
	FinishTestClass(C);
	SampleScript(F, Health).Install(C);
	*(INT*)(C->Defaults + Health->Offset) = 100;
	*(FString*)(C->Defaults + Title->Offset) = "Hero";
	C->ClassFlags = CF_Config | CF_Localized;
	C->ConfigName = FName("User", FNAME_Add);
	C->ExtraWordA = 0x1234;
	C->ExtraWordB = 0xBEEF;
	C->ProbeEventMask = 0x8000000000000001ull;
	C->LabelTableOffset = 77;
	C->StateFlags = SF_Auto;
	const INT ScriptSize = C->ScriptSize;
	std::vector<BYTE> Script(C->Script, C->Script + ScriptSize);

	// Version gates: the class identifier below 24, the extra words from 25,
	// the dropped string from 14.
	FIndexTables Tables;
	std::vector<BYTE> V25 = Save(C, Tables, 25);
	EXPECT_EQ(Save(C, Tables, 24).size(), V25.size() - 4);
	EXPECT_EQ(Save(C, Tables, 23).size(), V25.size() - 4 + 16);
	EXPECT_EQ(Save(C, Tables, 13).size(), V25.size() - 4 + 16 - 1);

	C->ExtraWordA = C->ExtraWordB = 0;
	C->ConfigName = FName();
	C->UniqueNameCounter = 9;
	*(INT*)(C->Defaults + Health->Offset) = 0;
	ASSERT_TRUE(Load(C, V25, Tables, 25));
	EXPECT_EQ(C->ScriptSize, ScriptSize);
	EXPECT_EQ(std::vector<BYTE>(C->Script, C->Script + C->ScriptSize), Script);
	EXPECT_EQ(*(INT*)(C->Defaults + Health->Offset), 100);
	EXPECT_STREQ(**(FString*)(C->Defaults + Title->Offset), "Hero");
	EXPECT_EQ(C->ClassFlags, (DWORD)(CF_Config | CF_Localized));
	EXPECT_EQ(C->ConfigName, FName("User", FNAME_Find));
	EXPECT_EQ(C->ExtraWordA, 0x1234);
	EXPECT_EQ(C->ExtraWordB, 0xBEEF);
	EXPECT_EQ(C->ProbeEventMask, 0x8000000000000001ull);
	EXPECT_EQ(C->LabelTableOffset, 77);
	EXPECT_EQ(C->StateFlags, (DWORD)SF_Auto);
	EXPECT_EQ(C->Within, UObject::GetClassObject());
	EXPECT_EQ(C->UniqueNameCounter, 0);
	EXPECT_EQ(C->FindHashedFunction(F->GetFName()), F) << "linked after the load";
	EXPECT_EQ(Save(C, Tables, 25), V25);
}

TEST_F(ClassSerialize, FunctionParameterSummary)
{
	UClass* Owner = NewTestClass("FunctionOwner", UObject::GetClassObject());
	FinishTestClass(Owner);
	UFunction* F = (UFunction*)UObject::ConstructObject(UFunction::GetClassObject(), Owner, FName("Sum", FNAME_Add));
	UProperty* A = AddTestProperty<UIntProperty>(F, "A", PF_Parm);
	UProperty* B = AddTestProperty<UStrProperty>(F, "B", PF_Parm);
	UProperty* Result = AddTestProperty<UIntProperty>(F, "ReturnValue", PF_Parm | PF_ReturnParm);
	AddTestProperty<UIntProperty>(F, "Local");
	FPlainTestArchive Plain;
	F->Link(Plain, 1);
	F->FunctionFlags = FF_Net | FF_Native;
	F->NativeIndex = 300;
	F->ReplicationOffset = 42;
	F->OperatorPrecedence = 16;

	FIndexTables Tables;
	std::vector<BYTE> Bytes = Save(F, Tables);
	F->ParamCount = 0;
	F->ParamsSize = 0;
	F->ReplicationOffset = 0;
	ASSERT_TRUE(Load(F, Bytes, Tables));
	EXPECT_EQ(F->ParamCount, 3);
	EXPECT_EQ(F->ParamsSize, Result->Offset + 4);
	EXPECT_EQ(F->ReturnValueOffset, Result->Offset);
	EXPECT_EQ(F->ReplicationOffset, 42);
	EXPECT_EQ(F->NativeIndex, 300);
	EXPECT_EQ(F->OperatorPrecedence, 16);
	EXPECT_LT(A->Offset, B->Offset);

	// A native number past the native table is refused.
	F->NativeIndex = NATIVE_TABLE_SIZE;
	std::vector<BYTE> Bad = Save(F, Tables);
	EXPECT_FALSE(Load(F, Bad, Tables));
	EXPECT_EQ(F->NativeIndex, 0);
}

TEST_F(ClassSerialize, LinksOfTheWrongKindOrInALoopRefused)
{
	// What a file names is swapped in the tables for an object of another
	// kind, as a damaged package would name it.
	auto Swap = [](FIndexTables& Tables, UObject* From, UObject* To) {
		for (INT i = 0; i < Tables.Objects.Num; i++)
			if (Tables.Objects[i] == From)
				Tables.Objects[i] = To;
	};
	UStruct* Holder = NewTestStruct("ConstHolder");
	UConst* A = (UConst*)UObject::ConstructObject(UConst::GetClassObject(), Holder, FName("ConstA", FNAME_Add));
	UConst* B = (UConst*)UObject::ConstructObject(UConst::GetClassObject(), Holder, FName("ConstB", FNAME_Add));
	ASSERT_NE(A, nullptr);
	ASSERT_NE(B, nullptr);

	// A chain that comes back to itself.
	{
		FIndexTables Tables;
		A->Next = B;
		B->Next = A;
		std::vector<BYTE> Looping = Save(B, Tables);
		B->Next = nullptr;
		EXPECT_FALSE(Load(B, Looping, Tables));
		EXPECT_EQ(B->Next, nullptr);
		A->Next = nullptr;
	}

	// A struct whose super is not a struct.
	{
		FIndexTables Tables;
		UStruct* S = NewTestStruct("Odd", NewTestStruct("OddParent"));
		UObject* Parent = S->Super;
		std::vector<BYTE> Bytes = Save(S, Tables);
		Swap(Tables, Parent, A);
		EXPECT_FALSE(Load(S, Bytes, Tables));
		EXPECT_EQ(S->Super, nullptr);
	}

	// A class whose super is a struct, and one whose outer class is not a class.
	for (bool BadWithin : {false, true})
	{
		FIndexTables Tables;
		UClass* C = NewTestClass("OddClass", UObject::GetClassObject());
		FinishTestClass(C);
		std::vector<BYTE> Bytes = Save(C, Tables);
		if (BadWithin)
			Tables.Objects.AddItem(Holder);
		UStruct* Plain = NewTestStruct("PlainStruct");
		if (!BadWithin)
			Swap(Tables, UObject::GetClassObject(), Plain);
		UClass* Loaded = NewTestClass("OddLoaded", nullptr);
		if (BadWithin)
		{
			// Within is the last object the class names before its defaults.
			C->Within = UClass::GetClassObject();
			FIndexTables Fresh;
			Bytes = Save(C, Fresh);
			Swap(Fresh, UClass::GetClassObject(), Holder);
			EXPECT_FALSE(Load(Loaded, Bytes, Fresh));
			EXPECT_EQ(Loaded->Within, nullptr);
		}
		else
		{
			EXPECT_FALSE(Load(Loaded, Bytes, Tables));
			EXPECT_EQ(Loaded->Super, nullptr);
		}
	}
}

TEST_F(ClassSerialize, ReplicationConditionsShared)
{
	ASSERT_FALSE(IsOfflineBuild());
	UClass* C = NewTestClass("Replicated", UObject::GetClassObject());
	UProperty* P1 = AddTestProperty<UIntProperty>(C, "First", PF_Net);
	UProperty* P2 = AddTestProperty<UIntProperty>(C, "Second", PF_Net);
	UProperty* P3 = AddTestProperty<UIntProperty>(C, "Third", PF_Net);
	UProperty* Plain = AddTestProperty<UIntProperty>(C, "Plain");
	// Three conditions of one length: the first two the same code, the
	// third one byte different.
	FScriptBuilder B;
	auto Condition = [&](BYTE Last) { B.Byte(EX_VirtualFunction).Name("Role").Byte(EX_IntConstByte).Byte(Last).Byte(EX_EndFunctionParms); };
	Condition(1);
	INT Second = B.Bytes.Num;
	Condition(1);
	INT Third = B.Bytes.Num;
	Condition(2);
	B.Install(C);
	P1->ReplicationOffset = 0;
	P2->ReplicationOffset = (_WORD)Second;
	P3->ReplicationOffset = (_WORD)Third;
	FinishTestClass(C);

	EXPECT_EQ(P1->ReplicationOwner, P2) << "the later of two identical conditions owns both";
	EXPECT_EQ(P2->ReplicationOwner, P2);
	EXPECT_EQ(P3->ReplicationOwner, P3) << "one byte differs";
	EXPECT_EQ(Plain->ReplicationOwner, nullptr);

	// A condition that cannot be measured shares nothing.
	P1->ReplicationOffset = (_WORD)(C->ScriptSize + 5);
	FPlainTestArchive Archive;
	C->Link(Archive, 1);
	EXPECT_EQ(P1->ReplicationOwner, P1);
	EXPECT_EQ(P2->ReplicationOwner, P2);
}

TEST_F(ClassSerialize, ClassListCountsRefused)
{
	UClass* C = NewTestClass("CountedClass", UObject::GetClassObject());
	FinishTestClass(C);
	C->ClassFlags = 0x5A5A5A5A;
	FIndexTables Tables;
	std::vector<BYTE> Bytes = Save(C, Tables);
	// The flags, then the count of the dropped records and of the dropped names.
	const BYTE Pattern[] = {0x5A, 0x5A, 0x5A, 0x5A, 0x00, 0x00};
	auto At = std::search(Bytes.begin(), Bytes.end(), std::begin(Pattern), std::end(Pattern));
	ASSERT_NE(At, Bytes.end());
	const size_t Records = (At - Bytes.begin()) + 4;
	ASSERT_TRUE(Load(C, Bytes, Tables));
	struct
	{
		size_t Where;
		BYTE Count;
	} Cases[] = {{Records, 0x3F}, {Records, 0x81}, {Records + 1, 0x3F}, {Records + 1, 0x81}};
	for (auto& Case : Cases)
	{
		std::vector<BYTE> Broken = Bytes;
		Broken[Case.Where] = Case.Count;
		UClass* Loaded = NewTestClass("CountedLoaded", nullptr);
		EXPECT_FALSE(Load(Loaded, Broken, Tables)) << Case.Where - Records << " " << (int)Case.Count;
	}
}
