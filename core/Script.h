#pragma once
#include "core/Object.h"

// The script virtual machine's side of the object system: native routines,
// the native table, frames and the calls that run a function.

// Result bits of a native and of the bytecode runner.
enum ENativeResult : DWORD
{
	NR_EndOfParms = 1,
	NR_NoValue    = 2,
	NR_Text       = 4,
	NR_Written    = 8,
	NR_Variable   = 16,
	NR_NoTarget   = 32,
	NR_NotRun     = 256,
};

// A native routine: called on an object with the running frame and a
// result buffer; answers result bits.
typedef DWORD (*FNative)(UObject* Context, FFrame& Stack, void* Result);

// The frame of one running piece of script code.
struct FFrame : public FOutputDevice
{
	UStruct* Node;
	UObject* Object;
	BYTE*    Code;
	BYTE*    Locals;

	FFrame(UObject* InObject, UStruct* InNode = nullptr, BYTE* InCode = nullptr, BYTE* InLocals = nullptr)
		: Node(InNode), Object(InObject), Code(InCode), Locals(InLocals) {}
	// Runtime messages of script code go nowhere.
	void Serialize(const TCHAR*, EName) override {}
};

// The state frame an object owns: the executing node, the state and the
// probe mask of its state code.
struct FStateFrame : public FFrame
{
	DWORD    Reserved;
	UState*  StateNode;
	QWORD    ProbeMask;
	INT      LatentAction;

	FStateFrame(UObject* InObject);
};

// The native table: 4096 routines indexed by native number. Every entry
// that nothing registered holds the unknown-code routine.
constexpr INT NATIVE_TABLE_SIZE = 4096;
extern FNative NativeTable[NATIVE_TABLE_SIZE];
// Registers a routine under a number; -1 stores nothing (the routine is
// reached by name only). The first call fills the table with the
// unknown-code routine. Answers 0.
INT RegisterNative(INT Number, FNative Routine);
DWORD execUnknownCode(UObject* Context, FFrame& Stack, void* Result);

// The routine that runs a function's bytecode (the virtual machine installs
// it); before that, running bytecode does nothing.
extern FNative RunBytecode;

// One row of a class's native table: "int" + class native name + "exec" +
// function name, and the routine. A row named "autoclass" + native class
// name gives a class instead.
struct FNativeRow
{
	const TCHAR* Name;
	FNative Routine;
	UClass* (*AutoClass)();
};
typedef FNativeRow* (*FNativeLookup)(const TCHAR* Name);

// The native-name registry: 128 lookup routines, asked in slot order. It
// lives in the scratchpad.
constexpr INT NATIVE_REGISTRY_SLOTS = 128;
FNativeLookup* NativeRegistry();
void ClearNativeRegistry();
// Puts a lookup routine in the next free slot; false when all are taken.
bool AddNativeLookup(FNativeLookup Lookup);
// Looks a name up in a table of rows ending with a row whose name is null.
FNativeRow* FindNativeRow(FNativeRow* Rows, const TCHAR* Name);

// Runs a function on an object with a parameter block: a native function
// through its native entry (a function whose native was never bound stops
// the program with a fatal error naming it), any other through the
// bytecode runner.
void CallFunctionWithParms(UObject* Object, UFunction* Function, void* Parms, void* Result);

// The machine's globals: the variable evaluated last.
extern BYTE*      ScriptPropertyAddress;
extern UProperty* ScriptProperty;
extern UObject*   ScriptPropertyObject;
// The text a native hands over with the text result bit (a literal of the
// code stream or a fixed text it does not own).
extern const TCHAR* ScriptResultText;

// One step: the byte at Code names a native of the table, which runs on
// the object with the frame and the result buffer.
DWORD ScriptStep(UObject* Context, FFrame& Stack, void* Result);
// Reads a string operand into Out (empty when the operand gives none).
void ReadStringParm(FFrame& Stack, FString& Out);
