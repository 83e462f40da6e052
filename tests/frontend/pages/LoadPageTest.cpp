// The loading page on the sample's "P_LOAD": the LOADING text, the
// checkpoint's load asked once on the seventh tick however long it takes,
// the menus closed once the level has no checkpoint work pending, and
// every key ignored.
#include "tests/frontend/pages/InGamePagesFixture.h"
#include "frontend/menu/MenuManager.h"
#include "frontend/pages/InGamePages.h"
#include "frontend/pages/LoadPage.h"
#include "core/object/Object.h"
#include "engine/actor/InfoActors.h"
#include "engine/level/Level.h"
#include "ui/base/NameHash.h"
#include "ui/document/Page.h"

namespace
{
	class LoadPageTest : public InGamePagesTest
	{
	protected:
		ALevelInfo* Info = nullptr;

		void SetUp() override
		{
			InGamePagesTest::SetUp();
			SetMenuText("Menu", "LOADING", "Loading...");
			Info = (ALevelInfo*)UObject::ConstructObject(
				ALevelInfo::GetClassObject(), UObject::GetTransientPackage(), FName("LoadPageInfo", FNAME_Add), 0);
			Level->Actors.AddItem(Info);
		}
		void TearDown() override
		{
			Level->Actors.Remove(0, Level->Actors.Num);
			InGamePagesTest::TearDown();
		}
	};
}

TEST_F(LoadPageTest, TheLoadIsAskedOnceOnTheSeventhTickAndTheMenusCloseWhenItIsDone)
{
	PopAllMenuPages();
	auto* Load = dynamic_cast<FLoadPage*>(Manager->OpenPage("P_LOAD", false, false));
	ASSERT_NE(Load, nullptr);
	EXPECT_EQ(ShownText(PageInstance(TopPage(), LOAD_PAGE_TEXT_ID)), "Loading...");
	// The engine's load under way.
	Info->EngineStatus = ALevelInfo::STATUS_Loading;
	Frames(6);
	EXPECT_EQ(Load->bCommandSent, 0);
	for (const OrvelEvent* Key : {&MenuKeyCross, &MenuKeyCircle, &MenuKeyStart})
		Press(*Key);
	Frames(1);
	EXPECT_EQ(Load->bCommandSent, 1) << "on the seventh tick";
	EXPECT_EQ(TopId(), NameHash("P_LOAD")) << "keys ignored, the load still running";
	Frames(20);
	EXPECT_EQ(TopId(), NameHash("P_LOAD"));
	Info->EngineStatus = ALevelInfo::STATUS_Idle;
	Frames(1);
	EXPECT_EQ(TopName(), "none");
}
