/*
 * Opens and closes menu documents and keeps the list of open ones. Opening makes a document
 * through the factory set, lets a reader fill it in, and only then adds it to the list, sets the
 * design size and registers its string table. Closing works while the document still exists: its
 * table is unregistered, it leaves the list, the symbol copies tied to it are released, remaining
 * references are cleared, and last it is deleted. The lookups walk the list in open order, so the
 * earliest opened match wins.
 */
#include "ui/document/Runtime.h"
#include "ui/base/DrawContext.h"
#include "ui/base/Report.h"
#include "ui/document/FactorySet.h"
#include "ui/document/Path.h"
#include "ui/document/Project.h"
#include "ui/document/SystemFactory.h"
#include "ui/reader/Reader.h"
#include "ui/text/StringTable.h"
#include "ui/visit/CopyRegistry.h"
#include "ui/visit/ReferenceClearer.h"
#include "core/containers/CString.h"
#include "platform/ImageSection.h"

namespace
{
	ENGINE_IMAGE_DATA OrvelRuntime* TheRuntime = nullptr;

	void SetError(INT* Error, INT Value)
	{
		if (Error)
			*Error = Value;
	}

	void UnregisterStringTable(const OrvelProject* Document)
	{
		OrvelStringTables* Tables = GetStringTables();
		if (Tables && Document->GetStringTable())
			Tables->Unregister(Document->GetStringTable());
	}
}

// The draw context starts at the design size 640 x 480.
OrvelRuntime::OrvelRuntime() : PageStack(true, true)
{
	CreateDrawContext();
	CreateStringTables();
	CreateCopyRegistry();
}

OrvelRuntime::~OrvelRuntime()
{
	// Close takes the document out of Documents, which is what ends this loop. It also uses the
	// string tables and the copy registry, so those are destroyed only afterwards.
	while (!Documents.empty())
		Close(Documents.back());
	DestroyDrawContext();
	DestroyStringTables();
	DestroyCopyRegistry();
}

OrvelProject* OrvelRuntime::OpenDocument(const OrvelPath& BasePath, const char* Name, INT* Error)
{
	OrvelPath* Path = OrvelCreatePath(ORVEL_PURPOSE_DOCUMENT);
	if (!Path)
		return nullptr;
	Path->Combine(BasePath, Name ? Name : "");
	OrvelProject* Document = OpenDocumentAt(BasePath, *Path, Error);
	delete Path;
	return Document;
}

OrvelProject* OrvelRuntime::OpenDocumentPath(const OrvelPath& Path, INT* Error) { return OpenDocumentAt(Path, Path, Error); }

OrvelProject* OrvelRuntime::OpenDocumentAt(const OrvelPath& BasePath, const OrvelPath& Path, INT* Error)
{
	OrvelFactorySet* Factories = GetFactorySet();
	OrvelProject* Document = Factories ? Factories->CreateDocument() : nullptr;
	if (!Document)
		return nullptr;
	const INT FileType = Path.GetFileType();
	OrvelString Text;
	Path.Get(Text);
	Document->SetPath(Text.c_str());
	if (FileType == ORVEL_FILE_MGM)
	{
		delete Document;
		SetError(Error, ORVEL_OPEN_FILE_TYPE);
		return nullptr;
	}
	OrvelReader* Reader = Factories->CreateReader(Document, &BasePath, this);
	if (!Reader)
	{
		delete Document;
		SetError(Error, ORVEL_OPEN_NO_READER);
		return nullptr;
	}
	const INT Opened = Reader->Open(Path);
	SetError(Error, Opened);
	if (Opened != ORVEL_OPEN_OK)
	{
		delete Reader;
		delete Document;
		return nullptr;
	}
	// The reader is the visitor here: the document's Accept drives the reading of the body, so a
	// read error can be known only after this call.
	Document->Accept(*Reader);
	Reader->Close();
	if (Reader->GetReadError() != ORVEL_OPEN_OK)
	{
		// A damaged body: the half-read document goes with all it holds,
		// and the refusal is told once.
		OrvelReport("Menu document", Document->GetPathText().c_str(), Reader->GetErrorOffset(), Reader->GetErrorReason());
		delete Reader;
		delete Document;
		// Overwrites the ORVEL_OPEN_OK stored after Open: a file that opens but has a bad body
		// first gives 0, then 3.
		SetError(Error, ORVEL_OPEN_DAMAGED);
		return nullptr;
	}
	delete Reader;

	Documents.push_back(Document);
	// The shared context takes the size of the document opened last, whatever others are open.
	if (OrvelDrawContext* Context = GetDrawContext())
	{
		Context->DesignWidth = (SWORD)Document->DesignWidth;
		Context->DesignHeight = (SWORD)Document->DesignHeight;
	}
	if (OrvelStringTables* Tables = GetStringTables())
		Tables->Register(Document->GetStringTable());
	SetError(Error, ORVEL_OPEN_OK);
	return Document;
}

