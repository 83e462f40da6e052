// What the machine checks before it uses an object or a variable that the
// bytecode names: package bytes may make up a context object, name a
// variable of another class or function, a class's native or a final
// function of another class; each is a runtime error, never an access or
// a call on the wrong data.
#include "tests/core/script/ScriptFixture.h"
#include "core/script/Script.h"

#include <cstring>
#include <functional>

namespace
{
	constexpr INT NATIVE_RecordSelf = 3050; // RecordSelf(): records 42, a native of UScriptTestObject

	DWORD RecordSelf(UObject*, FFrame& Stack, void*)
	{
		Stack.SkipEndOfParms();
		Recorded.push_back(42);
		return NR_NoValue;
	}

	// <object>.<member>, the member's size in the code.
	void InContext(FScriptAssembler& A, auto Object, BYTE Size, auto MemberExpr)
	{
		A.Token(Tok::Context);
		Object();
		INT Hole = A.BeginMember(Size);
		MemberExpr();
		A.EndMember(Hole);
	}

	void RecordOf(FScriptAssembler& A, auto Operand)
	{
		CallNative(A, NATIVE_Record, Operand);
	}
}

// An object variable that holds no object (bytes of another type, or an
// address inside an object) is taken as None by a context: its member
// reads zero and its function does not run.
TEST_F(ScriptTest, AContextThatIsNoObjectIsNone)
{
	UObjectProperty* Other = AddProperty<UObjectProperty>(Class, "Other");
	UIntProperty* Count = AddProperty<UIntProperty>(Class, "Count");
	UFunction* Side = Function("Side");
	FScriptAssembler S;
	RecordOf(S, [&] { S.IntConst(1); });
	S.ReturnNothing();
	Install(Side, S);
	UFunction* F = Function("Run");
	FScriptAssembler A;
	RecordOf(A, [&] { InContext(
						  A, [&] { A.Instance(Other); }, 4, [&] { A.Instance(Count); }); });
	InContext(
		A, [&] { A.Instance(Other); }, 0, [&] { A.VirtualCall("Side").EndParms(); });
	A.ReturnNothing();
	Install(F, A);
	FinishScriptClass(Class);

	UScriptTestObject* O = NewObject();
	ValueOf<INT>(O, Count) = 5;
	for (UObject* MadeUp : {(UObject*)((BYTE*)O + 8), (UObject*)(uintptr_t)0x1234, (UObject*)(uintptr_t)0x88000001u})
	{
		SCOPED_TRACE((uintptr_t)MadeUp);
		Recorded.clear();
		ValueOf<UObject*>(O, Other) = MadeUp;
		Call(O, "Run");
		EXPECT_EQ(Recorded, (std::vector<INT>{0})) << "the member reads zero and Side does not run";
		EXPECT_TRUE(Reported("Accessed a context that is no object"));
	}
	// A live object is a context.
	Recorded.clear();
	ValueOf<UObject*>(O, Other) = O;
	Call(O, "Run");
	EXPECT_EQ(Recorded, (std::vector<INT>{5, 1}));
}

