// Asynchronous file operations, run in order by one worker thread.
#include "platform/FileServicePrivate.h"

#include <cerrno>
#include <climits>
#include <thread>
#include <unistd.h>

namespace
{
	// A copy of what an operation needs, so that Perform can run without the lock and without
	// touching the handle.
	struct FAsyncRequest
	{
		EAsyncOp Op;
		int HostFd;
		void* Buffer;
		uint32_t Size;
		int64_t Offset;
		int Whence;
	};

	int64_t Perform(const FAsyncRequest& R)
	{
		switch (R.Op)
		{
		case ASYNC_OP_READ:
		{
			// The amount is held to INT_MAX, and the loop goes on after short reads until the end
			// of the file: 10 bytes asked of a file with 4 left answers 4.
			size_t Want = R.Size > (uint32_t)INT_MAX ? (size_t)INT_MAX : R.Size;
			size_t Done = 0;
			while (Done < Want)
			{
				ssize_t N = read(R.HostFd, (char*)R.Buffer + Done, Want - Done);
				if (N < 0 && errno == EINTR)
					continue;
				// An error after some bytes answers the count so far; the error itself is answered
				// only when nothing was read.
				if (N < 0)
					return Done ? (int64_t)Done : FileErrorFromErrno(errno);
				if (N == 0)
					break;
				Done += (size_t)N;
			}
			return (int64_t)Done;
		}
		case ASYNC_OP_SEEK:
		{
			int Whence = R.Whence == FILE_SEEK_CUR ? SEEK_CUR : R.Whence == FILE_SEEK_END ? SEEK_END
																						  : SEEK_SET;
			off_t Position = lseek(R.HostFd, (off_t)R.Offset, Whence);
			return Position < 0 ? FileErrorFromErrno(errno) : (int64_t)Position;
		}
		case ASYNC_OP_CLOSE:
			return close(R.HostFd) == 0 ? 0 : FileErrorFromErrno(errno);
		default:
			return FILE_ERROR_INVALID_ARGUMENT;
		}
	}

	// Runs the queued operation of a slot (the slot has been taken off the
	// queue), releasing the lock during the host call.
	void RunLocked(FFileService& S, std::unique_lock<std::mutex>& Guard, int Slot)
	{
		FFileHandle& H = S.Handles[Slot];
		if (!H.InUse || H.AsyncState != ASYNC_QUEUED)
			return;
		// The drive is checked when the operation starts, not when it was queued. A close skips
		// the check, so a descriptor can be released while the drive is not ready.
		if (H.Device == FILE_DEVICE_DISC0 && H.AsyncOp != ASYNC_OP_CLOSE)
		{
			int Err = DiscReadyLocked(S);
			if (Err != FILE_OK)
			{
				H.AsyncResult = Err;
				H.AsyncState = ASYNC_DONE;
				S.Changed.notify_all();
				return;
			}
		}
		// The copy is made under the lock. ASYNC_RUNNING then keeps a second operation off this
		// descriptor while the lock is released for the host call.
		FAsyncRequest R{H.AsyncOp, H.HostFd, H.AsyncBuffer, H.AsyncSize, H.AsyncOffset, H.AsyncWhence};
		H.AsyncState = ASYNC_RUNNING;
		++S.AsyncRunning;
		Guard.unlock();
		int64_t Result = Perform(R);
		Guard.lock();
		--S.AsyncRunning;
		H.AsyncResult = Result;
		H.AsyncState = ASYNC_DONE;
		// The slot stays in use after the close, even a failed one, until the result is taken. The
		// -1 keeps FreeHandleLocked from closing the host descriptor a second time.
		if (R.Op == ASYNC_OP_CLOSE)
		{
			H.HostFd = -1;
			H.Closed = true;
		}
		S.Changed.notify_all();
	}

	void WorkerMain()
	{
		FFileService& S = FileService();
		std::unique_lock<std::mutex> Guard(S.Lock);
		for (;;)
		{
			// The wait releases the lock while there is nothing to start. A hold stops new
			// operations, not one already running.
			S.Changed.wait(Guard, [&] { return !S.AsyncHeld && !S.AsyncQueue.empty(); });
			int Slot = S.AsyncQueue.front();
			S.AsyncQueue.pop_front();
			RunLocked(S, Guard, Slot);
		}
	}

	// Queues R for the worker. R.HostFd is not used, as RunLocked takes the descriptor from the
	// handle. A finished result nobody has taken is overwritten, such as that of an open followed
	// directly by a read.
	int StartLocked(FFileService& S, int Fd, const FAsyncRequest& R)
	{
		FFileHandle* H = HandleLocked(S, Fd);
		if (!H || H->Directory || H->Closed)
			return FILE_ERROR_BAD_DESCRIPTOR;
		if (H->AsyncState == ASYNC_QUEUED || H->AsyncState == ASYNC_RUNNING)
			return FILE_ERROR_ASYNC_BUSY;
		H->AsyncState = ASYNC_QUEUED;
		H->AsyncOp = R.Op;
		H->AsyncBuffer = R.Buffer;
		H->AsyncSize = R.Size;
		H->AsyncOffset = R.Offset;
		H->AsyncWhence = R.Whence;
		H->AsyncResult = 0;
		S.AsyncQueue.push_back(Fd - FILE_DESCRIPTOR_BASE);
		// The first request starts the worker, which then blocks on S.Lock until this caller lets
		// go of it.
		if (!S.WorkerStarted)
		{
			std::thread(WorkerMain).detach();
			S.WorkerStarted = true;
		}
		S.Changed.notify_all();
		return FILE_OK;
	}

