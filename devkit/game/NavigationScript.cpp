/*
 * Sets the navigation controller's tuning as script defaults, then adds the soldiers' navigation
 * script, which is skipped if a default fails to apply.
 */
#include "devkit/game/NavigationScript.h"
#include "devkit/game/SampleSoldierNavigation.h"
#include "devkit/script/EngineScriptDefaults.h"
#include "game/ai/mind/Mind.h"
#include "game/ai/navigation/NavigationController.h"

namespace
{
	// The vantage radius is held squared, 1500 * 1500 = 2250000, while the cover radius is a plain
	// distance.
	const FScriptDefault NavigationDefaults[] = {
		{"NavigationController", "MaxPlainRouteDistance", "1500.0"},
		{"NavigationController", "CoverSearchRadius", "1200.0"},
		{"NavigationController", "VantageSearchRadiusSq", "2250000.0"},
		{"NavigationController", "LowestCoverPosture", "1"},
		{"NavigationController", "ExposureWeight", "0.7"},
	};
}

bool AddNavigationScript(UObject* Package)
{
	return ApplyScriptDefaults(Package, NavigationDefaults, (INT)(sizeof(NavigationDefaults) / sizeof(NavigationDefaults[0]))) &&
		AddSampleSoldierNavigation(AMind::GetClassObject(), ANavigationController::GetClassObject());
}
