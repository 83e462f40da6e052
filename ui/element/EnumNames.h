#pragma once
#include "core/base/Types.h"

// The runtime's vocabulary: 23 enumerations of the names documents and
// fonts use, each value being a name's place in its enumeration.
enum EOrvelEnumeration
{
	ORVEL_ENUM_SYMBOL_TYPES = 0,
	ORVEL_ENUM_CURVES = 1,
	ORVEL_ENUM_ELEMENT_KINDS = 2,
	ORVEL_ENUM_HORIZONTAL_ALIGNMENT = 3,
	ORVEL_ENUM_DIRECTIONS = 4,
	ORVEL_ENUM_STATES = 5,
	ORVEL_ENUM_CHECKBOX_STATES = 6,
	ORVEL_ENUM_ACTION_KINDS = 7,
	ORVEL_ENUM_FONT_TYPES = 8,
	ORVEL_ENUM_ARROW_PLACEMENT = 9,
	ORVEL_ENUM_ORIENTATION = 10,
	ORVEL_ENUM_ORDER = 11,
	ORVEL_ENUM_TIME_MODES = 12,
	ORVEL_ENUM_BLEND_MODES = 13,
	ORVEL_ENUM_ADDRESS_MODES = 14,
	ORVEL_ENUM_MASK_MODES = 15,
	ORVEL_ENUM_PAGE_FORMATS = 16,
	ORVEL_ENUM_LISTENER_KINDS = 17,
	ORVEL_ENUM_EVENT_KINDS = 18,
	ORVEL_ENUM_STATE_NAMES = 19,
	ORVEL_ENUM_CHECKBOX_STATE_NAMES = 20,
	ORVEL_ENUM_TEXT_STYLE_PROPERTIES = 21,
	ORVEL_ENUM_VERTICAL_ALIGNMENT = 22,
	ORVEL_ENUMERATIONS = 23
};

class OrvelEnumNames
{
public:
	static constexpr INT MaxNames = 30;

	// The value of Name in the enumeration, comparing ASCII letters without
	// regard to case: the first match, or -1 (also for an enumeration that
	// does not exist or a null name).
	static INT Lookup(INT Enumeration, const char* Name);
	static INT Count(INT Enumeration);
	// The name of a value, or null.
	static const char* Name(INT Enumeration, INT Value);
};
