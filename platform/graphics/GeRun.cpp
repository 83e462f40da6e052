#include "platform/graphics/GeRun.h"

namespace
{
	FGeRunObserver RunObserver = nullptr;
}

// No engine runs lists yet: a list handed over is taken as done at once.
void PlatformGeRunList(uint32_t StartAddress, uint32_t StallAddress)
{
	if (RunObserver)
		RunObserver(StartAddress, StallAddress);
}

void PlatformGeSetRunObserver(FGeRunObserver Observer)
{
	RunObserver = Observer;
}
