/*
 * Decodes 4-bit ADPCM from the input tool into the 16-bit frames that GetData is asked for. After
 * its header the stream is a run of groups, each with one stored state per channel followed by
 * code blocks. Prepare and SetOutputFormat must come before the first GetData, which reads the
 * header and carries out a pending seek, since the seek's offsets depend on header fields. Decoded
 * frames beyond a request stay at the front of OutputBuffer, counted by Waiting, and go out first
 * in the next call.
 */
#include "sound/tumsa/data/SndAdpcm.h"
#include "sound/tumsa/base/SndError.h"
#include "sound/tumsa/base/SndMemory.h"
#include "sound/tumsa/data/SndAdpcmTables.h"

#include <climits>
#include <cstdio>
#include <cstring>

namespace
{
	DWORD Word(const BYTE* Bytes, INT Index)
	{
		DWORD W;
		memcpy(&W, Bytes + 4 * Index, 4);
		return W;
	}

	INT SignedWord(const BYTE* Bytes, INT Offset)
	{
		INT W;
		memcpy(&W, Bytes + Offset, 4);
		return W;
	}

	// A switched stream has brought data as well, so it counts as success; GetData passes the
	// switch on to its caller.
	bool Delivers(INT Result)
	{
		return Result == C_OK || Result == C_STREAM_SWITCHED;
	}

	constexpr INT MAX_CHANNELS = 6;
}

TAdpcm::~TAdpcm()
{
	SndFree(InputBuffer);
	SndFree(OutputBuffer);
	SndFree(Stash);
}

bool TAdpcm::Prepare()
{
	// Sized for the largest channel count ReadHeader accepts, so the states of a whole group fit
	// for any accepted stream.
	Stash = (BYTE*)SndMalloc(MAX_CHANNELS * SND_ADPCM_STATE_SIZE);
	return Stash != nullptr;
}

INT TAdpcm::SetOutputFormat(const SndFormat& Format)
{
	if (!TTool::SetOutputFormat(Format))
		return 0;
	BytesPerFrame = 2 * Format.Channels;
	return 1;
}

void TAdpcm::SetPos(SndFixed Time)
{
	// Back to the start because the header is read again. The jump itself waits for GetData, and
	// until then Skip holds the target frame.
	if (Input)
		Input->SetPosByte(0);
	SeekPending = true;
	Skip = Time > 0 ? FramesOf(Time) : 0;
	Position = Skip;
	HeaderRead = false;
	Waiting = 0;
	EndMark = false;
}

SndFixed TAdpcm::GetPos()
{
	if (State == SND_TOOL_FINISHED || (uint64_t)Position > (uint64_t)Header.Length * (uint64_t)BytesPerFrame)
		return SND_FINISHED_TIME;
	return TimeOf(Position);
}

// Clears the input link and the decoding progress but keeps the allocated buffers.
void TAdpcm::Reset()
{
	State = SND_TOOL_RUNNING;
	Input = nullptr;
	InputCount = 0;
	HeaderRead = false;
	Resync = false;
	TakePredictors = false;
	BlockIndex = 0;
	BlocksSinceGroup = 0;
	StashFill = 0;
	Position = 0;
	SeekPending = false;
	Skip = 0;
	Waiting = 0;
	EndMark = false;
}

INT TAdpcm::GetInputBlockSize()
{
	return 1153;
}

// Why is a printf format that must take an unsigned number and then a string, in that order. The
// tool is finished afterwards.
void TAdpcm::Refuse(const char* Why)
{
	char Name[64];
	SndDescriptionFileName(Description, Name, sizeof(Name));
	char Text[320];
	snprintf(Text, sizeof(Text), Why, (unsigned)SndDescriptionId(Description), Name);
	SndReportError(SND_ERR_FILE_READ, Text, SND_SEVERITY_ERROR);
	State = SND_TOOL_FINISHED;
}

