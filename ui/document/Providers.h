#pragma once
#include "ui/base/Allocator.h"
#include "core/base/Types.h"

class OrvelAction;
class OrvelElement;
class OrvelFont;
class OrvelImage;
class OrvelInputStream;
class OrvelInstance;
class OrvelKeyframe;
class OrvelPath;
class OrvelProject;
class OrvelReader;
class OrvelRuntime;
class OrvelStringEntry;
class OrvelStringTable;
class OrvelSymbol;
class OrvelTextStyle;
class OrvelVisual;

// The providers through which the host makes every object of the runtime:
// eleven held by the factory set (ui/document/FactorySet.h), in this
// order, and the resource cache's object factory. Each creating operation
// answers a new object that the caller owns, or null (out of memory, or
// nothing of that kind). The operations the runtime never calls answer
// null here.
//
// The factory set frees its providers with OrvelFree without running
// their destructors, but for the reader and stream factories, which it
// destroys; the resource cache frees its object factory the same way. A
// host's provider of those kinds holds nothing that needs a destructor.
// (So that nothing destroys them through the interface, their destructors
// are protected.)

// 1
class OrvelDocumentFactory : public OrvelHeapObject
{
public:
	// An empty document.
	virtual OrvelProject* CreateDocument() = 0;

protected:
	~OrvelDocumentFactory() = default;
};

// 2: the symbol types' classes.
class OrvelSymbolFactory : public OrvelHeapObject
{
public:
	// OrvelSymbol ("Area"), OrvelButtonSymbol, OrvelCursorSymbol, OrvelPage.
	virtual OrvelSymbol* CreateArea() = 0;
	virtual OrvelSymbol* CreateButton() = 0;
	virtual OrvelSymbol* CreateCursor() = 0;
	virtual OrvelSymbol* CreatePage() = 0;
	virtual OrvelSymbol* CreateReserved() { return nullptr; }

protected:
	~OrvelSymbolFactory() = default;
};

// 3: an instance owning the element it is given.
class OrvelInstanceFactory : public OrvelHeapObject
{
public:
	virtual OrvelInstance* CreateInstance(OrvelElement* Element) = 0;
	virtual OrvelInstance* CreateInteractiveInstance(OrvelElement* Element) = 0;
	virtual INT Reserved3() { return 0; }
	virtual INT Reserved4() { return 0; }

protected:
	~OrvelInstanceFactory() = default;
};

// 4: a keyframe owning the visual it is given.
class OrvelKeyframeFactory : public OrvelHeapObject
{
public:
	virtual OrvelKeyframe* CreateKeyframe(OrvelVisual* Visual) = 0;

protected:
	~OrvelKeyframeFactory() = default;
};

// 5: visuals of the kinds 4, 7, 5, 2 and 3, in that order.
class OrvelVisualFactory : public OrvelHeapObject
{
public:
	virtual OrvelVisual* CreateImageVisual() = 0;
	virtual OrvelVisual* CreateTextVisual() = 0;
	virtual OrvelVisual* CreateRectVisual() = 0;
	virtual OrvelVisual* CreateTransformVisual() = 0;
	virtual OrvelVisual* CreateBoxVisual() = 0;
	virtual OrvelVisual* CreateReserved() { return nullptr; }

protected:
	~OrvelVisualFactory() = default;
};

// 6: the elements (without their visual: the factory set gives it) and
// the image resource.
class OrvelControlFactory : public OrvelHeapObject
{
public:
	virtual OrvelElement* CreateImageElement() = 0;              // 1 IMAGE
	virtual OrvelElement* CreateText() = 0;                      // 2 TEXT
	virtual OrvelElement* CreateRectShape() = 0;                 // 3 RECTSHAPE
	virtual OrvelElement* CreatePlaceholder() = 0;               // 4 PLACEHOLDER
	virtual OrvelImage* CreateImage() = 0;                       // 5
	virtual OrvelElement* CreateReserved6() { return nullptr; }  // 6
	virtual OrvelElement* CreateButton() = 0;                    // 7 BUTTONINST
	virtual OrvelElement* CreateReserved8() { return nullptr; }  // 8
	virtual OrvelElement* CreateReserved9() { return nullptr; }  // 9
	virtual OrvelElement* CreateArea() = 0;                      // 10 AREAINST
	virtual OrvelElement* CreateAutonomousArea() = 0;            // 11 AUTONOMOUSAREAINST
	virtual OrvelElement* CreateList() = 0;                      // 12 LIST
	virtual OrvelElement* CreateEditBox() = 0;                   // 13 EDITBOX
	virtual OrvelElement* CreateReserved14() { return nullptr; } // 14

protected:
	~OrvelControlFactory() = default;
};

// 7: the document reader (ui/reader/Reader.h) for one document, opened
// from Context.
class OrvelReaderFactory : public OrvelHeapObject
{
public:
	virtual ~OrvelReaderFactory() = default;
	virtual OrvelReader* CreateReader(OrvelProject* Document, const OrvelPath* Context, OrvelRuntime* Runtime) = 0;
	virtual INT Reserved1() { return 0; }
	virtual INT Reserved2() { return 0; }
	virtual INT Reserved3() { return 0; }
	virtual INT Reserved4() { return 0; }
	virtual INT Reserved5() { return 0; }
	virtual INT Reserved6() { return 0; }
	virtual INT Reserved7() { return 0; }
};

// 8
class OrvelActionFactory : public OrvelHeapObject
{
public:
	// An action of an EOrvelActionKind.
	virtual OrvelAction* CreateAction(INT Kind) = 0;

protected:
	~OrvelActionFactory() = default;
};

// 9: the typed reader that documents and fonts are read through.
class OrvelStreamFactory : public OrvelHeapObject
{
public:
	virtual ~OrvelStreamFactory() = default;
	virtual OrvelInputStream* CreateReadStream() = 0;
};

// 10: stored and freed with the others; the runtime never calls it.
class OrvelSpareFactory : public OrvelHeapObject
{
public:
	virtual void* Create() { return nullptr; }

protected:
	~OrvelSpareFactory() = default;
};

// 11: a document's string table and its entries.
class OrvelResourceFactory : public OrvelHeapObject
{
public:
	virtual OrvelStringTable* CreateStringTable() = 0;
	virtual OrvelStringEntry* CreateStringEntry() = 0;

protected:
	~OrvelResourceFactory() = default;
};

// The resource cache's object factory (ui/document/ResourceCache.h): a
// font of an EOrvelFontType (ui/font/Font.h), and a text style.
class OrvelObjectFactory : public OrvelHeapObject
{
public:
	virtual OrvelFont* CreateFont(INT Type) = 0;
	virtual OrvelTextStyle* CreateTextStyle() = 0;

protected:
	~OrvelObjectFactory() = default;
};

// Frees a provider the way its holder does: with OrvelFree, without its
// destructor (the start of the whole object, whatever interface the
// pointer is of).
template<class T> void OrvelFreeProvider(T* Provider)
{
	if (Provider)
		OrvelFree(dynamic_cast<void*>(Provider));
}
