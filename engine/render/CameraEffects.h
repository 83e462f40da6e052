#pragma once
#include "core/object/Object.h"
#include "engine/matinee/MatObjects.h"

class FRenderInterface;
class FRenderResource;

// The level of the last saturation effect drawn, 0 to 1 (0 once that
// effect is destroyed); the game camera's desaturation reads it.
extern FLOAT GCameraSaturation;

// An effect a player controller holds; the player's render calls PreRender
// before the world is drawn and PostRender after it. Most properties are
// the script's alone.
class UCameraEffect : public UObject
{
	DECLARE_CLASS(UCameraEffect, UObject, UObject)
public:
#define NATIVE_MEMBER_FILE "engine/render/CameraEffectMembers.inc"
#include "core/object/NativeMemberDeclare.inc"
	UCameraEffect()
	{}
	virtual void PreRender(UObject* Viewport, FRenderInterface* RI)
	{
		(void)Viewport;
		(void)RI;
	}
	// Nothing calls this hook or the query below.
	virtual void SpareHook() {}
	virtual void PostRender(UObject* Viewport, FRenderInterface* RI)
	{
		(void)Viewport;
		(void)RI;
	}
	virtual bool SpareQuery() { return false; }
};

// The effects without native work: their properties are the script's
// (engine/render/CameraEffectScriptRun.inc lists them).
#define DECLARE_SCRIPT_CAMERA_EFFECT(TClass) \
	class TClass : public UCameraEffect \
	{ \
		DECLARE_CLASS(TClass, UCameraEffect, UObject) \
	public: \
		TClass() {} \
		static const FNativeMemberList MemberList; \
		alignas(8) BYTE EffectScriptRun[32]; \
	};
DECLARE_SCRIPT_CAMERA_EFFECT(UCamBlur)
DECLARE_SCRIPT_CAMERA_EFFECT(UCamDesaturation)
DECLARE_SCRIPT_CAMERA_EFFECT(UCameraOverlay)
DECLARE_SCRIPT_CAMERA_EFFECT(UCamHighDynamicRange)
DECLARE_SCRIPT_CAMERA_EFFECT(UCamMotionBlur)
DECLARE_SCRIPT_CAMERA_EFFECT(UCamOverlay)
DECLARE_SCRIPT_CAMERA_EFFECT(UCamSituationalAwareness)
DECLARE_SCRIPT_CAMERA_EFFECT(UMotionBlur)
#undef DECLARE_SCRIPT_CAMERA_EFFECT

// Owns a render resource, deleted when the effect is destroyed.
class UCamRenderTarget : public UCameraEffect
{
	DECLARE_CLASS(UCamRenderTarget, UCameraEffect, UObject)
public:
#define NATIVE_MEMBER_FILE "engine/render/CamRenderTargetMembers.inc"
#include "core/object/NativeMemberDeclare.inc"
	UCamRenderTarget()
	{}
	void Destroy() override;
	void PreRender(UObject*, FRenderInterface*) override {}
	void PostRender(UObject*, FRenderInterface*) override {}
};

// Publishes its level to GCameraSaturation when drawn.
class UCamSaturation : public UCameraEffect
{
	DECLARE_CLASS(UCamSaturation, UCameraEffect, UObject)
public:
#define NATIVE_MEMBER_FILE "engine/render/CamSaturationMembers.inc"
#include "core/object/NativeMemberDeclare.inc"
	UCamSaturation()
	{}
	void Destroy() override;
	void PreRender(UObject* Viewport, FRenderInterface* RI) override;
	void PostRender(UObject*, FRenderInterface*) override {}
};

// The script's keeper of effects; nothing native.
class UCameraEffectManager : public UObject
{
	DECLARE_CLASS(UCameraEffectManager, UObject, UObject)
public:
#define NATIVE_MEMBER_FILE "engine/render/CameraEffectManagerMembers.inc"
#include "core/object/NativeMemberDeclare.inc"
	UCameraEffectManager()
	{}
};

// Fades Effect's strength over the window on the scene's time line and
// adds it to the viewing player controller, or removes it, through the
// controller's "AddCameraEffect" and "RemoveCameraEffect" events.
class USubActionCameraEffect : public UMatSubAction
{
	DECLARE_CLASS(USubActionCameraEffect, UMatSubAction, UObject)
public:
#define NATIVE_MEMBER_FILE "engine/render/SubActionCameraEffectMembers.inc"
#include "core/object/NativeMemberDeclare.inc"
	USubActionCameraEffect()
	{}
	UBOOL Update(ASceneManager* Scene, FLOAT Position) override;
	FString Describe() override { return FString(); }
};
