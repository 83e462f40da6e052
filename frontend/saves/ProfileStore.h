#pragma once
#include "frontend/options/OptionsRecord.h"
#include "core/base/Types.h"

class FSaveDataRequest;

// The player's profile on the memory stick: one save-data request (the
// launcher's, frontend/saves/SaveDataRequest.h) over one 256-byte profile
// record, whose bytes 36 to 255 are the save's "DATA.BIN". A page starts a
// load, a save, a listing or a deletion and polls GetStatus each frame;
// the main loop advances the request (Update). One store for the process,
// made by its first user and never destroyed; it lies in the memory image.
class FProfileStore
{
public:
	// Sets the request (the game's title identifier and title, the
	// language when it is 1 to 5) and writes the record's defaults.
	FProfileStore();

	// The starts: each only when the request is ready, answering whether
	// the system's dialog started. A record without a profile name is
	// saved only as a new save (FSaveDataRequest::ListSaveNew).
	UBOOL AutoLoad();
	void ListLoad();
	void ListSave();
	UBOOL List();
	UBOOL QuerySizes();
	UBOOL DeleteAll();
	// Advances the request one frame and copies its state.
	void Update();

	FOptionsRecord& GetRecord() { return Record; }
	// The request's state now (a start shows as running at once); Status
	// keeps the state as of the last Update.
	INT GetStatus() const;
	FSaveDataRequest& GetRequest() const;
	// The request's set-up again (the game's title and language), which
	// puts the request back to idle.
	void ResetRequest();

	// The record's option defaults (every row of the store's table but the
	// two names).
	static void WriteOptionDefaults(FOptionsRecord& Record);

	FOptionsRecord Record{};
	INT Status = 1;
};

// The store, made on the first call.
FProfileStore* SaveProfileManager();
// The store if it has been made, or null.
FProfileStore* ExistingProfileStore();
// Puts the store, when it has been made, behind the main loop's link
// again (after a memory image, whose start-up does not make it).
void RelinkProfileStore();

// The game's save title identifier, the save's title and the default
// profile and save names.
constexpr const TCHAR* PROFILE_TITLE_ID = "ULUS93827";
constexpr const TCHAR* PROFILE_SAVE_TITLE = "Ironvale Landfall";
constexpr const TCHAR* PROFILE_DEFAULT_NAME = "Qor-WS";
constexpr const TCHAR* PROFILE_DEFAULT_SAVE = "0";
