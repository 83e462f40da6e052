#pragma once
#include "core/base/Types.h"

// Where the sound engine finds its data files: a master directory, an
// ordered list of partial directories and a language (a folder name under
// a data directory), searched for a bare file name in the order the
// project's table of contents (SndToc.h) asks for.

constexpr INT SND_DIRECTORY_SIZE = 256;
constexpr INT SND_LANGUAGE_SIZE = 9;
// Longest master or partial directory that still takes a language folder.
constexpr INT SND_DIRECTORY_WITH_LANGUAGE = 244;

// A directory must end in "/" or "\" (an empty text passes); every "\"
// becomes "/". A null text or one without its final separator is reported
// and changes nothing. Partial directories need the master directory
// first; a directory already known (case-blind, also as a known one plus
// the language folder) is not added again. These take the engine's main
// lock.
void SND_fn_vSetMasterDirectory(const char* Directory);
void SND_fn_vAddPartialDirectory(const char* Directory);
void SND_fn_vClearDataDirectories();
// 1 when the (normalised) directory is the master, a partial directory, or
// one of them plus the language folder.
INT SND_fn_bIsDataDirectoryKnown(const char* Directory);
// At most 8 characters. Changing from one language to another reloads a
// loaded localised project's data in the new one; setting the first
// language reloads nothing.
void SND_fn_vSetLanguage(const char* Language);

// No lock (the callers hold it).
const char* SND_fn_pGetLanguage();
void SND_fn_vStoreLanguage(const char* Language);
const char* SND_fn_pGetMasterDirectory();
INT SND_fn_lGetPartialDirectoryCount();
const char* SND_fn_pGetPartialDirectory(INT Index);

// Directory + (language + "/") + name into Out: 0 for a missing argument or
// when it does not fit Size (nor 256 characters).
INT SND_fn_bBuildDataPath(const char* Directory, const char* Name, char* Out, INT Size, INT WithLanguage);
// The path of a data file into Out (cleared over Size first): the
// candidates the table of contents' kind of the name gives, the first that
// exists (the master's last candidate of a listed file taken as it is).
// When none wins, the table has no answer or a candidate does not fit,
// error 12 "File %s cannot be found in any DataDirectory" is reported and
// the bare name is copied, which the caller then opens as it stands.
void SND_fn_vFindDataFile(const char* Name, char* Out, INT Size);
// The project file's path from the master directory alone (no table yet),
// else the bare name with the same report.
void SND_fn_vGetProjectFilePath(const char* Name, char* Out, INT Size);
// 1 when the file opens.
INT SND_fn_bFileExists(const char* Path);
// Reads Size bytes at Offset of the file (no directory search): 1 when
// exactly Size bytes were read, else 0 (also for a negative size or offset).
INT SND_fn_bReadFileBlock(void* Buffer, INT Size, const char* Path, INT Offset);
// Writes the platform letter '4' over the last character of the name;
// always 1.
INT SND_fn_bGetPlatformLetter(char* Name);
// The size of a file in bytes, or -1 when it cannot be opened.
INT SndDataFileSize(const char* Path);
