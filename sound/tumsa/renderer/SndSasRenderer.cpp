/*
 * Mixes the game's sound in one thread and plays it in another, with a ring of blocks between
 * them. Update pulls blocks from the attached input into the ring and raises Produced; RunOutput
 * raises Consumed, copies a block out, adds the hardware voices and hands it to the audio channel.
 * Both counts are used under the comms lock. The constructor makes the ring and the lock before it
 * starts the thread, and Shutdown joins the thread before it takes them away. The sample functions
 * fill resources from descriptions and do not touch the ring.
 */
#include "sound/tumsa/renderer/SndSasRenderer.h"
#include "platform/Clock.h"
#include "platform/KernelServices.h"
#include "platform/MemoryMap.h"
#include "platform/audio/AudioOutput.h"
#include "platform/audio/SoundVoices.h"
#include "sound/tumsa/base/SndError.h"
#include "sound/tumsa/base/SndMemory.h"
#include "sound/tumsa/base/SndProjectSettings.h"
#include "sound/tumsa/data/SndDataPath.h"
#include "sound/tumsa/data/SndStrmFile.h"
#include "sound/tumsa/manager/SndManager.h"
#include "sound/tumsa/renderer/SndCommsLock.h"
#include "sound/tumsa/renderer/SndHwVoice.h"
#include "sound/tumsa/renderer/SndSampleDescription.h"
#include "sound/tumsa/voices/SndResource.h"

#include <cstdio>
#include <cstring>

namespace
{
	constexpr uint32_t PoolSize = 132160;
	constexpr uint32_t PoolBlockSize = 131136;
	// The block size of a sample's data location record.
	constexpr DWORD LocationBlockSize = 4096;

	std::atomic<bool> GOutputPaused{false};

	// The source may lack a terminator: the copy ends at a zero, at InSize or one short of Size,
	// and the zero is then added. A full 56-character name copied into 54 bytes keeps 53.
	void CopyName(char* Out, INT Size, const char* In, INT InSize)
	{
		INT i = 0;
		for (; i < Size - 1 && i < InSize && In[i]; i++)
			Out[i] = In[i];
		Out[i] = 0;
	}

	// The format, identity and loop words of a description.
	void CopyDescription(const SndSampleRecord& R, SndResource* Resource)
	{
		Resource->Id = R.Id;
		Resource->Type = SND_RESOURCE_SAMPLE;
		SndSampleResource& S = Resource->Sample;
		S.SoftwareMixing = R.SoftwareMixing;
		S.Loop = R.Loop;
		// Streamed and Data start at zero; DescribeSample or PointAtData fills in the one that
		// applies, so a bare description points at no data.
		S.Streamed = 0;
		S.Rate = R.Rate;
		S.Bits = R.Bits;
		S.Channels = R.Channels;
		S.LoopStartBytes = R.LoopStartBytes;
		S.LoopStartFrames = R.LoopStartFrames;
		S.Coding = R.Coding;
		S.HasName = R.HasName;
		CopyName(S.Name, SND_SAMPLE_NAME_CHARS + 1, R.Name, SND_SAMPLE_NAME_SIZE);
		S.FrameCount = R.FrameCount;
		S.Data = 0;
		S.DataSize = R.Size;
		memset(&S.Location, 0, sizeof(S.Location));
		S.Location.Words[16] = LocationBlockSize;
		S.Location.Words[17] = R.Size;
	}

	void PointAtData(SndResource* Resource, const void* Data)
	{
		SndSampleResource& S = Resource->Sample;
		S.Data = PlatformAddr32(Data);
		// A location whose word 0 is 0 holds an address in word 1; DescribeSample writes 1 there
		// for a file name and offset.
		S.Location.Words[0] = 0;
		S.Location.Words[1] = S.Data;
	}
}

