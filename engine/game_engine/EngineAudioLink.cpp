#include "engine/game_engine/EngineAudioLink.h"

namespace
{
	FEngineAudioLink NoEngineAudio;
}

// Kept out of the memory image: it points at code (through the object's
// virtual table) and is installed again by the audio subsystem.
FEngineAudioLink* EngineAudioLink = &NoEngineAudio;

void SetEngineAudioLink(FEngineAudioLink* Link)
{
	EngineAudioLink = Link ? Link : &NoEngineAudio;
}
