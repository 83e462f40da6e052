/*
 * Gives UObject's script natives two bindings: by name, through a table of rows that
 * FindObjectNative searches, and by number, through the slots that RegisterObjectNatives fills.
 * The token routines are written out by hand in both lists, so a routine added to just one of them
 * is bound one way only. The remaining entries come from ObjectNativeList.inc, which is included
 * twice with OBJECT_NATIVE and OBJECT_CAST defined differently, first to make rows and then to
 * make registration calls. The table must stay closed by its null row, since the search is given
 * no length to stop at.
 */
#include "core/object/CoreClasses.h"

namespace
{
	// The name rows of UObject's natives ("int" + "UObject" + "exec" +
	// function name).
	FNativeRow ObjectNatives[] = {
		{"intUObjectexecLocalVariable", &UObject::execLocalVariable, nullptr},
		{"intUObjectexecInstanceVariable", &UObject::execInstanceVariable, nullptr},
		{"intUObjectexecDefaultVariable", &UObject::execDefaultVariable, nullptr},
		{"intUObjectexecSwitch", &UObject::execSwitch, nullptr},
		{"intUObjectexecJump", &UObject::execJump, nullptr},
		{"intUObjectexecJumpIfNot", &UObject::execJumpIfNot, nullptr},
		{"intUObjectexecStop", &UObject::execStop, nullptr},
		{"intUObjectexecAssert", &UObject::execAssert, nullptr},
		{"intUObjectexecCase", &UObject::execCase, nullptr},
		{"intUObjectexecNothing", &UObject::execNothing, nullptr},
		{"intUObjectexecGotoLabel", &UObject::execGotoLabel, nullptr},
		{"intUObjectexecEatString", &UObject::execEatString, nullptr},
		{"intUObjectexecLet", &UObject::execLet, nullptr},
		{"intUObjectexecDynArrayElement", &UObject::execDynArrayElement, nullptr},
		{"intUObjectexecNew", &UObject::execNew, nullptr},
		{"intUObjectexecClassContext", &UObject::execClassContext, nullptr},
		{"intUObjectexecMetaCast", &UObject::execMetaCast, nullptr},
		{"intUObjectexecLetBool", &UObject::execLetBool, nullptr},
		{"intUObjectexecEndFunctionParms", &UObject::execEndFunctionParms, nullptr},
		{"intUObjectexecSelf", &UObject::execSelf, nullptr},
		{"intUObjectexecContext", &UObject::execContext, nullptr},
		{"intUObjectexecArrayElement", &UObject::execArrayElement, nullptr},
		{"intUObjectexecVirtualFunction", &UObject::execVirtualFunction, nullptr},
		{"intUObjectexecFinalFunction", &UObject::execFinalFunction, nullptr},
		{"intUObjectexecIntConst", &UObject::execIntConst, nullptr},
		{"intUObjectexecFloatConst", &UObject::execFloatConst, nullptr},
		{"intUObjectexecStringConst", &UObject::execStringConst, nullptr},
		{"intUObjectexecObjectConst", &UObject::execObjectConst, nullptr},
		{"intUObjectexecNameConst", &UObject::execNameConst, nullptr},
		{"intUObjectexecRotationConst", &UObject::execRotationConst, nullptr},
		{"intUObjectexecVectorConst", &UObject::execVectorConst, nullptr},
		{"intUObjectexecByteConst", &UObject::execByteConst, nullptr},
		{"intUObjectexecIntZero", &UObject::execIntZero, nullptr},
		{"intUObjectexecIntOne", &UObject::execIntOne, nullptr},
		{"intUObjectexecTrue", &UObject::execTrue, nullptr},
		{"intUObjectexecFalse", &UObject::execFalse, nullptr},
		{"intUObjectexecNativeParm", &UObject::execNativeParm, nullptr},
		{"intUObjectexecNoObject", &UObject::execNoObject, nullptr},
		{"intUObjectexecIntConstByte", &UObject::execIntConstByte, nullptr},
		{"intUObjectexecBoolVariable", &UObject::execBoolVariable, nullptr},
		{"intUObjectexecDynamicCast", &UObject::execDynamicCast, nullptr},
		{"intUObjectexecIterator", &UObject::execIterator, nullptr},
		{"intUObjectexecStructCmpEq", &UObject::execStructCmpEq, nullptr},
		{"intUObjectexecStructCmpNe", &UObject::execStructCmpNe, nullptr},
		{"intUObjectexecUnicodeStringConst", &UObject::execUnicodeStringConst, nullptr},
		{"intUObjectexecStructMember", &UObject::execStructMember, nullptr},
		{"intUObjectexecDynArrayLength", &UObject::execDynArrayLength, nullptr},
		{"intUObjectexecGlobalFunction", &UObject::execGlobalFunction, nullptr},
		{"intUObjectexecPrimitiveCast", &UObject::execPrimitiveCast, nullptr},
		{"intUObjectexecDynArrayInsert", &UObject::execDynArrayInsert, nullptr},
		{"intUObjectexecDynArrayRemove", &UObject::execDynArrayRemove, nullptr},
		{"intUObjectexecLineInfo", &UObject::execLineInfo, nullptr},
		{"intUObjectexecDelegateCall", &UObject::execDelegateCall, nullptr},
		{"intUObjectexecDelegateFromName", &UObject::execDelegateFromName, nullptr},
		{"intUObjectexecLetDelegate", &UObject::execLetDelegate, nullptr},
		{"intUObjectexecHighNative0", &UObject::execHighNative0, nullptr},
		{"intUObjectexecHighNative1", &UObject::execHighNative1, nullptr},
		{"intUObjectexecHighNative2", &UObject::execHighNative2, nullptr},
		{"intUObjectexecHighNative3", &UObject::execHighNative3, nullptr},
		{"intUObjectexecHighNative4", &UObject::execHighNative4, nullptr},
		{"intUObjectexecHighNative5", &UObject::execHighNative5, nullptr},
		{"intUObjectexecHighNative6", &UObject::execHighNative6, nullptr},
		{"intUObjectexecHighNative7", &UObject::execHighNative7, nullptr},
		{"intUObjectexecHighNative8", &UObject::execHighNative8, nullptr},
		{"intUObjectexecHighNative9", &UObject::execHighNative9, nullptr},
		{"intUObjectexecHighNative10", &UObject::execHighNative10, nullptr},
		{"intUObjectexecHighNative11", &UObject::execHighNative11, nullptr},
		{"intUObjectexecHighNative12", &UObject::execHighNative12, nullptr},
		{"intUObjectexecHighNative13", &UObject::execHighNative13, nullptr},
		{"intUObjectexecHighNative14", &UObject::execHighNative14, nullptr},
		{"intUObjectexecHighNative15", &UObject::execHighNative15, nullptr},
		{"intUObjectexecGotoState", &UObject::execGotoState, nullptr},
#define OBJECT_NATIVE(Name, Number) {"intUObjectexec" #Name, &UObject::exec##Name, nullptr},
#define OBJECT_NUMBERED(Name, Number)
#define OBJECT_CAST(Name, Number) OBJECT_NATIVE(Name, Number)
#include "core/script/ObjectNativeList.inc"
		{nullptr, nullptr, nullptr},
	};
}

