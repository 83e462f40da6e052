#pragma once

class FConfigCache;

// The sample's texts the wargame HUD shows beyond its own section: the
// items' names of the pickup offers, key "PickupName" of each item's
// section of "jexinventory.int" (the rifle, "SampleRifle"; the hand
// grenade, "UsableHandGrenade").
void WriteSampleItemNames(FConfigCache& Cache);
