/*
 * Checks how an area element passes time, playing state, text, colour and position on to the
 * symbol it places, and how nesting is kept finite. The calls are made on the outer symbol and go
 * down through its instances, where probe elements record what reached them. Nested levels share
 * the stacks of one draw context, so several tests expect these back at 0 after drawing.
 */
#include "tests/ui/support/UiFixture.h"
#include "ui/base/NameHash.h"
#include "ui/element/ElementKind.h"

#include <gtest/gtest.h>
#include <cmath>
#include <string>
#include <vector>

namespace
{
	// Wraps the element in an instance and adds that to the symbol. Callers keep bare pointers to
	// look at and delete none of them; the id matters where a text override looks for it.
	OrvelInstance* PlaceOn(OrvelSymbol& Symbol, OrvelElement* Element, DWORD Id = 0)
	{
		OrvelInstance* Instance = new OrvelInstance(Element);
		Instance->Id = Id;
		Symbol.AddInstance(Instance);
		return Instance;
	}

	FUiTestElement* ProbeOn(OrvelSymbol& Symbol, DWORD Id = 0)
	{
		FUiTestElement* Probe = new FUiTestElement(ORVEL_KIND_TEXT);
		PlaceOn(Symbol, Probe, Id);
		return Probe;
	}

	FUiCountingRenderer* InstallCountingRenderer()
	{
		FUiCountingRenderer* Renderer = new FUiCountingRenderer();
		SetRenderer(Renderer);
		return Renderer;
	}
}

TEST(UiAreaElement, AnUnresolvedAreaDoesNothing)
{
	FUiScope Scope;
	FUiCountingRenderer* Renderer = InstallCountingRenderer();
	OrvelSymbol Page;
	OrvelAreaElement* Area = MakeUiArea(nullptr, ORVEL_TIME_SYNCHRONIZED);
	static_cast<OrvelTransformVisual*>(Area->Visual)->Position = {30, 40};
	PlaceOn(Page, Area);
	Page.SetTime(500, true);
	Page.Update(100);
	Page.SetPlaying(false);
	Page.Draw();
	Area->Touch();
	EXPECT_EQ(Renderer->Pushes, 0);
	EXPECT_EQ(GetDrawContext()->ColourTop, 0);
	OrvelBox Bounds;
	// The box lists both x edges, then both y edges, so an area without contents measures as an
	// empty box at its position (30, 40).
	EXPECT_EQ(Area->GetBounds(Bounds), (OrvelBox{30, 30, 40, 40}));
}

TEST(UiAreaElement, TimeModesRelateTheContentsClock)
{
	FUiScope Scope;
	const struct
	{
		INT Mode;
		DWORD ContentAfterSet;
		DWORD ContentAfterPausedUpdate;
		bool ContentPlayingAfterStop;
	} Cases[] = {
		{ORVEL_TIME_NO_CHANGE, 0, 0, true},
		// Independent time runs while the page is stopped: steps still come.
		{ORVEL_TIME_INDEPENDENT, 0, 100, true},
		// Synchronized: the content shows the page's time and follows its
		// playing flag.
		{ORVEL_TIME_SYNCHRONIZED, 500, 500, false},
	};
	for (const auto& Case : Cases)
	{
		SCOPED_TRACE(Case.Mode);
		// Declared before the page and so destroyed after it, because the page's area points to
		// this symbol.
		OrvelSymbol Content;
		OrvelSymbol Page;
		PlaceOn(Page, MakeUiArea(&Content, Case.Mode));
		Page.SetTime(500, true);
		EXPECT_EQ(Content.Time, Case.ContentAfterSet);
		Page.SetPlaying(false);
		EXPECT_EQ(Content.IsPlaying(), Case.ContentPlayingAfterStop);
		// The stopped page stays at 500. Independent content was not touched by SetTime, so it
		// takes this step from 0 to 100.
		Page.Update(100);
		EXPECT_EQ(Page.Time, 500u);
		EXPECT_EQ(Content.Time, Case.ContentAfterPausedUpdate);
	}
}

