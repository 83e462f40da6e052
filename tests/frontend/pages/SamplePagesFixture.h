#pragma once
// The menu manager's fixture over the sample disc's menu document
// ("ORVEL/QOR_Menu.mgb" with its font, as the devkit writes them) in
// place of the small one, loaded into slot 0, the page registry built: the
// pages the front end's screens run on, as the menu map has them.
#include "tests/frontend/menu/MenuFixture.h"
#include "game/rules/MissionList.h"
#include "core/base/Types.h"

#include <string>

class FMenuPage;
class OrvelInstance;
class OrvelPage;

class SamplePagesTest : public MenuManagerTest
{
protected:
	void SetUp() override;
	void TearDown() override;
	INT SavedEngineStarted = 0;

	// The top page of the stack, or null.
	static OrvelPage* TopPage();
	// The instance of that name (its hash) on the page, searched deep.
	static OrvelInstance* PageInstance(OrvelPage* Page, const char* Name);
	static OrvelInstance* PageInstance(OrvelPage* Page, DWORD Id);
	// The text an instance's text element (or its button's first text)
	// shows, in Latin-1.
	static std::string ShownText(OrvelInstance* Instance);
};

// The same with a mission list of its own in place of the game's, keys
// pressed and let go through the manager, and texts of "NewLocalize" set
// where Localize finds them: the story pages' fixture.
class StoryPagesTest : public SamplePagesTest
{
protected:
	void SetUp() override;
	void TearDown() override;
	FMissionList Missions;
	FMissionList* SavedMissions = nullptr;

	void Press(const OrvelEvent& Key);
	static DWORD TopId();
	static void SetMenuText(const char* Section, const char* Key, const char* Text);
};
