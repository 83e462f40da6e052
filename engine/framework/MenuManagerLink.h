#pragma once
#include "core/base/Types.h"

class AActor;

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

	// What the player controller's menu native asks of the front end:
	// opening a page (not as an overlay, popping none), popping the top
	// page of the page stack, and the actor of the menu manager's
	// viewport (the local player's controller).
	virtual void OpenPage(const TCHAR* Name) { (void)Name; }
	virtual void PopPage() {}
	virtual AActor* GetViewportActor() { return nullptr; }
	// The kind of the mission list in play (MISSION_*; 0 without one) and
	// whether a hosted skirmish lost its network partner.
	virtual INT GetMissionKind() { return 0; }
	virtual bool HasLostPartner() { return false; }
	// The co-op state: whether it reports the partner's failure, whether
	// it keeps the continue-failed page from opening, and setting the
	// front end's continue-failed flag.
	virtual bool ReportsPartnerFailure() { return false; }
	virtual bool BarsContinueFailed() { return false; }
	virtual void SetContinueFailed() {}
	// The volume level the menus keep for a sound category.
	virtual INT GetCategoryVolumeLevel(INT Category)
	{
		(void)Category;
		return 0;
	}

	static constexpr INT MISSION_MenuMap = 1;
	static constexpr INT MISSION_Story = 2;
	static constexpr INT MISSION_Skirmish = 3;
	static constexpr INT MISSION_NetworkSkirmish = 4;
};

// The menu manager as the engine reaches it; never null.
extern FMenuManagerLink* MenuManagerLink;
// Installs a link; null puts the do-nothing base back.
void SetMenuManagerLink(FMenuManagerLink* Link);
