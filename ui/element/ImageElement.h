#pragma once
#include "ui/base/ClassPool.h"
#include "ui/element/BoxVisual.h"
#include "ui/element/Element.h"
#include "core/base/Types.h"

class OrvelImage;

// The visual of an image element: its box, the texture scale and offset
// the host's drawing samples with (u from offset u + left / width to
// offset u + left / width + scale u x (right - left) / width of the image,
// v likewise), and three flags: bit 0 mirrors horizontally, bit 1
// vertically, bit 2 sizes the element by the image's texels instead of
// the box.
class OrvelImageVisual : public OrvelBoxVisual
{
	ORVEL_POOLED_CLASS(OrvelImageVisual)
public:
	enum
	{
		FLAG_MIRROR_X = 0x01,
		FLAG_MIRROR_Y = 0x02,
		FLAG_NATURAL_SIZE = 0x04,
		FLAGS = 0x07
	};

	void Accept(OrvelVisitor& Visitor) override;
	INT GetKind() const override { return 4; }
	void Reset() override;
	// The box, then the four texture values; the flags are the from
	// keyframe's.
	void Interpolate(const OrvelKeyframePair& Pair) override;
	void CopyFrom(const OrvelVisual& Other) override;

	bool IsNaturalSize() const { return (ImageFlags & FLAG_NATURAL_SIZE) != 0; }

	float TextureScaleU = 1.0f;
	float TextureScaleV = 1.0f;
	float TextureOffsetU = 0.0f;
	float TextureOffsetV = 0.0f;
	BYTE ImageFlags = 0;
};

// An image element (kind IMAGE) shows a rectangle of an image resource of
// its document (not owned); the host derives its drawing from it, so the
// base draws nothing.
class OrvelImageElement : public OrvelElement
{
	ORVEL_POOLED_CLASS(OrvelImageElement)
public:
	void Accept(OrvelVisitor& Visitor) override;
	void Draw() override {}
	INT GetKind() const override { return 5; }
	// The visual's box; with the natural-size flag its corner and the
	// image's texel size (0 by 0 without an image).
	OrvelBox& GetBounds(OrvelBox& Box) override;
	// The image's texel rectangle; all 0 without an image.
	OrvelBox& GetLocalBounds(OrvelBox& Box) override;
	// Natural-size keyframes interpolate as rectangles of the image's size
	// at their corner; they are left as they were.
	void Pose(const OrvelKeyframePair& Pair) override;
	// The element's copy, then the image, the blend mode and the two
	// sampling settings.
	void CopyFrom(const OrvelElement& Other) override;

	BYTE GetFirstSampling() const { return (BYTE)(Sampling & 0x0F); }
	BYTE GetSecondSampling() const { return (BYTE)(Sampling >> 4); }
	void SetSampling(INT First, INT Second) { Sampling = (BYTE)((First & 0x0F) | ((Second & 0x0F) << 4)); }

	OrvelImage* Image = nullptr;
	// By the documents' blend-mode names, "Normal" 0 ... "Custom4" 25.
	BYTE BlendMode = 0;
	// Two 4-bit settings passed to the host's drawing.
	BYTE Sampling = 0;

private:
	// The image's texel width and height (0 without an image).
	INT NaturalWidth() const;
	INT NaturalHeight() const;
};
