#include "tests/core/script/ScriptFixture.h"
#include "core/script/ScriptCode.h"

#include <functional>
#include <string>
#include <vector>

// Integer statements of a function body (jumps, conditional jumps on int
// comparisons, int assignment operators and increments) run through a loop
// of their own; every case is run as it is and again with the ordinary step
// for every statement, and the two runs must agree on values, reports and
// the variable globals.

namespace
{
	enum EIntNative : INT
	{
		INT_Less = 150,
		INT_Greater = 151,
		INT_LessEqual = 152,
		INT_GreaterEqual = 153,
		INT_EqualEqual = 154,
		INT_NotEqual = 155,
		INT_AddEqual = 161,
		INT_SubtractEqual = 162,
		INT_PreIncrement = 163,
		INT_PreDecrement = 164,
		INT_PostIncrement = 165,
		INT_PostDecrement = 166,
		NATIVE_RecordGlobals = 3050,
	};

	// The int-one token through a routine of its own: with a token of those
	// statements registered anew, they take the ordinary step.
	DWORD execIntOneAgain(UObject* Context, FFrame& Stack, void* Result)
	{
		return UObject::execIntOne(Context, Stack, Result);
	}

	// The variable globals as the statement before left them (an instance
	// variable's address as its offset in the object, which is a new one on
	// each run).
	struct FGlobals
	{
		uintptr_t Address;
		UProperty* Property;
		bool OnObject;
		bool operator==(const FGlobals&) const = default;
	};
	std::vector<FGlobals> RecordedGlobals;
	DWORD execRecordGlobals(UObject*, FFrame& Stack, void*)
	{
		UObject* Owner = ScriptPropertyObject;
		uintptr_t Address = (uintptr_t)ScriptPropertyAddress - (Owner == Stack.Object ? (uintptr_t)Owner : 0);
		RecordedGlobals.push_back({Address, ScriptProperty, Owner != nullptr});
		Stack.SkipEndOfParms();
		return NR_NoValue;
	}

	// What one run left behind.
	struct FIntRun
	{
		INT Return = 0;
		INT Counter = 0; // the instance variable
		std::vector<INT> Recorded;
		std::vector<FGlobals> Globals;
		std::string Reports;
	};

	struct ScriptIntStatementsTest : public ScriptTest
	{
		UIntProperty* Counter = nullptr;
		UFunction* Run = nullptr;
		UIntProperty* N = nullptr;
		UIntProperty* I = nullptr;
		UIntProperty* Sum = nullptr;
		UObject* LastObject = nullptr; // the object of the last run

		void SetUp() override
		{
			ScriptTest::SetUp();
			RegisterNative(NATIVE_RecordGlobals, &execRecordGlobals);
			Counter = AddProperty<UIntProperty>(Class, "Counter");
			Run = Function("Run");
			N = AddParm<UIntProperty>(Run, "N");
			AddParm<UIntProperty>(Run, "ReturnValue", PF_ReturnParm);
			I = AddProperty<UIntProperty>(Run, "I");
			Sum = AddProperty<UIntProperty>(Run, "Sum");
			// The statements run through their own loop unless a test
			// registers one of their tokens anew.
			EXPECT_TRUE(IntStatementTokensIntact);
		}
		void TearDown() override
		{
			RegisterNative(EX_IntOne, &UObject::execIntOne);
			ScriptTest::TearDown();
		}

		void Install(FScriptAssembler& A)
		{
			ScriptTest::Install(Run, A);
			FinishScriptClass(Class);
		}

		FIntRun RunOnce(INT Value)
		{
			Recorded.clear();
			RecordedGlobals.clear();
			Reports.Text = "";
			UObject* Object = LastObject = NewObject();
			struct
			{
				INT N;
				INT ReturnValue;
			} Parms = {Value, 0};
			Object->CallEvent(Run, &Parms);
			return FIntRun{Parms.ReturnValue, ValueOf<INT>(Object, Counter), Recorded, RecordedGlobals, *Reports.Text};
		}

