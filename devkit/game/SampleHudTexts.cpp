#include "devkit/game/SampleHudTexts.h"
#include "core/config/ConfigCache.h"

namespace
{
	const char* const SampleItemNames[][2] = {
		{"SampleRifle", "Rifle"},
		{"UsableHandGrenade", "Hand Grenade"},
	};
} // namespace

void WriteSampleItemNames(FConfigCache& Cache)
{
	for (const auto& Item : SampleItemNames)
		Cache.SetString(Item[0], "PickupName", Item[1], "jexinventory.int");
}
