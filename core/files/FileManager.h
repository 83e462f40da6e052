#pragma once
#include "core/serialize/Archive.h"
#include "core/containers/String.h"

// Progress of a long copy: Update answers 0 to cancel.
class FCopyProgress
{
public:
	virtual UBOOL Update(FLOAT Fraction) = 0;

protected:
	~FCopyProgress() = default;
};

// Result codes of FFileManager::Copy.
enum ECopyResult : DWORD
{
	COPY_OK = 0,
	COPY_ReadFail = 2,
	COPY_WriteFail = 3,
	COPY_Canceled = 6,
};

// Writer flags.
enum EFileWriteFlags : DWORD
{
	FILEWRITE_NoFail = 0x01,
	FILEWRITE_NoReplaceExisting = 0x02,
	FILEWRITE_EvenIfReadOnly = 0x04,
	FILEWRITE_Append = 0x10,
	// The whole file is written anew and takes the old one's place only
	// when the writer closes without an error (where the manager can; the
	// platform manager writes beside it and renames): a stop or a failed
	// write leaves the old file.
	FILEWRITE_Replace = 0x20,
};

// Every file access of the engine goes through a file manager, which makes
// reader and writer archives for names and answers questions about files.
// The defaults are those of the console's platform manager; the slot order
// is kept. A null error device means the null device.
class FFileManager
{
public:
	virtual ~FFileManager() = default;
	virtual void Init(UBOOL Startup) { (void)Startup; }                                                         // 0
	virtual FArchive* CreateFileReader(const TCHAR* Name, DWORD Flags = 0, FOutputDevice* Error = nullptr) = 0; // 1
	virtual FArchive* CreateFileWriter(const TCHAR* Name, DWORD Flags = 0, FOutputDevice* Error = nullptr) = 0; // 2
	virtual INT FileSize(const TCHAR* Name);                                                                    // 3
	virtual UBOOL Delete(const TCHAR* Name, UBOOL RequireExists = 0, UBOOL EvenReadOnly = 0);                   // 4
	virtual UBOOL IsReadOnly(const TCHAR* Name)
	{
		(void)Name;
		return 0;
	} // 5
	virtual DWORD Copy(const TCHAR* Dest, const TCHAR* Src, UBOOL Replace = 1, UBOOL EvenIfReadOnly = 0,
		UBOOL Attributes = 0, DWORD Mode = 0, FCopyProgress* Progress = nullptr); // 6
	virtual UBOOL Move(const TCHAR* Dest, const TCHAR* Src, UBOOL Replace = 1, UBOOL EvenIfReadOnly = 0,
		UBOOL Attributes = 0); // 7
	virtual SQWORD GetGlobalTime(const TCHAR* Name)
	{
		(void)Name;
		return 0;
	} // 8
	virtual UBOOL MakeDirectory(const TCHAR* Path, UBOOL Tree = 0)
	{
		(void)Path;
		(void)Tree;
		return 0;
	} // 9
	virtual UBOOL DeleteDirectory(const TCHAR* Path, UBOOL RequireExists = 0, UBOOL Tree = 0)
	{
		(void)Path;
		(void)RequireExists;
		(void)Tree;
		return 0;
	} // 10
	virtual UBOOL SetGlobalTime(const TCHAR* Name)
	{
		(void)Name;
		return 0;
	} // 11
	virtual TArray<FString> FindFiles(const TCHAR* Wildcard, UBOOL Files, UBOOL Directories)
	{
		(void)Wildcard;
		(void)Files;
		(void)Directories;
		return TArray<FString>();
	} // 12
	virtual UBOOL SetDefaultDirectory(const TCHAR* Dir)
	{
		(void)Dir;
		return 0;
	}                                                                           // 13
	virtual FString GetDefaultDirectory() { return FString(); }                 // 14
	virtual const TCHAR* BaseDir();                                             // 15
	virtual FString ConvertPath(const TCHAR* Name) { return FString(Name); }    // 16
	virtual UBOOL FileExists(const TCHAR* Name) { return FileSize(Name) >= 0; } // 17
	virtual UBOOL Reserved18() { return 0; }                                    // 18
	virtual UBOOL Reserved19() { return 0; }                                    // 19
	virtual UBOOL Reserved20() { return 0; }                                    // 20
};

// The manager all engine code uses, set by the core start-up; and the
// platform manager, set by the engine start.
extern FFileManager* GlobalFileManager;
extern FFileManager* PlatformFileManager;

// Whole-file operations; a null manager means GlobalFileManager.
UBOOL FileIsWritable(const TCHAR* Name);
UBOOL LoadFileToArray(TArray<BYTE>& Result, const TCHAR* Name, FFileManager* FileManager = nullptr);
// Reads a text file; a UTF-16 file with a byte-order mark becomes 8-bit
// text (units of 256 or above become 127).
UBOOL LoadTextFile(FString& Result, const TCHAR* Name, FFileManager* FileManager = nullptr);
// Writes the text's characters without the terminator; an empty text
// writes nothing and answers 0.
UBOOL SaveTextFile(const FString& Text, const TCHAR* Name, FFileManager* FileManager = nullptr);
// Prefix, four hexadecimal digits and ".tmp", for a name that holds nothing.
void MakeTempFileName(const TCHAR* Prefix, FString& Out);
