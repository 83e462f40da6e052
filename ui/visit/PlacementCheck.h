#pragma once
#include "ui/base/Allocator.h"
#include "core/base/Types.h"

#include <functional>
#include <map>

class OrvelProject;
class OrvelSymbol;
class OrvelSymbolHolder;

// Keeps a linked document's placed symbols finite and small. Placements
// go through the holders of areas, autonomous areas, buttons, lists and
// edit boxes (ui/visit/PlacingHolders.h), of this document and of the open
// ones it places symbols of. A holder is cleared (no symbol, no document)
// and counted when its symbol leads back through placements to the
// symbol that holds it (a symbol that places itself, symbols that place
// each other: every holder on such a loop), when its symbol's tree of
// placed symbols is more than ORVEL_MAX_NESTING levels deep (the draw
// context's stacks hold one level for the page and one for each placed
// symbol), or when it would take the instances of the holding symbol's
// whole tree past ORVEL_MAX_PLACED_INSTANCES (ui/base/Nesting.h); the
// holders of a symbol are taken in instance order, so the later ones are
// the ones cleared. Without the check a walk over a loop never ends and a
// wide tree of small symbols multiplies the work of each frame.
//
// The symbols are taken as strongly connected components (an iterative
// depth-first search, so a long chain of symbols costs no stack), each
// component once all that it places is settled.
class OrvelPlacementCheck
{
public:
	// The number of holders cleared.
	static INT Run(OrvelProject& Document);

private:
	struct FNode
	{
		OrvelSymbol* Symbol = nullptr;
		// Placing holders that had a symbol when the node was made.
		OrvelVector<OrvelSymbolHolder*> Holders;
		INT Index = 0;
		INT Low = 0;
		INT Component = -1;
		bool OnStack = false;
		// Levels of placed symbols, the symbol's own included, and the
		// instances of its whole tree, once its component is settled.
		INT Height = 0;
		QWORD Size = 0;
	};

	INT NodeOf(OrvelSymbol* Symbol);
	INT MakeNode(OrvelSymbol* Symbol);
	void Connect(OrvelSymbol* Root);
	void Settle(INT Component, INT First);
	void Clear(OrvelSymbolHolder& Holder);

	OrvelVector<FNode> Nodes;
	std::map<const OrvelSymbol*, INT, std::less<const OrvelSymbol*>, OrvelAllocator<std::pair<const OrvelSymbol* const, INT>>> Found;
	// The search's stack of nodes not yet in a component.
	OrvelVector<INT> Open;
	INT Components = 0;
	INT Cleared = 0;
};
