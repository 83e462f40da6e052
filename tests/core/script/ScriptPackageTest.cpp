/*
 * Assembles script bytecode by hand, saves the package that holds it to a byte string, restarts
 * the package system and runs the same code again from the loaded copy. Both tests follow one
 * path: build a class, mark its objects, save, restart, hand the bytes back under the same file
 * name, load, and call. Pointers taken before the restart belong to the old object system, so the
 * second half of a test finds its class, functions and properties again by name. Results are read
 * from the object's variables, the parameter block or the list of recorded texts.
 */
#include "tests/core/script/ScriptFixture.h"
#include "tests/support/PackageFixture.h"
#include "tests/core/script/ScriptEmit.h"

#include <climits>
#include <cmath>
#include <functional>
#include <iterator>

namespace
{
	// Marks what a package load would: the objects to save.
	void MarkImportable(UStruct* Struct)
	{
		// Marks the struct first, then walks its child list and recurses into children that are
		// structs, so the parameters and locals of a function are reached too. It has to run after
		// the last child is added and before the save.
		Struct->Flags |= OF_Importable;
		for (UField* F = Struct->FirstChild; F; F = F->Next)
		{
			F->Flags |= OF_Importable;
			if (F->IsA(UStruct::GetClassObject()))
				MarkImportable((UStruct*)F);
		}
	}

	struct ScriptPackage : public ScriptTest
	{
		void SetUp() override
		{
			ScriptTest::SetUp();
			StartPackageSystem();
		}
		void TearDown() override
		{
			// Taken down in the reverse order of SetUp: the package system goes before the base
			// fixture it was started on.
			StopPackageSystem();
			ScriptTest::TearDown();
		}
	};
}

