#pragma once

class UObject;
class FRenderInterface;

// The camera effects (UCameraEffect) as the frame drawing reaches them: an
// effect's passes before and after the world is drawn into a viewport.
// The camera effect classes install their own link; until then an effect
// does nothing.
class FCameraEffectLink
{
public:
	virtual ~FCameraEffectLink() = default;
	virtual void PreRender(UObject* Effect, UObject* Viewport, FRenderInterface* RI)
	{
		(void)Effect;
		(void)Viewport;
		(void)RI;
	}
	virtual void PostRender(UObject* Effect, UObject* Viewport, FRenderInterface* RI)
	{
		(void)Effect;
		(void)Viewport;
		(void)RI;
	}
};

// The link as the frame drawing reaches it; never null.
extern FCameraEffectLink* CameraEffectLink;
// Installs a link; null puts the do-nothing base back.
void SetCameraEffectLink(FCameraEffectLink* Link);
