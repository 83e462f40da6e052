#pragma once
#include <cstddef>
#include <cstdint>

// The system's save-data utility over the memory stick's folder ("ms0:"),
// laid out as the console lays it out:
//   ms0:/PSP/SAVEDATA/<game name><save name>/DATA.BIN    the data, byte for byte
//   ms0:/PSP/SAVEDATA/<game name><save name>/PARAM.SFO   titles, detail, and the
//                                                         data's keyed checksum
//   ms0:/PSP/SAVEDATA/<game name><save name>/ICON0.PNG   the icon, when given
// Folders are made user-only (0700) and files user-only (0600).
//
// A request runs as a dialog over frames: after InitStart the status goes
// 1 (starting), 2 (visible: the user chooses; the work is done once the
// dialog has been updated for the scripted number of frames), 3 (closing:
// the caller starts the shut-down), 4 (shutting down), 0 (finished: the
// request's Result holds the outcome). Tests script the user's choices and
// the faults.
//
// The data's checksum is the CRC-32 of the request's 16-byte key followed
// by the data: data written with another key, or changed on the stick,
// loads as damaged. The key never appears in any output.

constexpr int SAVEDATA_NAME_SIZE = 20;
constexpr int SAVEDATA_GAME_NAME_SIZE = 13;
constexpr int SAVEDATA_FILE_NAME_SIZE = 13;
constexpr int SAVEDATA_KEY_SIZE = 16;
// The largest DATA.BIN the utility reads or writes.
constexpr uint32_t SAVEDATA_MAX_DATA = 1024 * 1024;

enum ESaveDataMode : int
{
	SAVEDATA_MODE_Load = 0,
	SAVEDATA_MODE_ListLoad = 4,
	SAVEDATA_MODE_ListSave = 5,
	SAVEDATA_MODE_ListDelete = 7,
	SAVEDATA_MODE_Sizes = 8,
	SAVEDATA_MODE_List = 11,
};

enum ESaveDataStatus : int
{
	SAVEDATA_STATUS_None = 0,
	SAVEDATA_STATUS_Starting = 1,
	SAVEDATA_STATUS_Visible = 2,
	SAVEDATA_STATUS_Closing = 3,
	SAVEDATA_STATUS_Shutdown = 4,
};

// Result codes (0 success, 1 cancelled by the user, 2 aborted: the code is
// in AbortStatus).
enum ESaveDataResult : uint32_t
{
	SAVEDATA_RESULT_Ok = 0,
	SAVEDATA_RESULT_Cancelled = 1,
	SAVEDATA_RESULT_Aborted = 2,
	SAVEDATA_LOAD_NO_MS = 0x80110301u,
	SAVEDATA_LOAD_ACCESS_ERROR = 0x80110305u,
	SAVEDATA_LOAD_DATA_BROKEN = 0x80110306u,
	SAVEDATA_LOAD_NO_DATA = 0x80110307u,
	SAVEDATA_LOAD_PARAM = 0x80110308u,
	SAVEDATA_DELETE_NO_MS = 0x80110341u,
	SAVEDATA_DELETE_NO_DATA = 0x80110347u,
	SAVEDATA_SAVE_NO_MS = 0x80110381u,
	SAVEDATA_SAVE_NO_SPACE = 0x80110383u,
	SAVEDATA_SAVE_ACCESS_ERROR = 0x80110385u,
	SAVEDATA_SAVE_PARAM = 0x80110388u,
	SAVEDATA_SIZES_NO_MS = 0x801103C1u,
};

struct FSaveDataBuffer
{
	void* Buffer;
	uint32_t BufferSize;
	uint32_t DataSize;
};

struct FSaveDataTime
{
	int Year, Month, Day, Hour, Minute, Second, Microsecond;
};

struct FSaveDataListEntry
{
	char Name[SAVEDATA_NAME_SIZE];
	FSaveDataTime Modified;
};

struct FSaveDataList
{
	int MaxCount;
	int Count;
	FSaveDataListEntry* Entries;
};

struct FSaveDataNewEntry
{
	FSaveDataBuffer Icon;
	const char* Title;
};

