/*
 * Runs one save-data dialog at a time. SetRequest stores the title and language; a request method
 * then has Prepare fill a fresh Request, adds its mode, names and buffers, and hands over to
 * Start. Later calls of Update poll the dialog, and when its status reads none, Evaluate sets
 * State and takes the volatile memory back. A new-only save is two dialogs in a row, a listing and
 * a list save, joined by NewSaveRecord. Request points into this object and the caller's record,
 * so both must stay in place while State is running.
 */
#include "launch/client/PSPSaveData.h"
#include "launch/SystemState.h"
#include "launch/VolatileMemory.h"
#include "core/config/Localize.h"
#include "platform/Clock.h"
#include "platform/ImageSection.h"
#include "platform/SystemEvents.h"

#include <cstdio>
#include <cstring>

ENGINE_IMAGE_DATA constinit FSaveDataState SaveDataState;

namespace
{
	// Offsets count from the start of the record. The save's name lies below
	// SAVEDATA_RECORD_DATA_OFFSET, so it is not part of the data that travels; the fields from 88
	// on are.
	constexpr INT RecordSaveName = 13;       // 20 bytes: the save's name
	constexpr INT RecordDifficulties = 88;   // twenty 32-bit words
	constexpr INT RecordCurrentSlot = 172;   // 32-bit word
	constexpr INT RecordSavedGameText = 176; // text up to the profile name's source
	constexpr INT RecordProfileSource = 240; // the profile name's text
	constexpr INT ProfileNameSize = 13;

	DWORD GetWord(const BYTE* P)
	{
		return (DWORD)P[0] | ((DWORD)P[1] << 8) | ((DWORD)P[2] << 16) | ((DWORD)P[3] << 24);
	}

	// Copies up to a zero, TextLimit characters or OutSize - 1, whichever comes first, and zeroes
	// the rest of Out. TextLimit is tested before Text is read, so a fixed field without a
	// terminator can be the source.
	void CopyText(char* Out, INT OutSize, const char* Text, INT TextLimit)
	{
		if (OutSize < 1)
			return;
		INT Len = 0;
		while (Len < TextLimit && Len < OutSize - 1 && Text[Len])
			Len++;
		memcpy(Out, Text, (size_t)Len);
		memset(Out + Len, 0, (size_t)(OutSize - Len));
	}

	// A localised text as UTF-8 of at most Limit bytes.
	void LocalizedUtf8(const TCHAR* Section, const TCHAR* Key, const TCHAR* Package, char* Out, INT Limit)
	{
		const TCHAR* Text = Localize(Section, Key, Package);
		EncodeUtf8(Text ? Text : "", Out, Limit + 1);
	}
}

INT EncodeUtf8(const TCHAR* Text, char* Out, INT OutSize)
{
	if (!Out || OutSize < 1)
		return 0;
	INT Used = 0;
	for (const BYTE* P = (const BYTE*)(Text ? Text : ""); *P; P++)
	{
		// Codes from 128 take two bytes: 0xE9 becomes 0xC3 0xA9. A character must fit whole in
		// front of the terminator, so with OutSize 4 a second such character is dropped.
		INT Need = *P < 128 ? 1 : 2;
		if (Used + Need > OutSize - 1)
			break;
		if (Need == 1)
			Out[Used++] = (char)*P;
		else
		{
			Out[Used++] = (char)(0xC0 | (*P >> 6));
			Out[Used++] = (char)(0x80 | (*P & 0x3F));
		}
	}
	Out[Used] = 0;
	return Used;
}