TSasRenderer::TSasRenderer()
{
	Pool = PlatformCreateVariablePool("SNDPOOL", PoolSize);
	// Rounding down and adding 64 moves the start forward by 1 to 64 bytes, even when it was
	// aligned: 0x1000 and 0x1010 both become 0x1040. The block therefore needs 64 bytes more than
	// the ring.
	if (Pool && PlatformTryAllocateVariablePool(Pool, PoolBlockSize, &PoolBlock) == PLATFORM_KERNEL_OK)
		Ring = (BYTE*)(((uintptr_t)PoolBlock & ~(uintptr_t)63) + 64);
	else
	{
		PlatformDeleteVariablePool(Pool);
		// A null Pool also tells Shutdown that the ring came from SndMallocAligned.
		Pool = nullptr;
		PoolBlock = nullptr;
		Ring = (BYTE*)SndMallocAligned(SND_RING_BYTES, 64);
	}
	MixBlock = (BYTE*)(((uintptr_t)MixSpace + 63) & ~(uintptr_t)63);
	Input = nullptr;
	PlatformLoadAvModule(0);
	PlatformLoadAvModule(1);
	PlatformLoadAvModule(2);
	ChannelHeld = PlatformAudioReserve(SND_BLOCK_FRAMES) == AUDIO_OK;
	PlatformSasInit(SND_BLOCK_FRAMES, SND_HW_VOICES, 0, 44100);
	if (Ring)
		memset(Ring, 0, SND_RING_BYTES);
	g_SndCommsLock.Create();
	// Set before the thread starts, or its loop could end before the first block.
	Running.store(true);
	Thread = PlatformCreateKernelThread("AudioWorkerThread", &TSasRenderer::OutputThread, 0x10, 0x1000, 0);
	TSasRenderer* Self = this;
	if (Thread)
		PlatformStartKernelThread(Thread, sizeof(Self), &Self);
}

TSasRenderer::~TSasRenderer()
{
	Shutdown();
}

INT TSasRenderer::Create(TRenderer** Out, const SndFormat& Format, const void*)
{
	if (!Out)
		return -1;
	// Must come before the constructor, which starts the thread that runs commands: commands left
	// over from an earlier renderer would otherwise be carried out.
	SndHwVoiceReset();
	TSasRenderer* Renderer = new TSasRenderer();
	if (!Renderer)
		return -1;
	// The constructor cannot report a failure, so its results are tested here.
	if (!Renderer->Ring || !Renderer->Thread || !Renderer->Initialize(Format))
	{
		// Undone in full: the thread joined, the channel released, the
		// ring freed.
		delete Renderer;
		return -1;
	}
	*Out = Renderer;
	return 0;
}

void TSasRenderer::Destroy(TRenderer** Renderer)
{
	if (!Renderer || !*Renderer)
		return;
	delete *Renderer;
	*Renderer = nullptr;
}

void TSasRenderer::Shutdown()
{
	// Running ends the loop and Stopping cuts a clock sleep short; both are set before the
	// wake-ups below, so a woken thread finds them.
	Running.store(false);
	Stopping.store(true);
	// Only our own channel is interrupted: without one the thread paces
	// itself on the clock, and the stop wakes it.
	if (ChannelHeld)
		PlatformAudioInterrupt();
	PlatformWakeSleepers();
	if (Thread)
	{
		// The thread uses the voice library, the channel, the lock and the ring, so it has to be
		// gone before any of them is released.
		PlatformWaitKernelThreadEnd(Thread, PLATFORM_KERNEL_FOREVER);
		PlatformDeleteKernelThread(Thread);
		Thread = nullptr;
	}
	PlatformSasExit();
	if (ChannelHeld)
		PlatformAudioRelease();
	ChannelHeld = false;
	PlatformUnloadAvModule(2);
	PlatformUnloadAvModule(0);
	PlatformUnloadAvModule(1);
	g_SndCommsLock.Delete();
	if (Pool)
	{
		PlatformFreeVariablePool(Pool, PoolBlock);
		PlatformDeleteVariablePool(Pool);
	}
	else if (Ring)
		SndFreeAligned(Ring, 64);
	Pool = nullptr;
	PoolBlock = nullptr;
	Ring = nullptr;
}

int TSasRenderer::OutputThread(uint32_t ArgSize, void* Arg)
{
	TSasRenderer* Self = nullptr;
	if (ArgSize == sizeof(Self))
		memcpy(&Self, Arg, sizeof(Self));
	if (Self)
		Self->RunOutput();
	return 0;
}

