/*
 * Drives symbols through time and checks which keyframe an instance lands on, the value its
 * element is posed with, the actions fired on the way and whether it is drawn. SetTime and Update
 * move the symbol's time; the instance then picks a keyframe, blends towards the next one and
 * remembers the index, and a change of index is what fires actions. The remaining tests cover
 * symbol bookkeeping, button states, fields packed into one word, and draw listeners.
 */
#include "tests/ui/support/UiFixture.h"
#include "ui/base/Listener.h"
#include "ui/element/ElementKind.h"

#include <gtest/gtest.h>
#include <string>
#include <vector>

namespace
{
	struct FTimelineKey
	{
		// Frames become time through the symbol's frame length of 100, so frame 10 starts at 1000.
		// The curve belongs to the step that leads to this keyframe, not to the one that leaves
		// it.
		INT Frame;
		INT Curve;
		SWORD X0;
		const char* Action; // null: none
		bool JumpsToStart;
	};

	// One step of the test: 's' sets the time (fire flag 1), 'u' updates by
	// a delta, 'p' sets playing (value 0 or 1), 'r' resets the pose.
	struct FTimelineStep
	{
		char Op;
		DWORD Value;
	};

	enum ETimelineKeys
	{
		// NO_VECTOR needs no code of its own: with no keyframes listed, AddKeyframe is never
		// called. EMPTY_VECTOR reserves room so that the vector exists but is empty.
		KEYS,
		NO_VECTOR,
		EMPTY_VECTOR
	};

	struct FTimelineCase
	{
		const char* Name;
		ETimelineKeys Keys;
		std::vector<FTimelineKey> Keyframes;
		std::vector<FTimelineStep> Steps;
		DWORD Time;
		INT Index;
		SWORD X0;
		const char* Log;
		INT Draws;
	};

	std::string JoinTimelineLog(const std::vector<std::string>& Log)
	{
		std::string Out;
		for (const std::string& Entry : Log)
			Out += (Out.empty() ? "" : " ") + Entry;
		return Out;
	}
}

