#pragma once
#include "core/object/NativeMembers.h"
#include "core/object/Object.h"

// A reverb description. Its reverb properties are the script's own;
// nothing in the audio code reads them. A change marks it changed.
class UI3DL2Listener : public UObject
{
	DECLARE_CLASS(UI3DL2Listener, UObject, UObject)
public:
#define NATIVE_MEMBER_FILE "engine/audio/I3DL2ListenerMembers.inc"
#include "core/object/NativeMemberDeclare.inc"
	UI3DL2Listener() : ListenerScriptRun{},
					   ListenerFlags(0),
					   ListenerTail{}
	{}

	// The base behaviour, then bChanged is set.
	void PostEditChange() override;
};
