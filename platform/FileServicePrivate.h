#pragma once
#include "platform/FileDevices.h"

#include <condition_variable>
#include <deque>
#include <mutex>
#include <string>
#include <unordered_map>
#include <vector>
#include <sys/stat.h>

// State shared by the file service's sources (FilePaths, FileIo, FileAsync,
// DiscDrive). Everything is guarded by FFileService::Lock; the functions
// named ...Locked expect it held. Only the worker's host read, seek or
// close of a pending asynchronous operation runs without the lock.

// A path resolved to the host.
struct FResolvedPath
{
	EFileDevice Device = FILE_DEVICE_NONE;
	std::string RootReal;                // real path of the device folder
	std::vector<std::string> Components; // names below the device folder, as on the host
	bool Exists = false;
	std::string Host;      // real path of the file (existing), or the path to create
	std::string Lexical;   // the entry itself in its real parent (a link is not followed)
	std::string Parent;    // real path of the parent folder (empty for the root)
	std::string GivenLeaf; // the last name as the path gave it
	struct stat St
	{}; // the file's status (existing)
};

// Names of one host folder, keyed by their upper-cased form.
struct FNameListing
{
	struct timespec ModifyTime
	{};
	dev_t Device = 0;
	ino_t Inode = 0;
	bool Racy = true; // read within the folder's time granularity: read again
	std::unordered_map<std::string, std::string> Names;
};

// One entry of a folder listing.
struct FListedEntry
{
	std::string Name; // as on the host
	std::string Upper;
	std::string Host; // real path (a link's target)
	struct stat St
	{};
};

struct FDiscFileRecord
{
	std::string UpperPath; // "A/B.U" below the disc folder
	uint32_t FirstBlock;
	uint64_t Size;
};

struct FDiscLayout
{
	bool Built = false;
	std::string RootReal;
	std::vector<FDiscFileRecord> Files;
	std::unordered_map<uint32_t, size_t> ByBlock;
	std::unordered_map<std::string, size_t> ByPath;
};

enum EAsyncState
{
	ASYNC_IDLE,
	ASYNC_QUEUED,
	ASYNC_RUNNING,
	ASYNC_DONE
};
enum EAsyncOp
{
	ASYNC_OP_NONE,
	ASYNC_OP_OPEN,
	ASYNC_OP_READ,
	ASYNC_OP_SEEK,
	ASYNC_OP_CLOSE
};

struct FFileHandle
{
	bool InUse = false;
	bool Directory = false;
	bool Closed = false; // closed asynchronously; freed when the result is taken
	EFileDevice Device = FILE_DEVICE_NONE;
	int HostFd = -1;
	int Access = 0; // FILE_OPEN_READ / FILE_OPEN_WRITE bits
	std::vector<FPlatformDirEntry> Entries;
	size_t NextEntry = 0;

	EAsyncState AsyncState = ASYNC_IDLE;
	EAsyncOp AsyncOp = ASYNC_OP_NONE;
	void* AsyncBuffer = nullptr;
	uint32_t AsyncSize = 0;
	int64_t AsyncOffset = 0;
	int AsyncWhence = 0;
	int64_t AsyncResult = 0;

	// A replacement (PlatformIoOpenReplacement): the temporary file written
	// and the file it goes over; both empty for other descriptors.
	std::string ReplaceTemp;
	std::string ReplaceTarget;
};

struct FFileService
{
	std::mutex Lock;
	std::condition_variable Changed; // async results, drive state, worker wake-ups

	bool HasFolder[FILE_DEVICE_COUNT] = {};
	std::string Folder[FILE_DEVICE_COUNT];

	bool HasCurrentDir = false;
	EFileDevice CurrentDevice = FILE_DEVICE_NONE;
	std::vector<std::string> CurrentComponents;

	std::unordered_map<std::string, FNameListing> NameCache;

	FFileHandle Handles[FILE_MAX_OPEN];

	std::deque<int> AsyncQueue; // handle slots
	bool AsyncHeld = false;
	bool WorkerStarted = false;
	int AsyncRunning = 0; // operations running without the lock

	bool DiscRemoved = false;
	bool DiscActive = true; // the disc the program started from is mounted
	FDiscLayout Layout;

	// Temporary files of open replacements, under their own lock so that
	// the exit path never waits for file work: taken only around the
	// list's changes and a commit's rename.
	std::mutex ReplaceLock;
	std::vector<std::string> PendingReplacements;
	bool ReplacementsAbandoned = false;
};

FFileService& FileService();

std::string UpperAscii(const std::string& Text);
int FileErrorFromErrno(int Error);
std::string DeviceFolderLocked(FFileService& S, EFileDevice Device);
bool InsideRoot(const std::string& Real, const std::string& RootReal);

// Resolves Path (Length bytes). ForWrite refuses "disc0:" at once;
// AllowMissingLeaf accepts a last name that does not exist (to create it).
int ResolveLocked(FFileService& S, const char* Path, size_t Length, bool ForWrite, bool AllowMissingLeaf,
	FResolvedPath& Out);
// Lists a folder (given by its real path) as the listings and walks see it.
int ListDirectoryLocked(FFileService& S, const std::string& HostDir, const std::string& RootReal, bool Disc,
	std::vector<FListedEntry>& Out);
void ForgetNamesLocked(FFileService& S);
void FillStatusLocked(FFileService& S, const FResolvedPath& R, FPlatformFileStatus& Out);
void StatusFromHost(const struct stat& St, FPlatformFileStatus& Out);

// Drive state.
int DiscDriveStateLocked(FFileService& S);
// 0 when the drive is ready; FILE_ERROR_NO_MEDIA or FILE_ERROR_NOT_READY.
int DiscReadyLocked(FFileService& S);
// The layout of the disc whose folder is RootReal (built on first need).
const FDiscLayout& DiscLayoutLocked(FFileService& S, const std::string& RootReal);
void ResetDiscLocked(FFileService& S);
bool ParseBlockName(const std::string& Name, uint32_t& FirstBlock, uint64_t& Size);

// Handles.
FFileHandle* HandleLocked(FFileService& S, int Fd);
int OpenLocked(FFileService& S, const char* Path, int Flags);
// Closes the handle; a replacement's temporary file is removed.
void FreeHandleLocked(FFileHandle& H);
// Lets a handle's queued or running asynchronous operation finish.
void FinishAsyncLocked(FFileService& S, std::unique_lock<std::mutex>& Guard, int Slot);