TEST(UiTimeline, PosedTimelines)
{
	FUiScope Scope;
	// At time 300 between frames 0 and 10 the fraction is 0.3, so X0 runs from 0 to 30. An action
	// logs the time of its own keyframe, not the end of the step: updating by 350 logs b@100,
	// c@200 and d@300. If b jumps to the start, a@0 follows, the rest of the step is dropped and
	// the time stays 0. A new instance already has index 0, so setting time 0 fires nothing until
	// ResetPose.
	const FTimelineCase Cases[] = {
		{"a symbol not playing keeps its time; its instances are posed for it", KEYS, {{0, 1, 0, nullptr, false}, {10, 1, 100, nullptr, false}},
			{{'s', 300}, {'p', 0}, {'u', 50}}, 300, 0, 30, "", 1},
		{"a playing symbol moves on", KEYS, {{0, 1, 0, nullptr, false}, {10, 1, 100, nullptr, false}},
			{{'s', 300}, {'u', 50}}, 350, 0, 35, "", 1},
		{"one keyframe is always copied", KEYS, {{5, 1, 42, nullptr, false}},
			{{'s', 0}, {'u', 900}}, 900, 0, 42, "", 1},
		{"no keyframe vector: never posed, drawn at the element's values", NO_VECTOR, {},
			{{'s', 500}, {'u', 40}}, 540, 0, 0, "", 1},
		{"an empty keyframe vector: index -1, not drawn", EMPTY_VECTOR, {},
			{{'s', 500}}, 500, -1, 0, "", 0},
		{"before the first keyframe: keyframe 0 at fraction 0", KEYS, {{5, 1, 10, nullptr, false}, {10, 1, 60, nullptr, false}},
			{{'s', 200}}, 200, 0, 10, "", 1},
		{"a None step holds until the next keyframe's start", KEYS, {{0, 1, 0, nullptr, false}, {10, 0, 100, nullptr, false}},
			{{'s', 999}}, 999, 0, 0, "", 1},
		{"a None step jumps at the next keyframe's start", KEYS, {{0, 1, 0, nullptr, false}, {10, 0, 100, nullptr, false}},
			{{'s', 1000}}, 1000, 1, 100, "", 1},
		{"an equal frame goes after its peers", KEYS, {{3, 1, 1, nullptr, false}, {3, 1, 2, nullptr, false}},
			{{'s', 300}}, 300, 1, 2, "", 1},
		{"steps of one frame fire each keyframe once", KEYS, {{0, 1, 0, "a", false}, {1, 1, 10, "b", false}, {2, 1, 20, "c", false}},
			{{'s', 0}, {'u', 100}, {'u', 50}, {'u', 50}}, 200, 2, 20, "b@100 c@200", 1},
		{"a long step fires every keyframe passed, in order", KEYS, {{0, 1, 0, "a", false}, {1, 1, 10, "b", false}, {2, 1, 20, "c", false}, {3, 1, 30, "d", false}},
			{{'s', 0}, {'u', 350}}, 350, 3, 30, "b@100 c@200 d@300", 1},
		{"an action that jumps the timeline stops the rest", KEYS, {{0, 1, 0, "a", false}, {1, 1, 10, "b", true}, {2, 1, 20, "c", false}, {3, 1, 30, "d", false}},
			{{'s', 0}, {'u', 350}}, 0, 0, 0, "b@100 a@0", 1},
		{"a reset pose fires the keyframe it lands on", KEYS, {{0, 1, 0, "a", false}, {5, 1, 50, "b", false}},
			{{'s', 0}, {'r', 0}, {'s', 0}}, 0, 0, 0, "a@0", 1},
		{"landing on the same keyframe fires nothing", KEYS, {{0, 1, 0, "a", false}, {5, 1, 50, "b", false}},
			{{'s', 100}, {'s', 200}}, 200, 0, 20, "", 1},
	};
	for (const FTimelineCase& Case : Cases)
	{
		SCOPED_TRACE(Case.Name);
		std::vector<std::string> Log;
		OrvelSymbol Symbol;
		FUiTestElement* Element = new FUiTestElement(ORVEL_KIND_PLACEHOLDER);
		// A known start value lets the cases that never pose the element expect X0 to be 0.
		static_cast<OrvelBoxVisual*>(Element->Visual)->Box.X0 = 0;
		OrvelInstance* Instance = new OrvelInstance(Element);
		Symbol.AddInstance(Instance);
		if (Case.Keys == EMPTY_VECTOR)
			Instance->ReserveKeyframes(2);
		for (const FTimelineKey& Key : Case.Keyframes)
		{
			OrvelKeyframe* Keyframe = MakeUiKeyframe(ORVEL_VISUAL_BOX, Key.Frame, Key.Curve);
			static_cast<OrvelBoxVisual*>(Keyframe->Visual)->Box.X0 = Key.X0;
			if (Key.Action)
			{
				// The action writes into Log, which is declared before Symbol and so outlives the
				// keyframes that hold it.
				FUiLogAction* Action = new FUiLogAction(Log, Key.Action);
				if (Key.JumpsToStart)
					Action->JumpSymbol = &Symbol;
				Keyframe->AddAction(Action);
			}
			Instance->AddKeyframe(Keyframe);
		}
		for (const FTimelineStep& Step : Case.Steps)
		{
			if (Step.Op == 's')
				Symbol.SetTime(Step.Value, true);
			else if (Step.Op == 'u')
				Symbol.Update(Step.Value);
			else if (Step.Op == 'p')
				Symbol.SetPlaying(Step.Value != 0);
			else
				Instance->ResetPose();
		}
		Symbol.Draw();
		EXPECT_EQ(Symbol.Time, Case.Time);
		EXPECT_EQ(Instance->GetKeyframeIndex(), Case.Index);
		EXPECT_EQ(static_cast<OrvelBoxVisual*>(Element->Visual)->Box.X0, Case.X0);
		EXPECT_EQ(JoinTimelineLog(Log), Case.Log);
		EXPECT_EQ(Element->Draws, Case.Draws);
	}
}

