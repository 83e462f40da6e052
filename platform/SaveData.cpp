/*
 * Runs save-data requests as a state machine that the caller polls: a request is accepted, shown,
 * carried out and released as the status moves on. The work is done synchronously inside one
 * update call, under the mutex that also guards the active request, the status, the frame count
 * and the test script. Loads and saves use ms0: paths, and a keyed checksum in PARAM.SFO ties the
 * titles to the data file. The request is kept by pointer, so it must outlive the dialog.
 */
#include "platform/SaveData.h"
#include "platform/HostSettings.h"
#include "platform/FileDevices.h"
#include "platform/RawDeflate.h"

#include <sys/stat.h>
#include <sys/statvfs.h>
#include <cctype>
#include <csignal>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <mutex>
#include <string>
#include <vector>

namespace
{
	constexpr const char* SaveDataRoot = "ms0:/PSP/SAVEDATA";
	constexpr const char* ParamFileName = "PARAM.SFO";
	constexpr const char* IconFileName = "ICON0.PNG";
	// A PARAM.SFO larger than this is not one of ours.
	constexpr uint32_t MaxParamFile = 64 * 1024;
	// Bytes 0 to 12 hold the file name, 13 to 16 the checksum, and the rest stays zero.
	constexpr uint32_t FileListEntrySize = 32;

	// The fixed key of every build that shares saves; the setting replaces it.
	constexpr uint8_t DefaultKey[SAVEDATA_KEY_SIZE] = {
		0x51, 0x6F, 0x72, 0x53, 0x61, 0x76, 0x65, 0x44, 0x61, 0x74, 0x61, 0x4B, 0x65, 0x79, 0x30, 0x31};

	// Guards the four variables below. It isn't recursive: the helpers read Script without locking
	// because PlatformSaveDataUpdate already holds it, so they must not call the public functions
	// that lock.
	std::mutex Lock;
	// Borrowed from the caller; set from InitStart until GetStatus reports the shut-down, or until
	// a reset.
	FPlatformSaveDataRequest* Active = nullptr;
	int Status = SAVEDATA_STATUS_None;
	int VisibleFrames = 0;
	FSaveDataScript Script;

	// The two names are joined without a separator: "ABCD" and "01" give the folder "ABCD01". An
	// empty save name leaves the game name alone.
	std::string FolderOf(const char* GameName, const char* SaveName)
	{
		return std::string(SaveDataRoot) + "/" + GameName + SaveName;
	}

	bool MemoryStickThere()
	{
		if (Script.NoMemoryStick)
			return false;
		FPlatformFileStatus St;
		return PlatformIoGetStatus("ms0:/", &St) == FILE_OK && St.IsDirectory();
	}

	// Permissions belong to the host file, so the ms0: path is translated first; without a host
	// path the mode is left as it is.
	void MakeUserOnly(const std::string& Path, bool Folder)
	{
		char Host[4096];
		if (PlatformIoHostPath(Path.c_str(), Host, sizeof(Host)) > 0)
			chmod(Host, Folder ? 0700 : 0600);
	}

	// An existing path succeeds only if it is a folder, and keeps its mode; only a folder created
	// here is narrowed. One level is made per call, so DoSave goes from the top down.
	bool MakeFolder(const std::string& Path)
	{
		FPlatformFileStatus St;
		if (PlatformIoGetStatus(Path.c_str(), &St) == FILE_OK)
			return St.IsDirectory();
		if (PlatformIoMakeDir(Path.c_str(), 0777) != FILE_OK)
			return false;
		MakeUserOnly(Path, true);
		return true;
	}

	// StopHalfWay: the process stops itself (SIGSTOP) with half of the
	// bytes written, for whoever waits on it to kill it there.
	bool WriteFile(const std::string& Path, const void* Data, uint32_t Size, bool StopHalfWay = false)
	{
		// Written beside the older file and renamed over it once whole: a
		// stop during a save leaves each file old or new, never cut short.
		int Fd = PlatformIoOpenReplacement(Path.c_str());
		if (Fd < 0)
			return false;
		// The mode is narrowed before the first byte goes in, so the contents aren't exposed to
		// other users while the file is still being written.
		MakeUserOnly(Path + FILE_REPLACEMENT_SUFFIX, false);
		// Counts what the half-way branch has already written, so the later write sends only the
		// rest: 9 bytes go out as 4 before the stop and 5 after it. Sizes 0 and 1 are written
		// without stopping.
		uint32_t Written = 0;
		if (StopHalfWay && Size > 1)
		{
			Written = Size / 2;
			if (PlatformIoWrite(Fd, Data, Written) != (int)Written)
			{
				PlatformIoAbandonReplacement(Fd);
				return false;
			}
			raise(SIGSTOP);
		}
		if (Size > Written && PlatformIoWrite(Fd, (const uint8_t*)Data + Written, Size - Written) != (int)(Size - Written))
		{
			PlatformIoAbandonReplacement(Fd);
			return false;
		}
		// Reached with no write at all for an empty file, which is still committed and so replaces
		// the older one.
		return PlatformIoCommitReplacement(Fd) == FILE_OK;
	}

