#pragma once
#include "engine/actor/InfoActors.h"

// A log file for script. On this system it opens nothing and writes
// nothing: its natives evaluate their arguments and ignore them.
class AFileLog : public AInfo
{
	DECLARE_CLASS(AFileLog, AInfo, UObject)
public:
#define NATIVE_MEMBER_FILE "engine/framework/FileLogMembers.inc"
#include "core/object/NativeMemberDeclare.inc"
	AFileLog()
	{}

	DECLARE_NATIVE(execOpenLog)
	DECLARE_NATIVE(execCloseLog)
	DECLARE_NATIVE(execLogf)
};
