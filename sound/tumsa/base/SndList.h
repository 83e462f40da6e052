#pragma once
#include "core/base/Types.h"
#include "sound/tumsa/base/SndMemory.h"

#include <cstring>
#include <new>

// The sound engine's doubly linked list: head, tail and count, nodes from
// sound memory. The element is one word (a pointer or an integer) or a
// pair of words, compared word for word. Not locked: each list is used
// under the lock of its owner.

template<class E>
struct TSndListNode
{
	TSndListNode* Next;
	TSndListNode* Prev;
	E Element;
};

template<class E>
class TSndList
{
public:
	typedef TSndListNode<E> FNode;

	FNode* Head = nullptr;
	FNode* Tail = nullptr;
	INT Count = 0;

	TSndList() = default;
	TSndList(const TSndList&) = delete;
	TSndList& operator=(const TSndList&) = delete;
	~TSndList() { Clear(); }

	void Init()
	{
		Head = Tail = nullptr;
		Count = 0;
	}

	// The new node, or null (the list unchanged) when sound memory has none.
	FNode* PushBack(const E& Element)
	{
		FNode* Node = NewNode(Element);
		if (!Node)
			return nullptr;
		Node->Prev = Tail;
		if (Tail)
			Tail->Next = Node;
		else
			Head = Node;
		Tail = Node;
		Count++;
		return Node;
	}

	FNode* PushFront(const E& Element)
	{
		FNode* Node = NewNode(Element);
		if (!Node)
			return nullptr;
		Node->Next = Head;
		if (Head)
			Head->Prev = Node;
		else
			Tail = Node;
		Head = Node;
		Count++;
		return Node;
	}

	// The caller checks Count first; an empty list answers a zero element.
	E PopFront()
	{
		FNode* Node = Head;
		if (!Node)
			return E{};
		Head = Node->Next;
		if (Head)
			Head->Prev = nullptr;
		else
			Tail = nullptr;
		return FreeNode(Node);
	}

	E PopBack()
	{
		FNode* Node = Tail;
		if (!Node)
			return E{};
		Tail = Node->Prev;
		if (Tail)
			Tail->Next = nullptr;
		else
			Head = nullptr;
		return FreeNode(Node);
	}

	// Unlinks and frees a node of this list.
	void Remove(FNode* Node)
	{
		if (!Node)
			return;
		if (Node->Prev)
			Node->Prev->Next = Node->Next;
		else
			Head = Node->Next;
		if (Node->Next)
			Node->Next->Prev = Node->Prev;
		else
			Tail = Node->Prev;
		FreeNode(Node);
	}

	// The first node from Start (or the head) holding the element.
	FNode* Find(const E& Element, FNode* Start = nullptr) const
	{
		for (FNode* Node = Start ? Start : Head; Node; Node = Node->Next)
			if (memcmp(&Node->Element, &Element, sizeof(E)) == 0)
				return Node;
		return nullptr;
	}

	FNode* At(INT Index) const
	{
		if (Index < 0 || Index >= Count)
			return nullptr;
		FNode* Node = Head;
		while (Node && Index-- > 0)
			Node = Node->Next;
		return Node;
	}

	void Clear()
	{
		while (Count > 0 && Head)
			PopFront();
		Head = Tail = nullptr;
		Count = 0;
	}

private:
	static FNode* NewNode(const E& Element)
	{
		void* Memory = SndMalloc(sizeof(FNode));
		if (!Memory)
			return nullptr;
		return new (Memory) FNode{nullptr, nullptr, Element};
	}

	E FreeNode(FNode* Node)
	{
		E Element = Node->Element;
		SndFree(Node);
		if (Count > 0)
			Count--;
		return Element;
	}
};
