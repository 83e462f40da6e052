#pragma once

// Process exit codes of the host layer and the engine. Each way of ending
// the program early has its own code so that scripts and tests can tell
// them apart.
enum EExitCode : int
{
	EXIT_CODE_OK = 0,
	EXIT_CODE_FATAL_ERROR = 3, // the engine's fatal error before or after start-up
	EXIT_CODE_MEMORY_MAP = 4,  // a console memory region could not be mapped
	EXIT_CODE_NO_HEAP = 5,     // the engine heap block could not be taken
	EXIT_CODE_BAD_IMAGE = 6,   // a memory image failed after it began to overwrite memory
};
