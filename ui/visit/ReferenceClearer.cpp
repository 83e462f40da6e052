#include "ui/visit/ReferenceClearer.h"
#include "ui/control/EditBoxElement.h"
#include "ui/document/Project.h"
#include "ui/document/SymbolRef.h"
#include "ui/document/TextStyle.h"
#include "ui/element/SymbolHolder.h"
#include "ui/font/Font.h"
#include "ui/text/StringTable.h"
#include "ui/text/Text.h"
#include "ui/timeline/Symbol.h"

#include <algorithm>

namespace
{
	bool HoldsShared(const OrvelProject& Document, const OrvelFont* Font)
	{
		for (INT Index = 0; Index < Document.GetSharedResourceCount(); Index++)
			if (Document.GetSharedResource(Index) == Font)
				return true;
		return false;
	}

	bool HoldsLocal(const OrvelProject& Document, const OrvelFont* Font)
	{
		for (const auto& Entry : Document.GetLocalResources())
			if (Entry.second == Font)
				return true;
		return false;
	}

	bool HoldsEntry(const OrvelProject& Document, const OrvelStringEntry* Entry)
	{
		const OrvelStringTable* Table = Document.GetStringTable();
		for (INT Index = 0; Table && Index < Table->GetEntryCount(); Index++)
			if (Table->GetEntry(Index) == Entry)
				return true;
		return false;
	}
}

OrvelReferenceClearer::OrvelReferenceClearer(OrvelProject& InClosing, const OrvelVector<OrvelSymbol*>& Gone, const FDocuments& InOpen) : Closing(&InClosing),
																																		 Open(&InOpen)
{
	for (INT Index = 0; Index < Closing->GetSymbolCount(); Index++)
		GoneSymbols.push_back(Closing->GetSymbol(Index));
	GoneSymbols.insert(GoneSymbols.end(), Gone.begin(), Gone.end());
	std::sort(GoneSymbols.begin(), GoneSymbols.end());
}

void OrvelReferenceClearer::Run(OrvelProject& Closing, const OrvelVector<OrvelSymbol*>& Gone, const FDocuments& Open)
{
	OrvelReferenceClearer Clearer(Closing, Gone, Open);
	for (OrvelProject* Document : Open)
	{
		if (Document == &Closing)
			continue;
		Document->Accept(Clearer);
		for (INT Index = 0; Index < Document->GetTextStyleCount(); Index++)
		{
			OrvelTextStyle* Style = Document->GetTextStyle(Index);
			if (Style->Font && Clearer.FontGoes(Style->Font))
				Style->Font = nullptr;
		}
	}
}

bool OrvelReferenceClearer::FontGoes(const OrvelFont* Font) const
{
	if (HoldsLocal(*Closing, Font))
		return true;
	if (!HoldsShared(*Closing, Font))
		return false;
	// A shared font lives on while another open document holds it.
	for (const OrvelProject* Document : *Open)
		if (Document != Closing && HoldsShared(*Document, Font))
			return false;
	return true;
}

void OrvelReferenceClearer::VisitEditBox(OrvelEditBoxElement& Element)
{
	OrvelReferenceWalker::VisitEditBox(Element);
	// The line measures with the font of the frame's text as it last drew.
	if (Element.Line.Font && FontGoes(Element.Line.Font))
		Element.Line.SetFont(nullptr);
}

void OrvelReferenceClearer::OnHolder(OrvelSymbolHolder& Holder)
{
	const bool Gone = Holder.Symbol && std::binary_search(GoneSymbols.begin(), GoneSymbols.end(), Holder.Symbol);
	if (Holder.Document == Closing || Gone)
		OrvelSymbolRef::Set(Holder, nullptr, nullptr);
}

void OrvelReferenceClearer::OnImage(OrvelImage*& Image)
{
	if (Closing->HoldsImage(Image))
		Image = nullptr;
}

void OrvelReferenceClearer::OnText(OrvelText& Text)
{
	if (Text.Style && Closing->HoldsTextStyle(Text.Style))
		Text.Style = nullptr;
	if (Text.StringEntry && HoldsEntry(*Closing, Text.StringEntry))
		Text.StringEntry = nullptr;
}
