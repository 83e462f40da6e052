/*
 * Supplies the concrete objects that documents are built from: a factory method makes a new
 * object, hands it to its caller and keeps no reference to it. Where the menus have their own
 * class, as for images, the reader and the pixmap font, that class is made, elsewhere the
 * runtime's. The action and font factories choose by a number and answer null for one they do not
 * know. CreateMenuRuntime puts these factories in the slots its caller leaves empty.
 */
#include "ui/host/MenuProviders.h"
#include "ui/action/Actions.h"
#include "ui/control/ButtonElement.h"
#include "ui/control/EditBoxElement.h"
#include "ui/control/ListElement.h"
#include "ui/document/Page.h"
#include "ui/document/Project.h"
#include "ui/document/TextStyle.h"
#include "ui/element/AreaElement.h"
#include "ui/element/BoxVisual.h"
#include "ui/element/ImageElement.h"
#include "ui/element/ShapeElements.h"
#include "ui/font/ExternalFont.h"
#include "ui/host/MenuDrawElements.h"
#include "ui/host/MenuFont.h"
#include "ui/host/MenuImage.h"
#include "ui/host/MenuReader.h"
#include "ui/host/StreamReaders.h"
#include "ui/text/StringTable.h"
#include "ui/text/Text.h"
#include "ui/timeline/Instance.h"
#include "ui/timeline/InteractiveInstance.h"
#include "ui/timeline/Keyframe.h"
#include "ui/timeline/Symbol.h"

OrvelProject* FMenuDocumentFactory::CreateDocument() { return new OrvelProject(); }

OrvelSymbol* FMenuSymbolFactory::CreateArea() { return new OrvelSymbol(); }
OrvelSymbol* FMenuSymbolFactory::CreateButton() { return new OrvelButtonSymbol(); }
OrvelSymbol* FMenuSymbolFactory::CreateCursor() { return new OrvelCursorSymbol(); }
OrvelSymbol* FMenuSymbolFactory::CreatePage() { return new OrvelPage(); }

OrvelInstance* FMenuInstanceFactory::CreateInstance(OrvelElement* Element) { return new OrvelInstance(Element); }
OrvelInstance* FMenuInstanceFactory::CreateInteractiveInstance(OrvelElement* Element) { return new OrvelInteractiveInstance(Element); }

OrvelKeyframe* FMenuKeyframeFactory::CreateKeyframe(OrvelVisual* Visual) { return new OrvelKeyframe(Visual); }

OrvelVisual* FMenuVisualFactory::CreateImageVisual() { return new OrvelImageVisual(); }
OrvelVisual* FMenuVisualFactory::CreateTextVisual() { return new OrvelTextVisual(); }
OrvelVisual* FMenuVisualFactory::CreateRectVisual() { return new OrvelRectVisual(); }
OrvelVisual* FMenuVisualFactory::CreateTransformVisual() { return new OrvelTransformVisual(); }
OrvelVisual* FMenuVisualFactory::CreateBoxVisual() { return new OrvelBoxVisual(); }

// The class made here must agree with the pool that FMenuReader::GetPool answers for image
// elements. If only one of the two is changed, the reader prepares the pool of a class that is no
// longer made.
OrvelElement* FMenuControlFactory::CreateImageElement() { return new FMenuImageElement(); }
OrvelElement* FMenuControlFactory::CreateText() { return new OrvelText(); }
// Bound to FMenuReader::GetPool in the same way, through the rectangle shapes' pool.
OrvelElement* FMenuControlFactory::CreateRectShape() { return new FMenuRectShapeElement(); }
// Also tied to a pool in FMenuReader::GetPool, that of the images. The new picture has no texture
// until its Load finds one.
OrvelImage* FMenuControlFactory::CreateImage() { return new FMenuImage(); }
OrvelElement* FMenuControlFactory::CreatePlaceholder() { return new OrvelPlaceholderElement(); }
OrvelElement* FMenuControlFactory::CreateButton() { return new OrvelButtonElement(); }
OrvelElement* FMenuControlFactory::CreateArea() { return new OrvelAreaElement(); }
// A class of its own, although the reader reads the same record for it as for a plain area.
OrvelElement* FMenuControlFactory::CreateAutonomousArea() { return new OrvelAutonomousAreaElement(); }
OrvelElement* FMenuControlFactory::CreateList() { return new OrvelListElement(true); }
OrvelElement* FMenuControlFactory::CreateEditBox() { return new OrvelEditBoxElement(); }

// The three arguments go straight to the reader, which differs from the base reader in the pools
// it answers.
OrvelReader* FMenuReaderFactory::CreateReader(OrvelProject* Document, const OrvelPath* Context, OrvelRuntime* Runtime)
{
	return new FMenuReader(Document, Context, Runtime);
}

// Goes through the virtual methods below instead of making the actions itself, so a derived
// factory that overrides one of them also changes what this returns for that kind. An unknown kind
// gives null, which the caller has to expect.
OrvelAction* FMenuActionFactory::CreateAction(INT Kind)
{
	switch (Kind)
	{
	case ORVEL_ACTION_GOTOFRAME: return CreateGotoFrame();
	case ORVEL_ACTION_STOP: return CreateStop();
	case ORVEL_ACTION_CONTINUE: return CreateContinue();
	case ORVEL_ACTION_PUSHPAGE: return CreatePushPage();
	case ORVEL_ACTION_POPPAGE: return CreatePopPage();
	default: return nullptr;
	}
}

OrvelAction* FMenuActionFactory::CreateGotoFrame() { return new OrvelGotoFrameAction(); }
OrvelAction* FMenuActionFactory::CreateContinue() { return new OrvelContinueAction(); }
OrvelAction* FMenuActionFactory::CreateStop() { return new OrvelStopAction(); }
OrvelAction* FMenuActionFactory::CreatePushPage() { return new OrvelPushPageAction(); }
OrvelAction* FMenuActionFactory::CreatePopPage() { return new OrvelPopPageAction(); }

// The two readers differ in byte order: the bytes 01 00 read as a 16-bit value give 1 here and 256
// from the swapped reader.
OrvelInputStream* FMenuStreamFactory::CreateReadStream() { return new FMenuStreamReader(); }
OrvelInputStream* FMenuStreamFactory::CreateSwappedReadStream() { return new FMenuSwappedStreamReader(); }

OrvelStringTable* FMenuResourceFactory::CreateStringTable() { return new OrvelStringTable(); }
OrvelStringEntry* FMenuResourceFactory::CreateStringEntry() { return new OrvelStringEntry(); }

// A new menu font has no page textures yet: its LoadPages has to run before DrawText can show
// glyphs. As with actions, an unknown type gives null and no substitute font.
OrvelFont* FMenuObjectFactory::CreateFont(INT Type)
{
	switch (Type)
	{
	case ORVEL_FONT_PIXMAP: return new FMenuFont();
	case ORVEL_FONT_EXTERNAL: return new OrvelExternalFont();
	default: return nullptr;
	}
}
OrvelTextStyle* FMenuObjectFactory::CreateTextStyle() { return new OrvelTextStyle(); }
