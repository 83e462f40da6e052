#pragma once
#include "core/base/Types.h"

// Runs the system's network-configuration dialog in its ad hoc form to the
// end, drawing black frames meanwhile, and answers the dialog's result
// word. Action 1 makes the group, 2 joins it, anything else connects to
// it; GroupName is 8 characters (copied as they are, no terminator). The
// volatile memory goes to the system while the dialog runs. The dialog
// tries for 60 seconds; its language is the system's when that is French
// or Spanish, else English.
INT RunNetconfDialog(INT Action, const TCHAR* GroupName);
