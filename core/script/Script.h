#pragma once
#include "core/object/Object.h"

// The script virtual machine's side of the object system: native routines,
// the native and conversion tables, frames, operand reading and the calls
// that run a function. The machine itself lives in core/script/.

// Result bits of a native and of the bytecode runner. A native returns
// exactly one of them.
enum ENativeResult : DWORD
{
	NR_EndOfParms = 1, // the end-of-parameters token
	NR_NoValue = 2,    // a statement, or an expression that gave nothing
	NR_Text = 4,       // a text in ScriptResultText that nobody owns
	NR_Written = 8,    // the value was written into the result buffer
	NR_Variable = 16,  // the value lives at ScriptPropertyAddress
	NR_NoTarget = 32,  // a variable expression had no target
	NR_NotRun = 256,   // a function's body was not run
};

// A native routine: called on an object with the running frame and a
// result buffer; answers result bits.
typedef DWORD (*FNative)(UObject* Context, FFrame& Stack, void* Result);

// An out parameter of a running call: the callee's parameter and the
// caller's variable. A bool out parameter keeps its own slot and is written
// back into the caller's word (with the caller's mask) when the call ends;
// every other out parameter reaches the caller's variable directly.
struct FOutParmRecord
{
	UProperty* Parm;
	BYTE* Address;
	DWORD BoolMask; // non-zero: written back when the call ends
};
constexpr INT MAX_OUT_PARMS = 16;

// The frame of one running piece of script code. A frame is a plain value
// that lives as long as the call that made it.
struct FFrame : public FOutputDevice
{
	UStruct* Node;   // the function or state whose code runs
	UObject* Object; // the object the code runs on
	BYTE* Code;      // the next code byte
	union
	{
		BYTE* LocalData; // parameters and locals (null in a state frame)
		BYTE* Locals;
	};
	// The out parameters that reach the caller's variables.
	FOutParmRecord* OutParms;
	INT OutParmCount;

	FFrame(UObject* InObject, UStruct* InNode = nullptr, BYTE* InCode = nullptr, BYTE* InLocals = nullptr)
		: Node(InNode),
		  Object(InObject),
		  Code(InCode),
		  LocalData(InLocals),
		  OutParms(nullptr),
		  OutParmCount(0) {}
	// Runtime reports of script code are discarded (ScriptReportDevice
	// receives them for debugging).
	void Serialize(const TCHAR* Text, EName Event) override;

	// One step: the byte at Code names a native, which runs on Context with
	// this frame and the result buffer.
	DWORD Step(UObject* Context, void* Result);

	// Inline operands of the code stream, unaligned and little-endian. A
	// read that would leave the node's code stops the script (ScriptAbort)
	// and gives zero.
	BYTE ReadByte();
	_WORD ReadWord();
	INT ReadInt();
	FLOAT ReadFloat();
	FName ReadName();
	UObject* ReadObject(); // a 4-byte engine address
	// The next code byte without moving on; 0 when there is none (the
	// script is then stopped).
	BYTE PeekByte();
	// Passes over the end-of-parameters byte without looking at it.
	void SkipEndOfParms();
	// Code = the node's script + Offset; an offset outside the script
	// stops the script.
	void JumpTo(INT Offset);

	// Operands read by natives in their declared order (the value is
	// stepped into a cleared buffer; a variable's value is copied from
	// ScriptPropertyAddress).
	INT ReadIntParm(INT Default = 0);            // the default stays when the operand is left out
	FLOAT ReadFloatParm(FLOAT Default = 0.f);    // the default stays when the operand is left out
	UBOOL ReadBoolParm(UBOOL Default = 0);       // the default stays when the operand is left out
	BYTE ReadByteParm(BYTE Default = 0);         // the default stays when the operand is left out
	FName ReadNameParm(FName Default = FName()); // the default stays when the operand is left out
	UObject* ReadObjectParm();
	// A struct value of plain data (vectors, rotators): Size bytes into Out.
	void ReadStructParm(void* Out, INT Size);
	// The same for a struct of at most 16 bytes whose declaration gives a
	// default: InOut holds the default, which stays when the operand is
	// left out.
	void ReadStructParmWithDefault(void* InOut, INT Size);
	// A variable to write to: its address (null when it has none, or when
	// it lacks room for the Bytes the caller reads and writes there), with
	// ScriptProperty and ScriptPropertyObject describing it.
	BYTE* ReadVariableParm(INT Bytes = 0);
};

// A string operand: its text, or null when the operand gave none; the
// buffer owns the text while the native runs.
struct FStringParm
{
	FString Buffer;
	const TCHAR* Text = nullptr;
	const TCHAR* operator*() const { return Text ? Text : FString::EmptyText; }
};
void ReadStringParm(FFrame& Stack, FStringParm& Out);
// The same into a string (the empty text when the operand gave none).
void ReadStringParm(FFrame& Stack, FString& Out);

