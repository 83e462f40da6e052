#pragma once
// Map packages with emitter actors, saved with the package saver as a map
// holds them (the engine classes with their script parts must be loaded):
// the level "MyLevel", its level info and one emitter actor "Fountain"
// with a sprayer, a mesh emitter, a null entry and a beam emitter.
#include <string>

// A well-behaved fountain (MaxParticles 12 and 5), saved as Filename.
std::string WriteEmitterMap(const char* Filename);
// The same actor with hostile values and a fourth emitter of two billion
// slots: negative and huge slot counts, a
// warm-up of billions of steps, start ages past the lifetime, source and
// collision indices far outside the list, billions of collision spawns,
// non-finite sound and rate ranges, a beam of negative and vast counts
// branching far outside the list; and four projectors whose sizes,
// angles, depths and places give no finite volume.
std::string WriteHostileEmitterMap(const char* Filename);