		// Runs Run(Value) both ways; the two must agree.
		FIntRun RunBothWays(INT Value)
		{
			FIntRun Fast = RunOnce(Value);
			RegisterNative(EX_IntOne, &execIntOneAgain);
			EXPECT_FALSE(IntStatementTokensIntact);
			FIntRun Stepped = RunOnce(Value);
			RegisterNative(EX_IntOne, &UObject::execIntOne);
			EXPECT_EQ(Fast.Return, Stepped.Return);
			EXPECT_EQ(Fast.Counter, Stepped.Counter);
			EXPECT_EQ(Fast.Recorded, Stepped.Recorded);
			EXPECT_TRUE(Fast.Globals == Stepped.Globals);
			EXPECT_EQ(Fast.Reports, Stepped.Reports);
			return Fast;
		}
	};

	// while (I < N) { Sum += I; ++I; } return Sum;
	void EmitSumLoop(FScriptAssembler& A, UProperty* I, UProperty* N, UProperty* Sum, INT Compare = INT_Less)
	{
		A.Token(Tok::Let).Local(I).Token(Tok::IntZero);
		INT Top = A.Here();
		INT Exit = A.JumpIfNotForward();
		CallNative(A, Compare, [&] { A.Local(I).Local(N); });
		CallNative(A, INT_AddEqual, [&] { A.Local(Sum).Local(I); });
		CallNative(A, NATIVE_RecordGlobals, [] {});
		CallNative(A, INT_PreIncrement, [&] { A.Local(I); });
		A.Jump(Top);
		A.PatchHere(Exit);
	}
}

TEST_F(ScriptIntStatementsTest, LoopsSumAndLeaveTheGlobalsOnTheLastVariable)
{
	FScriptAssembler A;
	EmitSumLoop(A, I, N, Sum);
	CallNative(A, NATIVE_RecordGlobals, [] {});
	A.Return().Local(Sum);
	Install(A);
	for (INT Value : {0, 1, 10, 300})
	{
		FIntRun R = RunBothWays(Value);
		EXPECT_EQ(R.Return, Value * (Value - 1) / 2);
		ASSERT_EQ(R.Globals.size(), (size_t)Value + 1);
		// Inside the loop: I, the sum's operand; after it: N, the
		// comparison's last operand.
		if (Value > 0)
		{
			EXPECT_EQ(R.Globals[0].Property, I);
		}
		EXPECT_EQ(R.Globals.back().Property, N);
		EXPECT_FALSE(R.Globals.back().OnObject);
		EXPECT_EQ(R.Reports, "");
	}
}

