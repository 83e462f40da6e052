#pragma once
#include "core/base/Types.h"

#include <cstddef>

// Per-class object pools. While a document is read, the objects of each
// pooled class are placed one after another in blocks that the reader
// reserved for that class, so that a document costs one allocation per
// class instead of one per object; its objects go back block by block when
// the document is destroyed.
//
// Every deleting destructor of a pooled class gives its object back
// through Release: an object that lies in a block of its class's pool
// lowers that block's live count, and the block is freed when the count
// reaches 0; any other object is freed with OrvelFree. Release looks in
// every block of the pool, not only the newest: documents close in any
// order.
//
// Allocate places an object in the newest block only while the pool is
// active and that block has room (its capacity is what the reader reserved
// from a document's class counts, which are outside bytes); past it, or
// while the pool is off, the object comes from OrvelMalloc.
//
// A block from which no object was ever taken is never freed by Release:
// the reader calls ReleaseUnused when it switches its pools off.
//
// The pool records live in the memory image (each defined with
// ORVEL_DEFINE_POOL); they are trivially destructible and constant
// initialised, so no static initialiser or exit handler touches them.

struct OrvelPoolBlock
{
	BYTE* First = nullptr;
	BYTE* NextFree = nullptr;
	INT Live = 0;
	INT Capacity = 0;
};

class OrvelClassPool
{
public:
	constexpr explicit OrvelClassPool(size_t InObjectSize) : ObjectSize(InObjectSize) {}

	// Pushes a block for Count objects and switches the pool on. A count of
	// 0 or below does nothing; a block (or its record) that OrvelMalloc
	// cannot give pushes nothing and switches the pool off.
	void Reserve(INT Count);
	void SetActive(bool On) { Active = On; }
	bool IsActive() const { return Active != 0; }

	// Room for an object of Size bytes, or null when memory runs out. Only
	// an object of the pool's own class size goes into a block.
	void* Allocate(size_t Size);
	void Release(void* Object);
	// Frees and removes every block whose live count is 0.
	void ReleaseUnused();

	INT GetBlockCount() const { return BlockCount; }
	const OrvelPoolBlock& GetBlock(INT Index) const { return Blocks[Index]; }
	size_t GetObjectSize() const { return ObjectSize; }

private:
	void RemoveBlock(INT Index);
	void FreeRecordsWhenEmpty();

	OrvelPoolBlock* Blocks = nullptr;
	INT BlockCount = 0;
	INT BlockRoom = 0;
	size_t ObjectSize;
	BYTE Active = 0;
};

// In the body of a pooled class: its pool, and the operators through which
// new and delete take objects from it and give them back. A class derived
// from a pooled one without a pool of its own inherits these; its objects
// are of another size and so always come from OrvelMalloc.
#define ORVEL_POOLED_CLASS(Class) \
public: \
	static OrvelClassPool Pool; \
	static void* operator new(size_t Size) noexcept { return Pool.Allocate(Size); } \
	static void* operator new(size_t, void* Place) noexcept { return Place; } \
	static void operator delete(void* Object) { Pool.Release(Object); } \
	static void operator delete(void*, void*) {}

// In the class's source file, which includes platform/ImageSection.h: the
// pool's record, in the memory image.
#define ORVEL_DEFINE_POOL(Class) ENGINE_IMAGE_DATA OrvelClassPool Class::Pool(sizeof(Class))
