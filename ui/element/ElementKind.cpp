#include "ui/element/ElementKind.h"

namespace
{
	bool KindIn(INT Kind, DWORD Set) { return Kind >= 0 && Kind < ORVEL_ELEMENT_KINDS && ((Set >> Kind) & 1) != 0; }

	constexpr DWORD Bit(INT Kind) { return 1u << Kind; }
}

bool OrvelKindHasElementClass(INT Kind)
{
	return KindIn(Kind, Bit(ORVEL_KIND_AREAINST) | Bit(ORVEL_KIND_AUTONOMOUSAREAINST) | Bit(ORVEL_KIND_BUTTONINST) | Bit(ORVEL_KIND_IMAGE) | Bit(ORVEL_KIND_RECTSHAPE) | Bit(ORVEL_KIND_TEXT) | Bit(ORVEL_KIND_EDITBOX) | Bit(ORVEL_KIND_LIST) | Bit(ORVEL_KIND_PLACEHOLDER));
}

INT OrvelVisualKindOfElement(INT Kind)
{
	switch (Kind)
	{
	case ORVEL_KIND_AREAINST:
	case ORVEL_KIND_AUTONOMOUSAREAINST:
	case ORVEL_KIND_BUTTONINST:
	case ORVEL_KIND_EDITBOX:
	case ORVEL_KIND_LIST: return ORVEL_VISUAL_TRANSFORM;
	case ORVEL_KIND_IMAGE: return ORVEL_VISUAL_IMAGE;
	case ORVEL_KIND_RECTSHAPE: return ORVEL_VISUAL_RECT;
	case ORVEL_KIND_TEXT: return ORVEL_VISUAL_TEXT;
	case ORVEL_KIND_PLACEHOLDER: return ORVEL_VISUAL_BOX;
	default: return -1;
	}
}

bool OrvelIsInteractiveKind(INT Kind)
{
	return KindIn(Kind, Bit(ORVEL_KIND_BUTTONINST) | Bit(ORVEL_KIND_CHECKBOXINST) | Bit(ORVEL_KIND_RADIOBUTTONINST) | Bit(ORVEL_KIND_EDITBOX) | Bit(ORVEL_KIND_LIST) | Bit(ORVEL_KIND_SLIDER));
}

bool OrvelIsSymbolInstanceKind(INT Kind)
{
	return OrvelIsInteractiveKind(Kind) || Kind == ORVEL_KIND_AREAINST || Kind == ORVEL_KIND_AUTONOMOUSAREAINST;
}

bool OrvelIsBoxKind(INT Kind)
{
	return KindIn(Kind, Bit(ORVEL_KIND_IMAGE) | Bit(ORVEL_KIND_RECTSHAPE) | Bit(ORVEL_KIND_TEXT) | Bit(ORVEL_KIND_PLACEHOLDER) | Bit(ORVEL_KIND_RICHTEXT));
}
