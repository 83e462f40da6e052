/*
 * Sets up the modifier material classes with their script-visible member rows, and decides which
 * frame-buffer blends need sorting. The wrapped material takes no part in that decision.
 */
#include "engine/render/MaterialModifiers.h"

IMPLEMENT_CLASS(UModifier, "Engine", "Modifier", 0)
IMPLEMENT_CLASS(UFinalBlend, "Engine", "FinalBlend", 0)
IMPLEMENT_CLASS(UColorModifier, "Engine", "ColorModifier", 0)
IMPLEMENT_CLASS(UOpacityModifier, "Engine", "OpacityModifier", 0)
IMPLEMENT_CLASS(USinusModifier, "Engine", "SinusModifier", 0)
IMPLEMENT_CLASS(UEGlow, "Engine", "EGlow", 0)

#define NATIVE_MEMBER_CLASS UModifier
#define NATIVE_MEMBER_NAME "Modifier"
#define NATIVE_MEMBER_FILE "engine/render/ModifierMembers.inc"
#include "core/object/NativeMemberRows.inc"

#define NATIVE_MEMBER_CLASS UFinalBlend
#define NATIVE_MEMBER_NAME "FinalBlend"
#define NATIVE_MEMBER_FILE "engine/render/FinalBlendMembers.inc"
#include "core/object/NativeMemberRows.inc"

#define NATIVE_MEMBER_CLASS UColorModifier
#define NATIVE_MEMBER_NAME "ColorModifier"
#define NATIVE_MEMBER_FILE "engine/render/ColorModifierMembers.inc"
#include "core/object/NativeMemberRows.inc"

#define NATIVE_MEMBER_CLASS UOpacityModifier
#define NATIVE_MEMBER_NAME "OpacityModifier"
#define NATIVE_MEMBER_FILE "engine/render/OpacityModifierMembers.inc"
#include "core/object/NativeMemberRows.inc"

#define NATIVE_MEMBER_CLASS USinusModifier
#define NATIVE_MEMBER_NAME "SinusModifier"
#define NATIVE_MEMBER_FILE "engine/render/SinusModifierMembers.inc"
#include "core/object/NativeMemberRows.inc"

#define NATIVE_MEMBER_CLASS UEGlow
#define NATIVE_MEMBER_NAME "EGlow"
#define NATIVE_MEMBER_FILE "engine/render/EGlowMembers.inc"
#include "core/object/NativeMemberRows.inc"

UBOOL UFinalBlend::RequiresSorting()
{
	// Code 6 passes the range test and 9 the separate one, while 0, 7, 8 and anything above 9 give
	// false. UFinalBlend::IsTranslucent returns this same answer, so a code added here changes
	// both queries.
	return (FrameBufferBlending >= 1 && FrameBufferBlending <= 6) || FrameBufferBlending == 9;
}