	// Kept apart because DoLoad answers each differently: a missing data file leads to a look for
	// PARAM.SFO, a read error is an access error, and an oversized file is a damaged save.
	constexpr int ReadMissing = -1, ReadError = -2, ReadTooLarge = -3;

	// Reads at most Limit bytes; ReadMissing, ReadError, or ReadTooLarge
	// for a larger file.
	int ReadFile(const std::string& Path, std::vector<uint8_t>& Out, uint32_t Limit)
	{
		int Fd = PlatformIoOpen(Path.c_str(), FILE_OPEN_READ, 0);
		if (Fd < 0)
			return ReadMissing;
		// The end position gives the size, which is compared with Limit before Out grows, so a
		// huge file costs no memory.
		int64_t Size = PlatformIoSeek(Fd, 0, FILE_SEEK_END);
		int Result = 0;
		if (Size > (int64_t)Limit)
			Result = ReadTooLarge;
		else if (Size < 0 || PlatformIoSeek(Fd, 0, FILE_SEEK_SET) != 0)
			Result = ReadError;
		else
		{
			// Out changes only on this path. An empty file gives an empty vector and 0, without a
			// read.
			Out.resize((size_t)Size);
			if (Size > 0 && PlatformIoRead(Fd, Out.data(), (uint32_t)Size) != (int)Size)
				Result = ReadError;
		}
		PlatformIoClose(Fd);
		return Result;
	}

	// The key's CRC seeds the data's, which equals one CRC over the key followed by the data but
	// needs no joined copy.
	uint32_t KeyedChecksum(const uint8_t* Key, const void* Data, uint32_t Size)
	{
		return PlatformCrc32(PlatformCrc32(0, Key, SAVEDATA_KEY_SIZE), Data, Size);
	}

	// Stores the low byte first, so 0x0204 becomes 04 02. B must already reach past At + 1.
	void Put16(std::vector<uint8_t>& B, size_t At, uint32_t V)
	{
		B[At] = (uint8_t)V;
		B[At + 1] = (uint8_t)(V >> 8);
	}
	void Put32(std::vector<uint8_t>& B, size_t At, uint32_t V)
	{
		for (int i = 0; i < 4; i++)
			B[At + i] = (uint8_t)(V >> (8 * i));
	}
	uint32_t Get16(const uint8_t* P) { return (uint32_t)P[0] | ((uint32_t)P[1] << 8); }
	// Built from single bytes, so P needs no alignment and the host's byte order doesn't matter:
	// 01 01 00 00 reads as 0x0101.
	uint32_t Get32(const uint8_t* P) { return Get16(P) | (Get16(P + 2) << 16); }

	// A key and its value before they are laid out. Value may not be longer than MaxLength, the
	// room reserved for it, since MakeParamFile copies it there without another check. Key is only
	// pointed to and must outlive the record.
	struct FParam
	{
		const char* Key;
		uint16_t Format; // 0x0004 bytes, 0x0204 text, 0x0404 32-bit number
		std::vector<uint8_t> Value;
		uint32_t MaxLength;
	};

	FParam TextParam(const char* Key, const char* Text, uint32_t MaxLength)
	{
		// One byte is held back for the terminator, so longer text is cut: "MS" with a MaxLength
		// of 4 becomes three bytes in a room of four.
		size_t Len = strnlen(Text, MaxLength - 1);
		FParam P{Key, 0x0204, std::vector<uint8_t>(Text, Text + Len), MaxLength};
		P.Value.push_back(0);
		return P;
	}

