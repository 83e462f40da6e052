/*
 * Runs small script functions, assembled by hand as bytecode, and checks how the script machine
 * passes arguments, returns results, sends events and stops on bad code. A test builds functions
 * on the fixture's Class, installs their code, calls FinishScriptClass and only then creates
 * objects, because storage needs the finished layout. Calls start either from script, through Call
 * and call tokens, or from native code, through a parameter block. The recording natives append to
 * the shared Recorded and RecordedText lists, so the expected list shows both the values and the
 * order of execution, and a missing number means that a step did not run.
 */
#include "tests/core/script/ScriptFixture.h"
#include "core/script/ScriptCode.h"

#include <algorithm>
#include <cstring>
#include <functional>

namespace
{
	// Reads its operand from the calling code and must consume the end token too, or the caller
	// would continue in the middle of the argument list. Doubling tells its entry apart from
	// values recorded by script: an argument of 2 appears as 4.
	DWORD execRecordTwice(UObject*, FFrame& Stack, void*)
	{
		INT Value = Stack.ReadIntParm();
		Stack.SkipEndOfParms();
		Recorded.push_back(Value * 2);
		return NR_NoValue;
	}

	// A native that reads an int and a bool operand and returns the int,
	// doubled when the bool is set.
	DWORD execMaybeDouble(UObject*, FFrame& Stack, void* Result)
	{
		INT Value = Stack.ReadIntParm();
		UBOOL Twice = Stack.ReadBoolParm();
		Stack.SkipEndOfParms();
		*(INT*)Result = Twice ? Value * 2 : Value;
		return NR_Written;
	}

	// A native function called as an event: its parameter is in the block.
	DWORD execRecordLocal(UObject*, FFrame& Stack, void*)
	{
		Recorded.push_back(*(INT*)Stack.LocalData);
		return NR_NoValue;
	}
}

TEST_F(ScriptTest, EventsFromNativeCodeGetParametersAndGiveBackResults)
{
	UFunction* Sum = Function("Sum");
	UIntProperty* SA = AddParm<UIntProperty>(Sum, "A");
	UIntProperty* SB = AddParm<UIntProperty>(Sum, "B");
	UIntProperty* Doubled = AddParm<UIntProperty>(Sum, "Doubled", PF_OutParm);
	AddParm<UIntProperty>(Sum, "ReturnValue", PF_ReturnParm);
	FScriptAssembler A;
	// Writes A + A to the out parameter and then returns A + B, so the block {3, 4, 0, 0} should
	// come back with Doubled 6 and Ret 7.
	Let(
		A, [&] { A.Local(Doubled); }, [&] { CallNative(A, NATIVE_AddInt, [&] { A.Local(SA); A.Local(SA); }); });
	A.Return();
	CallNative(A, NATIVE_AddInt, [&] { A.Local(SA); A.Local(SB); });
	Install(Sum, A);

	// With locals the event runs on its own block; the parameters go back.
	UFunction* Join = Function("Join");
	UIntProperty* JA = AddParm<UIntProperty>(Join, "A");
	UStrProperty* JS = AddParm<UStrProperty>(Join, "S", PF_OutParm);
	AddParm<UStrProperty>(Join, "ReturnValue", PF_ReturnParm);
	UStrProperty* T = AddProperty<UStrProperty>(Join, "T");
	FScriptAssembler B;
	Record(B, [&] { B.Local(JA); });
	Let(
		B, [&] { B.Local(T); }, [&] { CallNative(B, NATIVE_Concat, [&] { B.StringConst("x"); B.StringConst("y"); }); });
	Let(
		B, [&] { B.Local(JS); }, [&] { CallNative(B, NATIVE_Concat, [&] { B.Local(T); B.StringConst("!"); }); });
	B.Return().Local(T);
	Install(Join, B);

	UFunction* Literal = Function("Literal");
	AddParm<UStrProperty>(Literal, "ReturnValue", PF_ReturnParm);
	FScriptAssembler C;
	C.Return().StringConst("lit");
	Install(Literal, C);
	FinishScriptClass(Class);
	UScriptTestObject* O = NewObject();

	// Mirrors Sum's parameters in the order they were added, with the return value last. The
	// machine addresses the block by property offset, so the fields must match that layout.
	struct
	{
		INT A, B, Doubled, Ret;
	} P1 = {3, 4, 0, 0};
	O->CallEvent(Sum, &P1);
	EXPECT_EQ(P1.Ret, 7);
	EXPECT_EQ(P1.Doubled, 6);

	// Makes sure that Join really has storage beyond its parameters; otherwise the copy back from
	// a separate block would not be tested.
	ASSERT_GT(Join->DataSize, (INT)Join->ParamsSize);
	struct
	{
		INT A;
		// Keeps S at offset 8, where the string parameter lies after a single int.
		INT Pad;
		FString S;
		FString Ret;
	} P2;
	P2.A = 11;
	P2.S = "old";
	O->CallEvent(Join, &P2);
	EXPECT_EQ(Recorded, (std::vector<INT>{11}));
	// T becomes "xy" and is returned, while S becomes "xy!". The old text in S must be replaced in
	// the caller's block.
	EXPECT_STREQ(*P2.S, "xy!");
	EXPECT_STREQ(*P2.Ret, "xy");

	struct
	{
		FString Ret;
	} P3;
	O->CallEvent(Literal, &P3);
	EXPECT_STREQ(*P3.Ret, "lit");
}

