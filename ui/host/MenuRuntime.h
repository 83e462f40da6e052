#pragma once
#include "ui/document/FactorySet.h"
#include "ui/document/Runtime.h"

class OrvelSystemFactory;

// The thirteen providers of the game's runtime, in their order: the
// eleven of the factory set, the system factory and the resource cache's
// object factory.
struct FMenuProviderSet : OrvelProviders
{
	OrvelSystemFactory* System = nullptr;
	OrvelObjectFactory* Objects = nullptr;
};

// The game's runtime. Constructing it installs, in this order, the
// factory set of providers 1 to 11, the matrix stack as the renderer, a
// new easing table, a new resource cache over the object factory and the
// system factory; destroying it releases the renderer, the resource cache,
// the easing table, the factory set (and its providers) and the system
// factory, in that order, before the runtime's own destruction. While it
// lives, the runtime's refusals of outside files (ui/base/Report.h) are
// lines of the engine's log. It keeps
// the host's context: the engine viewport that the menu manager hands
// over.
class FMenuRuntime : public OrvelRuntime
{
public:
	explicit FMenuRuntime(const FMenuProviderSet& Providers);
	~FMenuRuntime() override;
	// A null context is ignored: the one set before stays.
	void SetHostContext(void* Context) override;
	void* GetHostContext() override { return HostContext; }

private:
	void* HostContext = nullptr;
};

// The game's runtime over the providers given, each null one replaced by
// the game's own (ui/host/MenuProviders.h, ui/host/HostFiles.h). Null when
// the runtime object cannot be allocated; the providers it made itself are
// freed then, those given stay the caller's. The caller installs the
// result (SetRuntime).
FMenuRuntime* CreateMenuRuntime(OrvelDocumentFactory* Documents, OrvelSymbolFactory* Symbols, OrvelInstanceFactory* Instances,
	OrvelKeyframeFactory* Keyframes, OrvelVisualFactory* Visuals, OrvelControlFactory* Controls,
	OrvelReaderFactory* Readers, OrvelActionFactory* Actions, OrvelStreamFactory* Streams,
	OrvelSpareFactory* Spare, OrvelResourceFactory* Resources, OrvelSystemFactory* System,
	OrvelObjectFactory* Objects);
// The same with the set; its null members are the ones replaced.
FMenuRuntime* CreateMenuRuntime(const FMenuProviderSet& Given = FMenuProviderSet());