	// PARAM.SFO: a header, an entry per key (in key order), the key texts,
	// then the values.
	std::vector<uint8_t> MakeParamFile(const FPlatformSaveDataRequest& R, const std::string& Directory, uint32_t Checksum)
	{
		std::vector<FParam> Params;
		// Nothing sorts the list afterwards, so a new key has to be pushed at its alphabetical
		// place.
		Params.push_back(TextParam("CATEGORY", "MS", 4));
		FParam Level{"PARENTAL_LEVEL", 0x0404, std::vector<uint8_t>(4), 4};
		Put32(Level.Value, 0, (uint32_t)R.ParentalLevel);
		Params.push_back(Level);
		Params.push_back(TextParam("SAVEDATA_DETAIL", R.Detail, 1024));
		Params.push_back(TextParam("SAVEDATA_DIRECTORY", Directory.c_str(), 64));
		FParam Files{"SAVEDATA_FILE_LIST", 0x0004, std::vector<uint8_t>(FileListEntrySize), FileListEntrySize};
		// Copies at most 12 characters, so byte 12 keeps the zero from the vector's construction;
		// ReadParamChecksum refuses a name without that terminator.
		memcpy(Files.Value.data(), R.FileName, strnlen(R.FileName, SAVEDATA_FILE_NAME_SIZE - 1));
		Put32(Files.Value, SAVEDATA_FILE_NAME_SIZE, Checksum);
		Params.push_back(Files);
		Params.push_back(TextParam("SAVEDATA_TITLE", R.SaveTitle, 128));
		Params.push_back(TextParam("TITLE", R.Title, 128));

		// With these seven keys the index ends at 20 + 7 * 16 = 132. The key texts take 99 bytes,
		// so the values start at 231 rounded up to 232; they reserve 1384 bytes, and the file is
		// 1616 bytes long.
		size_t KeyStart = 20 + Params.size() * 16, KeyBytes = 0;
		for (const FParam& P : Params)
			KeyBytes += strlen(P.Key) + 1;
		size_t DataStart = (KeyStart + KeyBytes + 3) & ~(size_t)3, DataBytes = 0;
		for (const FParam& P : Params)
			DataBytes += (P.MaxLength + 3) & ~3u;
		std::vector<uint8_t> B(DataStart + DataBytes, 0);
		// The mark begins with a zero byte, so it is copied and compared by length, not as a
		// string.
		memcpy(B.data(), "\0PSF", 4);
		Put32(B, 4, 0x0101);
		Put32(B, 8, (uint32_t)KeyStart);
		Put32(B, 12, (uint32_t)DataStart);
		Put32(B, 16, (uint32_t)Params.size());
		size_t KeyAt = 0, DataAt = 0;
		for (size_t i = 0; i < Params.size(); i++)
		{
			const FParam& P = Params[i];
			size_t E = 20 + i * 16;
			// Both offsets in an entry count from the start of their own table, not from the start
			// of the file.
			Put16(B, E, (uint32_t)KeyAt);
			Put16(B, E + 2, P.Format);
			Put32(B, E + 4, (uint32_t)P.Value.size());
			Put32(B, E + 8, P.MaxLength);
			Put32(B, E + 12, (uint32_t)DataAt);
			memcpy(B.data() + KeyStart + KeyAt, P.Key, strlen(P.Key) + 1);
			memcpy(B.data() + DataStart + DataAt, P.Value.data(), P.Value.size());
			KeyAt += strlen(P.Key) + 1;
			// Moves on by the reserved room, not the used length. This must round exactly as the
			// DataBytes sum above does, or the copies would run past the end of B.
			DataAt += (P.MaxLength + 3) & ~3u;
		}
		return B;
	}

	// The checksum recorded for FileName; false when the file is not a
	// well-formed PARAM.SFO that names it.
	bool ReadParamChecksum(const uint8_t* B, size_t Size, const char* FileName, uint32_t& Checksum)
	{
		if (!B || Size < 20 || memcmp(B, "\0PSF", 4) != 0)
			return false;
		uint32_t KeyStart = Get32(&B[8]), DataStart = Get32(&B[12]), Count = Get32(&B[16]);
		// The index must lie wholly inside the file, so the loop can read each entry unchecked; 64
		// entries would end at byte 1044. The table starts are only bounded here, and each entry's
		// own offsets are checked below.
		if (Count > 64 || 20 + (size_t)Count * 16 > Size || KeyStart > Size || DataStart > Size)
			return false;
		for (uint32_t i = 0; i < Count; i++)
		{
			const uint8_t* E = &B[20 + i * 16];
			// Widened before adding, so on a 64-bit host two large 32-bit offsets can't wrap round
			// to a small one.
			size_t KeyAt = (size_t)KeyStart + Get16(E), Length = Get32(E + 4), DataAt = (size_t)DataStart + Get32(E + 12);
			const char* ListKey = "SAVEDATA_FILE_LIST";
			size_t KeyLen = strlen(ListKey) + 1;
			// Subtracting from Size avoids an overflowing sum. The comparison takes in the
			// terminator, so a longer key that begins with the same text doesn't match.
			if (KeyAt > Size || Size - KeyAt < KeyLen || memcmp(&B[KeyAt], ListKey, KeyLen) != 0)
				continue;
			if (DataAt > Size || Length > Size - DataAt)
				return false;
			// A leftover shorter than a whole entry is ignored: a length of 70 gives entries at 0
			// and 32.
			for (size_t At = 0; At + FileListEntrySize <= Length; At += FileListEntrySize)
			{
				const uint8_t* Entry = &B[DataAt + At];
				// The comparison ends after 13 bytes, so on its own it could accept a stored name
				// without an end; the memchr demands a terminator within the field.
				if (strncmp((const char*)Entry, FileName, SAVEDATA_FILE_NAME_SIZE) == 0 &&
					memchr(Entry, 0, SAVEDATA_FILE_NAME_SIZE))
				{
					Checksum = Get32(Entry + SAVEDATA_FILE_NAME_SIZE);
					return true;
				}
			}
			// The first file list decides: a later entry with the same key isn't looked at.
			return false;
		}
		return false;
	}

