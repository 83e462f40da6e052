/*
 * Provides natives that log their operands into two global vectors, and the fixture that registers
 * them and builds a package and script class. Each native reads its operands in script order and
 * then consumes the end token, which leaves the frame at the next statement. A test assembles
 * code, installs it into a function, calls that function on an object and compares the vectors.
 */
#include "tests/core/script/ScriptFixture.h"

#include <cstdio>

std::vector<INT> Recorded;
std::vector<std::string> RecordedText;

namespace
{
	DWORD execRecord(UObject*, FFrame& Stack, void*)
	{
		INT Value = Stack.ReadIntParm();
		Stack.SkipEndOfParms();
		Recorded.push_back(Value);
		return NR_NoValue;
	}

	DWORD execRecordText(UObject*, FFrame& Stack, void*)
	{
		FStringParm Text;
		ReadStringParm(Stack, Text);
		Stack.SkipEndOfParms();
		RecordedText.push_back(Text.Text ? Text.Text : "<none>");
		return NR_NoValue;
	}

	DWORD execAddInt(UObject*, FFrame& Stack, void* Result)
	{
		INT A = Stack.ReadIntParm();
		INT B = Stack.ReadIntParm();
		// The sum is formed in unsigned arithmetic, so INT_MAX + 1 wraps to INT_MIN instead of
		// being undefined signed overflow.
		Stack.SkipEndOfParms();
		*(INT*)Result = (INT)((DWORD)A + (DWORD)B);
		return NR_Written;
	}

	DWORD execLessInt(UObject*, FFrame& Stack, void* Result)
	{
		INT A = Stack.ReadIntParm();
		INT B = Stack.ReadIntParm();
		Stack.SkipEndOfParms();
		*(UBOOL*)Result = A < B;
		return NR_Written;
	}

	DWORD execCountTo(UObject*, FFrame& Stack, void*)
	{
		INT Count = Stack.ReadIntParm();
		BYTE* Item = Stack.ReadVariableParm();
		Stack.SkipEndOfParms();
		FIteratorLoop Loop(Stack);
		if (!Loop.bValid)
			return NR_NoValue;
		for (INT i = 0; i < Count; i++)
		{
			// A null Item means the operand named no variable; the body still runs Count times,
			// without an index being stored.
			if (Item)
				*(INT*)Item = i;
			// A false result leaves at once and skips Finish, which is reached only after all
			// Count passes, or directly when Count is 0 or less.
			if (!Loop.RunBody())
				return NR_NoValue;
		}
		Loop.Finish();
		return NR_NoValue;
	}

	DWORD execConcat(UObject*, FFrame& Stack, void* Result)
	{
		FStringParm A, B;
		ReadStringParm(Stack, A);
		ReadStringParm(Stack, B);
		Stack.SkipEndOfParms();
		// The joined text gets a string of its own, so Result is written only after both operands
		// have been read.
		FString Joined = FString(*A) + *B;
		SetStringResult(Result, *Joined);
		return NR_Written;
	}

	DWORD execRecordName(UObject*, FFrame& Stack, void*)
	{
		FName Name = Stack.ReadNameParm();
		Stack.SkipEndOfParms();
		RecordedText.push_back(Name.ToText());
		return NR_NoValue;
	}

	DWORD execRecordBits(UObject*, FFrame& Stack, void*)
	{
		FScriptBuffer Buffer(64);
		Recorded.push_back((INT)Stack.Step(Stack.Object, Buffer.GetData()));
		// Only the bits are recorded; text the operand may have left in this global is dropped
		// along with Buffer.
		ScriptResultText = nullptr;
		Stack.SkipEndOfParms();
		return NR_NoValue;
	}

	DWORD execRecordVector(UObject*, FFrame& Stack, void*)
	{
		FLOAT V[3];
		Stack.ReadStructParm(V, sizeof(V));
		Stack.SkipEndOfParms();
		char Text[64];
		snprintf(Text, sizeof(Text), "%g,%g,%g", V[0], V[1], V[2]);
		RecordedText.push_back(Text);
		return NR_NoValue;
	}
}

void ScriptTest::SetUp()
{
	StartObjectSystem();
	RegisterNative(NATIVE_Record, &execRecord);
	RegisterNative(NATIVE_RecordText, &execRecordText);
	RegisterNative(NATIVE_AddInt, &execAddInt);
	RegisterNative(NATIVE_LessInt, &execLessInt);
	RegisterNative(NATIVE_CountTo, &execCountTo);
	RegisterNative(NATIVE_Concat, &execConcat);
	RegisterNative(NATIVE_RecordName, &execRecordName);
	RegisterNative(NATIVE_RecordBits, &execRecordBits);
	RegisterNative(NATIVE_RecordVector, &execRecordVector);
	// These vectors are global and would otherwise carry entries over from the test before.
	Recorded.clear();
	RecordedText.clear();
	ScriptingEnabled = 1;
	ScriptReportDevice = &Reports;
	Package = UObject::CreatePackage(nullptr, "ScriptVmTest");
	Class = MakeScriptClass(Package, "Scripted", UScriptTestObject::GetClassObject());
}

void ScriptTest::TearDown()
{
	ScriptingEnabled = 0;
	// Reports is a member of the fixture, so the global must let go of it before the fixture is
	// destroyed.
	ScriptReportDevice = nullptr;
	BuildConfig = BUILD_Online;
	ScriptLoopLimit = 10000000;
}

UFunction* ScriptTest::Function(const TCHAR* Name, DWORD Flags, UStruct* Outer)
{
	return MakeFunction(Outer ? Outer : Class, Name, Flags);
}

void ScriptTest::Install(UFunction* F, FScriptAssembler& Code)
{
	LinkFunction(F);
	Code.InstallInto(F);
}

UScriptTestObject* ScriptTest::NewObject(const TCHAR* Name)
{
	return (UScriptTestObject*)UObject::ConstructObject(Class, Package, Name ? FName(Name, FNAME_Add) : FName());
}

void ScriptTest::Call(UObject* Object, const TCHAR* FunctionName)
{
	Object->CallEvent(Object->FindScriptFunction(FName(FunctionName, FNAME_Add)), nullptr);
}
