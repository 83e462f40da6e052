#pragma once
#include "core/base/Types.h"

class UObject;

// The script of the AI package ("jexAI") beyond its classes' member lists:
// every native function of its classes, declared with its parameters
// (devkit/game/JexAIScript.cpp holds their declarations, one line each),
// so that each binds by name; and the defaults (the package's actor
// classes draw nothing). The engine's and the game base package's script
// parts must be in memory. False when a declaration names a type the
// packages lack.
bool AddJexAIScript(UObject* Package);

// Declares one native function of Class from its script text ("result
// Name(parameters)", "void" for no result; "out", "optional" and
// "array<...>" as script writes them; the types int, float, bool, byte,
// name, vector, rotator and classes of the loaded packages). False when
// the text does not read or names a type the packages lack.
class UClass;
bool DeclareGameNative(UClass* Class, const TCHAR* Text);