INT SaveDataStateOfResult(DWORD Result, UBOOL* ReportLockFailure)
{
	UBOOL Report = 0;
	INT State;
	// The listed failure codes come in groups 0x40 apart, and those with the same low six bits
	// share a state: 0x80110301, 0x80110341, 0x80110381 and 0x801103C1 all give NoStick.
	switch (Result)
	{
	case 0: State = SAVESTATE_Done; break;
	case 1: State = SAVESTATE_Cancelled; break;
	case 0x80110301:
	case 0x80110341:
	case 0x80110381:
	case 0x801103C1:
		State = SAVESTATE_NoStick;
		Report = 1;
		break;
	case 0x80110302:
	case 0x80110342:
	case 0x80110382:
	case 0x801103C2:
		State = SAVESTATE_Failed;
		break;
	case 0x80110305:
	case 0x80110345:
	case 0x80110385:
	case 0x801103C5:
		State = SAVESTATE_Failed;
		Report = 1;
		break;
	case 0x80110306:
		State = SAVESTATE_Damaged;
		Report = 1;
		break;
	case 0x80110307:
	case 0x80110347:
	case 0x801103C7:
		State = SAVESTATE_Failed;
		break;
	case 0x80110308:
	case 0x80110348:
	case 0x80110388:
	case 0x801103C8:
		State = SAVESTATE_Failed;
		Report = 1;
		break;
	case 0x8011030B:
	case 0x8011034B:
	case 0x8011038B:
	case 0x80110344:
	case 0x80110384:
	case 0x801103CB:
		State = SAVESTATE_Failed;
		Report = 1;
		break;
	case 0x80110383:
		State = SAVESTATE_StickFull;
		break;
	default:
		State = SAVESTATE_OtherFailure;
		break;
	}
	if (ReportLockFailure)
		*ReportLockFailure = Report;
	return State;
}

FProfileLevels::FProfileLevels(BYTE* Block)
{
	for (INT Offset : {12, 16, 20})
	{
		// A level is a 32-bit word stored low byte first, the order GetWord reads: 5, 0, 0, 0 is
		// 5.
		Block[Offset] = 5;
		Block[Offset + 1] = Block[Offset + 2] = Block[Offset + 3] = 0;
	}
}

FPSPSaveData::FPSPSaveData()
	: State(SAVESTATE_Idle),
	  LastStatus(0),
	  PreviousStatus(0),
	  Language(1),
	  ConfirmButton(0),
	  Reserved(0)
{
	memset(CurrentName, 0, sizeof(CurrentName));
	memset(TitleIdText, 0, sizeof(TitleIdText));
	memset(ProfileTitle, 0, sizeof(ProfileTitle));
	memset(FileName, 0, sizeof(FileName));
	strcpy(FileName, "DATA.BIN");
	memset(TitleText, 0, sizeof(TitleText));
	memset(SlotNames, 0, sizeof(SlotNames));
	// Names "0" to "4"; the extra row stays empty, so an empty name follows the last one.
	for (INT i = 0; i < SAVEDATA_SLOT_COUNT; i++)
		SlotNames[i][0] = (char)('0' + i);
	memset(&Request, 0, sizeof(Request));
	memset(&NewEntry, 0, sizeof(NewEntry));
	memset(&FreeSpace, 0, sizeof(FreeSpace));
	memset(&TitleSize, 0, sizeof(TitleSize));
	memset(&UsedSize, 0, sizeof(UsedSize));
	memset(&SaveList, 0, sizeof(SaveList));
	memset(SaveListEntries, 0, sizeof(SaveListEntries));
	NewSaveRecord = nullptr;
	memset(FreeNames, 0, sizeof(FreeNames));
}

void FPSPSaveData::SetRequest(const TCHAR*, const TCHAR* Title, INT InLanguage)
{
	CopyText(TitleIdText, sizeof(TitleIdText), TitleId, 9);
	CopyText(TitleText, sizeof(TitleText), Title ? Title : "", 127);
	Language = InLanguage;
	ConfirmButton = (InLanguage == 0 || InLanguage == 10 || InLanguage == 11) ? 0 : 1;
	LastStatus = PreviousStatus = 0;
	State = SAVESTATE_Idle;
	NewSaveRecord = nullptr;
}

void FPSPSaveData::Prepare()
{
	// Nothing carries over from the dialog before, so a request method calls this first and sets
	// its mode, names and pointers afterwards.
	memset(&Request, 0, sizeof(Request));
	Request.Size = sizeof(Request);
	CopyText(Request.GameName, sizeof(Request.GameName), TitleIdText, sizeof(TitleIdText));
	Request.Language = Language;
	Request.ConfirmButton = ConfirmButton;
	Request.GraphicsPriority = 17;
	Request.AccessPriority = 19;
	Request.FontPriority = 18;
	Request.SoundPriority = 16;
	Request.Overwrite = 1;
	PlatformSaveDataKey(Request.Key);
	Request.SecureVersion = 0;
}