// Answers the row inside the table, not a copy, or null when no row has the name. The signature is
// the one FindNativeFunction calls through a registry slot, so this finder can be added with
// AddNativeLookup.
FNativeRow* FindObjectNative(const TCHAR* Name)
{
	// The compare is exact over the whole name: "intUObjectexecJump" stops at its own row and does
	// not match "intUObjectexecJumpIfNot".
	return FindNativeRow(ObjectNatives, Name);
}

// Stores one routine per call in the native table. Registering a number a second time replaces the
// routine without a report, so a number used here must not come up again in the list included at
// the end. Running the whole method again stores the same routines in the same slots.
void RegisterObjectNatives()
{
	// The expression and statement tokens.
	RegisterNative(0, &UObject::execLocalVariable);
	// The number is the table slot itself, so moving a routine to another number changes which
	// token reaches it.
	RegisterNative(1, &UObject::execInstanceVariable);
	RegisterNative(2, &UObject::execDefaultVariable);
	// These calls pass over 3 and 4. A slot that nothing registers keeps execUnknownCode, which
	// RegisterInTable puts everywhere before the first store.
	RegisterNative(5, &UObject::execSwitch);
	RegisterNative(6, &UObject::execJump);
	RegisterNative(7, &UObject::execJumpIfNot);
	RegisterNative(8, &UObject::execStop);
	RegisterNative(9, &UObject::execAssert);
	RegisterNative(10, &UObject::execCase);
	RegisterNative(11, &UObject::execNothing);
	RegisterNative(13, &UObject::execGotoLabel);
	RegisterNative(14, &UObject::execEatString);
	RegisterNative(15, &UObject::execLet);
	RegisterNative(16, &UObject::execDynArrayElement);
	// Reads its operands in the order outer, name, flags, class; a null outer becomes the
	// transient package, and an empty name is passed on as a default FName.
	RegisterNative(17, &UObject::execNew);
	// Has the operand layout of token 25: an object expression, a word to skip by and a size byte.
	// The member is stepped on the class's Defaults instead of on the object.
	RegisterNative(18, &UObject::execClassContext);
	// Tests a class reference: the operand must itself be a class and a child of the target. Token
	// 46 tests an object's own type with IsA. Both read the target first and answer null when the
	// test fails.
	RegisterNative(19, &UObject::execMetaCast);
	RegisterNative(20, &UObject::execLetBool);
	RegisterNative(22, &UObject::execEndFunctionParms);
	RegisterNative(23, &UObject::execSelf);
	// With a null object, execContext moves the code on by the word it read, so the member
	// expression is not stepped; otherwise the member is stepped on that object.
	RegisterNative(25, &UObject::execContext);
	RegisterNative(26, &UObject::execArrayElement);
	RegisterNative(27, &UObject::execVirtualFunction);
	RegisterNative(28, &UObject::execFinalFunction);
	RegisterNative(29, &UObject::execIntConst);
	RegisterNative(30, &UObject::execFloatConst);
	RegisterNative(31, &UObject::execStringConst);
	RegisterNative(32, &UObject::execObjectConst);
	RegisterNative(33, &UObject::execNameConst);
	RegisterNative(34, &UObject::execRotationConst);
	RegisterNative(35, &UObject::execVectorConst);
	RegisterNative(36, &UObject::execByteConst);
	RegisterNative(37, &UObject::execIntZero);
	RegisterNative(38, &UObject::execIntOne);
	RegisterNative(39, &UObject::execTrue);
	RegisterNative(40, &UObject::execFalse);
	RegisterNative(41, &UObject::execNativeParm);
	RegisterNative(42, &UObject::execNoObject);
	// 43 is passed over, as are 48, 49 and 53 further down, so a number cannot be worked out from
	// a routine's position in the list.
	RegisterNative(44, &UObject::execIntConstByte);
	RegisterNative(45, &UObject::execBoolVariable);
	RegisterNative(46, &UObject::execDynamicCast);
	RegisterNative(47, &UObject::execIterator);
	RegisterNative(50, &UObject::execStructCmpEq);
	RegisterNative(51, &UObject::execStructCmpNe);
	RegisterNative(52, &UObject::execUnicodeStringConst);
	RegisterNative(54, &UObject::execStructMember);
	RegisterNative(55, &UObject::execDynArrayLength);
	RegisterNative(56, &UObject::execGlobalFunction);
	RegisterNative(57, &UObject::execPrimitiveCast);
	// The calls jump from 57 to 64, leaving 58 to 63 without a routine from this part.
	RegisterNative(64, &UObject::execDynArrayInsert);
	RegisterNative(65, &UObject::execDynArrayRemove);
	RegisterNative(66, &UObject::execLineInfo);
	RegisterNative(67, &UObject::execDelegateCall);
	RegisterNative(68, &UObject::execDelegateFromName);
	RegisterNative(69, &UObject::execLetDelegate);
	// The high native tokens.
	RegisterNative(96, &UObject::execHighNative0);
	// In this block the slot is 96 plus the number in the routine's name, so 97 goes with 1 and
	// 104 with 8. A slipped pair would still build, as the routines share one type.
	RegisterNative(97, &UObject::execHighNative1);
	RegisterNative(98, &UObject::execHighNative2);
	RegisterNative(99, &UObject::execHighNative3);
	RegisterNative(100, &UObject::execHighNative4);
	RegisterNative(101, &UObject::execHighNative5);
	RegisterNative(102, &UObject::execHighNative6);
	RegisterNative(103, &UObject::execHighNative7);
	RegisterNative(104, &UObject::execHighNative8);
	RegisterNative(105, &UObject::execHighNative9);
	RegisterNative(106, &UObject::execHighNative10);
	RegisterNative(107, &UObject::execHighNative11);
	RegisterNative(108, &UObject::execHighNative12);
	RegisterNative(109, &UObject::execHighNative13);
	RegisterNative(110, &UObject::execHighNative14);
	// The block ends at 96 + 15 = 111; 112 is left out before the state token.
	RegisterNative(111, &UObject::execHighNative15);
	// States.
	RegisterNative(113, &UObject::execGotoState);
	// Operators, functions and conversions (a conversion is also registered
	// as a native with -1, which stores nothing).
#define OBJECT_NATIVE(Name, Number) RegisterNative(Number, &UObject::exec##Name);
// A conversion's number is a slot of CastTable, so it may equal a native's number without
// replacing it: a cast numbered 57 leaves execPrimitiveCast in NativeTable[57]. The macro expands
// to two statements, so an entry must not become the unbraced body of a condition.
#define OBJECT_CAST(Name, Number) \
	RegisterNative(-1, &UObject::exec##Name); \
	RegisterCast(Number, &UObject::exec##Name);
#include "core/script/ObjectNativeList.inc"
}
