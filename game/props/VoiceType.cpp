// Voice types (the turn-taking among a group's speech sounds and the
// lookup of a sound's record) and the step-sound notify.
#include "game/props/VoiceType.h"
#include "core/script/NativeOperands.h"
#include "game/glue/JexBaseNatives.h"
#include "net/service/JexBaseNames.h"

#include <cstring>

// Picks the next sound of a group and finds a sound's record for script callers. Each native entry
// reads one object parameter, then the end of the parameters, and hands over to the member
// function behind it. Both work on the SpeechSounds table, and both can change the object: a pick
// raises UseCount, a search moves LastInfoIndex.
IMPLEMENT_CLASS(UVoiceType, "jexBase", "VoiceType", CF_Transient)
IMPLEMENT_CLASS(UAnimNotify_PlayerStepSound, "jexBase", "AnimNotify_PlayerStepSound", 0)

#define NATIVE_MEMBER_CLASS UVoiceType
#define NATIVE_MEMBER_NAME "VoiceType"
#define NATIVE_MEMBER_FILE "game/props/VoiceTypeMembers.inc"
#include "core/object/NativeMemberRows.inc"

NATIVE_EMPTY_MEMBER_LIST(UAnimNotify_PlayerStepSound, "AnimNotify_PlayerStepSound")

UObject* UVoiceType::GetGroupMember(UObject* Group)
{
	FSpeechSoundInfo* Best = nullptr;
	for (INT i = 0; i < SpeechSounds.Num; i++)
	{
		FSpeechSoundInfo& Info = SpeechSounds[i];
		// The strict comparison keeps the earlier record on a tie: counts 2, 1, 1 pick the second
		// record, which then stands at 2, so the next call picks the third.
		if (Info.Group && Info.Group == Group && (!Best || Info.UseCount < Best->UseCount))
			Best = &Info;
	}
	if (!Best)
		return nullptr;
	Best->UseCount++;
	return Best->Sound;
}

FSpeechSoundInfo UVoiceType::FindSpeechSoundInfo(UObject* Sound)
{
	// The index is checked against the table's present size and contents, so a stale one costs
	// only a full search.
	if (LastInfoIndex >= 0 && LastInfoIndex < SpeechSounds.Num && SpeechSounds[LastInfoIndex].Sound == Sound)
		return SpeechSounds[LastInfoIndex];
	for (INT i = 0; i < SpeechSounds.Num; i++)
		if (SpeechSounds[i].Sound && SpeechSounds[i].Sound == Sound)
		{
			LastInfoIndex = i;
			return SpeechSounds[i];
		}
	FSpeechSoundInfo None;
	std::memset(&None, 0, sizeof(None));
	// A miss leaves LastInfoIndex alone and may answer a real record; a caller that must know
	// compares its Sound.
	return SpeechSounds.Num > 0 ? SpeechSounds[0] : None;
}

// GetGroupMember (Group).
DWORD UVoiceType::execGetGroupMember(UObject* Context, FFrame& Stack, void* Result)
{
	RegisterJexBaseNames();
	UObject* Group = Stack.ReadObjectParm();
	Stack.SkipEndOfParms();
	return PutObject(Result, ((UVoiceType*)Context)->GetGroupMember(Group));
}

// FindSpeechSoundInfo (Sound): the record, written whole.
DWORD UVoiceType::execFindSpeechSoundInfo(UObject* Context, FFrame& Stack, void* Result)
{
	RegisterJexBaseNames();
	UObject* Sound = Stack.ReadObjectParm();
	Stack.SkipEndOfParms();
	const FSpeechSoundInfo Info = ((UVoiceType*)Context)->FindSpeechSoundInfo(Sound);
	std::memcpy(Result, &Info, sizeof(Info));
	return NR_Written;
}

namespace
{
	FNativeRow VoiceTypeNatives[] = {
		{"intUVoiceTypeexecGetGroupMember", &UVoiceType::execGetGroupMember, nullptr},
		{"intUVoiceTypeexecFindSpeechSoundInfo", &UVoiceType::execFindSpeechSoundInfo, nullptr},
		{nullptr, nullptr, nullptr},
	};
}

FNativeRow* FindNativeForUVoiceType(const TCHAR* Key)
{
	// The lookup gets no row count, so the row of nulls stays last and new natives go above it.
	return FindNativeRow(VoiceTypeNatives, Key);
}
