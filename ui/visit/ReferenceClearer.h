#pragma once
#include "ui/base/Allocator.h"
#include "ui/visit/ReferenceWalker.h"

#include <list>

class OrvelFont;

// What a closing document leaves behind in the documents that stay open:
// their holders of its symbols (or of copies just released, Gone), their
// image pointers to its images, their texts' text styles and string
// entries of its own, their text styles' fonts and their edit boxes'
// measuring fonts that go with it (its own fonts, and shared ones no
// other open document holds) are cleared, so that nothing keeps a pointer
// into freed memory. A document that nothing refers to changes nothing.
class OrvelReferenceClearer : public OrvelReferenceWalker
{
public:
	using FDocuments = std::list<OrvelProject*, OrvelAllocator<OrvelProject*>>;

	// Clears, in every document of Open other than Closing, what lies in
	// Closing or is one of Gone.
	static void Run(OrvelProject& Closing, const OrvelVector<OrvelSymbol*>& Gone, const FDocuments& Open);

	void VisitEditBox(OrvelEditBoxElement& Element) override;

protected:
	void OnHolder(OrvelSymbolHolder& Holder) override;
	void OnImage(OrvelImage*& Image) override;
	void OnText(OrvelText& Text) override;

private:
	OrvelReferenceClearer(OrvelProject& InClosing, const OrvelVector<OrvelSymbol*>& Gone, const FDocuments& InOpen);
	// Whether the font is destroyed with the closing document.
	bool FontGoes(const OrvelFont* Font) const;

	OrvelProject* Closing;
	const FDocuments* Open;
	// The closing document's symbols and the copies gone, sorted.
	OrvelVector<const OrvelSymbol*> GoneSymbols;
};
