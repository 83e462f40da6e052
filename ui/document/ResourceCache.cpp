/*
 * Shares loaded fonts by name, keeping one reference for itself and handing one to whoever asks.
 * Acquire tries Find first and goes to Load only on a miss; Load makes a font through the factory,
 * reads it from the base folder and enters it in Entries. Purge later drops the entries nobody
 * else holds. The cache in use sits in one global pointer, and replacing it with SetResourceCache
 * does not delete the one before.
 */
#include "ui/document/ResourceCache.h"
#include "ui/document/Path.h"
#include "ui/document/Providers.h"
#include "ui/document/SystemFactory.h"
#include "ui/font/Font.h"
#include "core/containers/CString.h"
#include "platform/ImageSection.h"

namespace
{
	ENGINE_IMAGE_DATA OrvelResourceCache* TheResourceCache = nullptr;
}

OrvelResourceCache::~OrvelResourceCache()
{
	OrvelFreeProvider(Factory);
	delete BaseFolder;
	OrvelVector<OrvelFont*> Held;
	// Entries is emptied before the releases, so code reached from a font's release sees no
	// entries instead of stale pointers.
	Held.swap(Entries);
	for (OrvelFont* Font : Held)
		Font->Release();
}

OrvelPath* OrvelResourceCache::MakeBaseFolder()
{
	if (!BaseFolder)
		BaseFolder = OrvelCreatePath(ORVEL_PURPOSE_FONT);
	return BaseFolder;
}

void OrvelResourceCache::SetBaseFolder(const char* Folder)
{
	if (OrvelPath* Path = MakeBaseFolder())
		Path->Assign(Folder ? Folder : "");
}

OrvelFont* OrvelResourceCache::Find(const char* Name)
{
	for (OrvelFont* Font : Entries)
		if (StrCompareNoCase(Font->Name, Name ? Name : "") == 0)
		{
			Font->AddRef();
			return Font;
		}
	return nullptr;
}

OrvelFont* OrvelResourceCache::Load(const char* Name, const char* File, INT Type, OrvelProject* Document)
{
	OrvelFont* Font = Create(Type);
	if (!Font)
		return nullptr;
	OrvelPath* Path = OrvelCreatePath(ORVEL_PURPOSE_FONT);
	const OrvelPath* Folder = MakeBaseFolder();
	bool Loaded = false;
	if (Path && Folder)
	{
		Path->Combine(*Folder, File ? File : "");
		Loaded = Font->Load(Path, Name, Document) != 0;
	}
	delete Path;
	if (!Loaded)
	{
		Font->Release();
		return nullptr;
	}
	// The cache's reference, then the caller's.
	Font->AddRef();
	Font->AddRef();
	Entries.push_back(Font);
	return Font;
}

OrvelFont* OrvelResourceCache::Acquire(const char* Name, const char* File, INT Type, OrvelProject* Document)
{
	if (OrvelFont* Found = Find(Name))
		return Found;
	return Load(Name, File, Type, Document);
}

void OrvelResourceCache::Purge()
{
	// Index stays put after an erase, since the next entry slides into its place: with counts 1,
	// 3, 1 the first goes, the second moves Index to 1, and the third goes from there.
	for (size_t Index = 0; Index < Entries.size();)
	{
		OrvelFont* Font = Entries[Index];
		if (Font->RefCount < 2)
		{
			Entries.erase(Entries.begin() + (ptrdiff_t)Index);
			Font->Release();
		}
		else
			Index++;
	}
}

OrvelFont* OrvelResourceCache::Create(INT Type) { return Factory ? Factory->CreateFont(Type) : nullptr; }

OrvelTextStyle* OrvelResourceCache::CreateItem() { return Factory ? Factory->CreateTextStyle() : nullptr; }

OrvelResourceCache* GetResourceCache() { return TheResourceCache; }

void SetResourceCache(OrvelResourceCache* Cache) { TheResourceCache = Cache; }

void ReleaseResourceCache()
{
	delete TheResourceCache;
	TheResourceCache = nullptr;
}
