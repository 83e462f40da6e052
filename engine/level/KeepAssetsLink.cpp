/*
 * Keeps the current link pointing at a real object, do-nothing by default.
 */
#include "engine/level/KeepAssetsLink.h"

namespace
{
	FKeepAssetsLink NoKeptAssets;
}

FKeepAssetsLink* KeepAssetsLink = &NoKeptAssets;

void SetKeepAssetsLink(FKeepAssetsLink* Link)
{
	KeepAssetsLink = Link ? Link : &NoKeptAssets;
}
