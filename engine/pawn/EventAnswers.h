#pragma once
#include "core/containers/Name.h"

class UObject;
class UClass;

// Asks Receiver's script event Name, which takes no parameters, for its
// value: copies Size bytes of the return value into Out when the event
// exists, its state listens to it and its return value is a property of
// ReturnClass at least Size bytes big. False, with Out untouched,
// otherwise.
bool AskEventValue(UObject* Receiver, FName Name, UClass* ReturnClass, void* Out, INT Size);
