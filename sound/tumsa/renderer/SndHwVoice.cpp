/*
 * Turns calls on voice handles into commands in a ring, which SndHwRunCommands pops and carries
 * out on the platform's voices. A start takes a handle record from the free stack, notes it in the
 * pending table and queues; RunStart later finds it a voice, and RunStop puts the record back.
 * Ring, voice table, pending table and pool live in one state that is changed under the comms
 * lock. A record stays out of the pool until its stop command has run, so a voice that merely
 * ended still needs a stop.
 */
#include "sound/tumsa/renderer/SndHwVoice.h"
#include "sound/tumsa/base/SndCounters.h"
#include "platform/Clock.h"
#include "platform/MemoryMap.h"
#include "platform/audio/SoundVoices.h"
#include "sound/tumsa/base/SndError.h"
#include "sound/tumsa/base/SndVolume.h"
#include "sound/tumsa/renderer/SndCommsLock.h"
#include "sound/tumsa/renderer/SndSampleDescription.h"
#include "sound/tumsa/voices/SndPanLaw.h"
#include "sound/tumsa/voices/SndResource.h"
#include "sound/tumsa/voices/SndVoiceSettings.h"

#include <cmath>

namespace
{
	struct FHwHandle
	{
		INT Voice;
		// Borrowed: the start, resume and volume commands read the sample through it when they
		// run, so it must outlive the commands queued for the handle.
		SndResource* Resource;
		// In the pool's stack: a second stop cannot give it back twice.
		INT Free;
	};

	struct FHwCommand
	{
		INT Type;
		FHwHandle* Handle;
		INT Caller[3];
		FLOAT Left, Right, SendLeft, SendRight;
		FLOAT Pitch;
	};

	struct FHwVoiceEntry
	{
		FHwHandle* Owner;
		DWORD KeyOnTime;
		FLOAT Pitch;
	};

	struct FHwPending
	{
		FHwHandle* Handle;
		INT State;
	};

	struct FHwState
	{
		FHwCommand Queue[SND_HW_COMMANDS];
		INT Read = 0;
		INT Write = 0;
		FHwVoiceEntry Voices[SND_HW_VOICES] = {};
		FHwPending Pending[SND_HW_VOICES] = {};
		FHwHandle Handles[SND_HW_VOICES] = {};
		// Indices of the free records; Top is the last one in use on the stack, and -1 means that
		// no handle is left.
		SWORD Stack[SND_HW_VOICES] = {};
		INT Top = -1;

		FHwState() { ResetPool(); }
		void ResetPool()
		{
			for (INT i = 0; i < SND_HW_VOICES; i++)
			{
				Handles[i] = {-1, nullptr, 1};
				Stack[i] = (SWORD)i;
			}
			Top = SND_HW_VOICES - 1;
		}
	};

	FHwState& Hw()
	{
		static FHwState State;
		return State;
	}

	// The handle record of a handle value, or null for anything else.
	FHwHandle* HandleOf(INT Handle)
	{
		FHwState& S = Hw();
		const uintptr_t P = (uintptr_t)PlatformPtr((DWORD)Handle);
		const uintptr_t First = (uintptr_t)&S.Handles[0];
		// The value must be the exact start of a record: an address one byte into a record leaves
		// a remainder and gives null. A free record passes too, so Free has to be checked
		// separately.
		if (Handle == -1 || P < First || P >= First + sizeof(S.Handles) || (P - First) % sizeof(FHwHandle) != 0)
			return nullptr;
		return (FHwHandle*)P;
	}

	INT HandleValue(const FHwHandle* H)
	{
		return (INT)PlatformAddr32(H);
	}

	// Under the lock.
	void PushHandle(FHwHandle* H)
	{
		FHwState& S = Hw();
		if (H->Free || S.Top >= SND_HW_VOICES - 1)
			return;
		H->Free = 1;
		H->Voice = -1;
		S.Stack[++S.Top] = (SWORD)(H - S.Handles);
	}

	// Under the lock: false when the queue is full.
	bool Queue(const FHwCommand& C)
	{
		FHwState& S = Hw();
		// One slot stays empty, so that Read == Write can mean an empty queue. With Read at 0 and
		// Write at 511, Next is 0 and the command is refused: 511 commands fit.
		const INT Next = (S.Write + 1) % SND_HW_COMMANDS;
		if (Next == S.Read)
			return false;
		S.Queue[S.Write] = C;
		S.Write = Next;
		return true;
	}

