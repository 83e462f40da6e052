// Device folders, path parsing and the case-insensitive, confined
// resolution of device paths onto host files.
#include "platform/FileServicePrivate.h"

#include <algorithm>
#include <unordered_set>
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <string_view>
#include <ctime>
#include <dirent.h>
#include <strings.h>
#include <unistd.h>

namespace
{
	// These three tables are indexed by the device value itself, so their order must stay the same
	// as that of the enumeration and of one another.
	const char* const DeviceNames[FILE_DEVICE_COUNT] = {"host0", "disc0", "ms0"};
	const char* const DeviceVariables[FILE_DEVICE_COUNT] = {"QOR_HOST0", "QOR_DISC0", "QOR_MS0"};
	const char* const DeviceDefaults[FILE_DEVICE_COUNT] = {"./host0", "./disc0", "./ms0"};

	// Folder listings kept for name lookups before the cache is emptied.
	constexpr size_t NAME_CACHE_LIMIT = 1024;
	// A folder changed less than this long before it was read may change
	// again without its time stamp moving (coarse file-system clocks).
	constexpr int64_t RACY_NANOSECONDS = 2000000000;

	bool IsSeparator(char C)
	{
		return C == '/' || C == '\\';
	}

	// Name need not end at Length, since callers pass a whole path and the position of its colon.
	// The lengths are compared first, so "HOST0:/a" with Length 5 matches "host0", while "host:/a"
	// with Length 4 matches nothing.
	EFileDevice DeviceFromName(const char* Name, size_t Length)
	{
		for (int D = 0; D < FILE_DEVICE_COUNT; ++D)
			if (strlen(DeviceNames[D]) == Length && strncasecmp(DeviceNames[D], Name, Length) == 0)
				return (EFileDevice)D;
		return FILE_DEVICE_NONE;
	}

	// Where the device part of a path ends (the colon), or npos without one.
	// A colon after a separator is not a device.
	size_t DeviceColon(const char* Path, size_t Length)
	{
		// "disc0:/a" gives 5. "a/b:c" stops at the slash and gives npos; ResolveLocked then
		// refuses the name "b:c" for its colon.
		for (size_t I = 0; I < Length; ++I)
		{
			if (Path[I] == ':')
				return I;
			if (IsSeparator(Path[I]))
				break;
		}
		return std::string::npos;
	}

	int64_t Nanoseconds(const timespec& T)
	{
		return (int64_t)T.tv_sec * 1000000000 + T.tv_nsec;
	}

	// Names usable in a device path: no control bytes, separators or colons.
	bool Representable(const char* Name)
	{
		// The bytes are read as unsigned so that those from 0x80 up, as in UTF-8 names, pass
		// instead of comparing as negative control codes.
		for (const unsigned char* P = (const unsigned char*)Name; *P; ++P)
			if (*P < 0x20 || *P == 0x7F || *P == ':' || *P == '\\')
				return false;
		return true;
	}

	// The sorted order is part of the result: LookupName and ListDirectoryLocked both keep the
	// first of several spellings, and they agree on which one only because both get their names
	// from here.
	int ReadNames(const std::string& HostDir, std::vector<std::string>& Out)
	{
		DIR* Dir = opendir(HostDir.c_str());
		if (!Dir)
			return FileErrorFromErrno(errno);
		while (dirent* E = readdir(Dir))
		{
			if (strcmp(E->d_name, ".") == 0 || strcmp(E->d_name, "..") == 0)
				continue;
			if (!Representable(E->d_name) || strlen(E->d_name) > FILE_NAME_MAX)
				continue;
			Out.push_back(E->d_name);
		}
		closedir(Dir);
		std::sort(Out.begin(), Out.end());
		return FILE_OK;
	}

