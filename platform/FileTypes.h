#pragma once
#include <cstddef>
#include <cstdint>

// Constants and records shared by the file services (FileDevices.h,
// FileAsync.h, DiscDrive.h).

// Results of the file services. Failures are negative, in the console's
// style: the error number of the failure in the low bits of 0x80010000.
enum EFileError : int
{
	FILE_OK = 0,
	FILE_ERROR_INVALID_PATH = (int)0x80010001, // leaves its folder, NUL or control bytes, ":" inside, dangling or outside link
	FILE_ERROR_NOT_FOUND = (int)0x80010002,
	FILE_ERROR_IO = (int)0x80010005,
	FILE_ERROR_BAD_DESCRIPTOR = (int)0x80010009, // not open, wrong kind, or not open for that access
	FILE_ERROR_ACCESS_DENIED = (int)0x8001000D,  // the host refused, or not a plain file or folder
	FILE_ERROR_NOT_READY = (int)0x80010010,      // a disc is in the drive but the drive is not activated
	FILE_ERROR_EXISTS = (int)0x80010011,
	FILE_ERROR_CROSS_DEVICE = (int)0x80010012,
	FILE_ERROR_NO_DEVICE = (int)0x80010013, // unknown device, missing device folder, or no current directory
	FILE_ERROR_NOT_DIRECTORY = (int)0x80010014,
	FILE_ERROR_IS_DIRECTORY = (int)0x80010015,
	FILE_ERROR_INVALID_ARGUMENT = (int)0x80010016,
	FILE_ERROR_TOO_MANY_OPEN = (int)0x80010018,
	FILE_ERROR_TOO_LARGE = (int)0x8001001B, // the host's file-size limit (ulimit -f) stops the write
	FILE_ERROR_NO_SPACE = (int)0x8001001C,
	FILE_ERROR_READ_ONLY = (int)0x8001001E, // writing to "disc0:"
	FILE_ERROR_NOT_EMPTY = (int)0x8001005A,
	FILE_ERROR_NAME_TOO_LONG = (int)0x8001005B,
	FILE_ERROR_LINK = (int)0x80010028,       // a replacement's target is a link
	FILE_ERROR_NO_MEDIA = (int)0x8001007B,   // no disc in the drive
	FILE_ERROR_TIMEOUT = (int)0x800201A8,    // a drive-state wait ran out of time
	FILE_ERROR_ASYNC_BUSY = (int)0x80020329, // an asynchronous operation is pending on the descriptor
	FILE_ERROR_NO_ASYNC = (int)0x8002032A,   // poll or wait with no asynchronous operation started
};

// Open flags, as the console numbers them.
enum EFileOpenFlags : int
{
	FILE_OPEN_READ = 0x0001,
	FILE_OPEN_WRITE = 0x0002,
	FILE_OPEN_READ_WRITE = 0x0003,
	FILE_OPEN_APPEND = 0x0100,
	FILE_OPEN_CREATE = 0x0200,
	FILE_OPEN_TRUNCATE = 0x0400,
	FILE_OPEN_EXCLUSIVE = 0x0800, // with FILE_OPEN_CREATE: fail when the file exists
};

enum EFileSeek : int
{
	FILE_SEEK_SET = 0,
	FILE_SEEK_CUR = 1,
	FILE_SEEK_END = 2,
};

// The devices, numbered as the engine numbers its data roots.
enum EFileDevice : int
{
	FILE_DEVICE_NONE = -1,
	FILE_DEVICE_HOST0 = 0, // "host0:", the development host
	FILE_DEVICE_DISC0 = 1, // "disc0:", the game disc (read-only)
	FILE_DEVICE_MS0 = 2,   // "ms0:", the memory stick
	FILE_DEVICE_COUNT = 3,
};

constexpr int FILE_MAX_OPEN = 64;       // open files and directories together
constexpr int FILE_DESCRIPTOR_BASE = 3; // the first descriptor handed out
constexpr size_t FILE_PATH_MAX = 1024;  // longest path text accepted
constexpr size_t FILE_NAME_MAX = 255;   // longest single name

// File attributes in a status record.
enum EFileAttributes : uint32_t
{
	FILE_ATTR_DIRECTORY = 0x10,
	FILE_ATTR_FILE = 0x20,
};

struct FPlatformFileStatus
{
	int64_t Size;        // bytes; 0 for directories
	uint32_t Attributes; // FILE_ATTR_*
	uint32_t FirstBlock; // "disc0:" files: first logical block on the disc; 0 otherwise
	int64_t ModifyTime;  // seconds since 1970 (UTC)

	bool IsDirectory() const { return (Attributes & FILE_ATTR_DIRECTORY) != 0; }
};

struct FPlatformDirEntry
{
	FPlatformFileStatus Status;
	char Name[FILE_NAME_MAX + 1];
};

// The disc's sectors, and where its first file begins.
constexpr uint32_t DISC_SECTOR_SIZE = 2048;
constexpr uint32_t DISC_FIRST_FILE_BLOCK = 32;

// Drive state flags.
enum EDiscDriveState : int
{
	DISC_STATE_NOT_PRESENT = 0x01,
	DISC_STATE_PRESENT = 0x02,
	DISC_STATE_INITED = 0x10,
	DISC_STATE_READY = 0x20,
};

// One file of a directory walk (see PlatformDiscListFiles).
struct FPlatformDiscFile
{
	char Path[256];      // the walked directory's text followed by the file's path below it
	uint32_t FirstBlock; // first logical block on the disc; 0 off the disc
	uint32_t Size;       // low 32 bits of the size
};
