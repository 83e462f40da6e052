#pragma once
#include "core/object/CoreClasses.h"

// The network flags of the engine classes' script parts: each replicated
// property of a class, as its script declares it, carries the net flag,
// so that the class gets its replication records when it links.

// Sets the net flag on Class's own properties that its script replicates;
// nothing for a class without replicated properties.
void MarkReplicatedMembers(UClass* Class);
