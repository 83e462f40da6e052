#include "ui/visit/ElementVisitor.h"
#include "ui/control/ButtonElement.h"
#include "ui/control/EditBoxElement.h"
#include "ui/control/ListElement.h"
#include "ui/element/AreaElement.h"
#include "ui/element/ImageElement.h"
#include "ui/element/ShapeElements.h"
#include "ui/text/Text.h"

void OrvelElementVisitor::VisitTextBase(OrvelTextBase& Element) { OnElement(Element); }

void OrvelElementVisitor::VisitText(OrvelText& Element) { OnElement(Element); }

void OrvelElementVisitor::VisitImageElement(OrvelImageElement& Element) { OnElement(Element); }

void OrvelElementVisitor::VisitRectShape(OrvelRectShapeElement& Element) { OnElement(Element); }

void OrvelElementVisitor::VisitList(OrvelListElement& Element) { OnElement(Element); }

void OrvelElementVisitor::VisitEditBox(OrvelEditBoxElement& Element) { OnElement(Element); }

void OrvelElementVisitor::VisitPlaceholder(OrvelPlaceholderElement& Element) { OnElement(Element); }

void OrvelElementVisitor::VisitAreaElement(OrvelAreaElement& Element) { OnElement(Element); }

void OrvelElementVisitor::VisitAutonomousAreaElement(OrvelAutonomousAreaElement& Element) { OnElement(Element); }

void OrvelElementVisitor::VisitButtonElement(OrvelButtonElement& Element) { OnElement(Element); }