	// Names that stay one plain folder or file name: letters, digits, "_"
	// and "-" (a file name may have dots after its first character).
	bool ValidName(const char* Name, size_t Size, bool File = false)
	{
		size_t Len = strnlen(Name, Size);
		// Len equal to Size means no terminator was found. Empty game and save names pass, but a
		// file name needs a first character other than a dot, which also rules out "." and "..".
		if (Len == Size || (File && (Len == 0 || Name[0] == '.')))
			return false;
		// The cast matters because isalnum is undefined for negative values, which a signed char
		// can hold.
		for (size_t i = 0; i < Len; i++)
			if (!isalnum((unsigned char)Name[i]) && Name[i] != '_' && Name[i] != '-' && !(File && Name[i] == '.'))
				return false;
		return true;
	}

	// A scripted figure of 0 or more wins. If the host can't be asked the answer is 0, so a save
	// then ends as lack of space.
	int64_t FreeBytes()
	{
		if (Script.FreeBytes >= 0)
			return Script.FreeBytes;
		char Host[4096];
		struct statvfs Fs;
		if (PlatformIoHostPath("ms0:/", Host, sizeof(Host)) > 0 && statvfs(Host, &Fs) == 0)
			return (int64_t)Fs.f_bavail * (int64_t)Fs.f_frsize;
		return 0;
	}

	// All fields stay zero when the file can't be examined.
	FSaveDataTime ModifiedTime(const std::string& Path)
	{
		FSaveDataTime T = {};
		char Host[4096];
		struct stat St;
		if (PlatformIoHostPath(Path.c_str(), Host, sizeof(Host)) > 0 && stat(Host, &St) == 0)
		{
			tm Tm;
			localtime_r(&St.st_mtim.tv_sec, &Tm);
			// tm counts years from 1900 and months from 0. Nanoseconds are cut to microseconds:
			// 123456789 becomes 123456.
			T = {Tm.tm_year + 1900, Tm.tm_mon + 1, Tm.tm_mday, Tm.tm_hour, Tm.tm_min, Tm.tm_sec,
				(int)(St.st_mtim.tv_nsec / 1000)};
		}
		return T;
	}

	// The name the list dialog picks, or null for a cancel.
	const char* PickedName(FPlatformSaveDataRequest& R)
	{
		if (Script.Cancel || !R.SaveNameList)
			return nullptr;
		int Count = 0;
		// Stops at the empty name, or after 64 names if none comes.
		while (Count < 64 && R.SaveNameList[Count][0])
			Count++;
		if (Count == 0)
			return nullptr;
		int Slot = Script.Slot < 0 ? 0 : Script.Slot;
		// A slot outside the list falls back to the first name: with three names, slots -1 and 5
		// both pick index 0. The result points into the caller's list.
		return R.SaveNameList[Slot < Count ? Slot : 0];
	}

	// Data is read and checked in a local vector before a byte reaches the caller's buffer, so a
	// failed load leaves R.Data unchanged.
	uint32_t DoLoad(FPlatformSaveDataRequest& R)
	{
		if (!MemoryStickThere())
			return SAVEDATA_LOAD_NO_MS;
		if (!ValidName(R.GameName, sizeof(R.GameName)) || !ValidName(R.SaveName, sizeof(R.SaveName)) ||
			!ValidName(R.FileName, sizeof(R.FileName), true) || !R.Data.Buffer)
			return SAVEDATA_LOAD_PARAM;
		std::string Folder = FolderOf(R.GameName, R.SaveName);
		std::vector<uint8_t> Param, Data;
		const std::string ParamPath = Folder + "/" + ParamFileName;
		int Got = ReadFile(Folder + "/" + R.FileName, Data, SAVEDATA_MAX_DATA);
		if (Got == ReadMissing)
		{
			// A parameter file without its data is a damaged save; a folder
			// without either (a first save stopped before its first
			// commit) holds no data.
			FPlatformFileStatus St;
			return PlatformIoGetStatus(ParamPath.c_str(), &St) == FILE_OK ? SAVEDATA_LOAD_DATA_BROKEN : SAVEDATA_LOAD_NO_DATA;
		}
		if (Got == ReadTooLarge)
			return SAVEDATA_LOAD_DATA_BROKEN;
		if (Got < 0)
			return SAVEDATA_LOAD_ACCESS_ERROR;
		const int GotParam = ReadFile(ParamPath, Param, MaxParamFile);
		if (GotParam == ReadError)
			return SAVEDATA_LOAD_ACCESS_ERROR;
		// A missing or oversized PARAM.SFO isn't final: a first save stopped after its data has
		// only the side file to vouch for it.
		if (GotParam != 0 ||
			PlatformSaveDataCheckStored(Param.data(), Param.size(), R.FileName, R.Key, Data.data(), (uint32_t)Data.size()) !=
				SAVEDATA_RESULT_Ok)
		{
			// A save stopped after its data: the side file's checksum takes
			// the new data, and the commit is completed.
			std::vector<uint8_t> Side;
			const std::string SidePath = Folder + "/" + SAVEDATA_PARAM_SIDE_NAME;
			if (ReadFile(SidePath, Side, MaxParamFile) != 0 ||
				PlatformSaveDataCheckStored(Side.data(), Side.size(), R.FileName, R.Key, Data.data(), (uint32_t)Data.size()) !=
					SAVEDATA_RESULT_Ok)
				return SAVEDATA_LOAD_DATA_BROKEN;
			// The data has already been verified, so the load goes on even if this write fails.
			// The side file is removed only after PARAM.SFO is in place, so a later load can still
			// find the pair.
			if (WriteFile(ParamPath, Side.data(), (uint32_t)Side.size()))
				PlatformIoRemove(SidePath.c_str());
		}
		// Data larger than the caller's buffer is refused whole, not cut. The check comes after
		// the repair, so the commit is completed even then.
		if (Data.size() > R.Data.BufferSize)
			return SAVEDATA_LOAD_DATA_BROKEN;
		memcpy(R.Data.Buffer, Data.data(), Data.size());
		R.Data.DataSize = (uint32_t)Data.size();
		return SAVEDATA_RESULT_Ok;
	}

