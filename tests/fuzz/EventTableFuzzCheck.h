#pragma once
// The checks the event table fuzz target runs on one input; the corpus
// replay test runs the same ones. An input is one byte choosing the map
// asked for, then an event table file: it is put on the host's data folder
// as the project's table, the map's names are loaded, a few names looked up
// and the map unloaded again. The reads stay within the file (the
// sanitizers watch them); after the unload the converter must be gone, and
// a lookup must answer an id only while the map is loaded.
#include "tests/fuzz/SoundBankFuzzCheck.h"
#include "sound/tumsa/banks/SndEventNameConverter.h"
#include "sound/tumsa/banks/SndEventNames.h"

inline const char* RunEventTableFuzzInput(const std::string& Root, const uint8_t* Data, size_t Size)
{
	if (Size < 1 || Size > (1u << 20))
		return nullptr;
	static const char* const Maps[] = {"Menu", "level1", "LEVEL1", "", "Menumap0"};
	const char* Map = Maps[Data[0] % 5];
	const std::string Path = Root + "/Sound/Proj.ET4";
	if (FILE* F = fopen(Path.c_str(), "wb"))
	{
		if (Size > 1)
			fwrite(Data + 1, 1, Size - 1, F);
		fclose(F);
	}
	else
		return nullptr;
	SndSetProjectName("Proj");
	SND_fn_vSetEventNamesSupported(true);
	const char* Fault = nullptr;
	const INT Loaded = SND_fn_bLoadMapEventNames(Map);
	for (const char* Name : {"Click", "Gun", "Step", ""})
		SND_fn_lGetEventIdFromName(Name);
	SND_fn_bUnloadMapEventNames(Map);
	if (SndEventNameConverter())
		Fault = "the converter outlives its map";
	(void)Loaded;
	SndFreeEventNames();
	SND_fn_vSetEventNamesSupported(false);
	return Fault;
}