	// The name in HostDir that Name stands for. "host0:" and "ms0:" take an
	// exact match first; otherwise the first name in byte order whose
	// upper-cased form matches.
	bool LookupName(FFileService& S, const std::string& HostDir, const std::string& Name, bool Disc,
		std::string& Actual)
	{
		struct stat St;
		// lstat, not stat, so a link counts as found even when its target is gone; the caller
		// decides what to do with links. On a disc this shortcut is skipped, so "readme" finds
		// "README" when both exist, because 'R' sorts before 'r'.
		if (!Disc && lstat((HostDir + "/" + Name).c_str(), &St) == 0)
		{
			Actual = Name;
			return true;
		}
		if (stat(HostDir.c_str(), &St) != 0)
			return false;
		auto It = S.NameCache.find(HostDir);
		// The device and inode catch a different folder put at the same path; the time stamp
		// catches names added, removed or renamed within the same one.
		bool Fresh = It != S.NameCache.end() && !It->second.Racy && It->second.Device == St.st_dev &&
			It->second.Inode == St.st_ino && It->second.ModifyTime.tv_sec == St.st_mtim.tv_sec &&
			It->second.ModifyTime.tv_nsec == St.st_mtim.tv_nsec;
		if (!Fresh)
		{
			std::vector<std::string> Names;
			if (ReadNames(HostDir, Names) != FILE_OK)
				return false;
			// Emptying the cache invalidates It, as may the insertion below, so It is looked up
			// again once the new listing is filled.
			if (S.NameCache.size() >= NAME_CACHE_LIMIT)
				S.NameCache.clear();
			FNameListing& L = S.NameCache[HostDir];
			timespec Now;
			clock_gettime(CLOCK_REALTIME, &Now);
			// This stamp was taken before the names were read. A change made in between leaves the
			// older stamp here, so the next lookup sees a difference and reads again.
			L.ModifyTime = St.st_mtim;
			L.Device = St.st_dev;
			L.Inode = St.st_ino;
			// A folder changed 0.5 seconds ago is marked and read again on its next lookup; one
			// changed 3 seconds ago can be served from the cache. A stamp in the future gives a
			// negative age and is marked too.
			L.Racy = Nanoseconds(Now) - Nanoseconds(St.st_mtim) < RACY_NANOSECONDS;
			L.Names.clear();
			for (const std::string& N : Names)
				L.Names.emplace(UpperAscii(N), N); // keeps the first in byte order
			It = S.NameCache.find(HostDir);
		}
		auto Found = It->second.Names.find(UpperAscii(Name));
		if (Found == It->second.Names.end())
			return false;
		Actual = Found->second;
		return true;
	}

	std::string RealPath(const std::string& Path, bool& Ok)
	{
		// With a null buffer realpath allocates the result, which has to be freed here. On failure
		// it returns null, which free accepts.
		char* Real = realpath(Path.c_str(), nullptr);
		Ok = Real != nullptr;
		std::string Result = Ok ? Real : "";
		free(Real);
		return Result;
	}

	std::string Join(const std::string& Dir, const std::string& Name)
	{
		// The root folder already ends in a separator; without this case its entries would become
		// "//name".
		return Dir == "/" ? "/" + Name : Dir + "/" + Name;
	}
}

FFileService& FileService()
{
	// Never destroyed: the asynchronous worker may still wait on it while
	// the program ends.
	static FFileService* Service = new FFileService;
	return *Service;
}

// Only a to z change, whatever the locale, so the bytes of UTF-8 letters stay as they are and
// accented names match only in the same case.
std::string UpperAscii(const std::string& Text)
{
	std::string Result = Text;
	for (char& C : Result)
		if (C >= 'a' && C <= 'z')
			C = (char)(C - 'a' + 'A');
	return Result;
}

// Several host errors share one result, and unlisted ones become FILE_ERROR_IO. Even 0 does, so
// call this only after a failure, before another call can change errno.
int FileErrorFromErrno(int Error)
{
	switch (Error)
	{
	case ENOENT: return FILE_ERROR_NOT_FOUND;
	case EEXIST: return FILE_ERROR_EXISTS;
	case EACCES:
	case EPERM: return FILE_ERROR_ACCESS_DENIED;
	case EISDIR: return FILE_ERROR_IS_DIRECTORY;
	case ENOTDIR: return FILE_ERROR_NOT_DIRECTORY;
	case ENOTEMPTY: return FILE_ERROR_NOT_EMPTY;
	case ENOSPC:
	case EDQUOT: return FILE_ERROR_NO_SPACE;
	case EROFS: return FILE_ERROR_READ_ONLY;
	case EFBIG: return FILE_ERROR_TOO_LARGE;
	case ENAMETOOLONG: return FILE_ERROR_NAME_TOO_LONG;
	case EMFILE:
	case ENFILE: return FILE_ERROR_TOO_MANY_OPEN;
	case ELOOP: return FILE_ERROR_INVALID_PATH;
	case EXDEV: return FILE_ERROR_CROSS_DEVICE;
	case EINVAL: return FILE_ERROR_INVALID_ARGUMENT;
	case EBADF: return FILE_ERROR_BAD_DESCRIPTOR;
	default: return FILE_ERROR_IO;
	}
}

