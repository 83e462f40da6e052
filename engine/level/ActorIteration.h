#pragma once
#include "core/base/Types.h"
#include "core/containers/Array.h"

class AActor;
class UClass;
class ULevel;
struct FActorCache;

// Where a walk over actors stands: the list it walks and the index in it.
struct FActorWalkPosition
{
	TArray<AActor*>* List = nullptr;
	INT Index = 0;
};

// A walk over the level's actors of a class through the level's class
// caches. The walk runs over Source (a cache of the class or of an
// ancestor, else the whole actor list) from WalkStart to WalkEnd, passes
// every non-null entry of the class to RecordActor, and calls Finish where
// it stopped, also when it stopped early. A complete walk over a class
// without a cache leaves one behind; an incomplete one leaves none. A walk
// opened inside another never uses or records a cache.
class FCachedActorIterator
{
public:
	FActorCache* Source = nullptr;
	FActorCache* Recording = nullptr;
	INT bDynamicOnly = 0;
	BYTE bDone = 0;
	ULevel* Level = nullptr;

	FCachedActorIterator(ULevel* InLevel, UClass* Class, UBOOL bInDynamicOnly);
	// A walk left without Finish (an early return, an unwound error) ends
	// as an incomplete one.
	~FCachedActorIterator();
	FCachedActorIterator(const FCachedActorIterator&) = delete;
	FCachedActorIterator& operator=(const FCachedActorIterator&) = delete;

	// The list the walk runs over and its first and end index.
	TArray<AActor*>* WalkList() const;
	INT WalkStart() const;
	INT WalkEnd() const;

	void RecordActor(const FActorWalkPosition& Position);
	// Ends the walk where it stands; later calls do nothing.
	void Finish(const FActorWalkPosition& Position);
};
