/*
 * Makes the objects of a document by handing requests to the provider responsible, and answers
 * null where that provider is missing or the kind has no case. Elements get their visual here,
 * while instances and keyframes are built around an element or visual made just before, which is
 * freed again if the outer object fails. One set at a time is installed in a file-level pointer
 * and owns its providers, so replacing or destroying the set frees them too.
 */
#include "ui/document/FactorySet.h"
#include "ui/action/ActionEventHandler.h"
#include "ui/base/Listener.h"
#include "ui/element/Element.h"
#include "ui/element/ElementKind.h"
#include "ui/element/Visual.h"
#include "ui/reader/Reader.h"
#include "ui/timeline/Instance.h"
#include "ui/timeline/Keyframe.h"
#include "ui/timeline/Symbol.h"
#include "platform/ImageSection.h"

namespace
{
	ENGINE_IMAGE_DATA OrvelFactorySet* TheFactorySet = nullptr;
}

void FreeProviders(const OrvelProviders& Providers)
{
	// The pointers in the struct are not cleared, so it must not be used or passed here again
	// afterwards. A null Readers or Streams needs no test, as delete ignores null.
	OrvelFreeProvider(Providers.Documents);
	OrvelFreeProvider(Providers.Symbols);
	OrvelFreeProvider(Providers.Instances);
	OrvelFreeProvider(Providers.Keyframes);
	OrvelFreeProvider(Providers.Visuals);
	OrvelFreeProvider(Providers.Controls);
	delete Providers.Readers;
	OrvelFreeProvider(Providers.Actions);
	delete Providers.Streams;
	OrvelFreeProvider(Providers.Spare);
	OrvelFreeProvider(Providers.Resources);
}

OrvelFactorySet::~OrvelFactorySet() { FreeProviders(Providers); }

OrvelProject* OrvelFactorySet::CreateDocument() { return Providers.Documents ? Providers.Documents->CreateDocument() : nullptr; }

OrvelSymbol* OrvelFactorySet::CreateSymbol(INT Type)
{
	OrvelSymbolFactory* Factory = Providers.Symbols;
	if (!Factory)
		return nullptr;
	switch (Type)
	{
	case ORVEL_SYMBOL_PAGE: return Factory->CreatePage();
	case ORVEL_SYMBOL_AREA: return Factory->CreateArea();
	case ORVEL_SYMBOL_BUTTON: return Factory->CreateButton();
	case ORVEL_SYMBOL_CURSOR: return Factory->CreateCursor();
	default: return nullptr;
	}
}

OrvelElement* OrvelFactorySet::CreateElement(INT Kind)
{
	OrvelControlFactory* Factory = Providers.Controls;
	if (!Factory)
		return nullptr;
	// A kind without a case returns from inside the switch; the step after it sees just what a
	// provider was asked for, which may still be null.
	OrvelElement* Element = nullptr;
	switch (Kind)
	{
	case ORVEL_KIND_AREAINST: Element = Factory->CreateArea(); break;
	case ORVEL_KIND_AUTONOMOUSAREAINST: Element = Factory->CreateAutonomousArea(); break;
	case ORVEL_KIND_BUTTONINST: Element = Factory->CreateButton(); break;
	case ORVEL_KIND_IMAGE: Element = Factory->CreateImageElement(); break;
	case ORVEL_KIND_RECTSHAPE: Element = Factory->CreateRectShape(); break;
	case ORVEL_KIND_TEXT: Element = Factory->CreateText(); break;
	case ORVEL_KIND_EDITBOX: Element = Factory->CreateEditBox(); break;
	case ORVEL_KIND_LIST: Element = Factory->CreateList(); break;
	case ORVEL_KIND_PLACEHOLDER: Element = Factory->CreatePlaceholder(); break;
	default: return nullptr;
	}
	if (Element)
	{
		// The visual of the kind the element itself reports; one it came
		// with is replaced.
		delete Element->Visual;
		// This can be null, when the kind has no visual or there is no visual provider, and the
		// element is still answered. Code that uses Visual therefore tests it first, as the list's
		// ToListPoint does.
		Element->Visual = CreateVisualForElement(Element->GetKind());
	}
	return Element;
}

OrvelVisual* OrvelFactorySet::CreateVisualForElement(INT Kind)
{
	// A negative visual kind means that elements of this kind have no visual.
	const INT VisualKind = OrvelVisualKindOfElement(Kind);
	return VisualKind >= 0 ? CreateVisual(VisualKind) : nullptr;
}

