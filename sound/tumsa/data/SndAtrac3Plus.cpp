/*
 * Decodes a stream through the platform codec into a ring and hands out PCM from it, one request
 * at a time. The first GetData calls Start, which feeds the stream's head to the codec and then
 * either starts Run on the thread or selects inline decoding. After that DecodeFrame moves the
 * write position, Deliver moves the read position, and Refill tops up the codec when few frames
 * remain. EndWord steers both sides: -1 before the start or after a reset, 0 while decoding, 1
 * while GetData drains the rest. Ring positions and EndWord change under the decoder's event flag.
 */
#include "sound/tumsa/data/SndAtrac3Plus.h"

#include "platform/KernelServices.h"
#include "platform/audio/AtracCodec.h"
#include "platform/audio/AudioOutput.h"
#include "sound/tumsa/base/SndMemory.h"

#include <cstring>

namespace
{
	// The ring wraps at 0x6000 bytes but has 0x8000: the spare slot takes the tail of a frame that
	// begins just below the wrap point, which DecodeFrame then copies to the front.
	struct FAtracBufferSet
	{
		BYTE Input[SND_ATRAC_INPUT_SIZE];
		alignas(64) BYTE Ring[SND_ATRAC_RING_SIZE];
		std::atomic<bool> InUse;
	};

	// Set up with the program, every set free.
	FAtracBufferSet GSets[SND_ATRAC_MAX_DECODERS];
	std::atomic<INT> GLive{0};

	constexpr int NO_DATA_ANSWER = (int)0x80630023u;
	constexpr uint32_t LOCK_SEVERAL_WAITERS = 0x800201b0u;

	DWORD Word(const void* Record, INT Offset)
	{
		DWORD W;
		memcpy(&W, (const BYTE*)Record + Offset, 4);
		return W;
	}

	// The loop flag of a sample's or a MultiTrack's record.
	bool Loops(const void* Description)
	{
		// The word at byte 4 selects the record's layout: kind 1 has its loop flag at byte 24,
		// kind 6 at byte 28. Other kinds, and a null record, count as not looping.
		if (!Description)
			return false;
		const DWORD Kind = Word(Description, 4);
		return Kind == 1 ? Word(Description, 24) != 0 : Kind == 6 ? Word(Description, 28) != 0
																  : false;
	}
}

TAtrac3Plus* TAtrac3Plus::Make(const SndFormat& Format, const void* Description)
{
	if (GLive.load() >= SND_ATRAC_MAX_DECODERS)
		return nullptr;
	TAtrac3Plus* Decoder = new TAtrac3Plus();
	if (!Decoder)
		return nullptr;
	Decoder->Thread = PlatformCreateKernelThread("AudioDecodeThread", &TAtrac3Plus::ThreadEntry, 0x11, 0x4000, 0x4000);
	Decoder->Flag = PlatformCreateEventFlag("decodeLock", 0, 1);
	// The pointer is kept, not the record's content. Start and Refill read the loop flag through
	// it, so the record has to outlive the decoding.
	Decoder->Description = Description;
	// The buffer set is claimed last, so a failure in an earlier step leaves Set at -1. The
	// destructor relies on this: a claimed set means the decoder was also counted in GLive.
	if (!Decoder->Thread || !Decoder->Flag || !Decoder->SetOutputFormat(Format) || !Decoder->ClaimBufferSet())
	{
		delete Decoder;
		return nullptr;
	}
	Decoder->Lock();
	GLive++;
	Decoder->Unlock();
	return Decoder;
}

bool TAtrac3Plus::ClaimBufferSet()
{
	for (INT I = 0; I < SND_ATRAC_MAX_DECODERS; I++)
	{
		bool Free = false;
		// The exchange tests and claims in one step, so two threads creating decoders cannot end
		// up with the same set.
		if (GSets[I].InUse.compare_exchange_strong(Free, true))
		{
			Set = I;
			InputBuffer = GSets[I].Input;
			Ring = GSets[I].Ring;
			return true;
		}
	}
	return false;
}

TAtrac3Plus::~TAtrac3Plus()
{
	if (Thread)
	{
		// The thread ends at its next look at the flag; it is woken in
		// case it sleeps.
		Quit = true;
		// A thread that was created but not started has nothing to wait for; waiting is for one
		// that Start set running. It must be over before the codec's stream and the ring go, since
		// DecodeFrame uses both.
		if (ThreadStarted)
		{
			PlatformWakeupKernelThread(Thread);
			PlatformWaitKernelThreadEnd(Thread, PLATFORM_KERNEL_FOREVER);
		}
		PlatformDeleteKernelThread(Thread);
	}
	if (Set >= 0)
	{
		Lock();
		GLive--;
		Unlock();
	}
	if (AtracId >= 0)
		PlatformAtracReleaseAtracID(AtracId);
	if (Flag)
		PlatformDeleteEventFlag(Flag);
	if (Set >= 0)
	{
		// All of the input buffer: the first read fills 4 bytes past the
		// stream buffer's 8,192.
		memset(GSets[Set].Input, 0, SND_ATRAC_INPUT_SIZE);
		memset(GSets[Set].Ring, 0, SND_ATRAC_RING_SIZE);
		// Released after the clearing: from this store on another decoder may claim the set, and a
		// later memset would wipe its data.
		GSets[Set].InUse = false;
	}
}

