// Stands in for a module that a module switch starts: prints its
// arguments and the options record's first text from graphics memory, then
// ends with code 7 so that the test can tell it ran.
#include "platform/MemoryMap.h"

#include <cstdio>

int main(int ArgC, char** ArgV)
{
	PlatformMapMemory();
	fprintf(stderr, "helper argc=%d", ArgC);
	for (int i = 1; i < ArgC; i++)
		fprintf(stderr, " [%s]", ArgV[i]);
	const char* Record = (const char*)PlatformPtr(EDRAM_BASE + 0x1DFF00);
	fprintf(stderr, " record=<%.13s>\n", Record);
	return 7;
}
