/*
 * Pins down what each kind number implies, how bounds, hits and position come out of an element's
 * visual, and how enumeration names map to numbers. The geometry test writes straight into a
 * visual and then asks the element, so the answers must follow the visual as it is at the call. It
 * goes on changing one placed element, so its steps depend on their order.
 */
#include "tests/ui/support/UiFixture.h"
#include "ui/element/ElementKind.h"
#include "ui/element/EnumNames.h"

#include <gtest/gtest.h>
#include <cmath>

TEST(UiElement, KindsAndWhatEachHas)
{
	// Kinds 14 and -1 lie just outside the 14 known kinds and answer no throughout. A kind without
	// an element class has visual kind -1, yet it can still be a symbol instance (3, 4, 12) or a
	// box (13), so the class alone does not decide the other two answers.
	const struct
	{
		INT Kind;
		bool HasClass;
		INT VisualKind;
		bool SymbolInstance;
		bool BoxKind;
	} Cases[] = {
		{0, true, 2, true, false},
		{1, true, 2, true, false},
		{2, true, 2, true, false},
		{3, false, -1, true, false},
		{4, false, -1, true, false},
		{5, true, 4, false, true},
		{6, true, 5, false, true},
		{7, false, -1, false, false},
		{8, true, 7, false, true},
		{9, true, 2, true, false},
		{10, true, 2, true, false},
		{11, true, 3, false, true},
		{12, false, -1, true, false},
		{13, false, -1, false, true},
		{14, false, -1, false, false},
		{-1, false, -1, false, false},
	};
	for (const auto& Case : Cases)
	{
		EXPECT_EQ(OrvelKindHasElementClass(Case.Kind), Case.HasClass) << Case.Kind;
		EXPECT_EQ(OrvelVisualKindOfElement(Case.Kind), Case.VisualKind) << Case.Kind;
		EXPECT_EQ(OrvelIsSymbolInstanceKind(Case.Kind), Case.SymbolInstance) << Case.Kind;
		EXPECT_EQ(OrvelIsBoxKind(Case.Kind), Case.BoxKind) << Case.Kind;
	}
}

TEST(UiElement, BoundsHitsAndAnchor)
{
	FUiScope Scope;
	// A box kind reports its unrotated box.
	OrvelElement* Image = MakeUiElement(ORVEL_KIND_RECTSHAPE);
	OrvelRectVisual* Rect = static_cast<OrvelRectVisual*>(Image->Visual);
	Rect->Box = {10, 30, 20, 60};
	Rect->Rotation = 45.0f;
	Rect->Pivot = {20, 40};
	OrvelBox Bounds;
	EXPECT_EQ(Image->GetBounds(Bounds), (OrvelBox{10, 30, 20, 60}));
	EXPECT_EQ(Image->GetAnchorPoint(), (OrvelPoint{20, 50}));
	delete Image;

	// A symbol-instance kind: local bounds moved, then scaled from the
	// top-left corner; rotation ignored.
	FUiTestElement Placed(ORVEL_KIND_AREAINST);
	OrvelTransformVisual* Transform = static_cast<OrvelTransformVisual*>(Placed.Visual);
	Placed.Local = {-10, 10, 0, 20};
	Transform->Position = {100, 200};
	Transform->ScaleX = 2.0f;
	Transform->ScaleY = 0.5f;
	Transform->Rotation = 30.0f;
	EXPECT_EQ(Placed.GetBounds(Bounds), (OrvelBox{90, 130, 200, 210}));
	// The local box is 20 wide: 20 x 1e9 does not fit, so the right edge stops at 32767, while the
	// bottom edge falls back to the top, 200.
	Transform->ScaleX = 1e9f;
	Transform->ScaleY = NAN;
	EXPECT_EQ(Placed.GetBounds(Bounds), (OrvelBox{90, 32767, 200, 200})) << "scaled bounds saturate, NaN gives 0";

	// Hits include the edges of the local box's width and height.
	Transform->Rotation = 0.0f;
	Transform->ScaleX = Transform->ScaleY = 1.0f;
	// Hits are measured from the position, not from the local left edge of -10: x runs from 100 to
	// 100 + 20.
	const struct
	{
		OrvelPoint Point;
		bool Hit;
	} Hits[] = {
		{{100, 200}, true},
		{{120, 220}, true},
		{{121, 220}, false},
		{{120, 221}, false},
		{{99, 200}, false},
	};
	for (const auto& Case : Hits)
		EXPECT_EQ(Placed.HitTest(Case.Point), Case.Hit) << Case.Point.X << "," << Case.Point.Y;
	Transform->ScaleX = 0.0f;
	EXPECT_FALSE(Placed.HitTest({100, 200})) << "a scale of 0 is hit nowhere";

	// MOVIE (no class) leaves the box as given.
	FUiTestElement Movie(ORVEL_KIND_MOVIE);
	// Filled beforehand, so that a write by GetBounds would show.
	Bounds = {1, 2, 3, 4};
	EXPECT_EQ(Movie.GetBounds(Bounds), (OrvelBox{1, 2, 3, 4}));

	// Position reaches the posed visual.
	OrvelElement* Box = MakeUiElement(ORVEL_KIND_PLACEHOLDER);
	Box->SetPosition({7, 8});
	EXPECT_EQ(Box->GetPosition(), (OrvelPoint{7, 8}));
	EXPECT_EQ(Box->GetBounds(Bounds), (OrvelBox{7, 27, 8, 28}));
	delete Box;
}

TEST(UiElement, EnumerationNames)
{
	// The answer is the name's index, case ignored; -1 covers unknown and null names alike.
	EXPECT_EQ(OrvelEnumNames::Lookup(ORVEL_ENUM_CURVES, "linear"), 1);
	EXPECT_EQ(OrvelEnumNames::Lookup(ORVEL_ENUM_CURVES, "CIRCLEDECEL"), 6);
	EXPECT_EQ(OrvelEnumNames::Lookup(ORVEL_ENUM_CURVES, "Bounce"), -1);
	EXPECT_EQ(OrvelEnumNames::Lookup(ORVEL_ENUM_TIME_MODES, "independent TIME"), 1);
	EXPECT_EQ(OrvelEnumNames::Lookup(ORVEL_ENUM_BLEND_MODES, "custom4"), 25);
	EXPECT_EQ(OrvelEnumNames::Lookup(ORVEL_ENUMERATIONS, "None"), -1);
	EXPECT_EQ(OrvelEnumNames::Lookup(ORVEL_ENUM_CURVES, nullptr), -1);
	EXPECT_EQ(OrvelEnumNames::Count(ORVEL_ENUM_ELEMENT_KINDS), 14);
	EXPECT_STREQ(OrvelEnumNames::Name(ORVEL_ENUM_VERTICAL_ALIGNMENT, 2), "BOTTOM");
}