	void QueueOrReport(const FHwCommand& C)
	{
		bool Queued;
		{
			FSndCommsScope Held;
			Queued = Queue(C);
		}
		if (!Queued)
			SndReportError(SND_ERR_FAILED, "The hardware voice command queue is full: a command is dropped.", SND_SEVERITY_ERROR);
	}

	FHwPending* PendingOf(FHwHandle* H)
	{
		for (FHwPending& P : Hw().Pending)
			if (P.Handle == H)
				return &P;
		return nullptr;
	}

	// Searches the voice table, which decides who owns a voice: once a later start has taken the
	// voice over, the old handle gets -1 here.
	INT OwnedVoice(const FHwHandle* H)
	{
		for (INT v = 0; v < SND_HW_VOICES; v++)
			if (Hw().Voices[v].Owner == H)
				return v;
		return -1;
	}

	uint32_t EndFlags()
	{
		// A set bit is a voice that has ended. If the library cannot answer, all the voices count
		// as ended.
		uint32_t Flags = 0xFFFFFFFFu;
		if (PlatformSasGetEndFlag(&Flags) != SAS_OK)
			Flags = 0xFFFFFFFFu;
		return Flags;
	}

	INT PitchOf(const SndResource* R, FLOAT Factor)
	{
		// 4096 plays a sample at 44100 Hz unchanged: a rate of 22050 with a factor of 1.5 gives
		// 3072. The result is held between 1 and SAS_PITCH_MAX, so a factor of 0 still gives 1.
		const double P = std::trunc((double)R->Sample.Rate / 44100.0 * 4096.0 * (double)Factor);
		return P < 1.0 ? 1 : P > SAS_PITCH_MAX ? SAS_PITCH_MAX
											   : (INT)P;
	}

	INT Level(FLOAT Gain)
	{
		// A gain of 0.5 gives 2047 (2047.5 truncated); negative gains become 0.
		const double L = std::trunc((double)Gain * 4095.0);
		return L < 0 ? 0 : L > SAS_VOLUME_MAX ? SAS_VOLUME_MAX
											  : (INT)L;
	}

	// The commands, on the output thread under the lock.
	void RunStart(const FHwCommand& C)
	{
		FHwState& S = Hw();
		FHwHandle* H = C.Handle;
		SndResource* R = H->Resource;
		const uint32_t Ends = EndFlags();
		INT Chosen = -1;
		// An ended voice without an owner is preferred; the second pass takes an ended one whose
		// owner has not stopped it yet. A voice whose end bit is clear is not taken.
		for (INT v = 0; v < SND_HW_VOICES && Chosen < 0; v++)
			if ((Ends & (1u << v)) && !S.Voices[v].Owner)
				Chosen = v;
		for (INT v = 0; v < SND_HW_VOICES && Chosen < 0; v++)
			if (Ends & (1u << v))
				Chosen = v;
		// The pending entry stays at REQUESTED here, so the handle goes on answering as playing
		// until it is stopped.
		if (Chosen < 0 || !R)
			return;
		if (FHwHandle* Previous = S.Voices[Chosen].Owner)
			Previous->Voice = -1;
		H->Voice = Chosen;
		const SndSampleResource& Sample = R->Sample;
		// DataSize counts the header, which the library must not play: 1648 bytes leave 1600, read
		// from just behind the header.
		const DWORD Size = Sample.DataSize > (DWORD)SND_HW_SAMPLE_HEADER ? Sample.DataSize - SND_HW_SAMPLE_HEADER : 0;
		PlatformSasSetVoice(Chosen, Sample.Data + SND_HW_SAMPLE_HEADER, (int)Size, Sample.Loop != 0);
		PlatformSasSetPitch(Chosen, PitchOf(R, C.Pitch));
		PlatformSasSetADSR(Chosen, 15, 0x7FFFFFFF, 0, 0, 0x7FFFFFFF);
		PlatformSasSetVolume(Chosen, 0, 0, 0, 0);
		PlatformSasSetKeyOn(Chosen);
		SndCount(GSndPlayCounters.HardwareVoices);
		if (FHwPending* P = PendingOf(H))
			P->State = SND_HW_PENDING_STARTED;
		S.Voices[Chosen] = {H, PlatformMicroseconds32(), C.Pitch};
	}

	void RunStop(const FHwCommand& C)
	{
		FHwState& S = Hw();
		FHwHandle* H = C.Handle;
		const INT V = OwnedVoice(H);
		if (V >= 0)
		{
			PlatformSasSetKeyOff(V);
			PlatformSasSetVolume(V, 0, 0, 0, 0);
			S.Voices[V].Owner = nullptr;
			S.Voices[V].KeyOnTime = 0;
		}
		// Also a handle whose start got no voice or lost it: else such
		// handles would be lost for good.
		PushHandle(H);
	}