TEST(UiAreaElement, DefaultTextAndOverridesReachTheChildren)
{
	FUiScope Scope;
	OrvelSymbol Content;
	FUiTestElement* Label = ProbeOn(Content, NameHash("T_Label"));
	FUiTestElement* Other = ProbeOn(Content, NameHash("T_Other"));
	OrvelSymbol Page;
	OrvelAreaElement* Area = MakeUiArea(&Content);
	PlaceOn(Page, Area);

	Page.Draw();
	Area->SetDefaultText(u"Play");
	Page.Draw();
	OrvelAreaElement::FTextOverride Own;
	Own.InstanceId = NameHash("T_Other");
	Own.Text = u"Quit";
	Area->TextOverrides.push_back(Own);
	// The area stores the address, so the string has to live for as long as a draw may use it.
	const OrvelWideString Fallback(u"Back");
	Area->FallbackText = &Fallback;
	Page.Draw();
	// Setting the default again puts it in place of the fallback, so the label goes from "Back" to
	// "Play"; the override for the other probe still wins.
	Area->SetDefaultText(u"Play");
	Page.Draw();

	EXPECT_EQ(Label->DrawnText, (std::vector<std::u16string>{u"<own>", u"Play", u"Back", u"Play"}));
	EXPECT_EQ(Other->DrawnText, (std::vector<std::u16string>{u"<own>", u"Play", u"Quit", u"Quit"}));
	EXPECT_EQ(GetDrawContext()->TextTop, 0);
}

TEST(UiAreaElement, NestedAreasMultiplyTheirColours)
{
	FUiScope Scope;
	FUiCountingRenderer* Renderer = InstallCountingRenderer();
	OrvelSymbol Inner;
	FUiTestElement* Probe = ProbeOn(Inner);
	OrvelSymbol Middle;
	OrvelAreaElement* InnerArea = MakeUiArea(&Inner);
	InnerArea->Visual->Colour = 0x80FFFFFF;
	PlaceOn(Middle, InnerArea);
	OrvelSymbol Page;
	OrvelAreaElement* OuterArea = MakeUiArea(&Middle);
	OuterArea->Visual->Colour = 0x80FFFFFF;
	static_cast<OrvelTransformVisual*>(OuterArea->Visual)->Position = {5, 6};
	PlaceOn(Page, OuterArea);

	Page.Draw();
	ASSERT_EQ(Probe->DrawnAlpha.size(), 1u);
	// 0x80 is 128 of 255, about 0.502 for each area, so two areas leave about 0.252.
	EXPECT_NEAR(Probe->DrawnAlpha[0], 128.0 * 128.0 / 255.0 / 255.0, 1e-6);
	EXPECT_EQ(Renderer->Pushes, 2);
	EXPECT_EQ(Renderer->Pops, 2);
	ASSERT_FALSE(Renderer->Translations.empty());
	EXPECT_EQ(Renderer->Translations[0], (std::pair<float, float>{5.0f, 6.0f}));
	EXPECT_EQ(GetDrawContext()->ColourTop, 0);
	EXPECT_EQ(GetDrawContext()->Depth, 0);
}

TEST(UiAreaElement, TwelveNestedAreasDrawTheirFirstNineLevels)
{
	FUiScope Scope;
	OrvelSymbol Levels[13];
	FUiTestElement* Probes[13];
	for (INT Level = 0; Level <= 12; Level++)
	{
		Probes[Level] = ProbeOn(Levels[Level]);
		if (Level < 12)
			PlaceOn(Levels[Level], MakeUiArea(&Levels[Level + 1]));
	}
	Levels[0].Draw();
	// Level 0 is the page itself, so nine nested levels end at index 9 and the probes at 10, 11
	// and 12 stay undrawn.
	for (INT Level = 0; Level <= 12; Level++)
		EXPECT_EQ(Probes[Level]->Draws, Level <= 9 ? 1 : 0) << Level;
	EXPECT_EQ(GetDrawContext()->ColourTop, 0);
}