// This compares text only, so both paths must already have links and ".." resolved, as RealPath
// leaves them.
bool InsideRoot(const std::string& Real, const std::string& RootReal)
{
	if (Real == RootReal)
		return true;
	// The general test below would look for a second slash right after the root's own, and so
	// would refuse "/a".
	if (RootReal == "/")
		return !Real.empty() && Real[0] == '/';
	// The separator after the prefix matters: "/data/disc/a" is inside "/data/disc", but
	// "/data/disc2" is not.
	return Real.size() > RootReal.size() && Real.compare(0, RootReal.size(), RootReal) == 0 &&
		Real[RootReal.size()] == '/';
}

// A folder set by the program wins, then a non-empty environment variable, then the default. The
// variable is read on each such call, so nothing is remembered here. The caller holds S.Lock.
std::string DeviceFolderLocked(FFileService& S, EFileDevice Device)
{
	if (S.HasFolder[Device])
		return S.Folder[Device];
	const char* Value = getenv(DeviceVariables[Device]);
	return (Value && *Value) ? Value : DeviceDefaults[Device];
}

void ForgetNamesLocked(FFileService& S)
{
	S.NameCache.clear();
}

void StatusFromHost(const struct stat& St, FPlatformFileStatus& Out)
{
	bool Dir = S_ISDIR(St.st_mode);
	Out.Size = Dir ? 0 : (int64_t)St.st_size;
	Out.Attributes = Dir ? FILE_ATTR_DIRECTORY : FILE_ATTR_FILE;
	Out.FirstBlock = 0;
	Out.ModifyTime = (int64_t)St.st_mtim.tv_sec;
}

void FillStatusLocked(FFileService& S, const FResolvedPath& R, FPlatformFileStatus& Out)
{
	StatusFromHost(R.St, Out);
	if (R.Device == FILE_DEVICE_DISC0 && S_ISREG(R.St.st_mode))
	{
		// The layout is keyed by upper-cased names joined with single slashes and no leading one,
		// such as "DATA/A.BIN". A file not found there keeps the first block 0 that StatusFromHost
		// set.
		std::string Key;
		for (const std::string& C : R.Components)
			Key += (Key.empty() ? "" : "/") + UpperAscii(C);
		const FDiscLayout& L = DiscLayoutLocked(S, R.RootReal);
		auto It = L.ByPath.find(Key);
		if (It != L.ByPath.end())
			Out.FirstBlock = L.Files[It->second].FirstBlock;
	}
}

int ListDirectoryLocked(FFileService& S, const std::string& HostDir, const std::string& RootReal, bool Disc,
	std::vector<FListedEntry>& Out)
{
	(void)S;
	std::vector<std::string> Names;
	int Err = ReadNames(HostDir, Names);
	if (Err != FILE_OK)
		return Err;
	std::unordered_set<std::string> Seen;
	for (const std::string& Name : Names)
	{
		FListedEntry E;
		E.Name = Name;
		E.Upper = UpperAscii(Name);
		// The spelling is claimed before the tests below, so a first spelling that gets dropped
		// still hides the later ones. LookupName would not reach those either.
		if (Disc)
		{
			// A disc knows one spelling per name: the first in byte order.
			if (!Seen.insert(E.Upper).second)
				continue;
		}
		E.Host = Join(HostDir, Name);
		struct stat Lst;
		// An entry that vanished since the names were read is left out instead of failing the
		// whole listing.
		if (lstat(E.Host.c_str(), &Lst) != 0)
			continue;
		if (S_ISLNK(Lst.st_mode))
		{
			// A link is listed under its own name, but Host and St describe its target. Broken
			// links and those that lead out of the device folder are left out.
			bool Ok;
			std::string Real = RealPath(E.Host, Ok);
			if (!Ok || !InsideRoot(Real, RootReal))
				continue;
			// A link to this folder or one above it would make walks endless.
			if (InsideRoot(HostDir, Real))
				continue;
			E.Host = Real;
		}
		if (stat(E.Host.c_str(), &E.St) != 0)
			continue;
		if (!S_ISREG(E.St.st_mode) && !S_ISDIR(E.St.st_mode))
			continue;
		Out.push_back(std::move(E));
	}
	// The sort is stable, so names that differ only in case stay in the byte order ReadNames gave
	// them.
	std::stable_sort(Out.begin(), Out.end(),
		[](const FListedEntry& A, const FListedEntry& B) { return A.Upper < B.Upper; });
	return FILE_OK;
}

