#include "ui/element/ImageElement.h"
#include "ui/base/Image.h"
#include "ui/base/Saturate.h"
#include "ui/base/Visitor.h"
#include "ui/element/ElementKind.h"
#include "ui/timeline/EasingTable.h"
#include "platform/ImageSection.h"

ORVEL_DEFINE_POOL(OrvelImageVisual);
ORVEL_DEFINE_POOL(OrvelImageElement);

void OrvelImageVisual::Accept(OrvelVisitor& Visitor) { Visitor.VisitImageVisual(*this); }

void OrvelImageVisual::Reset()
{
	OrvelBoxVisual::Reset();
	TextureScaleU = 1.0f;
	TextureScaleV = 1.0f;
	TextureOffsetU = 0.0f;
	TextureOffsetV = 0.0f;
	ImageFlags = 0;
}

void OrvelImageVisual::Interpolate(const OrvelKeyframePair& Pair)
{
	OrvelBoxVisual::Interpolate(Pair);
	const OrvelImageVisual& A = OrvelPairFrom<OrvelImageVisual>(Pair);
	const OrvelImageVisual& B = OrvelPairTo<OrvelImageVisual>(Pair);
	TextureScaleU = OrvelEase(Pair, A.TextureScaleU, B.TextureScaleU);
	TextureScaleV = OrvelEase(Pair, A.TextureScaleV, B.TextureScaleV);
	TextureOffsetU = OrvelEase(Pair, A.TextureOffsetU, B.TextureOffsetU);
	TextureOffsetV = OrvelEase(Pair, A.TextureOffsetV, B.TextureOffsetV);
	ImageFlags = A.ImageFlags;
}

void OrvelImageVisual::CopyFrom(const OrvelVisual& Other)
{
	OrvelBoxVisual::CopyFrom(Other);
	const OrvelImageVisual& Source = static_cast<const OrvelImageVisual&>(Other);
	TextureScaleU = Source.TextureScaleU;
	TextureScaleV = Source.TextureScaleV;
	TextureOffsetU = Source.TextureOffsetU;
	TextureOffsetV = Source.TextureOffsetV;
	ImageFlags = Source.ImageFlags;
}

void OrvelImageElement::Accept(OrvelVisitor& Visitor) { Visitor.VisitImageElement(*this); }

INT OrvelImageElement::NaturalWidth() const { return Image ? Image->TexelRight - Image->TexelLeft : 0; }

INT OrvelImageElement::NaturalHeight() const { return Image ? Image->TexelBottom - Image->TexelTop : 0; }

OrvelBox& OrvelImageElement::GetBounds(OrvelBox& Box)
{
	if (!Visual || Visual->GetKind() != ORVEL_VISUAL_IMAGE)
		return OrvelElement::GetBounds(Box);
	const OrvelImageVisual* ImageVisual = static_cast<const OrvelImageVisual*>(Visual);
	Box = ImageVisual->Box;
	if (ImageVisual->IsNaturalSize())
	{
		Box.X1 = OrvelClampS16(Box.X0 + NaturalWidth());
		Box.Y1 = OrvelClampS16(Box.Y0 + NaturalHeight());
	}
	return Box;
}

OrvelBox& OrvelImageElement::GetLocalBounds(OrvelBox& Box)
{
	Box = OrvelBox();
	if (Image)
	{
		Box.X0 = Image->TexelLeft;
		Box.X1 = Image->TexelRight;
		Box.Y0 = Image->TexelTop;
		Box.Y1 = Image->TexelBottom;
	}
	return Box;
}

void OrvelImageElement::Pose(const OrvelKeyframePair& Pair)
{
	if (!OrvelSameVisualKind(Visual, Pair.From) || !OrvelSameVisualKind(Visual, Pair.To) || Visual->GetKind() != ORVEL_VISUAL_IMAGE)
		return;
	// Each natural-size keyframe, for the interpolation only: flag clear,
	// box of the image's size at its corner.
	struct FSaved
	{
		OrvelImageVisual* Visual;
		OrvelBox Box;
		BYTE Flags;
	};
	FSaved Saved[2];
	INT SavedCount = 0;
	OrvelImageVisual* Keyframes[2] = {static_cast<OrvelImageVisual*>(Pair.From), static_cast<OrvelImageVisual*>(Pair.To)};
	for (INT Index = 0; Index < 2; Index++)
	{
		OrvelImageVisual* Keyframe = Keyframes[Index];
		if (!Keyframe->IsNaturalSize() || (Index == 1 && Keyframe == Keyframes[0]))
			continue;
		Saved[SavedCount++] = {Keyframe, Keyframe->Box, Keyframe->ImageFlags};
		Keyframe->ImageFlags &= (BYTE)~OrvelImageVisual::FLAG_NATURAL_SIZE;
		Keyframe->Box.X1 = OrvelClampS16(Keyframe->Box.X0 + NaturalWidth());
		Keyframe->Box.Y1 = OrvelClampS16(Keyframe->Box.Y0 + NaturalHeight());
	}
	OrvelElement::Pose(Pair);
	while (SavedCount > 0)
	{
		const FSaved& Entry = Saved[--SavedCount];
		Entry.Visual->Box = Entry.Box;
		Entry.Visual->ImageFlags = Entry.Flags;
	}
}

void OrvelImageElement::CopyFrom(const OrvelElement& Other)
{
	OrvelElement::CopyFrom(Other);
	if (Other.GetKind() != ORVEL_KIND_IMAGE)
		return;
	const OrvelImageElement& Source = static_cast<const OrvelImageElement&>(Other);
	Image = Source.Image;
	BlendMode = Source.BlendMode;
	Sampling = Source.Sampling;
}
