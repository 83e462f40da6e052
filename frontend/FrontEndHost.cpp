#include "frontend/FrontEndHost.h"

namespace
{
	FFrontEndHost NoHost;
}

// Kept out of memory images: it points at code, and the launcher installs
// it again on every start.
FFrontEndHost* FrontEndHost = &NoHost;

void SetFrontEndHost(FFrontEndHost* Host)
{
	FrontEndHost = Host ? Host : &NoHost;
}