TEST(UiTimeline, SymbolOperations)
{
	FUiScope Scope;
	OrvelSymbol Symbol;
	EXPECT_EQ(Symbol.FrameLength, 100);
	EXPECT_TRUE(Symbol.IsPlaying());
	EXPECT_TRUE(Symbol.IsVisible());
	FUiTestElement* First = new FUiTestElement(ORVEL_KIND_PLACEHOLDER);
	FUiTestElement* Second = new FUiTestElement(ORVEL_KIND_RECTSHAPE);
	OrvelInstance* A = new OrvelInstance(First);
	OrvelInstance* B = new OrvelInstance(Second);
	A->Id = 7;
	B->Id = 7;
	Symbol.AddInstance(A);
	EXPECT_EQ(Symbol.Instances.capacity(), 1u);
	Symbol.AddInstance(B);
	EXPECT_EQ(Symbol.Instances.capacity(), 2u) << "grows to size + max(size, 1)";
	// Both instances have id 7, and the one added first is found.
	EXPECT_EQ(Symbol.FindInstance(7), A);
	EXPECT_EQ(Symbol.FindInstance(8), nullptr);

	// Playing changes reach the elements only when the flag changes.
	Symbol.SetPlaying(true);
	EXPECT_EQ(First->PlayingChanges, 0);
	Symbol.SetPlaying(false);
	Symbol.SetPlaying(false);
	EXPECT_EQ(First->PlayingChanges, 1);
	EXPECT_EQ(Second->PlayingChanges, 1);

	// Bounds include the origin: both boxes lie at positive coordinates.
	static_cast<OrvelBoxVisual*>(First->Visual)->Box = {10, 30, 5, 25};
	static_cast<OrvelBoxVisual*>(Second->Visual)->Box = {40, 50, 60, 70};
	B->SetVisible(false);
	OrvelBox Bounds;
	Symbol.GetBounds(Bounds);
	// The boxes start at 10 and 5, yet the result starts at 0,0. Its far corner, 50,70, comes from
	// the hidden instance.
	EXPECT_EQ(Bounds, (OrvelBox{0, 50, 0, 70})) << "invisible instances count too";

	Symbol.SetVisible(false, false);
	EXPECT_TRUE(A->IsVisible());
	Symbol.Draw();
	EXPECT_EQ(First->Draws, 0);
	// The second argument passes the change on to the instances, so B, hidden on its own above, is
	// shown again.
	Symbol.SetVisible(true, true);
	EXPECT_TRUE(B->IsVisible());

	EXPECT_EQ(Symbol.IndexOfInstance(B), 1);
	// Removal hands the instance back to the caller, which is why B is deleted at the end. A
	// second removal finds nothing and returns null.
	EXPECT_EQ(Symbol.RemoveInstance(B), B);
	EXPECT_EQ(Symbol.RemoveInstance(B), nullptr);
	EXPECT_EQ(Symbol.IndexOfInstance(B), -1);
	delete B;
}