// A variable token must name a variable of the running function (a local)
// or of the object's class (an instance variable); one of another class or
// function stops the script before anything is read or written there, and
// a struct member is read only through a variable of its struct.
TEST_F(ScriptTest, VariablesOfAnotherClassOrFunctionAreNoVariables)
{
	UIntProperty* Count = AddProperty<UIntProperty>(Class, "Count");
	UClass* Foreign = MakeScriptClass(Package, "ForeignClass", UScriptTestObject::GetClassObject());
	UIntProperty* ForeignCount = AddProperty<UIntProperty>(Foreign, "ForeignCount");
	UFunction* ForeignAct = Function("ForeignAct", 0, Foreign);
	FScriptAssembler FA;
	RecordOf(FA, [&] { FA.IntConst(7); });
	FA.ReturnNothing();
	Install(ForeignAct, FA);
	FinishScriptClass(Foreign);
	UStruct* Vector = MakeStruct(Package, "Vector");
	UFloatProperty* X = AddProperty<UFloatProperty>(Vector, "X");
	LinkStruct(Vector);

	UFunction* Other = Function("OtherFunction");
	UIntProperty* OtherLocal = AddProperty<UIntProperty>(Other, "OtherLocal");
	FScriptAssembler OA;
	OA.ReturnNothing();
	Install(Other, OA);

	const struct
	{
		const char* Name;
		std::function<void(FScriptAssembler&, UFunction*)> Emit;
		const char* Report;
		std::vector<INT> Records;
	} Cases[] = {
		// The foreign variable lies where this class's Count lies.
		{"an instance variable of another class",
			[&](FScriptAssembler& A, UFunction*) {
				A.Token(Tok::Let);
				A.Instance(ForeignCount);
				A.IntConst(99);
			},
			"Bad instance variable reference", {}},
		// The other function's local lies where this one's does.
		{"a local of another function",
			[&](FScriptAssembler& A, UFunction* F) {
				UIntProperty* Mine = (UIntProperty*)F->FirstChild;
				A.Token(Tok::Let);
				A.Local(Mine);
				A.IntConst(77);
				RecordOf(A, [&] { A.Local(OtherLocal); });
			},
			"Bad local variable reference", {0}},
		{"a final function of another class", [&](FScriptAssembler& A, UFunction*) { A.FinalCall(ForeignAct).EndParms(); }, "called on", {}},
	};
	const TCHAR* const Runs[] = {"Run0", "Run1", "Run2"};
	for (INT i = 0; i < 3; i++)
	{
		UFunction* F = Function(Runs[i]);
		AddProperty<UIntProperty>(F, "Mine");
		FScriptAssembler A;
		Cases[i].Emit(A, F);
		RecordOf(A, [&] { A.IntConst(1); });
		A.ReturnNothing();
		Install(F, A);
	}
	// Count.X: a struct member of a variable that holds no struct.
	UFunction* Member = Function("Member");
	FScriptAssembler M;
	RecordOf(M, [&] {
		M.Token(Tok::StructMember).Object(X);
		M.Instance(Count);
	});
	M.ReturnNothing();
	Install(Member, M);
	FinishScriptClass(Class);
	ASSERT_EQ(ForeignCount->Offset, Count->Offset);
	ASSERT_EQ(OtherLocal->Offset, 0);

	for (INT i = 0; i < 3; i++)
	{
		SCOPED_TRACE(Cases[i].Name);
		UScriptTestObject* O = NewObject();
		Recorded.clear();
		Reports.Text = "";
		Call(O, Runs[i]);
		EXPECT_TRUE(Reported(Cases[i].Report)) << *Reports.Text;
		EXPECT_EQ(Recorded, Cases[i].Records) << "the script stopped, having read nothing through the reference";
		EXPECT_EQ(ValueOf<INT>(O, Count), 0) << "nothing written";
	}
	UScriptTestObject* O = NewObject();
	ValueOf<INT>(O, Count) = 1234;
	Recorded.clear();
	Call(O, "Member");
	EXPECT_EQ(Recorded, (std::vector<INT>{0})) << "no member through an int";
}

// A native of a class runs only on objects of its class; on another
// object the script stops, and the native is not called.
TEST_F(ScriptTest, AClassesNativeRunsOnlyOnItsObjects)
{
	RegisterNative(NATIVE_RecordSelf, &ClassBoundNative<&RecordSelf, &UScriptTestObject::GetClassObject>);
	UObjectProperty* Other = AddProperty<UObjectProperty>(Class, "Other");
	UFunction* F = Function("Run");
	FScriptAssembler A;
	A.Native(NATIVE_RecordSelf).EndParms();
	InContext(
		A, [&] { A.Instance(Other); }, 0, [&] { A.Native(NATIVE_RecordSelf).EndParms(); });
	RecordOf(A, [&] { A.IntConst(1); });
	A.ReturnNothing();
	Install(F, A);
	FinishScriptClass(Class);

	UScriptTestObject* O = NewObject();
	ValueOf<UObject*>(O, Other) = Package;
	Call(O, "Run");
	EXPECT_EQ(Recorded, (std::vector<INT>{42})) << "once on the object of its class, not on the package";
	EXPECT_TRUE(Reported("A native of ScriptTestObject called on Package"));
	RegisterNative(NATIVE_RecordSelf, &UObject::execUnknownCode);
}

// A statement that leaves the code where it was (the end of a parameter
// list met as a statement) would run for ever: the runaway-loop rule stops
// it.
TEST_F(ScriptTest, AStatementThatDoesNotMoveOnIsALoop)
{
	UFunction* F = Function("Run");
	FScriptAssembler A;
	A.EndParms();
	A.ReturnNothing();
	Install(F, A);
	FinishScriptClass(Class);
	const INT SavedLimit = ScriptLoopLimit;
	ScriptLoopLimit = 1000;
	Call(NewObject(), "Run");
	ScriptLoopLimit = SavedLimit;
	EXPECT_TRUE(Reported("Runaway loop detected"));
}
