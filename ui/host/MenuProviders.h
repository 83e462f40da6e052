#pragma once
#include "ui/document/Providers.h"

// The game's providers, the ones CreateMenuRuntime (ui/host/MenuRuntime.h)
// makes for each it is not given. Each object comes from its class's pool
// while the pool is active (ui/base/ClassPool.h), else from OrvelMalloc,
// built by its class's own constructor with its defaults; a provider adds
// nothing but the allocation.

class FMenuDocumentFactory : public OrvelDocumentFactory
{
public:
	OrvelProject* CreateDocument() override;
};

class FMenuSymbolFactory : public OrvelSymbolFactory
{
public:
	OrvelSymbol* CreateArea() override;
	OrvelSymbol* CreateButton() override;
	OrvelSymbol* CreateCursor() override;
	OrvelSymbol* CreatePage() override;
};

class FMenuInstanceFactory : public OrvelInstanceFactory
{
public:
	OrvelInstance* CreateInstance(OrvelElement* Element) override;
	OrvelInstance* CreateInteractiveInstance(OrvelElement* Element) override;
};

class FMenuKeyframeFactory : public OrvelKeyframeFactory
{
public:
	OrvelKeyframe* CreateKeyframe(OrvelVisual* Visual) override;
};

class FMenuVisualFactory : public OrvelVisualFactory
{
public:
	OrvelVisual* CreateImageVisual() override;
	OrvelVisual* CreateTextVisual() override;
	OrvelVisual* CreateRectVisual() override;
	OrvelVisual* CreateTransformVisual() override;
	OrvelVisual* CreateBoxVisual() override;
};

// Lists are made with show-selection on; image elements, rectangles and
// images are the game's drawing ones (ui/host/MenuDrawElements.h,
// ui/host/MenuImage.h).
class FMenuControlFactory : public OrvelControlFactory
{
public:
	OrvelElement* CreateImageElement() override;
	OrvelElement* CreateText() override;
	OrvelElement* CreateRectShape() override;
	OrvelElement* CreatePlaceholder() override;
	OrvelImage* CreateImage() override;
	OrvelElement* CreateButton() override;
	OrvelElement* CreateArea() override;
	OrvelElement* CreateAutonomousArea() override;
	OrvelElement* CreateList() override;
	OrvelElement* CreateEditBox() override;
};

// The document reader's factory: the game's reader (ui/host/MenuReader.h).
class FMenuReaderFactory : public OrvelReaderFactory
{
public:
	OrvelReader* CreateReader(OrvelProject* Document, const OrvelPath* Context, OrvelRuntime* Runtime) override;
};

// CreateAction dispatches by EOrvelActionKind. The operations stand in the
// order GotoFrame, Continue, Stop, PushPage, PopPage, although the kinds
// run Stop 1, Continue 2.
class FMenuActionFactory : public OrvelActionFactory
{
public:
	OrvelAction* CreateAction(INT Kind) override;
	virtual OrvelAction* CreateGotoFrame();
	virtual OrvelAction* CreateContinue();
	virtual OrvelAction* CreateStop();
	virtual OrvelAction* CreatePushPage();
	virtual OrvelAction* CreatePopPage();
};

// The native-order typed reader (the one the runtime asks for, for
// documents and fonts alike), then the byte-swapping one.
class FMenuStreamFactory : public OrvelStreamFactory
{
public:
	OrvelInputStream* CreateReadStream() override;
	virtual OrvelInputStream* CreateSwappedReadStream();
};

class FMenuSpareFactory : public OrvelSpareFactory
{
};

class FMenuResourceFactory : public OrvelResourceFactory
{
public:
	OrvelStringTable* CreateStringTable() override;
	OrvelStringEntry* CreateStringEntry() override;
};

// "Pixmap" makes the game's menu font (ui/host/MenuFont.h), "External" an
// external font, any other type none.
class FMenuObjectFactory : public OrvelObjectFactory
{
public:
	OrvelFont* CreateFont(INT Type) override;
	OrvelTextStyle* CreateTextStyle() override;
};
