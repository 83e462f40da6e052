#include "sound/tumsa/theme/SndThemeSequencer.h"

namespace
{
	CSndThemeSequencer GIdleSequencer;
	CSndThemeSequencer* GSequencer = &GIdleSequencer;
}

CSndThemeSequencer& SndThemeSequencer()
{
	return *GSequencer;
}

void SndSetThemeSequencer(CSndThemeSequencer* Sequencer)
{
	GSequencer = Sequencer ? Sequencer : &GIdleSequencer;
}

void SND_fn_vThemeUpdate()
{
	GSequencer->Update();
}