	void TakeResultLocked(FFileHandle& H, int64_t* Result)
	{
		if (Result)
			*Result = H.AsyncResult;
		H.AsyncState = ASYNC_IDLE;
		H.AsyncOp = ASYNC_OP_NONE;
		H.AsyncBuffer = nullptr;
		// After a close, only taking the result frees the slot for reuse.
		if (H.Closed)
			FreeHandleLocked(H);
	}
}

// Brings the slot's operation to its end. A queued one is taken off the queue and run on the
// calling thread, ahead of earlier requests; a running one is waited for. The lock is released
// meanwhile, so the caller must check the handle again afterwards.
void FinishAsyncLocked(FFileService& S, std::unique_lock<std::mutex>& Guard, int Slot)
{
	FFileHandle& H = S.Handles[Slot];
	if (H.AsyncState == ASYNC_QUEUED)
	{
		for (auto It = S.AsyncQueue.begin(); It != S.AsyncQueue.end(); ++It)
			if (*It == Slot)
			{
				S.AsyncQueue.erase(It);
				break;
			}
		RunLocked(S, Guard, Slot);
	}
	S.Changed.wait(Guard, [&] { return H.AsyncState != ASYNC_RUNNING; });
}

int PlatformIoOpenAsync(const char* Path, int Flags, int Mode)
{
	(void)Mode;
	FFileService& S = FileService();
	std::lock_guard<std::mutex> Guard(S.Lock);
	int Fd = OpenLocked(S, Path, Flags);
	if (Fd < 0)
		return Fd;
	FFileHandle* H = HandleLocked(S, Fd);
	H->AsyncOp = ASYNC_OP_OPEN;
	H->AsyncResult = Fd;
	H->AsyncState = ASYNC_DONE;
	return Fd;
}

int PlatformIoReadAsync(int Fd, void* Buffer, uint32_t Size)
{
	FFileService& S = FileService();
	std::lock_guard<std::mutex> Guard(S.Lock);
	FFileHandle* H = HandleLocked(S, Fd);
	if (H && !H->Directory && !H->Closed && !(H->Access & FILE_OPEN_READ))
		return FILE_ERROR_BAD_DESCRIPTOR;
	if (Size && !Buffer)
		return FILE_ERROR_INVALID_ARGUMENT;
	return StartLocked(S, Fd, FAsyncRequest{ASYNC_OP_READ, -1, Buffer, Size, 0, 0});
}

int PlatformIoSeekAsync(int Fd, int64_t Offset, int Whence)
{
	if (Whence != FILE_SEEK_SET && Whence != FILE_SEEK_CUR && Whence != FILE_SEEK_END)
		return FILE_ERROR_INVALID_ARGUMENT;
	FFileService& S = FileService();
	std::lock_guard<std::mutex> Guard(S.Lock);
	return StartLocked(S, Fd, FAsyncRequest{ASYNC_OP_SEEK, -1, nullptr, 0, Offset, Whence});
}

int PlatformIoCloseAsync(int Fd)
{
	FFileService& S = FileService();
	std::lock_guard<std::mutex> Guard(S.Lock);
	return StartLocked(S, Fd, FAsyncRequest{ASYNC_OP_CLOSE, -1, nullptr, 0, 0, 0});
}

int PlatformIoPollAsync(int Fd, int64_t* Result)
{
	FFileService& S = FileService();
	std::lock_guard<std::mutex> Guard(S.Lock);
	FFileHandle* H = HandleLocked(S, Fd);
	if (!H || H->Directory)
		return FILE_ERROR_BAD_DESCRIPTOR;
	if (H->AsyncState == ASYNC_IDLE)
		return FILE_ERROR_NO_ASYNC;
	if (H->AsyncState != ASYNC_DONE)
		return 1;
	TakeResultLocked(*H, Result);
	return FILE_OK;
}

int PlatformIoWaitAsync(int Fd, int64_t* Result)
{
	FFileService& S = FileService();
	std::unique_lock<std::mutex> Guard(S.Lock);
	FFileHandle* H = HandleLocked(S, Fd);
	if (!H || H->Directory)
		return FILE_ERROR_BAD_DESCRIPTOR;
	if (H->AsyncState == ASYNC_IDLE)
		return FILE_ERROR_NO_ASYNC;
	FinishAsyncLocked(S, Guard, Fd - FILE_DESCRIPTOR_BASE);
	if (!H->InUse || H->AsyncState != ASYNC_DONE)
		return FILE_ERROR_BAD_DESCRIPTOR; // reset while waiting
	TakeResultLocked(*H, Result);
	return FILE_OK;
}

int PlatformIoChangeAsyncPriority(int Fd, int Priority)
{
	(void)Priority;
	FFileService& S = FileService();
	std::lock_guard<std::mutex> Guard(S.Lock);
	FFileHandle* H = HandleLocked(S, Fd);
	return (!H || H->Directory) ? FILE_ERROR_BAD_DESCRIPTOR : FILE_OK;
}

void PlatformIoHoldAsync(bool Hold)
{
	FFileService& S = FileService();
	std::lock_guard<std::mutex> Guard(S.Lock);
	// The worker's wait tests this flag, so a change has to be followed by a wake-up.
	S.AsyncHeld = Hold;
	S.Changed.notify_all();
}
