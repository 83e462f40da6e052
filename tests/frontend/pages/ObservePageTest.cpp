// The spectator overlay on the sample's "P_Observe": hidden until its 25th
// tick while its texts already follow the controller, the listener at the
// camera while it is open, Circle's quit question (NO shows the page at
// once, YES leaves on the fourth tick) and the host-spectated mark set only
// on the host, from the 11th tick on.
#include "tests/frontend/pages/InGamePagesFixture.h"
#include "frontend/menu/MenuManager.h"
#include "frontend/pages/InGamePages.h"
#include "frontend/pages/ObservePage.h"
#include "core/object/Object.h"
#include "engine/actor/InfoActors.h"
#include "engine/level/Level.h"
#include "game/rules/MissionList.h"
#include "ui/base/NameHash.h"
#include "ui/document/Page.h"

namespace
{
	class ObservePageTest : public InGamePagesTest
	{
	protected:
		ALevelInfo* Info = nullptr;
		FObservePage* Observe = nullptr;

		void SetUp() override
		{
			InGamePagesTest::SetUp();
			Info = (ALevelInfo*)UObject::ConstructObject(
				ALevelInfo::GetClassObject(), UObject::GetTransientPackage(), FName("ObservePageInfo", FNAME_Add), 0);
			Level->Actors.AddItem(Info);
			Missions.Kind = MK_NetSkirmish;
		}
		void TearDown() override
		{
			Level->Actors.Remove(0, Level->Actors.Num);
			Manager->Status[FMenuManager::STATUS_HostSpectated] = 0;
			InGamePagesTest::TearDown();
		}
		void Open()
		{
			PopAllMenuPages();
			Observe = dynamic_cast<FObservePage*>(Manager->OpenPage("P_Observe", true, false));
			ASSERT_NE(Observe, nullptr);
		}
		bool Shown() const { return Observe->Page->IsVisible(); }
	};
}

TEST_F(ObservePageTest, HiddenForTwentyFourTicksThenShownAndTheListenerAtTheCamera)
{
	Open();
	EXPECT_TRUE(Info->LevelFlags & ALevelInfo::bListenAtCamera);
	Frames(24);
	EXPECT_FALSE(Shown());
	EXPECT_EQ(Observe->TickCount, 24);
	Frames(1);
	EXPECT_TRUE(Shown());
	Observe->OnClosed();
	EXPECT_FALSE(Info->LevelFlags & ALevelInfo::bListenAtCamera);
	EXPECT_EQ(TopId(), NameHash("P_Observe")) << "closing pops nothing";
}

TEST_F(ObservePageTest, TheHostSpectatedMarkFromTheEleventhTickOnTheHostOnly)
{
	const struct
	{
		INT Role;
		BYTE Mark;
	} Cases[] = {{SR_Joined, 0}, {SR_Host, 1}};
	for (const auto& Case : Cases)
	{
		Missions.SessionRole = Case.Role;
		Manager->Status[FMenuManager::STATUS_HostSpectated] = 0;
		Open();
		Frames(10);
		EXPECT_EQ(Manager->Status[FMenuManager::STATUS_HostSpectated], 0) << Case.Role;
		Frames(30);
		EXPECT_EQ(Manager->Status[FMenuManager::STATUS_HostSpectated], Case.Mark) << Case.Role;
	}
}

TEST_F(ObservePageTest, NoShowsThePageAtOnceAndYesLeavesOnTheFourthTick)
{
	Open();
	Frames(30);
	Press(MenuKeyCircle);
	Frames(30);
	ASSERT_EQ(ShownMessage(), "Quit?");
	// Hidden again (as a newly opened page is), NO shows it at once.
	Observe->Page->SetVisible(false, false);
	Press(MenuKeyCircle);
	EXPECT_TRUE(Shown());
	Press(MenuKeyCircle);
	Frames(30);
	Press(MenuKeyCross);
	EXPECT_EQ(Observe->LeaveCounter, 1);
	Frames(3);
	EXPECT_EQ(Observe->LeaveCounter, 4);
	Frames(1);
	EXPECT_EQ(Observe->LeaveCounter, 0) << "the travel asked";
}
