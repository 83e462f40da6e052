#pragma once

class UObject;

// The script of the AI package ("jexAI") beyond its classes' member lists:
// every native function of its classes, declared with its parameters
// (devkit/game/JexAIScript.cpp holds their declarations, one line each),
// so that each binds by name; and the defaults (the package's actor
// classes draw nothing). The engine's and the game base package's script
// parts must be in memory. False when a declaration names a type the
// packages lack.
bool AddJexAIScript(UObject* Package);
