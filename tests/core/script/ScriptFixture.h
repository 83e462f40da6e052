#pragma once
#include "core/base/CoreGlobals.h"
#include "tests/support/ObjectFixture.h"
#include "devkit/script/ScriptBuilder.h"

#include <gtest/gtest.h>
#include <string>
#include <vector>

// Test natives, by number: they record what scripts hand them.
enum ETestNative : INT
{
	NATIVE_Record = 3001,       // Record(int)
	NATIVE_RecordText = 3002,   // RecordText(string): "<none>" when the operand gave no text
	NATIVE_AddInt = 3003,       // AddInt(int, int) -> int
	NATIVE_LessInt = 3004,      // LessInt(int, int) -> bool
	NATIVE_CountTo = 3005,      // iterator CountTo(int N, out int I)
	NATIVE_Concat = 3006,       // Concat(string, string) -> string
	NATIVE_RecordName = 3007,   // RecordName(name)
	NATIVE_RecordBits = 3008,   // RecordBits(any): the result bits of its operand
	NATIVE_RecordVector = 3009, // RecordVector(vector)
};

extern std::vector<INT> Recorded;
extern std::vector<std::string> RecordedText;

// A fresh object system with the test natives, scripting on, reports
// collected, and an empty script class over UScriptTestObject.
struct ScriptTest : public testing::Test
{
	UPackage* Package = nullptr;
	UClass* Class = nullptr;
	FCollectingDevice Reports;

	void SetUp() override;
	void TearDown() override;

	// A function of the class (or of Outer) with its code installed after
	// LinkFunction.
	UFunction* Function(const TCHAR* Name, DWORD Flags = 0, UStruct* Outer = nullptr);
	void Install(UFunction* Function, FScriptAssembler& Code);
	UScriptTestObject* NewObject(const TCHAR* Name = nullptr);
	// An event call with no parameters.
	void Call(UObject* Object, const TCHAR* FunctionName);

	template<class T> static T& ValueOf(UObject* Object, UProperty* Property, INT Index = 0)
	{
		return *(T*)((BYTE*)Object + Property->Offset + Index * Property->ElementBytes);
	}
	bool Reported(const char* Text) const { return std::string(*Reports.Text).find(Text) != std::string::npos; }
};

// A call of a test native by number with its operands emitted by Args.
template<class F> FScriptAssembler& CallNative(FScriptAssembler& A, INT Number, F Args)
{
	A.Native(Number);
	Args();
	return A.EndParms();
}

// Let <target> = <value>: the two expressions are emitted by the callers.
template<class L, class R> void Let(FScriptAssembler& A, L Left, R Right)
{
	A.Token(Tok::Let);
	Left();
	Right();
}

// The recording native with the operand Operand emits.
template<class F> void Record(FScriptAssembler& A, F Operand)
{
	CallNative(A, NATIVE_Record, Operand);
}
