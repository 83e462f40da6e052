/*
 * Builds the command name table at compile time from the shared list; numbers the list lacks stay
 * null.
 */
#include "platform/graphics/GeCommands.h"

namespace
{
	struct FGeCommandNames
	{
		const char* Names[256] = {};

		constexpr FGeCommandNames()
		{
#define GE_COMMAND(Number, Name) Names[Number] = #Name;
#include "platform/graphics/GeCommands.inc"
		}
	};

	constexpr FGeCommandNames GeNames;
}

const char* GeCommandName(uint32_t Command)
{
	return Command < 256 ? GeNames.Names[Command] : nullptr;
}
