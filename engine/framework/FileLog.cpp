/*
 * Registers the log actor with its member rows and gives script three natives that consume their
 * operands and return no value.
 */
#include "engine/framework/FileLog.h"
#include "core/script/NativeOperands.h"

IMPLEMENT_CLASS(AFileLog, "Engine", "FileLog", 0)

#define NATIVE_MEMBER_CLASS AFileLog
#define NATIVE_MEMBER_NAME "FileLog"
#define NATIVE_MEMBER_FILE "engine/framework/FileLogMembers.inc"
#include "core/object/NativeMemberRows.inc"

#define P_FINISH Stack.SkipEndOfParms()

DWORD AFileLog::execOpenLog(UObject* Context, FFrame& Stack, void* Result)
{
	(void)Context;
	(void)Result;
	// The text is read although unused, so that its script expression runs and SkipEndOfParms
	// finds the end.
	FStringParm Name;
	ReadStringParm(Stack, Name);
	P_FINISH;
	return NR_NoValue;
}

DWORD AFileLog::execCloseLog(UObject* Context, FFrame& Stack, void* Result)
{
	(void)Context;
	(void)Result;
	P_FINISH;
	return NR_NoValue;
}

DWORD AFileLog::execLogf(UObject* Context, FFrame& Stack, void* Result)
{
	(void)Context;
	(void)Result;
	FStringParm Text;
	ReadStringParm(Stack, Text);
	P_FINISH;
	return NR_NoValue;
}
