/*
 * Stores a link to a symbol as a path and an id, and turns it back into pointers. Set fills a
 * holder's pointers and its reference together; Resolve looks the document up by path, then the
 * page by id.
 */
#include "ui/document/SymbolRef.h"
#include "ui/document/Path.h"
#include "ui/document/Project.h"
#include "ui/document/Runtime.h"
#include "ui/document/SystemFactory.h"
#include "ui/element/SymbolHolder.h"
#include "ui/timeline/Symbol.h"

OrvelSymbolRef::OrvelSymbolRef() : Path(OrvelCreatePath(ORVEL_PURPOSE_DOCUMENT)) {}

OrvelSymbolRef::~OrvelSymbolRef() { delete Path; }

OrvelString OrvelSymbolRef::GetPathText() const { return OrvelPathText(Path); }

void OrvelSymbolRef::Discard()
{
	delete Path;
	Path = nullptr;
	Id = 0;
}

void OrvelSymbolRef::Set(OrvelSymbolHolder& Holder, OrvelProject* Document, OrvelSymbol* Symbol)
{
	Holder.Document = Document;
	Holder.Symbol = Symbol;
	OrvelSymbolRef& Reference = Holder.Reference;
	// After Discard there is no path object, so only the id is kept up to date.
	if (Reference.Path)
		Reference.Path->Assign(Document ? Document->GetPathText().c_str() : "");
	Reference.Id = Symbol ? Symbol->Id : 0;
}

INT OrvelSymbolRef::Resolve(const OrvelSymbolRef& Reference, OrvelProject*& Document, OrvelSymbol*& Symbol, OrvelProject* Current, OrvelRuntime* Runtime)
{
	Document = nullptr;
	Symbol = nullptr;
	if (Current && OrvelPathEquals(Reference.Path, Current->GetPathText()))
		Document = Current;
	else if (Runtime)
		Document = Runtime->FindDocumentByPath(Reference.Path);
	// An empty path that matches nothing passes here: with id 0 the result is then 1 and two
	// nulls, with id 7 it is 0.
	if (!Reference.GetPathText().empty() && !Document)
		return 0;
	if (Reference.Id == 0)
		return 1;
	if (!Document)
		return 0;
	Symbol = Document->FindPage(Reference.Id);
	return Symbol ? 1 : 0;
}
