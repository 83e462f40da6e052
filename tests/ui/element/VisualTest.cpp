#include "tests/ui/support/UiFixture.h"
#include "ui/element/ElementKind.h"
#include "core/base/BuildConfig.h"

#include <gtest/gtest.h>
#include <cmath>

TEST(UiVisual, DefaultsAndReset)
{
	OrvelTextVisual Text;
	OrvelRectVisual Rect;
	OrvelImageVisual Image;
	OrvelTransformVisual Transform;
	EXPECT_EQ(Text.GetKind(), ORVEL_VISUAL_TEXT);
	EXPECT_EQ(Rect.GetKind(), ORVEL_VISUAL_RECT);
	EXPECT_EQ(Image.GetKind(), ORVEL_VISUAL_IMAGE);
	EXPECT_EQ(Transform.GetKind(), ORVEL_VISUAL_TRANSFORM);
	EXPECT_EQ(OrvelScrollBoxVisual().GetKind(), ORVEL_VISUAL_BOX);

	Text.Colour = 1;
	Text.Rotation = 4.0f;
	Text.Box = {1, 2, 3, 4};
	Text.ScrollFraction = 0.5f;
	Text.LineHeight = 3;
	Text.FontHeight = 20.0f;
	Text.ShadowOffsetY = -2;
	Text.Reset();
	EXPECT_EQ(Text.Colour, 0xFFFFFFFFu);
	EXPECT_EQ(Text.Rotation, 0.0f);
	EXPECT_EQ(Text.Box, (OrvelBox{0, 20, 0, 20}));
	EXPECT_EQ(Text.ScrollFraction, 0.0f);
	EXPECT_EQ(Text.LineHeight, 10);
	EXPECT_EQ(Text.FontHeight, 10.0f);
	EXPECT_EQ(Text.ShadowColour, 0xFFFFFFFFu);
	EXPECT_EQ(Text.ShadowOffsetY, 0);

	Rect.BorderWidth = 9;
	Rect.Reset();
	EXPECT_EQ(Rect.BorderWidth, 1);
	Image.TextureScaleU = 3.0f;
	Image.ImageFlags = 7;
	Image.Reset();
	EXPECT_EQ(Image.TextureScaleU, 1.0f);
	EXPECT_EQ(Image.ImageFlags, 0);
	Transform.ScaleX = 0.0f;
	Transform.Position = {5, 6};
	Transform.Reset();
	EXPECT_EQ(Transform.ScaleX, 1.0f);
	EXPECT_EQ(Transform.Position, (OrvelPoint{0, 0}));
}

TEST(UiVisual, InterpolationEasesEachByteAndTruncates)
{
	FUiScope Scope;
	OrvelTextVisual From, To, Posed;
	From.Colour = 0x10FF0000;
	To.Colour = 0x30000001;
	From.Box = {0, 10, 0, 10};
	To.Box = {-3, 13, 1, 10};
	From.ShadowColour = 0xFF000000;
	To.ShadowColour = 0x00102030;
	From.ShadowOffsetX = 0;
	To.ShadowOffsetX = -3;
	From.FontHeight = 10.0f;
	To.FontHeight = 20.0f;
	OrvelKeyframePair Pair;
	Pair.Duration = 100;
	Pair.Elapsed = 50;
	Pair.From = &From;
	Pair.To = &To;
	Posed.Interpolate(Pair);
	// Each byte on its own: alpha 0x10 -> 0x30, red 0xFF -> 0, blue 0 -> 1.
	EXPECT_EQ(Posed.Colour, 0x207F0000u);
	EXPECT_EQ(Posed.Box, (OrvelBox{-1, 11, 0, 10})) << "integer fields truncate toward zero";
	EXPECT_EQ(Posed.ShadowOffsetX, -1);
	EXPECT_EQ(Posed.FontHeight, 15.0f);
	// The shadow's red, green and blue eased in place, its alpha the eased
	// colour's, whatever the keyframes store.
	EXPECT_EQ(Posed.ShadowColour, 0x20081018u);

	// A copy takes every field, base first.
	OrvelTextVisual Copy;
	Copy.CopyFrom(Posed);
	EXPECT_EQ(Copy.Colour, Posed.Colour);
	EXPECT_EQ(Copy.Box, Posed.Box);
	EXPECT_EQ(Copy.ShadowColour, Posed.ShadowColour);
	EXPECT_EQ(Copy.FontHeight, Posed.FontHeight);
}

TEST(UiVisual, ToLocalUndoesPositionRotationAndScale)
{
	const EBuildConfig Saved = BuildConfig;
	OrvelTransformVisual Visual;
	Visual.Position = {100, 50};
	Visual.ScaleX = 2.0f;
	Visual.ScaleY = 4.0f;
	OrvelPoint Point{120, 90};
	ASSERT_TRUE(Visual.ToLocal(Point));
	EXPECT_EQ(Point, (OrvelPoint{10, 10})) << "rotation exactly 0 skips the rotation step";

	// 90 degrees about the pivot (10, 0): the point (20, 0) of the holder
	// turns back by the single-precision factor. In double precision the
	// sine of that angle is just below 1, so -9.99999... truncates to -9;
	// the offline build's single-precision sine is 1.
	Visual.Position = {0, 0};
	Visual.ScaleX = Visual.ScaleY = 1.0f;
	Visual.Rotation = 90.0f;
	Visual.Pivot = {10, 0};
	const struct
	{
		EBuildConfig Config;
		OrvelPoint Expected;
	} Builds[] = {{BUILD_Online, {10, -9}}, {BUILD_Offline, {10, -10}}};
	for (const auto& Build : Builds)
	{
		BuildConfig = Build.Config;
		Point = {20, 0};
		ASSERT_TRUE(Visual.ToLocal(Point));
		EXPECT_EQ(Point, Build.Expected) << (INT)Build.Config;
	}
	BuildConfig = Saved;
	// However small, a rotation goes through the rotation and truncation:
	// (1000, 0) turned by -0.01 degrees is (999.99998, -0.17).
	Visual.Rotation = 0.01f;
	Visual.Pivot = {0, 0};
	Point = {1000, 0};
	ASSERT_TRUE(Visual.ToLocal(Point));
	EXPECT_EQ(Point, (OrvelPoint{999, 0}));

	// A scale of 0 or a value that is not finite has no local point.
	Visual.Rotation = 0.0f;
	Visual.ScaleX = 0.0f;
	Point = {0, 0};
	EXPECT_FALSE(Visual.ToLocal(Point));
	Visual.ScaleX = 1.0f;
	Visual.Rotation = NAN;
	EXPECT_FALSE(Visual.ToLocal(Point));

	OrvelBoxVisual Box;
	Box.Box = {10, 30, 20, 40};
	Point = {15, 20};
	ASSERT_TRUE(Box.ToLocal(Point));
	EXPECT_EQ(Point, (OrvelPoint{5, 0}));
	Box.SetPosition({-5, 100});
	EXPECT_EQ(Box.Box, (OrvelBox{-5, 15, 100, 120})) << "a box moves whole";
}
