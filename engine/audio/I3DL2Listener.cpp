/*
 * Flags a reverb description as changed after a property edit, leaving the other bits of
 * ListenerFlags as they were.
 */
#include "engine/audio/I3DL2Listener.h"

IMPLEMENT_CLASS(UI3DL2Listener, "Engine", "I3DL2Listener", 0)

#define NATIVE_MEMBER_CLASS UI3DL2Listener
#define NATIVE_MEMBER_NAME "I3DL2Listener"
#define NATIVE_MEMBER_FILE "engine/audio/I3DL2ListenerMembers.inc"
#include "core/object/NativeMemberRows.inc"

void UI3DL2Listener::PostEditChange()
{
	UObject::PostEditChange();
	ListenerFlags |= bChanged;
}
