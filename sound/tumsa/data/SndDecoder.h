#pragma once
#include "core/base/Types.h"
#include "sound/tumsa/tools/SndTool.h"

// Decoders: the head of a decoder chain, turning the coded bytes that their
// one input (a data source, kind 2) delivers into 16-bit PCM frames.
//
// Types: 1 TPcm (16-bit little-endian PCM), 2 TAdpcm (the engine's block
// ADPCM, SndAdpcm.h), 3 TImaAdpcm (below), 4 none, 5 TAtrac3Plus
// (SndAtrac3Plus.h; a fourth one at a time is refused without a report).
//
// Every decoder keeps the resource description of its sound (148 bytes as
// a bank holds it: word 0 the resource id, word 1 the kind; for kind 1 a
// word at byte 56 telling that a file name follows from byte 60, for kind 6
// the same at 36 and 40) for its messages. The coded data is untrusted:
// headers are checked before anything is sized from them, and a decoder
// that meets bad data reports, finishes (state 2) and stays so until Reset.
// Times are 16.16 seconds; SND_FINISHED_TIME is "no position". One chain
// pulls a decoder at a time; no lock.

enum : INT
{
	SND_DECODER_PCM = 1,
	SND_DECODER_ADPCM = 2,
	SND_DECODER_IMA_ADPCM = 3,
	SND_DECODER_NONE = 4,
	SND_DECODER_ATRAC3PLUS = 5,
};

// The resource id of a description (0 for none), and its file name into
// Out ("unknown" when it carries none), cut at the record's end.
DWORD SndDescriptionId(const void* Description);
void SndDescriptionFileName(const void* Description, char* Out, INT Size);
constexpr INT SND_DESCRIPTION_SIZE = 148;

class TDecoder : public TTool
{
public:
	typedef void (*FDeleter)(TDecoder*& Decoder);

	// One input: -1 when one is attached already or its format is not
	// coded bytes; else 0.
	INT AttachInput(TTool* Input) override;
	// Detaches Id's input and attaches the new one; 0 (the old one kept)
	// when either step fails, else 1.
	INT ReplaceInput(TTool* Input, INT Id) override;
	INT DetachInput(INT Id) override;
	INT IsInputFormatSupported(const SndFormat& Format) override;
	INT GetPosByte() override;
	// The input's bytes one frame of output takes.
	virtual INT GetInputBlockSize() = 0;

	const void* Description = nullptr;
	FDeleter Deleter = nullptr;

protected:
	TTool* Input = nullptr;
	// The bytes the input delivered into Out, its answer returned.
	INT ReadInput(INT Bytes, void* Out, INT* Delivered);
	// Frames of a time at the output's rate, and the time of frames.
	INT FramesOf(SndFixed Time) const;
	SndFixed TimeOf(INT Frames) const;
	// A report naming the resource: Format takes the id (%x) first.
	void ReportWithId(INT Code, const char* Format);
};

// Builds a decoder of the type for the description with the output
// format; 0 with *Out set, or -1 (a type outside 1..5 reports code 24).
INT Create_TDecoder(TDecoder** Out, const SndFormat& Format, INT Type, const void* Description);
// Through the decoder's own deleter; the pointer becomes null.
void DestroyDecoder(TDecoder*& Decoder);

// 16-bit PCM of one or two channels, passed through in bytes.
class TPcm : public TDecoder
{
public:
	INT IsOutputFormatSupported(const SndFormat& Format) override;
	INT SetOutputFormat(const SndFormat& Format) override;
	void SetPos(SndFixed Time) override;
	SndFixed GetPos() override;
	INT GetData(SndRequest& Request, INT* OutFrames, TTool* Caller) override;
	INT GetInputBlockSize() override;

private:
	INT ChannelShift = 1;
};

// IMA-ADPCM: a 28-byte header (version 5 at byte 0, the stereo flag at 12,
// each channel's int16 predictor and int8 step index at 16 and 20, the
// final-sample flag at 24 and the final sample at 26), the first 10 frames
// as plain PCM, then the codes, two per byte (mono: the high nibble first;
// stereo: one frame a byte, the high nibble left). A request reads exactly
// the bytes its frames need; an odd mono request decodes one sample more
// and holds it for the next request.
class TImaAdpcm : public TDecoder
{
public:
	~TImaAdpcm() override;
	INT SetOutputFormat(const SndFormat& Format) override;
	SndFixed GetPos() override;
	INT GetData(SndRequest& Request, INT* OutFrames, TTool* Caller) override;
	void Reset() override;
	INT GetInputBlockSize() override;
	// The input buffer; null when it cannot be had.
	bool AllocateBuffer(INT Bytes);

	static constexpr INT HEADER_SIZE = 28;
	static constexpr INT LEADING_FRAMES = 10;

private:
	INT ChannelShift = 1;
	INT Position = 0;
	INT LeadingLeft = LEADING_FRAMES;
	BYTE* Buffer = nullptr;
	INT Capacity = 0;
	SWORD Predictor[2] = {};
	SBYTE StepIndex[2] = {};
	bool Stereo = false;
	BYTE Header[HEADER_SIZE] = {};
	bool Held = false;
	SWORD HeldSample = 0;
	bool HeaderRead = false;
	bool EndPending = false;

	// Writes the final sample (every channel of one frame) when flagged.
	bool FinalFlagged() const { return Header[24] == 1; }
	SWORD FinalSample() const { return (SWORD)(Header[26] | (Header[27] << 8)); }
	void PutFrame(SWORD* Out, INT& Frames, SWORD Value);
	void DecodeByte(BYTE Code, SWORD* Out, INT& Frames);
};
