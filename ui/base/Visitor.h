#pragma once

// Double dispatch over every kind of document object. Each visitable class
// answers Accept (visitor) with the one visit operation of its own class
// below; a class that does not redefine Accept is visited as its nearest
// base that does. Work over whole documents (reading, linking, counting,
// copying) is written as visitors. The base visitor does nothing and
// forwards nothing: a visitor that wants a derived class handled like its
// base calls its own operation for the base. The reader reads the records
// in this slot order, so the order of the operations is fixed.

class OrvelProject;
class OrvelElement;
class OrvelTextBase;
class OrvelText;
class OrvelImageElement;
class OrvelRectShapeElement;
class OrvelListElement;
class OrvelEditBoxElement;
class OrvelPlaceholderElement;
class OrvelAreaElement;
class OrvelAutonomousAreaElement;
class OrvelButtonElement;
class OrvelSymbol;
class OrvelPage;
class OrvelButtonSymbol;
class OrvelCursorSymbol;
class OrvelInstance;
class OrvelKeyframe;
class OrvelVisual;
class OrvelPivotVisual;
class OrvelPlacedVisual;
class OrvelTransformVisual;
class OrvelBoxVisual;
class OrvelTextVisual;
class OrvelImageVisual;
class OrvelRectVisual;
class OrvelInteractiveInstance;
class OrvelSymbolHolder;
class OrvelImage;
class OrvelGotoFrameAction;
class OrvelContinueAction;
class OrvelStopAction;
class OrvelPushPageAction;
class OrvelPopPageAction;
class OrvelActionEventHandler;
class OrvelFont;
class OrvelPixmapFont;
class OrvelExternalFont;
class OrvelTextStyle;
class OrvelStringTable;
class OrvelStringEntry;

class OrvelVisitor
{
public:
	virtual ~OrvelVisitor() = default;
	virtual void VisitProject(OrvelProject&) {}                             // 1
	virtual void VisitElement(OrvelElement&) {}                             // 2
	virtual void VisitTextBase(OrvelTextBase&) {}                           // 3
	virtual void VisitText(OrvelText&) {}                                   // 4
	virtual void VisitImageElement(OrvelImageElement&) {}                   // 5
	virtual void VisitRectShape(OrvelRectShapeElement&) {}                  // 6
	virtual void VisitList(OrvelListElement&) {}                            // 7
	virtual void VisitEditBox(OrvelEditBoxElement&) {}                      // 8
	virtual void VisitPlaceholder(OrvelPlaceholderElement&) {}              // 9
	virtual void VisitAreaElement(OrvelAreaElement&) {}                     // 10
	virtual void VisitAutonomousAreaElement(OrvelAutonomousAreaElement&) {} // 11
	virtual void VisitButtonElement(OrvelButtonElement&) {}                 // 12
	virtual void VisitSymbol(OrvelSymbol&) {}                               // 13
	virtual void VisitPage(OrvelPage&) {}                                   // 14
	virtual void VisitButtonSymbol(OrvelButtonSymbol&) {}                   // 15
	virtual void VisitCursorSymbol(OrvelCursorSymbol&) {}                   // 16
	virtual void VisitInstance(OrvelInstance&) {}                           // 17
	virtual void VisitKeyframe(OrvelKeyframe&) {}                           // 18
	virtual void VisitVisual(OrvelVisual&) {}                               // 19
	virtual void VisitPivotVisual(OrvelPivotVisual&) {}                     // 20
	virtual void VisitPlacedVisual(OrvelPlacedVisual&) {}                   // 21
	virtual void VisitTransformVisual(OrvelTransformVisual&) {}             // 22
	// The box visual and the scroll-box visual, which has no Accept of its
	// own.
	virtual void VisitBoxVisual(OrvelBoxVisual&) {} // 23
	// No class calls slot 24.
	virtual void VisitUnused() {}                                       // 24
	virtual void VisitTextVisual(OrvelTextVisual&) {}                   // 25
	virtual void VisitImageVisual(OrvelImageVisual&) {}                 // 26
	virtual void VisitRectVisual(OrvelRectVisual&) {}                   // 27
	virtual void VisitInteractiveInstance(OrvelInteractiveInstance&) {} // 28
	// The symbol holder of areas, lists, edit boxes and actions.
	virtual void VisitSymbolRef(OrvelSymbolHolder&) {}                // 29
	virtual void VisitImage(OrvelImage&) {}                           // 30
	virtual void VisitGotoFrameAction(OrvelGotoFrameAction&) {}       // 31
	virtual void VisitContinueAction(OrvelContinueAction&) {}         // 32
	virtual void VisitStopAction(OrvelStopAction&) {}                 // 33
	virtual void VisitPushPageAction(OrvelPushPageAction&) {}         // 34
	virtual void VisitPopPageAction(OrvelPopPageAction&) {}           // 35
	virtual void VisitActionEventHandler(OrvelActionEventHandler&) {} // 36
	// The abstract font and the glyph font, which keeps its Accept.
	virtual void VisitFont(OrvelFont&) {}                 // 37
	virtual void VisitPixmapFont(OrvelPixmapFont&) {}     // 38
	virtual void VisitExternalFont(OrvelExternalFont&) {} // 39
	virtual void VisitTextStyle(OrvelTextStyle&) {}       // 40
	virtual void VisitStringTable(OrvelStringTable&) {}   // 41
	virtual void VisitStringEntry(OrvelStringEntry&) {}   // 42
};