	uint32_t DoSave(FPlatformSaveDataRequest& R)
	{
		if (!MemoryStickThere())
			return SAVEDATA_SAVE_NO_MS;
		if (!ValidName(R.GameName, sizeof(R.GameName)) || !ValidName(R.SaveName, sizeof(R.SaveName)) ||
			!ValidName(R.FileName, sizeof(R.FileName), true) || (!R.Data.Buffer && R.Data.DataSize) ||
			R.Data.DataSize > R.Data.BufferSize || R.Data.DataSize > SAVEDATA_MAX_DATA)
			return SAVEDATA_SAVE_PARAM;
		std::string Folder = FolderOf(R.GameName, R.SaveName);
		FPlatformFileStatus St;
		// A folder left by a stopped save counts as existing too, so replacing it also needs
		// Overwrite.
		bool Exists = PlatformIoGetStatus(Folder.c_str(), &St) == FILE_OK;
		if (Exists && !R.Overwrite)
			return SAVEDATA_SAVE_ACCESS_ERROR;
		// Built before anything is written, because its size takes part in the space check.
		std::vector<uint8_t> Param = MakeParamFile(R, std::string(R.GameName) + R.SaveName,
			KeyedChecksum(R.Key, R.Data.Buffer, R.Data.DataSize));
		int64_t Needed = (int64_t)R.Data.DataSize + (int64_t)Param.size() + (R.Icon.Buffer ? R.Icon.DataSize : 0);
		if (Needed > FreeBytes())
			return SAVEDATA_SAVE_NO_SPACE;
		if (!MakeFolder("ms0:/PSP") || !MakeFolder(SaveDataRoot) || !MakeFolder(Folder))
			return SAVEDATA_SAVE_ACCESS_ERROR;
		// Committed as one (SAVEDATA_PARAM_SIDE_NAME): the checksum's side
		// file, the data, the checksum, then the side file goes.
		const std::string SidePath = Folder + "/" + SAVEDATA_PARAM_SIDE_NAME;
		const struct
		{
			std::string Path;
			const void* Bytes;
			uint32_t Size;
		} Steps[] = {{SidePath, Param.data(), (uint32_t)Param.size()},
			{Folder + "/" + R.FileName, R.Data.Buffer, R.Data.DataSize},
			{Folder + "/" + ParamFileName, Param.data(), (uint32_t)Param.size()}};
		// Script steps count from 1, so Step 1, the data, is scripted as 2, and the default 0
		// matches none. Both early returns leave the side file for DoLoad to use.
		for (int Step = 0; Step < 3; Step++)
		{
			if (!WriteFile(Steps[Step].Path, Steps[Step].Bytes, Steps[Step].Size, Script.StopInCommitStep == Step + 1))
				return SAVEDATA_SAVE_ACCESS_ERROR;
			if (Script.StopAfterCommitStep == Step + 1)
				return SAVEDATA_SAVE_ACCESS_ERROR;
		}
		// The outcome isn't looked at: DoLoad opens the side file only when PARAM.SFO doesn't fit
		// the data.
		PlatformIoRemove(SidePath.c_str());
		bool Ok = true;
		// The icon is outside the commit: if its write fails the request reports an access error,
		// though the data and PARAM.SFO are already the new ones. An icon size beyond its buffer
		// is skipped without an error.
		if (R.Icon.Buffer && R.Icon.DataSize && R.Icon.DataSize <= R.Icon.BufferSize)
			Ok = WriteFile(Folder + "/" + IconFileName, R.Icon.Buffer, R.Icon.DataSize);
		return Ok ? SAVEDATA_RESULT_Ok : SAVEDATA_SAVE_ACCESS_ERROR;
	}

