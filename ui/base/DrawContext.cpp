/*
 * Holds the state of drawing nested content: mask modes with their depth values, tint colours, and
 * text and image overrides, each kept as a stack, in one shared context. A push that returns false
 * has moved no stack, so its pop must not be called. CanNest tells beforehand whether all the
 * stacks have room for another level. Pushes, pops and setters set Changed even when they refuse
 * or alter nothing.
 */
#include "ui/base/DrawContext.h"
#include "platform/ImageSection.h"

namespace
{
	ENGINE_IMAGE_DATA OrvelDrawContext* TheDrawContext = nullptr;

	// Colour factor of one byte: 1 / 255 as the console takes it.
	constexpr float ColourByteScale = 0.003921569f;
	constexpr float DepthStepFactor = 0.1f;
}

OrvelDrawContext::OrvelDrawContext()
{
	// A pushed colour is multiplied by the one below it, so the bottom entry has to be 1 to leave
	// the first push unchanged.
	for (auto& Colour : Colours)
		for (float& Component : Colour)
			Component = 1.0f;
}

// Depth and the stack tops are not rewound here, so the pushes and pops of the frame before must
// have balanced.
void OrvelDrawContext::StartFrame()
{
	DepthValue = 1.0f;
	PreviousDepthValue = 1.0f;
	DepthStep = 0.01f;
	MaskMode[Depth] = ORVEL_MASK_NOMASK;
	PreviousMaskMode[Depth] = ORVEL_MASK_NOMASK;
	Changed = 1;
	for (INT& Cache : HostCaches)
		Cache = -1;
}

void OrvelDrawContext::SetMaskMode(INT Mode)
{
	Changed = 1;
	const INT Current = MaskMode[Depth];
	// USEMASK directly after NOMASK is ignored, since no mask has been set at this level.
	if (Mode == Current || (Mode == ORVEL_MASK_USEMASK && Current == ORVEL_MASK_NOMASK))
		return;
	PreviousMaskMode[Depth] = Current;
	MaskMode[Depth] = Mode;
	if (Mode == ORVEL_MASK_SETMASK)
	{
		// At the start of a frame this keeps 1.0 as the previous depth and moves the current one
		// to 0.99.
		PreviousDepthValue = DepthValue;
		DepthValue -= DepthStep;
	}
}

bool OrvelDrawContext::CanNest() const
{
	const INT Last = ORVEL_DRAW_LEVELS - 1;
	return Depth < Last && ColourTop < Last && TextTop < Last && ImageTop < Last;
}

bool OrvelDrawContext::PushColour()
{
	Changed = 1;
	if (Depth >= ORVEL_DRAW_LEVELS - 1)
		return false;
	// Each level steps a tenth as far as the one around it: 0.01, 0.001, 0.0001. A mask set inside
	// thus moves the depth by less than one outer step.
	DepthStep *= DepthStepFactor;
	const INT Mode = MaskMode[Depth];
	if (Mode == ORVEL_MASK_NOMASK)
		SavedDepthValue[Depth] = DepthValue;
	else if (Mode == ORVEL_MASK_USEMASK)
	{
		// Masked content starts from the depth before the mask: with 1.0 and 0.99 as above, 0.99
		// is saved and 1.0 taken.
		SavedDepthValue[Depth] = DepthValue;
		DepthValue = PreviousDepthValue;
	}
	Depth++;
	MaskMode[Depth] = Mode;
	PreviousMaskMode[Depth] = ORVEL_MASK_NOMASK;
	return true;
}

void OrvelDrawContext::PopColour()
{
	Changed = 1;
	if (Depth == 0)
		return;
	Depth--;
	DepthStep /= DepthStepFactor;
	const INT Mode = MaskMode[Depth];
	if (Mode == ORVEL_MASK_NOMASK)
		PreviousDepthValue = DepthValue;
	else if (Mode == ORVEL_MASK_USEMASK)
	{
		// Where the nested level ended becomes the start of the next one. If a nested mask went
		// from 1.0 to 0.999, the next push here starts at 0.999, while this level returns to 0.99.
		PreviousDepthValue = DepthValue;
		DepthValue = SavedDepthValue[Depth];
	}
}

bool OrvelDrawContext::PushColourEntry(DWORD Colour)
{
	Changed = 1;
	if (ColourTop >= ORVEL_DRAW_LEVELS - 1)
		return false;
	// Taken before ColourTop moves, so that it points at the old top.
	const float* Below = Colours[ColourTop];
	OrvelTintColour(Below, Colour, Colours[++ColourTop]);
	return true;
}

void OrvelDrawContext::PopColourEntry()
{
	Changed = 1;
	if (ColourTop > 0)
		ColourTop--;
}

bool OrvelDrawContext::PushOverrides()
{
	Changed = 1;
	// Both tops are tested before either moves, so a refusal leaves the two stacks in step.
	if (TextTop >= ORVEL_DRAW_LEVELS - 1 || ImageTop >= ORVEL_DRAW_LEVELS - 1)
		return false;
	TextOverrides[TextTop + 1] = TextOverrides[TextTop];
	TextTop++;
	ImageOverrides[ImageTop + 1] = ImageOverrides[ImageTop];
	ImageTop++;
	return true;
}

void OrvelDrawContext::PopOverrides()
{
	Changed = 1;
	if (TextTop > 0)
		TextTop--;
	if (ImageTop > 0)
		ImageTop--;
}

void OrvelDrawContext::SetTextOverride(const OrvelWideString* Text)
{
	Changed = 1;
	// Level 0 is never written here, so an override needs a PushOverrides first and ends with its
	// pop.
	if (TextTop > 0)
		TextOverrides[TextTop] = Text;
}

void OrvelDrawContext::SetImageOverride(OrvelImage* Image)
{
	Changed = 1;
	if (ImageTop > 0)
		ImageOverrides[ImageTop] = Image;
}

// Out is in the order red, green, blue, alpha. Over a Below of all 1, 0x80FF0000 gives about 1, 0,
// 0, 0.502.
void OrvelTintColour(const float* Below, DWORD Colour, float* Out)
{
	// ARGB: alpha in the top byte, then red, green, blue.
	Out[0] = Below[0] * ((float)((Colour >> 16) & 0xFF) * ColourByteScale);
	Out[1] = Below[1] * ((float)((Colour >> 8) & 0xFF) * ColourByteScale);
	Out[2] = Below[2] * ((float)(Colour & 0xFF) * ColourByteScale);
	Out[3] = Below[3] * ((float)(Colour >> 24) * ColourByteScale);
}

OrvelDrawContext* GetDrawContext() { return TheDrawContext; }

OrvelDrawContext* CreateDrawContext()
{
	// The old context goes first, so pointers taken earlier from GetDrawContext are no longer
	// valid after this call.
	DestroyDrawContext();
	TheDrawContext = new OrvelDrawContext();
	return TheDrawContext;
}

void DestroyDrawContext()
{
	delete TheDrawContext;
	TheDrawContext = nullptr;
}