// Turns a device path into a host path in three stages: split the text into names, find the real
// device folder, then walk down one name at a time, checking links on the way. The caller holds
// S.Lock. On an error Out may be partly filled and must not be used. With AllowMissingLeaf a
// missing last name still gives FILE_OK, with Exists false, so such callers must test Exists
// before reading St.
int ResolveLocked(FFileService& S, const char* Path, size_t Length, bool ForWrite, bool AllowMissingLeaf,
	FResolvedPath& Out)
{
	if (!Path)
		return FILE_ERROR_INVALID_ARGUMENT;
	if (Length > FILE_PATH_MAX)
		return FILE_ERROR_NAME_TOO_LONG;
	// Length is given separately from the text, so a zero byte inside it is possible; it is
	// refused here with the other control bytes.
	for (size_t I = 0; I < Length; ++I)
	{
		unsigned char C = (unsigned char)Path[I];
		if (C < 0x20 || C == 0x7F)
			return FILE_ERROR_INVALID_PATH;
	}

	// Device, and the names the path starts from.
	std::vector<std::string> Components;
	size_t Start = 0;
	size_t Colon = DeviceColon(Path, Length);
	if (Colon != std::string::npos)
	{
		Out.Device = DeviceFromName(Path, Colon);
		if (Out.Device == FILE_DEVICE_NONE)
			return FILE_ERROR_NO_DEVICE;
		Start = Colon + 1;
	}
	else
	{
		if (!S.HasCurrentDir)
			return FILE_ERROR_NO_DEVICE;
		Out.Device = S.CurrentDevice;
		Components = S.CurrentComponents;
	}
	bool Disc = Out.Device == FILE_DEVICE_DISC0;
	if (Disc && ForWrite)
		return FILE_ERROR_READ_ONLY;

	// Names, with "." dropped and ".." applied; never above the device folder.
	Out.GivenLeaf.clear();
	// Empty names are skipped, so "a//b/" gives a and b, and "a/./b/../c" gives a and c. The ".."
	// works on the names before any link is followed: after a link it leads back to the folder
	// that holds the link.
	for (size_t I = Start; I < Length;)
	{
		size_t J = I;
		while (J < Length && !IsSeparator(Path[J]))
			++J;
		if (J > I)
		{
			const std::string_view Name(Path + I, J - I);
			if (Name == "..")
			{
				if (Components.empty())
					return FILE_ERROR_INVALID_PATH;
				Components.pop_back();
			}
			else if (Name != ".")
			{
				if (Name.find(':') != std::string::npos)
					return FILE_ERROR_INVALID_PATH;
				if (Name.size() > FILE_NAME_MAX)
					return FILE_ERROR_NAME_TOO_LONG;
				Components.emplace_back(Name);
			}
		}
		I = J + 1;
	}
	// This keeps the spelling the caller gave; the walk below replaces the names in Components
	// with those found on the host.
	if (!Components.empty())
		Out.GivenLeaf = Components.back();

	// The device folder.
	if (Disc)
	{
		int Err = DiscReadyLocked(S);
		if (Err != FILE_OK)
			return Err;
	}
	bool Ok;
	// The root must be free of links, because each link target is compared with it as text.
	Out.RootReal = RealPath(DeviceFolderLocked(S, Out.Device), Ok);
	struct stat RootSt;
	if (!Ok || stat(Out.RootReal.c_str(), &RootSt) != 0 || !S_ISDIR(RootSt.st_mode))
		return Disc ? FILE_ERROR_NO_MEDIA : FILE_ERROR_NO_DEVICE;

	// A disc file named by its first block.
	uint32_t FirstBlock;
	uint64_t Size;
	// The size in the name must agree with the layout as well as the block. The file's upper-cased
	// path then replaces the single name, and the walk finds it because disc lookups ignore case.
	if (Disc && Components.size() == 1 && ParseBlockName(Components[0], FirstBlock, Size))
	{
		const FDiscLayout& L = DiscLayoutLocked(S, Out.RootReal);
		auto It = L.ByBlock.find(FirstBlock);
		if (It == L.ByBlock.end() || L.Files[It->second].Size != Size)
			return FILE_ERROR_NOT_FOUND;
		Components.clear();
		const std::string& P = L.Files[It->second].UpperPath;
		for (size_t I = 0; I <= P.size();)
		{
			size_t J = P.find('/', I);
			if (J == std::string::npos)
				J = P.size();
			Components.push_back(P.substr(I, J - I));
			I = J + 1;
		}
	}

	// Walk down, name by name.
	std::string Current = Out.RootReal;
	// With no names left the device folder itself is the result: it exists, and Parent stays
	// empty.
	Out.Exists = true;
	Out.Parent.clear();
	Out.Lexical = Current;
	for (size_t K = 0; K < Components.size(); ++K)
	{
		bool Last = K + 1 == Components.size();
		std::string Actual;
		if (!LookupName(S, Current, Components[K], Disc, Actual))
		{
			// Only the last name may be missing; a missing folder on the way is an error even when
			// AllowMissingLeaf is set.
			if (!(Last && AllowMissingLeaf))
				return FILE_ERROR_NOT_FOUND;
			Out.Exists = false;
			Out.Parent = Current;
			Out.Host = Out.Lexical = Join(Current, Components[K]);
			break;
		}
		Components[K] = Actual;
		std::string Next = Join(Current, Actual);
		struct stat Lst;
		if (lstat(Next.c_str(), &Lst) != 0)
			return FileErrorFromErrno(errno);
		Out.Parent = Current;
		// Lexical names the entry itself, even when it is a link, while Host ends up as the link's
		// target.
		Out.Lexical = Next;
		if (S_ISLNK(Lst.st_mode))
		{
			std::string Real = RealPath(Next, Ok);
			// A target that cannot be resolved cannot be checked against the root, so a broken
			// link is not reported as a missing name that could be created.
			if (!Ok)
				return (Last && AllowMissingLeaf) ? FILE_ERROR_INVALID_PATH : FILE_ERROR_NOT_FOUND;
			if (!InsideRoot(Real, Out.RootReal))
				return FILE_ERROR_INVALID_PATH;
			// Going on from the resolved target keeps Current free of links, which the checks on
			// later names rely on.
			Next = Real;
		}
		if (!Last)
		{
			struct stat St;
			if (stat(Next.c_str(), &St) != 0)
				return FileErrorFromErrno(errno);
			if (!S_ISDIR(St.st_mode))
				return FILE_ERROR_NOT_DIRECTORY;
		}
		Current = Next;
	}
	Out.Components = std::move(Components);
	if (Out.Exists)
	{
		Out.Host = Current;
		if (stat(Current.c_str(), &Out.St) != 0)
			return FileErrorFromErrno(errno);
		// Pipes, sockets and device nodes are refused; callers see only files and folders.
		if (!S_ISREG(Out.St.st_mode) && !S_ISDIR(Out.St.st_mode))
			return FILE_ERROR_ACCESS_DENIED;
	}
	return FILE_OK;
}