	// This game's saves: names after the game name, with their times.
	std::vector<FSaveDataListEntry> ListSaves(const char* GameName)
	{
		std::vector<FSaveDataListEntry> Out;
		int Fd = PlatformIoOpenDir(SaveDataRoot);
		if (Fd < 0)
			return Out;
		FPlatformDirEntry Entry;
		size_t GameLen = strlen(GameName);
		while (PlatformIoReadDir(Fd, &Entry) > 0)
		{
			if (!Entry.Status.IsDirectory() || strncasecmp(Entry.Name, GameName, GameLen) != 0)
				continue;
			// What follows the game name is the save name: for game "ABCD", folder "ABCDSLOT1" is
			// listed as "SLOT1". The length check below leaves room for the terminator and so
			// bounds the strcpy.
			const char* Rest = Entry.Name + GameLen;
			if (strlen(Rest) >= SAVEDATA_NAME_SIZE)
				continue;
			FSaveDataListEntry E = {};
			strcpy(E.Name, Rest);
			E.Modified = ModifiedTime(std::string(SaveDataRoot) + "/" + Entry.Name);
			Out.push_back(E);
		}
		PlatformIoCloseDir(Fd);
		return Out;
	}

	uint32_t DoDelete(FPlatformSaveDataRequest& R)
	{
		if (!MemoryStickThere())
			return SAVEDATA_DELETE_NO_MS;
		if (Script.Cancel)
			return SAVEDATA_RESULT_Cancelled;
		std::vector<FSaveDataListEntry> Saves = ListSaves(R.GameName);
		if (Saves.empty())
			return SAVEDATA_DELETE_NO_DATA;
		// Nobody chose a save: nothing is deleted.
		if (Script.DeleteSlot < 0 || Script.DeleteSlot >= (int)Saves.size())
			return SAVEDATA_RESULT_Cancelled;
		const int Slot = Script.DeleteSlot;
		std::string Folder = FolderOf(R.GameName, Saves[(size_t)Slot].Name);
		int Fd = PlatformIoOpenDir(Folder.c_str());
		if (Fd >= 0)
		{
			FPlatformDirEntry Entry;
			// The names are collected first, so the folder isn't changed while it is being read.
			std::vector<std::string> Files;
			while (PlatformIoReadDir(Fd, &Entry) > 0)
				Files.push_back(Folder + "/" + Entry.Name);
			PlatformIoCloseDir(Fd);
			for (const std::string& F : Files)
				PlatformIoRemove(F.c_str());
		}
		// The folder goes last, since a directory has to be empty to be removed.
		PlatformIoRemoveDir(Folder.c_str());
		return SAVEDATA_RESULT_Ok;
	}

	// Rounds down, so 1536 KiB reads "1 MB". The largest input gives "4095 GB", which with its
	// terminator exactly fills the 8 bytes.
	void SizeText(char* Out, uint32_t KiB)
	{
		if (KiB >= 1024 * 1024)
			snprintf(Out, 8, "%u GB", KiB / (1024 * 1024));
		else if (KiB >= 1024)
			snprintf(Out, 8, "%u MB", KiB / 1024);
		else
			snprintf(Out, 8, "%u KB", KiB);
	}

	uint32_t DoSizes(FPlatformSaveDataRequest& R)
	{
		if (!MemoryStickThere())
			return SAVEDATA_SIZES_NO_MS;
		constexpr uint32_t Cluster = 32768;
		if (R.FreeSpace)
		{
			int64_t Free = FreeBytes();
			uint64_t Clusters = (uint64_t)Free / Cluster;
			R.FreeSpace->ClusterSize = Cluster;
			// Capped at the field's largest value, so a big host disk doesn't wrap round to a
			// small figure.
			R.FreeSpace->FreeClusters = Clusters > 0xFFFFFFFFull ? 0xFFFFFFFFu : (uint32_t)Clusters;
			uint64_t KiB = (uint64_t)Free / 1024;
			R.FreeSpace->FreeKiB = KiB > 0xFFFFFFFFull ? 0xFFFFFFFFu : (uint32_t)KiB;
			SizeText(R.FreeSpace->FreeText, R.FreeSpace->FreeKiB);
		}
		if (R.TitleSize)
		{
			// These names sit behind a pointer that InitStart doesn't follow, so they are
			// terminated here before use.
			R.TitleSize->GameName[SAVEDATA_GAME_NAME_SIZE - 1] = 0;
			R.TitleSize->SaveName[SAVEDATA_NAME_SIZE - 1] = 0;
			uint64_t Bytes = 0;
			if (ValidName(R.TitleSize->GameName, SAVEDATA_GAME_NAME_SIZE) && ValidName(R.TitleSize->SaveName, SAVEDATA_NAME_SIZE))
			{
				std::string Folder = FolderOf(R.TitleSize->GameName, R.TitleSize->SaveName);
				int Fd = PlatformIoOpenDir(Folder.c_str());
				FPlatformDirEntry Entry;
				// Each file is rounded up to whole clusters: 1 byte counts as 32768, and 32769
				// bytes as 65536. A folder that can't be opened adds nothing.
				while (Fd >= 0 && PlatformIoReadDir(Fd, &Entry) > 0)
					Bytes += ((uint64_t)Entry.Status.Size + Cluster - 1) / Cluster * Cluster;
				if (Fd >= 0)
					PlatformIoCloseDir(Fd);
			}
			R.TitleSize->SizeKiB = (uint32_t)(Bytes / 1024);
			SizeText(R.TitleSize->SizeText, R.TitleSize->SizeKiB);
		}
		if (R.UsedSize)
		{
			R.UsedSize->UsedClusters = 0;
			R.UsedSize->UsedKiB = 0;
			SizeText(R.UsedSize->UsedText, 0);
		}
		return SAVEDATA_RESULT_Ok;
	}