void FPSPSaveData::SetData(BYTE* Record)
{
	CopyText(Request.FileName, sizeof(Request.FileName), FileName, sizeof(FileName));
	// The request refers to the caller's record itself, bytes 36 to 255. No copy is made here, so
	// a correction that MakeDetail writes later is still part of the data.
	Request.Data.Buffer = Record + SAVEDATA_RECORD_DATA_OFFSET;
	Request.Data.BufferSize = SAVEDATA_RECORD_DATA_SIZE;
	Request.Data.DataSize = SAVEDATA_RECORD_DATA_SIZE;
}

void FPSPSaveData::MakeDetail(BYTE* Record, char* Out, INT OutSize)
{
	char Created[64], Saved[64], Difficulty[24];
	LocalizedUtf8("MemoryStick", "M_CreatedTime", "MemoryStick", Created, 63);
	LocalizedUtf8("MemoryStick", "M_SavedGame", "MemoryStick", Saved, 63);
	DWORD Slot = GetWord(Record + RecordCurrentSlot);
	// A larger index would read past the twenty difficulty words.
	if (Slot > 19)
	{
		Slot = 0;
		memset(Record + RecordCurrentSlot, 0, 4);
	}
	static const TCHAR* const SkillKeys[] = {"SKILL_EASY", "SKILL_NORMAL", "SKILL_DEFFICULT", "SKILL_AUTHENTIC"};
	// Slot 3 reads the word at 88 + 12 = 100. A value of 4 or more leaves the difficulty line
	// empty instead of indexing past SkillKeys.
	DWORD Skill = GetWord(Record + RecordDifficulties + 4 * Slot);
	Difficulty[0] = 0;
	if (Skill < 4)
		LocalizedUtf8("MenuSkr", SkillKeys[Skill], "NewLocalize", Difficulty, 23);
	char SavedGame[RecordProfileSource - RecordSavedGameText + 1];
	CopyText(SavedGame, sizeof(SavedGame), (const char*)Record + RecordSavedGameText, RecordProfileSource - RecordSavedGameText);
	FPlatformLocalTime Now = PlatformLocalTime();
	snprintf(Out, (size_t)OutSize, "%s: %02d:%02d:%02d\n%s:\n- %s\n- %s", Created, Now.Hour, Now.Minute, Now.Second, Saved,
		SavedGame, Difficulty);
}

void FPSPSaveData::SetTexts(BYTE* Record)
{
	CopyText(Request.Title, sizeof(Request.Title), TitleText, sizeof(TitleText));
	CopyText(Request.SaveTitle, sizeof(Request.SaveTitle), ProfileTitle, sizeof(ProfileTitle));
	char Detail[257];
	MakeDetail(Record, Detail, sizeof(Detail));
	CopyText(Request.Detail, sizeof(Request.Detail), Detail, 256);
	Request.ParentalLevel = 9;
}

UBOOL FPSPSaveData::Start()
{
	SystemStateData.SwapSuppressed = 0;
	ReleaseVolatileMemory(0);
	VolatileMemoryDialogActive = 1;
	if (PlatformSaveDataInitStart(&Request) != 0)
	{
		// No dialog runs, so Evaluate will not come to restore this: the flag is lowered and the
		// memory taken back here, in the same order as there.
		VolatileMemoryDialogActive = 0;
		AcquireVolatileMemory(0);
		State = SAVESTATE_Failed;
		return 0;
	}
	State = SAVESTATE_Running;
	return 1;
}

UBOOL FPSPSaveData::Load(BYTE* Record)
{
	Prepare();
	Request.Mode = SAVEDATA_MODE_Load;
	CopyText(Request.SaveName, sizeof(Request.SaveName), CurrentName, sizeof(CurrentName));
	// Also kept in the record, because StartListSave and ListLoad take their current name from
	// this field.
	memcpy(Record + RecordSaveName, CurrentName, SAVEDATA_NAME_SIZE);
	SetData(Record);
	SetTexts(Record);
	return Start();
}

UBOOL FPSPSaveData::ListLoad(BYTE* Record)
{
	CopyText(CurrentName, sizeof(CurrentName), (const char*)Record + RecordSaveName, SAVEDATA_NAME_SIZE);
	Prepare();
	Request.Mode = SAVEDATA_MODE_ListLoad;
	CopyText(Request.SaveName, sizeof(Request.SaveName), CurrentName, sizeof(CurrentName));
	Request.SaveNameList = SlotNames;
	SetData(Record);
	return Start();
}