// The size query's answers.
struct FSaveDataFreeSpace
{
	uint32_t ClusterSize;
	uint32_t FreeClusters;
	uint32_t FreeKiB;
	char FreeText[8];
};
struct FSaveDataTitleSize
{
	char GameName[SAVEDATA_GAME_NAME_SIZE];
	char SaveName[SAVEDATA_NAME_SIZE];
	uint32_t SizeKiB; // 0 when the save does not exist
	char SizeText[8];
};
struct FSaveDataUsedSize
{
	uint32_t UsedClusters;
	uint32_t UsedKiB;
	char UsedText[8];
};

// The request record.
struct FPlatformSaveDataRequest
{
	uint32_t Size;
	int Language;
	int ConfirmButton;
	int GraphicsPriority, AccessPriority, FontPriority, SoundPriority;
	int Mode;
	uint32_t Result;
	uint32_t AbortStatus;
	int Overwrite;
	char GameName[SAVEDATA_GAME_NAME_SIZE];
	char SaveName[SAVEDATA_NAME_SIZE];
	// List dialogs: the names offered, ended by an empty name.
	const char (*SaveNameList)[SAVEDATA_NAME_SIZE];
	char FileName[SAVEDATA_FILE_NAME_SIZE];
	FSaveDataBuffer Data;
	char Title[128];
	char SaveTitle[128];
	char Detail[1024];
	int ParentalLevel;
	FSaveDataBuffer Icon, AnimatedIcon, Picture, Sound;
	FSaveDataNewEntry* NewData;
	uint8_t Key[SAVEDATA_KEY_SIZE];
	int SecureVersion;
	FSaveDataFreeSpace* FreeSpace;
	FSaveDataTitleSize* TitleSize;
	FSaveDataUsedSize* UsedSize;
	FSaveDataList* List;
};

// Starts a dialog: 0, or a negative error when one already runs or the
// request is malformed (wrong size field, unknown mode).
int PlatformSaveDataInitStart(FPlatformSaveDataRequest* Request);
// The dialog's status (above); each call may move it on.
int PlatformSaveDataGetStatus();
void PlatformSaveDataUpdate(int Step);
int PlatformSaveDataShutdownStart();

// The check a load makes of a save's stored bytes (untrusted): PARAM.SFO's
// bytes must be a well-formed parameter file that names FileName (a
// terminated name) with the keyed checksum of the data. SAVEDATA_RESULT_Ok,
// or SAVEDATA_LOAD_DATA_BROKEN for anything else.
uint32_t PlatformSaveDataCheckStored(const uint8_t* Param, size_t ParamSize, const char* FileName, const uint8_t* Key,
	const uint8_t* Data, uint32_t DataSize);

// The program's save-data key: the setting QOR_SAVEDATA_KEY (32 hex
// digits) or the fixed default. Copies 16 bytes.
void PlatformSaveDataKey(uint8_t* Out);

// What the user does and what goes wrong, for tests. Slot: the index in
// the request's name list that a list dialog picks (a list save past the
// list's end picks the new-save entry as slot 0). Delay: frames the dialog
// stays visible before the work is done.
struct FSaveDataScript
{
	int Slot = 0;
	bool Cancel = false;
	bool NoMemoryStick = false;
	// Free space on the stick in bytes; negative: the host folder's own.
	int64_t FreeBytes = -1;
	int VisibleFrames = 1;
	// The save the deletion dialog deletes: its index in the game's saves
	// as listed. None (-1): the host has no player to choose one, so the
	// dialog deletes nothing and ends as backed out of.
	int DeleteSlot = -1;
	// A save that stops after commit step N (1 the parameter file under
	// its side name, 2 the data, 3 the parameter file; 0 never), as a
	// process stopped there would leave the save; it reports an access
	// error.
	int StopAfterCommitStep = 0;
	// A save whose process stops (SIGSTOP) half way through the write of
	// commit step N (numbered as above; 0 never): a process caught there
	// by a kill, at a moment of the test's choosing.
	int StopInCommitStep = 0;
};

// A save is committed as one: the new PARAM.SFO (which holds the data's
// keyed checksum) is first put in place under this side name in the save's
// folder, then DATA.BIN, then PARAM.SFO, then the side file is removed. A
// load whose DATA.BIN fails PARAM.SFO's checksum but passes the side
// file's takes that pair and completes the commit, so a stop at any step
// leaves the old save or the new one, never a damaged one.
constexpr const char* SAVEDATA_PARAM_SIDE_NAME = "PARAM.NEW";
void PlatformSetSaveDataScript(const FSaveDataScript& Script);
// Ends a running dialog at once and forgets the script (tests).
void PlatformResetSaveData();
