// The audio subsystem in the sound project's map mode: the maps file's map
// fix and the entry of the level the engine has loaded.
#include "core/containers/CString.h"
#include "engine/game_engine/Client.h"
#include "engine/game_engine/GameEngine.h"
#include "engine/level/Level.h"
#include "sound/audio/TumsaAudioSubsystem.h"
#include "sound/tumsa/banks/SndMaps.h"
#include "sound/tumsa/banks/SndProject.h"
#include "sound/tumsa/base/SndLock.h"

#include <cstring>

namespace
{
	constexpr const char* FixName = "Fix";

	// The bare name of the map the engine's current level was loaded from
	// ("M01_BEACH" of "Maps/M01_BEACH.jexmap"), or "" without one.
	void CurrentMapName(char* Out, size_t Size)
	{
		*Out = 0;
		UGameEngine* Engine = CurrentClient ? Cast<UGameEngine>((UObject*)CurrentClient->Engine) : nullptr;
		ULevel* Level = Engine ? Engine->CurrentLevel : nullptr;
		if (!Level)
			return;
		const TCHAR* Map = *Level->URL.Map;
		for (const TCHAR* At = Map; *At; At++)
			if (*At == '/' || *At == '\\' || *At == ':')
				Map = At + 1;
		StrCopyBounded(Out, (INT)Size, Map);
		if (char* Dot = strchr(Out, '.'))
			*Dot = 0;
	}
}

void UTumsaAudioSubsystem::LoadMapSounds()
{
	if (!TumsaAudioInitialised() || SND_fn_lGetLoadMode() != SND_LOAD_MODE_MAP)
		return;
	char Map[SND_MAP_NAME_LENGTH + 1];
	CurrentMapName(Map, sizeof(Map));
	if (!*Map || StrFindNoCase(Map, "ENTRY"))
		return;
	g_hMutexSnd.Acquire(__FILE__);
	// The fix first: it cannot load while a map is loaded, and it answers
	// at once once it is.
	if (StrCompareNoCase(SndLoadedMapName(true), FixName) != 0)
		SND_fn_bLoadMap(FixName);
	SND_fn_bLoadMap(Map);
	g_hMutexSnd.Release();
}
