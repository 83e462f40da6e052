#pragma once
#include "core/package/Linker.h"
#include "core/containers/Map.h"

// The package saver: the archive that UObject::SavePackage streams a
// package through. It turns names and objects into table indices and
// writes through its file writer.
//
// Names keep their instance numbers: the file's name table holds each name
// as its full text ("Marker12"), so that it reads back as the same name.
class ULinkerSave : public ULinker, public FArchive
{
	DECLARE_CLASS(ULinkerSave, ULinker, UObject)
public:
	// The file writer, owned by the saver.
	FArchive* Saver = nullptr;
	// Per object table slot: the reference count while tagging, then the
	// object's reference in the file.
	TArray<SWORD> ObjectIndices;
	// Per name table entry: the use count while tagging.
	TArray<SWORD> NameIndices;
	// Per name (index and number) that the file holds: its use count while
	// tagging, then its position in the file's name table.
	TMap<FName, INT> NameSlots;
	// The names in the order they were first marked.
	TArray<FName> MarkedNames;

	static void* operator new(size_t, void* Memory) noexcept { return Memory; }
	static void operator delete(void*, void*) noexcept {}
	static void operator delete(void* Memory) { (void)Memory; }

	ULinkerSave() {}
	// The summary and the index arrays for a root package and a file name;
	// the writer is opened by OpenWriter.
	ULinkerSave(UObject* InRoot, const TCHAR* InFilename);
	~ULinkerSave() override;

	// Opens the writer: the saved-game writer while SavingGameMode is on,
	// else the file manager's writer for the file name. No writer stops the
	// program with "OpenFailed".
	void OpenWriter();

	void Destroy() override;

	// Archive operations.
	virtual INT MapName(const FName* Name) override;                 // 24
	virtual INT MapObject(UObject* Object) override;                 // 25
	virtual FArchive& SerializeName(FName& Name) override;           // 26
	virtual FArchive& SerializeObjectRef(UObject*& Object) override; // 27
	virtual void Seek(INT Pos) override;                             // 28
	virtual INT Tell() override;                                     // 29
	virtual void Serialize(void* Data, INT Length) override;         // 30
	using ULinker::Serialize;

	// Counting during tagging; both counters stop at 0x7FFF.
	void CountObject(UObject* Object);
	void MarkName(FName Name, DWORD ObjectFlags, bool Count);
	// The object's reference in the file.
	void SetObjectIndex(UObject* Object, SWORD Ref);
};
