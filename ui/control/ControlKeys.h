#pragma once
#include "core/base/Types.h"

// The key codes the controls act on (the host's 32-bit codes; the front
// end sends the console's buttons as 37 to 40 and 47 to 52).
enum EOrvelKeyCode : DWORD
{
	ORVEL_KEY_CHARACTER = 0, // a typed character, carried by the event
	ORVEL_KEY_BACKSPACE = 8,
	ORVEL_KEY_RETURN = 13,
	ORVEL_KEY_ESCAPE = 27,
	ORVEL_KEY_END = 35,
	ORVEL_KEY_HOME = 36,
	ORVEL_KEY_LEFT = 37,
	ORVEL_KEY_UP = 38,
	ORVEL_KEY_RIGHT = 39,
	ORVEL_KEY_DOWN = 40,
	ORVEL_KEY_DELETE = 46,
	ORVEL_KEY_CROSS = 47,
	ORVEL_KEY_TRIANGLE = 48,
	ORVEL_KEY_CANCEL = 53
};

// What buttons and lists make of a key: 13 and 47 activate, 27, 48 and 53
// escape, 35 and 36 go to the last and first row, 37 to 40 move. (The
// edit box reads its own codes: 47 and 53 are not its.)
enum EOrvelControlKey
{
	ORVEL_CONTROL_NONE,
	ORVEL_CONTROL_ACTIVATE,
	ORVEL_CONTROL_ESCAPE,
	ORVEL_CONTROL_END,
	ORVEL_CONTROL_HOME,
	ORVEL_CONTROL_LEFT,
	ORVEL_CONTROL_UP,
	ORVEL_CONTROL_RIGHT,
	ORVEL_CONTROL_DOWN
};

inline EOrvelControlKey OrvelControlKeyAction(DWORD Code)
{
	switch (Code)
	{
	case ORVEL_KEY_RETURN:
	case ORVEL_KEY_CROSS: return ORVEL_CONTROL_ACTIVATE;
	case ORVEL_KEY_ESCAPE:
	case ORVEL_KEY_TRIANGLE:
	case ORVEL_KEY_CANCEL: return ORVEL_CONTROL_ESCAPE;
	case ORVEL_KEY_END: return ORVEL_CONTROL_END;
	case ORVEL_KEY_HOME: return ORVEL_CONTROL_HOME;
	case ORVEL_KEY_LEFT: return ORVEL_CONTROL_LEFT;
	case ORVEL_KEY_UP: return ORVEL_CONTROL_UP;
	case ORVEL_KEY_RIGHT: return ORVEL_CONTROL_RIGHT;
	case ORVEL_KEY_DOWN: return ORVEL_CONTROL_DOWN;
	default: return ORVEL_CONTROL_NONE;
	}
}