void TSasRenderer::RunOutput()
{
	const uint64_t BlockMicros = (uint64_t)SND_BLOCK_FRAMES * 1000000u / 44100u;
	// Due is an absolute time, so waits without a channel do not drift. A block the channel
	// accepts sets it to now; otherwise a channel lost later would be followed by a burst of
	// overdue blocks.
	uint64_t Due = PlatformSystemTime64();
	while (Running.load())
	{
		// A replay's frames say when the next block is mixed (the ring and
		// the hardware voices as they left them).
		if (ChannelHeld)
			PlatformAudioAwaitMixTurn();
		// A paused output keeps its pace: blocks are still consumed and commands still run, at
		// volume 0.
		const int Volume = GOutputPaused.load() ? 0 : AUDIO_MAX_VOLUME;
		INT Block;
		{
			FSndCommsScope Held;
			// Consumed names the block being played. When Update falls behind it stays where it is
			// and the same block is played again; until the ring has first filled far enough,
			// silence is played.
			if (Produced - Consumed >= SND_BLOCKS_READY)
			{
				Consumed++;
				OnRing = true;
			}
			Block = Consumed % SND_RING_BLOCKS;
		}
		SndHwRunCommands();
		// The voices are mixed into a copy, not into the ring: a block that is played again must
		// not still contain the voices of the turn before.
		if (OnRing)
			memcpy(MixBlock, Ring + (size_t)Block * SND_BLOCK_BYTES, SND_BLOCK_BYTES);
		else
			memset(MixBlock, 0, SND_BLOCK_BYTES);
		PlatformSasCoreWithMix(MixBlock, 4096, 4096);
		if (!ChannelHeld || PlatformAudioOutputBlocking(Volume, MixBlock) != AUDIO_OK)
		{
			// No channel (somebody else holds it): the blocks go nowhere,
			// at their pace.
			Due += BlockMicros;
			PlatformSleepUntil(Due, Stopping);
		}
		else
			Due = PlatformSystemTime64();
	}
}

INT TSasRenderer::GetProduced() const
{
	FSndCommsScope Held;
	return Produced;
}

INT TSasRenderer::GetConsumed() const
{
	FSndCommsScope Held;
	return Consumed;
}

// Takes one input at a time and answers 0 for success, while DetachInput and ReplaceInput answer 1
// for it.
INT TSasRenderer::AttachInput(TTool* NewInput)
{
	if (!NewInput || Input)
		return -1;
	SndFormat F;
	NewInput->GetOutputFormat(&F);
	if (!IsInputFormatSupported(F))
		return -1;
	Input = NewInput;
	InputCount = 1;
	return 0;
}

INT TSasRenderer::ReplaceInput(TTool* NewInput, INT Id)
{
	TTool* Previous = Input;
	// The old input has to go first, as AttachInput refuses a second one; if the new one is
	// refused, the old one is put back.
	if (!DetachInput(Id))
		return 0;
	if (AttachInput(NewInput) == 0)
		return 1;
	AttachInput(Previous);
	return 0;
}

INT TSasRenderer::DetachInput(INT Id)
{
	if (Id != 0 || !Input)
		return 0;
	Input = nullptr;
	InputCount = 0;
	return 1;
}

INT TSasRenderer::IsInputFormatSupported(const SndFormat& F)
{
	return F.Kind == OutputFormat.Kind && F.Bits == OutputFormat.Bits && F.Channels == OutputFormat.Channels &&
			F.Rate == OutputFormat.Rate
		? 1
		: 0;
}

void TSasRenderer::GetVoicePools(const INT** OutLimits, INT* OutCount)
{
	static const INT Pools[1] = {32};
	if (OutLimits)
		*OutLimits = Pools;
	if (OutCount)
		*OutCount = 1;
}

SndFixed TSasRenderer::GetLatencyTime()
{
	if (ByteRate <= 0.0f)
		return 0;
	// Bytes over bytes per second, in 16.16: 17640 bytes at 176400 a second give 6553, a tenth of
	// a second.
	return (SndFixed)((FLOAT)Latency / ByteRate * 65536.0f);
}

SndFixed TSasRenderer::GetLatency()
{
	return (SndFixed)(0.046 * 65536.0);
}

SndFixed TSasRenderer::GetOutputLatency()
{
	return (SndFixed)(0.046 * 65536.0);
}