TEST_F(ScriptTest, NativeFunctionsCalledAsEventsReadTheirParametersFromTheBlock)
{
	UFunction* Native = Function("MaybeDouble", FF_Native);
	UIntProperty* Value = AddParm<UIntProperty>(Native, "Value");
	UBoolProperty* Twice = AddParm<UBoolProperty>(Native, "bTwice");
	AddParm<UIntProperty>(Native, "ReturnValue", PF_ReturnParm);
	FScriptAssembler A;
	// One token for each parameter, in order, is what lets a native that reads operands find the
	// values of the block. The end token answers its SkipEndOfParms.
	A.Token(Tok::NativeParm).Object(Value).Token(Tok::NativeParm).Object(Twice).EndParms();
	Install(Native, A);
	Native->NativeEntry = &execMaybeDouble;
	FinishScriptClass(Class);
	UScriptTestObject* O = NewObject();
	struct
	{
		INT Value;
		DWORD Twice;
		INT Ret;
	} P = {21, 1, 0};
	O->CallEvent(Native, &P);
	EXPECT_EQ(P.Ret, 42);
	P.Twice = 0;
	O->CallEvent(Native, &P);
	EXPECT_EQ(P.Ret, 21);
}

// Native code sending an event by name to a native: the native's own code
// (one parameter token for each parameter, as the package writer lays a
// native out) hands it the block; a native whose code does not name its
// parameters in order would read zeros, so the call is refused and reported
// as not run.
TEST_F(ScriptTest, EventsByNameReachANativeOnlyThroughItsParameterCode)
{
	UFunction* Linked = Function("LinkedDouble", FF_Native);
	UIntProperty* Value = AddParm<UIntProperty>(Linked, "Value");
	UBoolProperty* Twice = AddParm<UBoolProperty>(Linked, "bTwice");
	AddParm<UIntProperty>(Linked, "ReturnValue", PF_ReturnParm);
	// Gives Linked its parameter code through the fixture's helper, where the other natives in
	// this test get theirs by hand through Install.
	LinkFunction(Linked);
	Linked->NativeEntry = &execMaybeDouble;
	UFunction* Bare = Function("BareDouble", FF_Native);
	AddParm<UIntProperty>(Bare, "Value");
	AddParm<UBoolProperty>(Bare, "bTwice");
	AddParm<UIntProperty>(Bare, "ReturnValue", PF_ReturnParm);
	FScriptAssembler None;
	Install(Bare, None);
	Bare->NativeEntry = &execMaybeDouble;
	UFunction* Swapped = Function("SwappedDouble", FF_Native);
	UIntProperty* SValue = AddParm<UIntProperty>(Swapped, "Value");
	UBoolProperty* STwice = AddParm<UBoolProperty>(Swapped, "bTwice");
	AddParm<UIntProperty>(Swapped, "ReturnValue", PF_ReturnParm);
	FScriptAssembler Reversed;
	// Names both parameters, but in the wrong order: the native would take bTwice for its int and
	// Value for its flag.
	Reversed.Token(Tok::NativeParm).Object(STwice).Token(Tok::NativeParm).Object(SValue).EndParms();
	Install(Swapped, Reversed);
	Swapped->NativeEntry = &execMaybeDouble;
	// Local variable tokens read the same block.
	UFunction* Locals = Function("LocalDouble", FF_Native | FF_Event);
	UIntProperty* LValue = AddParm<UIntProperty>(Locals, "Value");
	UBoolProperty* LTwice = AddParm<UBoolProperty>(Locals, "bTwice");
	AddParm<UIntProperty>(Locals, "ReturnValue", PF_ReturnParm);
	FScriptAssembler ByLocals;
	ByLocals.Local(LValue).Local(LTwice).EndParms();
	Install(Locals, ByLocals);
	Locals->NativeEntry = &execMaybeDouble;
	(void)Value;
	(void)Twice;
	FinishScriptClass(Class);
	UScriptTestObject* O = NewObject();
	struct
	{
		INT Value;
		DWORD Twice;
		INT Ret;
	} P = {21, 1, 0};
	EXPECT_TRUE(CallEventWith(O, FName("LinkedDouble", FNAME_Add), &P, sizeof(P)));
	EXPECT_EQ(P.Ret, 42);
	P.Twice = 0;
	EXPECT_TRUE(CallEventWith(O, FName("LinkedDouble", FNAME_Add), &P, sizeof(P)));
	EXPECT_EQ(P.Ret, 21);
	P.Twice = 1;
	EXPECT_TRUE(CallEventWith(O, FName("LocalDouble", FNAME_Add), &P, sizeof(P)));
	EXPECT_EQ(P.Ret, 42);
	for (const TCHAR* Name : {"BareDouble", "SwappedDouble"})
	{
		// A value the native cannot produce from 21, so finding it unchanged proves that Ret was
		// not written.
		P.Ret = -1;
		EXPECT_FALSE(CallEventWith(O, FName(Name, FNAME_Add), &P, sizeof(P))) << Name;
		EXPECT_EQ(P.Ret, -1) << Name << ": the native did not run";
	}
}

