#include "ui/host/MenuRuntime.h"
#include "ui/document/ResourceCache.h"
#include "ui/document/SystemFactory.h"
#include "ui/host/HostFiles.h"
#include "ui/host/MatrixStack.h"
#include "ui/host/MenuProviders.h"
#include "ui/timeline/EasingTable.h"

FMenuRuntime::FMenuRuntime(const FMenuProviderSet& Providers)
{
	CreateFactorySet(Providers);
	SetRenderer(new FMenuMatrixStack());
	SetEasingTable(new OrvelEasingTable());
	SetResourceCache(new OrvelResourceCache(Providers.Objects));
	SetSystemFactory(Providers.System);
}

FMenuRuntime::~FMenuRuntime()
{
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
	// Fills a missing provider with a new one of the game's class and
	// notes that it was made here.
	template<class Made, class Interface> void MakeMissing(Interface*& Slot, bool& MadeHere)
	{
		MadeHere = !Slot;
		if (!Slot)
			Slot = new Made();
	}

	template<class Interface> void FreeIfMade(Interface* Provider, bool MadeHere)
	{
		if (MadeHere)
			OrvelFreeProvider(Provider);
	}

	// The reader, stream and system factories are destroyed rather than
	// freed: they have public destructors.
	template<class Interface> void DeleteIfMade(Interface* Provider, bool MadeHere)
	{
		if (MadeHere)
			delete Provider;
	}
}

FMenuRuntime* CreateMenuRuntime(const FMenuProviderSet& Given)
{
	FMenuProviderSet Set = Given;
	bool Made[13];
	MakeMissing<FMenuDocumentFactory>(Set.Documents, Made[0]);
	MakeMissing<FMenuSymbolFactory>(Set.Symbols, Made[1]);
	MakeMissing<FMenuInstanceFactory>(Set.Instances, Made[2]);
	MakeMissing<FMenuKeyframeFactory>(Set.Keyframes, Made[3]);
	MakeMissing<FMenuVisualFactory>(Set.Visuals, Made[4]);
	MakeMissing<FMenuControlFactory>(Set.Controls, Made[5]);
	MakeMissing<FMenuReaderFactory>(Set.Readers, Made[6]);
	MakeMissing<FMenuActionFactory>(Set.Actions, Made[7]);
	MakeMissing<FMenuStreamFactory>(Set.Streams, Made[8]);
	MakeMissing<FMenuSpareFactory>(Set.Spare, Made[9]);
	MakeMissing<FMenuResourceFactory>(Set.Resources, Made[10]);
	MakeMissing<FMenuSystemFactory>(Set.System, Made[11]);
	MakeMissing<FMenuObjectFactory>(Set.Objects, Made[12]);
	if (FMenuRuntime* Runtime = new FMenuRuntime(Set))
		return Runtime;
	FreeIfMade(Set.Documents, Made[0]);
	FreeIfMade(Set.Symbols, Made[1]);
	FreeIfMade(Set.Instances, Made[2]);
	FreeIfMade(Set.Keyframes, Made[3]);
	FreeIfMade(Set.Visuals, Made[4]);
	FreeIfMade(Set.Controls, Made[5]);
	DeleteIfMade(Set.Readers, Made[6]);
	FreeIfMade(Set.Actions, Made[7]);
	DeleteIfMade(Set.Streams, Made[8]);
	FreeIfMade(Set.Spare, Made[9]);
	FreeIfMade(Set.Resources, Made[10]);
	DeleteIfMade(Set.System, Made[11]);
	FreeIfMade(Set.Objects, Made[12]);
	return nullptr;
}

FMenuRuntime* CreateMenuRuntime(OrvelDocumentFactory* Documents, OrvelSymbolFactory* Symbols, OrvelInstanceFactory* Instances,
	OrvelKeyframeFactory* Keyframes, OrvelVisualFactory* Visuals, OrvelControlFactory* Controls,
	OrvelReaderFactory* Readers, OrvelActionFactory* Actions, OrvelStreamFactory* Streams,
	OrvelSpareFactory* Spare, OrvelResourceFactory* Resources, OrvelSystemFactory* System,
	OrvelObjectFactory* Objects)
{
	return CreateMenuRuntime(FMenuProviderSet{Documents, Symbols, Instances, Keyframes, Visuals, Controls, Readers, Actions,
		Streams, Spare, Resources, System, Objects});
}
