/*
 * Builds decoders and turns the coded bytes pulled from a single attached input into 16-bit
 * frames. Create_TDecoder makes the object, stores the description, sets the output format and
 * prepares buffers for the types that need them; an input is attached separately. A GetData call
 * then pulls through ReadInput, which bounds the count the input reports. The PCM decoder hands
 * the bytes straight on, while the IMA decoder carries header, predictor and held-sample state
 * from call to call, so its input has to be read in stream order.
 */
#include "sound/tumsa/data/SndDecoder.h"
#include "sound/tumsa/base/SndCounters.h"
#include "sound/tumsa/base/SndError.h"
#include "sound/tumsa/base/SndMemory.h"
#include "sound/tumsa/data/SndAdpcm.h"
#include "sound/tumsa/data/SndAdpcmTables.h"
#include "sound/tumsa/data/SndAtrac3Plus.h"
#include "sound/tumsa/manager/SndManager.h"

#include <cstdio>
#include <cstring>

namespace
{
	// Copies the word out with memcpy, so the record needs no particular alignment.
	DWORD Word(const void* Record, INT Offset)
	{
		DWORD W;
		memcpy(&W, (const BYTE*)Record + Offset, 4);
		return W;
	}

	// Make stores this instance in the object, so DestroyDecoder can delete a decoder without
	// knowing its concrete type.
	template<class T>
	void DeleteAs(TDecoder*& Decoder)
	{
		delete static_cast<T*>(Decoder);
		Decoder = nullptr;
	}

	template<class T>
	T* Make()
	{
		T* Decoder = new T();
		if (Decoder)
			Decoder->Deleter = &DeleteAs<T>;
		return Decoder;
	}
}

DWORD SndDescriptionId(const void* Description)
{
	return Description ? Word(Description, 0) : 0;
}

void SndDescriptionFileName(const void* Description, char* Out, INT Size)
{
	if (Size <= 0)
		return;
	// Written first, so that each early return below leaves a terminated text in Out.
	snprintf(Out, (size_t)Size, "unknown");
	if (!Description)
		return;
	const DWORD Kind = Word(Description, 4);
	// Offset of the word that flags a name. For kind 1 the name starts at 56 + 4 = 60 and has 148
	// - 60 = 88 bytes of room; for kind 6 it starts at 40 and has 108.
	const INT Flag = Kind == 1 ? 56 : Kind == 6 ? 36
												: -1;
	if (Flag < 0 || Word(Description, Flag) == 0)
		return;
	// The name runs to its terminator or to the record's end.
	const char* Name = (const char*)Description + Flag + 4;
	const INT Room = SND_DESCRIPTION_SIZE - (Flag + 4);
	INT Length = 0;
	while (Length < Room && Length < Size - 1 && Name[Length])
		Length++;
	memcpy(Out, Name, (size_t)Length);
	Out[Length] = 0;
}

INT TDecoder::AttachInput(TTool* NewInput)
{
	return AttachSingleInput(Input, NewInput, true);
}

INT TDecoder::ReplaceInput(TTool* NewInput, INT Id)
{
	return ReplaceSingleInput(Input, NewInput, Id);
}

INT TDecoder::DetachInput(INT Id)
{
	return DetachSingleInput(Input, Id);
}

INT TDecoder::IsInputFormatSupported(const SndFormat& Format)
{
	return Format.Kind == SND_KIND_CODED;
}

INT TDecoder::GetPosByte()
{
	return SND_NO_TIME;
}

// The count is clamped to 0..Bytes, so callers can use it as a bound on their buffer whatever the
// input reports. The input's result code is passed on unchanged, and bytes may have arrived even
// when it is not C_OK.
INT TDecoder::ReadInput(INT Bytes, void* Out, INT* Delivered)
{
	*Delivered = 0;
	if (!Input)
		return C_FAILED;
	SndRequest Request = {Bytes, Out};
	INT Got = 0;
	const INT Result = Input->GetDataByte(Request, &Got, this);
	*Delivered = Got < 0 ? 0 : Got > Bytes ? Bytes
										   : Got;
	return Result;
}

// Time is 16.16 seconds, so 0x8000 (half a second) at a rate of 44100 gives 22050 frames.
INT TDecoder::FramesOf(SndFixed Time) const
{
	return SND_fn_xMul(Time, OutputFormat.Rate);
}

SndFixed TDecoder::TimeOf(INT Frames) const
{
	return SND_fn_xDivFloat(Frames, OutputFormat.Rate);
}

void TDecoder::ReportWithId(INT Code, const char* Format)
{
	char Text[200];
	snprintf(Text, sizeof(Text), Format, (unsigned)SndDescriptionId(Description));
	SndReportError(Code, Text, SND_SEVERITY_ERROR);
}

