/*
 * Registers the camera effect classes and holds the native work of the three that have any here.
 * The render target effect frees its resource on destruction, and the saturation effect publishes
 * its level through the global GCameraSaturation, which its destruction sets back to 0. The scene
 * sub-action works from the other side: on each running update it computes the strength of its
 * effect, stores it there, and then tells the viewing player controller by event to add or remove
 * that effect.
 */
#include "engine/render/CameraEffects.h"
#include "engine/matinee/SceneManager.h"
#include "engine/pawn/Controllers.h"
#include "engine/render/RenderResource.h"
#include "platform/ImageSection.h"

ENGINE_IMAGE_DATA FLOAT GCameraSaturation = 0.f;

IMPLEMENT_CLASS(UCameraEffect, "Engine", "CameraEffect", 0)
IMPLEMENT_CLASS(UCamBlur, "Engine", "CamBlur", 0)
IMPLEMENT_CLASS(UCamDesaturation, "Engine", "CamDesaturation", 0)
IMPLEMENT_CLASS(UCameraOverlay, "Engine", "CameraOverlay", 0)
IMPLEMENT_CLASS(UCamHighDynamicRange, "Engine", "CamHighDynamicRange", 0)
IMPLEMENT_CLASS(UCamMotionBlur, "Engine", "CamMotionBlur", 0)
IMPLEMENT_CLASS(UCamOverlay, "Engine", "CamOverlay", 0)
IMPLEMENT_CLASS(UCamRenderTarget, "Engine", "CamRenderTarget", 0)
IMPLEMENT_CLASS(UCamSaturation, "Engine", "CamSaturation", 0)
IMPLEMENT_CLASS(UCamSituationalAwareness, "Engine", "CamSituationalAwareness", 0)
IMPLEMENT_CLASS(UMotionBlur, "Engine", "MotionBlur", 0)
IMPLEMENT_CLASS(UCameraEffectManager, "Engine", "CameraEffectManager", 0)
IMPLEMENT_CLASS(USubActionCameraEffect, "Engine", "SubActionCameraEffect", 0)

#define NATIVE_MEMBER_CLASS UCameraEffect
#define NATIVE_MEMBER_NAME "CameraEffect"
#define NATIVE_MEMBER_FILE "engine/render/CameraEffectMembers.inc"
#include "core/object/NativeMemberRows.inc"

#define NATIVE_MEMBER_CLASS UCamBlur
#define NATIVE_MEMBER_NAME "CamBlur"
#define NATIVE_MEMBER_FILE "engine/render/CameraEffectScriptRun.inc"
#include "core/object/NativeMemberRows.inc"

#define NATIVE_MEMBER_CLASS UCamDesaturation
#define NATIVE_MEMBER_NAME "CamDesaturation"
#define NATIVE_MEMBER_FILE "engine/render/CameraEffectScriptRun.inc"
#include "core/object/NativeMemberRows.inc"

#define NATIVE_MEMBER_CLASS UCameraOverlay
#define NATIVE_MEMBER_NAME "CameraOverlay"
#define NATIVE_MEMBER_FILE "engine/render/CameraEffectScriptRun.inc"
#include "core/object/NativeMemberRows.inc"

#define NATIVE_MEMBER_CLASS UCamHighDynamicRange
#define NATIVE_MEMBER_NAME "CamHighDynamicRange"
#define NATIVE_MEMBER_FILE "engine/render/CameraEffectScriptRun.inc"
#include "core/object/NativeMemberRows.inc"

#define NATIVE_MEMBER_CLASS UCamMotionBlur
#define NATIVE_MEMBER_NAME "CamMotionBlur"
#define NATIVE_MEMBER_FILE "engine/render/CameraEffectScriptRun.inc"
#include "core/object/NativeMemberRows.inc"

#define NATIVE_MEMBER_CLASS UCamOverlay
#define NATIVE_MEMBER_NAME "CamOverlay"
#define NATIVE_MEMBER_FILE "engine/render/CameraEffectScriptRun.inc"
#include "core/object/NativeMemberRows.inc"

#define NATIVE_MEMBER_CLASS UCamRenderTarget
#define NATIVE_MEMBER_NAME "CamRenderTarget"
#define NATIVE_MEMBER_FILE "engine/render/CamRenderTargetMembers.inc"
#include "core/object/NativeMemberRows.inc"

