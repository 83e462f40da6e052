// The online module "qoron": network play.
#include "launch/LaunchMain.h"
#include "launch/ModuleEntry.h"
#include "core/base/CoreGlobals.h"

#include <clocale>

int main(int ArgC, char** ArgV)
{
	BuildConfig = BUILD_Online;
	setlocale(LC_ALL, "C");
	return ModuleStart(ArgC, ArgV, &LaunchMain);
}
