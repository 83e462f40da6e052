#include "ui/visit/CopyRegistry.h"
#include "ui/control/ButtonElement.h"
#include "ui/document/Project.h"
#include "ui/element/AreaElement.h"
#include "ui/element/SymbolHolder.h"
#include "ui/timeline/InteractiveInstance.h"
#include "ui/timeline/Symbol.h"
#include "ui/visit/CopyWalker.h"
#include "ui/visit/TreeVisitor.h"
#include "platform/ImageSection.h"

#include <algorithm>

namespace
{
	ENGINE_IMAGE_DATA OrvelCopyRegistry* TheCopyRegistry = nullptr;

	// The holders of a document's areas, autonomous areas and buttons:
	// the holders that copies are made for.
	class FAreaHolders : public OrvelTreeVisitor
	{
	public:
		void VisitAreaElement(OrvelAreaElement& Element) override { OrvelAppend(Holders, &Element.Holder); }
		void VisitAutonomousAreaElement(OrvelAutonomousAreaElement& Element) override { VisitAreaElement(Element); }
		void VisitButtonElement(OrvelButtonElement& Element) override { VisitAreaElement(Element); }

		OrvelVector<OrvelSymbolHolder*> Holders;
	};

	// A focus neighbour of an instance the copy shares that is one of the
	// copy's clones goes back to the source's instance of its id (none
	// when the source is gone or has none): the clones are destroyed with
	// the copy.
	void RestoreNeighbours(OrvelInteractiveInstance& Shared, const OrvelSymbol& Copy, const OrvelSymbol* Source)
	{
		for (OrvelInteractiveInstance*& Neighbour : Shared.Neighbours)
		{
			if (!Neighbour || !Neighbour->IsUnique() || Copy.IndexOfInstance(Neighbour) < 0)
				continue;
			OrvelInstance* Original = Source ? Source->FindInstance(Neighbour->Id) : nullptr;
			Neighbour = Original ? Original->AsInteractive() : nullptr;
		}
	}
}

void OrvelCopyRegistry::AddPending(OrvelSymbolHolder* Holder)
{
	if (Holder)
		OrvelAppend(Pending, Holder);
}

void OrvelCopyRegistry::ClearPending() { Pending.clear(); }

void OrvelCopyRegistry::MakeCopies(OrvelProject* Document)
{
	OrvelCopyRecords Made;
	if (Document && !Pending.empty())
	{
		// Only pointers are compared until a holder is found among the
		// document's: a pending holder is not looked at otherwise.
		FAreaHolders Areas;
		Document->Accept(Areas);
		std::sort(Areas.Holders.begin(), Areas.Holders.end());
		for (OrvelSymbolHolder* Holder : Pending)
		{
			if (!std::binary_search(Areas.Holders.begin(), Areas.Holders.end(), Holder))
				continue;
			if (!Holder->IsCopyUnique() || !Holder->Document || !Holder->Symbol)
				continue;
			OrvelCopyMaker Maker(Made);
			OrvelCopyWalker Walker(Maker);
			OrvelHolderVector Holders{Holder};
			Walker.CopySymbol(Holder->Document, Holder->Symbol, Holders);
		}
	}
	Pending.clear();
	if (!Document)
		return;
	OrvelCopyRecords& Entry = Copies[Document];
	Entry.insert(Entry.end(), Made.begin(), Made.end());
}

void OrvelCopyRegistry::Release(const OrvelCopyRecord& Record, OrvelVector<OrvelSymbol*>* Released)
{
	OrvelSymbol* Copy = Record.Copy;
	if (!Copy)
		return;
	OrvelVector<OrvelInstance*> Shared;
	for (INT Index = 0; Index < Copy->GetInstanceCount(); Index++)
		if (!Copy->GetInstance(Index)->IsUnique())
			Shared.push_back(Copy->GetInstance(Index));
	for (OrvelInstance* Instance : Shared)
	{
		if (OrvelInteractiveInstance* Interactive = Instance->AsInteractive())
			RestoreNeighbours(*Interactive, *Copy, Record.Source);
		Copy->RemoveInstance(Instance);
	}
	// A copy its document no longer holds is not destroyed here: whoever
	// took it out owns it.
	if (Record.Document && Record.Document->RemoveSymbol(Copy))
		delete Copy;
	// A copy of this copy has its source's source from now on.
	for (auto& Entry : Copies)
		for (OrvelCopyRecord& Other : Entry.second)
			if (Other.Source == Copy)
				Other.Source = Record.Source;
	if (Released)
		Released->push_back(Copy);
}

void OrvelCopyRegistry::ReleaseCopies(OrvelProject* Document, OrvelVector<OrvelSymbol*>* Released)
{
	const auto Entry = Copies.find(Document);
	if (Entry == Copies.end())
		return;
	// By index: releasing a copy changes the records that name it as a
	// source, these too.
	for (size_t Index = 0; Index < Entry->second.size(); Index++)
		Release(Entry->second[Index], Released);
	Copies.erase(Entry);
}

void OrvelCopyRegistry::ReleaseCopiesIn(OrvelProject* Document, OrvelVector<OrvelSymbol*>* Released)
{
	for (auto& Entry : Copies)
	{
		if (Entry.first == Document)
			continue;
		OrvelCopyRecords& Records = Entry.second;
		for (size_t Index = 0; Index < Records.size(); Index++)
			if (Records[Index].Document == Document)
			{
				Release(Records[Index], Released);
				Records[Index].Copy = nullptr;
			}
		Records.erase(std::remove_if(Records.begin(), Records.end(), [](const OrvelCopyRecord& Record) { return !Record.Copy; }), Records.end());
	}
}

const OrvelCopyRecords* OrvelCopyRegistry::FindCopies(const OrvelProject* Document) const
{
	const auto Entry = Copies.find(const_cast<OrvelProject*>(Document));
	return Entry != Copies.end() ? &Entry->second : nullptr;
}

OrvelCopyRegistry* GetCopyRegistry() { return TheCopyRegistry; }

OrvelCopyRegistry* CreateCopyRegistry()
{
	DestroyCopyRegistry();
	TheCopyRegistry = new OrvelCopyRegistry();
	return TheCopyRegistry;
}

void DestroyCopyRegistry()
{
	delete TheCopyRegistry;
	TheCopyRegistry = nullptr;
}