	void RunCommand(const FHwCommand& C)
	{
		switch (C.Type)
		{
		case SND_HW_START:
			RunStart(C);
			break;
		case SND_HW_STOP:
			RunStop(C);
			break;
		case SND_HW_PAUSE:
			if (const INT V = OwnedVoice(C.Handle); V >= 0)
				PlatformSasSetPitch(V, 1);
			break;
		case SND_HW_RESUME:
			if (const INT V = OwnedVoice(C.Handle); V >= 0 && C.Handle->Resource)
				PlatformSasSetPitch(V, PitchOf(C.Handle->Resource, C.Pitch));
			break;
		case SND_HW_VOLUME:
			if (const INT V = OwnedVoice(C.Handle); V >= 0)
			{
				PlatformSasSetVolume(V, Level(C.Left), Level(C.Right), Level(C.SendLeft), Level(C.SendRight));
				if (C.Handle->Resource)
					PlatformSasSetPitch(V, PitchOf(C.Handle->Resource, C.Pitch));
			}
			break;
		default:
			break;
		}
	}
}

INT SND_fn_pPlayHwVoice(SndResource* Resource, const Snd3DParams& Params, INT Priority, INT Flag)
{
	if (!Resource)
		return -1;
	FHwState& S = Hw();
	FHwHandle* H = nullptr;
	{
		FSndCommsScope Held;
		if (S.Top < 0)
			return -1;
		H = &S.Handles[S.Stack[S.Top--]];
		H->Free = 0;
		H->Voice = -1;
		H->Resource = Resource;
		// A record has at most one entry and there are as many entries as records, so the search
		// below finds a free one.
		if (FHwPending* P = PendingOf(H))
			P->State = SND_HW_PENDING_REQUESTED;
		else
			for (FHwPending& Free : S.Pending)
				if (!Free.Handle)
				{
					Free = {H, SND_HW_PENDING_REQUESTED};
					break;
				}
		FHwCommand C = {};
		C.Type = SND_HW_START;
		C.Handle = H;
		C.Caller[0] = Priority;
		C.Caller[1] = Flag;
		C.Caller[2] = (INT)PlatformAddr32(Resource);
		C.Pitch = (FLOAT)((double)Params.Pitch / 65536.0);
		if (!Queue(C))
		{
			// Both the pending entry and the record are undone under the same hold of the lock, so
			// a refused start leaves nothing behind.
			if (FHwPending* P = PendingOf(H))
				*P = {nullptr, SND_HW_PENDING_FREE};
			PushHandle(H);
			SndReportError(SND_ERR_FAILED, "The hardware voice command queue is full: a start is refused.", SND_SEVERITY_ERROR);
			return -1;
		}
	}
	// RunStart keys the voice on at volume 0; the volume command queued here, behind the start, is
	// what makes it heard.
	SND_fn_bUpdateHwVoice(HandleValue(H), Params);
	return HandleValue(H);
}

void SND_fn_vStopHwVoice(INT Handle)
{
	FHwHandle* H = HandleOf(Handle);
	if (!H)
		return;
	{
		FSndCommsScope Held;
		if (H->Free)
			return;
		// With the entry gone, a start that has not run yet stops answering as playing at once,
		// although the record goes back only when the command runs.
		if (FHwPending* P = PendingOf(H))
			*P = {nullptr, SND_HW_PENDING_FREE};
	}
	FHwCommand C = {};
	C.Type = SND_HW_STOP;
	C.Handle = H;
	QueueOrReport(C);
}

INT SND_fn_bUpdateHwVoice(INT Handle, const Snd3DParams& Params)
{
	FHwHandle* H = HandleOf(Handle);
	if (!H)
		return 0;
	if (!SND_fn_bIsHwVoicePlaying(Handle))
	{
		// After a 0 the caller must drop the handle: the record returns to the pool, and a later
		// start can hand out the same value.
		SND_fn_vStopHwVoice(Handle);
		return 0;
	}
	Snd3DOutput Settings = {};
	SND_fn_vFillVoiceSettings(Params, &Settings, 1);
	SndFixed LeftDb = 0, RightDb = 0;
	SND_fn_vGetStereoVolumes(Settings.Volume, Settings.Pan, &LeftDb, &RightDb);
	const FLOAT Left = (FLOAT)((double)SND_fn_xDbToLinear16(LeftDb) / 65536.0);
	const FLOAT Right = (FLOAT)((double)SND_fn_xDbToLinear16(RightDb) / 65536.0);
	FHwCommand C = {};
	C.Type = SND_HW_VOLUME;
	C.Handle = H;
	C.Left = C.SendLeft = Left;
	C.Right = C.SendRight = Right;
	C.Pitch = (FLOAT)((double)Params.Pitch / 65536.0);
	QueueOrReport(C);
	return 1;
}

