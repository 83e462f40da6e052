#pragma once
#include "ui/base/Allocator.h"
#include "ui/base/ClassPool.h"
#include "ui/element/Element.h"
#include "ui/element/SymbolHolder.h"
#include "core/base/Types.h"

class OrvelImage;

// An area (kind AREAINST) plays a whole symbol inside its own timeline:
// the content symbol, possibly of another document, keeps its time in the
// relation its holder's time mode gives, and is drawn transformed by the
// area's visual (a transform visual), tinted by its colour, with text and
// image substitutions for its children. Buttons and autonomous areas
// build on it. Walks through the content stop at the nesting bound
// (ui/base/Nesting.h), so a symbol that places itself is harmless.
class OrvelAreaElement : public OrvelElement
{
	ORVEL_POOLED_CLASS(OrvelAreaElement)
public:
	struct FTextOverride
	{
		DWORD InstanceId = 0;
		OrvelWideString Text;
	};
	struct FTextSourceOverride
	{
		DWORD InstanceId = 0;
		const OrvelWideString* Text = nullptr;
	};
	struct FImageOverride
	{
		DWORD InstanceId = 0;
		OrvelImage* Image = nullptr;
	};

	void Accept(OrvelVisitor& Visitor) override;
	// Touches every instance of the content.
	void Touch() override;
	// Without a content symbol nothing. Otherwise, under the area's
	// transform and one colour level tinted by its colour, each child of
	// the content (its own visible bit decides, not the content's) with its
	// overrides pushed; nothing at all when the draw context has no room
	// for another level.
	void Draw() override;
	INT GetKind() const override { return 0; }
	// The content's bounds; empty without a content.
	OrvelBox& GetLocalBounds(OrvelBox& Box) override;
	void OnPlayingChanged(bool Playing) override;
	void OnTimeSet(DWORD Time) override;
	void OnAdvance(DWORD Time, DWORD Step) override;
	// The element's copy, then the default text and default image.
	void CopyFrom(const OrvelElement& Other) override;

	// The text every child without an override of its own shows (a
	// button's label); clears the fallback text source.
	void SetDefaultText(const OrvelWideString& Text);
	void SetDefaultText(const char16_t* Text);

	// What the children of instance id Child are given to draw instead of
	// their own text and image: a text source found by id, then a text
	// found by id, then the fallback source, then the default text when
	// it is not empty; else none. The image found by id, else the default
	// image (which may be null).
	const OrvelWideString* FindTextOverride(DWORD Child) const;
	OrvelImage* FindImageOverride(DWORD Child) const;

	OrvelWideString DefaultText;
	OrvelSymbolHolder Holder;
	OrvelImage* DefaultImage = nullptr;
	// Nothing of the runtime fills these; the host may.
	OrvelVector<FTextSourceOverride> TextSourceOverrides;
	OrvelVector<FTextOverride> TextOverrides;
	const OrvelWideString* FallbackText = nullptr;
	OrvelVector<FImageOverride> ImageOverrides;

protected:
	// The content's children, drawn under the area's transform and colour.
	void DrawContent();
};

// An area that keeps the shared placed symbol's clock for itself (own time
// and playing flag), putting it back into the symbol each time the symbol
// is used (with fire flag 0, so no keyframe actions fire) and letting its
// time mode's AdvanceOwn move it on.
class OrvelAutonomousAreaElement : public OrvelAreaElement
{
	ORVEL_POOLED_CLASS(OrvelAutonomousAreaElement)
public:
	typedef void (*FPreDrawHook)(OrvelAutonomousAreaElement* Element, DWORD UserValue);

	void Accept(OrvelVisitor& Visitor) override;
	void Draw() override;
	INT GetKind() const override { return 1; }
	OrvelBox& GetBounds(OrvelBox& Box) override;
	void OnPlayingChanged(bool) override {}
	void OnAdvance(DWORD Time, DWORD Step) override;

	// Called before each draw when set; the runtime never sets it.
	FPreDrawHook PreDrawHook = nullptr;
	DWORD PreDrawUserValue = 0;
	DWORD OwnTime = 0;
	BYTE OwnPlaying = 1;
};
