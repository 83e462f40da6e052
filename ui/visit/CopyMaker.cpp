#include "ui/visit/CopyMaker.h"
#include "ui/base/NameHash.h"
#include "ui/document/FactorySet.h"
#include "ui/document/Page.h"
#include "ui/document/Project.h"
#include "ui/document/SymbolRef.h"
#include "ui/element/SymbolHolder.h"
#include "ui/timeline/InteractiveInstance.h"
#include "ui/timeline/Symbol.h"
#include "ui/visit/InstanceCloner.h"

#include <cstdio>

OrvelSymbol* OrvelCopyMaker::BeginSymbol(OrvelProject* Document, OrvelSymbol* Symbol, OrvelHolderVector& Holders)
{
	OrvelSymbolCloner Cloner;
	FFrame Frame;
	Frame.Document = Document;
	Frame.Copy = Symbol ? Cloner.Clone(Document, *Symbol) : nullptr;
	Frame.Source = Symbol;
	Frame.Holders = &Holders;
	if (Frame.Copy)
		for (OrvelSymbolHolder* Holder : Holders)
			OrvelSymbolRef::Set(*Holder, Holder->Document, Frame.Copy);
	OrvelAppend(Frames, Frame);
	return Frame.Copy;
}

void OrvelCopyMaker::EndSymbol()
{
	if (Frames.empty())
		return;
	const FFrame Frame = Frames.back();
	Frames.pop_back();
	if (!Frame.Copy)
		return;
	OrvelNeighbourRelinker(*Frame.Copy, *Frame.Source).Run();
	if (Frame.Document)
		Frame.Document->AddSymbol(Frame.Copy);
	for (OrvelSymbolHolder* Holder : *Frame.Holders)
		Holder->Flags = (BYTE)(Holder->Flags & ~OrvelSymbolHolder::FLAG_COPY_UNIQUE);
	OrvelCopyRecord Record;
	Record.Document = Frame.Document;
	Record.Copy = Frame.Copy;
	Record.Source = Frame.Source;
	OrvelAppend(*Output, Record);
}

void OrvelCopyMaker::ShareInstance(OrvelInstance* Instance)
{
	if (!Frames.empty() && Frames.back().Copy)
		Frames.back().Copy->AddInstance(Instance);
}

void OrvelCopyMaker::CloneInstance(OrvelInstance* Instance)
{
	if (Frames.empty() || !Frames.back().Copy || !Instance)
		return;
	const FFrame& Frame = Frames.back();
	OrvelInstanceCloner Cloner(Frame.Copy, Frame.Source);
	Frame.Copy->AddInstance(Cloner.CloneInstance(*Instance));
}

OrvelSymbol* OrvelSymbolCloner::Clone(OrvelProject* InDocument, OrvelSymbol& Symbol)
{
	Document = InDocument;
	Result = nullptr;
	Symbol.Accept(*this);
	Document = nullptr;
	return Result;
}

void OrvelSymbolCloner::CloneCommon(OrvelSymbol& Symbol)
{
	OrvelFactorySet* Factories = GetFactorySet();
	Result = Factories ? Factories->CreateSymbol(Symbol.GetType()) : nullptr;
	if (!Result)
		return;
	Result->SetVisible(Symbol.IsVisible(), false);
	Result->SetPlaying(Symbol.IsPlaying());
	Result->FrameLength = Symbol.FrameLength;
	Result->SetTime(Symbol.Time, false);
	// The first name whose id is free in the document; each try that fails
	// meets one of its symbols.
	char Name[32];
	for (INT Number = 1; Number < 0x7FFFFFFF; Number++)
	{
		snprintf(Name, sizeof(Name), "%u_copy%d", (unsigned)Symbol.Id, Number);
		const DWORD Id = NameHash(Name);
		if (!Document || !Document->FindPage(Id))
		{
			Result->Id = Id;
			break;
		}
	}
}

void OrvelSymbolCloner::VisitSymbol(OrvelSymbol& Symbol) { CloneCommon(Symbol); }

void OrvelSymbolCloner::VisitPage(OrvelPage& Page) { CloneCommon(Page); }

void OrvelSymbolCloner::VisitButtonSymbol(OrvelButtonSymbol& Symbol)
{
	CloneCommon(Symbol);
	if (OrvelButtonSymbol* Button = dynamic_cast<OrvelButtonSymbol*>(Result))
		Button->StateFrames = Symbol.StateFrames;
}

void OrvelSymbolCloner::VisitCursorSymbol(OrvelCursorSymbol& Symbol)
{
	CloneCommon(Symbol);
	if (OrvelCursorSymbol* Cursor = dynamic_cast<OrvelCursorSymbol*>(Result))
		Cursor->Position = Symbol.Position;
}

void OrvelNeighbourRelinker::Run()
{
	for (INT Index = 0; Index < Copy->GetInstanceCount(); Index++)
		Copy->GetInstance(Index)->Accept(*this);
}

void OrvelNeighbourRelinker::VisitInteractiveInstance(OrvelInteractiveInstance& Instance)
{
	OrvelInstance* Found = Source->FindInstance(Instance.Id);
	OrvelInteractiveInstance* Original = Found ? Found->AsInteractive() : nullptr;
	if (!Original)
		return;
	for (INT Direction = 0; Direction < ORVEL_DIRECTIONS; Direction++)
	{
		const OrvelInteractiveInstance* Neighbour = Original->Neighbours[Direction];
		if (!Neighbour)
			continue;
		OrvelInstance* Own = Copy->FindInstance(Neighbour->Id);
		Instance.Neighbours[Direction] = Own ? Own->AsInteractive() : nullptr;
	}
}
