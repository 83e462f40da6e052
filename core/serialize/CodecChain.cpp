#include "core/serialize/ByteArrayReader.h"
#include "core/serialize/Codec.h"

INT CodecDecodeLimit = 16 * 1024 * 1024;

FCodecChain::~FCodecChain()
{
	for (INT i = 0; i < Codecs.Num; i++)
		EngineDelete(Codecs[i]);
	Codecs.Empty();
}

bool FCodecChain::Encode(FArchive& In, FArchive& Out)
{
	Run(In, Out, true);
	return false;
}

bool FCodecChain::Decode(FArchive& In, FArchive& Out)
{
	return Run(In, Out, false);
}

// Swaps the storage of two byte arrays.
static void SwapBytes(TArray<BYTE>& A, TArray<BYTE>& B)
{
	void* Data = A.Data;
	INT Num = A.Num, Max = A.Max;
	A.Data = B.Data;
	A.Num = B.Num;
	A.Max = B.Max;
	B.Data = Data;
	B.Num = Num;
	B.Max = Max;
}

bool FCodecChain::Run(FArchive& In, FArchive& Out, bool Encoding)
{
	TArray<BYTE> Previous; // what the last step wrote
	TArray<BYTE> Current;  // what this step writes
	for (INT Step = 0; Step < Codecs.Num; Step++)
	{
		FCodec* Codec = Codecs[Encoding ? Step : Codecs.Num - 1 - Step];
		const bool IsFirst = Step == 0;
		const bool IsLast = Step == Codecs.Num - 1;
		FByteArrayReader Reader(Previous);
		FByteArrayWriter Writer(Current);
		FArchive& StepIn = IsFirst ? In : (FArchive&)Reader;
		FArchive& StepOut = IsLast ? Out : (FArchive&)Writer;
		bool Ok = Encoding ? (Codec->Encode(StepIn, StepOut), true) : Codec->Decode(StepIn, StepOut);
		if (!Ok || StepIn.IsError || StepOut.IsError)
		{
			Out.IsError = 1;
			return false;
		}
		// The bytes written feed the next step; the old input is emptied and
		// its storage kept for the next writer.
		SwapBytes(Previous, Current);
		Current.Num = 0;
	}
	return true;
}

FCodecChain* NewDownloadCodecChain()
{
	FCodecChain* Chain = new (EC_EngineNew) FCodecChain;
	Chain->AddCodec(new (EC_EngineNew) FRunLengthCodec);
	Chain->AddCodec(new (EC_EngineNew) FBlockSortCodec);
	Chain->AddCodec(new (EC_EngineNew) FMoveToFrontCodec);
	Chain->AddCodec(new (EC_EngineNew) FRunLengthCodec);
	Chain->AddCodec(new (EC_EngineNew) FHuffmanCodec);
	return Chain;
}