INT Create_TDecoder(TDecoder** Out, const SndFormat& Format, INT Type, const void* Description)
{
	TDecoder* Decoder = nullptr;
	switch (Type)
	{
	case SND_DECODER_PCM:
		Decoder = Make<TPcm>();
		break;
	case SND_DECODER_ADPCM:
		Decoder = Make<TAdpcm>();
		break;
	case SND_DECODER_IMA_ADPCM:
		Decoder = Make<TImaAdpcm>();
		break;
	// Fails without a report, unlike a type that is not in the list.
	case SND_DECODER_NONE:
		return -1;
	case SND_DECODER_ATRAC3PLUS:
	{
		// Its own limits and buffers: a fourth is refused without a report.
		TAtrac3Plus* Atrac = TAtrac3Plus::Make(Format, Description);
		if (!Atrac)
			return -1;
		// This type comes from its own factory instead of Make<T>, so the deleter is set here;
		// DestroyDecoder does nothing for a decoder that has none.
		Atrac->Deleter = &DeleteAs<TAtrac3Plus>;
		*Out = Atrac;
		SndCount(GSndPlayCounters.Decoders[SND_DECODER_ATRAC3PLUS]);
		return 0;
	}
	default:
		SndReportError(SND_ERR_INVALID_TYPE, "Create_TDecoder : Invalid decoder type", SND_SEVERITY_ERROR);
		return -1;
	}
	if (!Decoder)
		return -1;
	// Stored before the steps below, so that a message sent through ReportWithId can already name
	// the resource.
	Decoder->Description = Description;
	bool Ready = Decoder->SetOutputFormat(Format) != 0;
	// A starting size: (1024 << 1) / 4 = 512 bytes for mono, (1024 << 2) / 4 = 1024 for stereo.
	// GetData grows the buffer when a request wants more.
	if (Ready && Type == SND_DECODER_IMA_ADPCM)
		Ready = static_cast<TImaAdpcm*>(Decoder)->AllocateBuffer((1024 << Format.Channels) / 4);
	if (Ready && Type == SND_DECODER_ADPCM)
		Ready = static_cast<TAdpcm*>(Decoder)->Prepare();
	if (!Ready)
	{
		// *Out has not been written yet, so on failure the caller's pointer keeps its old value.
		DestroyDecoder(Decoder);
		return -1;
	}
	*Out = Decoder;
	SndCount(GSndPlayCounters.Decoders[Type]);
	return 0;
}

void DestroyDecoder(TDecoder*& Decoder)
{
	if (Decoder && Decoder->Deleter)
		Decoder->Deleter(Decoder);
}

// --- TPcm

INT TPcm::IsOutputFormatSupported(const SndFormat& Format)
{
	return TTool::IsOutputFormatSupported(Format) && Format.Bits == 16;
}

INT TPcm::SetOutputFormat(const SndFormat& Format)
{
	if (!TTool::SetOutputFormat(Format))
		return 0;
	// A frame takes 2 * Channels bytes, which for one or two channels equals 1 << Channels: 2 for
	// mono, 4 for stereo. Shifting by the channel count therefore converts between frames and
	// bytes.
	ChannelShift = Format.Channels;
	return 1;
}

void TPcm::SetPos(SndFixed Time)
{
	// Whole frames are shifted into bytes, so the input is always asked for a frame boundary.
	if (Input)
		Input->SetPosByte(FramesOf(Time) << ChannelShift);
}

SndFixed TPcm::GetPos()
{
	if (State == SND_TOOL_FINISHED || !Input)
		return SND_FINISHED_TIME;
	const INT Bytes = Input->GetPosByte();
	// A negative answer is a marker rather than a byte count and is passed on unscaled.
	return Bytes < 0 ? Bytes : TimeOf(Bytes >> ChannelShift);
}

INT TPcm::GetData(SndRequest& Request, INT* OutFrames, TTool*)
{
	*OutFrames = 0;
	if (State == SND_TOOL_FINISHED)
		return C_FINISHED;
	if (State == SND_TOOL_PAUSED)
		return C_PAUSED;
	if (Request.Count <= 0)
		return C_OK;
	INT Bytes = 0;
	const INT Result = ReadInput(Request.Count << ChannelShift, Request.Data, &Bytes);
	*OutFrames = Bytes >> ChannelShift;
	return Result;
}

INT TPcm::GetInputBlockSize()
{
	return FramesOf(CSndManager::GetOutputLatency()) * OutputFormat.Channels * 2;
}

// --- TImaAdpcm

TImaAdpcm::~TImaAdpcm()
{
	if (Buffer)
		SndFreeAligned(Buffer, 16);
}

bool TImaAdpcm::AllocateBuffer(INT Bytes)
{
	// The buffer never shrinks, so a request that fits the present capacity costs no allocation.
	if (Bytes <= Capacity && Buffer)
		return true;
	BYTE* Grown = (BYTE*)SndReallocAligned(Buffer, (size_t)Bytes, 16);
	Buffer = Grown;
	Capacity = Grown ? Bytes : 0;
	return Grown != nullptr;
}