TEST_F(ScriptTest, EventsAreSkippedWhenTheyMayNotRun)
{
	UFunction* Tick = Function("Tick");
	FScriptAssembler A;
	// Records 36, the number of the probe bit that is tested for Tick further down.
	Record(A, [&] { A.IntConst(36); });
	A.ReturnNothing();
	Install(Tick, A);
	// Has a native index but no NativeEntry and no code. Its index is that of the recording
	// native, so a call that went through would show up in Recorded.
	UFunction* Numbered = Function("Numbered", FF_Native);
	Numbered->NativeIndex = NATIVE_Record;
	UFunction* Remote = Function("Remote", FF_Native);
	AddParm<UIntProperty>(Remote, "Value");
	LinkFunction(Remote);
	Remote->NativeEntry = &execRecordLocal;
	FinishScriptClass(Class);
	UScriptTestObject* O = NewObject();

	// Each of these blocks is set, tried and undone alone, so that one cannot hide the failure of
	// another.
	ScriptingEnabled = 0;
	O->CallEvent(Tick, nullptr);
	ScriptingEnabled = 1;
	O->PendingDelete = 1;
	O->CallEvent(Tick, nullptr);
	O->PendingDelete = 0;
	INT Value = 5;
	O->CallEvent(Numbered, &Value);
	EXPECT_TRUE(Recorded.empty());

	// A probe event whose bit the state frame clears is not called.
	O->CreateStateFrame();
	// The cast is needed because the bit lies above 31, outside the range of an int shift.
	// Clearing it blocks Tick alone.
	O->StateFrame->ProbeMask &= ~((QWORD)1 << 36);
	O->CallEvent(Tick, nullptr);
	EXPECT_TRUE(Recorded.empty());
	O->StateFrame->ProbeMask = ~(QWORD)0;
	O->CallEvent(Tick, nullptr);
	EXPECT_EQ(Recorded, (std::vector<INT>{36}));

	// The online build offers native functions to the remote call first.
	Recorded.clear();
	O->RemoteQuestions = 0;
	O->SendAway = Remote;
	O->CallEvent(Remote, &Value);
	EXPECT_TRUE(Recorded.empty());
	EXPECT_EQ(O->RemoteQuestions, 1);
	// The same call with the same SendAway now runs the native, and RemoteQuestions stays at 1:
	// offline, the object is not even asked.
	BuildConfig = BUILD_Offline;
	O->CallEvent(Remote, &Value);
	EXPECT_EQ(Recorded, (std::vector<INT>{5}));
	EXPECT_EQ(O->RemoteQuestions, 1);
}

TEST_F(ScriptTest, ScriptCallsPassOutAndOptionalParameters)
{
	UIntProperty* Count = AddProperty<UIntProperty>(Class, "Count");
	UBoolProperty* First = AddProperty<UBoolProperty>(Class, "bFirst");
	UBoolProperty* Second = AddProperty<UBoolProperty>(Class, "bSecond");

	UFunction* Fill = Function("Fill");
	UIntProperty* X = AddParm<UIntProperty>(Fill, "X", PF_OutParm);
	UIntProperty* Y = AddParm<UIntProperty>(Fill, "Y", PF_OptionalParm);
	UIntProperty* Z = AddParm<UIntProperty>(Fill, "Z", PF_OptionalParm);
	FScriptAssembler A;
	// Assigns X before reading Count. When Count is the argument for X, the next record shows
	// whether the out parameter aliases the caller's variable or is copied back at the end.
	Let(
		A, [&] { A.Local(X); }, [&] { A.IntConst(7); });
	Record(A, [&] { A.Instance(Count); }); // the caller's variable already changed
	Record(A, [&] { A.Local(Y); });
	Record(A, [&] { A.Local(Z); });
	A.ReturnNothing();
	Install(Fill, A);

	UFunction* SetFlag = Function("SetFlag");
	UBoolProperty* Flag = AddParm<UBoolProperty>(SetFlag, "B", PF_OutParm);
	FScriptAssembler B;
	// Flag is the only boolean in SetFlag, while the argument is the second one of the object. The
	// machine therefore has to write with the argument's bit and not with the parameter's.
	B.Token(Tok::LetBool).BoolLocal(Flag).Token(Tok::True);
	B.ReturnNothing();
	Install(SetFlag, B);

	UFunction* Run = Function("Run");
	UIntProperty* V = AddProperty<UIntProperty>(Run, "V");
	FScriptAssembler C;
	// Leaves out Z altogether, which then reads 0. The second call skips Y with a Nothing token
	// and still gives Z its 9.
	C.VirtualCall("Fill").Local(V).IntConst(5).EndParms();
	Record(C, [&] { C.Local(V); });
	C.FinalCall(Fill).Instance(Count).Token(Tok::Nothing).IntConst(9).EndParms();
	C.GlobalCall("SetFlag").BoolInstance(Second).EndParms();
	C.ReturnNothing();
	Install(Run, C);
	FinishScriptClass(Class);
	// The bit test below means something only if the two flags share one word.
	ASSERT_EQ(First->Offset, Second->Offset);

	UScriptTestObject* O = NewObject();
	Call(O, "Run");
	// The first call records Count 0, Y 5 and Z 0, and then V is 7 back in Run. The second, with
	// Count as X, records 7, 0 and 9.
	EXPECT_EQ(Recorded, (std::vector<INT>{0, 5, 0, 7, 7, 0, 9}));
	EXPECT_EQ(ValueOf<INT>(O, Count), 7);
	EXPECT_EQ(ValueOf<DWORD>(O, Second), Second->ValueBit) << "only the caller's own bit is set";
}