// A null HostFolder returns the device to its environment variable or default.
void PlatformSetDeviceFolder(EFileDevice Device, const char* HostFolder)
{
	if (Device < 0 || Device >= FILE_DEVICE_COUNT)
		return;
	FFileService& S = FileService();
	std::lock_guard<std::mutex> Guard(S.Lock);
	S.HasFolder[Device] = HostFolder != nullptr;
	S.Folder[Device] = HostFolder ? HostFolder : "";
	ForgetNamesLocked(S);
	// The layout describes files of the former disc folder, so it is reset under the same lock
	// that changes the folder.
	if (Device == FILE_DEVICE_DISC0)
		S.Layout = FDiscLayout();
	S.Changed.notify_all();
}

// Returns the length without the closing zero, which still needs room: "./ms0" returns 5 and takes
// 6 bytes. Nothing is written when it does not fit.
int PlatformGetDeviceFolder(EFileDevice Device, char* Out, size_t OutSize)
{
	if (Device < 0 || Device >= FILE_DEVICE_COUNT || !Out)
		return FILE_ERROR_INVALID_ARGUMENT;
	FFileService& S = FileService();
	std::lock_guard<std::mutex> Guard(S.Lock);
	std::string Folder = DeviceFolderLocked(S, Device);
	if (Folder.size() + 1 > OutSize)
		return FILE_ERROR_NAME_TOO_LONG;
	memcpy(Out, Folder.c_str(), Folder.size() + 1);
	return (int)Folder.size();
}

