#pragma once
#include "core/object/CoreClasses.h"

class UProperty;

// The class the engine's native code reads an object member of an actor
// as (Base and Owner as actors, Instigator and Pawn as pawns, ...), where
// that is narrower than what its script part declares; null for any other
// property. A value from a peer that is not of this class is not applied.
UClass* NativeObjectClassOf(UProperty* Property);
