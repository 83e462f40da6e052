#pragma once
#include "core/base/Types.h"

class OrvelButtonSymbol;
class OrvelSymbol;
class OrvelTimeMode;

// The controls show their states through the state frames of a Button or
// CheckBox symbol (a button's placed symbol, a list's rows and arrows, an
// edit box's frame).

// The symbol as a button symbol when its type is Button or CheckBox;
// null for any other symbol (and for none).
OrvelButtonSymbol* OrvelAsStateSymbol(OrvelSymbol* Symbol);

// Moves a Button or CheckBox symbol to the start of State's frame (its
// keyframes fire; it starts playing there when Mode's play flag is set)
// and takes the symbol's time and playing flag into the control's own
// clock, Time and Playing. False, and nothing changed, for any other
// symbol.
bool OrvelPoseState(OrvelSymbol* Symbol, INT State, const OrvelTimeMode* Mode, DWORD& Time, BYTE& Playing);