TEST_F(ScriptIntStatementsTest, EveryComparisonOperatorAndConstant)
{
	// For each comparison and pair of operands, Sum gets one bit when it
	// holds: Sum += 1 << k.
	struct FOperand
	{
		INT Value;
		std::function<void(FScriptAssembler&)> Emit;
	};
	std::vector<FOperand> Operands = {
		{0, [](FScriptAssembler& A) { A.Token(Tok::IntZero); }},
		{1, [](FScriptAssembler& A) { A.Token(Tok::IntOne); }},
		{255, [](FScriptAssembler& A) { A.Byte(Tok::IntConstByte).Byte(255); }},
		{-7, [](FScriptAssembler& A) { A.IntConst(-7); }},
	};
	struct FCompare
	{
		INT Native;
		bool (*Holds)(INT, INT);
	};
	const FCompare Compares[] = {
		{INT_Less, [](INT X, INT Y) { return X < Y; }},
		{INT_Greater, [](INT X, INT Y) { return X > Y; }},
		{INT_LessEqual, [](INT X, INT Y) { return X <= Y; }},
		{INT_GreaterEqual, [](INT X, INT Y) { return X >= Y; }},
		{INT_EqualEqual, [](INT X, INT Y) { return X == Y; }},
		{INT_NotEqual, [](INT X, INT Y) { return X != Y; }},
	};
	FScriptAssembler A;
	std::vector<INT> Expected;
	for (const FCompare& C : Compares)
		for (size_t Left = 0; Left < Operands.size(); Left++)
		{
			A.Token(Tok::Let).Local(Sum).Token(Tok::IntZero);
			INT Bits = 0, Bit = 0;
			for (const FOperand& Right : Operands)
			{
				INT Skip = A.JumpIfNotForward();
				CallNative(A, C.Native, [&] { Operands[Left].Emit(A); Right.Emit(A); });
				CallNative(A, INT_AddEqual, [&] { A.Local(Sum).IntConst(1 << Bit); });
				A.PatchHere(Skip);
				Bits |= C.Holds(Operands[Left].Value, Right.Value) ? 1 << Bit : 0;
				Bit++;
			}
			CallNative(A, NATIVE_Record, [&] { A.Local(Sum); });
			Expected.push_back(Bits);
		}
	// The other assignment and step operators on the last sum.
	CallNative(A, INT_SubtractEqual, [&] { A.Local(Sum).Byte(Tok::IntConstByte).Byte(3); });
	CallNative(A, INT_PreDecrement, [&] { A.Local(Sum); });
	CallNative(A, INT_PostDecrement, [&] { A.Local(Sum); });
	CallNative(A, INT_PostIncrement, [&] { A.Local(N); });
	CallNative(A, INT_AddEqual, [&] { A.Local(Sum).Local(N); });
	A.Return().Local(Sum);
	Install(A);
	FIntRun R = RunBothWays(100);
	EXPECT_EQ(R.Recorded, Expected);
	EXPECT_EQ(R.Return, Expected.back() - 3 - 1 - 1 + 101);
}

TEST_F(ScriptIntStatementsTest, InstanceVariablesAndOutParametersReachTheirOwners)
{
	// Bump(out int O, int K) { while (O < K) ++O; O -= 2; }
	UFunction* Bump = Function("Bump");
	UIntProperty* O = AddParm<UIntProperty>(Bump, "O", PF_OutParm);
	UIntProperty* K = AddParm<UIntProperty>(Bump, "K");
	FScriptAssembler B;
	INT Top = B.Here();
	INT Exit = B.JumpIfNotForward();
	CallNative(B, INT_Less, [&] { B.Local(O).Local(K); });
	CallNative(B, INT_PreIncrement, [&] { B.Local(O); });
	B.Jump(Top);
	B.PatchHere(Exit);
	CallNative(B, INT_SubtractEqual, [&] { B.Local(O).Byte(Tok::IntConstByte).Byte(2); });
	B.ReturnNothing();
	ScriptTest::Install(Bump, B);

	// Counter counts to N on the object; Bump(Sum, N) moves the local.
	FScriptAssembler A;
	INT Loop = A.Here();
	INT Done = A.JumpIfNotForward();
	CallNative(A, INT_NotEqual, [&] { A.Instance(Counter).Local(N); });
	CallNative(A, INT_PostIncrement, [&] { A.Instance(Counter); });
	CallNative(A, NATIVE_RecordGlobals, [] {});
	A.Jump(Loop);
	A.PatchHere(Done);
	A.FinalCall(Bump).Local(Sum).Local(N).EndParms();
	A.Return().Local(Sum);
	Install(A);
	FIntRun R = RunBothWays(7);
	EXPECT_EQ(R.Counter, 7);
	EXPECT_EQ(R.Return, 5);
	ASSERT_EQ(R.Globals.size(), 7u);
	EXPECT_EQ(R.Globals[0].Property, Counter);
	EXPECT_TRUE(R.Globals[0].OnObject);
}

