/*
 * Assembles a small script class by hand, saves its package to bytes, restarts the package system
 * and loads the class back from those bytes. It then runs the loaded function and state code and
 * compares the results with values worked out from the script. The fixture starts the package
 * system after the base set-up and stops it before the base tear-down.
 */
#include "tests/core/ScriptFixture.h"
#include "tests/support/PackageFixture.h"

namespace
{
	// Marks what a package load would: the objects to save.
	void MarkImportable(UStruct* Struct)
	{
		Struct->Flags |= OF_Importable;
		for (UField* F = Struct->FirstChild; F; F = F->Next)
		{
			F->Flags |= OF_Importable;
			// Functions and states are fields of the class but hold fields of their own, such as
			// parameters and locals, so these need marking too.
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
	R.Token(Tok::Let).Instance(Count).Local(A);
	R.Token(Tok::Let).Instance(Text).StringConst("loaded");
	R.Token(Tok::Let).Instance(Tag).NameConst("Marker7");
	R.Token(Tok::Let).Local(I).Token(Tok::IntZero);
	INT Top = R.Here();
	// The exit address is not known until the loop body is written, so PatchHere fills it in
	// afterwards. With A = 3, Count starts at 3 and the body runs for I = 0, 1 and 2, which leaves
	// Count at 6.
	INT Exit = R.JumpIfNotForward();
	CallNative(R, NATIVE_LessInt, [&] { R.Local(I); R.Local(A); });
	R.Token(Tok::Let).Instance(Count);
	CallNative(R, NATIVE_AddInt, [&] { R.Instance(Count); R.Token(Tok::IntOne); });
	R.Token(Tok::Let).Local(I);
	CallNative(R, NATIVE_AddInt, [&] { R.Local(I); R.Token(Tok::IntOne); });
	R.Jump(Top);
	R.PatchHere(Exit);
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
	// Marking waits until the class is finished, so that it reaches every function, state and
	// property, and must come before the save.
	MarkImportable(C);
	std::string Bytes = SavePackageToFile(Pkg, "VmSaved.u");
	ASSERT_FALSE(Bytes.empty());

	// Nothing of the class is left but the file.
	StartPackageSystem();
	ScriptingEnabled = 1;
	// The name must match the one given to LoadPackage, which finds the saved bytes through it.
	PackageFiles().SetFile("VmSaved.u", Bytes);
	UObject* Loaded = UObject::LoadPackage(nullptr, "VmSaved.u", 0);
	ASSERT_NE(Loaded, nullptr);
	UClass* Counter = (UClass*)UObject::FindObjectByName(UClass::GetClassObject(), Loaded, "Counter");
	ASSERT_NE(Counter, nullptr);
	UFunction* LoadedRun = Counter->FindHashedFunction(FName("Run", FNAME_Add));
	ASSERT_NE(LoadedRun, nullptr);
	UObject* O = UObject::ConstructObject(Counter, Loaded, FName("Instance", FNAME_Add));
	ASSERT_NE(O, nullptr);

	// The fields follow the order in which Run's parameters were added, as the call reads A from
	// this memory and writes the result into Ret.
	struct { INT A; INT Ret; } Parms = {3, 0};
	O->CallEvent(LoadedRun, &Parms);
	// Count ends at 6 and Helper adds 100, so the result also shows that the call from Run to
	// Helper survived the save.
	EXPECT_EQ(Parms.Ret, 106);
	UProperty* LoadedCount = FindField<UProperty>(Counter, "Count");
	UProperty* LoadedText = FindField<UProperty>(Counter, "Text");
	UProperty* LoadedTag = FindField<UProperty>(Counter, "Tag");
	ASSERT_TRUE(LoadedCount && LoadedText && LoadedTag);
	EXPECT_EQ(ValueOf<INT>(O, LoadedCount), 6);
	EXPECT_STREQ(*ValueOf<FString>(O, LoadedText), "loaded");
	EXPECT_STREQ(ValueOf<FName>(O, LoadedTag).ToText(), "Marker7");

	O->CreateStateFrame();
	// No label is named, yet Count must change from 6 to 5 below, which shows that the code at
	// Begin ran.
	EXPECT_EQ(O->GotoStateAndLabel(FName("Ready", FNAME_Add), FName()), 1);
	ExecuteStateCode(O);
	EXPECT_EQ(ValueOf<INT>(O, LoadedCount), 5);
	EXPECT_STREQ(*Reports.Text, "") << "the loaded code ran without a report";
}
