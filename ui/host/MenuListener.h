#pragma once
#include "ui/base/Listener.h"

// The game's instance listener: a client-defined listener that handles
// nothing (every operation answers 0, as the base's do), for the front end's screens to
// derive from and answer what they handle.
class FMenuListener : public OrvelListener
{
public:
	using OrvelListener::OrvelListener;

	// Never called by the runtime.
	virtual INT OnReserved() { return 0; }
};
