/*
 * Assembles a menu runtime from a set of providers and takes it apart again. CreateMenuRuntime
 * copies the caller's set, fills the empty slots and passes the result to the constructor, which
 * installs the parts in the base runtime. A second set, MadeHere, records which providers were
 * created along the way, so that a failed allocation frees those and leaves the caller's alone.
 */
#include "ui/host/MenuRuntime.h"
#include "ui/base/Report.h"
#include "ui/document/ResourceCache.h"
#include "ui/document/SystemFactory.h"
#include "ui/host/HostFiles.h"
#include "ui/host/MatrixStack.h"
#include "ui/host/MenuProviders.h"
#include "ui/timeline/EasingTable.h"
#include "core/base/OutputDevice.h"

namespace
{
	// A refused file of the menus, as one line of the log.
	void LogMenuRefusal(const char* Kind, const char* File, INT Offset, const char* Reason)
	{
		// Without a log the refusal is dropped silently.
		if (GlobalLog)
			GlobalLog->Logf("%s %s refused at byte %d: %s", Kind, File, Offset, Reason);
	}
}

FMenuRuntime::FMenuRuntime(const FMenuProviderSet& Providers)
{
	// Takes the eleven providers of the base set; Objects and System are not among them and are
	// handed over separately below.
	CreateFactorySet(Providers);
	SetRenderer(new FMenuMatrixStack());
	SetEasingTable(new OrvelEasingTable());
	SetResourceCache(new OrvelResourceCache(Providers.Objects));
	SetSystemFactory(Providers.System);
	SetReportHook(LogMenuRefusal);
}

FMenuRuntime::~FMenuRuntime()
{
	// The hook goes first, so nothing refused during the releases below is logged.
	SetReportHook(nullptr);
	ReleaseRenderer();
	ReleaseResourceCache();
	DestroyEasingTable();
	DestroyFactorySet();
	ReleaseSystemFactory();
}

void FMenuRuntime::SetHostContext(void* Context)
{
	if (Context)
		HostContext = Context;
}

namespace
{
	// Fills a missing provider with a new one of the game's class, and
	// notes it in MadeHere.
	template<class Made, class Interface, class Owner> void MakeMissing(FMenuProviderSet& Set, FMenuProviderSet& MadeHere, Interface* Owner::*Slot)
	{
		// One new object is written to both sets; a slot that was given stays null in MadeHere.
		// Owner is a parameter of its own because a pointer to an inherited member has the base's
		// type: &FMenuProviderSet::Documents does not point into FMenuProviderSet, while
		// &FMenuProviderSet::System does.
		if (!(Set.*Slot))
			MadeHere.*Slot = Set.*Slot = new Made();
	}
}

FMenuRuntime* CreateMenuRuntime(const FMenuProviderSet& Given)
{
	FMenuProviderSet Set = Given, MadeHere;
	MakeMissing<FMenuDocumentFactory>(Set, MadeHere, &FMenuProviderSet::Documents);
	MakeMissing<FMenuSymbolFactory>(Set, MadeHere, &FMenuProviderSet::Symbols);
	MakeMissing<FMenuInstanceFactory>(Set, MadeHere, &FMenuProviderSet::Instances);
	MakeMissing<FMenuKeyframeFactory>(Set, MadeHere, &FMenuProviderSet::Keyframes);
	MakeMissing<FMenuVisualFactory>(Set, MadeHere, &FMenuProviderSet::Visuals);
	MakeMissing<FMenuControlFactory>(Set, MadeHere, &FMenuProviderSet::Controls);
	MakeMissing<FMenuReaderFactory>(Set, MadeHere, &FMenuProviderSet::Readers);
	MakeMissing<FMenuActionFactory>(Set, MadeHere, &FMenuProviderSet::Actions);
	MakeMissing<FMenuStreamFactory>(Set, MadeHere, &FMenuProviderSet::Streams);
	MakeMissing<FMenuSpareFactory>(Set, MadeHere, &FMenuProviderSet::Spare);
	MakeMissing<FMenuResourceFactory>(Set, MadeHere, &FMenuProviderSet::Resources);
	MakeMissing<FMenuSystemFactory>(Set, MadeHere, &FMenuProviderSet::System);
	MakeMissing<FMenuObjectFactory>(Set, MadeHere, &FMenuProviderSet::Objects);
	if (FMenuRuntime* Runtime = new FMenuRuntime(Set))
		return Runtime;
	// Those given stay the caller's.
	FreeProviders(MadeHere);
	// System and Objects lie outside the base set, so each is freed by itself. If the caller gave
	// System, the pointer here is null and delete does nothing.
	delete MadeHere.System;
	OrvelFreeProvider(MadeHere.Objects);
	return nullptr;
}

FMenuRuntime* CreateMenuRuntime(OrvelDocumentFactory* Documents, OrvelSymbolFactory* Symbols, OrvelInstanceFactory* Instances,
	OrvelKeyframeFactory* Keyframes, OrvelVisualFactory* Visuals, OrvelControlFactory* Controls,
	OrvelReaderFactory* Readers, OrvelActionFactory* Actions, OrvelStreamFactory* Streams,
	OrvelSpareFactory* Spare, OrvelResourceFactory* Resources, OrvelSystemFactory* System,
	OrvelObjectFactory* Objects)
{
	// The braces fill the base's members first, then System and Objects, so the arguments must
	// keep the order in which the members are declared.
	return CreateMenuRuntime(FMenuProviderSet{Documents, Symbols, Instances, Keyframes, Visuals, Controls, Readers, Actions,
		Streams, Spare, Resources, System, Objects});
}
