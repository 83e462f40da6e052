#pragma once
#include "core/base/Types.h"

// The name rows of the natives of this folder's classes ("int", class,
// "exec", function), which the engine's native table asks in turn: each
// answers the row of Name, or null.
struct FNativeRow;
// The rows of the actor's placement, collision, drawing and lifetime
// natives, and of its colour, profiling and debug natives.
FNativeRow* FindActorPlacementNative(const TCHAR* Name);
FNativeRow* FindActorSmallNative(const TCHAR* Name);
FNativeRow* FindActorMapNative(const TCHAR* Name);
// The actor's sound and cue natives.
FNativeRow* FindActorSoundNative(const TCHAR* Name);
// The name of the cue that stands for a sound "Package.Name": "EVERYTHING."
// and the name with its first '.' made '_' ("EVERYTHING." alone for a name
// without '.').
class FString;
FString CueNameOfSound(const TCHAR* SoundName);
// The name rows of the actor's trace, relative placement and bounds natives.
FNativeRow* FindActorTraceNative(const TCHAR* Name);
// The natives of the game info, the level info's address and entry
// queries and the trigger.
FNativeRow* FindGameInfoNative(const TCHAR* Name);
// The iterator natives of the actor and the zone alone.
FNativeRow* FindActorIteratorNative(const TCHAR* Name);
// The natives of the inventory attachments and the weapon fire modes.
FNativeRow* FindWeaponFireNative(const TCHAR* Name);
// The actor's animation-channel natives, and its bone, root-motion,
// attachment and skeletal-animation-link natives.
FNativeRow* FindActorAnimNative(const TCHAR* Name);
FNativeRow* FindActorBoneNative(const TCHAR* Name);