// The lock is taken only for a path with no device part, as only that needs the current folder.
EFileDevice PlatformPathDevice(const char* Path)
{
	if (!Path)
		return FILE_DEVICE_NONE;
	size_t Length = strlen(Path);
	size_t Colon = DeviceColon(Path, Length);
	if (Colon != std::string::npos)
		return DeviceFromName(Path, Colon);
	FFileService& S = FileService();
	std::lock_guard<std::mutex> Guard(S.Lock);
	return S.HasCurrentDir ? S.CurrentDevice : FILE_DEVICE_NONE;
}

int PlatformIoHostPath(const char* Path, size_t Length, char* Out, size_t OutSize)
{
	if (!Out)
		return FILE_ERROR_INVALID_ARGUMENT;
	FFileService& S = FileService();
	std::lock_guard<std::mutex> Guard(S.Lock);
	FResolvedPath R;
	int Err = ResolveLocked(S, Path, Length, false, false, R);
	if (Err != FILE_OK)
		return Err;
	if (R.Host.size() + 1 > OutSize)
		return FILE_ERROR_NAME_TOO_LONG;
	memcpy(Out, R.Host.c_str(), R.Host.size() + 1);
	return (int)R.Host.size();
}

int PlatformIoHostPath(const char* Path, char* Out, size_t OutSize)
{
	if (!Path)
		return FILE_ERROR_INVALID_ARGUMENT;
	return PlatformIoHostPath(Path, strlen(Path), Out, OutSize);
}

int PlatformIoChangeDir(const char* Path)
{
	if (!Path)
		return FILE_ERROR_INVALID_ARGUMENT;
	FFileService& S = FileService();
	std::lock_guard<std::mutex> Guard(S.Lock);
	FResolvedPath R;
	int Err = ResolveLocked(S, Path, strlen(Path), false, false, R);
	if (Err != FILE_OK)
		return Err;
	if (!S_ISDIR(R.St.st_mode))
		return FILE_ERROR_NOT_DIRECTORY;
	// The current folder changes only after every check has passed, so a failed call leaves the
	// old one. It is stored as names, not as a host path, and is resolved afresh for each later
	// path that has no device.
	S.HasCurrentDir = true;
	S.CurrentDevice = R.Device;
	S.CurrentComponents = R.Components;
	return FILE_OK;
}

int PlatformIoGetCurrentDir(char* Out, size_t OutSize)
{
	if (!Out)
		return FILE_ERROR_INVALID_ARGUMENT;
	FFileService& S = FileService();
	std::lock_guard<std::mutex> Guard(S.Lock);
	if (!S.HasCurrentDir)
		return FILE_ERROR_NO_DEVICE;
	// Disc names are shown in upper case whatever the host's spelling. The top folder of a device
	// gets a lone slash, as in "ms0:/".
	bool Disc = S.CurrentDevice == FILE_DEVICE_DISC0;
	std::string Text = std::string(DeviceNames[S.CurrentDevice]) + ":";
	for (const std::string& C : S.CurrentComponents)
		Text += "/" + (Disc ? UpperAscii(C) : C);
	if (S.CurrentComponents.empty())
		Text += "/";
	if (Text.size() + 1 > OutSize)
		return FILE_ERROR_NAME_TOO_LONG;
	memcpy(Out, Text.c_str(), Text.size() + 1);
	return (int)Text.size();
}

// This looks only at the host folder and does not ask whether the disc is ready. Any failure of
// stat is reported as not found.
int PlatformDeviceFolderStatus(EFileDevice Device)
{
	if (Device < 0 || Device >= FILE_DEVICE_COUNT)
		return FILE_ERROR_INVALID_ARGUMENT;
	FFileService& S = FileService();
	std::lock_guard<std::mutex> Guard(S.Lock);
	struct stat St;
	if (stat(DeviceFolderLocked(S, Device).c_str(), &St) != 0)
		return FILE_ERROR_NOT_FOUND;
	return S_ISDIR(St.st_mode) ? FILE_OK : FILE_ERROR_NOT_DIRECTORY;
}
