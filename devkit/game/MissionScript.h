#pragma once

class UObject;

// The script of the scripted-event package ("jexScripted") beyond its
// class's member list: every native function of the triggered script,
// declared with its parameters so that each binds by name. The engine's,
// the game base's and the AI package's script parts must be in memory.
// False when a declaration names a type the packages lack.
bool AddJexScriptedScript(UObject* Package);
