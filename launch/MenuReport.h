#pragma once
#include "core/base/Types.h"

// The menus' part of the state report, while a menu runtime exists:
// "; menu <page>", the top page of the runtime's page stack named as the
// front end's page registry names it ("P_MainMenu", "Dialog" ...), another
// page by its id in hexadecimal, "none" for an empty stack, then the
// front end's ", profile <name>" ("none" before a profile is loaded) while
// a menu manager exists, and ", message "<text>"" when the top page shows
// a message (an open box's question, a page's own network message, the
// connection failure's text; at most 80 characters on one line);
// ", advertising <description>" while the ad hoc session hosts. Appended
// to Out (OutSize characters with the terminator); nothing without a
// runtime.
void DescribeMenus(TCHAR* Out, INT OutSize);

// The top page of the menu runtime's page stack as the state report names
// it ("P_MainMenu", "0x1234ABCD", "none" for an empty stack) into Out
// (OutSize characters with the terminator); empty without a runtime.
void DescribeTopMenuPage(TCHAR* Out, INT OutSize);

// The registry's name of the page whose id is Id, or null.
const char* MenuPageName(DWORD Id);