void TSasRenderer::Update()
{
	SndFilePollAsync();
	for (INT i = 0; Input && Ring && i < SND_BLOCKS_PER_UPDATE; i++)
	{
		INT Block;
		{
			FSndCommsScope Held;
			// Stops filling once the ring is far enough ahead, so that blocks still waiting to be
			// played are not overwritten.
			if (Produced - Consumed >= SND_RING_AHEAD)
				break;
			Block = Produced % SND_RING_BLOCKS;
		}
		BYTE* Data = Ring + (size_t)Block * SND_BLOCK_BYTES;
		SndRequest Request = {SND_BLOCK_FRAMES, Data};
		INT Frames = 0;
		// The input mixes without the lock, so the output thread need not wait for it. The block
		// does not count as ready until Produced goes up, after it has been filled or padded.
		const INT Result = Input->GetData(Request, &Frames, nullptr);
		// A silent result counts as no data whatever Frames says, and the whole block is zeroed. A
		// short block is padded at 4 bytes a frame: after 100 frames the zeros begin at byte 400.
		const bool Silent = Result == C_SILENT || Result == C_SILENT_END_OF_STREAM || Result == C_SILENT_STREAM_SWITCHED;
		if (Silent || Frames <= 0)
			memset(Data, 0, SND_BLOCK_BYTES);
		else if (Frames < SND_BLOCK_FRAMES)
			memset(Data + (size_t)Frames * 4, 0, (size_t)(SND_BLOCK_FRAMES - Frames) * 4);
		FSndCommsScope Held;
		Produced++;
	}
	CSndManager::RunCallbacks();
	SndFilePollAsync();
}

void TSasRenderer::SetOutputParams(const SndOutputParams& P)
{
	OutputParam1 = (FLOAT)((double)P.Words[0] / 65536.0);
	// A word 2 of -1 overrides word 3 with the large constant; otherwise word 3 is 16.16, so 98304
	// gives 1.5.
	OutputParam2 = P.Words[2] == -1 ? 1000000000.0f : (FLOAT)((double)P.Words[3] / 65536.0);
}

void TSasRenderer::AddMicrophone(const SndMicrophone* Microphone)
{
	// Any state but -1 means a microphone was added already, and the call does nothing.
	if (MicrophoneState != -1)
		return;
	MicrophoneState = 1;
	UpdateMicrophone(Microphone);
}

void TSasRenderer::SetEffect(DWORD EffectKey)
{
	FSndCommsScope Held;
	if (const SndReverbPreset* P = FindReverbPreset(EffectKey))
	{
		// The preset's words come from the project file: the library
		// refuses values outside its ranges.
		PlatformSasRevType((int)P->TypePlusOne - 1);
		PlatformSasRevParam((int)P->Delay, (int)P->Feedback);
		PlatformSasRevEVOL((int)P->VolumeLeft, (int)P->VolumeRight);
		PlatformSasRevVON(1, 1);
	}
	else
	{
		// An unknown key turns the effect off and leaves the dry sound on.
		PlatformSasRevType(-1);
		PlatformSasRevVON(1, 0);
	}
}

void TSasRenderer::DescribeSample(const SndSampleRecord* Record, SndResource* Resource, void* DataBlock)
{
	if (!Record || !Resource)
		return;
	CopyDescription(*Record, Resource);
	SndSampleResource& S = Resource->Sample;
	// A streamed sample gets a file name and offset as its location, even if it is marked resident
	// too. With neither a stream nor a data block, just the format is filled in and Data stays 0.
	if (Record->Streamed)
	{
		S.Streamed = 1;
		S.Location.Words[0] = 1;
		char Name[SND_SAMPLE_NAME_CHARS + 1];
		CopyName(Name, sizeof(Name), Record->Name, SND_SAMPLE_NAME_SIZE);
		memcpy(&S.Location.Words[1], Name, strlen(Name) + 1);
		S.Location.Words[15] = Record->Offset;
	}
	else if (Record->Resident && DataBlock)
		PointAtData(Resource, DataBlock);
}

