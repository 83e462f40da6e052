#include "ui/element/Element.h"
#include "ui/base/Saturate.h"
#include "ui/base/Visitor.h"
#include "ui/element/BoxVisual.h"
#include "ui/element/ElementKind.h"
#include "ui/timeline/EasingTable.h"
#include "ui/timeline/InteractiveInstance.h"

namespace
{
	// An event told to the instance's listeners; a plain instance has none.
	template<class TNotify> INT ToListeners(OrvelInstance* Instance, TNotify&& Notify)
	{
		OrvelInteractiveInstance* Interactive = Instance ? Instance->AsInteractive() : nullptr;
		return Interactive ? Notify(Interactive) : 0;
	}

	bool IsBoxVisual(const OrvelVisual* Visual)
	{
		if (!Visual)
			return false;
		const INT Kind = Visual->GetKind();
		return Kind == ORVEL_VISUAL_BOX || Kind == ORVEL_VISUAL_IMAGE || Kind == ORVEL_VISUAL_RECT || Kind == ORVEL_VISUAL_TEXT;
	}
}

OrvelElement::~OrvelElement() { delete Visual; }

void OrvelElement::Accept(OrvelVisitor& Visitor) { Visitor.VisitElement(*this); }

OrvelBox& OrvelElement::GetBounds(OrvelBox& Box)
{
	const INT Kind = GetKind();
	if (OrvelIsBoxKind(Kind))
	{
		if (IsBoxVisual(Visual))
			Box = static_cast<const OrvelBoxVisual*>(Visual)->Box;
		return Box;
	}
	if (!OrvelIsSymbolInstanceKind(Kind))
		return Box;
	OrvelBox Local;
	GetLocalBounds(Local);
	OrvelPoint Position;
	float ScaleX = 1.0f, ScaleY = 1.0f;
	if (Visual && (Visual->GetKind() == ORVEL_VISUAL_PLACED || Visual->GetKind() == ORVEL_VISUAL_TRANSFORM))
		Visual->GetPosition(Position);
	if (Visual && Visual->GetKind() == ORVEL_VISUAL_TRANSFORM)
	{
		ScaleX = static_cast<const OrvelTransformVisual*>(Visual)->ScaleX;
		ScaleY = static_cast<const OrvelTransformVisual*>(Visual)->ScaleY;
	}
	const INT X0 = Local.X0 + Position.X;
	const INT Y0 = Local.Y0 + Position.Y;
	const INT X1 = Local.X1 + Position.X;
	const INT Y1 = Local.Y1 + Position.Y;
	// Scaling keeps the top-left corner; the products in single precision.
	Box.X0 = OrvelClampS16(X0);
	Box.Y0 = OrvelClampS16(Y0);
	Box.X1 = OrvelToS16((double)Box.X0 + (double)OrvelToS32((float)(X1 - X0) * ScaleX));
	Box.Y1 = OrvelToS16((double)Box.Y0 + (double)OrvelToS32((float)(Y1 - Y0) * ScaleY));
	return Box;
}

bool OrvelElement::HitTest(const OrvelPoint& Point)
{
	if (!Visual)
		return false;
	OrvelBox Local;
	GetLocalBounds(Local);
	OrvelPoint P = Point;
	if (!Visual->ToLocal(P))
		return false;
	return P.X >= 0 && P.X <= Local.X1 - Local.X0 && P.Y >= 0 && P.Y <= Local.Y1 - Local.Y0;
}

OrvelBox& OrvelElement::GetLocalBounds(OrvelBox& Box)
{
	// A symbol-instance kind measures its placed symbol (its class answers
	// this); asking GetBounds here would come back.
	if (OrvelIsSymbolInstanceKind(GetKind()))
		return Box;
	return GetBounds(Box);
}

void OrvelElement::Pose(const OrvelKeyframePair& Pair)
{
	if (OrvelSameVisualKind(Visual, Pair.From) && OrvelSameVisualKind(Visual, Pair.To))
		Visual->Interpolate(Pair);
}

void OrvelElement::CopyFrom(const OrvelElement& Other)
{
	if (OrvelSameVisualKind(Visual, Other.Visual))
		Visual->CopyFrom(*Other.Visual);
}

INT OrvelElement::KeyDown(OrvelInstance* Instance, const OrvelEvent* Event)
{
	return ToListeners(Instance, [Event](OrvelInteractiveInstance* I) { return I->NotifyKeyDown(Event); });
}

INT OrvelElement::KeyUp(OrvelInstance* Instance, const OrvelEvent* Event)
{
	return ToListeners(Instance, [Event](OrvelInteractiveInstance* I) { return I->NotifyKeyUp(Event); });
}

INT OrvelElement::MouseDown(OrvelInstance* Instance, const OrvelEvent* Event)
{
	return ToListeners(Instance, [Event](OrvelInteractiveInstance* I) { return I->NotifyMouseDown(Event); });
}

INT OrvelElement::MouseUp(OrvelInstance* Instance, const OrvelEvent* Event)
{
	return ToListeners(Instance, [Event](OrvelInteractiveInstance* I) { return I->NotifyMouseUp(Event); });
}

INT OrvelElement::MouseDblClick(OrvelInstance* Instance, const OrvelEvent* Event)
{
	return ToListeners(Instance, [Event](OrvelInteractiveInstance* I) { return I->NotifyMouseDblClick(Event); });
}

INT OrvelElement::MouseMove(OrvelInstance* Instance, const OrvelEvent* Event)
{
	return ToListeners(Instance, [Event](OrvelInteractiveInstance* I) { return I->NotifyMouseMove(Event); });
}

INT OrvelElement::MouseEnter(OrvelInstance* Instance)
{
	return ToListeners(Instance, [](OrvelInteractiveInstance* I) { return I->NotifyMouseEnter(); });
}

INT OrvelElement::MouseLeave(OrvelInstance* Instance)
{
	return ToListeners(Instance, [](OrvelInteractiveInstance* I) { return I->NotifyMouseLeave(); });
}

OrvelPoint OrvelElement::GetAnchorPoint()
{
	OrvelBox Box;
	return OrvelBoxAnchor(GetBounds(Box));
}

OrvelPoint OrvelBoxAnchor(const OrvelBox& Box)
{
	OrvelPoint Anchor;
	Anchor.X = OrvelClampS16(Box.X0 + (Box.X1 - Box.X0) / 2);
	Anchor.Y = OrvelClampS16(Box.Y1 - (Box.Y1 - Box.Y0) / 4);
	return Anchor;
}

OrvelPoint OrvelElement::GetPosition() const
{
	OrvelPoint Point;
	if (Visual)
		Visual->GetPosition(Point);
	return Point;
}

void OrvelElement::SetPosition(const OrvelPoint& Point)
{
	if (Visual)
		Visual->SetPosition(Point);
}