TEST_F(ScriptPackage, ASavedScriptClassRunsInAFreshObjectSystem)
{
	// Counter: Run(A) counts Count up from A to 2A in a loop, sets a text
	// and a name, and returns Helper(Count) = Count + 100; state Ready sets
	// Count to 5.
	UPackage* Pkg = UObject::CreatePackage(nullptr, "VmSaved");
	UClass* C = MakeScriptClass(Pkg, "Counter", UObject::GetClassObject());
	UIntProperty* Count = AddProperty<UIntProperty>(C, "Count");
	UStrProperty* Text = AddProperty<UStrProperty>(C, "Text");
	UNameProperty* Tag = AddProperty<UNameProperty>(C, "Tag");

	UFunction* Helper = MakeFunction(C, "Helper");
	UIntProperty* X = AddParm<UIntProperty>(Helper, "X");
	AddParm<UIntProperty>(Helper, "ReturnValue", PF_ReturnParm);
	FScriptAssembler H;
	H.Return();
	CallNative(H, NATIVE_AddInt, [&] { H.Local(X); H.IntConst(100); });
	H.Byte(0x53);
	LinkFunction(Helper);
	H.InstallInto(Helper);

	UFunction* Run = MakeFunction(C, "Run");
	UIntProperty* A = AddParm<UIntProperty>(Run, "A");
	AddParm<UIntProperty>(Run, "ReturnValue", PF_ReturnParm);
	UIntProperty* I = AddProperty<UIntProperty>(Run, "I");
	FScriptAssembler R;
	// Let takes the destination first and the value second, so this reads Count = A.
	R.Token(Tok::Let).Instance(Count).Local(A);
	R.Token(Tok::Let).Instance(Text).StringConst("loaded");
	R.Token(Tok::Let).Instance(Tag).NameConst("Marker7");
	R.Token(Tok::Let).Local(I).Token(Tok::IntZero);
	// Top is noted before the condition, so the jump back tests I < A again. Exit is a hole that
	// PatchHere fills once the end of the loop is known. With A = 3 the body runs for I = 0, 1 and
	// 2 and takes Count from 3 to 6.
	INT Top = R.Here();
	INT Exit = R.JumpIfNotForward();
	CallNative(R, NATIVE_LessInt, [&] { R.Local(I); R.Local(A); });
	R.Token(Tok::Let).Instance(Count);
	CallNative(R, NATIVE_AddInt, [&] { R.Instance(Count); R.Token(Tok::IntOne); });
	R.Token(Tok::Let).Local(I);
	CallNative(R, NATIVE_AddInt, [&] { R.Local(I); R.Token(Tok::IntOne); });
	R.Jump(Top);
	R.PatchHere(Exit);
	// FinalCall is given the function object rather than its name, so the saved code refers to
	// another object of the package, and the reference has to lead to the loaded Helper
	// afterwards.
	R.Return().FinalCall(Helper).Instance(Count).EndParms();
	R.Byte(0x53);
	LinkFunction(Run);
	R.InstallInto(Run);

	UState* Ready = MakeState(C, "Ready");
	FScriptAssembler S;
	S.Token(Tok::Let).Instance(Count).IntConst(5);
	S.Token(Tok::Stop);
	AddLabelTable(S, Ready, {{"Begin", 0}});
	S.InstallInto(Ready);
	FinishScriptClass(C);
	MarkImportable(C);
	std::string Bytes = SavePackageToFile(Pkg, "VmSaved.u");
	ASSERT_FALSE(Bytes.empty());

	// Nothing of the class is left but the file.
	StartPackageSystem();
	ScriptingEnabled = 1;
	PackageFiles().SetFile("VmSaved.u", Bytes);
	UObject* Loaded = UObject::LoadPackage(nullptr, "VmSaved.u", 0);
	ASSERT_NE(Loaded, nullptr);
	UClass* Counter = (UClass*)UObject::FindObjectByName(UClass::GetClassObject(), Loaded, "Counter");
	ASSERT_NE(Counter, nullptr);
	UFunction* LoadedRun = Counter->FindHashedFunction(FName("Run", FNAME_Add));
	ASSERT_NE(LoadedRun, nullptr);
	UObject* O = UObject::ConstructObject(Counter, Loaded, FName("Instance", FNAME_Add));
	ASSERT_NE(O, nullptr);

	// Mirrors the parameter block of Run: the fields stand in the order of the AddParm calls, with
	// the return value last. For A = 3, Count ends at 6 and Helper adds 100, so Ret becomes 106.
	struct
	{
		INT A;
		INT Ret;
	} Parms = {3, 0};
	O->CallEvent(LoadedRun, &Parms);
	EXPECT_EQ(Parms.Ret, 106);
	UProperty* LoadedCount = FindField<UProperty>(Counter, "Count");
	UProperty* LoadedText = FindField<UProperty>(Counter, "Text");
	UProperty* LoadedTag = FindField<UProperty>(Counter, "Tag");
	ASSERT_TRUE(LoadedCount && LoadedText && LoadedTag);
	EXPECT_EQ(ValueOf<INT>(O, LoadedCount), 6);
	EXPECT_STREQ(*ValueOf<FString>(O, LoadedText), "loaded");
	EXPECT_STREQ(ValueOf<FName>(O, LoadedTag).ToText(), "Marker7");

	// A state can be entered once the object has a state frame. The empty label name starts the
	// code at Begin, and Count dropping from 6 to 5 shows that the loaded state code ran.
	O->CreateStateFrame();
	EXPECT_EQ(O->GotoStateAndLabel(FName("Ready", FNAME_Add), FName()), 1);
	ExecuteStateCode(O);
	EXPECT_EQ(ValueOf<INT>(O, LoadedCount), 5);
	EXPECT_STREQ(*Reports.Text, "") << "the loaded code ran without a report";
}

namespace
{
	// The text forms of the conversions.
	FEmit IntText(FEmit E) { return Cast(83, E); }
	FEmit FloatText(FEmit E) { return Cast(85, E); }
	FEmit BoolText(FEmit E) { return Cast(84, E); }
	FEmit VectorText(FEmit E) { return Cast(88, E); }
	FEmit RotatorText(FEmit E) { return Cast(89, E); }
}