	uint32_t DoList(FPlatformSaveDataRequest& R)
	{
		if (!MemoryStickThere())
			return SAVEDATA_LOAD_NO_MS;
		// A MaxCount of 0 is valid without Entries and gives a Count of 0.
		if (!R.List || R.List->MaxCount < 0 || (R.List->MaxCount > 0 && !R.List->Entries))
			return SAVEDATA_LOAD_PARAM;
		std::vector<FSaveDataListEntry> Saves = ListSaves(R.GameName);
		int Count = 0;
		for (const FSaveDataListEntry& E : Saves)
		{
			if (Count >= R.List->MaxCount)
				break;
			// "*" takes each save; another name must match whole, ignoring case. Only matches
			// raise Count, so MaxCount limits matches, not folders looked at.
			if (strcmp(R.SaveName, "*") != 0 && strcasecmp(R.SaveName, E.Name) != 0)
				continue;
			R.List->Entries[Count++] = E;
		}
		R.List->Count = Count;
		return SAVEDATA_RESULT_Ok;
	}

	// The work of the dialog, once the user has chosen.
	void Perform(FPlatformSaveDataRequest& R)
	{
		uint32_t Result = SAVEDATA_RESULT_Ok;
		switch (R.Mode)
		{
		case SAVEDATA_MODE_Load:
			Result = DoLoad(R);
			break;
		case SAVEDATA_MODE_ListLoad:
		case SAVEDATA_MODE_ListSave:
			// Asked before the choice, so a missing stick is reported even when the script
			// cancels.
			if (!MemoryStickThere())
			{
				Result = R.Mode == SAVEDATA_MODE_ListLoad ? SAVEDATA_LOAD_NO_MS : SAVEDATA_SAVE_NO_MS;
				break;
			}
			if (const char* Name = PickedName(R))
			{
				// DoLoad and DoSave take the name from the request, so the choice is written
				// there, where the caller can read it too. Clearing first guarantees the
				// terminator.
				memset(R.SaveName, 0, sizeof(R.SaveName));
				strncpy(R.SaveName, Name, sizeof(R.SaveName) - 1);
				Result = R.Mode == SAVEDATA_MODE_ListLoad ? DoLoad(R) : DoSave(R);
			}
			else
			{
				Result = SAVEDATA_RESULT_Cancelled;
			}
			break;
		case SAVEDATA_MODE_ListDelete:
			Result = DoDelete(R);
			break;
		case SAVEDATA_MODE_Sizes:
			Result = DoSizes(R);
			break;
		case SAVEDATA_MODE_List:
			Result = DoList(R);
			break;
		// InitStart accepts just the modes handled above, so this is reached only if the caller
		// changes Mode afterwards.
		default:
			Result = SAVEDATA_LOAD_PARAM;
			break;
		}
		R.Result = Result;
	}

	int HexDigit(char C)
	{
		if (C >= '0' && C <= '9')
			return C - '0';
		if (C >= 'a' && C <= 'f')
			return C - 'a' + 10;
		if (C >= 'A' && C <= 'F')
			return C - 'A' + 10;
		return -1;
	}
}

// Takes no lock and touches no shared state, so DoLoad can call it while Lock is held. Null Data
// is accepted for a size of 0.
uint32_t PlatformSaveDataCheckStored(const uint8_t* Param, size_t ParamSize, const char* FileName, const uint8_t* Key,
	const uint8_t* Data, uint32_t DataSize)
{
	uint32_t Recorded = 0;
	if (!FileName || !Key || (!Data && DataSize) || DataSize > SAVEDATA_MAX_DATA || ParamSize > MaxParamFile ||
		!ReadParamChecksum(Param, ParamSize, FileName, Recorded) || Recorded != KeyedChecksum(Key, Data, DataSize))
		return SAVEDATA_LOAD_DATA_BROKEN;
	return SAVEDATA_RESULT_Ok;
}

