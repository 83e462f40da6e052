#include "sound/tumsa/theme/SndThemeGlue.h"

namespace
{
	CSndThemeGlue GIdleGlue;
	CSndThemeGlue* GGlue = &GIdleGlue;
}

CSndThemeGlue& SndThemeGlue()
{
	return *GGlue;
}

void SndSetThemeGlue(CSndThemeGlue* Glue)
{
	GGlue = Glue ? Glue : &GIdleGlue;
}
