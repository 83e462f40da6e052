#pragma once
#include "core/object/CoreClasses.h"

// The engine's list of global references to service objects made on first
// use (the material sequence's fade objects, the canvas's blend object,
// ...). Each garbage collection's reference walk (an archive that neither
// loads nor saves) and the list's destruction set every listed reference
// to null and empty the list, so the objects become garbage and their
// owners make them again on next use.
class UGlobalTempObjects : public UObject
{
	DECLARE_CLASS(UGlobalTempObjects, UObject, UObject)
public:
	TArray<UObject**> GlobalObjects;
	UGlobalTempObjects() {}

	void Serialize(FArchive& Ar) override;
	void Destroy() override;
	void AddGlobalObject(UObject** Address) { GlobalObjects.AddItem(Address); }
	// Sets every listed reference to null and empties the list.
	void ClearGlobalObjects();
};

// The engine's one list, in the root set; null until it is made.
extern UGlobalTempObjects* GlobalTempObjects;

// Adds Address to the engine's list. Until the game engine's start makes
// the list, the first registration makes it (in the transient package, in
// the root set), so that a registered object is never left to a collection
// while a global still points at it.
void AddGlobalTempObject(UObject** Address);
