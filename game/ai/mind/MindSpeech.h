#pragma once
#include "core/containers/Name.h"

class AMind;

// The lines a mind asks the level's speech manager to say.
enum EMindSpeech
{
	MS_LosingAllies,
	MS_EnemyUnsuppressed,
	MS_EnemySuppressed,
	MS_ShouldFlank,
	MS_Count
};

// The line's name, interned (native) once per name table.
FName MindSpeechName(EMindSpeech Speech);

// Raises "PlaySpeech" on the level info's speech manager: the mind's
// soldier speaks the line, with no object, the number A, the soldier's
// unit and the numbers B and C. Nothing without a soldier or a speech
// manager; answers whether the event was sent.
bool SpeakForMind(AMind* Mind, EMindSpeech Speech, FLOAT A, FLOAT B, FLOAT C);