// Arguments side by side: ints and floats from locals and instance
// variables, a string constant between them and an int after it, and a
// caller's out parameter passed on (its value is the caller's variable's).
// Every parameter gets its argument's value.
TEST_F(ScriptTest, ArgumentsOfEveryKindReachTheirParameters)
{
	UIntProperty* Count = AddProperty<UIntProperty>(Class, "Count");
	UFloatProperty* Scale = AddProperty<UFloatProperty>(Class, "Scale");
	UFloatProperty* Seen = AddProperty<UFloatProperty>(Class, "Seen");

	UFunction* Take = Function("Take");
	UIntProperty* A = AddParm<UIntProperty>(Take, "A");
	UFloatProperty* F = AddParm<UFloatProperty>(Take, "F");
	UStrProperty* S = AddParm<UStrProperty>(Take, "S");
	UIntProperty* C = AddParm<UIntProperty>(Take, "C");
	FScriptAssembler TakeCode;
	Record(TakeCode, [&] { TakeCode.Local(A); });
	// The float cannot go through the int recorder, so it is kept in an instance variable and
	// checked on the object afterwards.
	Let(
		TakeCode, [&] { TakeCode.Instance(Seen); }, [&] { TakeCode.Local(F); });
	CallNative(TakeCode, NATIVE_RecordText, [&] { TakeCode.Local(S); });
	Record(TakeCode, [&] { TakeCode.Local(C); });
	TakeCode.ReturnNothing();
	Install(Take, TakeCode);

	UFunction* Take2 = Function("Take2");
	UIntProperty* X = AddParm<UIntProperty>(Take2, "X");
	UIntProperty* Y = AddParm<UIntProperty>(Take2, "Y");
	FScriptAssembler Take2Code;
	Record(Take2Code, [&] { Take2Code.Local(X); });
	Record(Take2Code, [&] { Take2Code.Local(Y); });
	Take2Code.ReturnNothing();
	Install(Take2, Take2Code);

	UFunction* Relay = Function("Relay");
	UIntProperty* R = AddParm<UIntProperty>(Relay, "R", PF_OutParm);
	FScriptAssembler RelayCode;
	// R stands for Run's argument Count and is passed on twice by value, so both parameters of
	// Take2 should get 11.
	RelayCode.FinalCall(Take2).Local(R).Local(R).EndParms();
	RelayCode.ReturnNothing();
	Install(Relay, RelayCode);

	UFunction* Run = Function("Run");
	UIntProperty* L = AddProperty<UIntProperty>(Run, "L");
	FScriptAssembler D;
	Let(
		D, [&] { D.Local(L); }, [&] { D.IntConst(3); });
	D.FinalCall(Take).Local(L).Instance(Scale).StringConst("hi").Instance(Count).EndParms();
	D.FinalCall(Take2).Instance(Count).Local(L).EndParms();
	D.FinalCall(Relay).Instance(Count).EndParms();
	D.ReturnNothing();
	Install(Run, D);
	FinishScriptClass(Class);

	UScriptTestObject* O = NewObject();
	ValueOf<INT>(O, Count) = 11;
	ValueOf<FLOAT>(O, Scale) = 2.5f;
	Call(O, "Run");
	// Take gives 3 and 11, Take2 called directly gives 11 and 3, and Take2 through Relay gives 11
	// and 11.
	EXPECT_EQ(Recorded, (std::vector<INT>{3, 11, 11, 3, 11, 11}));
	EXPECT_EQ(RecordedText, (std::vector<std::string>{"hi"}));
	EXPECT_EQ(ValueOf<FLOAT>(O, Seen), 2.5f);
}

TEST_F(ScriptTest, ReturnedLocalsAreCopiedAndReturnedVariablesStayWhereTheyLive)
{
	UIntProperty* Count = AddProperty<UIntProperty>(Class, "Count");
	UFunction* GetLocal = Function("GetLocal");
	AddParm<UIntProperty>(GetLocal, "ReturnValue", PF_ReturnParm);
	UIntProperty* L = AddProperty<UIntProperty>(GetLocal, "L");
	FScriptAssembler A;
	Let(
		A, [&] { A.Local(L); }, [&] { A.IntConst(4); });
	// L lives in the function's own block, which ends with the call, so the value has to be copied
	// into the result. Count in the next function lives on in the object and can be returned as a
	// variable.
	A.Return().Local(L);
	Install(GetLocal, A);
	UFunction* GetCount = Function("GetCount");
	AddParm<UIntProperty>(GetCount, "ReturnValue", PF_ReturnParm);
	FScriptAssembler B;
	B.Return().Instance(Count);
	Install(GetCount, B);
	UFunction* NoValue = Function("NoValue");
	AddParm<UIntProperty>(NoValue, "ReturnValue", PF_ReturnParm);
	FScriptAssembler C;
	C.ReturnNothing();
	Install(NoValue, C);

	UFunction* Run = Function("Run");
	FScriptAssembler D;
	// Records how the operand delivered its result, not the value: NR_Written for the copied local
	// and NR_Variable for the instance variable.
	CallNative(D, NATIVE_RecordBits, [&] { D.VirtualCall("GetLocal").EndParms(); });
	CallNative(D, NATIVE_RecordBits, [&] { D.VirtualCall("GetCount").EndParms(); });
	Record(D, [&] { D.VirtualCall("GetLocal").EndParms(); });
	Record(D, [&] { D.VirtualCall("GetCount").EndParms(); });
	Record(D, [&] { D.VirtualCall("NoValue").EndParms(); });
	// Calls the function as a statement, so its result is dropped. The run must carry on cleanly
	// to the return.
	D.VirtualCall("GetLocal").EndParms();
	D.ReturnNothing();
	Install(Run, D);
	FinishScriptClass(Class);
	UScriptTestObject* O = NewObject();
	ValueOf<INT>(O, Count) = 12;
	Call(O, "Run");
	EXPECT_EQ(Recorded, (std::vector<INT>{NR_Written, NR_Variable, 4, 12, 0}));
}