TEST(UiAreaElement, ASymbolThatPlacesItselfStaysWithinTheBound)
{
	FUiScope Scope;
	OrvelSymbol Loop;
	FUiTestElement* Probe = ProbeOn(Loop);
	OrvelAreaElement* Area = MakeUiArea(&Loop, ORVEL_TIME_INDEPENDENT);
	PlaceOn(Loop, Area);
	static_cast<OrvelTransformVisual*>(Area->Visual)->Position = {1, 1};
	static_cast<OrvelBoxVisual*>(Probe->Visual)->Box = {0, 10, 0, 10};

	Loop.Draw();
	EXPECT_EQ(Probe->Draws, 10) << "the page level and nine nested ones";
	Loop.Update(10);
	// Ten levels add the step of 10 to the same symbol: 10 x 10 = 100.
	EXPECT_EQ(Loop.Time, 100u) << "the step, and again at each of nine nested levels";
	OrvelBox Bounds;
	Loop.GetBounds(Bounds);
	// The probe's box ends at 10 on the page level and at 10 + 9 = 19 on the deepest one, while
	// the page level keeps the low edges at 0.
	EXPECT_EQ(Bounds, (OrvelBox{0, 19, 0, 19})) << "nine levels, each moved by (1, 1)";
	Area->Touch();
	Loop.SetTime(0, true);

	// Synchronized time sets the time again at every level.
	Area->Holder.TimeMode = OrvelTimeModes::Get(ORVEL_TIME_SYNCHRONIZED);
	Loop.SetTime(40, true);
	Loop.SetPlaying(false);
	// The symbol is stopped, so the step is not added at any level and the 40 stays.
	Loop.Update(10);
	EXPECT_EQ(Loop.Time, 40u);
}

TEST(UiAreaElement, AutonomousAreasKeepTheirOwnClocks)
{
	FUiScope Scope;
	std::vector<std::string> Log;
	OrvelSymbol Shared;
	FUiTestElement* Probe = ProbeOn(Shared);
	OrvelInstance* Animated = Shared.GetInstance(0);
	for (INT Frame : {0, 1, 2, 3})
	{
		OrvelKeyframe* Keyframe = MakeUiKeyframe(ORVEL_VISUAL_TEXT, Frame);
		Keyframe->AddAction(new FUiLogAction(Log, "k"));
		Animated->AddKeyframe(Keyframe);
	}
	OrvelSymbol Page;
	OrvelAutonomousAreaElement* First = MakeUiAutonomousArea(&Shared, ORVEL_TIME_INDEPENDENT);
	OrvelAutonomousAreaElement* Second = MakeUiAutonomousArea(&Shared, ORVEL_TIME_INDEPENDENT);
	PlaceOn(Page, First);
	PlaceOn(Page, Second);
	Page.SetPlaying(false);
	EXPECT_TRUE(Shared.IsPlaying()) << "an autonomous area ignores its holder's playing changes";

	Page.Update(100);
	// Stops this area's clock, not the shared symbol: it keeps the 100 of its one step, while the
	// first area goes on to 3 x 100 = 300.
	Second->OwnPlaying = 0;
	Page.Update(100);
	Page.Update(100);
	EXPECT_EQ(First->OwnTime, 300u);
	EXPECT_EQ(Second->OwnTime, 100u);
	const size_t Fired = Log.size();
	EXPECT_GT(Fired, 0u);

	// Drawing puts each area's own time back into the shared symbol with
	// fire flag 0: no keyframe action runs.
	Page.Draw();
	EXPECT_EQ(Log.size(), Fired);
	EXPECT_EQ(Shared.Time, 100u) << "the second area drew last";
	EXPECT_EQ(Probe->Draws, 2);
	OrvelBox Bounds;
	First->GetBounds(Bounds);
	// Measuring also puts the area's own time into the shared symbol, 300 here, and like drawing
	// it fires no action.
	EXPECT_EQ(Shared.Time, 300u);
	EXPECT_EQ(Log.size(), Fired);
}