UBOOL FPSPSaveData::ListSave(BYTE* Record)
{
	NewSaveRecord = nullptr;
	return StartListSave(Record, SlotNames);
}

UBOOL FPSPSaveData::ListSaveNew(BYTE* Record)
{
	// Set before the listing starts, so that Evaluate can tell it from FindNewest's and go on to
	// the save; dropped again if no dialog started.
	NewSaveRecord = Record;
	if (StartListing())
		return 1;
	NewSaveRecord = nullptr;
	return 0;
}

void FPSPSaveData::ContinueNewSave()
{
	BYTE* Record = NewSaveRecord;
	NewSaveRecord = nullptr;
	// With saves "0" and "2" on the stick, FreeNames becomes "1", "3", "4" and then empty rows.
	// Clearing first removes names left by an earlier save.
	memset(FreeNames, 0, sizeof(FreeNames));
	const INT Count = SaveList.Count < SAVEDATA_SLOT_COUNT ? SaveList.Count : SAVEDATA_SLOT_COUNT;
	INT Free = 0;
	for (INT Slot = 0; Slot < SAVEDATA_SLOT_COUNT; Slot++)
	{
		bool bTaken = false;
		for (INT i = 0; i < Count && !bTaken; i++)
			bTaken = strncmp(SaveListEntries[i].Name, SlotNames[Slot], SAVEDATA_NAME_SIZE) == 0;
		if (!bTaken)
			memcpy(FreeNames[Free++], SlotNames[Slot], SAVEDATA_NAME_SIZE);
	}
	if (Free == 0)
	{
		State = SAVESTATE_Failed;
		return;
	}
	// State returns to running within the same Update that ended the listing, so a caller polling
	// between updates sees one request.
	StartListSave(Record, FreeNames);
}

UBOOL FPSPSaveData::StartListSave(BYTE* Record, const char (*Names)[SAVEDATA_NAME_SIZE])
{
	char Name[ProfileNameSize];
	CopyText(Name, sizeof(Name), (const char*)Record + RecordProfileSource, ProfileNameSize - 1);
	// The thirteen bytes 0 to 12 end right before the save's name at 13. CopyText has zero-filled
	// Name, so no characters of a longer old name remain.
	memcpy(Record, Name, ProfileNameSize);
	EncodeUtf8(Name, ProfileTitle, sizeof(ProfileTitle));

	CopyText(CurrentName, sizeof(CurrentName), (const char*)Record + RecordSaveName, SAVEDATA_NAME_SIZE);
	Prepare();
	Request.Mode = SAVEDATA_MODE_ListSave;
	CopyText(Request.SaveName, sizeof(Request.SaveName), CurrentName, sizeof(CurrentName));
	Request.SaveNameList = Names;
	SetData(Record);
	SetTexts(Record);
	LocalizedUtf8("MemoryStick", "M_EmptyProfile", "MemoryStick", SaveDataState.EmptyProfileText, 129);
	// Only a pointer is handed over, so the text sits in SaveDataState, which outlives this call,
	// and not in a local buffer.
	NewEntry.Title = SaveDataState.EmptyProfileText;
	Request.NewData = &NewEntry;
	return Start();
}

UBOOL FPSPSaveData::Delete()
{
	Prepare();
	Request.Mode = SAVEDATA_MODE_ListDelete;
	return Start();
}

UBOOL FPSPSaveData::QuerySizes()
{
	Prepare();
	Request.Mode = SAVEDATA_MODE_Sizes;
	memset(&FreeSpace, 0, sizeof(FreeSpace));
	memset(&TitleSize, 0, sizeof(TitleSize));
	memset(&UsedSize, 0, sizeof(UsedSize));
	CopyText(TitleSize.GameName, sizeof(TitleSize.GameName), TitleIdText, sizeof(TitleIdText));
	strcpy(TitleSize.SaveName, "0");
	Request.FreeSpace = &FreeSpace;
	Request.TitleSize = &TitleSize;
	Request.UsedSize = &UsedSize;
	return Start();
}

UBOOL FPSPSaveData::FindNewest(BYTE*)
{
	NewSaveRecord = nullptr;
	return StartListing();
}

