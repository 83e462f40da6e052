/*
 * Builds documents through the factory set and ends them as one read. UiReadAs wraps a build
 * function so that the link, the count and the copies follow it in that order. The other helpers
 * are for use inside that function: SetUiReference queues copy-unique holders in the copy
 * registry, whose pending list UiReadAs clears before the build.
 */
#include "tests/ui/support/UiDocuments.h"
#include "ui/document/Path.h"

#include <utility>

std::function<void(OrvelProject&)> UiReadAs(std::function<void(OrvelProject&)> Build, FUiRead* Read)
{
	return [Build = std::move(Build), Read](OrvelProject& Document) {
		// Must come before Build, which adds pending holders of its own; clearing later would lose
		// them.
		GetCopyRegistry()->ClearPending();
		if (Build)
			Build(Document);
		OrvelLinkVisitor Link(&Document, GetRuntime());
		Document.Accept(Link);
		FUiRead Kept;
		// Only the pointer is captured, so a given Read must live until the returned function has
		// run.
		FUiRead& Out = Read ? *Read : Kept;
		Out.Failures = Link.Failures;
		Out.Counts = OrvelCountVisitor();
		OrvelCountCopies(Document, Out.Counts);
		GetCopyRegistry()->MakeCopies(&Document);
	};
}

const OrvelCopyRecords& UiCopiesOf(const OrvelProject* Document)
{
	// Static, so the reference returned for a document without an entry stays valid after the
	// call.
	static const OrvelCopyRecords None;
	const OrvelCopyRecords* Copies = GetCopyRegistry()->FindCopies(Document);
	return Copies ? *Copies : None;
}

OrvelSymbol* AddUiSymbol(OrvelProject& Document, INT Type, DWORD Id)
{
	OrvelSymbol* Symbol = GetFactorySet()->CreateSymbol(Type);
	Symbol->Id = Id;
	Document.AddSymbol(Symbol);
	return Symbol;
}

OrvelInstance* AddUiInstance(OrvelSymbol& Symbol, INT Kind, DWORD Id, bool Unique)
{
	OrvelInstance* Instance = GetFactorySet()->CreateInstance(Kind);
	Instance->Id = Id;
	Instance->SetUnique(Unique);
	Symbol.AddInstance(Instance);
	return Instance;
}

void SetUiReference(OrvelSymbolHolder& Holder, const char* Path, DWORD Id, bool CopyUnique)
{
	// A holder without a path object keeps no path text; its id is still set.
	if (Holder.Reference.Path)
		Holder.Reference.Path->Assign(Path);
	Holder.Reference.Id = Id;
	// Replaces the whole flag word, so flags set earlier are lost.
	Holder.Flags = CopyUnique ? OrvelSymbolHolder::FLAG_COPY_UNIQUE : 0;
	if (CopyUnique)
		GetCopyRegistry()->AddPending(&Holder);
}

OrvelAreaElement& AddUiPlacing(OrvelSymbol& Symbol, DWORD InstanceId, const char* Path, DWORD SymbolId, bool CopyUnique, bool Unique, INT Kind)
{
	OrvelAreaElement& Area = UiElement<OrvelAreaElement>(AddUiInstance(Symbol, Kind, InstanceId, Unique));
	SetUiReference(Area.Holder, Path, SymbolId, CopyUnique);
	return Area;
}

OrvelSymbolHolder* UiActionTarget(OrvelAction* Action)
{
	switch (Action->GetKind())
	{
	case ORVEL_ACTION_GOTOFRAME: return &static_cast<OrvelGotoFrameAction*>(Action)->Target;
	case ORVEL_ACTION_STOP: return &static_cast<OrvelStopAction*>(Action)->Target;
	case ORVEL_ACTION_CONTINUE: return &static_cast<OrvelContinueAction*>(Action)->Target;
	case ORVEL_ACTION_PUSHPAGE: return &static_cast<OrvelPushPageAction*>(Action)->Target;
	default: return nullptr;
	}
}

OrvelAction* MakeUiAction(INT Kind, const char* Path, DWORD Id)
{
	OrvelAction* Action = GetFactorySet()->CreateAction(Kind);
	// For a kind without a target holder, Path and Id are ignored.
	if (OrvelSymbolHolder* Target = UiActionTarget(Action))
		SetUiReference(*Target, Path, Id);
	return Action;
}

OrvelKeyframe* MakeUiKeyframeFor(INT ElementKind, INT Frame, INT Curve)
{
	OrvelKeyframe* Keyframe = GetFactorySet()->CreateKeyframe(ElementKind);
	Keyframe->SetFrame(Frame);
	Keyframe->SetCurve(Curve);
	return Keyframe;
}
