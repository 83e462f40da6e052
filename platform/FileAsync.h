#pragma once
#include "platform/FileTypes.h"

// Asynchronous file operations. Each descriptor runs at most one
// asynchronous operation at a time; its result is seen only through
// PlatformIoPollAsync or PlatformIoWaitAsync, which also end it. Reads,
// seeks and closes run on a worker thread (the buffer of a read must stay
// valid until the result is taken); the open is done at the call and its
// result (the descriptor) is reported through the same poll and wait.
// While an operation is pending, the descriptor's synchronous calls answer
// FILE_ERROR_ASYNC_BUSY.

// Opens as PlatformIoOpen does. Failures are answered at once; on success
// the descriptor's pending result is the descriptor itself.
int PlatformIoOpenAsync(const char* Path, int Flags, int Mode);
// Start a read, a seek or a close; 0 when started. The results: bytes read,
// the new position, 0 for the close (the descriptor is free once the
// close's result has been taken).
int PlatformIoReadAsync(int Fd, void* Buffer, uint32_t Size);
int PlatformIoSeekAsync(int Fd, int64_t Offset, int Whence);
int PlatformIoCloseAsync(int Fd);
// 0 with the result when done, 1 while busy, or an error
// (FILE_ERROR_NO_ASYNC when nothing was started).
int PlatformIoPollAsync(int Fd, int64_t* Result);
// Waits for the result: 0 with the result, or an error.
int PlatformIoWaitAsync(int Fd, int64_t* Result);
// Accepted and ignored (the worker serves requests in order).
int PlatformIoChangeAsyncPriority(int Fd, int Priority);

// For tests: while held, the worker starts no operation, so polls answer
// busy; a wait still completes (it runs the operation itself).
void PlatformIoHoldAsync(bool Hold);
