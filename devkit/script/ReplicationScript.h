#pragma once
#include "core/object/CoreClasses.h"

#include <initializer_list>

// The replication block of the engine classes' script parts: each
// replicated property of a class, as its script declares it, carries the
// net flag and its replication condition, an expression in the class's own
// script that the property's replication offset points at, so that the
// class gets its replication records and conditions when it links.
//
// A condition is the conjunction of its terms, each one of:
// - "Authority": Role == ROLE_Authority;
// - "Remote": Role < ROLE_Authority;
// - a bool member of the class ("bNetDirty", "bNetInitial", "bNetOwner",
//   ...), and the same with "!" before it for its negation.

// Gives Class's own properties that its script replicates the net flag and
// their conditions; nothing for a class without replicated properties. A
// listed name that the class does not have is passed over (it cannot
// replicate); false when a condition's term names no member of the class.
bool WriteReplicatedMembers(UClass* Class);

// The offset, in Class's script, of the condition made of Terms: one with
// the same code is shared, a new one is added at the end of the script.
// -1 when a term names no member of the class.
INT AddReplicationCondition(UClass* Class, std::initializer_list<const TCHAR*> Terms);

// The replicated members the table gives Class (by name, in order), for
// the checks that hold them against the class's member list; empty for a
// class the table does not name.
TArray<const TCHAR*> ReplicatedMemberNames(const TCHAR* ClassName);
