/*
 * Keeps the tree balanced by recursion over references to child links: inserting and removing go
 * down to the bottom, then repair levels with Skew and Split on the way back up. A missing child
 * is the shared sentinel, not null, so links are followed without null tests. Until Create has
 * succeeded, Insert and Remove give 0 and Find gives null. Find writes to the sentinel, so even a
 * lookup changes the tree's state.
 */
#include "sound/tumsa/base/SndTree.h"
#include "sound/tumsa/base/SndMemory.h"

bool TSndTree::Create()
{
	Destroy();
	SndTreeNode* Sentinel = (SndTreeNode*)SndMalloc(sizeof(SndTreeNode));
	if (!Sentinel)
		return false;
	*Sentinel = SndTreeNode{-1, 0xFFFFFFFFu, Sentinel, Sentinel, 0};
	Bottom = Root = Current = Sentinel;
	return true;
}

void TSndTree::Destroy()
{
	if (!Bottom)
		return;
	// The nodes go first, because FreeNodes stops by comparing with Bottom.
	FreeNodes(Root);
	SndFree(Bottom);
	Root = Bottom = Current = nullptr;
}

void TSndTree::FreeNodes(SndTreeNode* Node)
{
	if (!Node || Node == Bottom)
		return;
	FreeNodes(Node->Left);
	FreeNodes(Node->Right);
	SndFree(Node);
	if (Node == Root)
		Root = Bottom;
}

// The sentinel never turns: every rotation below leaves it as it is.
void TSndTree::Skew(SndTreeNode*& T)
{
	// A left child on its parent's level is not allowed; a right rotation makes it the parent. T
	// is the parent's own link, so assigning it reattaches the subtree.
	if (T == Bottom || T->Left->Level != T->Level)
		return;
	SndTreeNode* L = T->Left;
	T->Left = L->Right;
	L->Right = T;
	T = L;
}

void TSndTree::Split(SndTreeNode*& T)
{
	// Two right links in a row on one level are not allowed; the middle node rises one level and
	// takes both neighbours as children.
	if (T == Bottom || T->Right->Right->Level != T->Level)
		return;
	SndTreeNode* R = T->Right;
	T->Right = R->Left;
	R->Left = T;
	T = R;
	T->Level++;
}

bool TSndTree::InsertAt(SndTreeNode*& T, SndTreeNode* New)
{
	if (T == Bottom)
	{
		T = New;
		return true;
	}
	if (New->Key < T->Key)
	{
		if (!InsertAt(T->Left, New))
			return false;
	}
	else if (New->Key > T->Key)
	{
		if (!InsertAt(T->Right, New))
			return false;
	}
	else
		return false;
	// Skew comes first, since its rotation can create the double right link that Split then
	// removes.
	Skew(T);
	Split(T);
	return true;
}

INT TSndTree::Insert(INT Value, DWORD Key)
{
	if (!Bottom)
		return 0;
	// The node is made first, so that a failed allocation changes nothing.
	SndTreeNode* New = (SndTreeNode*)SndMalloc(sizeof(SndTreeNode));
	if (!New)
		return 0;
	*New = SndTreeNode{Value, Key, Bottom, Bottom, 1};
	if (!InsertAt(Root, New))
	{
		SndFree(New);
		return 0;
	}
	return 1;
}

INT TSndTree::RemoveAt(SndTreeNode*& T, DWORD Key)
{
	if (T == Bottom)
		return 0;
	INT Result;
	Last = T;
	if (Key < T->Key)
		Result = RemoveAt(T->Left, Key);
	else
	{
		// The last node where the search turned right has the largest key not above Key, so it is
		// the only possible match.
		Candidate = T;
		Result = RemoveAt(T->Right, Key);
	}
	if (T == Last)
	{
		if (Candidate != Bottom && Candidate->Key == Key)
		{
			// The matching node takes over the entry of the bottom node, which is unlinked in its
			// place. A node pointer kept from an earlier Find may therefore hold another entry
			// afterwards.
			Candidate->Key = T->Key;
			Candidate->Value = T->Value;
			Candidate = Bottom;
			SndTreeNode* Gone = T;
			T = T->Right;
			SndFree(Gone);
			return 1;
		}
		return 0;
	}
	if (T->Left->Level < T->Level - 1 || T->Right->Level < T->Level - 1)
	{
		T->Level--;
		if (T->Right->Level > T->Level)
			T->Right->Level = T->Level;
		Skew(T);
		Skew(T->Right);
		Skew(T->Right->Right);
		Split(T);
		Split(T->Right);
	}
	return Result;
}

INT TSndTree::Remove(DWORD Key)
{
	if (!Bottom || Root == Bottom)
		return 0;
	Last = Bottom;
	Candidate = Bottom;
	return RemoveAt(Root, Key);
}

SndTreeNode* TSndTree::Find(DWORD Key)
{
	if (!Bottom)
		return nullptr;
	// With the wanted key in the sentinel, the loop below ends there on a miss and needs no test
	// for the bottom.
	Bottom->Key = Key;
	SndTreeNode* Node = Root;
	while (Node->Key != Key)
		Node = Key < Node->Key ? Node->Left : Node->Right;
	Current = Node;
	return Node;
}
