#pragma once
#include "ui/base/Allocator.h"
#include "ui/base/Visitor.h"
#include "ui/visit/CopyHandler.h"
#include "core/base/Types.h"

// A copy made: the document that holds it (the source's), the copy, and
// its source.
struct OrvelCopyRecord
{
	OrvelProject* Document = nullptr;
	OrvelSymbol* Copy = nullptr;
	OrvelSymbol* Source = nullptr;
};
using OrvelCopyRecords = OrvelVector<OrvelCopyRecord>;

// The copy handler that makes the copies. A copy begins as a new symbol
// (ui/visit/CopyMaker.h's symbol cloner) that the holders it is made for
// play at once; it shares the source's instances without the unique bit
// and owns clones of the others (ui/visit/InstanceCloner.h). When it ends
// its focus neighbours are relinked, it joins the source's document, its
// holders lose the copy-unique flag (neither a later scan nor a later read
// copies again for them) and it is recorded in the output.
class OrvelCopyMaker : public OrvelCopyHandler
{
public:
	explicit OrvelCopyMaker(OrvelCopyRecords& InOutput) : Output(&InOutput) {}

	OrvelSymbol* BeginSymbol(OrvelProject* Document, OrvelSymbol* Symbol, OrvelHolderVector& Holders) override;
	void EndSymbol() override;
	void ShareInstance(OrvelInstance* Instance) override;
	void CloneInstance(OrvelInstance* Instance) override;

private:
	struct FFrame
	{
		OrvelProject* Document = nullptr;
		// Null when the factory set made no symbol: nothing is copied then.
		OrvelSymbol* Copy = nullptr;
		OrvelSymbol* Source = nullptr;
		OrvelHolderVector* Holders = nullptr;
	};

	OrvelVector<FFrame> Frames;
	OrvelCopyRecords* Output;
};

// Makes a copy's symbol: the source's type through the factory set, its
// visible bit (its instances untouched), playing bit, frame length and
// time (no keyframe actions fire), a button symbol's five state frames and
// a cursor's offsets. The copy's id is the NameHash of "<source id>_copy<n>"
// for the first n from 1 whose hash no symbol of the document has.
class OrvelSymbolCloner : public OrvelVisitor
{
public:
	// The copy (without instances), or null.
	OrvelSymbol* Clone(OrvelProject* InDocument, OrvelSymbol& Symbol);

	void VisitSymbol(OrvelSymbol& Symbol) override;
	void VisitPage(OrvelPage& Page) override;
	void VisitButtonSymbol(OrvelButtonSymbol& Symbol) override;
	void VisitCursorSymbol(OrvelCursorSymbol& Symbol) override;

	OrvelProject* Document = nullptr;
	OrvelSymbol* Result = nullptr;

private:
	void CloneCommon(OrvelSymbol& Symbol);
};

// Points the focus neighbours of a copy's interactive instances at the
// copy's own instances: where the source's instance of the same id has a
// neighbour, the copy's instance gets the copy's instance of that
// neighbour's id (null when the copy has none). Links unset in the source
// stay as they are. An instance the copy shares with its source is
// relinked too; releasing the copy points it back (ui/visit/
// CopyRegistry.h).
class OrvelNeighbourRelinker : public OrvelVisitor
{
public:
	OrvelNeighbourRelinker(OrvelSymbol& InCopy, OrvelSymbol& InSource) : Copy(&InCopy),
																		 Source(&InSource) {}

	void Run();
	void VisitInteractiveInstance(OrvelInteractiveInstance& Instance) override;

	OrvelSymbol* Copy;
	OrvelSymbol* Source;
};
