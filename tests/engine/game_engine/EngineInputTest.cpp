// The engine's input state machine: a viewport's per-frame button states
// become presses, holds, releases, taps and long presses, in order, under a
// clock the test advances by each frame's delta.
#include "core/base/CoreGlobals.h"
#include "engine/game_engine/EngineNames.h"
#include "tests/engine/framework/InputFixture.h"
#include "tests/engine/game_engine/EngineTestEngine.h"

#include <gtest/gtest.h>
#include <string>
#include <vector>

namespace
{
	// One key event as the client received it; the expected lists below are written in the same
	// order of members: time, key, action, delta.
	struct EngineInputEvent
	{
		FLOAT Time;
		INT Key;
		INT Action;
		FLOAT Delta;
		// Exact float comparison is sound here because the test frames use deltas of 0.125, 0.25
		// and 0.5, whose sums a FLOAT holds without rounding.
		bool operator==(const EngineInputEvent& Other) const
		{
			return Time == Other.Time && Key == Other.Key && Action == Other.Action && Delta == Other.Delta;
		}
	};

	// Text for failure messages only, since gtest cannot print the struct's members by itself.
	std::string EngineInputText(const std::vector<EngineInputEvent>& Events)
	{
		std::string Text;
		for (const auto& E : Events)
			Text += "(" + std::to_string(E.Time) + " " + std::to_string(E.Key) + " " + std::to_string(E.Action) + " " + std::to_string(E.Delta) + ") ";
		return Text;
	}

	// The client's interaction master as the engine reaches it: records
	// every key event at the clock's time; takes them when Takes is set.
	struct EngineInputClient : public FInputTestClient
	{
		// Run advances this before it sends a frame's keys, so all events of one frame carry the
		// same time.
		FLOAT Clock = 0.f;
		// The answer given for key events and typed characters. With false the event is still
		// recorded, but the engine is told that no interaction took it.
		bool Takes = true;
		std::vector<EngineInputEvent> Events;
		std::vector<std::string> Calls;
		// A null Input stands for a viewport that has no input object; one test clears the member
		// for this.
		UObject* GetViewportInput(UObject* Viewport) override { return Viewport ? Input : nullptr; }
		UBOOL ProcessKeyType(UObject* Viewport, BYTE Key, TCHAR Character) override
		{
			(void)Viewport;
			Calls.push_back("type " + std::to_string(Key) + " " + std::string(1, Character));
			return Takes;
		}
		// Claims just CLIENTONLY. Any other command is recorded and handed back to the engine,
		// which is how FLUSH can show up first as an exec call and then as a flush.
		UBOOL ExecClient(const TCHAR* Cmd, FOutputDevice& Ar) override
		{
			(void)Ar;
			Calls.push_back(std::string("exec ") + Cmd);
			return std::string(Cmd) == "CLIENTONLY";
		}
		void FlushClient() override { Calls.push_back("flush"); }
		void UpdateGamma() override { Calls.push_back("gamma"); }
		void RestoreGamma() override { Calls.push_back("restore gamma"); }
		UBOOL ProcessKeyEvent(UObject* Viewport, BYTE Key, BYTE Action, FLOAT Delta) override
		{
			(void)Viewport;
			Events.push_back({Clock, Key, Action, Delta});
			return Takes;
		}
	};

	class EngineInputTest : public InputTest
	{
	protected:
		EngineInputClient Recorder;
		UEngineTestEngine* Engine = nullptr;

		// The order matters: MakeInput has to run before Input is copied into the recorder, and
		// the recorder is linked as the client before any event is sent.
		void SetUp() override
		{
			InputTest::SetUp();
			// Key code 138 (EIKey) is the one this binding answers to: an untaken press of it ends
			// in the script call Jump.
			MakeInput("[Engine.Input]\nJoy1Cross=Jump\n");
			Recorder.Actor = Player;
			Recorder.Input = Input;
			SetClientLink(&Recorder);
			UEngine::GetClassObject();
			Engine = NewEngineTestEngine();
			ASSERT_NE(Engine, nullptr);
			// The engine refuses input while this is 0, so every test starts with it set; one test
			// clears it again to check that refusal.
			EngineRunning = 1;
		}
		// One frame of the viewport: every listed key down or up.
		struct Frame
		{
			// Seconds since the previous frame, used both to move the clock and as the delta
			// passed to the engine.
			FLOAT Delta;
			std::vector<std::pair<INT, bool>> Keys;
		};
		// Plays the frames in order and returns one answer per listed key, not per frame. A key
		// left out of a frame sends nothing at all, so a button that is up must be listed as up.
		// The clock is not reset here; a second call goes on from the time the first one reached.
		std::vector<UBOOL> Run(const std::vector<Frame>& Frames)
		{
			std::vector<UBOOL> Results;
			for (const Frame& F : Frames)
			{
				Recorder.Clock += F.Delta;
				for (const auto& [Key, Down] : F.Keys)
					Results.push_back(Engine->InputEvent(Viewport, (BYTE)Key, Down ? UEngine::ACTION_ButtonDown : UEngine::ACTION_ButtonUp, F.Delta));
			}
			return Results;
		}
	};

