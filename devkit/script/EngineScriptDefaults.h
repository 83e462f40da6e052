#pragma once
#include "core/object/CoreClasses.h"

// The default values the engine classes' script parts declare, written
// into the class default objects before the package is saved, so that a
// package load gives every class (and every actor a map places) its
// defaults: the level clock's rate, the zones' kill height, the physics
// volumes' gravity, terminal velocity and friction, the actors' roles,
// draw scale, collision and physics, the pawn's size, speeds and abilities,
// the controllers' field of view and view flags, the player input's ramp,
// the emitters' slot count, lifetime, opacity, scales and disabled links.
//
// A value given for a class holds for its subclasses too, unless a row of
// a subclass gives its own (rows apply from the base classes down, as a
// script class inherits its parent's defaults).

// One default, as a script's default properties give it: the class and
// property by name ("Name[i]" for element i of a fixed array), the value in
// the property's text form.
struct FScriptDefault
{
	const TCHAR* ClassName;
	const TCHAR* PropertyName;
	const TCHAR* Value;
};

// Writes Rows into the defaults of the classes of Package that they name
// and of all their subclasses. False when a row names a class or property
// that is not there, or a value its property does not take.
bool ApplyScriptDefaults(UObject* Package, const FScriptDefault* Rows, INT Count);

// The engine's own rows, applied to the classes of the engine package (the
// classes must carry their script parts).
bool AddEngineScriptDefaults();
