#include "frontend/saves/ProfileStore.h"
#include "frontend/FrontEndHost.h"
#include "frontend/ProfileStoreLink.h"
#include "frontend/saves/SaveDataRequest.h"
#include "core/containers/CString.h"
#include "platform/ImageSection.h"

#include <cstring>
#include <new>

namespace
{
	// The store's place: in the memory image, so that a restored module
	// has the store (and its record) exactly as the image was made.
	ENGINE_IMAGE_DATA alignas(FProfileStore) BYTE StoreBytes[sizeof(FProfileStore)];
	ENGINE_IMAGE_DATA FProfileStore* TheStore = nullptr;

	// The main loop's pump.
	class FStoreLink : public FProfileStoreLink
	{
	public:
		void Update() override
		{
			if (TheStore)
				TheStore->Update();
		}
	};
	// Holds no data: only its virtual table.
	FStoreLink StoreLink;

	// The record's levels block starts at byte 36 (its volumes at 48, 52
	// and 56): the levels' constructor puts them at 5 first.
	constexpr INT LevelsBlock = 36;
}

FProfileStore::FProfileStore()
{
	ResetRequest();
	BYTE* Block = reinterpret_cast<BYTE*>(&Record) + LevelsBlock;
	for (INT Offset : {12, 16, 20})
	{
		Block[Offset] = 5;
		Block[Offset + 1] = Block[Offset + 2] = Block[Offset + 3] = 0;
	}
	WriteOptionDefaults(Record);
	Status = 1;
	StrCopyBounded(Record.SaveTitle, sizeof(Record.SaveTitle), PROFILE_DEFAULT_NAME);
	StrCopyBounded(Record.SaveName, sizeof(Record.SaveName), PROFILE_DEFAULT_SAVE);
}

void FProfileStore::ResetRequest()
{
	const INT Language = FrontEndHost->GameLanguage();
	// Only the languages the dialog knows; any other keeps its own.
	GetRequest().SetRequest(PROFILE_TITLE_ID, PROFILE_SAVE_TITLE, Language >= 1 && Language <= 5 ? Language : 1);
}

void FProfileStore::WriteOptionDefaults(FOptionsRecord& R)
{
	ResetOptionFields(R);
}

INT FProfileStore::GetStatus() const
{
	return GetRequest().GetState();
}

FSaveDataRequest& FProfileStore::GetRequest() const
{
	return *SaveDataRequest;
}

UBOOL FProfileStore::AutoLoad()
{
	return GetRequest().IsReady() ? GetRequest().Load(reinterpret_cast<BYTE*>(&Record)) : 0;
}

void FProfileStore::ListLoad()
{
	if (!GetRequest().IsReady())
		return;
	WriteOptionDefaults(Record);
	GetRequest().ListLoad(reinterpret_cast<BYTE*>(&Record));
}

void FProfileStore::ListSave()
{
	if (!GetRequest().IsReady())
		return;
	// A record that names no profile was never loaded from the stick nor
	// made by the player (a map booted from the command line loads none):
	// it goes into a new save, never over a profile of the stick.
	if (Record.ProfileName[0])
		GetRequest().ListSave(reinterpret_cast<BYTE*>(&Record));
	else
		GetRequest().ListSaveNew(reinterpret_cast<BYTE*>(&Record));
}

UBOOL FProfileStore::List()
{
	return GetRequest().IsReady() ? GetRequest().FindNewest(reinterpret_cast<BYTE*>(&Record)) : 0;
}

UBOOL FProfileStore::QuerySizes()
{
	return GetRequest().IsReady() ? GetRequest().QuerySizes() : 0;
}

UBOOL FProfileStore::DeleteAll()
{
	return GetRequest().IsReady() ? GetRequest().Delete() : 0;
}

void FProfileStore::Update()
{
	GetRequest().Update();
	Status = GetRequest().GetState();
}

FProfileStore* SaveProfileManager()
{
	if (!TheStore)
	{
		TheStore = new (StoreBytes) FProfileStore();
		SetProfileStoreLink(&StoreLink);
	}
	return TheStore;
}

FProfileStore* ExistingProfileStore()
{
	return TheStore;
}

void RelinkProfileStore()
{
	if (TheStore)
		SetProfileStoreLink(&StoreLink);
}
