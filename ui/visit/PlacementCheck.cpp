#include "ui/visit/PlacementCheck.h"
#include "ui/base/Nesting.h"
#include "ui/document/Project.h"
#include "ui/document/SymbolRef.h"
#include "ui/element/Element.h"
#include "ui/element/SymbolHolder.h"
#include "ui/timeline/Instance.h"
#include "ui/timeline/Symbol.h"
#include "ui/visit/PlacingHolders.h"

INT OrvelPlacementCheck::Run(OrvelProject& Document)
{
	OrvelPlacementCheck Check;
	for (INT Index = 0; Index < Document.GetSymbolCount(); Index++)
	{
		OrvelSymbol* Symbol = Document.GetSymbol(Index);
		if (Check.NodeOf(Symbol) < 0)
			Check.Connect(Symbol);
	}
	return Check.Cleared;
}

INT OrvelPlacementCheck::NodeOf(OrvelSymbol* Symbol)
{
	const auto Entry = Found.find(Symbol);
	return Entry != Found.end() ? Entry->second : -1;
}

INT OrvelPlacementCheck::MakeNode(OrvelSymbol* Symbol)
{
	const INT Node = (INT)Nodes.size();
	Nodes.emplace_back();
	FNode& Made = Nodes.back();
	Made.Symbol = Symbol;
	Made.Index = Made.Low = Node;
	Made.OnStack = true;
	for (INT Index = 0; Index < Symbol->GetInstanceCount(); Index++)
	{
		OrvelElement* Element = Symbol->GetInstance(Index)->Element;
		if (!Element)
			continue;
		const OrvelPlacingHolders Placing(*Element);
		for (INT Holder = 0; Holder < Placing.Count; Holder++)
			if (Placing.Holders[Holder]->Symbol)
				Made.Holders.push_back(Placing.Holders[Holder]);
	}
	Found.emplace(Symbol, Node);
	Open.push_back(Node);
	return Node;
}

void OrvelPlacementCheck::Connect(OrvelSymbol* Root)
{
	struct FStep
	{
		INT Node;
		size_t Next;
	};
	OrvelVector<FStep> Path;
	Path.push_back({MakeNode(Root), 0});
	while (!Path.empty())
	{
		FStep& Step = Path.back();
		const INT Node = Step.Node;
		if (Step.Next < Nodes[Node].Holders.size())
		{
			OrvelSymbol* Placed = Nodes[Node].Holders[Step.Next++]->Symbol;
			if (!Placed)
				continue;
			const INT Target = NodeOf(Placed);
			if (Target < 0)
				Path.push_back({MakeNode(Placed), 0});
			else if (Nodes[Target].OnStack && Nodes[Target].Index < Nodes[Node].Low)
				Nodes[Node].Low = Nodes[Target].Index;
			continue;
		}
		Path.pop_back();
		if (Nodes[Node].Low == Nodes[Node].Index)
		{
			// Node roots a component: it and every node above it on the
			// open stack.
			size_t First = Open.size();
			while (Open[--First] != Node)
			{
			}
			Settle(Components++, (INT)First);
		}
		if (!Path.empty() && Nodes[Node].Low < Nodes[Path.back().Node].Low)
			Nodes[Path.back().Node].Low = Nodes[Node].Low;
	}
}

void OrvelPlacementCheck::Settle(INT Component, INT First)
{
	for (size_t Member = (size_t)First; Member < Open.size(); Member++)
	{
		Nodes[Open[Member]].Component = Component;
		Nodes[Open[Member]].OnStack = false;
	}
	// Every other symbol a member places is settled by now.
	for (size_t Member = (size_t)First; Member < Open.size(); Member++)
	{
		FNode& Node = Nodes[Open[Member]];
		Node.Height = 1;
		Node.Size = (QWORD)Node.Symbol->GetInstanceCount();
		for (OrvelSymbolHolder* Holder : Node.Holders)
		{
			const INT Target = Holder->Symbol ? NodeOf(Holder->Symbol) : -1;
			if (Target < 0)
				continue;
			const FNode& Placed = Nodes[Target];
			if (Placed.Component == Component || Placed.Height > ORVEL_MAX_NESTING || Node.Size + Placed.Size > (QWORD)ORVEL_MAX_PLACED_INSTANCES)
			{
				Clear(*Holder);
				continue;
			}
			if (Placed.Height + 1 > Node.Height)
				Node.Height = Placed.Height + 1;
			Node.Size += Placed.Size;
		}
	}
	Open.resize((size_t)First);
}

void OrvelPlacementCheck::Clear(OrvelSymbolHolder& Holder)
{
	OrvelSymbolRef::Set(Holder, nullptr, nullptr);
	Cleared++;
}
