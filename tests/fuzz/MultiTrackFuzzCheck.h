#pragma once
// The checks the multitrack fuzz target runs on one input; the corpus
// replay test runs the same ones. An input is a byte giving the track count
// (2 to 8, from its low three bits), a seed for the request sizes and the
// order of the readers, then the MultiTrack stream. The stream is routed
// from a source over its bytes to that many registered readers asking for
// 1 to 3,000 bytes at a time: every answer is a read result, no request
// gets more bytes than it asked for, and the routing ends.
#include "sound/tumsa/base/SndMemory.h"
#include "sound/tumsa/voices/SndTrackRouter.h"

#include <cstdint>
#include <cstring>
#include <vector>

namespace MultiTrackFuzz
{
	class TBytes : public TTool
	{
	public:
		const uint8_t* Data;
		size_t Size, Position = 0;
		TBytes(const uint8_t* D, size_t S) : Data(D),
											 Size(S) { OutputFormat = {SND_KIND_CODED, 0, 0, 0}; }
		INT AttachInput(TTool*) override { return -1; }
		INT ReplaceInput(TTool*, INT) override { return 0; }
		INT DetachInput(INT) override { return 0; }
		INT IsInputFormatSupported(const SndFormat&) override { return 0; }
		INT GetDataByte(SndRequest& Request, INT* OutCount, TTool* = nullptr) override
		{
			const size_t Left = Size - Position;
			const size_t N = Request.Count < 0 ? 0 : (size_t)Request.Count < Left ? (size_t)Request.Count
																				  : Left;
			memcpy(Request.Data, Data + Position, N);
			Position += N;
			*OutCount = (INT)N;
			return Position == Size ? C_END_OF_STREAM : C_OK;
		}
	};

	class TReader : public TTool
	{
	public:
		INT AttachInput(TTool*) override { return -1; }
		INT ReplaceInput(TTool*, INT) override { return 0; }
		INT DetachInput(INT) override { return 0; }
		INT IsInputFormatSupported(const SndFormat&) override { return 0; }
	};
}

// Null when every rule holds, else what broke.
inline const char* RunMultiTrackFuzzInput(const uint8_t* Bytes, size_t Size)
{
	using namespace MultiTrackFuzz;
	if (Size < 2 || Size > (1u << 20))
		return nullptr;
	const INT Tracks = 2 + (Bytes[0] & 7) % 7;
	uint32_t Seed = Bytes[1] + 1u;
	TBytes Source(Bytes + 2, Size - 2);
	TReader Readers[SND_MAX_TRACKS];
	TTrackRouter* Router = nullptr;
	if (CreateTrackRouter(&Router, Tracks) != 0)
		return "the router was not made";
	const char* Fault = nullptr;
	if (Router->AttachInput(&Source) != 0)
		Fault = "the router refused its input";
	for (INT T = 0; !Fault && T < Tracks; T++)
		if (!Router->RegisterTrack(&Readers[T], T))
			Fault = "a reader was refused";
	Router->SetLargestInputBlock(1 + (INT)(Seed * 7 % 3000));
	std::vector<BYTE> Buffer;
	bool Done[SND_MAX_TRACKS] = {};
	INT Left = Tracks;
	for (INT Round = 0; !Fault && Left && Round < 20000; Round++)
	{
		Seed = Seed * 1103515245u + 12345u;
		const INT T = (INT)((Seed >> 16) % (uint32_t)Tracks);
		const INT Count = 1 + (INT)((Seed >> 4) % 3000);
		Buffer.assign((size_t)Count, 0);
		SndRequest Request = {Count, Buffer.data()};
		INT Got = -1;
		const INT Answer = Router->GetDataByte(Request, &Got, &Readers[T]);
		if (Got < 0 || Got > Count)
			Fault = "a request got more bytes than it asked for";
		else if (Answer < C_FAILED || Answer > C_DATA_NOT_READY || Answer == C_SILENT)
			Fault = "an answer that is no read result";
		if (Answer == C_FAILED || Answer == C_FINISHED || Answer == C_PAUSED)
			break;
		if (Answer == C_END_OF_STREAM && !Done[T])
		{
			Done[T] = true;
			Left--;
		}
	}
	DestroyTrackRouter(Router);
	return Fault;
}
