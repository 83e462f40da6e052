#pragma once
#include "core/containers/Array.h"

// The part of a lazily loaded array that its package loader sees: the
// archive and position its data waits at. A detached array has neither.
// The position's sign tells the state: positive, the bytes still wait in
// the archive; negative, they were loaded from there; 0, the array lives
// only in memory.
class FLazyArrayBase
{
public:
	FArchive* SavedAr = nullptr;
	INT SavedPos = 0;

	// Brings the bytes into memory when they still wait in the archive.
	virtual void Load() {}
	// Frees bytes that were loaded from the archive, so that the next Load
	// reads them again; bytes that live only in memory stay.
	virtual void Unload() {}
	// Forgets the archive (the bytes in memory stay).
	void Detach();
	// An archive keeps the address of each array attached to it: before
	// the array's memory moves (its container reallocates), Suspend takes
	// it off the archive's list, keeping the archive and position in Ar
	// and Pos; Resume, at the new address, puts it back as it was.
	void SuspendAttachment(FArchive*& Ar, INT& Pos);
	void ResumeAttachment(FArchive* Ar, INT Pos);

protected:
	~FLazyArrayBase() = default;
};

// While set, attached lazy arrays are not loaded right after they are
// read; their bytes stay in the archive until something asks for them.
extern UBOOL DeferLazyLoads;
// While set (the serialise flag SERIALIZE_InlineLoad), lazy arrays read
// their bytes where they stand instead of attaching to the archive.
constexpr DWORD SERIALIZE_InlineLoad = 0x8;

// An array whose elements can stay in the package file until needed.
// Stored as the absolute position just past the array (32-bit), then the
// array (a compact count and the elements).
template<class T> class TLazyArrayOf : public TArray<T>, public FLazyArrayBase
{
public:
	TLazyArrayOf() = default;
	~TLazyArrayOf() { Detach(); }
	TLazyArrayOf(const TLazyArrayOf&) = delete;
	TLazyArrayOf& operator=(const TLazyArrayOf&) = delete;

	void Load() override
	{
		if (SavedPos <= 0 || !SavedAr)
			return;
		FArchive& Ar = *SavedAr;
		const INT Back = Ar.Tell();
		Ar.Seek(SavedPos);
		Ar << *(TArray<T>*)this;
		SavedPos = -SavedPos;
		Ar.Seek(Back);
	}
	void Unload() override
	{
		if (SavedPos >= 0)
			return;
		this->Empty();
		SavedPos = -SavedPos;
	}
	// Whether the elements were loaded from an archive (and may be
	// released).
	bool IsLoadedFromArchive() const { return SavedPos < 0; }

	friend FArchive& operator<<(FArchive& Ar, TLazyArrayOf& Lazy)
	{
		SerializeLazyArray(
			Ar, Lazy, [&Ar, &Lazy] { Ar << *(TArray<T>*)&Lazy; }, [&Lazy] { Lazy.Empty(); });
		return Ar;
	}
};

// The stored frame of a lazy array around Serialize (which streams the
// array itself): the end position, the array read now, attached to the
// archive, or written. A damaged end position fails the archive and calls
// Empty.
void SerializeLazyArrayFrame(FArchive& Ar, FLazyArrayBase& Lazy, void (*Serialize)(void*), void* SerializeContext, void (*Empty)(void*),
	void* EmptyContext);
template<class FSerialize, class FEmpty> void SerializeLazyArray(FArchive& Ar, FLazyArrayBase& Lazy, FSerialize Serialize, FEmpty Empty)
{
	SerializeLazyArrayFrame(
		Ar, Lazy, [](void* C) { (*(FSerialize*)C)(); }, &Serialize, [](void* C) { (*(FEmpty*)C)(); }, &Empty);
}

// A byte array whose bytes can stay in the package file until needed.
class TLazyArray : public TLazyArrayOf<BYTE>
{
public:
	TLazyArray() = default;
};