INT TImaAdpcm::SetOutputFormat(const SndFormat& Format)
{
	if (!TTool::SetOutputFormat(Format))
		return 0;
	ChannelShift = Format.Channels;
	Stereo = Format.Channels != 1;
	return 1;
}

SndFixed TImaAdpcm::GetPos()
{
	return State == SND_TOOL_FINISHED ? SND_FINISHED_TIME : TimeOf(Position);
}

// Readies the decoder for a new stream. The input link is dropped, so one has to be attached
// again, and the next bytes read must begin with a header. The buffer and the output format stay.
void TImaAdpcm::Reset()
{
	State = SND_TOOL_RUNNING;
	Input = nullptr;
	InputCount = 0;
	Position = 0;
	Held = false;
	HeaderRead = false;
	EndPending = false;
	LeadingLeft = LEADING_FRAMES;
}

INT TImaAdpcm::GetInputBlockSize()
{
	// A code takes 4 bits where a PCM sample takes 16, hence a quarter of the PCM size; the added
	// byte covers what the division cuts off.
	return (FramesOf(CSndManager::GetOutputLatency()) * OutputFormat.Channels * 2) / 4 + 1;
}

void TImaAdpcm::PutFrame(SWORD* Out, INT& Frames, SWORD Value)
{
	for (INT c = 0; c < OutputFormat.Channels; c++)
		Out[Frames * OutputFormat.Channels + c] = Value;
	Frames++;
}

// Works on int copies of the predictor and step index and stores them back afterwards, because
// each nibble is decoded relative to the one before it, across bytes and across requests.
void TImaAdpcm::DecodeByte(BYTE Code, SWORD* Out, INT& Frames)
{
	INT P0 = Predictor[0], I0 = StepIndex[0];
	if (!Stereo)
	{
		Out[Frames++] = (SWORD)SndImaDecodeNibble(Code >> 4, P0, I0);
		Out[Frames++] = (SWORD)SndImaDecodeNibble(Code & 15, P0, I0);
	}
	else
	{
		INT P1 = Predictor[1], I1 = StepIndex[1];
		Out[Frames * 2] = (SWORD)SndImaDecodeNibble(Code >> 4, P0, I0);
		Out[Frames * 2 + 1] = (SWORD)SndImaDecodeNibble(Code & 15, P1, I1);
		Frames++;
		Predictor[1] = (SWORD)P1;
		StepIndex[1] = (SBYTE)I1;
	}
	Predictor[0] = (SWORD)P0;
	StepIndex[0] = (SBYTE)I0;
}