TEST_F(ScriptIntStatementsTest, FaultsAreReportedAsTheStepReportsThem)
{
	// A property of another function, outside this one's locals.
	UFunction* Other = Function("Other");
	for (INT k = 0; k < 16; k++)
		AddProperty<UIntProperty>(Other, *FString::Printf("P%i", k));
	UIntProperty* Far = AddProperty<UIntProperty>(Other, "Far");
	LinkFunction(Other);
	FinishScriptClass(Class);

	struct FCase
	{
		const char* Name;
		std::function<void(FScriptAssembler&)> Emit;
		const char* Report;
	};
	const FCase Cases[] = {
		{"runaway loop",
			[&](FScriptAssembler& A) {
				INT Top = A.Here();
				CallNative(A, INT_PreIncrement, [&] { A.Instance(Counter); });
				A.Jump(Top);
			},
			"Runaway loop"},
		{"runaway conditional loop",
			[&](FScriptAssembler& A) {
				CallNative(A, INT_PreIncrement, [&] { A.Instance(Counter); });
				A.Token(Tok::JumpIfNot).Word(0);
				CallNative(A, INT_Greater, [&] { A.Instance(Counter).IntConst(1000000); });
			},
			"Runaway loop"},
		{"jump outside the code",
			[&](FScriptAssembler& A) {
				CallNative(A, INT_PreIncrement, [&] { A.Instance(Counter); });
				A.Jump(0x7000);
			},
			"out of range"},
		{"conditional jump outside the code",
			[&](FScriptAssembler& A) {
				CallNative(A, INT_PreIncrement, [&] { A.Instance(Counter); });
				A.Token(Tok::JumpIfNot).Word(0x7000);
				CallNative(A, INT_Less, [&] { A.Local(N).IntConst(0); });
			},
			"out of range"},
		{"bad local reference",
			[&](FScriptAssembler& A) {
				CallNative(A, INT_PreIncrement, [&] { A.Instance(Counter); });
				CallNative(A, INT_AddEqual, [&] { A.Local(Sum).Local(Far); });
			},
			"Bad local variable reference"},
		{"not a property",
			[&](FScriptAssembler& A) {
				CallNative(A, INT_PreIncrement, [&] { A.Instance(Counter); });
				CallNative(A, INT_PreIncrement, [&] { A.Local((UProperty*)Other); });
			},
			"Bad local variable reference"},
	};
	for (const FCase& C : Cases)
	{
		SCOPED_TRACE(C.Name);
		Run = Function(*FString::Printf("Run%i", (INT)(&C - Cases)));
		N = AddParm<UIntProperty>(Run, "N");
		AddParm<UIntProperty>(Run, "ReturnValue", PF_ReturnParm);
		Sum = AddProperty<UIntProperty>(Run, "Sum");
		FScriptAssembler A;
		C.Emit(A);
		A.Return().Local(N);
		ScriptTest::Install(Run, A);
		ScriptLoopLimit = 100;
		FIntRun R = RunBothWays(3);
		EXPECT_NE(R.Reports.find(C.Report), std::string::npos) << R.Reports;
		EXPECT_GE(R.Counter, 1);
	}

	// Code that ends inside a statement, after each of its tokens.
	FScriptAssembler Whole;
	CallNative(Whole, INT_PreIncrement, [&] { Whole.Instance(Counter); });
	INT Cut = Whole.Here();
	Whole.Token(Tok::JumpIfNot).Word(0);
	CallNative(Whole, INT_Less, [&] { Whole.Instance(Counter).Byte(Tok::IntConstByte).Byte(10); });
	CallNative(Whole, INT_AddEqual, [&] { Whole.Instance(Counter).IntConst(5); });
	for (size_t End = Cut + 1; End < Whole.Code.size(); End++)
	{
		SCOPED_TRACE(End);
		Run = Function(*FString::Printf("Cut%i", (INT)End));
		FScriptAssembler A;
		A.Code.assign(Whole.Code.begin(), Whole.Code.begin() + End);
		ScriptTest::Install(Run, A);
		FIntRun R = RunBothWays(0);
		EXPECT_NE(R.Reports.find("out of range"), std::string::npos) << R.Reports;
	}
}

