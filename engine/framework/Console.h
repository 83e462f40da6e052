#pragma once
#include "engine/framework/Interactions.h"

// The console's lines as its script class declares them.
typedef FString FConsoleLines[16];

// The console interaction: its text fields belong to script; the native
// side only makes them empty and frees them.
class UConsole : public UInteraction
{
	DECLARE_CLASS(UConsole, UInteraction, UObject)
public:
#define NATIVE_MEMBER_FILE "engine/framework/ConsoleMembers.inc"
#include "core/object/NativeMemberDeclare.inc"
	UConsole()
	{}
};