TEST(UiTimeline, ButtonStatesAndThePackedWords)
{
	FUiScope Scope;
	OrvelButtonSymbol Button;
	EXPECT_EQ(Button.GetType(), ORVEL_SYMBOL_BUTTON);
	ASSERT_EQ(Button.StateFrames.size(), 5u);
	EXPECT_EQ(Button.StateFrames[4], 40u);
	Button.SetPlaying(false);
	Button.GotoState(ORVEL_STATE_SELECTED, false, true);
	// The selected state begins at frame 30, and 30 x 100 = 3000. Reaching a new time also starts
	// the stopped button, while a state number outside the five leaves the time alone.
	EXPECT_EQ(Button.Time, 3000u);
	EXPECT_TRUE(Button.IsPlaying());
	Button.SetPlaying(false);
	Button.GotoState(ORVEL_STATE_SELECTED, false, true);
	EXPECT_FALSE(Button.IsPlaying()) << "the same time does not start it";
	Button.GotoState(9, false, true);
	EXPECT_EQ(Button.Time, 3000u);

	OrvelInstance Instance;
	EXPECT_EQ(Instance.GetKeyframeIndex(), 0);
	EXPECT_TRUE(Instance.IsVisible());
	EXPECT_FALSE(Instance.IsUnique());
	Instance.ResetPose();
	// The low 12 bits hold the keyframe index as a signed number, so 0xFFE reads back as -2. That
	// value differs from a real index and from the -1 of an empty vector, which lets the next
	// landing fire its actions. Mask mode and the unique flag must leave these bits unchanged.
	EXPECT_EQ(Instance.State & 0xFFF, 0xFFEu);
	EXPECT_EQ(Instance.GetKeyframeIndex(), -2);
	Instance.SetMaskMode(-3);
	Instance.SetUnique(true);
	EXPECT_EQ(Instance.GetMaskMode(), -3);
	EXPECT_EQ(Instance.GetKeyframeIndex(), -2);
	EXPECT_TRUE(Instance.IsVisible());
	EXPECT_TRUE(Instance.IsUnique());

	OrvelKeyframe Keyframe;
	Keyframe.SetFrame(-5);
	Keyframe.SetCurve(-8);
	EXPECT_EQ(Keyframe.GetFrame(), -5);
	EXPECT_EQ(Keyframe.GetCurve(), -8);
	Keyframe.SetFrame(2047);
	// A large frame after a negative one shows that the field is rewritten in full and that the
	// negative curve beside it survives.
	EXPECT_EQ(Keyframe.GetFrame(), 2047);
	EXPECT_EQ(Keyframe.GetCurve(), -8);
}

namespace
{
	class FDrawLog : public OrvelDrawListener
	{
	public:
		FDrawLog(std::string& InLog, char InName, INT InAnswer) : Log(InLog),
																  Name(InName),
																  Answer(InAnswer) {}
		// Writing from the destructor makes the deletion of a listener visible, so the string must
		// outlive the instance that owns it.
		~FDrawLog() override { Log += '~'; }
		INT OnDraw(OrvelInstance*) override
		{
			Log += Name;
			return Answer;
		}
		std::string& Log;
		char Name;
		INT Answer;
	};
}

TEST(UiTimeline, DrawingAnInstance)
{
	FUiScope Scope;
	std::string Log;
	FUiTestElement* Element = new FUiTestElement(ORVEL_KIND_PLACEHOLDER);
	OrvelInstance* Instance = new OrvelInstance(Element);
	Instance->AddDrawListener(new FDrawLog(Log, 'a', 0));
	Instance->AddDrawListener(new FDrawLog(Log, 'b', 1));
	Instance->SetMaskMode(ORVEL_MASK_SETMASK);
	Instance->Draw();
	// Listener b was added last and answers 1, so a is not asked. An answer of 0 would have passed
	// the question on.
	EXPECT_EQ(Log, "b") << "the last added answers first and ends the asking";
	EXPECT_EQ(Element->Draws, 1) << "a listener's answer never stops the element";
	EXPECT_EQ(GetDrawContext()->GetMaskMode(), ORVEL_MASK_SETMASK);
	Instance->SetVisible(false);
	Instance->Draw();
	EXPECT_EQ(Element->Draws, 1);
	delete Instance;
	// The two marks show that the instance deletes its listeners. No second b appears, so a hidden
	// instance does not ask them at all.
	EXPECT_EQ(Log, "b~~");
}
