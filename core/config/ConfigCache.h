#pragma once
#include "core/containers/Map.h"
#include "core/containers/String.h"

class FOutputDevice;

// The ini configuration cache. Settings and localised texts live in small
// text files of "[Section]" headers and "Key=Value" lines. The cache loads a
// file the first time it is asked for, answers lookups and changes from
// memory and writes a file back only when it was changed, and only when it
// is flushed or the cache is destroyed.
//
// File names: null means the system ini file; "System.ini" and "User.ini"
// (with or without the extension) name the two files given to Init. A name
// without a three- or four-character extension gets ".ini".
//
// Pointers to sections stay valid only until the next call that may load a
// file or add a section.

// One section: a multi-map of keys to values in file order. A lookup finds
// the newest pair of a key.
class FIniSection : public TMap<FString, FString>
{
};

// One loaded file: its sections in the order they were first met or added.
class FIniFile
{
public:
	TMap<FString, FIniSection> Sections;
	UBOOL Dirty = 0;     // differs from what was last read or written
	UBOOL NeverSave = 0; // never written back

	// Reads the file through the platform file manager. A missing or
	// unreadable file leaves the object empty and answers 0.
	UBOOL Read(const TCHAR* Name);
	// Writes the file through the global file manager when it is dirty and
	// saveable (answers 1 otherwise). Dirty is cleared first; a failed
	// write is reported as a warning and answers 0.
	UBOOL Write(const TCHAR* Name);

	// Replaces the sections by those of the text (which is cut into lines
	// in place). Answers 0 when a limit below cut the file short.
	UBOOL ReadText(FString& Text);
	// The file's text as Write stores it: each section's header, its pairs
	// and a blank line, all with LF line ends.
	void BuildText(FString& Out) const;
};

// Limits on a file read from outside; a file beyond them is cut short with
// a warning.
constexpr INT INI_MAX_FILE_SIZE = 1024 * 1024;
constexpr INT INI_MAX_SECTIONS = 1024;
constexpr INT INI_MAX_PAIRS = 32768;
// The longest file name, after ".ini" is added.
constexpr INT INI_MAX_NAME = 255;

// The cache interface. The operations keep the console's slot order.
class FConfigCache
{
public:
	virtual UBOOL GetBool(const TCHAR* Section, const TCHAR* Key, UBOOL& Value, const TCHAR* File = nullptr) = 0;             // 0
	virtual UBOOL GetInt(const TCHAR* Section, const TCHAR* Key, INT& Value, const TCHAR* File = nullptr) = 0;                // 1
	virtual UBOOL GetFloat(const TCHAR* Section, const TCHAR* Key, FLOAT& Value, const TCHAR* File = nullptr) = 0;            // 2
	virtual UBOOL GetString(const TCHAR* Section, const TCHAR* Key, TCHAR* Value, INT Size, const TCHAR* File = nullptr) = 0; // 3
	virtual UBOOL GetStringValue(const TCHAR* Section, const TCHAR* Key, FString& Value, const TCHAR* File = nullptr) = 0;    // 4
	virtual const TCHAR* GetTransientString(const TCHAR* Section, const TCHAR* Key, const TCHAR* File = nullptr) = 0;         // 5
	virtual UBOOL GetSection(const TCHAR* Section, TCHAR* Value, INT Size, const TCHAR* File = nullptr) = 0;                  // 6
	virtual FIniSection* FindSection(const TCHAR* Section, UBOOL Create, UBOOL ReadOnly, const TCHAR* File = nullptr) = 0;    // 7
	virtual void ClearSection(const TCHAR* Section, const TCHAR* File = nullptr) = 0;                                         // 8
	virtual void SetBool(const TCHAR* Section, const TCHAR* Key, UBOOL Value, const TCHAR* File = nullptr) = 0;               // 9
	virtual void SetInt(const TCHAR* Section, const TCHAR* Key, INT Value, const TCHAR* File = nullptr) = 0;                  // 10
	virtual void SetFloat(const TCHAR* Section, const TCHAR* Key, FLOAT Value, const TCHAR* File = nullptr) = 0;              // 11
	virtual void SetString(const TCHAR* Section, const TCHAR* Key, const TCHAR* Value, const TCHAR* File = nullptr) = 0;      // 12
	virtual void Flush(UBOOL Read, const TCHAR* File = nullptr) = 0;                                                          // 13
	virtual void DiscardFile(const TCHAR* File) = 0;                                                                          // 14
	virtual void MarkNotSaved(const TCHAR* File) = 0;                                                                         // 15
	virtual void Init(const TCHAR* SystemIni, const TCHAR* UserIni, UBOOL Flag) = 0;                                          // 16
	virtual void Shutdown() = 0;                                                                                              // 17
	virtual void DumpStats(FOutputDevice& Ar) = 0;                                                                            // 18
	virtual void CountMemory(INT& Used, INT& Allocated) = 0;                                                                  // 19
	virtual ~FConfigCache() {}                                                                                                // 20