INT SND_fn_bIsHwVoicePlaying(INT Handle)
{
	FHwHandle* H = HandleOf(Handle);
	if (!H)
		return 0;
	FSndCommsScope Held;
	if (H->Free)
		return 0;
	const INT V = OwnedVoice(H);
	bool Playing = false;
	if (V >= 0)
		Playing = !(EndFlags() & (1u << V));
	if (!Playing)
		if (FHwPending* P = PendingOf(H))
		{
			if (V < 0)
				Playing = P->State == SND_HW_PENDING_REQUESTED;
			else if (P->State == SND_HW_PENDING_STARTED)
			{
				// The query itself uses up the one extra answer: STARTED gives 1 here, the next
				// call finds END_SEEN and gives 0. A started handle that lost its voice gets 0
				// straight away.
				P->State = SND_HW_PENDING_END_SEEN;
				Playing = true;
			}
		}
	return Playing ? 1 : 0;
}

SndFixed SND_fn_lGetHwVoiceTime(INT Handle)
{
	FHwHandle* H = HandleOf(Handle);
	if (!H)
		return 0;
	FSndCommsScope Held;
	const INT V = OwnedVoice(H);
	if (V < 0)
		return 0;
	// Unsigned subtraction stays right when the 32-bit clock wraps once. 1,500,000 microseconds
	// give 98304, which is 1.5 in 16.16.
	const DWORD Elapsed = PlatformMicroseconds32() - Hw().Voices[V].KeyOnTime;
	return (SndFixed)(INT)std::trunc((double)Elapsed / 1000000.0 * 65536.0);
}

void SND_fn_vPauseHwVoice(INT Handle)
{
	FHwHandle* H = HandleOf(Handle);
	if (!H)
		return;
	FHwCommand C = {};
	C.Type = SND_HW_PAUSE;
	C.Handle = H;
	QueueOrReport(C);
}

void SND_fn_vResumeHwVoice(INT Handle)
{
	FHwHandle* H = HandleOf(Handle);
	if (!H)
		return;
	FHwCommand C = {};
	C.Type = SND_HW_RESUME;
	C.Handle = H;
	{
		FSndCommsScope Held;
		const INT V = OwnedVoice(H);
		// The pitch noted at key-on; without a voice yet, 1.0 goes along instead.
		C.Pitch = V >= 0 ? Hw().Voices[V].Pitch : 1.0f;
	}
	QueueOrReport(C);
}

INT SND_fn_lHwVoiceStub()
{
	return 0;
}

void SndHwVoiceReset()
{
	FSndCommsScope Held;
	FHwState& S = Hw();
	// Handles given out earlier become invalid here, as their queued stops are thrown away and
	// their records all return to the pool.
	S.Read = S.Write = 0;
	for (FHwVoiceEntry& V : S.Voices)
		V = {nullptr, 0, 0.0f};
	for (FHwPending& P : S.Pending)
		P = {nullptr, SND_HW_PENDING_FREE};
	S.ResetPool();
}

void SndHwRunCommands()
{
	FHwState& S = Hw();
	for (;;)
	{
		FHwCommand C;
		{
			FSndCommsScope Held;
			if (S.Read == S.Write)
				return;
			// Copied out, because a new command may overwrite the slot once Read has moved on. The
			// lock is let go between the pop and the run, so the game thread can queue while a
			// long queue is worked off.
			C = S.Queue[S.Read];
			S.Read = (S.Read + 1) % SND_HW_COMMANDS;
		}
		FSndCommsScope Held;
		RunCommand(C);
	}
}

INT SndHwFreeHandles()
{
	FSndCommsScope Held;
	return Hw().Top + 1;
}

INT SndHwQueuedCommands()
{
	FSndCommsScope Held;
	const FHwState& S = Hw();
	// Adding the size keeps the difference positive after a wrap: Write 3 and Read 510 give 5.
	return (S.Write - S.Read + SND_HW_COMMANDS) % SND_HW_COMMANDS;
}

INT SndHwVoiceOf(INT Handle)
{
	FHwHandle* H = HandleOf(Handle);
	if (!H)
		return -1;
	FSndCommsScope Held;
	return OwnedVoice(H);
}
