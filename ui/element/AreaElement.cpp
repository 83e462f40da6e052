/*
 * Plays and draws the symbol that an area places. Walks that recurse through the content (touch,
 * bounds, pose, update) first enter a nesting guard and do nothing when it refuses; drawing asks
 * the draw context for room instead. Time events go to the holder's time mode, and each child is
 * drawn with the text and image that the override lookups choose for it. The autonomous area
 * reuses the drawing but first puts its own time into the symbol.
 */
#include "ui/element/AreaElement.h"
#include "ui/base/DrawContext.h"
#include "ui/base/Nesting.h"
#include "ui/base/Visitor.h"
#include "ui/element/DrawScopes.h"
#include "ui/element/ElementKind.h"
#include "ui/element/TimeMode.h"
#include "ui/element/Visual.h"
#include "ui/timeline/Instance.h"
#include "ui/timeline/Symbol.h"
#include "platform/ImageSection.h"

ORVEL_DEFINE_POOL(OrvelAreaElement);
ORVEL_DEFINE_POOL(OrvelAutonomousAreaElement);

void OrvelAreaElement::Accept(OrvelVisitor& Visitor) { Visitor.VisitAreaElement(*this); }

void OrvelAreaElement::Touch()
{
	OrvelNestingGuard Guard(ORVEL_WALK_TOUCH);
	if (!Guard.Entered() || !Holder.Symbol)
		return;
	OrvelSymbol* Content = Holder.Symbol;
	for (INT Index = 0; Index < Content->GetInstanceCount(); Index++)
		Content->GetInstance(Index)->Touch();
}

void OrvelAreaElement::Draw()
{
	if (Holder.Symbol)
		DrawContent();
}

void OrvelAreaElement::DrawContent()
{
	OrvelDrawContext* Context = GetDrawContext();
	if (!Context || !Context->CanNest())
		return;
	OrvelTransformScope Transform(Visual);
	OrvelColourScope Colour(Visual ? Visual->Colour : 0xFFFFFFFF);
	OrvelSymbol* Content = Holder.Symbol;
	for (INT Index = 0; Index < Content->GetInstanceCount(); Index++)
	{
		OrvelInstance* Child = Content->GetInstance(Index);
		// A child whose level cannot be pushed is skipped and must not reach PopOverrides, which
		// would take off a level it never added.
		if (!Context->PushOverrides())
			continue;
		Context->SetTextOverride(FindTextOverride(Child->Id));
		Context->SetImageOverride(FindImageOverride(Child->Id));
		Child->Draw();
		Context->PopOverrides();
	}
}

OrvelBox& OrvelAreaElement::GetLocalBounds(OrvelBox& Box)
{
	Box = OrvelBox();
	OrvelNestingGuard Guard(ORVEL_WALK_BOUNDS);
	if (Guard.Entered() && Holder.Symbol)
		Holder.Symbol->GetBounds(Box);
	return Box;
}

void OrvelAreaElement::OnPlayingChanged(bool Playing)
{
	OrvelNestingGuard Guard(ORVEL_WALK_POSE);
	if (Guard.Entered() && Holder.Symbol && Holder.TimeMode)
		Holder.TimeMode->PlayingChanged(Holder.Symbol, Playing);
}

void OrvelAreaElement::OnTimeSet(DWORD Time)
{
	OrvelNestingGuard Guard(ORVEL_WALK_POSE);
	if (Guard.Entered() && Holder.Symbol && Holder.TimeMode)
		Holder.TimeMode->TimeSet(Holder.Symbol, Time);
}

void OrvelAreaElement::OnAdvance(DWORD Time, DWORD Step)
{
	OrvelNestingGuard Guard(ORVEL_WALK_UPDATE);
	if (Guard.Entered() && Holder.Symbol && Holder.TimeMode)
		Holder.TimeMode->Advance(Holder.Symbol, Time, Step);
}

void OrvelAreaElement::CopyFrom(const OrvelElement& Other)
{
	OrvelElement::CopyFrom(Other);
	const INT Kind = Other.GetKind();
	// Other may be another kind of element, so the check has to come before the cast. Holder, the
	// override lists and FallbackText are not copied here.
	if (Kind != ORVEL_KIND_AREAINST && Kind != ORVEL_KIND_AUTONOMOUSAREAINST && Kind != ORVEL_KIND_BUTTONINST)
		return;
	const OrvelAreaElement& Source = static_cast<const OrvelAreaElement&>(Other);
	DefaultText = Source.DefaultText;
	DefaultImage = Source.DefaultImage;
}

void OrvelAreaElement::SetDefaultText(const OrvelWideString& Text)
{
	DefaultText = Text;
	// A fallback left in place would win over the new default in FindTextOverride.
	FallbackText = nullptr;
}

void OrvelAreaElement::SetDefaultText(const char16_t* Text)
{
	DefaultText = Text ? Text : u"";
	FallbackText = nullptr;
}

const OrvelWideString* OrvelAreaElement::FindTextOverride(DWORD Child) const
{
	// The first match ends the search even if its Text is null. With child 5 in both lists, the
	// source entry is used and the TextOverrides one ignored; a null source gives child 5 no
	// override rather than the default.
	for (const FTextSourceOverride& Entry : TextSourceOverrides)
		if (Entry.InstanceId == Child)
			return Entry.Text;
	for (const FTextOverride& Entry : TextOverrides)
		if (Entry.InstanceId == Child)
			return &Entry.Text;
	if (FallbackText)
		return FallbackText;
	return DefaultText.empty() ? nullptr : &DefaultText;
}

OrvelImage* OrvelAreaElement::FindImageOverride(DWORD Child) const
{
	for (const FImageOverride& Entry : ImageOverrides)
		if (Entry.InstanceId == Child)
			return Entry.Image;
	return DefaultImage;
}

void OrvelAutonomousAreaElement::Accept(OrvelVisitor& Visitor) { Visitor.VisitAutonomousAreaElement(*this); }

void OrvelAutonomousAreaElement::Draw()
{
	if (!Holder.Symbol)
		return;
	// A shared symbol is left at whatever time its last user set, so this area puts its own back
	// just before drawing. The hook runs after that and finds the symbol already set.
	Holder.Symbol->SetTime(OwnTime, false);
	if (PreDrawHook)
		PreDrawHook(this, PreDrawUserValue);
	DrawContent();
}

OrvelBox& OrvelAutonomousAreaElement::GetBounds(OrvelBox& Box)
{
	// Measures the content at this area's time, not at the time another user left in it.
	if (Holder.Symbol)
		Holder.Symbol->SetTime(OwnTime, false);
	return OrvelAreaElement::GetBounds(Box);
}

void OrvelAutonomousAreaElement::OnAdvance(DWORD Time, DWORD Step)
{
	OrvelNestingGuard Guard(ORVEL_WALK_UPDATE);
	if (Guard.Entered() && Holder.Symbol && Holder.TimeMode)
		Holder.TimeMode->AdvanceOwn(OwnTime, OwnPlaying, Holder.Symbol, Time, Step);
}