int PlatformSaveDataInitStart(FPlatformSaveDataRequest* Request)
{
	std::lock_guard<std::mutex> Guard(Lock);
	// The previous dialog must have been polled to its end first. A refused request is left
	// unmodified, since the checks come before the first write to it.
	if (!Request || Active || Status != SAVEDATA_STATUS_None || Request->Size != sizeof(FPlatformSaveDataRequest))
		return -1;
	switch (Request->Mode)
	{
	case SAVEDATA_MODE_Load:
	case SAVEDATA_MODE_ListLoad:
	case SAVEDATA_MODE_ListSave:
	case SAVEDATA_MODE_ListDelete:
	case SAVEDATA_MODE_Sizes:
	case SAVEDATA_MODE_List:
		break;
	default:
		return -1;
	}
	// The fixed arrays may arrive full; ending them here lets the later steps treat them as
	// strings.
	Request->GameName[SAVEDATA_GAME_NAME_SIZE - 1] = 0;
	Request->SaveName[SAVEDATA_NAME_SIZE - 1] = 0;
	Request->FileName[SAVEDATA_FILE_NAME_SIZE - 1] = 0;
	Request->Title[sizeof(Request->Title) - 1] = 0;
	Request->SaveTitle[sizeof(Request->SaveTitle) - 1] = 0;
	Request->Detail[sizeof(Request->Detail) - 1] = 0;
	Request->Result = 0;
	Request->AbortStatus = 0;
	Active = Request;
	Status = SAVEDATA_STATUS_Starting;
	VisibleFrames = 0;
	return 0;
}

int PlatformSaveDataGetStatus()
{
	std::lock_guard<std::mutex> Guard(Lock);
	// The status from before the step is returned, so the caller sees Starting and Shutdown once
	// each before they pass. Only this poll leaves those two states, and leaving Shutdown is what
	// frees the way for another request.
	int Now = Status;
	if (Status == SAVEDATA_STATUS_Starting)
		Status = SAVEDATA_STATUS_Visible;
	else if (Status == SAVEDATA_STATUS_Shutdown)
	{
		Status = SAVEDATA_STATUS_None;
		Active = nullptr;
	}
	return Now;
}

void PlatformSaveDataUpdate(int)
{
	std::lock_guard<std::mutex> Guard(Lock);
	if (Status != SAVEDATA_STATUS_Visible || !Active)
		return;
	// With 3 scripted frames the work runs on the third update; with 1 or less, on the first.
	if (++VisibleFrames < Script.VisibleFrames)
		return;
	Perform(*Active);
	// Set after the work, so Result is filled in by the time a caller sees Closing.
	Status = SAVEDATA_STATUS_Closing;
}

int PlatformSaveDataShutdownStart()
{
	std::lock_guard<std::mutex> Guard(Lock);
	// A dialog can't be shut down before its work is done; earlier calls change nothing.
	if (Status != SAVEDATA_STATUS_Closing)
		return -1;
	Status = SAVEDATA_STATUS_Shutdown;
	return 0;
}

void PlatformSaveDataKey(uint8_t* Out)
{
	// The default goes in first, so each early return below leaves a whole key in Out.
	memcpy(Out, DefaultKey, SAVEDATA_KEY_SIZE);
	const char* Env = PlatformGetSetting("QOR_SAVEDATA_KEY");
	if (!Env || !*Env)
		return;
	// The key itself is never printed, not even a refused one.
	const char* Form = "32 hex digits";
	if (strlen(Env) != 2 * SAVEDATA_KEY_SIZE)
		return PlatformWarnRefusedSetting("QOR_SAVEDATA_KEY", nullptr, Form);
	// Digits are gathered in a local copy, so a bad one late in the text can't leave a mixed key
	// in Out. The pair "7F" gives 7 * 16 + 15 = 127.
	uint8_t Key[SAVEDATA_KEY_SIZE];
	for (int i = 0; i < SAVEDATA_KEY_SIZE; i++)
	{
		int Hi = HexDigit(Env[2 * i]), Lo = HexDigit(Env[2 * i + 1]);
		if (Hi < 0 || Lo < 0)
			return PlatformWarnRefusedSetting("QOR_SAVEDATA_KEY", nullptr, Form);
		Key[i] = (uint8_t)(Hi * 16 + Lo);
	}
	memcpy(Out, Key, SAVEDATA_KEY_SIZE);
}

void PlatformSetSaveDataScript(const FSaveDataScript& InScript)
{
	std::lock_guard<std::mutex> Guard(Lock);
	Script = InScript;
}

void PlatformResetSaveData()
{
	std::lock_guard<std::mutex> Guard(Lock);
	// The request is dropped without its Result being written.
	Active = nullptr;
	Status = SAVEDATA_STATUS_None;
	VisibleFrames = 0;
	Script = FSaveDataScript();
}
