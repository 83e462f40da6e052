#pragma once
#include "platform/FileTypes.h"

// The console's file services over host folders.
//
// Devices "host0:", "disc0:" and "ms0:" are host folders, given by the
// settings QOR_HOST0, QOR_DISC0 and QOR_MS0 (defaults "./host0", "./disc0",
// "./ms0") or set in-process. Path rules:
// - "dev:rest" names rest below the device's folder (a leading separator is
//   optional); a name without a device is taken relative to the current
//   directory, even when it starts with a separator, as the console does.
// - "/" and "\" both separate; repeated separators and "." are ignored;
//   ".." goes up one name but never above the device folder.
// - Names match host files without regard to ASCII case; an exact match
//   wins on "host0:" and "ms0:", otherwise the first name in byte order.
// - Refused with FILE_ERROR_INVALID_PATH: leaving the folder by "..", NUL or
//   control bytes, ":" after the device, and links whose target is missing
//   or lies outside the device folder. Host absolute paths never name host
//   files: without a device they are relative to the current directory, and
//   a drive letter is an unknown device. Only plain files and folders open.
// - "disc0:" is read-only, needs a disc in the drive and the drive
//   activated (DiscDrive.h), and reports names upper-cased as a disc does.
//   "disc0:/sce_lbn0x%x_size0x%x" opens a disc file by its first block.
// Every call is thread-safe. Descriptors are shared by files and
// directories, at most FILE_MAX_OPEN at once.

// Device folders. A null folder goes back to the setting or the default.
void PlatformSetDeviceFolder(EFileDevice Device, const char* HostFolder);
// Copies the folder in force; answers its length or a negative error.
int PlatformGetDeviceFolder(EFileDevice Device, char* Out, size_t OutSize);
// Whether the device's folder is there: FILE_OK for a folder,
// FILE_ERROR_NOT_FOUND when nothing has its name, FILE_ERROR_NOT_DIRECTORY
// when something else (a file) does.
int PlatformDeviceFolderStatus(EFileDevice Device);
// The device a path names ("host0:", "disc0:", "ms0:", or the current
// directory's device when it has none); FILE_DEVICE_NONE when unknown.
EFileDevice PlatformPathDevice(const char* Path);

// Closes everything (abandoning replacements), waits for asynchronous
// work, forgets the current directory, the caches, the drive state and the
// in-process folders; replacements may be opened again after
// PlatformIoAbandonAllReplacements.
void PlatformIoReset();
// Descriptors in use.
int PlatformIoOpenCount();

// The host path of an existing file or folder (for host libraries that
// open files themselves). Length counts the bytes of Path, so a NUL inside
// is seen and refused. Answers the host path's length or a negative error.
int PlatformIoHostPath(const char* Path, size_t Length, char* Out, size_t OutSize);
int PlatformIoHostPath(const char* Path, char* Out, size_t OutSize);

// Current directory: must name an existing folder. Get answers the text
// ("disc0:/PSP_GAME/USRDIR/SYSTEM") and its length, or FILE_ERROR_NO_DEVICE
// while none is set.
int PlatformIoChangeDir(const char* Path);
int PlatformIoGetCurrentDir(char* Out, size_t OutSize);

// Files. Open answers a descriptor; Mode (the console's permission bits)
// is ignored: new files and folders take the host's defaults.
int PlatformIoOpen(const char* Path, int Flags, int Mode);
int PlatformIoClose(int Fd);
// Bytes read (fewer only at the end of the file), or an error.
int PlatformIoRead(int Fd, void* Buffer, uint32_t Size);
// Bytes written (all of them), or the error that stopped the write part
// way (FILE_ERROR_NO_SPACE, FILE_ERROR_TOO_LARGE past the host's file-size
// limit, ...; the bytes before it may be in the file).
int PlatformIoWrite(int Fd, const void* Buffer, uint32_t Size);
// The new 64-bit position, or an error (a position below 0 is refused).
int64_t PlatformIoSeek(int Fd, int64_t Offset, int Whence);
int PlatformIoGetStatus(const char* Path, FPlatformFileStatus* Out);
// Why a path is refused: FILE_ERROR_LINK for a link on it whose target is
// missing or lies outside the device folder, FILE_ERROR_INVALID_PATH for
// the name itself (a control byte, a ".." above the device folder, a ":"
// after the device), FILE_OK when it is not refused.
int PlatformIoRefusal(const char* Path);
int PlatformIoRemove(const char* Path);
// Both names on one device; an existing destination is not replaced
// (FILE_ERROR_EXISTS), except the source itself under other letter case.
int PlatformIoRename(const char* From, const char* To);
// The same, but an existing plain file at To is replaced in one step (a
// folder or a link there is refused); the file is flushed to storage
// first and the folder after: a stop at any moment leaves either the old
// file or the whole new one under To.
int PlatformIoRenameReplacing(const char* From, const char* To);
int PlatformIoMakeDir(const char* Path, int Mode);
int PlatformIoRemoveDir(const char* Path);

