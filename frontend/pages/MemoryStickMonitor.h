#pragma once
#include "core/base/Types.h"

class FMenuPage;
class FMessageBoxPage;

// The pages that start the profile store's requests (the profile page,
// the options page, profile creation) and the per-frame monitor that
// watches them: while a request runs the menus take no key and are not
// drawn; when it ends, input, drawing and the "menu" music come back and
// the page routes by the request and its status; a request that ended
// after a standby or suspend is reported as interrupted, with a warning
// whose Cross tries the same request again.

// The manager's memory-card states (FMenuManager::MemoryCardState): the
// request started last, and whether its success has been taken.
enum EMemoryCardState
{
	MEMORY_CARD_LoadRunning = 1,
	MEMORY_CARD_Loaded = 2,
	MEMORY_CARD_NewProfileSaveRunning = 3,
	MEMORY_CARD_NewProfileSaved = 4,
	MEMORY_CARD_SaveRunning = 5,
	MEMORY_CARD_Saved = 6,
	MEMORY_CARD_DeleteRunning = 9,
};

// The profile store's statuses the monitor acts on.
enum EMemoryStickStatus
{
	STICK_Running = 0,
	STICK_Idle = 1,
	STICK_Done = 2,
	STICK_Cancelled = 3,
	STICK_Failed = 4,
	STICK_NoStick = 5,
	STICK_NoSpace = 6,
	STICK_Damaged = 7,
};

// Set while a started request has not had its end handled. A start sets
// it at once: a request the system refuses ends with a failure status
// without ever showing as running, and the monitor must still give the
// menus back.
extern BYTE GMemoryStickBusy;

// What a watching page does with a request's end.
class FMemoryStickRoute
{
public:
	virtual ~FMemoryStickRoute() = default;
	// The warning of an interrupted request has been opened (two buttons);
	// Cross on it gives the answer (2 load, 3 save, 4 delete again).
	virtual void OnInterrupted(FMessageBoxPage* Box, INT PendingAnswer) = 0;
	// A request ended while no suspend was pending; input, drawing and the
	// music are back. State is the manager's memory-card state as the
	// request left it.
	virtual void OnFinished(INT State, INT Status) = 0;
	// Whether the end of a request brings the "menu" music back (not over
	// a mission).
	virtual bool BringsMusicBack() const { return true; }
};

// One frame of the monitor, run by the page's Update after the base's.
void MonitorMemoryStick(FMenuPage& Page, FMemoryStickRoute& Route);

// The starts. Each turns input and drawing off, clears the resumed flag,
// arms the monitor and sets the memory-card state.
// Load: the player picks a profile in the system's dialog (state 1).
void StartProfileLoad();
// Save: the live record over the store's, an empty profile name given
// DefaultName in the store's copy only (state 5).
void StartProfileSave(const TCHAR* DefaultName);
// The same with the menu music left as it is and no default name (a save
// from over a mission).
void StartRecordSave();
// The system's deletion dialog, to free space (state 9).
void StartProfileDelete();
// The new profile's save, the store's record already set (state 3); the
// resumed flag is left as it is.
void StartNewProfileSave();
