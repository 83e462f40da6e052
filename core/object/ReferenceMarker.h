#pragma once
#include "core/object/Object.h"

// The archive of the garbage collector's mark pass. It neither loads nor
// saves: objects serialise themselves through it and so report every
// object and name they reference. A reference marks its object reached
// (and queues it to be scanned once); a reference to a discarded object is
// set to null; a name is marked in use. Two work lists take the place of
// recursion, so deep object graphs do not consume the stack.
class FReferenceMarker : public FArchive
{
public:
	FReferenceMarker();
	FArchive& SerializeName(FName& Name) override;
	FArchive& SerializeObjectRef(UObject*& Object) override;

	// Marks one object as if a reference to it had been passed.
	void Mark(UObject* Object)
	{
		UObject* Reference = Object;
		SerializeObjectRef(Reference);
	}
	// Scans the queued objects, and what they queue, until nothing is left.
	void Drain();

	TArray<UObject*> Lists[2];
	INT Current = 0;
};