	// Other names the engine uses for two of the operations.
	void EmptySection(const TCHAR* Section, const TCHAR* File = nullptr) { ClearSection(Section, File); }
	void Detach(const TCHAR* File) { MarkNotSaved(File); }

	// A cache made on the heap lives in engine memory (tag
	// "FConfigCacheIni"); new gives null when the heap has no room.
	static void* operator new(size_t Size) noexcept;
	static void operator delete(void* Ptr);
};

// The one implementation: a map of loaded files keyed by their name as
// FindFile normalises it (compared without case).
class FConfigCacheIni : public FConfigCache
{
public:
	TMap<FString, FIniFile> Files;
	FString SystemIni;
	FString UserIni;

	UBOOL GetBool(const TCHAR* Section, const TCHAR* Key, UBOOL& Value, const TCHAR* File = nullptr) override;
	UBOOL GetInt(const TCHAR* Section, const TCHAR* Key, INT& Value, const TCHAR* File = nullptr) override;
	UBOOL GetFloat(const TCHAR* Section, const TCHAR* Key, FLOAT& Value, const TCHAR* File = nullptr) override;
	UBOOL GetString(const TCHAR* Section, const TCHAR* Key, TCHAR* Value, INT Size, const TCHAR* File = nullptr) override;
	UBOOL GetStringValue(const TCHAR* Section, const TCHAR* Key, FString& Value, const TCHAR* File = nullptr) override;
	const TCHAR* GetTransientString(const TCHAR* Section, const TCHAR* Key, const TCHAR* File = nullptr) override;
	UBOOL GetSection(const TCHAR* Section, TCHAR* Value, INT Size, const TCHAR* File = nullptr) override;
	FIniSection* FindSection(const TCHAR* Section, UBOOL Create, UBOOL ReadOnly, const TCHAR* File = nullptr) override;
	void ClearSection(const TCHAR* Section, const TCHAR* File = nullptr) override;
	void SetBool(const TCHAR* Section, const TCHAR* Key, UBOOL Value, const TCHAR* File = nullptr) override;
	void SetInt(const TCHAR* Section, const TCHAR* Key, INT Value, const TCHAR* File = nullptr) override;
	void SetFloat(const TCHAR* Section, const TCHAR* Key, FLOAT Value, const TCHAR* File = nullptr) override;
	void SetString(const TCHAR* Section, const TCHAR* Key, const TCHAR* Value, const TCHAR* File = nullptr) override;
	void Flush(UBOOL Read, const TCHAR* File = nullptr) override;
	void DiscardFile(const TCHAR* File) override;
	void MarkNotSaved(const TCHAR* File) override;
	void Init(const TCHAR* InSystemIni, const TCHAR* InUserIni, UBOOL Flag) override;
	void Shutdown() override;
	void DumpStats(FOutputDevice& Ar) override;
	void CountMemory(INT& Used, INT& Allocated) override;
	~FConfigCacheIni() override;

	// The loaded file of a name, loading it on first use when the name is
	// admitted: the system or user ini file, a name containing ".int", or
	// any name while AllowAnyConfigFile is set. Without Create the file
	// must exist.
	FIniFile* FindFile(const TCHAR* Name, UBOOL Create);
};

// Makes an empty cache on the heap; null when there is no room.
FConfigCache* CreateConfigCacheIni();

// The system's cache; null until the start-up makes it.
extern FConfigCache* GlobalConfigCache;
// While set, any file name may be loaded. Set only around one task, and
// put back afterwards.
extern UBOOL AllowAnyConfigFile;

// What SetString does to text before it is stored: line breaks go from
// section names and keys, "=" from keys, line breaks and brackets from
// values, so that no text can start a section or a key of its own.
FString CleanIniSection(const TCHAR* Text);
FString CleanIniKey(const TCHAR* Text);
FString CleanIniValue(const TCHAR* Text);