OrvelVisual* OrvelFactorySet::CreateVisual(INT VisualKind)
{
	OrvelVisualFactory* Factory = Providers.Visuals;
	if (!Factory)
		return nullptr;
	switch (VisualKind)
	{
	case ORVEL_VISUAL_TRANSFORM: return Factory->CreateTransformVisual();
	case ORVEL_VISUAL_BOX: return Factory->CreateBoxVisual();
	case ORVEL_VISUAL_IMAGE: return Factory->CreateImageVisual();
	case ORVEL_VISUAL_RECT: return Factory->CreateRectVisual();
	case ORVEL_VISUAL_TEXT: return Factory->CreateTextVisual();
	default: return nullptr;
	}
}

// Kinds are refused before anything is allocated. As a DWORD, -1 becomes 4294967295 and fails the
// same comparison as 12 does.
OrvelInstance* OrvelFactorySet::CreateInstance(INT Kind)
{
	// Kinds compare unsigned, so a negative one is past 12 as well.
	if ((DWORD)Kind >= (DWORD)ORVEL_KIND_SLIDER || Kind == ORVEL_KIND_CHECKBOXINST || Kind == ORVEL_KIND_RADIOBUTTONINST || Kind == ORVEL_KIND_MOVIE)
		return nullptr;
	// The provider is looked up before the element is made, so a missing one leaves nothing to
	// free.
	OrvelInstanceFactory* Factory = Providers.Instances;
	if (!Factory)
		return nullptr;
	// This is null when the controls provider is missing or makes nothing, and the instance
	// factory is then handed null. OrvelPage tests an instance's Element before sending it a key.
	OrvelElement* Element = CreateElement(Kind);
	const bool Interactive = Kind == ORVEL_KIND_BUTTONINST || Kind == ORVEL_KIND_EDITBOX || Kind == ORVEL_KIND_LIST;
	OrvelInstance* Instance = Interactive ? Factory->CreateInteractiveInstance(Element) : Factory->CreateInstance(Element);
	// The instance takes over the element once it is made; until then the element belongs to this
	// method, which must free it on failure.
	if (!Instance)
		delete Element;
	return Instance;
}

OrvelKeyframe* OrvelFactorySet::CreateKeyframe(INT Kind)
{
	// Tested first for the same reason as in CreateInstance: no visual exists yet that would need
	// freeing.
	if (!Providers.Keyframes)
		return nullptr;
	// A kind without a visual gives null here, and the keyframe is still asked for.
	OrvelVisual* Visual = CreateVisualForElement(Kind);
	OrvelKeyframe* Keyframe = Providers.Keyframes->CreateKeyframe(Visual);
	// Without a keyframe nobody else owns the visual, and deleting a null one does nothing.
	if (!Keyframe)
		delete Visual;
	return Keyframe;
}

OrvelImage* OrvelFactorySet::CreateImage() { return Providers.Controls ? Providers.Controls->CreateImage() : nullptr; }

OrvelReader* OrvelFactorySet::CreateReader(OrvelProject* Document, const OrvelPath* Context, OrvelRuntime* Runtime)
{
	return Providers.Readers ? Providers.Readers->CreateReader(Document, Context, Runtime) : nullptr;
}

OrvelAction* OrvelFactorySet::CreateAction(INT Kind) { return Providers.Actions ? Providers.Actions->CreateAction(Kind) : nullptr; }

OrvelInputStream* OrvelFactorySet::CreateStream() { return Providers.Streams ? Providers.Streams->CreateReadStream() : nullptr; }

OrvelStringTable* OrvelFactorySet::CreateStringTable() { return Providers.Resources ? Providers.Resources->CreateStringTable() : nullptr; }

OrvelStringEntry* OrvelFactorySet::CreateStringEntry() { return Providers.Resources ? Providers.Resources->CreateStringEntry() : nullptr; }

OrvelActionEventHandler* OrvelFactorySet::CreateActionHandler(INT Kind)
{
	if (Kind != ORVEL_LISTENER_ACTIONEVENTHANDLER)
		return nullptr;
	// From the handler's pool while that is active, else OrvelMalloc; its
	// reference count starts at 0.
	return new OrvelActionEventHandler();
}

OrvelFactorySet* CreateFactorySet(const OrvelProviders& Providers)
{
	// The old set goes first and takes its providers with it, so the new struct must not share a
	// provider with the installed set, nor be the reference its GetProviders answers.
	DestroyFactorySet();
	TheFactorySet = new OrvelFactorySet(Providers);
	// The set owns the providers from here on, made or not.
	if (!TheFactorySet)
		FreeProviders(Providers);
	// Null means that the providers have already been freed, so the caller does not free them in
	// either case.
	return TheFactorySet;
}

// Null before the first CreateFactorySet and after DestroyFactorySet, so callers that may run then
// have to test it.
OrvelFactorySet* GetFactorySet() { return TheFactorySet; }

void DestroyFactorySet()
{
	delete TheFactorySet;
	// With the pointer cleared, a second call deletes null and does nothing, as does the call
	// CreateFactorySet makes when no set is installed.
	TheFactorySet = nullptr;
}