INT TAtrac3Plus::LiveCount()
{
	return GLive.load();
}

bool TAtrac3Plus::BufferSetInUse(INT Index)
{
	return Index >= 0 && Index < SND_ATRAC_MAX_DECODERS && GSets[Index].InUse.load();
}

bool TAtrac3Plus::BufferSetClear(INT Index)
{
	if (Index < 0 || Index >= SND_ATRAC_MAX_DECODERS)
		return false;
	for (BYTE B : GSets[Index].Input)
		if (B)
			return false;
	for (BYTE B : GSets[Index].Ring)
		if (B)
			return false;
	return true;
}

INT TAtrac3Plus::IsOutputFormatSupported(const SndFormat& Format)
{
	// Deliver copies the ring's 4-byte stereo frames unconverted, so no other channel count can be
	// served.
	return TTool::IsOutputFormatSupported(Format) && Format.Channels == 2;
}

void TAtrac3Plus::Lock()
{
	if (!Flag)
		return;
	uint32_t Bits = 0;
	// Bit 1 set means the lock is free; the wait clears it as it takes it, and Unlock sets it
	// again once the depth is back to 0.
	const int Result = PlatformWaitEventFlag(Flag, 1, PLATFORM_EVENT_WAIT_CLEAR, &Bits, PLATFORM_KERNEL_FOREVER);
	if (Result != 0 && (uint32_t)Result != LOCK_SEVERAL_WAITERS)
	{
		FPlatformThreadStatus Status;
		PlatformReferKernelThreadStatus(PlatformCurrentKernelThread(), &Status);
	}
	LockDepth++;
}

void TAtrac3Plus::Unlock()
{
	if (!Flag)
		return;
	if (--LockDepth == 0)
		PlatformSetEventFlag(Flag, 1);
}

bool TAtrac3Plus::SlotReady() const
{
	// True when a whole slot can be read: the writer has wrapped behind the reader, or is at least
	// 0x2000 bytes ahead. Equal positions mean an empty ring.
	return WritePosition < ReadPosition || WritePosition >= ReadPosition + SND_ATRAC_SLOT_BYTES;
}

bool TAtrac3Plus::RingFull() const
{
	const INT W = WritePosition, R = ReadPosition;
	// The writer stops one slot short of the reader, so at most two slots are filled. With the
	// reader at 0 and the writer at 0x4000, a third frame would bring the writer back to 0, which
	// SlotReady would take for empty.
	return (W < R && W + SND_ATRAC_SLOT_BYTES >= R) || (W + SND_ATRAC_SLOT_BYTES >= SND_ATRAC_RING_BYTES && W - 0x4000 >= R);
}

void TAtrac3Plus::SetPos(SndFixed)
{
	if (Input)
		Input->SetPosByte(0);
}

SndFixed TAtrac3Plus::GetPos()
{
	return State == SND_TOOL_FINISHED ? SND_FINISHED_TIME : 0;
}

void TAtrac3Plus::Reset()
{
	State = SND_TOOL_RUNNING;
	Input = nullptr;
	InputCount = 0;
	Lock();
	// Anything but 0 here ends Run at its next look and makes DecodeFrame return at once.
	EndWord = -1;
	RemainFrames = 0;
	ReadPosition = WritePosition = SlotOffset = 0;
	Unlock();
}

int TAtrac3Plus::ThreadEntry(uint32_t Size, void* Argument)
{
	TAtrac3Plus* Decoder = nullptr;
	if (Size == sizeof(Decoder))
		memcpy(&Decoder, Argument, sizeof(Decoder));
	if (Decoder)
		Decoder->Run();
	return 0;
}

void TAtrac3Plus::Run()
{
	for (;;)
	{
		Lock();
		const bool Going = EndWord == 0 && !Quit;
		bool Full = RingFull();
		// LastRemain starts at -1, so the first frame is decoded without sleeping.
		const bool Starved = LastRemain == 0;
		Unlock();
		if (!Going)
			break;
		if (Full || Starved)
		{
			// Sleeps without the lock, because GetData needs it to free a slot, add data and wake
			// this thread.
			PlatformSleepKernelThread();
			if (Quit)
				break;
			Lock();
			Full = RingFull();
			Unlock();
			// After a wakeup just the ring is looked at again. LastRemain changes in DecodeFrame
			// alone, so a starved thread has to try one frame to find out whether data have come.
			if (Full)
				continue;
		}
		Lock();
		DecodeFrame();
		Unlock();
	}
}

