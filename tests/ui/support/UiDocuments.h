#pragma once
#include "tests/ui/support/UiControls.h"
#include "ui/action/ActionEventHandler.h"
#include "ui/action/Actions.h"
#include "ui/element/ElementKind.h"
#include "ui/visit/CopyRegistry.h"
#include "ui/visit/CopyWalker.h"
#include "ui/visit/CountVisitor.h"
#include "ui/visit/LinkVisitor.h"

#include <functional>

// Documents built by hand as the document reader builds them: objects of
// the factory set, symbol holders that carry the reference a document
// record gives (a path text and an id; the copy-unique ones handed to the
// copy registry), then, at the end of the read, the link, the counting run
// and the copies.

// What the end of a read found.
struct FUiRead
{
	DWORD Failures = 0;
	OrvelCountVisitor Counts;
};

// A reader's fill that reads as the document reader does: the pending
// holders cleared, Build run on the document, then an OrvelLinkVisitor
// with the runtime, the counting run and the registry's MakeCopies. Read,
// when given, keeps the failure count and the counters.
std::function<void(OrvelProject&)> UiReadAs(std::function<void(OrvelProject&)> Build, FUiRead* Read = nullptr);

// The copies the document's holders caused (none without an entry).
const OrvelCopyRecords& UiCopiesOf(const OrvelProject* Document);

// A symbol of the factory set of a type, with an id, added to the document.
OrvelSymbol* AddUiSymbol(OrvelProject& Document, INT Type, DWORD Id);
template<class T> T* AddUiSymbolAs(OrvelProject& Document, INT Type, DWORD Id) { return static_cast<T*>(AddUiSymbol(Document, Type, Id)); }
// An instance of the factory set with an element of the kind and an id,
// the unique bit when asked, added to the symbol.
OrvelInstance* AddUiInstance(OrvelSymbol& Symbol, INT Kind, DWORD Id, bool Unique = false);
template<class T> T& UiElement(OrvelInstance* Instance) { return static_cast<T&>(*Instance->Element); }
// The reference a document record gives a holder; a copy-unique one is
// handed to the registry as pending.
void SetUiReference(OrvelSymbolHolder& Holder, const char* Path, DWORD Id, bool CopyUnique = false);
// An area instance (of the kind: area, autonomous area, button) placing
// the symbol of the reference.
OrvelAreaElement& AddUiPlacing(OrvelSymbol& Symbol, DWORD InstanceId, const char* Path, DWORD SymbolId, bool CopyUnique = false, bool Unique = false, INT Kind = ORVEL_KIND_AREAINST);
// An action of the factory set of a kind, its target by reference.
OrvelAction* MakeUiAction(INT Kind, const char* Path = "", DWORD Id = 0);
// The target holder of a GotoFrame, Stop, Continue or PushPage action;
// null for a PopPage.
OrvelSymbolHolder* UiActionTarget(OrvelAction* Action);
// A keyframe of the factory set for an element kind at a frame and curve.
OrvelKeyframe* MakeUiKeyframeFor(INT ElementKind, INT Frame, INT Curve = ORVEL_CURVE_LINEAR);
