// Descriptors and the synchronous file and directory operations.
#include "platform/FileServicePrivate.h"

#include <cerrno>
#include <climits>
#include <cstdio>
#include <cstring>
#include <fcntl.h>
#include <unistd.h>

namespace
{
	// Finds a free slot without claiming it: the caller must set InUse before it lets go of the
	// lock.
	int AllocateHandleLocked(FFileService& S)
	{
		for (int I = 0; I < FILE_MAX_OPEN; ++I)
			if (!S.Handles[I].InUse)
				return I;
		return -1;
	}

	bool AsyncPending(const FFileHandle& H)
	{
		return H.AsyncState == ASYNC_QUEUED || H.AsyncState == ASYNC_RUNNING;
	}

	// A file descriptor ready for a synchronous call, or the error to answer.
	int UsableFileLocked(FFileService& S, int Fd, FFileHandle*& Out)
	{
		FFileHandle* H = HandleLocked(S, Fd);
		if (!H || H->Directory || H->Closed)
			return FILE_ERROR_BAD_DESCRIPTOR;
		if (AsyncPending(*H))
			return FILE_ERROR_ASYNC_BUSY;
		// Checked on each call, so a disc file opened earlier answers an error while the drive is
		// not ready.
		if (H->Device == FILE_DEVICE_DISC0)
		{
			int Err = DiscReadyLocked(S);
			if (Err != FILE_OK)
				return Err;
		}
		Out = H;
		return FILE_OK;
	}

	int ReadAll(int HostFd, void* Buffer, uint32_t Size)
	{
		// The count is answered as an int, so one call reads at most INT_MAX bytes.
		size_t Want = Size > (uint32_t)INT_MAX ? (size_t)INT_MAX : Size;
		size_t Done = 0;
		while (Done < Want)
		{
			ssize_t N = read(HostFd, (char*)Buffer + Done, Want - Done);
			if (N < 0)
			{
				if (errno == EINTR)
					continue;
				return Done ? (int)Done : FileErrorFromErrno(errno);
			}
			if (N == 0)
				break;
			Done += (size_t)N;
		}
		return (int)Done;
	}

	// Unlike ReadAll, a failure after some bytes answers the error and not the count: if 4096 of
	// 8192 bytes are written before the storage is full, the caller gets the error, not 4096.
	int WriteAll(int HostFd, const void* Buffer, uint32_t Size)
	{
		size_t Want = Size > (uint32_t)INT_MAX ? (size_t)INT_MAX : Size;
		size_t Done = 0;
		while (Done < Want)
		{
			ssize_t N = write(HostFd, (const char*)Buffer + Done, Want - Done);
			if (N < 0)
			{
				if (errno == EINTR)
					continue;
				// A write that stops part way has failed: its caller hears why.
				return FileErrorFromErrno(errno);
			}
			if (N == 0)
				break;
			Done += (size_t)N;
		}
		return (int)Done;
	}

	// Forgets a replacement's temporary file, removing it unless it was
	// renamed into place. Answers false when the exit path already removed
	// it (nothing may be renamed then).
	// Takes a temporary file off the pending list (the replacement lock held).
	void ForgetPendingLocked(FFileService& S, const std::string& Temp)
	{
		auto& List = S.PendingReplacements;
		for (size_t I = 0; I < List.size(); ++I)
			if (List[I] == Temp)
			{
				List.erase(List.begin() + (long)I);
				return;
			}
	}

	// The flag and the list are used under one lock. Once the exit path has run, nothing is
	// unlinked here, since it removed every listed file itself.
	bool DropReplacement(FFileService& S, const std::string& Temp, bool Remove)
	{
		std::lock_guard<std::mutex> Guard(S.ReplaceLock);
		ForgetPendingLocked(S, Temp);
		if (Remove && !S.ReplacementsAbandoned)
			unlink(Temp.c_str());
		return !S.ReplacementsAbandoned;
	}