TEST_F(ScriptIntStatementsTest, ARegisteredRoutineReplacesTheOperator)
{
	FScriptAssembler A;
	EmitSumLoop(A, I, N, Sum, INT_LessEqual);
	A.Return().Local(Sum);
	Install(A);
	EXPECT_EQ(RunOnce(4).Return, 10);
	// "<=" as "<".
	RegisterNative(INT_LessEqual, &UObject::execLess_IntInt);
	EXPECT_EQ(RunOnce(4).Return, 6);
	RegisterNative(INT_LessEqual, &UObject::execLessEqual_IntInt);
	EXPECT_EQ(RunOnce(4).Return, 10);
}

TEST_F(ScriptIntStatementsTest, IntOperandsRefuseAVariableWithoutFourBytesOfRoom)
{
	// Byte variables in the last byte of the locals and of the object, and
	// an empty local array just past the locals: four bytes read or written
	// there would cross the block's end. Such an operand reads as 0 and is
	// no target, both ways.
	AddProperty<UIntProperty>(Run, "LocalPad");
	UByteProperty* LocalByte = AddProperty<UByteProperty>(Run, "LocalByte");
	UByteProperty* LocalEmpty = AddProperty<UByteProperty>(Run, "LocalEmpty");
	AddProperty<UIntProperty>(Class, "ObjectPad");
	UByteProperty* ObjectByte = AddProperty<UByteProperty>(Class, "ObjectByte");
	FScriptAssembler A;
	A.Token(Tok::Let).Instance(ObjectByte).ByteConst(7);
	A.Token(Tok::Let).Local(LocalByte).ByteConst(9);
	CallNative(A, INT_PreIncrement, [&] { A.Instance(ObjectByte); });
	CallNative(A, INT_AddEqual, [&] { A.Instance(ObjectByte).IntConst(5); });
	CallNative(A, INT_PostDecrement, [&] { A.Local(LocalByte); });
	CallNative(A, INT_SubtractEqual, [&] { A.Local(LocalByte).Token(Tok::IntOne); });
	CallNative(A, INT_AddEqual, [&] { A.Local(LocalEmpty).Token(Tok::IntOne); });
	for (UProperty* Operand : {(UProperty*)ObjectByte, (UProperty*)LocalByte, (UProperty*)LocalEmpty})
	{
		CallNative(A, INT_AddEqual, [&] {
			A.Local(Sum);
			Operand == ObjectByte ? A.Instance(Operand) : A.Local(Operand);
		});
		CallNative(A, NATIVE_Record, [&] { A.Local(Sum); });
	}
	// A conditional jump on such an operand.
	INT Skip = A.JumpIfNotForward();
	CallNative(A, INT_EqualEqual, [&] { A.Instance(ObjectByte).Token(Tok::IntZero); });
	CallNative(A, INT_AddEqual, [&] { A.Local(Sum).IntConst(100); });
	A.PatchHere(Skip);
	CallNative(A, NATIVE_Record, [&] { A.Local(LocalByte); });
	A.Return().Local(Sum);
	Install(A);
	LocalByte->Offset = Run->DataSize - 1;
	LocalEmpty->ArrayCount = 0;
	LocalEmpty->Offset = Run->DataSize;
	ObjectByte->Offset = Class->DataSize - 1;

	FIntRun R = RunBothWays(0);
	EXPECT_EQ(R.Recorded, (std::vector<INT>{0, 0, 0, 0}));
	EXPECT_EQ(R.Return, 100);
	EXPECT_EQ(R.Reports, "");
	EXPECT_EQ(ValueOf<BYTE>(LastObject, ObjectByte), 7);
}
