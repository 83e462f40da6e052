#pragma once
// The checks the save-data fuzz target runs on one input; the corpus
// replay test runs the same ones. An input is a stored save: two bytes
// (little-endian) giving the length of the PARAM.SFO bytes, those bytes,
// then the DATA.BIN bytes. The platform side checks them as a load does;
// the game's side reads the data as the options record it lands in.
#include "launch/client/PSPSaveData.h"
#include "platform/SaveData.h"

#include <cstring>
#include <vector>

struct FSaveDataInput
{
	std::vector<uint8_t> Param;
	std::vector<uint8_t> Data;
};

inline FSaveDataInput SplitSaveDataInput(const uint8_t* Bytes, size_t Size)
{
	FSaveDataInput In;
	if (Size < 2)
		return In;
	size_t ParamSize = (size_t)Bytes[0] | ((size_t)Bytes[1] << 8);
	if (ParamSize > Size - 2)
		ParamSize = Size - 2;
	In.Param.assign(Bytes + 2, Bytes + 2 + ParamSize);
	In.Data.assign(Bytes + 2 + ParamSize, Bytes + Size);
	return In;
}

inline std::vector<uint8_t> JoinSaveDataInput(const std::vector<uint8_t>& Param, const std::vector<uint8_t>& Data)
{
	std::vector<uint8_t> Out = {(uint8_t)Param.size(), (uint8_t)(Param.size() >> 8)};
	Out.insert(Out.end(), Param.begin(), Param.end());
	Out.insert(Out.end(), Data.begin(), Data.end());
	return Out;
}

// The stored bytes as a load checks them (exact-sized copies, so that a
// read past either is caught); SAVEDATA_RESULT_Ok or
// SAVEDATA_LOAD_DATA_BROKEN.
inline uint32_t CheckStoredSave(const FSaveDataInput& In, const char* FileName = "DATA.BIN")
{
	uint8_t Key[SAVEDATA_KEY_SIZE];
	PlatformSaveDataKey(Key);
	std::vector<uint8_t> Param(In.Param), Data(In.Data);
	return PlatformSaveDataCheckStored(Param.empty() ? nullptr : Param.data(), Param.size(), FileName, Key,
		Data.empty() ? nullptr : Data.data(), (uint32_t)Data.size());
}

// Null when every check holds, else what broke.
inline const char* RunSaveDataFuzzInput(const uint8_t* Bytes, size_t Size)
{
	const FSaveDataInput In = SplitSaveDataInput(Bytes, Size);
	const uint32_t Result = CheckStoredSave(In);
	if (Result != SAVEDATA_RESULT_Ok && Result != SAVEDATA_LOAD_DATA_BROKEN)
		return "an answer that is neither success nor damage";
	if (Result == SAVEDATA_RESULT_Ok)
	{
		// The checksum covers every byte of the data.
		FSaveDataInput Changed = In;
		if (!Changed.Data.empty())
		{
			Changed.Data[Changed.Data.size() / 2] ^= 0x01;
			if (CheckStoredSave(Changed) == SAVEDATA_RESULT_Ok)
				return "changed data passed the checksum";
		}
		if (In.Param.size() < 20)
			return "a parameter file shorter than its header passed";
	}

	// The game's side: the data lands in the options record (a load writes
	// at most the record's data part; the rest of the record is the
	// game's), and the game reads the record's texts and words back.
	BYTE Record[SAVEDATA_RECORD_SIZE];
	memset(Record, 0, sizeof(Record));
	size_t Take = In.Data.size() < (size_t)SAVEDATA_RECORD_DATA_SIZE ? In.Data.size() : (size_t)SAVEDATA_RECORD_DATA_SIZE;
	if (Take)
		memcpy(Record + SAVEDATA_RECORD_DATA_OFFSET, In.Data.data(), Take);
	// The bytes before the data part come from the input's end, so that the
	// save name and profile texts are not always empty.
	for (size_t i = 0; i < (size_t)SAVEDATA_RECORD_DATA_OFFSET && i < In.Data.size(); i++)
		Record[i] = In.Data[In.Data.size() - 1 - i];
	FPSPSaveData Game;
	FPSPSaveData* Save = &Game;
	Save->SetRequest(FPSPSaveData::TitleId, (const TCHAR*)Record + SAVEDATA_RECORD_DATA_OFFSET, 1);
	char Detail[257];
	memset(Detail, 0x55, sizeof(Detail));
	Save->MakeDetail(Record, Detail, (INT)sizeof(Detail));
	const char* Fault = nullptr;
	if (!memchr(Detail, 0, sizeof(Detail)))
		Fault = "the detail text is not ended";
	DWORD Slot = (DWORD)Record[172] | ((DWORD)Record[173] << 8) | ((DWORD)Record[174] << 16) | ((DWORD)Record[175] << 24);
	if (!Fault && Slot > 19)
		Fault = "a current slot outside 0 to 19 was kept";
	if (!Fault && !memchr(Save->TitleText, 0, sizeof(Save->TitleText)))
		Fault = "the title is not ended";
	char Utf8[13];
	memset(Utf8, 0x55, sizeof(Utf8));
	char Name[13] = {};
	memcpy(Name, Record + 240, 12);
	INT Written = EncodeUtf8(Name, Utf8, (INT)sizeof(Utf8));
	if (!Fault && (Written < 0 || Written >= (INT)sizeof(Utf8) || Utf8[Written] != 0))
		Fault = "the profile title overran";
	return Fault;
}
