#pragma once
// The in-game pages' fixture: the profile pages' fixture with the sample's
// in-game document ("QOR_INGAME.mgb") loaded beside the main one, the
// pages' confirmation texts set, a story mission (index 3) in the mission
// list, a loaded profile ("Sergeant") in the live record, and no
// checkpoint saved.
#include "tests/frontend/pages/ProfilePagesFixture.h"
#include "frontend/saves/SaveDataRequest.h"

// A save dialog whose every save ends, on the frame after it started, with
// End: the results no scripted stick gives (damaged data, any other).
class FEndingSaveRequest : public FSaveDataRequest
{
public:
	explicit FEndingSaveRequest(INT InEnd) : End(InEnd) {}
	UBOOL ListSave(BYTE* Record) override
	{
		(void)Record;
		State = 0;
		return 1;
	}
	void Update() override
	{
		if (State == 0)
			State = End;
	}
	INT GetState() override { return State; }

	INT End;
	INT State = 1;
};

class InGamePagesTest : public ProfilePagesTest
{
protected:
	void SetUp() override;
	void TearDown() override;

	// Shows the page as the menu native does (pages popped first) and
	// waits for its opening; null when the registry made another class.
	template<typename T> T* OpenInGame(const char* PageId)
	{
		return static_cast<T*>(OpenInGamePage(PageId));
	}
	class FMenuPage* OpenInGamePage(const char* PageId);
	// The focus put on the named item of the top page.
	static void FocusItem(const char* Name);
	static DWORD FocusedId();
	// Whether the top page's "BG_00" shows.
	static bool CoverShown();
};