TEST_F(ScriptTest, SingularFunctionsDoNotRunAgainInside)
{
	UFunction* Once = Function("Once", FF_Singular);
	FScriptAssembler A;
	Record(A, [&] { A.IntConst(1); });
	// Calls itself while still running. The inner call is refused but still has to deliver a
	// written result, or the recorder would be left without a usable operand.
	CallNative(A, NATIVE_RecordBits, [&] { A.VirtualCall("Once").EndParms(); });
	A.ReturnNothing();
	Install(Once, A);
	FinishScriptClass(Class);
	UScriptTestObject* O = NewObject();
	Call(O, "Once");
	EXPECT_EQ(Recorded, (std::vector<INT>{1, NR_Written}));
	// The running mark has to be taken off at the end, or the second call from outside would be
	// refused like the inner one. Two more records bring the size to 4.
	EXPECT_FALSE(O->Flags & OF_SingularRunning);
	Call(O, "Once");
	EXPECT_EQ(Recorded.size(), 4u);
}

TEST_F(ScriptTest, DelegatesCallWhatTheyName)
{
	UIntProperty* Count = AddProperty<UIntProperty>(Class, "Count");
	UDelegateProperty* OnHit = AddProperty<UDelegateProperty>(Class, "OnHit");
	UDelegateProperty* Spare = AddProperty<UDelegateProperty>(Class, "Spare");
	for (const TCHAR* Name : {"Hit", "Fallback"})
	{
		UFunction* F = Function(Name);
		UIntProperty* Value = AddParm<UIntProperty>(F, "Value");
		FScriptAssembler A;
		Let(
			A, [&] { A.Instance(Count); }, [&] { A.Local(Value); });
		// Hit records the value as it is and Fallback records it plus 100, so each entry tells
		// which function ran.
		Record(A, [&] { CallNative(A, NATIVE_AddInt, [&] { A.Local(Value); A.IntConst(Name[0] == 'H' ? 0 : 100); }); });
		A.ReturnNothing();
		Install(F, A);
	}
	UFunction* Fire = Function("Fire");
	FScriptAssembler B;
	// Carries both the delegate variable and the name of the function to call when nothing is
	// bound.
	B.Token(Tok::DelegateCall).Object(OnHit).Name("Fallback").IntConst(1).EndParms();
	B.ReturnNothing();
	Install(Fire, B);
	UFunction* Bind = Function("Bind");
	FScriptAssembler C;
	// Binds Spare by name, which takes the running object as the target, and then copies Spare to
	// OnHit, covering both forms of the right-hand side.
	C.Token(Tok::LetDelegate).Instance(Spare).Token(Tok::DelegateFromName).Name("Hit");
	C.Token(Tok::LetDelegate).Instance(OnHit).Instance(Spare);
	C.ReturnNothing();
	Install(Bind, C);
	UFunction* Clear = Function("Clear");
	FScriptAssembler D;
	D.Token(Tok::LetDelegate).Instance(OnHit).Token(Tok::DelegateFromName).Name(FName());
	D.ReturnNothing();
	Install(Clear, D);
	FinishScriptClass(Class);
	UScriptTestObject* O = NewObject();
	UScriptTestObject* P = NewObject();

	Call(O, "Fire"); // no delegate: the default function
	Call(O, "Bind");
	// A reference into the object's own storage: writes through it change what Fire calls, and
	// later script changes can be read from it.
	FScriptDelegate& Bound = ValueOf<FScriptDelegate>(O, OnHit);
	EXPECT_EQ(Bound.Object, O);
	EXPECT_STREQ(Bound.FunctionName.ToText(), "Hit");
	Call(O, "Fire");
	Bound.Object = P; // another object's function
	Call(O, "Fire");
	EXPECT_EQ(ValueOf<INT>(P, Count), 1);
	P->PendingDelete = 1; // its object going away clears it
	Call(O, "Fire");
	EXPECT_EQ(Bound.Object, nullptr);
	EXPECT_TRUE(Bound.FunctionName.IsNone());
	// In order: unbound, so Fallback with 1 + 100; Hit on O; Hit on P; and Fallback again once P
	// is pending deletion.
	EXPECT_EQ(Recorded, (std::vector<INT>{101, 1, 1, 101}));

	// From native code, with a parameter block.
	Recorded.clear();
	Call(O, "Bind");
	INT Value = 30;
	O->CallDelegate(FName("Fallback", FNAME_Add), &Bound, &Value);
	FScriptDelegate None;
	O->CallDelegate(FName("Fallback", FNAME_Add), &None, &Value);
	Call(O, "Clear");
	EXPECT_EQ(Bound.Object, nullptr);
	EXPECT_EQ(Recorded, (std::vector<INT>{30, 130}));
}

