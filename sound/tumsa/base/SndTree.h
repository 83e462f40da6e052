#pragma once
#include "core/base/Types.h"

// The sound engine's search tree from 32-bit keys (compared unsigned) to
// 32-bit values: an AA-tree with a sentinel node at its bottom, used for
// the event-name table (key: the checksum of a name, value: the event's
// identifier). Nodes come from sound memory. Not locked.

struct SndTreeNode
{
	INT Value;
	DWORD Key;
	SndTreeNode* Left;
	SndTreeNode* Right;
	INT Level; // 1 for a new leaf, 0 for the sentinel
};

class TSndTree
{
public:
	SndTreeNode* Root = nullptr;
	SndTreeNode* Bottom = nullptr;  // the sentinel
	SndTreeNode* Current = nullptr; // where the last find stopped

	TSndTree() = default;
	TSndTree(const TSndTree&) = delete;
	TSndTree& operator=(const TSndTree&) = delete;
	// Frees every node and the sentinel.
	~TSndTree() { Destroy(); }

	// Allocates the sentinel (value -1, key -1, level 0, both children
	// itself); the tree is empty. False when sound memory has no room.
	bool Create();
	void Destroy();

	// 0 when the key is there already (the tree unchanged) or a node
	// cannot be allocated; else 1.
	INT Insert(INT Value, DWORD Key);
	// 1 when a node with the key was removed.
	INT Remove(DWORD Key);
	// The node with the key, or the sentinel; Current holds the same.
	SndTreeNode* Find(DWORD Key);
	// Frees the subtree below Node (left, right, then the node itself),
	// stopping at the sentinel, which stays.
	void FreeNodes(SndTreeNode* Node);

	bool IsEmpty() const { return Root == Bottom; }

private:
	void Skew(SndTreeNode*& T);
	void Split(SndTreeNode*& T);
	bool InsertAt(SndTreeNode*& T, SndTreeNode* New);
	INT RemoveAt(SndTreeNode*& T, DWORD Key);

	// State of one removal: the last node on its way down, and the node
	// whose key may be the one removed.
	SndTreeNode* Last = nullptr;
	SndTreeNode* Candidate = nullptr;
};
