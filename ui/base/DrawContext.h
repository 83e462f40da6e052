#pragma once
#include "ui/base/Allocator.h"
#include "core/base/Types.h"

class OrvelImage;

// Mask modes of instances and of the draw context.
enum EOrvelMaskMode
{
	ORVEL_MASK_NOMASK = 0,
	ORVEL_MASK_SETMASK = 1,
	ORVEL_MASK_USEMASK = 2
};

// What the drawing walk carries down through nested areas: the colour an
// element is tinted with, the mask mode and the depth values the host's
// drawing uses for masks, and the text and image that an area substitutes
// for its children's own. One per process (a singleton, below); every
// operation sets the changed flag, which the host's drawing reads.
//
// Each stack holds ORVEL_DRAW_LEVELS entries, entry 0 being the page's own
// level (no override, colour 1.0). An area that would nest deeper than the
// stacks hold (CanNest false) draws nothing further.
constexpr INT ORVEL_DRAW_LEVELS = 10;

class OrvelDrawContext : public OrvelHeapObject
{
public:
	OrvelDrawContext();

	// A frame starts: depth value and previous depth value 1.0, depth step
	// 0.01, mask modes 0 at the current depth, the host's caches -1.
	void StartFrame();

	// The mask mode at the current depth: nothing when it is the current
	// one, nor for USEMASK while the current one is NOMASK. SETMASK moves
	// the depth value one step down (the previous depth value keeps it).
	void SetMaskMode(INT Mode);
	INT GetMaskMode() const { return MaskMode[Depth]; }
	INT GetPreviousMaskMode() const { return PreviousMaskMode[Depth]; }

	// Whether one more area level fits on every stack.
	bool CanNest() const;

	// Entering an area's content: the depth step shrinks tenfold and the
	// depth's mode carries one level down (PushColour); the colour stack's
	// top is copied to a new top, tinted by the area's ARGB colour
	// (PushColourEntry). Leaving undoes both, in reverse order. Pushes that
	// find their stack full do nothing and answer false.
	bool PushColour();
	void PopColour();
	bool PushColourEntry(DWORD Colour);
	void PopColourEntry();
	const float* GetColour() const { return Colours[ColourTop]; }

	// The override stacks, pushed before and popped after each child of an
	// area (and each row of a list): a push copies the top into the new
	// entry, which the caller then replaces. A null text or image means
	// the element draws its own.
	bool PushOverrides();
	void PopOverrides();
	void SetTextOverride(const OrvelWideString* Text);
	void SetImageOverride(OrvelImage* Image);
	const OrvelWideString* GetTextOverride() const { return TextOverrides[TextTop]; }
	OrvelImage* GetImageOverride() const { return ImageOverrides[ImageTop]; }

	const OrvelWideString* TextOverrides[ORVEL_DRAW_LEVELS] = {};
	BYTE TextTop = 0;
	OrvelImage* ImageOverrides[ORVEL_DRAW_LEVELS] = {};
	BYTE ImageTop = 0;
	SWORD DesignWidth = 640;
	SWORD DesignHeight = 480;
	// Red, green, blue, alpha.
	float Colours[ORVEL_DRAW_LEVELS][4];
	BYTE ColourTop = 0;
	BYTE Depth = 0;
	INT MaskMode[ORVEL_DRAW_LEVELS] = {};
	INT PreviousMaskMode[ORVEL_DRAW_LEVELS] = {};
	float SavedDepthValue[ORVEL_DRAW_LEVELS] = {};
	float DepthValue = 1.0f;
	float PreviousDepthValue = 1.0f;
	float DepthStep = 0.01f;
	BYTE Changed = 0;
	// Caches of the host's drawing, -1 at every frame start.
	INT HostCaches[3] = {-1, -1, -1};
};

// Red, green, blue and alpha of Below, each multiplied by the matching
// byte of an ARGB colour over 255, into Out (as PushColourEntry tints).
void OrvelTintColour(const float* Below, DWORD Colour, float* Out);

// The singleton, created by the runtime and destroyed with it.
OrvelDrawContext* GetDrawContext();
// Makes the draw context (replacing one there was) and answers it.
OrvelDrawContext* CreateDrawContext();
void DestroyDrawContext();