INT TAtrac3Plus::DecodeFrame()
{
	if (EndWord != 0 || AtracId < 0)
		return 0;
	int Samples = 0, End = 0, Remain = 0;
	const int Answer = PlatformAtracDecodeData(AtracId, (int16_t*)(Ring + WritePosition), &Samples, &End, &Remain);
	if (Answer < 0 && Answer != NO_DATA_ANSWER)
	{
		int Info = 0;
		PlatformAtracGetInternalErrorInfo(AtracId, &Info);
	}
	LastRemain = Remain;
	EndWord = End;
	WritePosition += Samples * 4;
	// A frame may run past the wrap point. Writing 0x2000 bytes at 0x5000 ends at 0x7000: the
	// 0x1000 bytes beyond 0x6000 go to the front and the write position becomes 0x1000.
	if (WritePosition >= SND_ATRAC_RING_BYTES)
	{
		memcpy(Ring, Ring + SND_ATRAC_RING_BYTES, (size_t)(WritePosition - SND_ATRAC_RING_BYTES));
		WritePosition -= SND_ATRAC_RING_BYTES;
	}
	return Samples;
}

void TAtrac3Plus::DecodeAhead()
{
	// As the thread would have by now: woken, one frame whatever the
	// codec's buffer, then on while it holds frames, until the ring is
	// full (a frame that gives nothing ends it too).
	for (bool Woken = true; EndWord == 0 && !RingFull() && (Woken || LastRemain != 0); Woken = false)
		if (DecodeFrame() <= 0)
			break;
}

INT TAtrac3Plus::Start()
{
	INT Got = 0;
	const INT Result = ReadInput(SND_ATRAC_FIRST_READ, InputBuffer, &Got);
	if (Result != C_OK && Result != C_END_OF_STREAM && Result != C_STREAM_SWITCHED)
		return Result;
	// The first 4 bytes are not the codec's, so a read that gives no more than those fails the
	// start.
	const int Id = Got > 4 ? PlatformAtracSetDataAndGetID(InputBuffer + 4, (uint32_t)(Got - 4)) : -1;
	if (Id < 0)
		return C_FAILED;
	AtracId = Id;
	if (Loops(Description))
		PlatformAtracSetLoopNum(Id, -1);
	int Remain = 0;
	PlatformAtracGetRemainFrame(Id, &Remain);
	RemainFrames = Remain;
	EndWord = 0;
	// Half of the frames held after the first fill, plus one: 10 frames give a threshold of 6.
	RefillThreshold = (Remain >> 1) + 1;
	// Set once the codec has accepted the stream; until then each request runs Start again.
	Started = true;
	LoopRestart = false;
	if (Result == C_END_OF_STREAM && !Loops(Description))
		MoreData = false;
	// A replay's frames pace the sound: the frames are decoded on the
	// caller's thread as they are asked for, so that what a frame mixes
	// never depends on the decoding thread's timing.
	Inline = PlatformAudioPacedByFrames();
	if (Inline)
		return C_OK;
	TAtrac3Plus* Self = this;
	ThreadStarted = PlatformStartKernelThread(Thread, sizeof(Self), &Self) == 0;
	return C_OK;
}

INT TAtrac3Plus::Refill()
{
	uint8_t* Write = nullptr;
	uint32_t Writable = 0, ReadOffset = 0;
	if (PlatformAtracGetStreamDataInfo(AtracId, &Write, &Writable, &ReadOffset) != 0)
		return C_FAILED;
	INT Answer = C_OK;
	// After a looping stream's end, one call just moves the input past the head the codec does not
	// want again, and adds no data. With a read offset of 100 it reads the 4 leading bytes, then
	// drops 100. The next call fills the buffer.
	if (LoopRestart)
	{
		BYTE Prefix[4];
		INT Got = 0;
		const INT Read = ReadInput(4, Prefix, &Got);
		if (Read == C_OK)
		{
			// The stream's head up to where the codec wants its data again.
			const INT Skip = ReadOffset > (uint32_t)SND_ATRAC_STREAM_BUFFER ? SND_ATRAC_STREAM_BUFFER : (INT)ReadOffset;
			if (Skip > 0)
			{
				void* Scratch = SndMallocAligned((size_t)Skip, 64);
				if (Scratch)
				{
					ReadInput(Skip, Scratch, &Got);
					SndFreeAligned(Scratch, 64);
				}
			}
			LoopRestart = false;
		}
		else if (Read == C_END_OF_STREAM)
			Answer = C_STREAM_SWITCHED;
		return Answer;
	}
	const INT Want = Writable < (uint32_t)SND_ATRAC_STREAM_BUFFER ? (INT)Writable : SND_ATRAC_STREAM_BUFFER;
	INT Got = 0;
	const INT Read = Want > 0 ? ReadInput(Want, Write, &Got) : C_OK;
	if (PlatformAtracAddStreamData(AtracId, (uint32_t)Got) < 0)
		State = SND_TOOL_FINISHED;
	if (Read == C_END_OF_STREAM)
	{
		if (Loops(Description))
			LoopRestart = true;
		else
			MoreData = false;
	}
	return Answer;
}