UBOOL FPSPSaveData::StartListing()
{
	Prepare();
	Request.Mode = SAVEDATA_MODE_List;
	strcpy(Request.SaveName, "*");
	memset(SaveListEntries, 0, sizeof(SaveListEntries));
	SaveList.MaxCount = SAVEDATA_SLOT_COUNT;
	SaveList.Count = 0;
	SaveList.Entries = SaveListEntries;
	Request.List = &SaveList;
	return Start();
}

void FPSPSaveData::Update()
{
	if (State != SAVESTATE_Running)
		return;
	INT Status = PlatformSaveDataGetStatus();
	PlatformCheckCallbacks();
	// A visible dialog is pumped, a closing one is told to shut down, and a status of none ends
	// the request. An unknown status is noted in LastStatus but leaves PreviousStatus as it was.
	switch (Status)
	{
	case SAVEDATA_STATUS_Starting:
		SaveDataState.DialogVisible = 1;
		break;
	case SAVEDATA_STATUS_Visible:
		PlatformSaveDataUpdate(1);
		break;
	case SAVEDATA_STATUS_Closing:
		PlatformSaveDataShutdownStart();
		break;
	case SAVEDATA_STATUS_Shutdown:
		break;
	case SAVEDATA_STATUS_None:
		Evaluate();
		break;
	default:
		LastStatus = Status;
		return;
	}
	PreviousStatus = LastStatus;
	LastStatus = Status;
}

void FPSPSaveData::Evaluate()
{
	DWORD Code = Request.Result;
	// For an aborted dialog the code to translate is in AbortStatus.
	if (Code == SAVEDATA_RESULT_Aborted)
		Code = Request.AbortStatus;
	UBOOL Report = 0;
	State = SaveDataStateOfResult(Code, &Report);
	// A list dialog can end on another save than the one it was given, so the name comes from the
	// request, for a damaged save too. A listing replaces it below.
	if (State == SAVESTATE_Done || State == SAVESTATE_Damaged)
		CopyText(CurrentName, sizeof(CurrentName), Request.SaveName, sizeof(Request.SaveName));
	if (State == SAVESTATE_Done && Request.Mode == SAVEDATA_MODE_List)
	{
		// With no saves listed, Newest stays at 0 and names an entry that StartListing zeroed, so
		// CurrentName ends up empty.
		INT Newest = 0;
		INT Count = SaveList.Count < SAVEDATA_SLOT_COUNT ? SaveList.Count : SAVEDATA_SLOT_COUNT;
		// The first differing field decides, from the year down: 1 January 2006 is later than 31
		// December 2005. Equal times are not later, so the first of them in the list is kept.
		auto Later = [](const FSaveDataTime& A, const FSaveDataTime& B) {
			const INT FieldsA[] = {A.Year, A.Month, A.Day, A.Hour, A.Minute, A.Second, A.Microsecond};
			const INT FieldsB[] = {B.Year, B.Month, B.Day, B.Hour, B.Minute, B.Second, B.Microsecond};
			for (INT i = 0; i < 7; i++)
				if (FieldsA[i] != FieldsB[i])
					return FieldsA[i] > FieldsB[i];
			return false;
		};
		for (INT i = 1; i < Count; i++)
			if (Later(SaveListEntries[i].Modified, SaveListEntries[Newest].Modified))
				Newest = i;
		CopyText(CurrentName, sizeof(CurrentName), SaveListEntries[Newest].Name, SAVEDATA_NAME_SIZE);
	}
	// DialogVisible falls only when the memory is really back; if taking it fails, the flag stays
	// up.
	VolatileMemoryDialogActive = 0;
	if (AcquireVolatileMemory(0) == 0)
		SaveDataState.DialogVisible = 0;
	else if (Report)
		fputs("ERROR: Cannot lock volatile memory...\n", stdout);
	// A new-only save goes on from its listing; a listing that failed
	// ends it with its own state.
	if (NewSaveRecord && Request.Mode == SAVEDATA_MODE_List)
	{
		// This must follow the taking back of the memory, since the second dialog's Start releases
		// it again.
		if (State == SAVESTATE_Done)
			ContinueNewSave();
		else
			NewSaveRecord = nullptr;
	}
}
