#include "engine/game_engine/EngineAudioLink.h"
#include "engine/game_engine/Engine.h"

namespace
{
	FEngineAudioLink EngineObjectsAudio;
}

// Kept out of the memory image: it points at code (through the object's
// virtual table).
FEngineAudioLink* EngineAudioLink = &EngineObjectsAudio;

UAudioSubsystem* FEngineAudioLink::GetAudio(UObject* Engine)
{
	UEngine* Owner = Cast<UEngine>(Engine);
	return Owner ? Owner->Audio : nullptr;
}

void SetEngineAudioLink(FEngineAudioLink* Link)
{
	EngineAudioLink = Link ? Link : &EngineObjectsAudio;
}