TEST_F(ScriptTest, RemoteFunctionsAreHandedOverInTheOnlineBuild)
{
	UFunction* Side = Function("Side");
	AddParm<UIntProperty>(Side, "ReturnValue", PF_ReturnParm);
	FScriptAssembler S;
	Record(S, [&] { S.IntConst(1); });
	S.Return().IntConst(2);
	Install(Side, S);
	UFunction* Remote = Function("Remote", FF_Native);
	AddParm<UIntProperty>(Remote, "Value");
	LinkFunction(Remote);
	Remote->NativeEntry = &execRecordTwice;
	UFunction* Scripted = Function("Scripted");
	FScriptAssembler T;
	Record(T, [&] { T.IntConst(50); });
	T.ReturnNothing();
	Install(Scripted, T);
	UFunction* Run = Function("Run");
	FScriptAssembler A;
	// Nests a call as the argument of the remote one. Side leaves a trace when it is evaluated,
	// which shows whether arguments are read for a call that is handed over.
	A.VirtualCall("Remote").VirtualCall("Side").EndParms().EndParms();
	A.VirtualCall("Scripted").EndParms();
	A.ReturnNothing();
	Install(Run, A);
	FinishScriptClass(Class);
	UScriptTestObject* O = NewObject();

	O->SendAway = Remote;
	Call(O, "Run");
	EXPECT_EQ(Recorded, (std::vector<INT>{1, 50})) << "the argument is still read, the native not run";
	INT Asked = O->RemoteQuestions;
	// Run calls Remote, Side and Scripted, and each of them is offered. This is a lower bound, so
	// asking for Run as well is allowed.
	EXPECT_GE(Asked, 3);

	Recorded.clear();
	O->SendAway = Scripted;
	Call(O, "Run");
	// Side records 1 and returns 2, which the native doubles to 4. Scripted is handed over now, so
	// its 50 is missing.
	EXPECT_EQ(Recorded, (std::vector<INT>{1, 4}));

	Recorded.clear();
	BuildConfig = BUILD_Offline;
	O->RemoteQuestions = 0;
	Call(O, "Run");
	EXPECT_EQ(Recorded, (std::vector<INT>{1, 4, 50}));
	EXPECT_EQ(O->RemoteQuestions, 0);
}

TEST_F(ScriptTest, RunawayLoopsStopTheRunAndLaterRunsWork)
{
	UFunction* Loop = Function("Loop");
	FScriptAssembler A;
	Record(A, [&] { A.IntConst(1); });
	// The jump goes to its own first byte, so the loop repeats only the jump and the 1 before it
	// is recorded once.
	A.Jump(A.Here());
	Install(Loop, A);
	UFunction* Outer = Function("Outer");
	FScriptAssembler B;
	B.VirtualCall("Loop").EndParms();
	Record(B, [&] { B.IntConst(3); });
	B.ReturnNothing();
	Install(Outer, B);
	UFunction* Fine = Function("Fine");
	FScriptAssembler C;
	Record(C, [&] { C.IntConst(2); });
	C.ReturnNothing();
	Install(Fine, C);
	FinishScriptClass(Class);
	UScriptTestObject* O = NewObject();

	ScriptLoopLimit = 1000;
	Call(O, "Outer");
	EXPECT_TRUE(Reported("Runaway loop detected (over 1000 iterations)"));
	// The stop flag and both depth counters outlive a run. If the stop left them set, the call of
	// Fine below would fail or have less depth to use.
	EXPECT_FALSE(ScriptAborted);
	EXPECT_EQ(ScriptCallDepth, 0);
	EXPECT_EQ(ScriptStepDepth, 0);
	Call(O, "Fine");
	EXPECT_EQ(Recorded, (std::vector<INT>{1, 2})) << "the whole run stops, the next one runs";
}

TEST_F(ScriptTest, RunawayRecursionAndNestingStopTheRun)
{
	UFunction* Recurse = Function("Recurse");
	FScriptAssembler A;
	Record(A, [&] { A.IntConst(1); });
	A.VirtualCall("Recurse").EndParms();
	A.ReturnNothing();
	Install(Recurse, A);

	// An expression nested deeper than the machine allows.
	UFunction* Deep = Function("Deep");
	FScriptAssembler B;
	// Builds 1 + (1 + (1 + ... 0)): each addition has the next one as its second operand, ten
	// levels past the limit. The end tokens then close the additions from the inside out, and the
	// last one closes the recorder.
	B.Native(NATIVE_Record);
	for (INT i = 0; i < MAX_SCRIPT_STEP_DEPTH + 10; i++)
		B.Native(NATIVE_AddInt).Token(Tok::IntOne);
	B.Token(Tok::IntZero);
	for (INT i = 0; i < MAX_SCRIPT_STEP_DEPTH + 10; i++)
		B.EndParms();
	B.EndParms();
	B.ReturnNothing();
	Install(Deep, B);
	FinishScriptClass(Class);
	UScriptTestObject* O = NewObject();

	Call(O, "Recurse");
	// Each level records once before it calls itself, so the count equals the number of calls
	// allowed to nest.
	EXPECT_EQ(Recorded.size(), (size_t)MAX_SCRIPT_CALL_DEPTH);
	EXPECT_TRUE(Reported("Script calls nested deeper than 250"));
	EXPECT_FALSE(O->Flags & OF_SingularRunning);

	Recorded.clear();
	Call(O, "Deep");
	EXPECT_TRUE(Reported("Script expressions nested too deeply"));
	EXPECT_EQ(ScriptStepDepth, 0);
	EXPECT_FALSE(ScriptAborted);
}

