// Reading an open file at a place, and mapping it over memory, for memory
// images; with the guard that ends the game in order when a mapped file
// is cut short under it.
#include "platform/FileServicePrivate.h"
#include "platform/ExitCodes.h"
#include "platform/MemoryMap.h"

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <csignal>
#include <cstring>
#include <memory>
#include <mutex>
#include <sys/mman.h>
#include <unistd.h>

namespace
{
	constexpr uint64_t MappingPage = 4096;

	// The ranges mapped from files, read by the fault handler: a fixed
	// table written before each mapping is made, never shrunk.
	constexpr int MaxGuarded = 16;
	struct FGuardedRange
	{
		std::atomic<uintptr_t> Start{0}, End{0};
	};
	FGuardedRange Guarded[MaxGuarded];
	std::atomic<int> GuardedCount{0};
	struct sigaction PreviousBusAction;

	bool InGuardedRange(uintptr_t A)
	{
		int N = GuardedCount.load();
		for (int i = 0; i < N && i < MaxGuarded; i++)
			if (A >= Guarded[i].Start.load() && A < Guarded[i].End.load())
				return true;
		return false;
	}

	void OnBusError(int Signal, siginfo_t* Info, void* Context)
	{
		if (Info && InGuardedRange((uintptr_t)Info->si_addr))
		{
			static const char Message[] =
				"The memory image file was cut short while the engine ran from it: the game ends\n";
			ssize_t Ignored = write(STDOUT_FILENO, Message, sizeof(Message) - 1);
			(void)Ignored;
			_exit(EXIT_CODE_BAD_IMAGE);
		}
		// Not ours: whatever handled the signal before, or its default.
		if (PreviousBusAction.sa_flags & SA_SIGINFO)
		{
			if (PreviousBusAction.sa_sigaction)
				return PreviousBusAction.sa_sigaction(Signal, Info, Context);
		}
		else if (PreviousBusAction.sa_handler != SIG_DFL && PreviousBusAction.sa_handler != SIG_IGN &&
			PreviousBusAction.sa_handler)
		{
			return PreviousBusAction.sa_handler(Signal);
		}
		signal(SIGBUS, SIG_DFL);
		raise(SIGBUS);
	}

	void Guard(uintptr_t Start, uintptr_t End)
	{
		static std::once_flag Installed;
		std::call_once(Installed, [] {
			struct sigaction Action = {};
			Action.sa_sigaction = &OnBusError;
			Action.sa_flags = SA_SIGINFO | SA_NODEFER;
			sigemptyset(&Action.sa_mask);
			sigaction(SIGBUS, &Action, &PreviousBusAction);
		});
		int N = GuardedCount.load();
		// A range already covered, or one that joins a neighbour, needs no
		// new slot.
		for (int i = 0; i < N; i++)
		{
			if (Start >= Guarded[i].Start.load() && End <= Guarded[i].End.load())
				return;
		}
		if (N < MaxGuarded)
		{
			Guarded[N].Start.store(Start);
			Guarded[N].End.store(End);
			GuardedCount.store(N + 1);
			return;
		}
		// Full: the last slot grows to cover the new range too.
		FGuardedRange& Last = Guarded[MaxGuarded - 1];
		Last.Start.store(std::min<uintptr_t>(Last.Start.load(), Start));
		Last.End.store(std::max<uintptr_t>(Last.End.load(), End));
	}

	int HostFileLocked(FFileService& S, int Fd, int& HostFd)
	{
		FFileHandle* H = HandleLocked(S, Fd);
		if (!H || H->Directory || H->Closed || !(H->Access & FILE_OPEN_READ))
			return FILE_ERROR_BAD_DESCRIPTOR;
		if (H->AsyncState == ASYNC_QUEUED || H->AsyncState == ASYNC_RUNNING)
			return FILE_ERROR_ASYNC_BUSY;
		if (H->Device == FILE_DEVICE_DISC0)
		{
			int Err = DiscReadyLocked(S);
			if (Err != FILE_OK)
				return Err;
		}
		HostFd = H->HostFd;
		return FILE_OK;
	}

	int ReadAtHost(int HostFd, uint64_t Offset, void* Buffer, uint64_t Size)
	{
		uint8_t* P = (uint8_t*)Buffer;
		while (Size > 0)
		{
			ssize_t N = pread(HostFd, P, Size, (off_t)Offset);
			if (N < 0 && errno == EINTR)
				continue;
			if (N < 0)
				return FileErrorFromErrno(errno);
			if (N == 0)
				return FILE_ERROR_IO;
			P += N;
			Offset += (uint64_t)N;
			Size -= (uint64_t)N;
		}
		return FILE_OK;
	}

	// Reads into memory the process uses through one buffer: on some hosts
	// (virtual machines that keep the kernel's view of user pages apart)
	// the kernel's first write into each page of the process costs about
	// what a page fault does, while its writes into a buffer it filled
	// before, and the process's own copies, cost what copying does.
	constexpr uint32_t BouncePiece = 64 * 1024;

	int ReadThroughBuffer(int HostFd, uint64_t Offset, void* Target, uint64_t Size)
	{
		if (Size == 0)
			return FILE_OK;
		void* Buffer = PlatformAllocateWorkBuffer(BouncePiece);
		if (!Buffer)
			return ReadAtHost(HostFd, Offset, Target, Size);
		int Result = FILE_OK;
		for (uint64_t Done = 0; Done < Size && Result == FILE_OK;)
		{
			const uint64_t Piece = Size - Done < BouncePiece ? Size - Done : BouncePiece;
			Result = ReadAtHost(HostFd, Offset + Done, Buffer, Piece);
			if (Result == FILE_OK)
				memcpy((uint8_t*)Target + Done, Buffer, Piece);
			Done += Piece;
		}
		PlatformFreeWorkBuffer(Buffer, BouncePiece);
		return Result;
	}
}

