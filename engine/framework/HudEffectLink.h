#pragma once
#include "core/base/Types.h"

class UObject;
class UCanvas;

// What the HUD asks of a player's HUD effects (UHudEffect, the game's
// screen splats) before their class exists: drawing one effect over the
// view. The effects install their own link with SetHudEffectLink when
// they register; until then nothing is drawn.
class FHudEffectLink
{
public:
	virtual ~FHudEffectLink() = default;
	// UHudEffect::DrawToCanvas of Effect.
	virtual void DrawToCanvas(UObject* Effect, UCanvas* Canvas)
	{
		(void)Effect;
		(void)Canvas;
	}
};

// The HUD effects as the HUD reaches them; never null.
extern FHudEffectLink* HudEffectLink;
// Installs a link; null puts the do-nothing base back.
void SetHudEffectLink(FHudEffectLink* Link);
