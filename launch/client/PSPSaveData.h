#pragma once
#include "core/base/Types.h"
#include "platform/SaveData.h"

// The program's side of the system's save-data dialog: one object that
// builds a request for the utility, starts the dialog, pumps it once per
// frame until it ends and turns the utility's result into a state number
// that the front end reads.
//
// The data that travels is the options record's bytes 36 to 255. Starting
// a request gives the volatile memory back to the system; the end of the
// dialog takes it again.

constexpr INT SAVEDATA_RECORD_SIZE = 256;
constexpr INT SAVEDATA_RECORD_DATA_OFFSET = 36;
constexpr INT SAVEDATA_RECORD_DATA_SIZE = SAVEDATA_RECORD_SIZE - SAVEDATA_RECORD_DATA_OFFSET; // 220
constexpr INT SAVEDATA_SLOT_COUNT = 5;

enum ESaveDataState : INT
{
	SAVESTATE_Running = 0,
	SAVESTATE_Idle = 1,
	SAVESTATE_Done = 2,
	SAVESTATE_Cancelled = 3,
	SAVESTATE_Failed = 4,
	SAVESTATE_NoStick = 5,
	SAVESTATE_StickFull = 6,
	SAVESTATE_Damaged = 7,
	SAVESTATE_OtherFailure = 8,
};

struct FSaveDataState
{
	// The text of the new-save entry's title (UTF-8); "Empty profile" until
	// a list save replaces it with the localised text.
	char EmptyProfileText[130] = "Empty profile";
	// Set from the dialog's first status 1 until the volatile memory has
	// been taken back after it.
	UBOOL DialogVisible = 0;
};
extern FSaveDataState SaveDataState;

class FPSPSaveData
{
public:
	static constexpr const TCHAR* TitleId = "ULUS93827";

	INT State;
	INT LastStatus;
	INT PreviousStatus;
	INT Language;
	INT ConfirmButton;
	INT Reserved;
	char CurrentName[SAVEDATA_NAME_SIZE];
	char TitleIdText[10];
	char ProfileTitle[13];
	char FileName[10];
	char TitleText[128];
	char SlotNames[SAVEDATA_SLOT_COUNT + 1][SAVEDATA_NAME_SIZE];
	FPlatformSaveDataRequest Request;
	FSaveDataNewEntry NewEntry;
	FSaveDataFreeSpace FreeSpace;
	FSaveDataTitleSize TitleSize;
	FSaveDataUsedSize UsedSize;
	FSaveDataList SaveList;
	FSaveDataListEntry SaveListEntries[SAVEDATA_SLOT_COUNT];
	// A save that may only be a new one: its record while the stick's
	// saves are listed (null otherwise), and the names none of them holds,
	// which its list dialog then offers.
	BYTE* NewSaveRecord;
	char FreeNames[SAVEDATA_SLOT_COUNT + 1][SAVEDATA_NAME_SIZE];

	FPSPSaveData();

	// The title identifier is always the program's own "ULUS93827"; the
	// title is cut at 127 characters.
	void SetRequest(const TCHAR* InTitleId, const TCHAR* Title, INT InLanguage);

	// Requests: 1 when the dialog started, 0 when not (State is then 4).
	// The record (SAVEDATA_RECORD_SIZE bytes) must stay unchanged until
	// State has left 0.
	UBOOL Load(BYTE* Record);
	UBOOL ListLoad(BYTE* Record);
	UBOOL ListSave(BYTE* Record);
	// Lists the stick's saves first, then the list save over the names
	// they leave free; none free ends it as failed (State 4).
	UBOOL ListSaveNew(BYTE* Record);
	UBOOL Delete();
	UBOOL QuerySizes();
	UBOOL FindNewest(BYTE* Record);

	// Pumps a running dialog; called every frame.
	void Update();
	UBOOL IsReady() const { return 1; }

	// The detail text of a record ("%s: %02d:%02d:%02d\n%s:\n- %s\n- %s");
	// a current-slot index outside 0 to 19 is written back as 0.
	void MakeDetail(BYTE* Record, char* Out, INT OutSize);

private:
	void Prepare();
	void SetData(BYTE* Record);
	void SetTexts(BYTE* Record);
	UBOOL Start();
	UBOOL StartListSave(BYTE* Record, const char (*Names)[SAVEDATA_NAME_SIZE]);
	UBOOL StartListing();
	void Evaluate();
	// After the listing of a new-only save: its dialog over the free names.
	void ContinueNewSave();
};

// Latin-1 to UTF-8 into Out (OutSize bytes with the terminator), never
// cutting a character in two. Answers the bytes written.
INT EncodeUtf8(const TCHAR* Text, char* Out, INT OutSize);

// The state that a result code of the utility gives, and whether a failure
// to take the volatile memory back afterwards is reported for it.
INT SaveDataStateOfResult(DWORD Result, UBOOL* ReportLockFailure = nullptr);

// Sets the saved block's three volume levels (block offsets 12, 16, 20)
// to 5.
struct FProfileLevels
{
	explicit FProfileLevels(BYTE* Block);
};