int PlatformIoGetIdentity(int Fd, FPlatformFileIdentity* Out)
{
	if (!Out)
		return FILE_ERROR_INVALID_ARGUMENT;
	FFileService& S = FileService();
	std::lock_guard<std::mutex> Lock(S.Lock);
	int HostFd = -1;
	if (int Err = HostFileLocked(S, Fd, HostFd))
		return Err;
	struct stat St;
	if (fstat(HostFd, &St) != 0)
		return FileErrorFromErrno(errno);
	*Out = FPlatformFileIdentity{(uint64_t)St.st_dev, (uint64_t)St.st_ino, (int64_t)St.st_size,
		(int64_t)St.st_mtim.tv_sec * 1000000000 + St.st_mtim.tv_nsec,
		(int64_t)St.st_ctim.tv_sec * 1000000000 + St.st_ctim.tv_nsec};
	return FILE_OK;
}

int PlatformIoReadAt(int Fd, uint64_t Offset, void* Buffer, uint32_t Size)
{
	if (Size && !Buffer)
		return FILE_ERROR_INVALID_ARGUMENT;
	FFileService& S = FileService();
	std::lock_guard<std::mutex> Lock(S.Lock);
	int HostFd = -1;
	if (int Err = HostFileLocked(S, Fd, HostFd))
		return Err;
	return ReadAtHost(HostFd, Offset, Buffer, Size);
}

int PlatformIoFindData(int Fd, uint64_t Offset, uint64_t End, uint64_t* Hole, uint64_t* Data)
{
	if (!Hole || !Data)
		return FILE_ERROR_INVALID_ARGUMENT;
	*Hole = 0;
	*Data = Offset < End ? End - Offset : 0;
	if (Offset >= End)
		return FILE_OK;
	FFileService& S = FileService();
	std::lock_guard<std::mutex> Lock(S.Lock);
	int HostFd = -1;
	if (int Err = HostFileLocked(S, Fd, HostFd))
		return Err;
	off_t DataAt = lseek(HostFd, (off_t)Offset, SEEK_DATA);
	if (DataAt < 0)
	{
		// No data after Offset: a hole to the end. Hosts without holes
		// fail otherwise and keep the whole as data.
		if (errno == ENXIO)
		{
			*Hole = End - Offset;
			*Data = 0;
		}
		return FILE_OK;
	}
	const uint64_t From = (uint64_t)DataAt < End ? (uint64_t)DataAt : End;
	off_t HoleAt = lseek(HostFd, (off_t)From, SEEK_HOLE);
	const uint64_t To = HoleAt < 0 || (uint64_t)HoleAt > End ? End : (uint64_t)HoleAt;
	*Hole = From - Offset;
	*Data = To - From;
	return FILE_OK;
}

int PlatformIoMapPrivate(int Fd, uint64_t Offset, void* Address, uint32_t Size)
{
	if (Size == 0)
		return FILE_OK;
	if (!Address)
		return FILE_ERROR_INVALID_ARGUMENT;
	FFileService& S = FileService();
	std::lock_guard<std::mutex> Lock(S.Lock);
	int HostFd = -1;
	if (int Err = HostFileLocked(S, Fd, HostFd))
		return Err;
	const uintptr_t Start = (uintptr_t)Address, End = Start + Size;
	const bool Mappable = (uint64_t)sysconf(_SC_PAGESIZE) == MappingPage && (Start % MappingPage) == (Offset % MappingPage);
	uintptr_t First = (Start + MappingPage - 1) & ~(uintptr_t)(MappingPage - 1);
	uintptr_t Last = End & ~(uintptr_t)(MappingPage - 1);
	if (!Mappable || First >= Last)
		return ReadThroughBuffer(HostFd, Offset, Address, Size);
	// The part pages at the ends are read, and so are pages the process has
	// written already (writing them costs less than mapping them anew, and
	// less than the faults of its next writes into mapped pages); runs of
	// other pages are mapped.
	if (int Err = ReadThroughBuffer(HostFd, Offset, Address, First - Start))
		return Err;
	if (int Err = ReadThroughBuffer(HostFd, Offset + (Last - Start), (void*)Last, End - Last))
		return Err;
	const size_t Pages = (Last - First) / MappingPage;
	std::unique_ptr<bool[]> Written(new bool[Pages]);
	PlatformWrittenPages((void*)First, Pages, Written.get());
	for (size_t i = 0; i < Pages;)
	{
		size_t j = i;
		while (j < Pages && Written[j] == Written[i])
			j++;
		const uintptr_t From = First + i * MappingPage, To = First + j * MappingPage;
		const uint64_t At = Offset + (From - Start);
		if (Written[i])
		{
			// Pages the process has written are in place: the host reads
			// into them at the cost of a copy, with no buffer between.
			if (int Err = ReadAtHost(HostFd, At, (void*)From, To - From))
				return Err;
		}
		else
		{
			Guard(From, To);
			void* P = mmap((void*)From, To - From, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_FIXED, HostFd, (off_t)At);
			if (P == MAP_FAILED)
				return FileErrorFromErrno(errno);
		}
		i = j;
	}
	return FILE_OK;
}
