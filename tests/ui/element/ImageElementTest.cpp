/*
 * Checks image elements in natural-size mode, where the visual's box gives only the top-left
 * corner and the image's texel rectangle gives the size. The first test sets the element up
 * directly and also copies it; the second poses it through a page, an instance and two keyframes.
 * There the pose must use the natural size without writing it back into the stored keyframes.
 */
#include "tests/ui/support/UiFixture.h"
#include "ui/base/Image.h"
#include "ui/element/ElementKind.h"

#include <gtest/gtest.h>

namespace
{
	OrvelImageVisual* ImageVisualOf(OrvelElement* Element) { return static_cast<OrvelImageVisual*>(Element->Visual); }
}

TEST(UiImageElement, NaturalSizeBounds)
{
	FUiScope Scope;
	FUiTestImage Image;
	// The texel rectangle starts away from 0, so its corner and its size cannot be confused: 34 -
	// 2 and 36 - 4 give 32 by 32, and a box corner at 10 ends at 42.
	Image.TexelLeft = 2;
	Image.TexelTop = 4;
	Image.TexelRight = 34;
	Image.TexelBottom = 36;
	OrvelImageElement* Element = static_cast<OrvelImageElement*>(MakeUiElement(ORVEL_KIND_IMAGE));
	ImageVisualOf(Element)->Box = {10, 20, 10, 20};
	OrvelBox Bounds;
	EXPECT_EQ(Element->GetBounds(Bounds), (OrvelBox{10, 20, 10, 20}));
	ImageVisualOf(Element)->ImageFlags = OrvelImageVisual::FLAG_NATURAL_SIZE;
	EXPECT_EQ(Element->GetBounds(Bounds), (OrvelBox{10, 10, 10, 10})) << "without an image the natural size is 0 by 0";
	Element->Image = &Image;
	EXPECT_EQ(Element->GetBounds(Bounds), (OrvelBox{10, 42, 10, 42}));
	EXPECT_EQ(Element->GetLocalBounds(Bounds), (OrvelBox{2, 34, 4, 36}));
	EXPECT_TRUE(Element->HitTest({42, 42}));
	EXPECT_FALSE(Element->HitTest({43, 10}));

	OrvelImageElement* Copy = static_cast<OrvelImageElement*>(MakeUiElement(ORVEL_KIND_IMAGE));
	Element->BlendMode = 17;
	Element->SetSampling(0x13, 2);
	// The copy shares the image pointer. The image is a local of this test, so neither element's
	// delete may free it.
	Copy->CopyFrom(*Element);
	EXPECT_EQ(Copy->Image, &Image);
	EXPECT_EQ(Copy->BlendMode, 17);
	EXPECT_EQ(Copy->GetFirstSampling(), 3) << "4 bits kept";
	EXPECT_EQ(Copy->GetSecondSampling(), 2);
	EXPECT_EQ(ImageVisualOf(Copy)->Box, ImageVisualOf(Element)->Box);
	delete Copy;
	delete Element;
}

TEST(UiImageElement, NaturalSizeKeyframesInterpolateAsTheImagesSizeAndStayAsTheyWere)
{
	FUiScope Scope;
	FUiTestImage Image;
	Image.TexelRight = 32;
	Image.TexelBottom = 32;
	OrvelSymbol Page;
	OrvelImageElement* Element = static_cast<OrvelImageElement*>(MakeUiElement(ORVEL_KIND_IMAGE));
	Element->Image = &Image;
	OrvelInstance* Instance = new OrvelInstance(Element);
	Page.AddInstance(Instance);
	OrvelKeyframe* Natural = MakeUiKeyframe(ORVEL_VISUAL_IMAGE, 0);
	ImageVisualOf(Element)->ImageFlags = 0;
	OrvelImageVisual* From = static_cast<OrvelImageVisual*>(Natural->Visual);
	From->Box = {0, 5, 0, 5};
	From->ImageFlags = OrvelImageVisual::FLAG_NATURAL_SIZE | OrvelImageVisual::FLAG_MIRROR_X;
	From->TextureOffsetU = 0.0f;
	OrvelKeyframe* Sized = MakeUiKeyframe(ORVEL_VISUAL_IMAGE, 10);
	OrvelImageVisual* To = static_cast<OrvelImageVisual*>(Sized->Visual);
	To->Box = {100, 200, 0, 50};
	To->TextureOffsetU = 1.0f;
	Instance->AddKeyframe(Natural);
	Instance->AddKeyframe(Sized);

	// Halfway between the keyframes. The natural one counts as {0, 32, 0, 32}, so right is (32 +
	// 200) / 2 = 116 and bottom (32 + 50) / 2 = 41; its stored 5 would give 102 and 27.
	Page.SetTime(500, false);
	const OrvelImageVisual* Posed = ImageVisualOf(Element);
	EXPECT_EQ(Posed->Box, (OrvelBox{50, 116, 0, 41}));
	EXPECT_EQ(Posed->TextureOffsetU, 0.5f);
	// The natural-size flag is dropped because the box now holds the eased size; with the flag,
	// GetBounds would take the image's size again.
	EXPECT_EQ(Posed->ImageFlags, OrvelImageVisual::FLAG_MIRROR_X) << "the from keyframe's flags, as it interpolated";
	EXPECT_EQ(From->Box, (OrvelBox{0, 5, 0, 5}));
	EXPECT_EQ(From->ImageFlags, OrvelImageVisual::FLAG_NATURAL_SIZE | OrvelImageVisual::FLAG_MIRROR_X);
	EXPECT_EQ(To->Box, (OrvelBox{100, 200, 0, 50}));
	EXPECT_EQ(To->ImageFlags, 0);

	// Alone, a natural-size keyframe is copied, flag and all, and the
	// element's bounds follow the image.
	delete Instance->Keyframes->Items.back();
	// The items are raw pointers, so pop_back frees nothing; a deleted one must not stay for the
	// next SetTime.
	Instance->Keyframes->Items.pop_back();
	Page.SetTime(700, false);
	EXPECT_TRUE(Posed->IsNaturalSize());
	OrvelBox Bounds;
	EXPECT_EQ(Element->GetBounds(Bounds), (OrvelBox{0, 32, 0, 32}));
}