INT TAdpcm::ReadHeader()
{
	BYTE Leading[SND_ADPCM_LEADING_BYTES];
	BYTE Bytes[SND_ADPCM_HEADER_SIZE];
	INT Got = 0;
	const INT First = ReadInput(SND_ADPCM_LEADING_BYTES, Leading, &Got);
	if (!Delivers(First) || Got < SND_ADPCM_LEADING_BYTES)
	{
		// A short delivery counts as the end of the stream, while a result such as
		// C_DATA_NOT_READY is passed on without finishing the tool.
		if (First == C_END_OF_STREAM || Delivers(First))
			State = SND_TOOL_FINISHED;
		return Delivers(First) ? C_END_OF_STREAM : First;
	}
	INT Second = ReadInput(SND_ADPCM_HEADER_SIZE, Bytes, &Got);
	if (!Delivers(Second) || Got < SND_ADPCM_HEADER_SIZE)
	{
		if (Second == C_END_OF_STREAM || Delivers(Second))
			State = SND_TOOL_FINISHED;
		return Delivers(Second) ? C_END_OF_STREAM : Second;
	}
	// A switch seen on the first read would otherwise be lost, as the second result is the one
	// returned.
	if (First == C_STREAM_SWITCHED)
		Second = C_STREAM_SWITCHED;

	FHeader H;
	// Fills the header as 12 words in a row from Version on, so the order of FHeader's fields must
	// match the stored order.
	DWORD* Fields = &H.Version;
	for (INT i = 0; i < 12; i++)
		Fields[i] = Word(Bytes, i);
	Header = H;
	if (H.Version != 8)
	{
		Refuse("ADPCM file used by ResId %x (file=%s) is too old.\n\n Please recompress the original wave file with Maravel");
		return C_FINISHED;
	}
	if (H.Channels != 1 && H.Channels != 2 && H.Channels != 4 && H.Channels != 6)
	{
		SndReportError(SND_ERR_INVALID_STATE, "Adpcm allows only sound files with 1, 2, 4 and 6 channels", SND_SEVERITY_ERROR);
		State = SND_TOOL_FINISHED;
		return C_FAILED;
	}
	if (H.Channels > 2 && (H.Variant != 1 || H.Word7 != 0))
	{
		SndReportError(SND_ERR_INVALID_STATE, "Only adpcm 4 Bits Separate work with sounds having more than 2 channels", SND_SEVERITY_ERROR);
		State = SND_TOOL_FINISHED;
		return C_FAILED;
	}
	// GetData divides by the group size and takes Blocks - 1, so zeros must be refused here.
	// Sample counts must be multiples of the channel count to give whole frames, and an even block
	// size fills whole bytes at two codes each.
	const DWORD S = H.BlockSamples;
	const bool Damaged = S == 0 || H.Group == 0 || H.Blocks == 0 || H.Bits != 4 || (S & 1) || S % H.Channels ||
		S > SND_ADPCM_MAX_BLOCK_SAMPLES || H.LastSamples > S || H.LastSamples % H.Channels ||
		(H.Channels <= 2 && (INT)H.Channels != OutputFormat.Channels);
	if (Damaged)
	{
		Refuse("ADPCM file used by ResId %x (file=%s) has a damaged header.");
		return C_FINISHED;
	}
	if (S != BufferSamples)
	{
		SndFree(InputBuffer);
		SndFree(OutputBuffer);
		InputBuffer = (BYTE*)SndMalloc(2 * S);
		// Room for S frames, which is the mono case; with more channels a block holds only S /
		// Channels frames.
		OutputBuffer = (SWORD*)SndMalloc((size_t)BytesPerFrame * S + 8);
		// After a failed allocation this is 0, which no accepted block size equals, so a later
		// header allocates again.
		BufferSamples = InputBuffer && OutputBuffer ? S : 0;
		if (!BufferSamples)
		{
			SndReportError(SND_ERR_MEMORY, "Memory Full", SND_SEVERITY_ERROR);
			State = SND_TOOL_FINISHED;
			return C_FINISHED;
		}
	}
	// The starting step index is 5 and the predictor 0; GetData replaces them with stored states
	// for variants 1 and 3 only.
	for (FChannelState& C : States)
		C = FChannelState{5, 0};
	HeaderRead = true;
	Resync = true;
	TakePredictors = false;
	BlockIndex = 0;
	// Counts as a full group, so that GetData reads the group's states before its first block.
	BlocksSinceGroup = H.Group;
	StashFill = 0;
	return Second;
}