// Whole-file replacement, for files rewritten in place (memory images,
// save data, ini files). Open answers a write-only descriptor on a new
// empty file beside Path ("NAME.partial" in the same folder; a leftover
// of an earlier stop is removed first). Commit flushes it to storage,
// closes it and renames it over Path, then flushes the folder: a stop at
// any moment leaves either the old file whole or the new one. Abandon, a
// plain close of the descriptor, a failed commit and the process's exit
// (PlatformExitProcess) remove the temporary file and leave Path alone.
// Refused: a Path that is a folder (FILE_ERROR_IS_DIRECTORY) or a link
// (FILE_ERROR_LINK: the rename would put a file in the link's place).
int PlatformIoOpenReplacement(const char* Path);
int PlatformIoCommitReplacement(int Fd);
int PlatformIoAbandonReplacement(int Fd);
// Removes the temporary file of every replacement still open; the exit
// path calls it. After it no replacement commits.
void PlatformIoAbandonAllReplacements();
// The suffix of a replacement's temporary file.
constexpr const char* FILE_REPLACEMENT_SUFFIX = ".partial";

// Directories. The listing is taken when the directory opens: plain files
// and folders only, no "." or "..", sorted by upper-cased name. Read
// answers 1 with an entry, 0 at the end, or an error.
int PlatformIoOpenDir(const char* Path);
int PlatformIoReadDir(int Fd, FPlatformDirEntry* Out);
int PlatformIoCloseDir(int Fd);

#include "platform/FileAsync.h"
#include "platform/DiscDrive.h"

// Memory images map their file over the memory they restore.
//
// The identity of an open file: it changes when the file is written,
// truncated or replaced in place.
struct FPlatformFileIdentity
{
	uint64_t Device, Inode;
	int64_t Size;
	int64_t ModifyNanos, ChangeNanos;
	bool operator==(const FPlatformFileIdentity&) const = default;
};
int PlatformIoGetIdentity(int Fd, FPlatformFileIdentity* Out);
// Reads Size bytes at Offset into Buffer without moving the position;
// answers FILE_OK, or an error (FILE_ERROR_IO when the file is shorter).
int PlatformIoReadAt(int Fd, uint64_t Offset, void* Buffer, uint32_t Size);
// Where the file's stored bytes lie from Offset, for a reader that can
// take a hole (a stretch the file system keeps no bytes for, which reads
// as zero) without reading it: Hole gets the bytes from Offset that are
// such a stretch (0 when Offset holds data), Data the bytes after those
// up to the next hole or End, the file's length as the caller knows it.
// A host that cannot tell answers no hole and data up to End. Moves the
// file position. Answers FILE_OK or an error.
int PlatformIoFindData(int Fd, uint64_t Offset, uint64_t End, uint64_t* Hole, uint64_t* Data);
// Puts Size bytes of the file Fd from Offset at Address. The whole pages
// in between are mapped privately (copy-on-write: writes never reach the
// file, and pages nobody touches cost nothing); a part page at either end
// is read into place, and so is everything when Offset and Address do not
// share their place within a page. Only for private memory (the engine's
// heap and static data), never graphics memory. Answers FILE_OK or an
// error; on an error part of the range may have changed.
//
// A mapped file that is cut short later would make a touch of a lost page
// fault: such a fault ends the game with EXIT_CODE_BAD_IMAGE and a message
// naming the file, never a crash. Replacing the file (a new file renamed
// over it, as the engine saves) leaves the mapping as it was.
int PlatformIoMapPrivate(int Fd, uint64_t Offset, void* Address, uint32_t Size);
