/*
 * Keeps one converter for the whole project and sends name lookups, map loads and map unloads
 * through it. Load and unload each build the table's path from the project name, so the name has
 * to be set before the first load and stay the same until the matching unload.
 */
#include "sound/tumsa/banks/SndEventNames.h"

#include "sound/tumsa/banks/SndEventNameConverter.h"
#include "sound/tumsa/base/SndError.h"
#include "sound/tumsa/base/SndLock.h"
#include "sound/tumsa/base/SndProjectSettings.h"
#include "sound/tumsa/data/SndDataPath.h"
#include "sound/tumsa/data/SndFile.h"

#include <cstdio>
#include <cstring>

namespace
{
	constexpr INT PROJECT_NAME_SIZE = 64;

	char GProjectName[PROJECT_NAME_SIZE] = "";
	CEventNameConverter* GConverter = nullptr;

	// The table's path into Out (SND_PATH_SIZE); empty when it is nowhere.
	void EventTablePath(char* Out)
	{
		// The 8 extra bytes hold ".ETX" and the terminator: a 63-character project name needs 63 +
		// 4 + 1 = 68 of the 72.
		char Name[PROJECT_NAME_SIZE + 8];
		snprintf(Name, sizeof(Name), "%s.ETX", GProjectName);
		SND_fn_bGetPlatformLetter(Name);
		SND_fn_vFindDataFile(Name, Out, SND_PATH_SIZE);
	}

	CEventNameConverter* Converter()
	{
		if (!GConverter)
			GConverter = CEventNameConverter::Create();
		return GConverter;
	}
}

void SndSetProjectName(const char* Name)
{
	snprintf(GProjectName, sizeof(GProjectName), "%s", Name ? Name : "");
}

const char* SND_fn_pGetProjectName()
{
	return GProjectName;
}

INT SND_fn_lGetEventIdFromName(const char* Name)
{
	// Both branches fall through to the one Release at the end, so a new early return here would
	// keep the lock held.
	g_hMutexSnd.Acquire(__FILE__);
	INT Id = -1;
	if (!SND_fn_bAreEventNamesSupported())
		SndReportError(SND_ERR_FAILED, "ERROR: Check if you forget to enable the support of event name in binary !",
			SND_SEVERITY_ERROR);
	else if (CEventNameConverter* C = Converter())
		Id = C->lGetEventId(Name);
	g_hMutexSnd.Release();
	return Id;
}

INT SND_fn_bLoadMapEventNames(const char* MapName)
{
	if (!SND_fn_bAreEventNamesSupported())
		return 1;
	char Path[SND_PATH_SIZE];
	EventTablePath(Path);
	CEventNameConverter* C = Converter();
	return C ? C->bLoadMapEventNames(MapName, Path) : 0;
}

INT SND_fn_bUnloadMapEventNames(const char* MapName)
{
	if (!SND_fn_bAreEventNamesSupported())
		return 1;
	char Path[SND_PATH_SIZE];
	EventTablePath(Path);
	CEventNameConverter* C = Converter();
	// The result is saved first, because the converter may be destroyed before the return.
	const INT Result = C ? C->bUnloadMapEventNames(MapName, Path) : 0;
	if (GConverter && GConverter->IsEmpty())
		SndFreeEventNames();
	return Result;
}

INT SND_fn_lGetEventNameCount(const char* Group)
{
	(void)Group;
	return 0;
}

INT SND_fn_lGetEventNames(const char* Group, char (*Names)[49])
{
	(void)Group;
	(void)Names;
	return 0;
}

CEventNameConverter* SndEventNameConverter()
{
	return GConverter;
}

void SndFreeEventNames()
{
	CEventNameConverter::Destroy(GConverter);
	// Cleared so that the next Converter() call makes a new one.
	GConverter = nullptr;
}