void OrvelRuntime::CloseDocument(OrvelProject** Document)
{
	if (!Document || !*Document)
		return;
	Close(*Document);
	*Document = nullptr;
}

void OrvelRuntime::Close(OrvelProject* Closing)
{
	UnregisterStringTable(Closing);
	// Out of the list before the clearer runs, so Documents then holds only the documents that
	// stay open.
	Documents.remove(Closing);
	// The copies that other documents made of its symbols, then its own
	// copies (which may lie in other documents); then whatever the other
	// documents still hold of it or of those copies.
	OrvelVector<OrvelSymbol*> Gone;
	if (OrvelCopyRegistry* Registry = GetCopyRegistry())
	{
		// Both passes are given the same Gone list, and the clearer needs it complete before it
		// runs.
		Registry->ReleaseCopiesIn(Closing, &Gone);
		Registry->ReleaseCopies(Closing, &Gone);
	}
	OrvelReferenceClearer::Run(*Closing, Gone, Documents);
	delete Closing;
}

OrvelProject* OrvelRuntime::FindDocumentByPath(const OrvelPath* Path) const
{
	for (OrvelProject* Document : Documents)
		if (OrvelPathEquals(Path, Document->GetPathText()))
			return Document;
	return nullptr;
}

OrvelProject* OrvelRuntime::FindDocumentByName(const char* Name) const
{
	for (OrvelProject* Document : Documents)
		if (StrCompareNoCase(Document->GetName().c_str(), Name ? Name : "") == 0)
			return Document;
	return nullptr;
}

// Holds is a member function pointer, so one search serves images and text styles. A Hint that
// holds the item ends the search at once; one that does not is skipped in the list and so is asked
// only once.
template<class T> OrvelProject* OrvelRuntime::FindHolder(bool (OrvelProject::*Holds)(const T*) const, const T* Item, OrvelProject* Hint) const
{
	if (Hint && (Hint->*Holds)(Item))
		return Hint;
	for (OrvelProject* Document : Documents)
		if (Document != Hint && (Document->*Holds)(Item))
			return Document;
	return nullptr;
}

OrvelProject* OrvelRuntime::FindDocumentByImage(const OrvelImage* Image, OrvelProject* Hint) const { return FindHolder(&OrvelProject::HoldsImage, Image, Hint); }

OrvelProject* OrvelRuntime::FindDocumentByTextStyle(const OrvelTextStyle* Style, OrvelProject* Hint) const { return FindHolder(&OrvelProject::HoldsTextStyle, Style, Hint); }

OrvelRuntime* GetRuntime() { return TheRuntime; }

void SetRuntime(OrvelRuntime* Runtime) { TheRuntime = Runtime; }

void DestroyRuntime()
{
	// Cleared first: what the documents' destruction reaches finds no
	// runtime half destroyed.
	OrvelRuntime* Runtime = TheRuntime;
	TheRuntime = nullptr;
	delete Runtime;
}
