#pragma once
#include "core/base/Types.h"

class FMenuPage;

// One page object per screen, found by the id (NameHash) of its page: the
// online module's 26 screens in build order (24 offline: no skirmish lobby
// pages), each registered with its localisation section. A screen whose
// class is not built yet is a plain FMenuPage with its section. Built on
// first use; one reference held on each object.
class FMenuPageRegistry
{
public:
	// Makes the objects unless they exist.
	void Build();
	// The object of that page id, or the shared plain page (built on first
	// use); one more reference taken for the caller either way.
	FMenuPage* Find(DWORD Id);
	// Drops the registry's references (the shared plain page's too); the
	// next Build and Find make new objects.
	void Clear();
	INT GetCount() const { return Count; }
	// A new boot pass: the objects lay in the old heap.
	void Forget();

	static constexpr INT MaxEntries = 26;

private:
	struct FEntry
	{
		DWORD Id = 0;
		FMenuPage* Page = nullptr;
	};
	FEntry Entries[MaxEntries];
	INT Count = 0;
	FMenuPage* Plain = nullptr;
};

// The one registry.
FMenuPageRegistry& MenuPageRegistry();

// The page ids the registry knows, in build order, with their sections
// (the skirmish lobby client page has no name: its id only).
struct FMenuPageId
{
	const char* Name;
	DWORD Id;
	const char* Section;
	bool bOnlineOnly;
};
extern const FMenuPageId MenuPageIds[FMenuPageRegistry::MaxEntries];

// The page object of a row: the screen's own class where it is built,
// else a plain FMenuPage with the row's section (frontend/pages/PageClasses.cpp).
FMenuPage* MakeMenuPageObject(const FMenuPageId& Row);
