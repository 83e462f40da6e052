#pragma once
#include "core/object/CoreClasses.h"

// The script parts of native classes, written from the classes' member
// lists (core/object/NativeMembers.h) so that the two never disagree.

// Adds to Class one property for each named member of its list, in
// declared order (packed bools at their bits), one empty event function
// for each event the list names, and links it by the list.
// The structs the members need ("Vector", "Rotator", "Box", "PointRegion",
// "AnimRep", "Color", "Plane", "Matrix", "MaterialSequenceItem",
// "BrushScale", "LevelWeapon", "ActionBinding", "ResultsRecord", "TexturePoolEntry", "DecorationEntry",
// "HudMessage", "MissionRecord", "CueEntry", the squad controller's "EnemyUnitSeen" and "FormationNavPoint", "SceneOrientation", "EaseInterpolator" and the
// particle system's "Range", "RangeVector", "ParticleColorKey",
// "ParticleSizeKey", "ParticleVectorKey", "ParticleSound", "Particle", "ParticleSparkData", "ParticleTrailPoint", "ParticleTrailInfo", "BeamEndPoint", "BeamScaleKey", "BeamPoint" and
// "ParticleProjectorInfo", the game state's "SharedCommand", and the game's "HUDIcon" and "SpeechSoundInfo") are made once in StructOuter. False when the class has no
// list or the list refuses the result.
// A struct the class's own package made with AddScriptPartStruct is taken
// from there instead.
bool AddScriptPart(UClass* Class, UObject* StructOuter);

// Makes the known struct Name in Outer (once), so that the script parts of
// Outer's classes take it from there: a package's own structs.
UStruct* AddScriptPartStruct(UObject* Outer, const TCHAR* Name);

// Sets the probe-event mask of every class of Package and of each of its
// states from the functions they declare, as a script compiler does: a
// probe event (the names 300 to 363) reaches an object in a state only
// when the state or its class declares it. A class takes its super class's
// events as well.
void MarkProbeEvents(UObject* Package);

// Saves Package, native classes and their script parts included (native
// class objects are otherwise never saved), to Filename with the package
// saver.
bool SaveScriptPackage(UObject* Package, const TCHAR* Filename);

// Saves package "Core" holding only the base object class and what it holds
// (its script part) to Filename: the other core classes and the properties
// they declare natively are registered by every boot and never loaded from
// a file. Loading the file gives the base object class a loader and an
// export index, as the game's own "Core" package does.
bool SaveCoreObjectPackage(const TCHAR* Filename);