INT TSasRenderer::PrepareSample(const SndSampleRecord* Record, SndResource* Resource, void* BankBlock, DWORD BankSize)
{
	if (!Record || !Resource)
		return 0;
	if (Record->Resident)
	{
		// Without a bank block there is no range to check, and the sample is described without
		// data.
		if (BankBlock && !SndSampleRecordFits(*Record, BankSize))
			return 0;
		DescribeSample(Record, Resource, BankBlock ? (BYTE*)BankBlock + Record->Offset : nullptr);
		return 1;
	}
	char Name[SND_SAMPLE_NAME_CHARS + 1];
	CopyName(Name, sizeof(Name), Record->Name, SND_SAMPLE_NAME_SIZE);
	if (!BankBlock)
	{
		printf("The sound \"%s\" is a streaming sound, can't be set with hardware mixing, Please let sound designer to check it "
			   "whether set parmeter correctly \n",
			Name);
		fflush(stdout);
		return 0;
	}
	// This check also covers the header words cleared below: a hardware sample that passes has at
	// least 64 bytes, and the last word cleared ends at byte 32.
	if (!SndSampleRecordFits(*Record, BankSize))
	{
		char Text[160];
		snprintf(Text, sizeof(Text), "The sound \"%s\" does not fit its bank block.", Name);
		SndReportError(SND_ERR_FILE_READ, Text, SND_SEVERITY_ERROR);
		return 0;
	}
	CopyDescription(*Record, Resource);
	// The resource points into the bank's own block, which must stay in place and be writable,
	// since the header is changed there.
	BYTE* Data = (BYTE*)BankBlock + Record->Offset;
	PointAtData(Resource, Data);
	// A hardware sample's header: its size and rate words are the
	// library's business, not the file's.
	if (!Record->SoftwareMixing)
		for (INT At : {8, 20, 24, 28})
			memset(Data + At, 0, 4);
	return 1;
}

INT TSasRenderer::LoadSample(const SndSampleRecord* Record, SndResource* Resource)
{
	if (!Record || !Resource)
		return 0;
	if (Record->Streamed)
	{
		DescribeSample(Record, Resource, nullptr);
		return 1;
	}
	char Name[SND_SAMPLE_NAME_CHARS + 1];
	CopyName(Name, sizeof(Name), Record->Name, SND_SAMPLE_NAME_SIZE);
	char Path[SND_DIRECTORY_SIZE];
	SND_fn_vFindDataFile(Name, Path, sizeof(Path));
	const INT FileSize = SndDataFileSize(Path);
	char Text[320];
	snprintf(Text, sizeof(Text), "Cannot read the sound data of \"%s\".", Name);
	// A negative size is tested before the cast: -1 as a DWORD would be a huge file that nearly
	// any range fits.
	if (FileSize < 0 || !SndSampleRecordFits(*Record, (DWORD)FileSize) || Record->Size == 0)
	{
		SndBreak(SND_ERR_FILE_READ, Text);
		return 0;
	}
	// On success the block stays behind the resource's data pointer; ReleaseSample does not free
	// it. The failed read below frees it at once.
	void* Block = SndMalloc(Record->Size);
	if (!Block)
	{
		SndReportError(SND_ERR_MEMORY, "Problem while Allocating memory.", SND_SEVERITY_ERROR);
		return 0;
	}
	if (!SND_fn_bReadFileBlock(Block, (INT)Record->Size, Path, (INT)Record->Offset))
	{
		SndBreak(SND_ERR_FILE_READ, Text);
		SndFree(Block);
		return 0;
	}
	// Described as resident data; the caller's record stays as it was.
	SndSampleRecord Loaded = *Record;
	// The block holds just the bytes read from Offset onwards, so its start is the sample's data
	// and the offset is not added again.
	Loaded.Resident = 1;
	DescribeSample(&Loaded, Resource, Block);
	return 1;
}

void TSasRenderer::ReleaseSample(SndResource*, INT)
{
	// Nothing marks a sample as playing on this renderer: hardware voices
	// are stopped before their data goes.
}

INT TSasRenderer::PrepareHardwareSample(const SndSampleRecord* Record, SndResource* Resource, void* BankBlock, DWORD BankSize)
{
	if (!PrepareSample(Record, Resource, BankBlock, BankSize))
		return -1;
	// Success gives a running number and failure -1, unlike the 1 and 0 of PrepareSample.
	return PrepareCounter++;
}

INT TSasRenderer::Initialize(const SndFormat& Format)
{
	if (!TRenderer::Initialize(Format) || Format.Kind != SND_KIND_PCM)
		return 0;
	// 44100 frames a second, 2 channels of 2 bytes.
	ByteRate = 176400.0f;
	return 1;
}

void SND_fn_vPauseHwOutput()
{
	GOutputPaused.store(true);
}

void SND_fn_vResumeHwOutput()
{
	GOutputPaused.store(false);
}

INT SND_fn_bIsHwOutputPaused()
{
	return GOutputPaused.load() ? 1 : 0;
}
