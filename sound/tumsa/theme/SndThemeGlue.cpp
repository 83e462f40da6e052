/*
 * Keeps the one list of theme states and forwards each theme operation to the sequencer with it,
 * answering by itself while there is no list. The sequencer's two hooks take no list as argument:
 * they fetch it back through SndThemeGlue(), so the list is stored before the hooks are
 * registered. DestroyList leaves the hooks registered; they return at once when they find a null
 * list.
 */
#include "sound/tumsa/theme/SndThemeGlue.h"

#include "sound/tumsa/manager/SndToolBridge.h"
#include "sound/tumsa/theme/SndThemeSequencer.h"

namespace
{
	CSndThemeGlue GGlue;
}

CSndThemeGlue& SndThemeGlue()
{
	return GGlue;
}

void CSndThemeGlue::CreateList()
{
	// A repeated call keeps the present list, because replacing it would lose the states and
	// voices it holds.
	if (List)
		return;
	List = CSndThemeList::Create();
	if (!List)
		return;
	SND_fn_vToolsSetAdvanceCallback(SND_fn_vThemeOnAdvance);
	SND_fn_vToolsSetPartStartedCallback(SND_fn_vThemeOnPartStarted);
}

void CSndThemeGlue::DestroyList()
{
	if (!List)
		return;
	CSndThemeList::Destroy(List);
	List = nullptr;
}

INT CSndThemeGlue::Play(INT Link, SndResource* Theme, const Snd3DParams* Params, INT Priority, INT QuietDrop)
{
	return List ? SND_fn_lThemePlay(List, Link, Theme, Params, Priority, QuietDrop) : -1;
}

INT CSndThemeGlue::SetParams(INT Instance, const Snd3DParams* Params)
{
	return List ? SND_fn_bThemeSetParams(List, Instance, Params) : 0;
}

INT CSndThemeGlue::IsPlaying(INT Instance)
{
	return List ? SND_fn_bThemeIsPlaying(List, Instance) : 0;
}

void CSndThemeGlue::Stop(INT Instance)
{
	if (List)
		SND_fn_vThemeStop(List, Instance);
}

void CSndThemeGlue::Pause(INT Instance)
{
	if (List)
		SND_fn_vThemePause(List, Instance);
}

void CSndThemeGlue::Resume(INT Instance)
{
	if (List)
		SND_fn_vThemeResume(List, Instance);
}

SndFixed CSndThemeGlue::GetPos(INT Instance)
{
	return List ? SND_fn_lThemeGetPos(List, Instance) : -SND_FIXED_ONE;
}

void CSndThemeGlue::Update()
{
	if (List)
		SND_fn_vThemeUpdate(List);
}