TEST_F(ScriptTest, BrokenCodeStopsTheRunWithAReport)
{
	UFunction* Missing = Function("Missing");
	FScriptAssembler A;
	Record(A, [&] { A.IntConst(1); });
	// The argument is never used: the run stops at the missing function, and the 2 after it is not
	// recorded.
	A.VirtualCall("Nowhere").IntConst(5).EndParms();
	Record(A, [&] { A.IntConst(2); });
	A.ReturnNothing();
	Install(Missing, A);
	UFunction* NoEnd = Function("NoEnd");
	// Has no return, so execution runs off the end of the code after recording 3.
	FScriptAssembler B;
	Record(B, [&] { B.IntConst(3); });
	Install(NoEnd, B);
	UFunction* Extra = Function("Extra");
	FScriptAssembler C;
	// Passes an argument to a function that has no parameters. The stop comes before NoEnd's body
	// runs, so neither 3 nor 4 is recorded here.
	C.VirtualCall("NoEnd").IntConst(1).EndParms();
	Record(C, [&] { C.IntConst(4); });
	C.ReturnNothing();
	Install(Extra, C);
	UFunction* FarJump = Function("FarJump");
	FScriptAssembler D;
	D.Jump(5000);
	Install(FarJump, D);
	FinishScriptClass(Class);
	UScriptTestObject* O = NewObject();

	for (const TCHAR* Name : {"Missing", "NoEnd", "Extra", "FarJump"})
		Call(O, Name);
	// The 3 comes from calling NoEnd directly. It also shows that the stop in Missing did not
	// carry over to the next call.
	EXPECT_EQ(Recorded, (std::vector<INT>{1, 3}));
	EXPECT_TRUE(Reported("Function Nowhere not found"));
	EXPECT_TRUE(Reported("Script code out of range"));
	EXPECT_TRUE(Reported("Too many arguments"));
	EXPECT_TRUE(Reported("Jump to 5000 out of range"));
}

TEST_F(ScriptTest, TheQuickCodeBoundsTestAgreesWithTheBytesLeft)
{
	UFunction* F = Function("Eight");
	FScriptAssembler A;
	// The bytes are filler to be measured, not run. They bring the code to at least 8 bytes, so
	// that the positions near its end stay inside it.
	for (INT i = 0; i < 7; i++)
		A.Byte(0x0B);
	A.ReturnNothing();
	Install(F, A);
	BYTE* Start = F->Script;
	const INT Size = F->ScriptSize;
	ASSERT_GE(Size, 8);
	// Only Code and Node of the frame are changed below. The size is changed in the function
	// itself, which the frame refers to.
	FFrame Frame(nullptr, F, Start);
	// Positions inside, at the edges and outside the code, and broken nodes.
	BYTE* const Positions[] = {nullptr, Start - 1, Start, Start + 1, Start + Size - 5, Start + Size - 4, Start + Size - 1,
		Start + Size, Start + Size + 1};
	for (INT ScriptSize : {Size, 0, -1})
		for (BYTE* Code : Positions)
			for (INT Count : {1, 2, 4, 5})
			{
				F->ScriptSize = ScriptSize;
				Frame.Code = Code;
				// Compares the quick test with the full computation. At Start + Size - 4, for
				// example, four bytes remain: a count of 4 fits and a count of 5 does not.
				EXPECT_EQ(CodeHolds(Frame, Count), CodeBytesLeft(Frame) >= Count)
					<< "offset " << (Code ? Code - Start : -999) << ", size " << ScriptSize << ", count " << Count;
			}
	// Restores the size before taking the code away, so that the null Script is the only reason
	// for the refusal. Script is restored in turn before Node is tested.
	F->ScriptSize = Size;
	F->Script = nullptr;
	Frame.Code = Start;
	EXPECT_FALSE(CodeHolds(Frame, 1));
	F->Script = Start;
	Frame.Node = nullptr;
	EXPECT_FALSE(CodeHolds(Frame, 1));
}

namespace
{
	// An operand position of the machine's readers: a statement with the
	// operand emitted by Operand in it.
	struct FOperandUse
	{
		const char* What;
		// Takes the operand as a callback, so that the same statement can be written around a bad
		// reference or around a valid one that is cut short later.
		std::function<void(FScriptAssembler&, std::function<void()>)> Emit;
	};
}

