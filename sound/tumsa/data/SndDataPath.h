#pragma once
#include "core/base/Types.h"

// Where the sound engine finds its data files: a master directory and an
// ordered list of partial directories, searched for a bare file name, and
// the plain reads and names around them. Only the least of it stands here:
// no table of contents and no language folders yet, so every file is
// searched as one the project does not list.

constexpr INT SND_DIRECTORY_SIZE = 256;
constexpr INT SND_PARTIAL_DIRECTORIES = 16;

// A directory must end in "/" or "\" (an empty text passes); "\" becomes
// "/". A null text, a text without its final separator or one longer than
// 255 characters is reported (code 8) and changes nothing. Partial
// directories need the master directory first; a directory already known
// (case-blind) is not added again. Both take the engine's main lock.
void SND_fn_vSetMasterDirectory(const char* Directory);
void SND_fn_vAddPartialDirectory(const char* Directory);
void SND_fn_vClearDataDirectories();
const char* SND_fn_pGetMasterDirectory();
INT SND_fn_lGetPartialDirectoryCount();

// The path of a data file into Out (Size characters with the terminator):
// the first partial directory, in their order, whose folder holds the file,
// else the master directory's path, taken when it holds the file. When none
// does (or a candidate does not fit), error 12 "File %s cannot be found in
// any DataDirectory" is reported and the bare name is copied, which the
// caller then opens as it stands.
void SND_fn_vFindDataFile(const char* Name, char* Out, INT Size);
// 1 when the file opens.
INT SND_fn_bFileExists(const char* Path);
// Reads Size bytes at Offset of the file (no directory search): 1 when
// exactly Size bytes were read, else 0.
INT SND_fn_bReadFileBlock(void* Buffer, INT Size, const char* Path, INT Offset);
// Writes the platform letter '4' over the last character of the name;
// always 1.
INT SND_fn_bGetPlatformLetter(char* Name);

// The resource loaders' names for the two services above: the path of a
// data file into Out, empty when no directory holds it (the error above is
// reported then); and a range of a file, 1 when all of it was read.
void SndResolveDataPath(const char* Name, char* Out, INT Capacity);
INT SndReadFileRange(void* Buffer, INT Size, const char* Path, INT Offset);
// The size of a file in bytes, or -1 when it cannot be opened.
INT SndDataFileSize(const char* Path);