// A pending tail is paid out first, without reading. Otherwise the exact byte count for the
// request is worked out, read in one go and unpacked in stream order: header, leading frames, held
// sample, codes and, at the end of the stream, the tail.
INT TImaAdpcm::GetData(SndRequest& Request, INT* OutFrames, TTool*)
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
	INT Frames = 0;

	// The stream ended in an earlier call that had no room for the held or final sample; State was
	// put back to running so that this call could deliver them.
	if (EndPending)
	{
		if (Held)
		{
			PutFrame(Out, Frames, HeldSample);
			Held = false;
		}
		if (FinalFlagged())
		{
			// With a count of 1 the held sample fills the request. EndPending stays set, and the
			// next call delivers the final sample.
			if (Frames >= N)
			{
				Position += Frames;
				*OutFrames = Frames;
				return C_OK;
			}
			PutFrame(Out, Frames, FinalSample());
		}
		State = SND_TOOL_FINISHED;
		EndPending = false;
		Position += Frames;
		*OutFrames = Frames;
		return C_END_OF_STREAM;
	}

	// Frames that must come from codes. A first mono request of 101 frames takes 10 leading ones
	// and needs 91 decoded, rounded up to 92: 28 + 20 + 46 = 94 bytes. A second request of 101
	// starts with the held sample, so it decodes 100 frames from 50 bytes.
	INT Decode = N - LeadingLeft - (Held ? 1 : 0);
	if (Decode < 0)
		Decode = 0;
	const bool HoldLast = !Stereo && (Decode & 1);
	const INT Coded = HoldLast ? Decode + 1 : Decode;
	const INT Leading = LeadingLeft < N ? LeadingLeft : N;
	const INT HeaderBytes = HeaderRead ? 0 : HEADER_SIZE;
	const INT LeadingBytes = Leading << ChannelShift;
	const INT CodeBytes = (Coded << ChannelShift) >> 2;
	const INT Wanted = HeaderBytes + LeadingBytes + CodeBytes;
	if (!AllocateBuffer(Wanted))
	{
		SndReportError(SND_ERR_MEMORY, "IMA input buffer is not valid.", SND_SEVERITY_ERROR);
		State = SND_TOOL_FINISHED;
		return C_FAILED;
	}
	INT Got = 0;
	// Wanted is 0 when the held sample alone fills the request; the input is then not asked at
	// all.
	const INT Result = Wanted ? ReadInput(Wanted, Buffer, &Got) : C_OK;
	// Returned before the header, the predictors or the held sample are touched, so the request
	// can simply be repeated later.
	if (Result == C_DATA_NOT_READY)
		return Result;
	if (Result != C_OK && Result != C_END_OF_STREAM && Result != C_STREAM_SWITCHED)
	{
		State = SND_TOOL_FINISHED;
		return Result;
	}
	// The bytes that came with the end are still decoded below, and the tail step may set State
	// back to running.
	if (Result == C_END_OF_STREAM)
		State = SND_TOOL_FINISHED;

	INT At = 0;
	if (!HeaderRead)
	{
		if (Got < HEADER_SIZE)
		{
			// Not even a header: the data ended.
			State = SND_TOOL_FINISHED;
			return C_END_OF_STREAM;
		}
		// Kept in the object because the final-sample fields are needed at the end of the stream,
		// after later reads have overwritten Buffer.
		memcpy(Header, Buffer, HEADER_SIZE);
		if (Header[0] != 5)
		{
			ReportWithId(SND_ERR_FAILED, "TImaAdpcm: IMA-ADPCM version seems to be too old (res id 0x%x).");
			State = SND_TOOL_FINISHED;
			return C_FAILED;
		}
		// The flag must be 0 or 1 and agree with the output format, since the channel count
		// decides how a code byte is split.
		if ((Header[12] == 1) != Stereo || Header[12] > 1)
		{
			ReportWithId(SND_ERR_FAILED, "TImaAdpcm: Incoherency in IMA-ADPCM resource header (res id 0x%x).");
			State = SND_TOOL_FINISHED;
			return C_FAILED;
		}
		// Both slots are filled even for mono, where DecodeByte uses only the first. The step
		// index comes from the stream, so it is clamped before decoding relies on it.
		for (INT c = 0; c < 2; c++)
		{
			Predictor[c] = (SWORD)(Header[16 + 4 * c] | (Header[17 + 4 * c] << 8));
			StepIndex[c] = (SBYTE)SndClampStepIndex((SBYTE)Header[18 + 4 * c]);
		}
		HeaderRead = true;
		At = HEADER_SIZE;
	}

	// The leading frames, as many as arrived.
	const INT LeadingGot = (Got - At) >> ChannelShift < Leading ? (Got - At) >> ChannelShift : Leading;
	memcpy(Out, Buffer + At, (size_t)(LeadingGot << ChannelShift));
	Frames += LeadingGot;
	LeadingLeft -= LeadingGot;
	// Moves on by the bytes asked for, not those that came. After a short read At can pass Got;
	// Codes then comes out negative and is set to 0.
	At += LeadingBytes;

	if (Held)
	{
		PutFrame(Out, Frames, HeldSample);
		Held = false;
	}
	INT Codes = Got - At;
	if (Codes < 0)
		Codes = 0;
	// The last byte of an odd mono request holds one sample more than Out has room for. For 91
	// samples, 45 of the 46 bytes give 90, and the last is decoded into Pair: one sample goes out,
	// one is held. After a short read at least one byte is missing, so two samples from each byte
	// still fit.
	const bool KeepApart = HoldLast && Codes == CodeBytes && Codes > 0;
	const INT Whole = KeepApart ? Codes - 1 : Codes;
	for (INT i = 0; i < Whole; i++)
		DecodeByte(Buffer[At + i], Out, Frames);
	if (KeepApart)
	{
		SWORD Pair[2];
		INT Two = 0;
		DecodeByte(Buffer[At + Whole], Pair, Two);
		Out[Frames++] = Pair[0];
		HeldSample = Pair[1];
		Held = true;
	}

	INT Answer = Result;
	// The held sample belongs to the codes and so goes before the final one. If either finds no
	// room, the caller gets C_OK instead of the end, so that it asks again and reaches the
	// EndPending branch.
	if (Result == C_END_OF_STREAM)
	{
		if (Held && Frames < N)
		{
			PutFrame(Out, Frames, HeldSample);
			Held = false;
		}
		if (!Held && FinalFlagged() && Frames < N)
		{
			PutFrame(Out, Frames, FinalSample());
		}
		else if (Held || FinalFlagged())
		{
			State = SND_TOOL_RUNNING;
			EndPending = true;
			Answer = C_OK;
		}
	}
	// Counts frames handed out, so a held sample counts in the call that delivers it, not in the
	// one that decoded it.
	Position += Frames;
	*OutFrames = Frames;
	return Answer;
}