// A random direction of length 1: X, Y and Z drawn in this order from
// -1 to 1 until the point lies inside the unit ball, then scaled.
struct FVector;
void RandomUnitVector(FVector& Out);
// Called before each script entry point of a level's begin-play loops and
// at the start of each level tick; does nothing.
void BeforeScriptCall();

// Sends the script event Name to Object with a parameter block of Size
// bytes laid out as the event declares its parameters; an object without
// the event (or with scripting off) is passed over, and so is an event
// whose parameters would not fit the block, and a native whose own code
// does not read its parameters from the block (it would see none of them).
// True when the event ran.
bool CallEventWith(UObject* Object, FName Name, void* Parms, INT Size);

// Writes a string result: the string in the buffer is replaced (nothing is
// written into DiscardResult, which never owns data).
void SetStringResult(void* Result, const TCHAR* Text);

// The state frame an object owns: the state it is in, the probe events it
// listens to and the latent action its state code waits on.
struct FStateFrame : public FFrame
{
	DWORD Reserved;
	UState* StateNode;
	QWORD ProbeMask;
	INT LatentAction;

	FStateFrame(UObject* InObject);
};

// The native table: 4096 routines indexed by native number; the conversion
// table: 256 routines indexed by conversion number. Every entry that
// nothing registered holds UObject::execUnknownCode.
constexpr INT NATIVE_TABLE_SIZE = 4096;
constexpr INT CAST_TABLE_SIZE = 256;
extern FNative NativeTable[NATIVE_TABLE_SIZE];
extern FNative CastTable[CAST_TABLE_SIZE];
// Registers a routine under a number; -1 (or any number outside the table)
// stores nothing. The first call fills the table with the default entry.
// Answers 0.
INT RegisterNative(INT Number, FNative Routine);
// A native of a class other than UObject is registered under its number
// through ClassBoundNative: bytecode names natives by number, so package
// bytes could otherwise run one class's native on another class's data.
// On an object of another class the script stops (NativeClassFault)
// instead of the call.
DWORD NativeClassFault(FFrame& Stack, UObject* Object, UClass* Class);
template<FNative Routine, UClass* (*Class)()> DWORD ClassBoundNative(UObject* Context, FFrame& Stack, void* Result)
{
	UClass* Required = Class();
	if (!Context || !Context->IsA(Required)) [[unlikely]]
		return NativeClassFault(Stack, Context, Required);
	return Routine(Context, Stack, Result);
}
INT RegisterCast(INT Number, FNative Routine);
// Registers UObject's natives (core/script/ObjectNatives.cpp).
void RegisterObjectNatives();

// The routine that runs a function's bytecode: UObject::ProcessScript.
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

// The machine's globals: the variable evaluated last (valid until the next
// variable token runs).
extern BYTE* ScriptPropertyAddress;
extern UProperty* ScriptProperty;
extern UObject* ScriptPropertyObject;
// The text a native hands over with NR_Text (a literal of the code stream
// or a fixed text it does not own).
extern const TCHAR* ScriptResultText;
// Runtime flags: SRF_ArrayLengthSet is set by the length token when the
// length is about to be assigned, and consumed by the assignment.
enum EScriptRuntimeFlags : DWORD
{
	SRF_ArrayLengthSet = 0x1
};
extern DWORD ScriptRuntimeFlags;
// The result buffer of a token run for its effect: DISCARD_RESULT_SIZE
// bytes, 16-byte aligned. Its contents are never read and it never owns
// data. main points it at a block of the engine heap at every boot pass;
// before that it is a static block.
constexpr INT DISCARD_RESULT_SIZE = 1024;
extern BYTE* DiscardResult;
// The line of the last line record (-1 until the first).
extern INT ScriptLineNumber;
// Receives the frames' runtime reports when set (debugging and tests);
// the script's behaviour never depends on it.
extern FOutputDevice* ScriptReportDevice;

// Runaway protection. A script run begins when the outermost script entry
// (a function body or state code) starts and ends when it returns. A run
// whose loops jump more than ScriptLoopLimit times, whose calls nest deeper
// than MAX_SCRIPT_CALL_DEPTH or whose expressions nest deeper than
// MAX_SCRIPT_STEP_DEPTH is stopped: the failure is reported through the
// frame, every token then returns at once without a value (and without
// moving Code: a loop that steps until a marker byte must also stop when
// ScriptAborted is set), and the run unwinds to its outermost entry, where
// the stop is lifted.
constexpr INT MAX_SCRIPT_CALL_DEPTH = 250;
constexpr INT MAX_SCRIPT_STEP_DEPTH = 3000;
extern INT ScriptLoopLimit;
extern UBOOL ScriptAborted;
extern INT ScriptCallDepth;
extern INT ScriptStepDepth;
// Stops the running script with a report (event "Critical").
void ScriptAbort(FFrame& Stack, const TCHAR* Fmt, ...) __attribute__((format(printf, 2, 3)));
// Counts one jump of a loop; stops the run past ScriptLoopLimit.
void ScriptCountLoop(FFrame& Stack);