	constexpr INT EIKey = 138;
	constexpr INT EIOther = 147;
	// Two steps (0.25) stay within the long press threshold and three (0.375) pass it, which the
	// expected events below depend on.
	constexpr FLOAT EIStep = 0.125f;
	constexpr INT Press = UEngine::ACTION_Press, Hold = UEngine::ACTION_Hold, Release = UEngine::ACTION_Release,
				  Tap = UEngine::ACTION_Tap, Long = UEngine::ACTION_LongPress;
}

TEST_F(EngineInputTest, ButtonFramesBecomeTheEventsInOrder)
{
	using Keys = std::vector<std::pair<INT, bool>>;
	// Shorthands for frames that list EIKey alone.
	const Keys Down = {{EIKey, true}}, Up = {{EIKey, false}};
	struct
	{
		const char* Label;
		std::vector<Frame> Frames;
		// Tap and long press carry a delta of 1, while press, hold and release carry the frame's
		// own. In the first case the held time grows 0.125, 0.25, 0.375, so the long press comes
		// in the third frame, just before its hold. A first frame of 0.5 passes the threshold at
		// once, hence a long press before the press itself.
		std::vector<EngineInputEvent> Events;
	} const Cases[] = {
		{"held past the threshold: one long press before that frame's hold, no tap",
			{{EIStep, Down}, {EIStep, Down}, {EIStep, Down}, {EIStep, Down}, {EIStep, Down}, {EIStep, Up}},
			{{0.125f, EIKey, Press, EIStep}, {0.25f, EIKey, Hold, EIStep}, {0.375f, EIKey, Long, 1.f}, {0.375f, EIKey, Hold, EIStep},
				{0.5f, EIKey, Hold, EIStep}, {0.625f, EIKey, Hold, EIStep}, {0.75f, EIKey, Release, EIStep}}},
		{"let go within the threshold: the tap before the release",
			{{EIStep, Down}, {EIStep, Down}, {EIStep, Up}},
			{{0.125f, EIKey, Press, EIStep}, {0.25f, EIKey, Hold, EIStep}, {0.375f, EIKey, Tap, 1.f}, {0.375f, EIKey, Release, EIStep}}},
		{"up frames of a button never pressed give nothing",
			{{EIStep, Up}, {EIStep, Up}},
			{}},
		{"one long frame: the long press goes out ahead of the press",
			{{0.5f, Down}, {EIStep, Up}},
			{{0.5f, EIKey, Long, 1.f}, {0.5f, EIKey, Press, 0.5f}, {0.625f, EIKey, Release, EIStep}}},
		{"the held time starts again after a release",
			{{0.25f, Down}, {EIStep, Up}, {EIStep, Down}, {EIStep, Down}, {EIStep, Down}},
			{{0.25f, EIKey, Press, 0.25f}, {0.375f, EIKey, Tap, 1.f}, {0.375f, EIKey, Release, EIStep}, {0.5f, EIKey, Press, EIStep},
				{0.625f, EIKey, Hold, EIStep}, {0.75f, EIKey, Long, 1.f}, {0.75f, EIKey, Hold, EIStep}}},
		{"two buttons keep their own pressed bytes and held times",
			{{0.25f, {{EIKey, true}, {EIOther, false}}}, {0.25f, {{EIKey, true}, {EIOther, true}}}, {EIStep, {{EIKey, false}, {EIOther, false}}}},
			{{0.25f, EIKey, Press, 0.25f}, {0.5f, EIKey, Long, 1.f}, {0.5f, EIKey, Hold, 0.25f}, {0.5f, EIOther, Press, 0.25f},
				{0.625f, EIKey, Release, EIStep}, {0.625f, EIOther, Tap, 1.f}, {0.625f, EIOther, Release, EIStep}}},
	};
	for (const auto& C : Cases)
	{
		SCOPED_TRACE(C.Label);
		Recorder.Events.clear();
		Recorder.Clock = 0.f;
		// All cases share one input object, so pressed bytes and held times are cleared between
		// them; time left from an earlier case would bring the long press forward.
		Input->ClearInputState();
		for (FLOAT& Held : Input->KeyHoldTime)
			Held = 0.f;
		Run(C.Frames);
		EXPECT_EQ(Recorder.Events, C.Events) << EngineInputText(Recorder.Events);
	}
}

TEST_F(EngineInputTest, AnUpWithNothingPressedIsRefused)
{
	Recorder.Takes = true;
	// The recorder would take anything, so the first 0 comes from the engine: that up has no press
	// before it. The last up ends a real press and answers 1.
	const std::vector<UBOOL> Results = Run({{EIStep, {{EIKey, false}}}, {EIStep, {{EIKey, true}}}, {EIStep, {{EIKey, false}}}});
	EXPECT_EQ(Results, (std::vector<UBOOL>{0, 1, 1}));
}

