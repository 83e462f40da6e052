/*
 * Stands in for the audio subsystem and plays nothing: nearly every override turns its call into
 * one line of text and returns a fixed answer. The Word overloads format the arguments, and Note
 * joins them and appends the line to Sink if set, otherwise to Calls. Both are static, so all
 * instances write to the same list and the order between them is kept.
 */
#include "tests/support/RecordingAudio.h"
#include "engine/actor/InfoActors.h"
#include "engine/audio/Sound.h"
#include "engine/game_engine/Viewport.h"
#include "engine/level/Level.h"

#include <cstdio>
#include <initializer_list>

IMPLEMENT_CLASS(URecordingAudio, "Engine", "RecordingAudio", 0)

std::vector<std::string> URecordingAudio::Calls;
// Sink is not owned: a test that points it at its own list must reset it before that list goes
// away.
std::vector<std::string>* URecordingAudio::Sink = nullptr;

namespace
{
	std::string Word(UObject* Object) { return Object ? Object->GetName() : "None"; }
	std::string Word(INT Value) { return std::to_string(Value); }
	// %g drops trailing zeros and keeps six significant digits, so 0.5 reads "0.5" and 2.0 reads
	// "2". A whole float therefore looks the same as an integer in a line.
	std::string Word(FLOAT Value)
	{
		char Text[32];
		snprintf(Text, sizeof(Text), "%g", (double)Value);
		return Text;
	}
	// Null text becomes an empty word, not "None" as for objects. Note still adds its space, so
	// StopSoundByName(nullptr) is recorded as "StopSoundByName " with a trailing space.
	std::string Word(const TCHAR* Text) { return Text ? Text : ""; }

	// Words are joined by single spaces without quoting, so a name or command that contains spaces
	// can't be told from several arguments.
	void Note(const char* Name, std::initializer_list<std::string> Args = {})
	{
		std::string Line = Name;
		for (const std::string& A : Args)
			Line += " " + A;
		(URecordingAudio::Sink ? *URecordingAudio::Sink : URecordingAudio::Calls).push_back(Line);
	}
}

// The cast to the base compiles only where X's class is fully defined; a forward declaration is
// not enough.
#define OBJ(X) Word(static_cast<UObject*>(X))

