#pragma once
#include "core/base/Types.h"

class UObject;
struct FFrame;

// The actor's play natives (ActorSoundPlay.cpp), registered by name with
// the controllers' natives (ControllerNatives.cpp).
DWORD execPlaySound(UObject* Context, FFrame& Stack, void* Result);
DWORD execPlayOwnedSound(UObject* Context, FFrame& Stack, void* Result);
DWORD execPlaySoundCue(UObject* Context, FFrame& Stack, void* Result);
DWORD execPlayOwnedSoundCue(UObject* Context, FFrame& Stack, void* Result);
DWORD execDemoPlaySound(UObject* Context, FFrame& Stack, void* Result);