// One step on Context with the frame and result buffer (the same as
// Stack.Step).
DWORD ScriptStep(UObject* Context, FFrame& Stack, void* Result);

// Iterator natives: after their operands, the end-of-parameters byte and
// the 16-bit end offset, BodyStart is the code position. For each item the
// native sets its out variables and runs the body; false means the loop
// was left (marker 48, or the script was stopped) and the native returns at
// once. When the items run out it ends the loop.
UBOOL RunIteratorBody(FFrame& Stack, BYTE* BodyStart);
void EndIteratorLoop(FFrame& Stack, INT EndOffset);

// What decides between two statements of state code whether the run goes
// on: asked after each statement that leaves the code running.
class FStateCodeGate
{
public:
	virtual ~FStateCodeGate() = default;
	virtual bool ContinueAfterStatement(UObject* Object) = 0;
};

// Steps the object's state code (its state frame) statement by statement
// until the code stops, waits on a latent action, the run is stopped or
// the gate (when given) says so. The actor class's RunStateCode builds its
// ticks on it.
void ExecuteStateCode(UObject* Object, FStateCodeGate* Gate = nullptr);

// Runs the one expression at Offset of Node's script on Object, in a frame
// of its own, and answers its 32-bit value (a replication condition). An
// offset outside the script answers 0.
DWORD EvaluateScriptExpression(UObject* Object, UStruct* Node, INT Offset);

// The loop of an iterator native, read once its operands and the
// end-of-parameters byte are: the 16-bit offset of the loop's final pop
// and the body start behind it. An offset that does not lie behind the
// body start and inside the function's code stops the script at once with
// the machine's code fault (bValid stays false): the native then returns
// without running the body.
struct FIteratorLoop
{
	FFrame& Stack;
	INT EndOffset = 0;
	BYTE* Body = nullptr;
	UBOOL bValid = 0;

	explicit FIteratorLoop(FFrame& InStack);
	// Runs the body for one item: false when the loop was left (a pop, or
	// the script was stopped).
	UBOOL RunBody() { return bValid && RunIteratorBody(Stack, Body); }
	// The items ran out: on behind the loop's final pop.
	void Finish()
	{
		if (bValid)
			EndIteratorLoop(Stack, EndOffset);
	}
};

// Probe events: the function names 300 ("Spawned") to 363 ("All"); bit
// (index - 300) of a probe mask.
inline bool IsProbeEventName(FName Name)
{
	return Name.GetNumber() == 0 && Name.GetIndex() >= 300 && Name.GetIndex() <= 363;
}

// Scratch memory for values in flight (operand buffers, local blocks):
// zero-filled, 16-byte aligned, taken and given back in nesting order. The
// arena's top; requests that do not fit in the arena go to the engine heap.
constexpr INT SCRIPT_SCRATCH_SIZE = 256 * 1024;
extern BYTE ScriptScratchArena[SCRIPT_SCRATCH_SIZE];
extern INT ScriptScratchTop;
class FScriptBuffer
{
public:
	// A block of at most SmallBlock bytes is cleared with stores of a fixed
	// size (the arena above the top is free).
	static constexpr INT SmallBlock = 64;
	explicit FScriptBuffer(INT InSize)
	{
		Size = InSize > 0 ? InSize : 0;
		const INT Rounded = (Size + 15) & ~15;
		SavedTop = ScriptScratchTop;
		OnHeap = false;
		if (Rounded <= SmallBlock && SmallBlock <= SCRIPT_SCRATCH_SIZE - ScriptScratchTop)
		{
			Data = ScriptScratchArena + ScriptScratchTop;
			__builtin_memset(Data, 0, SmallBlock);
			ScriptScratchTop += Rounded;
		}
		else
		{
			TakeLarge(Rounded);
		}
	}
	~FScriptBuffer()
	{
		if (OnHeap)
			FreeOnHeap();
		else
			ScriptScratchTop = SavedTop;
	}
	FScriptBuffer(const FScriptBuffer&) = delete;
	FScriptBuffer& operator=(const FScriptBuffer&) = delete;
	BYTE* GetData() const { return Data; }
	INT GetSize() const { return Size; }

private:
	void TakeLarge(INT Rounded);
	void FreeOnHeap();
	BYTE* Data;
	INT Size;
	INT SavedTop;
	bool OnHeap;
};

// Value operations of the machine: an assignment of one element (or all of
// them) that releases what the destination owned, copying onto itself
// changing nothing; a destruction of one element.
void ScriptAssignSingle(UProperty* Property, void* Dest, const void* Src);
void ScriptAssignComplete(UProperty* Property, void* Dest, const void* Src);
void ScriptDestroySingle(UProperty* Property, void* Data);
