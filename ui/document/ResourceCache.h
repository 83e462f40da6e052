#pragma once
#include "ui/base/Allocator.h"
#include "core/base/Types.h"

class OrvelFont;
class OrvelObjectFactory;
class OrvelPath;
class OrvelProject;
class OrvelTextStyle;

// The fonts that documents share, one per process (a singleton, below):
// each entry is a font loaded once under its name (names compare without
// regard to case), on which the cache holds one reference and each
// document that uses it one more. The host gives it its object factory
// (the cache owns it), which makes the fonts and the text styles.
class OrvelResourceCache : public OrvelHeapObject
{
public:
	explicit OrvelResourceCache(OrvelObjectFactory* InFactory) : Factory(InFactory) {}
	// Frees the factory, destroys the folder path, drops every entry.
	virtual ~OrvelResourceCache();
	OrvelResourceCache(const OrvelResourceCache&) = delete;
	OrvelResourceCache& operator=(const OrvelResourceCache&) = delete;

	// The folder that Load's file names are relative to (the reader sets
	// the document's own before its fonts).
	void SetBaseFolder(const char* Folder);
	const OrvelPath* GetBaseFolder() const { return BaseFolder; }
	// The entry of the name, with a reference taken for the caller; null
	// when there is none.
	OrvelFont* Find(const char* Name);
	// A font of the EOrvelFontType loaded from File in the base folder
	// under Name: on success it enters the cache and comes with a reference
	// for the caller; null when none is made or it does not load (then it
	// is dropped).
	OrvelFont* Load(const char* Name, const char* File, INT Type, OrvelProject* Document);
	// Find, else Load.
	OrvelFont* Acquire(const char* Name, const char* File, INT Type, OrvelProject* Document);
	// Drops, in order, every entry that only the cache still holds.
	void Purge();
	// A font of a type and a text style for one document, from the object
	// factory.
	OrvelFont* Create(INT Type);
	OrvelTextStyle* CreateItem();

	INT GetEntryCount() const { return (INT)Entries.size(); }
	OrvelFont* GetEntry(INT Index) const { return Index >= 0 && Index < GetEntryCount() ? Entries[Index] : nullptr; }

private:
	// Made on first use.
	OrvelPath* MakeBaseFolder();

	OrvelVector<OrvelFont*> Entries;
	OrvelObjectFactory* Factory;
	OrvelPath* BaseFolder = nullptr;
};

OrvelResourceCache* GetResourceCache();
void SetResourceCache(OrvelResourceCache* Cache);
// Destroys the installed cache and clears the pointer.
void ReleaseResourceCache();
