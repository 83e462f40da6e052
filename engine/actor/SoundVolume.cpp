/*
 * Registers the sound volume class and builds its member list from the member file.
 */
#include "engine/actor/SoundVolume.h"

IMPLEMENT_CLASS(ASoundVolume, "jexBase", "SoundVolume", 0)

#define NATIVE_MEMBER_CLASS ASoundVolume
#define NATIVE_MEMBER_NAME "SoundVolume"
#define NATIVE_MEMBER_FILE "engine/actor/SoundVolumeMembers.inc"
#include "core/object/NativeMemberRows.inc"

UClass* RegisterSoundVolumeClass()
{
	UClass* Class = ASoundVolume::GetClassObject();
	// Attached before the class is handed out, so the caller receives it with its members known.
	Class->NativeMembers = &ASoundVolume::MemberList;
	return Class;
}