TEST_F(ScriptTest, BadVariableReferencesStopTheRunInEveryOperandPosition)
{
	constexpr INT AddEqualIntInt = 161;
	UFunction* Takes = Function("Takes");
	AddParm<UIntProperty>(Takes, "Value");
	FScriptAssembler TakesCode;
	TakesCode.ReturnNothing();
	Install(Takes, TakesCode);
	// A local far larger than the object and than any other function's
	// block: its value leaves both.
	UFunction* Big = Function("Big");
	UIntProperty* Huge = AddProperty<UIntProperty>(Big, "Huge", 0, 4096);
	FScriptAssembler BigCode;
	BigCode.ReturnNothing();
	Install(Big, BigCode);

	const FOperandUse Uses[] = {
		{"int operand", [](FScriptAssembler& A, std::function<void()> Operand) { CallNative(A, NATIVE_Record, Operand); }},
		{"string operand", [](FScriptAssembler& A, std::function<void()> Operand) { CallNative(A, NATIVE_RecordText, Operand); }},
		{"struct operand", [](FScriptAssembler& A, std::function<void()> Operand) { CallNative(A, NATIVE_RecordVector, Operand); }},
		{"variable operand",
			[](FScriptAssembler& A, std::function<void()> Operand) {
				// The statement's first operand must be a variable that can be assigned to, so
				// this exercises a different reader from the plain int operand.
				CallNative(A, AddEqualIntInt, [&] {
					Operand();
					A.IntConst(1);
				});
			}},
		{"argument",
			[Takes](FScriptAssembler& A, std::function<void()> Operand) {
				A.FinalCall(Takes);
				Operand();
				A.EndParms();
			}},
		{"assignment target",
			[](FScriptAssembler& A, std::function<void()> Operand) {
				A.Token(Tok::Let);
				Operand();
				A.IntConst(1);
			}},
	};
	struct
	{
		const char* What;
		BYTE Token;
		UObject* Reference;
		const char* Report;
	} Refs[] = {
		{"a local naming a function", Tok::LocalVariable, Takes, "Bad local variable reference"},
		{"a local outside the block", Tok::LocalVariable, Huge, "Bad local variable reference"},
		{"an instance variable naming a function", Tok::InstanceVariable, Takes, "Bad instance variable reference"},
		{"an instance variable outside the object", Tok::InstanceVariable, Huge, "Bad instance variable reference"},
	};
	// Collects the functions together with their expected reports. They can run only after
	// FinishScriptClass, which needs the last of them in place.
	std::vector<std::pair<UFunction*, std::string>> Runs;
	INT Made = 0;
	for (const FOperandUse& Use : Uses)
	{
		for (const auto& Ref : Refs)
		{
			UFunction* F = Function(*FString::Printf("Bad%i", Made++));
			// Gives the function a small block of its own, so that a local outside the block is
			// judged against real storage.
			AddProperty<UIntProperty>(F, "Local");
			FScriptAssembler A;
			Use.Emit(A, [&] { A.Byte(Ref.Token).Object(Ref.Reference); });
			// Would record a 1 if the run went on past the bad operand.
			CallNative(A, NATIVE_Record, [&] { A.IntConst(1); });
			A.ReturnNothing();
			Install(F, A);
			Runs.push_back({F, std::string(Use.What) + " with " + Ref.What + ": " + Ref.Report});
		}
		// The code ends inside the variable token.
		UFunction* F = Function(*FString::Printf("Cut%i", Made++));
		UIntProperty* Local = AddProperty<UIntProperty>(F, "Local");
		FScriptAssembler A;
		INT TokenAt = 0;
		Use.Emit(A, [&] {
			// Noted while the statement is being written, because the tokens in front of the
			// operand differ in length from one use to another.
			TokenAt = A.Here();
			A.Local(Local);
		});
		// Keeps the token byte and two bytes of the reference after it, so that the code ends
		// while the reference is being read.
		A.Code.resize((size_t)TokenAt + 3);
		Install(F, A);
		Runs.push_back({F, std::string(Use.What) + " cut short: Script code out of range"});
	}
	FinishScriptClass(Class);
	UScriptTestObject* O = NewObject();

	for (const auto& [F, Expect] : Runs)
	{
		// Empties the log, so that a report left by an earlier function cannot satisfy this one.
		Reports.Text = "";
		O->CallEvent(F, nullptr);
		// The expected report is the part after the first ": " of the description. The What texts
		// must therefore not contain that sequence themselves.
		EXPECT_TRUE(Reported(Expect.substr(Expect.find(": ") + 2).c_str())) << Expect << "\n"
																			<< *Reports.Text;
		// The bad operand reads as zero and nothing after it runs.
		EXPECT_TRUE(std::all_of(Recorded.begin(), Recorded.end(), [](INT V) { return V == 0; })) << Expect;
		Recorded.clear();
		EXPECT_FALSE(ScriptAborted) << "the stop is lifted when the run ends";
	}
}

TEST_F(ScriptTest, ArgumentsWiderThanTheirVariablesBlockLeaveTheParameterCleared)
{
	// Byte variables in the last byte of the caller's locals and of the
	// object, given to int parameters: the four bytes an int copy reads
	// would cross the block's end, so the parameter stays 0. Once as the
	// leading arguments and once after a constant, through the argument
	// loop.
	UByteProperty* ObjectByte = AddProperty<UByteProperty>(Class, "ObjectByte");
	UFunction* Take = Function("Take");
	UIntProperty* Parms[] = {
		AddParm<UIntProperty>(Take, "A"), AddParm<UIntProperty>(Take, "B"), AddParm<UIntProperty>(Take, "C")};
	FScriptAssembler TakeCode;
	for (UIntProperty* Parm : Parms)
		Record(TakeCode, [&] { TakeCode.Local(Parm); });
	TakeCode.ReturnNothing();
	Install(Take, TakeCode);

	UFunction* Run = Function("Run");
	AddProperty<UIntProperty>(Run, "Pad");
	UByteProperty* LocalByte = AddProperty<UByteProperty>(Run, "LocalByte");
	FScriptAssembler D;
	Let(
		D, [&] { D.Local(LocalByte); }, [&] { D.ByteConst(9); });
	Let(
		D, [&] { D.Instance(ObjectByte); }, [&] { D.ByteConst(7); });
	// Gives byte variables to int parameters on purpose. Here they are the first two arguments; in
	// the next call the constant comes first.
	D.FinalCall(Take).Local(LocalByte).Instance(ObjectByte).IntConst(5).EndParms();
	D.FinalCall(Take).IntConst(5).Local(LocalByte).Instance(ObjectByte).EndParms();
	D.ReturnNothing();
	Install(Run, D);
	FinishScriptClass(Class);
	// Has to follow FinishScriptClass, which works out the layout and DataSize. An int read at
	// DataSize - 1 would need three bytes beyond the block.
	LocalByte->Offset = Run->DataSize - 1;
	ObjectByte->Offset = Class->DataSize - 1;

	UScriptTestObject* O = NewObject();
	Call(O, "Run");
	// The constant 5 arrives in both calls, so a cleared neighbour does not disturb the other
	// arguments.
	EXPECT_EQ(Recorded, (std::vector<INT>{0, 0, 5, 5, 0, 0}));
	// One byte still fits at the moved offset, so the assignment of 7 worked and the zeros above
	// do not come from an empty variable.
	EXPECT_EQ(ValueOf<BYTE>(O, ObjectByte), 7);
	// Clearing the parameter is an ordinary outcome here: nothing is reported and the run is not
	// stopped.
	EXPECT_EQ(std::string(*Reports.Text), "");
}
