/*
 * Checks how natives get into the native and cast tables and how running code finds them there.
 * Some tests read the tables directly; others assemble a function, run it on a new object and look
 * at Recorded and the reports. Both tables are global, so an entry made for a test is taken out
 * again before the test ends.
 */
#include "tests/core/script/ScriptFixture.h"

#include <cstring>

namespace
{
	DWORD execFirst(UObject*, FFrame& Stack, void*)
	{
		Stack.SkipEndOfParms();
		Recorded.push_back(1);
		return NR_NoValue;
	}

	DWORD execSecond(UObject*, FFrame& Stack, void*)
	{
		Stack.SkipEndOfParms();
		Recorded.push_back(2);
		return NR_NoValue;
	}

	DWORD execDouble(UObject*, FFrame& Stack, void* Result)
	{
		*(INT*)Result = Stack.ReadIntParm() * 2;
		return NR_Written;
	}

	// A table entry put back to the default when the test ends.
	struct FTemporaryNative
	{
		// The routine that held the number earlier is not saved, so use this only for numbers that
		// have no native of their own.
		INT Number;
		FTemporaryNative(INT InNumber, FNative Routine) : Number(InNumber) { RegisterNative(Number, Routine); }
		~FTemporaryNative() { RegisterNative(Number, &UObject::execUnknownCode); }
	};
}

TEST_F(ScriptTest, RegistrationKeepsTheLastEntryAndIgnoresNumbersOutsideTheTable)
{
	FTemporaryNative Slot(3100, &execFirst);
	RegisterNative(3100, &execSecond);
	EXPECT_EQ(NativeTable[3100], &execSecond);

	FNative Before[NATIVE_TABLE_SIZE];
	memcpy(Before, NativeTable, sizeof(Before));
	// Entry 4095 is the last one, so 4096 is the first number past the end. Comparing the whole
	// table afterwards also catches a write to some other slot.
	for (INT Number : {-1, -2, 4096, 100000})
		EXPECT_EQ(RegisterNative(Number, &execFirst), 0);
	EXPECT_EQ(memcmp(Before, NativeTable, sizeof(Before)), 0);
	EXPECT_EQ(NativeTable[4095], &UObject::execUnknownCode);

	FNative CastBefore[CAST_TABLE_SIZE];
	memcpy(CastBefore, CastTable, sizeof(CastBefore));
	RegisterCast(-1, &execDouble);
	RegisterCast(256, &execDouble);
	EXPECT_EQ(memcmp(CastBefore, CastTable, sizeof(CastBefore)), 0);
	EXPECT_EQ(CastTable[255], &UObject::execUnknownCode);
}

TEST_F(ScriptTest, ObjectNativesStandAtTheirNumbersAndByName)
{
	EXPECT_EQ(NativeTable[0], &UObject::execLocalVariable);
	EXPECT_EQ(NativeTable[22], &UObject::execEndFunctionParms);
	EXPECT_EQ(NativeTable[69], &UObject::execLetDelegate);
	EXPECT_EQ(NativeTable[96], &UObject::execHighNative0);
	EXPECT_EQ(NativeTable[111], &UObject::execHighNative15);
	EXPECT_EQ(NativeTable[113], &UObject::execGotoState);
	for (INT Unused : {3, 4, 12, 21, 24, 43, 48, 49, 53, 58, 63, 70, 95})
		EXPECT_EQ(NativeTable[Unused], &UObject::execUnknownCode) << Unused;

	// Name rows are keyed by "int", the class name, "exec" and the native's name, run together.
	FNativeRow* Row = FindObjectNative("intUObjectexecLocalVariable");
	ASSERT_NE(Row, nullptr);
	EXPECT_EQ(Row->Routine, &UObject::execLocalVariable);
	EXPECT_EQ(FindObjectNative("intUObjectexecNoSuchThing"), nullptr);
}

TEST_F(ScriptTest, BindingGivesScriptFunctionsTheRunnerAndNativesTheirEntries)
{
	UFunction* Scripted = Function("Scripted");
	Scripted->Bind();
	EXPECT_EQ(Scripted->NativeEntry, &UObject::ProcessScript);

	FTemporaryNative Slot(3101, &execFirst);
	UFunction* Numbered = Function("Numbered", FF_Native);
	// The number has to be set before Bind, which uses it to pick the routine.
	Numbered->NativeIndex = 3101;
	Numbered->Bind();
	EXPECT_EQ(Numbered->NativeEntry, &execFirst);

	// A native without a number and without a row keeps what it had.
	UFunction* Unknown = Function("Unknown", FF_Native);
	// A recognisable routine is put in first, so that Bind overwriting it would show.
	Unknown->NativeEntry = &execSecond;
	Unknown->Bind();
	EXPECT_EQ(Unknown->NativeEntry, &execSecond);
}

TEST_F(ScriptTest, StepsReachNativesThroughOneByteOrAHighNativeToken)
{
	FTemporaryNative Low(0xF0 + 256 * 1, &execFirst); // token 97, byte 0xF0
	FTemporaryNative High(4095, &execSecond);         // token 111, byte 0xFF
	UFunction* F = Function("Run");
	FScriptAssembler A;
	// The token picks a block of 256 and the next byte the entry in it: token 97 with 0xF0 gives 1
	// * 256 + 240 = 496, token 111 with 0xFF gives 15 * 256 + 255 = 4095.
	A.Byte(97).Byte(0xF0).EndParms();
	A.Byte(111).Byte(0xFF).EndParms();
	// Token 96 reaches the numbers below 256 again: 29 is the int constant.
	CallNative(A, NATIVE_Record, [&] { A.Byte(96).Byte(29).Int(77); });
	// Unregistered tokens report and the code goes on with the next byte.
	A.Byte(3).Byte(70);
	CallNative(A, NATIVE_Record, [&] { A.IntConst(5); });
	A.ReturnNothing();
	Install(F, A);
	FinishScriptClass(Class);
	Call(NewObject(), "Run");

	EXPECT_EQ(Recorded, (std::vector<INT>{1, 2, 77, 5}));
	// Reports print the token in hexadecimal, so 70 appears as 46.
	EXPECT_TRUE(Reported("Unknown code token 03"));
	EXPECT_TRUE(Reported("Unknown code token 46"));
}

TEST_F(ScriptTest, ConversionTokenCallsTheCastTable)
{
	RegisterCast(200, &execDouble);
	UFunction* F = Function("Run");
	FScriptAssembler A;
	CallNative(A, NATIVE_Record, [&] { A.Byte(Tok::PrimitiveCast).Byte(200).IntConst(21); });
	// An unregistered conversion reports its number and gives no value.
	CallNative(A, NATIVE_Record, [&] { A.Byte(Tok::PrimitiveCast).Byte(201); });
	A.ReturnNothing();
	Install(F, A);
	FinishScriptClass(Class);
	Call(NewObject(), "Run");
	// No guard object exists for casts, so the entry is put back by hand.
	RegisterCast(200, &UObject::execUnknownCode);

	// 21 doubled is 42. Cast 201 was emitted without an operand, since the unknown-code routine
	// takes none, and Record then reads 0.
	EXPECT_EQ(Recorded, (std::vector<INT>{42, 0}));
	EXPECT_TRUE(Reported("Unknown code token C9"));
}
