#pragma once
#include "core/base/Types.h"

// Event names as the project serves them: the event table of the loaded
// maps turned into event ids through one converter, made on the first use
// and destroyed once its last map is unloaded. The table file is the
// project's name followed by ".ET" and the platform letter, found through
// the data directories. Everything depends on the project's event-name
// switch (SndProjectSettings.h).

class CEventNameConverter;

// The loaded sound project's name (empty when none); the project loader
// sets it.
void SndSetProjectName(const char* Name);
const char* SND_fn_pGetProjectName();

// Under the main lock: the event id of a name, or -1; with event names off
// a report (code 8) and -1.
INT SND_fn_lGetEventIdFromName(const char* Name);
// The map's names added / removed; 1 when event names are off.
INT SND_fn_bLoadMapEventNames(const char* MapName);
INT SND_fn_bUnloadMapEventNames(const char* MapName);

// A group's event names: none are listed here (always 0).
INT SND_fn_lGetEventNameCount(const char* Group);
INT SND_fn_lGetEventNames(const char* Group, char (*Names)[49]);

// The converter in use, or null (for inspection).
CEventNameConverter* SndEventNameConverter();
// Destroys the converter (the project's release).
void SndFreeEventNames();
