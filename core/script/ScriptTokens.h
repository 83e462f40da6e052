#pragma once
#include "core/base/Types.h"

// The tokens of script bytecode. A token is one byte followed by its
// operands: raw bytes, names and object references (4 bytes each in
// memory: a name is its index and number, an object its 32-bit address),
// and nested expressions. Tokens without a name here run no native.
enum EExprToken : BYTE
{
	EX_LocalVariable = 0x00,
	EX_InstanceVariable = 0x01,
	EX_DefaultVariable = 0x02,
	EX_Return = 0x04, // the end of a function's statements: a return expression follows
	EX_Switch = 0x05,
	EX_Jump = 0x06,
	EX_JumpIfNot = 0x07,
	EX_Stop = 0x08,
	EX_Assert = 0x09,
	EX_Case = 0x0A,
	EX_Nothing = 0x0B,
	EX_LabelTable = 0x0C,
	EX_GotoLabel = 0x0D,
	EX_EatString = 0x0E,
	EX_Let = 0x0F,
	EX_DynArrayElement = 0x10,
	EX_New = 0x11,
	EX_ClassContext = 0x12,
	EX_MetaCast = 0x13,
	EX_LetBool = 0x14,
	EX_EndFunctionParms = 0x16,
	EX_Self = 0x17,
	EX_Context = 0x19,
	EX_ArrayElement = 0x1A,
	EX_VirtualFunction = 0x1B,
	EX_FinalFunction = 0x1C,
	EX_IntConst = 0x1D,
	EX_FloatConst = 0x1E,
	EX_StringConst = 0x1F,
	EX_ObjectConst = 0x20,
	EX_NameConst = 0x21,
	EX_RotationConst = 0x22,
	EX_VectorConst = 0x23,
	EX_ByteConst = 0x24,
	EX_IntZero = 0x25,
	EX_IntOne = 0x26,
	EX_True = 0x27,
	EX_False = 0x28,
	EX_NativeParm = 0x29,
	EX_NoObject = 0x2A,
	EX_IntConstByte = 0x2C,
	EX_BoolVariable = 0x2D,
	EX_DynamicCast = 0x2E,
	EX_Iterator = 0x2F,
	EX_IteratorPop = 0x30,  // loop marker: leave the iterator loop
	EX_IteratorNext = 0x31, // loop marker: the next item
	EX_StructCmpEq = 0x32,
	EX_StructCmpNe = 0x33,
	EX_UnicodeStringConst = 0x34,
	EX_StructMember = 0x36,
	EX_DynArrayLength = 0x37,
	EX_GlobalFunction = 0x38,
	EX_PrimitiveCast = 0x39,
	EX_DynArrayInsert = 0x40,
	EX_DynArrayRemove = 0x41,
	EX_LineInfo = 0x42,
	EX_DelegateFunction = 0x43, // a call through a delegate property: object, name
	EX_DelegateProperty = 0x44, // a delegate value: name
	EX_LetDelegate = 0x45,
	EX_NoReturnValue = 0x46, // behind EX_Return: the function gives no value

	EX_FirstPlain = 0x47,     // 0x47 to 0x5F: no operands
	EX_ExtendedNative = 0x60, // 0x60 to 0x6F: a native number with a second byte
	EX_FirstNative = 0x70,    // 0x70 to 0xFF: a native called by number
};

// Deepest nesting of expressions that a script may have.
constexpr INT MAX_SCRIPT_NESTING = 1024;