UBOOL URecordingAudio::Init()
{
	Note("Init");
	return 1;
}
UBOOL URecordingAudio::SetViewport(UViewport* Viewport)
{
	Note("SetViewport", {OBJ(Viewport)});
	// A null viewport is recorded but leaves the earlier Listener in place, so GetViewport goes on
	// answering the last real one.
	if (Viewport)
		Listener = Viewport;
	return 1;
}
UBOOL URecordingAudio::Exec(const TCHAR* Cmd, FOutputDevice&)
{
	// The output device is left untouched, and the answer is 0 for every command.
	Note("Exec", {Word(Cmd)});
	return 0;
}
// Only the presence of a scene node is recorded, not which one it is.
void URecordingAudio::Update(FSceneNode* SceneNode) { Note("Update", {SceneNode ? "node" : "None"}); }
void URecordingAudio::RegisterSound(USound* Sound) { Note("RegisterSound", {OBJ(Sound)}); }
void URecordingAudio::UnregisterSound(USound* Sound) { Note("UnregisterSound", {OBJ(Sound)}); }
UBOOL URecordingAudio::PlaySound(AActor* Actor, INT Category, USound* Sound, FLOAT ValueA, FLOAT ValueB, FLOAT ValueC, FLOAT ValueD,
	FLOAT ValueE, void* Buffer, INT BufferSize, INT WordA, INT WordB, INT HandleId)
{
	// Thirteen words follow the name, in parameter order, with the handle last. The buffer shows
	// only as "buffer" or "None", because its address would differ between runs.
	Note("PlaySound", {OBJ(Actor), Word(Category), OBJ(Sound), Word(ValueA), Word(ValueB), Word(ValueC), Word(ValueD), Word(ValueE), Buffer ? "buffer" : "None", Word(BufferSize), Word(WordA), Word(WordB), Word(HandleId)});
	return 1;
}
UBOOL URecordingAudio::PlayHeardSound(AActor* Actor, USound* Sound, INT Category, INT HandleId, UBOOL LipSync, INT Unused)
{
	Note("PlayHeardSound", {OBJ(Actor), OBJ(Sound), Word(Category), Word(HandleId), Word((INT)LipSync), Word(Unused)});
	return 1;
}
UBOOL URecordingAudio::StopActorSound(AActor* Actor, USound* Sound)
{
	// The answer is a constant 0, whether or not a sound was started for this actor; StopSound
	// likewise has a constant 1.
	Note("StopActorSound", {OBJ(Actor), OBJ(Sound)});
	return 0;
}
UBOOL URecordingAudio::StopSoundByName(const TCHAR* Path)
{
	Note("StopSoundByName", {Word(Path)});
	return 0;
}
void URecordingAudio::SetLevel(ULevel* Level) { Note("SetLevel", {OBJ(Level)}); }
UBOOL URecordingAudio::StopSound(INT HandleId, FLOAT FadeSeconds)
{
	Note("StopSound", {Word(HandleId), Word(FadeSeconds)});
	return 1;
}
void URecordingAudio::StopNonMusicSounds() { Note("StopNonMusicSounds"); }
void URecordingAudio::StopAllSounds(FLOAT FadeSeconds) { Note("StopAllSounds", {Word(FadeSeconds)}); }
void URecordingAudio::SetCategoryVolume(INT Category, INT Percent) { Note("SetCategoryVolume", {Word(Category), Word(Percent)}); }
void URecordingAudio::AdjustCategoryVolume(INT Category, FLOAT Decibels) { Note("AdjustCategoryVolume", {Word(Category), Word(Decibels)}); }
void URecordingAudio::AdjustSoundPitch(FLOAT Pitch) { Note("AdjustSoundPitch", {Word(Pitch)}); }
INT URecordingAudio::PlayMusic(const TCHAR* Name, FLOAT FadeSeconds)
{
	// No handle is made up for the music: the result is 0, so a later StopMusic shows whatever
	// number the caller passes.
	Note("PlayMusic", {Word(Name), Word(FadeSeconds)});
	return 0;
}
INT URecordingAudio::StopMusic(INT Music, FLOAT FadeSeconds)
{
	Note("StopMusic", {Word(Music), Word(FadeSeconds)});
	return 0;
}
INT URecordingAudio::StopAllMusic(FLOAT FadeSeconds)
{
	Note("StopAllMusic", {Word(FadeSeconds)});
	return 0;
}
void URecordingAudio::ClearMusicCategory() { Note("ClearMusicCategory"); }
// The first argument is left out of the line, so a test can't see from it which record was passed.
void URecordingAudio::ChangeVoiceChatter(const void*, UObject* First, UObject* Second) { Note("ChangeVoiceChatter", {OBJ(First), OBJ(Second)}); }
void URecordingAudio::NotePlayerChange() { Note("NotePlayerChange"); }
void URecordingAudio::LeaveVoiceChat() { Note("LeaveVoiceChat"); }
void URecordingAudio::PauseCategory(INT Category) { Note("PauseCategory", {Word(Category)}); }
void URecordingAudio::ResumeCategory(INT Category) { Note("ResumeCategory", {Word(Category)}); }
void URecordingAudio::FadeSound(INT Percent, INT Category, FLOAT FadeSeconds) { Note("FadeSound", {Word(Percent), Word(Category), Word(FadeSeconds)}); }
void URecordingAudio::FadeOutAndStop(INT Category, FLOAT FadeSeconds) { Note("FadeOutAndStop", {Word(Category), Word(FadeSeconds)}); }
void URecordingAudio::SaveFadeValue() { Note("SaveFadeValue"); }
void URecordingAudio::RestoreFadeValue(FLOAT FadeSeconds) { Note("RestoreFadeValue", {Word(FadeSeconds)}); }
void URecordingAudio::StopActorSounds(AActor* Actor, INT Category) { Note("StopActorSounds", {OBJ(Actor), Word(Category)}); }
void URecordingAudio::NoteActorDestroyed(AActor* Actor) { Note("NoteActorDestroyed", {OBJ(Actor)}); }
// The one override that records nothing, so asking for the viewport doesn't disturb an expected
// list of calls.
UViewport* URecordingAudio::GetViewport() { return Listener; }
void URecordingAudio::LoadMapBanks() { Note("LoadMapBanks"); }
FLOAT URecordingAudio::GetSoundDuration(USound* Sound)
{
	// Every sound gets the same length, which the test sets in SoundSeconds beforehand; it is 0
	// until then.
	Note("GetSoundDuration", {OBJ(Sound)});
	return SoundSeconds;
}
void URecordingAudio::RequestPackageBank(UObject* Object, INT Value) { Note("RequestPackageBank", {OBJ(Object), Word(Value)}); }
void URecordingAudio::UpdateFades(ALevelInfo* LevelInfo, FLOAT DeltaSeconds) { Note("UpdateFades", {OBJ(LevelInfo), Word(DeltaSeconds)}); }
void URecordingAudio::ResumeSavedFades() { Note("ResumeSavedFades"); }
void URecordingAudio::RefreshZoneSounds() { Note("RefreshZoneSounds"); }
void URecordingAudio::Pause() { Note("Pause"); }
void URecordingAudio::Unpause() { Note("Unpause"); }
void URecordingAudio::Destroy()
{
	// Noted before the base class tears down, so this line precedes anything recorded during that
	// teardown.
	Note("Destroy");
	UAudioSubsystem::Destroy();
}

URecordingAudio* NewRecordingAudio()
{
	UObject* Audio = UObject::ConstructObject(URecordingAudio::GetClassObject(), UObject::GetTransientPackage(), FName(), 0);
	// Rooting lets the object survive a collection even when no other object refers to it.
	UObject::AddToRoot(Audio);
	return (URecordingAudio*)Audio;
}
