// The offline module "qoroff": the story with vehicles.
#include "launch/LaunchMain.h"
#include "launch/ModuleEntry.h"
#include "core/base/CoreGlobals.h"

#include <clocale>

int main(int ArgC, char** ArgV)
{
	BuildConfig = BUILD_Offline;
	setlocale(LC_ALL, "C");
	return ModuleStart(ArgC, ArgV, &LaunchMain);
}