	// Flushes a folder's entries to storage (a rename is only lasting then).
	void SyncFolder(const std::string& Folder)
	{
		int Fd = open(Folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
		if (Fd < 0)
			return;
		fsync(Fd);
		close(Fd);
	}

	int ResolveText(FFileService& S, const char* Path, bool ForWrite, bool AllowMissingLeaf, FResolvedPath& R)
	{
		if (!Path)
			return FILE_ERROR_INVALID_ARGUMENT;
		return ResolveLocked(S, Path, strlen(Path), ForWrite, AllowMissingLeaf, R);
	}
}

// Maps a descriptor to its slot; valid ones run from FILE_DESCRIPTOR_BASE to FILE_DESCRIPTOR_BASE
// + FILE_MAX_OPEN - 1. After S.Lock has been released, the slot may have been freed or reused, so
// InUse must be checked again.
FFileHandle* HandleLocked(FFileService& S, int Fd)
{
	int Slot = Fd - FILE_DESCRIPTOR_BASE;
	if (Fd < FILE_DESCRIPTOR_BASE || Slot >= FILE_MAX_OPEN || !S.Handles[Slot].InUse)
		return nullptr;
	return &S.Handles[Slot];
}

// Releases what the handle still owns and frees the slot. A temporary name still present means the
// replacement was not committed, so its file is removed. That takes ReplaceLock while S.Lock is
// held; code holding ReplaceLock must therefore never wait for S.Lock, or the two could deadlock.
void FreeHandleLocked(FFileHandle& H)
{
	if (H.HostFd >= 0)
		close(H.HostFd);
	if (!H.ReplaceTemp.empty())
		DropReplacement(FileService(), H.ReplaceTemp, true);
	H = FFileHandle();
}

int OpenLocked(FFileService& S, const char* Path, int Flags)
{
	int Access = Flags & FILE_OPEN_READ_WRITE;
	if (Access == 0)
		Access = FILE_OPEN_READ;
	bool Create = (Flags & FILE_OPEN_CREATE) != 0;
	// Creating, truncating and appending count as writing when the path is resolved, even if the
	// access bits ask only for reading.
	bool Writes = (Access & FILE_OPEN_WRITE) || (Flags & (FILE_OPEN_CREATE | FILE_OPEN_TRUNCATE | FILE_OPEN_APPEND));
	FResolvedPath R;
	int Err = ResolveText(S, Path, Writes, Create, R);
	if (Err != FILE_OK)
		return Err;
	if (R.Exists && S_ISDIR(R.St.st_mode))
		return FILE_ERROR_IS_DIRECTORY;
	if (R.Exists && Create && (Flags & FILE_OPEN_EXCLUSIVE))
		return FILE_ERROR_EXISTS;
	// The slot is found before the host open, so a full table neither creates nor truncates a file
	// and leaves no host descriptor to close.
	int Slot = AllocateHandleLocked(S);
	if (Slot < 0)
		return FILE_ERROR_TOO_MANY_OPEN;

	int HostFlags = O_CLOEXEC | O_NOFOLLOW;
	HostFlags |= Access == FILE_OPEN_READ_WRITE ? O_RDWR : Access == FILE_OPEN_WRITE ? O_WRONLY
																					 : O_RDONLY;
	// When resolution found no file, O_EXCL makes the open fail if one has appeared since, so a
	// file that was never resolved is not opened. An existing file is opened without it.
	if (Create)
		HostFlags |= O_CREAT | (R.Exists ? 0 : O_EXCL);
	if (Flags & FILE_OPEN_TRUNCATE)
		HostFlags |= O_TRUNC;
	if (Flags & FILE_OPEN_APPEND)
		HostFlags |= O_APPEND;
	int HostFd = open(R.Host.c_str(), HostFlags, 0666);
	if (HostFd < 0)
		return FileErrorFromErrno(errno);
	if (!R.Exists)
		ForgetNamesLocked(S);

	FFileHandle& H = S.Handles[Slot];
	H = FFileHandle();
	H.InUse = true;
	H.Device = R.Device;
	H.HostFd = HostFd;
	H.Access = Access;
	return Slot + FILE_DESCRIPTOR_BASE;
}

int PlatformIoOpen(const char* Path, int Flags, int Mode)
{
	(void)Mode;
	FFileService& S = FileService();
	std::lock_guard<std::mutex> Guard(S.Lock);
	return OpenLocked(S, Path, Flags);
}

int PlatformIoClose(int Fd)
{
	FFileService& S = FileService();
	std::lock_guard<std::mutex> Guard(S.Lock);
	FFileHandle* H = HandleLocked(S, Fd);
	if (!H || H->Directory || H->Closed)
		return FILE_ERROR_BAD_DESCRIPTOR;
	// The worker may be using the host descriptor with the lock released, so it must not be closed
	// now.
	if (AsyncPending(*H))
		return FILE_ERROR_ASYNC_BUSY;
	FreeHandleLocked(*H);
	return FILE_OK;
}

int PlatformIoOpenReplacement(const char* Path)
{
	FFileService& S = FileService();
	std::lock_guard<std::mutex> Guard(S.Lock);
	FResolvedPath R;
	int Err = ResolveText(S, Path, true, true, R);
	struct stat Lst;
	// Lexical holds the path up to the link that was refused, so lstat can tell a refused link
	// from a bad name.
	if (Err == FILE_ERROR_INVALID_PATH && !R.Lexical.empty() && lstat(R.Lexical.c_str(), &Lst) == 0 &&
		S_ISLNK(Lst.st_mode))
		return FILE_ERROR_LINK; // a dangling link, or one leading out of the device
	if (Err != FILE_OK)
		return Err;
	if (R.Components.empty() || (R.Exists && S_ISDIR(R.St.st_mode)))
		return FILE_ERROR_IS_DIRECTORY;
	// An existing target keeps its name as on the host.
	std::string Target = R.Exists ? R.Lexical : R.Host;
	// A resolved path that differs from the path as named, or a last name that is itself a link,
	// is refused, because the rename acts on the name and not on what a link points to.
	if (R.Exists && (R.Lexical != R.Host || (lstat(Target.c_str(), &Lst) == 0 && S_ISLNK(Lst.st_mode))))
		return FILE_ERROR_LINK;
	int Slot = AllocateHandleLocked(S);
	if (Slot < 0)
		return FILE_ERROR_TOO_MANY_OPEN;
	// For save.ini this gives save.ini.partial in the same folder, which lets the commit be a
	// plain rename.
	std::string Temp = Target + FILE_REPLACEMENT_SUFFIX;
	{
		// The lock is held from the test of the flag until the name is on the list. The exit path
		// therefore either comes first and this open fails, or comes later and finds the file to
		// remove.
		std::lock_guard<std::mutex> Pending(S.ReplaceLock);
		if (S.ReplacementsAbandoned)
			return FILE_ERROR_IO;
		for (const std::string& Other : S.PendingReplacements)
			if (Other == Temp)
				return FILE_ERROR_EXISTS; // this process is replacing it already
		// A leftover of a stopped process is not carried on.
		if (unlink(Temp.c_str()) != 0 && errno != ENOENT)
			return FileErrorFromErrno(errno);
		int HostFd = open(Temp.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0666);
		if (HostFd < 0)
			return FileErrorFromErrno(errno);
		S.PendingReplacements.push_back(Temp);
		FFileHandle& H = S.Handles[Slot];
		H = FFileHandle();
		H.InUse = true;
		H.Device = R.Device;
		H.HostFd = HostFd;
		H.Access = FILE_OPEN_WRITE;
		H.ReplaceTemp = Temp;
		H.ReplaceTarget = Target;
	}
	ForgetNamesLocked(S);
	return Slot + FILE_DESCRIPTOR_BASE;
}

// The order matters: the bytes are flushed and the file closed before the rename, and the folder
// is flushed after it. The close runs even when the flush failed, and the first error is the one
// kept. Whatever the outcome, the descriptor is gone afterwards, so a failed commit cannot be
// tried again on it.
int PlatformIoCommitReplacement(int Fd)
{
	FFileService& S = FileService();
	std::lock_guard<std::mutex> Guard(S.Lock);
	FFileHandle* H = HandleLocked(S, Fd);
	if (!H || H->Directory || H->Closed || H->ReplaceTemp.empty())
		return FILE_ERROR_BAD_DESCRIPTOR;
	if (AsyncPending(*H))
		return FILE_ERROR_ASYNC_BUSY;
	int Result = FILE_OK;
	if (fsync(H->HostFd) != 0)
		Result = FileErrorFromErrno(errno);
	if (close(H->HostFd) != 0 && Result == FILE_OK)
		Result = FileErrorFromErrno(errno);
	H->HostFd = -1;
	std::string Temp = H->ReplaceTemp, Target = H->ReplaceTarget;
	H->ReplaceTemp.clear();
	{
		// The rename happens under the same lock as the exit path's removal, so a commit is either
		// complete before the abandoning or fails with FILE_ERROR_IO.
		std::lock_guard<std::mutex> Pending(S.ReplaceLock);
		ForgetPendingLocked(S, Temp);
		if (S.ReplacementsAbandoned)
			Result = FILE_ERROR_IO;
		else if (Result == FILE_OK && rename(Temp.c_str(), Target.c_str()) != 0)
			Result = FileErrorFromErrno(errno);
		if (Result != FILE_OK && !S.ReplacementsAbandoned)
			unlink(Temp.c_str());
	}
	*H = FFileHandle();
	ForgetNamesLocked(S);
	if (Result == FILE_OK)
	{
		// The folder is the part before the last slash: /data/a.ini gives /data, /a.ini gives / (a
		// slash at 0 still keeps one character), and a name without a slash gives the current
		// folder.
		const size_t Slash = Target.rfind('/');
		SyncFolder(Slash == std::string::npos ? std::string(".") : Target.substr(0, Slash ? Slash : 1));
	}
	return Result;
}

int PlatformIoAbandonReplacement(int Fd)
{
	FFileService& S = FileService();
	std::lock_guard<std::mutex> Guard(S.Lock);
	FFileHandle* H = HandleLocked(S, Fd);
	if (!H || H->Directory || H->Closed || H->ReplaceTemp.empty())
		return FILE_ERROR_BAD_DESCRIPTOR;
	if (AsyncPending(*H))
		return FILE_ERROR_ASYNC_BUSY;
	// Closes the host descriptor and, as the temporary name is still set, removes the file.
	FreeHandleLocked(*H);
	ForgetNamesLocked(S);
	return FILE_OK;
}

void PlatformIoAbandonAllReplacements()
{
	// Never waits for the service's lock: the exit path may come while a
	// write runs on another thread. The files' descriptors stay open until
	// the process ends.
	FFileService& S = FileService();
	std::lock_guard<std::mutex> Pending(S.ReplaceLock);
	for (const std::string& Temp : S.PendingReplacements)
		unlink(Temp.c_str());
	S.PendingReplacements.clear();
	// From here on, opening a replacement and committing one both fail with FILE_ERROR_IO, until
	// PlatformIoReset clears the flag.
	S.ReplacementsAbandoned = true;
}

int PlatformIoRead(int Fd, void* Buffer, uint32_t Size)
{
	FFileService& S = FileService();
	// Held during the host read as well, so no other call can move this descriptor's position
	// midway.
	std::lock_guard<std::mutex> Guard(S.Lock);
	FFileHandle* H = nullptr;
	int Err = UsableFileLocked(S, Fd, H);
	if (Err != FILE_OK)
		return Err;
	if (!(H->Access & FILE_OPEN_READ))
		return FILE_ERROR_BAD_DESCRIPTOR;
	if (Size && !Buffer)
		return FILE_ERROR_INVALID_ARGUMENT;
	return ReadAll(H->HostFd, Buffer, Size);
}

int PlatformIoWrite(int Fd, const void* Buffer, uint32_t Size)
{
	FFileService& S = FileService();
	std::lock_guard<std::mutex> Guard(S.Lock);
	FFileHandle* H = nullptr;
	int Err = UsableFileLocked(S, Fd, H);
	if (Err != FILE_OK)
		return Err;
	if (!(H->Access & FILE_OPEN_WRITE))
		return FILE_ERROR_BAD_DESCRIPTOR;
	if (Size && !Buffer)
		return FILE_ERROR_INVALID_ARGUMENT;
	return WriteAll(H->HostFd, Buffer, Size);
}

int64_t PlatformIoSeek(int Fd, int64_t Offset, int Whence)
{
	FFileService& S = FileService();
	std::lock_guard<std::mutex> Guard(S.Lock);
	FFileHandle* H = nullptr;
	int Err = UsableFileLocked(S, Fd, H);
	if (Err != FILE_OK)
		return Err;
	if (Whence != FILE_SEEK_SET && Whence != FILE_SEEK_CUR && Whence != FILE_SEEK_END)
		return FILE_ERROR_INVALID_ARGUMENT;
	int HostWhence = Whence == FILE_SEEK_SET ? SEEK_SET : Whence == FILE_SEEK_CUR ? SEEK_CUR
																				  : SEEK_END;
	// A position past the end is accepted for a plain file; one below 0 makes lseek fail and
	// leaves the old position in force.
	off_t Position = lseek(H->HostFd, (off_t)Offset, HostWhence);
	if (Position < 0)
		return FileErrorFromErrno(errno);
	return (int64_t)Position;
}

int PlatformIoGetStatus(const char* Path, FPlatformFileStatus* Out)
{
	if (!Out)
		return FILE_ERROR_INVALID_ARGUMENT;
	FFileService& S = FileService();
	std::lock_guard<std::mutex> Guard(S.Lock);
	FResolvedPath R;
	int Err = ResolveText(S, Path, false, false, R);
	if (Err != FILE_OK)
		return Err;
	FillStatusLocked(S, R, *Out);
	return FILE_OK;
}

int PlatformIoRefusal(const char* Path)
{
	FFileService& S = FileService();
	std::lock_guard<std::mutex> Guard(S.Lock);
	FResolvedPath R;
	// A missing last name is allowed here, and errors other than an invalid path also answer
	// FILE_OK: this call tells only whether the path is refused, not whether it can be opened.
	if (ResolveText(S, Path, false, true, R) != FILE_ERROR_INVALID_PATH)
		return FILE_OK;
	// The walk stops on the link it refuses; a name refused as it stands
	// is refused before the walk.
	struct stat Lst;
	if (!R.Lexical.empty() && lstat(R.Lexical.c_str(), &Lst) == 0 && S_ISLNK(Lst.st_mode))
		return FILE_ERROR_LINK;
	return FILE_ERROR_INVALID_PATH;
}

int PlatformIoRemove(const char* Path)
{
	FFileService& S = FileService();
	std::lock_guard<std::mutex> Guard(S.Lock);
	FResolvedPath R;
	int Err = ResolveText(S, Path, true, false, R);
	if (Err != FILE_OK)
		return Err;
	if (R.Components.empty() || S_ISDIR(R.St.st_mode))
		return FILE_ERROR_IS_DIRECTORY;
	// Unlinks the path as named, so a link is removed itself and the file it points to stays.
	if (unlink(R.Lexical.c_str()) != 0)
		return FileErrorFromErrno(errno);
	ForgetNamesLocked(S);
	return FILE_OK;
}

// Shared by both renames. The source must exist, while the target's last name may be missing. An
// existing target is sorted into three cases: the source itself, a plain file that Replace allows
// to be overwritten, or a refusal. Only the second sets Replacing, which selects the overwriting
// rename below.
static int RenameEntry(const char* From, const char* To, bool Replace)
{
	FFileService& S = FileService();
	std::lock_guard<std::mutex> Guard(S.Lock);
	FResolvedPath Source, Target;
	int Err = ResolveText(S, From, true, false, Source);
	if (Err != FILE_OK)
		return Err;
	Err = ResolveText(S, To, true, true, Target);
	if (Err != FILE_OK)
		return Err;
	if (Source.Device != Target.Device || Source.RootReal != Target.RootReal)
		return FILE_ERROR_CROSS_DEVICE;
	if (Source.Components.empty() || Target.Components.empty())
		return FILE_ERROR_ACCESS_DENIED;
	std::string Destination = Target.Lexical;
	bool Replacing = false;
	if (Target.Exists)
	{
		// Only the source itself, named in other letter case, may be there;
		// or, when replacing, a plain file (never a folder or a link, whose
		// place the file would take).
		bool Same = Target.Lexical == Source.Lexical;
		struct stat Lst;
		if (!Same && Replace)
		{
			if (lstat(Target.Lexical.c_str(), &Lst) != 0 || S_ISLNK(Lst.st_mode))
				return FILE_ERROR_LINK;
			if (S_ISDIR(Lst.st_mode))
				return FILE_ERROR_IS_DIRECTORY;
			Replacing = true;
		}
		else if (!Same)
		{
			return FILE_ERROR_EXISTS;
		}
		else
		{
			// The target resolved to the source's own entry, so the new name is built from the
			// letters the caller gave: renaming save.dat to SAVE.DAT gives the parent folder plus
			// SAVE.DAT. Identical spelling leaves nothing to do.
			Destination = (Target.Parent == "/" ? "/" : Target.Parent + "/") + Target.GivenLeaf;
			if (Destination == Source.Lexical)
				return FILE_OK;
		}
	}
	if (Replace)
	{
		// The moved file's bytes reach storage before its name does.
		const int Fd = open(Source.Lexical.c_str(), O_RDONLY | O_NOFOLLOW | O_CLOEXEC);
		if (Fd < 0)
			return FileErrorFromErrno(errno);
		const bool Synced = fsync(Fd) == 0;
		// Kept before close, which may change errno.
		const int SyncErrno = errno;
		close(Fd);
		if (!Synced)
			return FileErrorFromErrno(SyncErrno);
	}
	// Plain rename overwrites, so it is used only after a plain file was seen at the target. In
	// the other cases RENAME_NOREPLACE makes the host refuse if something has that name, including
	// a file that appeared after the checks above.
	if (Replacing ? rename(Source.Lexical.c_str(), Destination.c_str()) != 0
				  : renameat2(AT_FDCWD, Source.Lexical.c_str(), AT_FDCWD, Destination.c_str(), RENAME_NOREPLACE) != 0)
		return FileErrorFromErrno(errno);
	ForgetNamesLocked(S);
	if (Replace)
	{
		const size_t Slash = Destination.rfind('/');
		SyncFolder(Slash == std::string::npos ? std::string(".") : Destination.substr(0, Slash ? Slash : 1));
	}
	return FILE_OK;
}

int PlatformIoRename(const char* From, const char* To)
{
	return RenameEntry(From, To, false);
}

int PlatformIoRenameReplacing(const char* From, const char* To)
{
	return RenameEntry(From, To, true);
}

int PlatformIoMakeDir(const char* Path, int Mode)
{
	(void)Mode;
	FFileService& S = FileService();
	std::lock_guard<std::mutex> Guard(S.Lock);
	FResolvedPath R;
	int Err = ResolveText(S, Path, true, true, R);
	if (Err != FILE_OK)
		return Err;
	if (R.Exists)
		return FILE_ERROR_EXISTS;
	if (mkdir(R.Host.c_str(), 0777) != 0)
		return FileErrorFromErrno(errno);
	ForgetNamesLocked(S);
	return FILE_OK;
}

int PlatformIoRemoveDir(const char* Path)
{
	FFileService& S = FileService();
	std::lock_guard<std::mutex> Guard(S.Lock);
	FResolvedPath R;
	int Err = ResolveText(S, Path, true, false, R);
	if (Err != FILE_OK)
		return Err;
	if (!S_ISDIR(R.St.st_mode))
		return FILE_ERROR_NOT_DIRECTORY;
	if (R.Components.empty())
		return FILE_ERROR_ACCESS_DENIED;
	// The host refuses a folder that still has entries; nothing is removed recursively.
	if (rmdir(R.Lexical.c_str()) != 0)
		return FileErrorFromErrno(errno);
	ForgetNamesLocked(S);
	return FILE_OK;
}

int PlatformIoOpenDir(const char* Path)
{
	FFileService& S = FileService();
	std::lock_guard<std::mutex> Guard(S.Lock);
	FResolvedPath R;
	int Err = ResolveText(S, Path, false, false, R);
	if (Err != FILE_OK)
		return Err;
	if (!S_ISDIR(R.St.st_mode))
		return FILE_ERROR_NOT_DIRECTORY;
	int Slot = AllocateHandleLocked(S);
	if (Slot < 0)
		return FILE_ERROR_TOO_MANY_OPEN;
	bool Disc = R.Device == FILE_DEVICE_DISC0;
	std::vector<FListedEntry> Listed;
	Err = ListDirectoryLocked(S, R.Host, R.RootReal, Disc, Listed);
	if (Err != FILE_OK)
		return Err;

	FFileHandle& H = S.Handles[Slot];
	H = FFileHandle();
	H.InUse = true;
	H.Directory = true;
	H.Device = R.Device;
	H.Entries.reserve(Listed.size());
	// One copy of the folder's resolved path serves all entries: the empty last component is a
	// place that each entry's host name fills in turn, together with its stat data. On the disc
	// the name reported is upper-cased, while this component keeps the host's spelling.
	FResolvedPath Child = R;
	Child.Components.push_back("");
	for (const FListedEntry& E : Listed)
	{
		FPlatformDirEntry Entry;
		memset(&Entry, 0, sizeof(Entry));
		const std::string& Name = Disc ? E.Upper : E.Name;
		memcpy(Entry.Name, Name.c_str(), Name.size() + 1); // host names fit FILE_NAME_MAX
		Child.Components.back() = E.Name;
		Child.St = E.St;
		FillStatusLocked(S, Child, Entry.Status);
		H.Entries.push_back(Entry);
	}
	return Slot + FILE_DESCRIPTOR_BASE;
}

int PlatformIoReadDir(int Fd, FPlatformDirEntry* Out)
{
	if (!Out)
		return FILE_ERROR_INVALID_ARGUMENT;
	FFileService& S = FileService();
	std::lock_guard<std::mutex> Guard(S.Lock);
	FFileHandle* H = HandleLocked(S, Fd);
	if (!H || !H->Directory)
		return FILE_ERROR_BAD_DESCRIPTOR;
	if (H->Device == FILE_DEVICE_DISC0)
	{
		int Err = DiscReadyLocked(S);
		if (Err != FILE_OK)
			return Err;
	}
	// At the end NextEntry stays put, so further calls go on answering 0; there is no rewind but
	// opening the folder again.
	if (H->NextEntry >= H->Entries.size())
		return 0;
	*Out = H->Entries[H->NextEntry++];
	return 1;
}

int PlatformIoCloseDir(int Fd)
{
	FFileService& S = FileService();
	std::lock_guard<std::mutex> Guard(S.Lock);
	FFileHandle* H = HandleLocked(S, Fd);
	if (!H || !H->Directory)
		return FILE_ERROR_BAD_DESCRIPTOR;
	FreeHandleLocked(*H);
	return FILE_OK;
}

// Counts files and directories alike, including a descriptor whose asynchronous close has finished
// but whose result has not been taken.
int PlatformIoOpenCount()
{
	FFileService& S = FileService();
	std::lock_guard<std::mutex> Guard(S.Lock);
	int Count = 0;
	for (const FFileHandle& H : S.Handles)
		Count += H.InUse ? 1 : 0;
	return Count;
}

void PlatformIoReset()
{
	FFileService& S = FileService();
	std::unique_lock<std::mutex> Guard(S.Lock);
	// Emptying the queue first leaves the worker nothing new to start; then the operations already
	// running are waited for, as their host calls still use the descriptors and buffers. RunLocked
	// lowers AsyncRunning and stores its result under one hold of the lock, so at 0 no operation
	// will write to a handle freed below.
	S.AsyncHeld = false;
	S.AsyncQueue.clear();
	S.Changed.notify_all();
	S.Changed.wait(Guard, [&] { return S.AsyncRunning == 0; });
	for (FFileHandle& H : S.Handles)
		if (H.InUse)
			FreeHandleLocked(H);
	{
		// Cleared only after the handles are freed, so files the exit path has already dealt with
		// are not unlinked a second time.
		std::lock_guard<std::mutex> Pending(S.ReplaceLock);
		S.ReplacementsAbandoned = false;
	}
	for (int D = 0; D < FILE_DEVICE_COUNT; ++D)
	{
		S.HasFolder[D] = false;
		S.Folder[D].clear();
	}
	S.HasCurrentDir = false;
	S.CurrentDevice = FILE_DEVICE_NONE;
	S.CurrentComponents.clear();
	ForgetNamesLocked(S);
	ResetDiscLocked(S);
	S.Changed.notify_all();
}