void TAtrac3Plus::Deliver(SWORD* Out, INT Frames)
{
	memcpy(Out, Ring + ReadPosition + SlotOffset, (size_t)Frames * 4);
	SlotOffset += Frames * 4;
	// GetData limits Frames to the rest of the slot, so the copy cannot cross into the next one.
	// Leaving the slot at 0x4000 takes the reader to 0x6000, hence back to 0.
	if (SlotOffset >= SND_ATRAC_SLOT_BYTES)
	{
		SlotOffset = 0;
		ReadPosition += SND_ATRAC_SLOT_BYTES;
		if (ReadPosition >= SND_ATRAC_RING_BYTES)
			ReadPosition = 0;
	}
}

INT TAtrac3Plus::GetData(SndRequest& Request, INT* OutFrames, TTool*)
{
	*OutFrames = 0;
	if (State == SND_TOOL_FINISHED)
		return C_FINISHED;
	if (State == SND_TOOL_PAUSED)
		return C_PAUSED;
	if (Request.Count <= 0)
		return C_OK;
	Lock();
	if (!Started)
	{
		const INT Result = Start();
		if (Result != C_OK)
		{
			Unlock();
			return Result;
		}
	}
	INT Answer = C_OK;
	bool NotReady = false;
	// A request takes what is left of the current slot, at most.
	const INT SlotFrames = (SND_ATRAC_SLOT_BYTES - SlotOffset) / 4;
	// With 0x1800 bytes of the slot delivered, 512 frames are left, and a request for 2000 gets
	// 512.
	const INT Frames = Request.Count < SlotFrames ? Request.Count : SlotFrames;
	if (EndWord == 0)
	{
		FPlatformThreadStatus Status = {};
		// Wakes the thread when it sleeps with no wakeup pending, so that wakeups do not pile up.
		if (ThreadStarted && PlatformReferKernelThreadStatus(Thread, &Status) == 0 && Status.Status == PLATFORM_THREAD_WAITING &&
			Status.WaitType == PLATFORM_WAIT_SLEEP && Status.WakeupCount == 0)
			PlatformWakeupKernelThread(Thread);
		if (Inline)
			DecodeAhead();
		if (SlotReady())
		{
			Deliver((SWORD*)Request.Data, Frames);
			*OutFrames = Frames;
		}
		else
			NotReady = true;
		int Remain = 0;
		PlatformAtracGetRemainFrame(AtracId, &Remain);
		RemainFrames = Remain;
		// -1 and -2 would pass the threshold test as numbers, so they are ruled out by value.
		if (MoreData && Remain <= RefillThreshold && Remain != -1 && Remain != -2)
			Answer = Refill();
		if (Answer == C_FAILED)
		{
			Unlock();
			return C_FAILED;
		}
		if (Answer != C_STREAM_SWITCHED)
			Answer = C_OK;
	}
	else if (EndWord == 1)
	{
		if (SlotReady())
		{
			Deliver((SWORD*)Request.Data, Frames);
			*OutFrames = Frames;
		}
		else
		{
			// The last, partial slot.
			INT Left = (WritePosition - ReadPosition - SlotOffset) / 4;
			// With the writer at 0x2800, the reader at 0x2000 and no offset, 512 frames are left.
			// The request that takes the last of them gets its frames together with
			// C_END_OF_STREAM; the one after gets C_FINISHED.
			if (Left < 0)
				Left = 0;
			const INT Take = Left < Request.Count ? Left : Request.Count;
			memcpy(Request.Data, Ring + ReadPosition + SlotOffset, (size_t)Take * 4);
			SlotOffset += Take * 4;
			*OutFrames = Take;
			if (Take == Left)
			{
				State = SND_TOOL_FINISHED;
				Answer = C_END_OF_STREAM;
			}
		}
	}
	Unlock();
	// A slot that is not ready outranks the refill's answer.
	return NotReady ? C_DATA_NOT_READY : Answer;
}
