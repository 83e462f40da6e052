#pragma once
#include "core/base/Types.h"

// The front end's menu manager as the interaction master reaches it: its
// key operation gets the menu key code of a pressed or released console
// key (UInteractionMaster::MenuKeyNone for keys the menus do not map) and
// answers whether the menus consumed it. The menu manager installs its
// own link once it exists; until then no menu consumes anything.
class FMenuManagerLink
{
public:
	virtual ~FMenuManagerLink() = default;
	virtual bool KeyEvent(INT MenuKey, bool bPressed)
	{
		(void)MenuKey;
		(void)bPressed;
		return false;
	}
};

// The menu manager as the engine reaches it; never null.
extern FMenuManagerLink* MenuManagerLink;
// Installs a link; null puts the do-nothing base back.
void SetMenuManagerLink(FMenuManagerLink* Link);
