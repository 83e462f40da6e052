#include "engine/framework/HudEffectLink.h"

namespace
{
	FHudEffectLink NoHudEffects;
}

// Kept out of the memory image: it points at code (through the object's
// virtual table) and is installed again by the effects' class.
FHudEffectLink* HudEffectLink = &NoHudEffects;

void SetHudEffectLink(FHudEffectLink* Link)
{
	HudEffectLink = Link ? Link : &NoHudEffects;
}
