#include "ui/visit/PlacingHolders.h"
#include "ui/control/ButtonElement.h"
#include "ui/control/EditBoxElement.h"
#include "ui/control/ListElement.h"
#include "ui/element/AreaElement.h"

OrvelPlacingHolders::OrvelPlacingHolders(OrvelElement& Element) { Element.Accept(*this); }

void OrvelPlacingHolders::Add(OrvelSymbolHolder& Holder)
{
	if (Count < MaxHolders)
		Holders[Count++] = &Holder;
}

void OrvelPlacingHolders::VisitAreaElement(OrvelAreaElement& Element) { Add(Element.Holder); }

void OrvelPlacingHolders::VisitAutonomousAreaElement(OrvelAutonomousAreaElement& Element) { Add(Element.Holder); }

void OrvelPlacingHolders::VisitButtonElement(OrvelButtonElement& Element) { Add(Element.Holder); }

void OrvelPlacingHolders::VisitList(OrvelListElement& Element)
{
	Add(Element.ItemHolder);
	Add(Element.PreviousHolder);
	Add(Element.NextHolder);
}

void OrvelPlacingHolders::VisitEditBox(OrvelEditBoxElement& Element)
{
	Add(Element.FrameHolder);
	Add(Element.CaretHolder);
}
