#pragma once
#include "ui/base/Allocator.h"
#include "ui/document/PageStack.h"
#include "core/base/Types.h"

#include <list>

class OrvelImage;
class OrvelPath;
class OrvelProject;
class OrvelTextStyle;

// Errors of the open operations; a reader's own (a file that does not
// open, a wrong header) pass through.
enum EOrvelOpenError
{
	ORVEL_OPEN_OK = 0,
	ORVEL_OPEN_NO_READER = 1,
	// The reader refused the document's body (a damaged file).
	ORVEL_OPEN_DAMAGED = 3,
	ORVEL_OPEN_FILE_TYPE = 7
};

// The menu runtime, one per process (a singleton, below): the open
// documents in the order they were opened and the page stack that shows
// their pages (input handling and restart on reveal on). The host derives
// from it to keep its own context, and around it installs the factory
// set, the renderer, the easing table, the resource cache and the system
// factory. Constructing it makes the draw context, the list of the open
// documents' string tables (ui/text/StringTable.h) and the registry of
// symbol copies (ui/visit/CopyRegistry.h); destroying it closes the open
// documents as CloseDocument does (the latest first: a document may use
// symbols of one opened before it), then destroys the draw context, the
// list and the registry. A document's string table is in the list while the
// document is open.
class OrvelRuntime : public OrvelHeapObject
{
public:
	OrvelRuntime();
	virtual ~OrvelRuntime();
	OrvelRuntime(const OrvelRuntime&) = delete;
	OrvelRuntime& operator=(const OrvelRuntime&) = delete;

	// Opens Name taken relative to the folder of BasePath.
	virtual OrvelProject* OpenDocument(const OrvelPath& BasePath, const char* Name, INT* Error);
	// Makes a document, reads it from Path through a reader of the factory
	// set (names in it taken relative to BasePath) and adds it to the open
	// documents. Null on failure, with the EOrvelOpenError or the reader's
	// error; no document stays. A path of file type "mgm" is refused.
	virtual OrvelProject* OpenDocumentAt(const OrvelPath& BasePath, const OrvelPath& Path, INT* Error);
	virtual OrvelProject* OpenDocumentPath(const OrvelPath& Path, INT* Error);
	// Removes the document from the open documents, releases the symbol
	// copies its holders caused and those other documents' holders made in
	// it, clears what the other open documents still hold of it
	// (ui/visit/ReferenceClearer.h), destroys it and clears the caller's
	// pointer. The caller pops its pages first.
	virtual void CloseDocument(OrvelProject** Document);
	// The host's own context: the base keeps none.
	virtual void SetHostContext(void* Context) { (void)Context; }
	virtual void* GetHostContext() { return nullptr; }

	// The first open document, in open order, whose path Path names.
	OrvelProject* FindDocumentByPath(const OrvelPath* Path) const;
	// The first open document whose name is Name ignoring letter case.
	OrvelProject* FindDocumentByName(const char* Name) const;
	// The document whose images, or text styles, hold the one given: Hint
	// first (open or not), then the open documents in open order.
	OrvelProject* FindDocumentByImage(const OrvelImage* Image, OrvelProject* Hint) const;
	OrvelProject* FindDocumentByTextStyle(const OrvelTextStyle* Style, OrvelProject* Hint) const;

	INT GetDocumentCount() const { return (INT)Documents.size(); }
	// The open documents in open order.
	const std::list<OrvelProject*, OrvelAllocator<OrvelProject*>>& GetDocuments() const { return Documents; }

	OrvelPageStack PageStack;

private:
	// CloseDocument's work, which the destructor does for each document.
	void Close(OrvelProject* Closing);
	template<class T> OrvelProject* FindHolder(bool (OrvelProject::*Holds)(const T*) const, const T* Item, OrvelProject* Hint) const;

	// A doubly linked circular list with its sentinel, in open order.
	std::list<OrvelProject*, OrvelAllocator<OrvelProject*>> Documents;
};

OrvelRuntime* GetRuntime();
void SetRuntime(OrvelRuntime* Runtime);
// Destroys the installed runtime (when there is one) and clears the
// pointer.
void DestroyRuntime();
