/*
 * Links the flash and impact classes through one shared archive and then applies their defaults;
 * an error in any of the links gives false with no default applied.
 */
#include "devkit/game/JexEffectsScript.h"
#include "devkit/script/ClassBuilder.h"
#include "devkit/script/EngineScriptDefaults.h"
#include "game/effects/Impacts.h"
#include "game/effects/MuzzleFlash.h"

namespace
{
	const FScriptDefault JexEffectsDefaults[] = {
		{"jexMuzzleFlash", "bFlashStarted", "False"},
		{"MaterialImpact", "bHidden", "True"},
	};
}

bool AddJexEffectsScript(UObject* Package)
{
	FPlainTestArchive Plain;
	for (UClass* Class : {AjexMuzzleFlash::GetClassObject(), AMuzzleFlashMG42_::GetClassObject(), AMaterialImpact::GetClassObject()})
		Class->Link(Plain, 1);
	// The row count comes from the array itself.
	return !Plain.IsError && ApplyScriptDefaults(Package, JexEffectsDefaults, (INT)(sizeof(JexEffectsDefaults) / sizeof(JexEffectsDefaults[0])));
}