// Decodes one block into OutputBuffer and returns its frames, limited to what the code bytes
// cover, so a short read gives fewer frames. The channel states carry on from block to block.
INT TAdpcm::DecodeBlock(const BYTE* Codes, INT Bytes, DWORD Samples)
{
	const INT OutChannels = OutputFormat.Channels;
	INT Frames = (INT)(Samples / Header.Channels);
	SWORD* Out = OutputBuffer;
	if (Header.Channels == 1)
	{
		if (Frames > 2 * Bytes)
			Frames = 2 * Bytes;
		INT P = States[0].Predictor, I = States[0].Index;
		for (INT f = 0; f < Frames; f++)
		{
			// Two frames share a byte, the earlier one in the high four bits. The single channel
			// is copied to each output channel.
			const BYTE B = Codes[f >> 1];
			const SWORD V = (SWORD)SndBlockDecodeNibble(f & 1 ? B & 15 : B >> 4, P, I);
			for (INT c = 0; c < OutChannels; c++)
				Out[f * OutChannels + c] = V;
		}
		States[0] = {I, P};
	}
	else
	{
		// One byte holds one frame of a channel pair, the first channel in the high bits. With 4
		// channels, 1000 samples are 250 frames and the first 250 bytes are decoded; the other
		// pair's codes are left out.
		if (Frames > Bytes)
			Frames = Bytes;
		INT P0 = States[0].Predictor, I0 = States[0].Index, P1 = States[1].Predictor, I1 = States[1].Index;
		for (INT f = 0; f < Frames; f++)
		{
			const SWORD L = (SWORD)SndBlockDecodeNibble(Codes[f] >> 4, P0, I0);
			const SWORD R = (SWORD)SndBlockDecodeNibble(Codes[f] & 15, P1, I1);
			Out[f * OutChannels] = L;
			if (OutChannels == 2)
				Out[f * OutChannels + 1] = R;
		}
		States[0] = {I0, P0};
		States[1] = {I1, P1};
	}
	return Frames;
}

