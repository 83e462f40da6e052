#pragma once
#include "core/base/Types.h"

struct SndResource;

// Where a stored record's resource ids are found while it is loaded in
// place (switch, theme and multilayer records): the bank loader's lookup
// asks the project's loaded banks, then the bank being loaded. The base
// finds nothing.
class SndResourceLookup
{
public:
	virtual ~SndResourceLookup() = default;
	// Null when no resource has the id.
	virtual SndResource* ById(DWORD) const { return nullptr; }
};