TEST_F(EngineInputTest, EventsBeforeTheEngineRunsAreRefused)
{
	EngineRunning = 0;
	EXPECT_FALSE(Engine->InputEvent(Viewport, EIKey, UEngine::ACTION_ButtonDown, EIStep));
	EXPECT_FALSE(Engine->KeyType(Viewport, 'a', 'a'));
	EXPECT_TRUE(Recorder.Events.empty());
	// The table is indexed from the first pad key, not by the raw key code. A refused down must
	// not leave the button marked as pressed, or the next up would count as a release.
	EXPECT_EQ(Input->ButtonHeld[EIKey - UEngine::FirstPadKey], 0);
}

TEST_F(EngineInputTest, AnEventNoInteractionTakesRunsTheKeyBinding)
{
	Recorder.Takes = false;
	Run({{EIStep, {{EIKey, true}}}});
	// One frame of 0.125 is below the threshold, so only the press goes out and Jump is called
	// once.
	EXPECT_EQ(ScriptCalls(), (std::vector<std::string>{"Jump"}));
}

TEST_F(EngineInputTest, MenuFocusTurnsFramesIntoPlainPressesAndReleases)
{
	Player->MenuInputFocus = 1;
	Recorder.Takes = false;
	// Held well past the threshold, then let go: the filter passes the first
	// down as a press and the first up as a release; no tap, no long press,
	// and the key binding is never run.
	const std::vector<UBOOL> Results = Run({{EIStep, {{EIKey, true}}}, {0.5f, {{EIKey, true}}}, {EIStep, {{EIKey, false}}}, {EIStep, {{EIKey, false}}}});
	// Two zeros come from the recorder, which declines the press and the release; the other two
	// belong to repeated frames that never reach it.
	EXPECT_EQ(Results, (std::vector<UBOOL>{0, 0, 0, 0}));
	// The clock reads 0.125, 0.625, 0.75 and 0.875 over the four frames. The repeated down at
	// 0.625 and the repeated up at 0.875 leave no event.
	const std::vector<EngineInputEvent> Expected = {{0.125f, EIKey, Press, EIStep}, {0.75f, EIKey, Release, EIStep}};
	EXPECT_EQ(Recorder.Events, Expected) << EngineInputText(Recorder.Events);
	EXPECT_TRUE(ScriptCalls().empty());
	// Taken by an interaction, the same events answer true.
	Recorder.Takes = true;
	Recorder.Events.clear();
	EXPECT_EQ(Run({{EIStep, {{EIKey, true}}}, {EIStep, {{EIKey, false}}}}), (std::vector<UBOOL>{1, 1}));
}

TEST_F(EngineInputTest, KeysWithoutButtonStateAreRefused)
{
	// Code 255 lies past the held-time table; a viewport without an input
	// object keeps no button state. Neither reaches an interaction.
	EXPECT_FALSE(Engine->InputEvent(Viewport, 255, UEngine::ACTION_ButtonDown, EIStep));
	EXPECT_FALSE(Engine->InputEvent(Viewport, 255, UEngine::ACTION_ButtonUp, EIStep));
	// GetViewportInput now answers null for the same viewport that worked in the other tests.
	Recorder.Input = nullptr;
	EXPECT_FALSE(Engine->InputEvent(Viewport, EIKey, UEngine::ACTION_ButtonDown, EIStep));
	EXPECT_TRUE(Recorder.Events.empty());
	// Ordinary actions still reach the interactions.
	EXPECT_TRUE(Engine->InputEvent(Viewport, EIKey, UEngine::ACTION_Press, EIStep));
	// Exactly one event: the plain press needs no button state, and the refused button frames
	// before it added nothing.
	EXPECT_EQ(Recorder.Events.size(), 1u);
}

TEST_F(EngineInputTest, TheClientTakesCharactersCommandsFlushesAndGamma)
{
	Recorder.Takes = true;
	EXPECT_TRUE(Engine->KeyType(Viewport, 'a', 'a'));
	Recorder.Takes = false;
	EXPECT_FALSE(Engine->KeyType(Viewport, 'b', 'b'));
	FCollectingDevice Output;
	EXPECT_TRUE(Engine->Exec("CLIENTONLY", Output));
	EXPECT_TRUE(Engine->Exec("FLUSH", Output));
	Engine->UpdateGamma();
	Engine->RestoreGamma();
	// 97 and 98 are the codes of 'a' and 'b'. FLUSH is offered to the client first and only then
	// carried out by the engine, so "exec FLUSH" stands before "flush"; CLIENTONLY stops at the
	// client.
	const std::vector<std::string> Expected = {"type 97 a", "type 98 b", "exec CLIENTONLY", "exec FLUSH", "flush", "gamma", "restore gamma"};
	EXPECT_EQ(Recorder.Calls, Expected);
	EXPECT_STREQ(*Output.Text, "Flushed engine caches\n");
}
