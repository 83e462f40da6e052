#pragma once
#include "ui/base/Allocator.h"
#include "ui/document/Providers.h"
#include "core/base/Types.h"

class OrvelActionEventHandler;

// The eleven providers, in their order, as the factory set holds them.
struct OrvelProviders
{
	OrvelDocumentFactory* Documents = nullptr;
	OrvelSymbolFactory* Symbols = nullptr;
	OrvelInstanceFactory* Instances = nullptr;
	OrvelKeyframeFactory* Keyframes = nullptr;
	OrvelVisualFactory* Visuals = nullptr;
	OrvelControlFactory* Controls = nullptr;
	OrvelReaderFactory* Readers = nullptr;
	OrvelActionFactory* Actions = nullptr;
	OrvelStreamFactory* Streams = nullptr;
	OrvelSpareFactory* Spare = nullptr;
	OrvelResourceFactory* Resources = nullptr;
};

// How the runtime makes the objects of a document: each create operation
// asks one provider (a missing provider makes nothing) and answers a new
// object the caller owns, or null. The set owns its providers and frees
// them when it goes (ui/document/Providers.h). One per process (a
// singleton, below).
class OrvelFactorySet : public OrvelHeapObject
{
public:
	explicit OrvelFactorySet(const OrvelProviders& InProviders) : Providers(InProviders) {}
	virtual ~OrvelFactorySet();
	OrvelFactorySet(const OrvelFactorySet&) = delete;
	OrvelFactorySet& operator=(const OrvelFactorySet&) = delete;

	OrvelProject* CreateDocument();
	// By EOrvelSymbolType: "Page", "Area", "Button" and "Cursor"; null for
	// "CheckBox" and any other value.
	OrvelSymbol* CreateSymbol(INT Type);
	// An element of an EOrvelElementKind that has a class, with its posed
	// visual already made (CreateVisualForElement of the kind the element
	// reports); null for any other kind.
	OrvelElement* CreateElement(INT Kind);
	// The visual of an element of the kind; null for a kind without one.
	OrvelVisual* CreateVisualForElement(INT Kind);
	// A visual of an EOrvelVisualKind: 2, 3, 4, 5 or 7; null otherwise.
	OrvelVisual* CreateVisual(INT VisualKind);
	// An instance owning a new element of the kind: interactive for
	// BUTTONINST, EDITBOX and LIST, plain for the others; null for kinds 12
	// and above and for CHECKBOXINST, RADIOBUTTONINST and MOVIE.
	OrvelInstance* CreateInstance(INT Kind);
	// A keyframe owning a new visual of the element kind's visual kind.
	OrvelKeyframe* CreateKeyframe(INT Kind);
	OrvelImage* CreateImage();
	OrvelReader* CreateReader(OrvelProject* Document, const OrvelPath* Context, OrvelRuntime* Runtime);
	OrvelAction* CreateAction(INT Kind);
	OrvelInputStream* CreateStream();
	OrvelStringTable* CreateStringTable();
	OrvelStringEntry* CreateStringEntry();
	// The documents' action event handler, enabled, for listener kind 1
	// only (ACTIONEVENTHANDLER); made by the set itself, not by a
	// provider. Its reference count is 0: a holder's AddListener takes the
	// first reference.
	OrvelActionEventHandler* CreateActionHandler(INT Kind);

	const OrvelProviders& GetProviders() const { return Providers; }

private:
	OrvelProviders Providers;
};

// Frees the providers as the set does when it goes; null ones are
// skipped.
void FreeProviders(const OrvelProviders& Providers);

// Makes the set of the eleven providers (replacing one there was) and
// installs it.
OrvelFactorySet* CreateFactorySet(const OrvelProviders& Providers);
OrvelFactorySet* GetFactorySet();
// Destroys the installed set, its providers with it, and clears the
// pointer.
void DestroyFactorySet();
