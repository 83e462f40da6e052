/*
 * Checks the drawing state that is carried through a frame: mask modes with the depth values they
 * step, and the stacks of colours and overrides that grow on entering an area and shrink on
 * leaving it. Floats are compared exactly, so expected values repeat the arithmetic instead of
 * giving its rounded result.
 */
#include "ui/base/DrawContext.h"

#include <gtest/gtest.h>

TEST(UiDrawContext, ConstructionAndFrameStart)
{
	OrvelDrawContext Context;
	EXPECT_EQ(Context.DesignWidth, 640);
	EXPECT_EQ(Context.DesignHeight, 480);
	EXPECT_EQ(Context.GetTextOverride(), nullptr);
	EXPECT_EQ(Context.GetImageOverride(), nullptr);
	for (INT Level = 0; Level < ORVEL_DRAW_LEVELS; Level++)
		for (INT C = 0; C < 4; C++)
			EXPECT_EQ(Context.Colours[Level][C], 1.0f);
	for (INT Cache : Context.HostCaches)
		EXPECT_EQ(Cache, -1);

	// The mask mode, a cache and Changed are moved off the values checked below, so that
	// StartFrame has to set them.
	Context.SetMaskMode(ORVEL_MASK_SETMASK);
	Context.HostCaches[1] = 5;
	Context.Changed = 0;
	Context.StartFrame();
	EXPECT_EQ(Context.DepthValue, 1.0f);
	EXPECT_EQ(Context.PreviousDepthValue, 1.0f);
	EXPECT_EQ(Context.DepthStep, 0.01f);
	EXPECT_EQ(Context.GetMaskMode(), ORVEL_MASK_NOMASK);
	EXPECT_EQ(Context.HostCaches[1], -1);
	EXPECT_EQ(Context.Changed, 1);
}

TEST(UiDrawContext, MaskModesAndDepthValues)
{
	OrvelDrawContext Context;
	// The two "nothing" cases: the same mode, and USEMASK over NOMASK.
	Context.SetMaskMode(ORVEL_MASK_NOMASK);
	Context.SetMaskMode(ORVEL_MASK_USEMASK);
	EXPECT_EQ(Context.GetMaskMode(), ORVEL_MASK_NOMASK);
	EXPECT_EQ(Context.DepthValue, 1.0f);

	Context.SetMaskMode(ORVEL_MASK_SETMASK);
	EXPECT_EQ(Context.GetMaskMode(), ORVEL_MASK_SETMASK);
	EXPECT_EQ(Context.GetPreviousMaskMode(), ORVEL_MASK_NOMASK);
	EXPECT_EQ(Context.PreviousDepthValue, 1.0f);
	// Kept as a subtraction because 0.99f may differ from it in the last bit.
	EXPECT_EQ(Context.DepthValue, 1.0f - 0.01f);
	Context.SetMaskMode(ORVEL_MASK_USEMASK);
	EXPECT_EQ(Context.GetMaskMode(), ORVEL_MASK_USEMASK);
	EXPECT_EQ(Context.GetPreviousMaskMode(), ORVEL_MASK_SETMASK);

	// Entering an area under USEMASK: the depth value saved and set to the
	// previous one, the step ten times smaller, the mode carried down.
	const float Before = Context.DepthValue;
	ASSERT_TRUE(Context.PushColour());
	EXPECT_EQ(Context.Depth, 1);
	EXPECT_EQ(Context.DepthStep, 0.01f * 0.1f);
	EXPECT_EQ(Context.DepthValue, 1.0f);
	EXPECT_EQ(Context.GetMaskMode(), ORVEL_MASK_USEMASK);
	EXPECT_EQ(Context.GetPreviousMaskMode(), ORVEL_MASK_NOMASK);
	Context.PopColour();
	EXPECT_EQ(Context.Depth, 0);
	// Multiplied on the way in and divided on the way out, which need not give exactly 0.01f
	// again.
	EXPECT_EQ(Context.DepthStep, 0.01f * 0.1f / 0.1f);
	EXPECT_EQ(Context.DepthValue, Before);
	EXPECT_EQ(Context.PreviousDepthValue, 1.0f);
}

TEST(UiDrawContext, StacksStopAtTheirLastEntry)
{
	OrvelDrawContext Context;
	INT Levels = 0;
	while (Context.CanNest())
	{
		// While CanNest answers true, all three stacks must still have room.
		ASSERT_TRUE(Context.PushColour());
		ASSERT_TRUE(Context.PushColourEntry(0x80FFFFFF));
		ASSERT_TRUE(Context.PushOverrides());
		Levels++;
	}
	// Entry 0 is there from the start, so one push fewer than there are levels fits.
	EXPECT_EQ(Levels, ORVEL_DRAW_LEVELS - 1);
	EXPECT_FALSE(Context.PushColour());
	EXPECT_FALSE(Context.PushColourEntry(0));
	EXPECT_FALSE(Context.PushOverrides());
	EXPECT_EQ(Context.Depth, ORVEL_DRAW_LEVELS - 1);
	EXPECT_EQ(Context.ColourTop, ORVEL_DRAW_LEVELS - 1);

	// Entry 0 stays the page's: nothing replaces its null override, and
	// popping past it stops there.
	for (INT I = 0; I < ORVEL_DRAW_LEVELS + 2; I++)
	{
		// Runs three times more often than there were pushes, to try popping past entry 0 on every
		// stack.
		Context.PopOverrides();
		Context.PopColourEntry();
		Context.PopColour();
	}
	static const OrvelWideString Text(u"x");
	Context.SetTextOverride(&Text);
	EXPECT_EQ(Context.GetTextOverride(), nullptr);
	EXPECT_EQ(Context.ColourTop, 0);
	EXPECT_EQ(Context.Depth, 0);
	// The entries pushed as 0x80FFFFFF must leave no trace: the component is 1.0 again, as after
	// construction.
	EXPECT_EQ(Context.GetColour()[3], 1.0f);
}