// Natives reached by their numbers (high ones through the high native
// tokens) from code that went through a package file.
TEST_F(ScriptPackage, NativesRunFromSavedAndLoadedCode)
{
	struct FCase
	{
		FEmit Text;
		const TCHAR* Expect;
	};
	// The operands sit on the edges of their types and the texts fix the answers: native 146 wraps
	// INT_MAX and 1 round to -2147483648, 145 gives 0 for 5 and 0, and 148 gives 2 for 1 and 33,
	// as if the count were taken modulo 32. NaN converts to 0, while 1e30 and the text 99999999999
	// stop at the largest int.
	const FCase Cases[] = {
		{IntText(Op(146, {I(INT_MAX), I(1)})), "-2147483648"},
		{IntText(Op(145, {I(INT_MIN), I(-1)})), "-2147483648"},
		{IntText(Op(145, {I(5), I(0)})), "0"},
		{IntText(Op(148, {I(1), I(33)})), "2"},
		{IntText(Cast(68, F(NAN))), "0"},
		{IntText(Cast(68, F(1e30f))), "2147483647"},
		{IntText(Cast(74, S("99999999999"))), "2147483647"},
		{FloatText(Op(172, {F(1.f), F(4.f)})), "0.2500"},
		{VectorText(Op(215, {Vec(1, 2, 3), Vec(0.5f, 0, -3)})), "1.5000,2.0000,0.0000"},
		{RotatorText(Op(316, {Rot(1, 65535, 0), Rot(0, 1, 0)})), "1,0,0"},
		{Op(127, {S("abcdef"), I(4), I(9)}), "ef"},
		{Op(234, {S("abcdef"), I(2)}), "ef"},
		{BoolText(Op(303, {NameConst("Object")})), "True"},
		{BoolText(Op(258, {[](FScriptAssembler& A) { A.Token(Tok::NoObject); }, [](FScriptAssembler& A) { A.Token(Tok::NoObject); }})), "False"},
	};

	UPackage* Pkg = UObject::CreatePackage(nullptr, "VmTable");
	UClass* C = MakeScriptClass(Pkg, "Table", UObject::GetClassObject());
	UFunction* Run = MakeFunction(C, "Run");
	FScriptAssembler R;
	// The emitters run here, during assembly, and put one recording call per case into a single
	// function. The recorded texts therefore come out in table order, and index i below belongs to
	// case i.
	for (const FCase& Case : Cases)
		CallNative(R, NATIVE_RecordText, [&] { Case.Text(R); });
	R.ReturnNothing();
	LinkFunction(Run);
	R.InstallInto(Run);
	FinishScriptClass(C);
	MarkImportable(C);
	std::string Bytes = SavePackageToFile(Pkg, "VmTable.u");
	ASSERT_FALSE(Bytes.empty());

	StartPackageSystem();
	ScriptingEnabled = 1;
	PackageFiles().SetFile("VmTable.u", Bytes);
	UObject* Loaded = UObject::LoadPackage(nullptr, "VmTable.u", 0);
	ASSERT_NE(Loaded, nullptr);
	UClass* Table = (UClass*)UObject::FindObjectByName(UClass::GetClassObject(), Loaded, "Table");
	ASSERT_NE(Table, nullptr);
	UObject* O = UObject::ConstructObject(Table, Loaded, FName("Instance", FNAME_Add));
	ASSERT_NE(O, nullptr);
	RecordedText.clear();
	O->CallEvent(Table->FindHashedFunction(FName("Run", FNAME_Add)), nullptr);
	// The sizes are asserted before the loop because it indexes RecordedText by the table's
	// length.
	ASSERT_EQ(RecordedText.size(), std::size(Cases));
	for (size_t i = 0; i < std::size(Cases); i++)
		EXPECT_EQ(RecordedText[i], Cases[i].Expect) << "case " << i;
}
