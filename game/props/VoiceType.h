#pragma once
#include "core/object/CoreClasses.h"
#include "engine/mesh/AnimNotify.h"

// One speech sound of a voice ("SpeechSoundInfo"): the group it belongs to
// (what the line expresses), the sound, values copied with the record, and
// how often the group's turn-taking has picked it.
struct FSpeechSoundInfo
{
	UObject* Group;
	UObject* Sound;
	INT Flags;
	FLOAT Values[3];
	INT UseCount;
};

// One voice of a soldier ("VoiceType" of "jexBase"): a table of speech
// sounds from which the script picks the next line of a group, taking turns
// among the group's sounds, and looks up the details of a chosen sound. The
// table comes from the voice classes' script defaults.
class UVoiceType : public UObject
{
	DECLARE_CLASS(UVoiceType, UObject, UObject)
public:
#define NATIVE_MEMBER_FILE "game/props/VoiceTypeMembers.inc"
#include "core/object/NativeMemberDeclare.inc"
	UVoiceType()
	{}

	// The least used sound of Group (the earliest on equal counts), counted
	// once more; null when the group has none.
	UObject* GetGroupMember(UObject* Group);
	// The record of Sound: the remembered one when it still is that sound,
	// else the first (which is then remembered). The table's first record
	// when none is, a record of zeros for an empty table.
	FSpeechSoundInfo FindSpeechSoundInfo(UObject* Sound);

	DECLARE_NATIVE(execGetGroupMember)
	DECLARE_NATIVE(execFindSpeechSoundInfo)
};

// The notify on the player's walking animations
// ("AnimNotify_PlayerStepSound" of "jexBase"): its base hands each notify
// to the script's "Notify" event with the owning actor, and the script
// plays the footstep.
class UAnimNotify_PlayerStepSound : public UAnimNotify_Scripted
{
	DECLARE_CLASS(UAnimNotify_PlayerStepSound, UAnimNotify_Scripted, UObject)
public:
	static const FNativeMemberList MemberList;
	UAnimNotify_PlayerStepSound()
	{}
};
