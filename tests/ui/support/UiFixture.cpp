/*
 * Sets up the draw context and easing table for a scope, and makes visuals, elements, keyframes
 * and areas directly with new, without a factory set. An element gets the visual its kind maps to.
 * FUiTestElement records what the draw context holds at each draw, so a test that wants those
 * records needs a scope alive.
 */
#include "tests/ui/support/UiFixture.h"
#include "ui/element/ElementKind.h"

FUiScope::FUiScope()
{
	CreateDrawContext();
	SetEasingTable(new OrvelEasingTable());
}

FUiScope::~FUiScope()
{
	// The constructor installs no renderer; this releases one that was set during the scope.
	ReleaseRenderer();
	DestroyEasingTable();
	DestroyDrawContext();
}

OrvelVisual* MakeUiVisual(INT VisualKind)
{
	switch (VisualKind)
	{
	case ORVEL_VISUAL_TRANSFORM: return new OrvelTransformVisual();
	case ORVEL_VISUAL_BOX: return new OrvelBoxVisual();
	case ORVEL_VISUAL_IMAGE: return new OrvelImageVisual();
	case ORVEL_VISUAL_RECT: return new OrvelRectVisual();
	case ORVEL_VISUAL_TEXT: return new OrvelTextVisual();
	default: return nullptr;
	}
}

OrvelElement* MakeUiElement(INT Kind)
{
	OrvelElement* Element = nullptr;
	switch (Kind)
	{
	case ORVEL_KIND_AREAINST: Element = new OrvelAreaElement(); break;
	case ORVEL_KIND_AUTONOMOUSAREAINST: Element = new OrvelAutonomousAreaElement(); break;
	case ORVEL_KIND_IMAGE: Element = new OrvelImageElement(); break;
	case ORVEL_KIND_RECTSHAPE: Element = new OrvelRectShapeElement(); break;
	case ORVEL_KIND_PLACEHOLDER: Element = new OrvelPlaceholderElement(); break;
	case ORVEL_KIND_TEXT: Element = new OrvelText(); break;
	default: return nullptr;
	}
	Element->Visual = MakeUiVisual(OrvelVisualKindOfElement(Element->GetKind()));
	return Element;
}

FUiTestElement::FUiTestElement(INT InKind, INT VisualKind) : Kind(InKind)
{
	// A visual kind of 0 or more wins, then the element kind's own; a kind that maps to none gets
	// a transform visual, so Visual does not depend on the kind having one.
	Visual = MakeUiVisual(VisualKind >= 0 ? VisualKind : OrvelVisualKindOfElement(InKind) >= 0 ? OrvelVisualKindOfElement(InKind)
																							   : ORVEL_VISUAL_TRANSFORM);
}

void FUiTestElement::Draw()
{
	Draws++;
	// Without a context only Draws goes up, so the two vectors can be shorter than Draws.
	if (OrvelDrawContext* Context = GetDrawContext())
	{
		DrawnAlpha.push_back(Context->GetColour()[3]);
		const OrvelWideString* Text = Context->GetTextOverride();
		// The marker tells a missing override from an empty one.
		DrawnText.push_back(Text ? std::u16string(Text->begin(), Text->end()) : u"<own>");
	}
}

OrvelBox& FUiTestElement::GetLocalBounds(OrvelBox& Box)
{
	// Symbol instance kinds answer the box the test put in Local; other kinds keep the base
	// class's bounds.
	if (OrvelIsSymbolInstanceKind(Kind))
		Box = Local;
	else
		OrvelElement::GetLocalBounds(Box);
	return Box;
}

void FUiTestElement::OnPlayingChanged(bool) { PlayingChanges++; }

OrvelKeyframe* MakeUiKeyframe(INT VisualKind, INT Frame, INT Curve)
{
	OrvelKeyframe* Keyframe = new OrvelKeyframe(MakeUiVisual(VisualKind));
	Keyframe->SetFrame(Frame);
	Keyframe->SetCurve(Curve);
	return Keyframe;
}

OrvelAreaElement* MakeUiArea(OrvelSymbol* Content, INT TimeMode)
{
	OrvelAreaElement* Area = static_cast<OrvelAreaElement*>(MakeUiElement(ORVEL_KIND_AREAINST));
	Area->Holder.Symbol = Content;
	Area->Holder.TimeMode = OrvelTimeModes::Get(TimeMode);
	return Area;
}

OrvelAutonomousAreaElement* MakeUiAutonomousArea(OrvelSymbol* Content, INT TimeMode)
{
	OrvelAutonomousAreaElement* Area = static_cast<OrvelAutonomousAreaElement*>(MakeUiElement(ORVEL_KIND_AUTONOMOUSAREAINST));
	Area->Holder.Symbol = Content;
	Area->Holder.TimeMode = OrvelTimeModes::Get(TimeMode);
	return Area;
}

void FUiLogAction::ExecuteAtKeyframe(OrvelInstance*, DWORD Time)
{
	// Logged before the jump, so actions the jump itself may run come later in the log.
	Log.push_back(Name + "@" + std::to_string(Time));
	if (JumpSymbol)
		JumpSymbol->SetTime(JumpTime, true);
}
