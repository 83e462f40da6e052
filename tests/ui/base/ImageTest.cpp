#include "tests/ui/support/UiFixture.h"

#include <gtest/gtest.h>

TEST(UiImage, TextureCoordinatesOfItsRectangle)
{
	FUiTestImage Image;
	Image.TexelLeft = 16;
	Image.TexelRight = 48;
	Image.TexelTop = 8;
	Image.TexelBottom = 24;
	Image.TextureWidth = 64;
	Image.TextureHeight = 32;
	EXPECT_FLOAT_EQ(Image.GetUSpan(), 0.5f);
	EXPECT_FLOAT_EQ(Image.GetVSpan(), 0.5f);
	EXPECT_FLOAT_EQ(Image.GetU0(), 0.25f);
	EXPECT_FLOAT_EQ(Image.GetV0(), 0.25f);

	// A texture that did not load has no size: 0, not a division by 0.
	Image.TextureWidth = 0;
	Image.TextureHeight = 0;
	EXPECT_EQ(Image.GetUSpan(), 0.0f);
	EXPECT_EQ(Image.GetVSpan(), 0.0f);
	EXPECT_EQ(Image.GetU0(), 0.0f);
	EXPECT_EQ(Image.GetV0(), 0.0f);
}