INT TAdpcm::GetData(SndRequest& Request, INT* OutFrames, TTool*)
{
	*OutFrames = 0;
	if (State == SND_TOOL_FINISHED)
		return C_FINISHED;
	if (State == SND_TOOL_PAUSED)
		return C_PAUSED;
	const INT N = Request.Count;
	if (N <= 0)
		return C_OK;
	SWORD* Out = (SWORD*)Request.Data;
	const INT OutChannels = OutputFormat.Channels;
	bool Switched = false;

	if (!HeaderRead)
	{
		const INT Result = ReadHeader();
		if (!Delivers(Result))
			return Result;
		Switched = Result == C_STREAM_SWITCHED;
	}
	const INT FrameBlock = FramesPerBlock();
	if (SeekPending)
	{
		// States are stored at group starts only, so the seek goes to the start of the target's
		// group. With 1000 frames per block and 10 blocks per group, frame 25300 is in block 25
		// and group 2; reading resumes at block 20 with 5300 frames left to skip.
		DWORD Target = (DWORD)Skip / (DWORD)FrameBlock;
		// A target past the end becomes the last block; the rest of Skip then swallows its frames
		// and the stream ends.
		if (Target >= Header.Blocks)
			Target = Header.Blocks - 1;
		const DWORD Group = Target / Header.Group;
		const uint64_t GroupBytes = (uint64_t)Header.Channels * SND_ADPCM_STATE_SIZE + (uint64_t)Header.Group * BlockBytes(Header.BlockSamples);
		const uint64_t Offset = SND_ADPCM_LEADING_BYTES + SND_ADPCM_HEADER_SIZE + Group * GroupBytes;
		if (Input)
			Input->SetPosByte(Offset > INT_MAX ? INT_MAX : (INT)Offset);
		BlockIndex = Group * Header.Group;
		BlocksSinceGroup = Header.Group;
		Resync = true;
		StashFill = 0;
		Skip -= (INT)(BlockIndex * (DWORD)FrameBlock);
		Waiting = 0;
		SeekPending = false;
	}

	INT Copied = 0;
	if (Waiting)
	{
		const INT Take = Waiting < N ? Waiting : N;
		memcpy(Out, OutputBuffer, (size_t)Take * BytesPerFrame);
		// The remaining frames move to the front, where the next call expects them; the ranges can
		// overlap, hence memmove.
		memmove(OutputBuffer, OutputBuffer + Take * OutChannels, (size_t)(Waiting - Take) * BytesPerFrame);
		Waiting -= Take;
		Copied = Take;
		// The last block was decoded in an earlier call, so the end is reported together with its
		// final frames. Callers must use the frame count with this result too.
		if (Waiting == 0 && EndMark)
		{
			State = SND_TOOL_FINISHED;
			Position += Copied;
			*OutFrames = Copied;
			return C_END_OF_STREAM;
		}
		if (Copied == N)
		{
			Position += Copied;
			*OutFrames = Copied;
			return Switched ? C_STREAM_SWITCHED : C_OK;
		}
	}

	INT Last = C_OK;
	while (Copied < N && State != SND_TOOL_FINISHED)
	{
		if (BlockIndex >= Header.Blocks)
		{
			State = SND_TOOL_FINISHED;
			break;
		}
		if (BlocksSinceGroup == Header.Group)
		{
			const INT GroupSize = (INT)Header.Channels * SND_ADPCM_STATE_SIZE;
			INT Got = 0;
			const INT Result = ReadInput(GroupSize - StashFill, Stash + StashFill, &Got);
			StashFill += Got;
			if (Result == C_END_OF_STREAM || (Delivers(Result) && StashFill < GroupSize))
			{
				State = SND_TOOL_FINISHED;
				break;
			}
			if (!Delivers(Result))
			{
				// Kept in the stash: the next call asks for the rest.
				if (Result != C_DATA_NOT_READY)
					State = SND_TOOL_FINISHED;
				Position += Copied;
				*OutFrames = Copied;
				// Frames already copied are delivered first with C_OK; the failed read's result is
				// returned only when there are none.
				return Copied ? C_OK : Result;
			}
			Switched |= Result == C_STREAM_SWITCHED;
			// Stored states are loaded only after a header or a seek. At later group starts they
			// are read just to move past them, and decoding goes on with its running states.
			if (Resync)
			{
				if (Header.Variant == 1 || Header.Variant == 3)
				{
					// DecodeBlock uses two channel states at most, so those of further channels
					// are not loaded.
					const INT Kept = Header.Channels < 2 ? (INT)Header.Channels : 2;
					for (INT c = 0; c < Kept; c++)
					{
						const BYTE* Stored = Stash + c * SND_ADPCM_STATE_SIZE;
						States[c].Index = SndClampStepIndex(SignedWord(Stored, 4));
						States[c].Predictor = SndClampSample(SignedWord(Stored, 8));
					}
				}
				// The stream's first frame is the stored predictor itself.
				TakePredictors = BlockIndex == 0;
				// Saved now, because decoding the block changes the predictors before the first
				// frame is overwritten.
				Remembered[0] = States[0].Predictor;
				Remembered[1] = States[1].Predictor;
				Resync = false;
			}
			BlocksSinceGroup = 0;
			StashFill = 0;
		}
		BlocksSinceGroup++;
		BlockIndex++;
		const bool LastBlock = BlockIndex == Header.Blocks;
		const DWORD Samples = LastBlock ? Header.LastSamples : Header.BlockSamples;
		INT Got = 0;
		const INT Result = ReadInput((INT)BlockBytes(Samples), InputBuffer, &Got);
		if (!Delivers(Result) && Result != C_END_OF_STREAM)
		{
			// Both counters step back so that the next call asks for this same block again.
			BlocksSinceGroup--;
			BlockIndex--;
			if (Result != C_DATA_NOT_READY)
				State = SND_TOOL_FINISHED;
			Position += Copied;
			*OutFrames = Copied;
			return Copied ? C_OK : Result;
		}
		Last = Result;
		Switched |= Result == C_STREAM_SWITCHED;
		// Half a byte per sample, rounded up: 7 samples take 4 bytes. Bytes read beyond the codes
		// are not decoded.
		const INT CodeBytes = Got < (INT)(Samples / 2 + (Samples & 1)) ? Got : (INT)(Samples / 2 + (Samples & 1));
		const INT Frames = DecodeBlock(InputBuffer, CodeBytes, Samples);
		if (TakePredictors && Frames > 0)
		{
			for (INT c = 0; c < OutChannels; c++)
				OutputBuffer[c] = (SWORD)Remembered[c < (INT)Header.Channels ? c : 0];
			TakePredictors = false;
		}
		// Skipped frames still have to be decoded, as each sample builds on the state left by the
		// one before.
		if (Skip >= Frames)
		{
			Skip -= Frames;
		}
		else
		{
			// With 1000 frames decoded, 300 to skip and 512 wanted, 700 are available, 512 are
			// copied and 188 wait at the front of OutputBuffer.
			const INT Available = Frames - Skip;
			const INT Take = Available < N - Copied ? Available : N - Copied;
			memcpy(Out + Copied * OutChannels, OutputBuffer + Skip * OutChannels, (size_t)Take * BytesPerFrame);
			Waiting = Available - Take;
			memmove(OutputBuffer, OutputBuffer + (Skip + Take) * OutChannels, (size_t)Waiting * BytesPerFrame);
			Copied += Take;
			Skip = 0;
		}
		if (Result == C_END_OF_STREAM || LastBlock)
		{
			if (Waiting > 0)
			{
				// The end is held back while frames wait, so this call returns success and a later
				// one reports the end.
				EndMark = true;
				Last = C_OK;
			}
			else
			{
				State = SND_TOOL_FINISHED;
			}
			break;
		}
	}
	Position += Copied;
	*OutFrames = Copied;
	// When the last frames fit the request exactly, they go out in the same call that reports the
	// end.
	if (State == SND_TOOL_FINISHED || Copied == 0 || Last == C_END_OF_STREAM)
	{
		State = SND_TOOL_FINISHED;
		return C_END_OF_STREAM;
	}
	return Switched ? C_STREAM_SWITCHED : Last;
}