#define NATIVE_MEMBER_CLASS UCamSaturation
#define NATIVE_MEMBER_NAME "CamSaturation"
#define NATIVE_MEMBER_FILE "engine/render/CamSaturationMembers.inc"
#include "core/object/NativeMemberRows.inc"

#define NATIVE_MEMBER_CLASS UCamSituationalAwareness
#define NATIVE_MEMBER_NAME "CamSituationalAwareness"
#define NATIVE_MEMBER_FILE "engine/render/CameraEffectScriptRun.inc"
#include "core/object/NativeMemberRows.inc"

#define NATIVE_MEMBER_CLASS UMotionBlur
#define NATIVE_MEMBER_NAME "MotionBlur"
#define NATIVE_MEMBER_FILE "engine/render/CameraEffectScriptRun.inc"
#include "core/object/NativeMemberRows.inc"

#define NATIVE_MEMBER_CLASS UCameraEffectManager
#define NATIVE_MEMBER_NAME "CameraEffectManager"
#define NATIVE_MEMBER_FILE "engine/render/CameraEffectManagerMembers.inc"
#include "core/object/NativeMemberRows.inc"

#define NATIVE_MEMBER_CLASS USubActionCameraEffect
#define NATIVE_MEMBER_NAME "SubActionCameraEffect"
#define NATIVE_MEMBER_FILE "engine/render/SubActionCameraEffectMembers.inc"
#include "core/object/NativeMemberRows.inc"

void UCamRenderTarget::Destroy()
{
	// The base is destroyed first; the resource is this class's own to free afterwards.
	UObject::Destroy();
	if (TargetResource)
		EngineDelete(TargetResource);
	// Cleared so that a second Destroy finds null and does not delete the resource twice.
	TargetResource = nullptr;
}

void UCamSaturation::PreRender(UObject* Viewport, FRenderInterface* RI)
{
	(void)Viewport;
	(void)RI;
	// Scales a level of 0 to 255 down to 0 to 1: 51 becomes 0.2. The value stays in the global
	// after the frame, until another saturation effect draws or one is destroyed.
	GCameraSaturation = SaturationLevel / 255.f;
}

void UCamSaturation::Destroy()
{
	UObject::Destroy();
	// The global is shared by all saturation effects, so this clears it whichever of them wrote it
	// last; one that is still drawn publishes its level again at its next PreRender.
	GCameraSaturation = 0.f;
}

// Answers 0 just when the base update does. The strength runs linearly over the window: from 0 to
// 1 with StartPct 0.2 and SpanPct 0.4, position 0.3 gives 0 + 1 x 0.1 / 0.4 = 0.25. A window
// without length takes ToAlpha at once, which also avoids dividing by zero.
UBOOL USubActionCameraEffect::Update(ASceneManager* Scene, FLOAT Position)
{
	// The base goes first because the status tested below belongs to it.
	if (!UMatSubAction::Update(Scene, Position))
		return 0;
	if (!IsRunning())
		return 1;
	AActor* Viewer = Scene ? Scene->ViewerActor : nullptr;
	// Without a player controller as viewer, or without an effect, there is nothing to fade, yet
	// the update still counts as done.
	if (!Viewer || !Viewer->IsA(APlayerController::GetClassObject()) || !Effect)
		return 1;
	// The fade is not clamped: the status rules keep the position inside
	// the window.
	if (SpanPct <= 0.f)
		Effect->Strength = ToAlpha;
	else
		Effect->Strength = FromAlpha + (ToAlpha - FromAlpha) * (Position - StartPct) / SpanPct;
	// A strength of zero or less removes the effect at any point of the window, so a fade in from
	// 0 sends the removal until its strength rises above 0. At the end of the window the effect is
	// removed only when bRemoveAtEnd is set; otherwise it is added with its last strength.
	if (Effect->Strength <= 0.f || (Status == SASTATUS_Ending && (CameraEffectFlags & bRemoveAtEnd)))
		Viewer->SendObjectEvent(FName("RemoveCameraEffect"), Effect);
	else
	{
		// The event gets this block by address, so the order and sizes of the fields must match
		// the parameters it reads.
		struct
		{
			UCameraEffect* NewEffect;
			DWORD RemoveExisting;
		} Parms = {Effect, 1};
		Viewer->SendEvent(FName("AddCameraEffect"), &Parms);
	}
	return 1;
}
