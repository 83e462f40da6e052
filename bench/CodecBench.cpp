// The download codec chain (run-length, block sort, move-to-front,
// run-length, Huffman) against zlib (and bzip2 when it is there) on 3 MB of
// random bytes, text and a repeating pattern. The iteration time is the
// chain's; the counters give, from the same run:
//   ratio            chain output / input size
//   size_vs_zlib     chain output / zlib output (below 1: the chain packs tighter)
//   time_vs_zlib     chain time / zlib time (above 1: the chain is slower)
// and the same against bzip2. The smoke run packs 640 KiB of each (two and a
// half of the block sort's blocks) the same ways.
#include "bench/BenchSmoke.h"
#include "core/serialize/Codec.h"
#include "core/serialize/MemoryArchive.h"
#include "devkit/serialize/VectorArchive.h"

#include <benchmark/benchmark.h>
#include <zlib.h>
#ifdef QOR_HAVE_BZIP2
#include <bzlib.h>
#endif

#include <chrono>
#include <cstring>
#include <random>
#include <vector>

namespace
{
	typedef std::vector<BYTE> FBytes;
	// Set during static initialisation, before main, so the environment variable must be in place
	// when the program starts.
	const size_t InputSize = BenchSmokeRun() ? 640 * 1024 : 3 * 1024 * 1024;

	// Kind 0 gives random bytes, 1 text and any other value the repeating pattern. The fixed seed
	// makes each kind the same in every process, so encode and decode figures belong to the same
	// data.
	FBytes MakeInput(INT Kind)
	{
		std::mt19937 Rng(1234);
		FBytes B;
		B.reserve(InputSize);
		if (Kind == 0)
		{
			while (B.size() < InputSize)
				B.push_back((BYTE)Rng());
		}
		else if (Kind == 1)
		{
			// Words drawn unevenly from a small vocabulary, with punctuation and
			// line breaks.
			static const char* Words[] = {
				"the", "of", "and", "to", "a", "in", "is", "that", "it", "was", "for", "on", "are", "with",
				"as", "his", "they", "be", "at", "one", "have", "this", "from", "by", "hot", "word", "but",
				"what", "some", "we", "can", "out", "other", "were", "all", "there", "when", "up", "use",
				"your", "how", "said", "an", "each", "she", "which", "do", "their", "time", "if", "will",
				"way", "about", "many", "then", "them", "write", "would", "like", "so", "these", "her",
				"long", "make", "thing", "see", "him", "two", "has", "look", "more", "day", "could", "go",
				"come", "did", "number", "sound", "no", "most", "people", "my", "over", "know", "water",
				"than", "call", "first", "who", "may", "down", "side", "been", "now", "find", "squad",
				"soldier", "mission", "objective", "radio", "target", "position", "sector", "enemy"};
			const INT NumWords = (INT)(sizeof(Words) / sizeof(Words[0]));
			INT SinceBreak = 0;
			while (B.size() < InputSize)
			{
				DWORD R = Rng();
				// Squaring a draw of 0 to 999 favours the front of the list: a draw of 500 gives
				// 0.25 x 104 words = index 26, so half the draws fall on the first quarter. The
				// largest, 999, gives 103.8, cut to 103, the last index.
				INT W = (INT)((R % 1000) * (R % 1000) / 1000000.0 * NumWords);
				for (const char* C = Words[W]; *C; C++)
					B.push_back((BYTE)*C);
				// One draw settles both punctuation and line break: 0 to 5 adds a comma, 6 to 9 a
				// full stop, and anything below 20 also allows a break.
				DWORD P = Rng() % 100;
				if (P < 6)
					B.push_back(',');
				else if (P < 10)
					B.push_back('.');
				// A line has at least 13 words; from then on each word ends it with a chance of
				// one in five, otherwise a space follows.
				if (++SinceBreak > 12 && P < 20)
				{
					B.push_back('\n');
					SinceBreak = 0;
				}
				else
					B.push_back(' ');
			}
			// The last word and its punctuation can run past the size, so the surplus is cut off.
			B.resize(InputSize);
		}
		else
		{
			FBytes Pattern(1000);
			for (BYTE& X : Pattern)
				X = (BYTE)Rng();
			for (size_t i = 0; i < InputSize; i++)
				B.push_back(Pattern[i % Pattern.size()]);
		}
		return B;
	}

	const FBytes& Input(INT Kind)
	{
		// The first call builds all three inputs, whichever is asked for. Callers fetch theirs
		// before the timed loop, which keeps this work out of the figures.
		static FBytes Inputs[3] = {MakeInput(0), MakeInput(1), MakeInput(2)};
		return Inputs[Kind];
	}

	double Seconds(std::chrono::steady_clock::time_point Start)
	{
		return std::chrono::duration<double>(std::chrono::steady_clock::now() - Start).count();
	}

	FBytes ChainEncode(FCodecChain& Chain, const FBytes& In)
	{
		FBytes Out;
		FBufferReader Reader(In.data(), (INT)In.size());
		FVectorWriter Writer(Out);
		Chain.Encode(Reader, Writer);
		return Out;
	}

	FBytes ChainDecode(FCodecChain& Chain, const FBytes& In)
	{
		FBytes Out;
		FBufferReader Reader(In.data(), (INT)In.size());
		FVectorWriter Writer(Out);
		Chain.Decode(Reader, Writer);
		return Out;
	}

	FBytes ZlibCompress(const FBytes& In)
	{
		// compressBound gives the worst-case size, so the output fits even for random bytes.
		// compress2 then overwrites Size with the length written, and the resize trims to it.
		uLongf Size = compressBound((uLong)In.size());
		FBytes Out(Size);
		compress2(Out.data(), &Size, In.data(), (uLong)In.size(), Z_DEFAULT_COMPRESSION);
		Out.resize(Size);
		return Out;
	}

	FBytes ZlibUncompress(const FBytes& In, size_t Size)
	{
		FBytes Out(Size);
		// Passed in as the room available and overwritten with the length produced. Out keeps its
		// full size, so a decode that falls short shows up when the caller compares it with the
		// input.
		uLongf OutSize = (uLongf)Size;
		uncompress(Out.data(), &OutSize, In.data(), (uLong)In.size());
		return Out;
	}

#ifdef QOR_HAVE_BZIP2
	FBytes Bzip2Compress(const FBytes& In)
	{
		// The room bzip2 asks for in the worst case, 1% over the input plus 600 bytes: 3,145,728
		// bytes in need 3,177,785.
		unsigned int Size = (unsigned int)(In.size() + In.size() / 100 + 600);
		FBytes Out(Size);
		// Block size 9 is bzip2's largest, 900,000 bytes; the zeros mean no messages and the
		// default work factor.
		BZ2_bzBuffToBuffCompress((char*)Out.data(), &Size, (char*)In.data(), (unsigned int)In.size(), 9, 0, 0);
		Out.resize(Size);
		return Out;
	}

	FBytes Bzip2Uncompress(const FBytes& In, size_t Size)
	{
		FBytes Out(Size);
		unsigned int OutSize = (unsigned int)Size;
		BZ2_bzBuffToBuffDecompress((char*)Out.data(), &OutSize, (char*)In.data(), (unsigned int)In.size(), 0, 0);
		return Out;
	}
#endif

	void BM_CodecChainEncode(benchmark::State& State)
	{
		const FBytes& In = Input((INT)State.range(0));
		FCodecChain* Chain = NewDownloadCodecChain();
		double ChainTime = 0, ZlibTime = 0, Bzip2Time = 0;
		size_t ChainSize = 0, ZlibSize = 0, Bzip2Size = 0;
		for (auto _ : State)
		{
			// Only the chain's own time goes to SetIterationTime. The other packers run in the
			// same iteration on the same input, so their times are taken under like conditions
			// without counting in the reported figure.
			auto T0 = std::chrono::steady_clock::now();
			FBytes Packed = ChainEncode(*Chain, In);
			double T = Seconds(T0);
			ChainTime += T;
			ChainSize = Packed.size();
			State.SetIterationTime(T);

			T0 = std::chrono::steady_clock::now();
			FBytes Z = ZlibCompress(In);
			ZlibTime += Seconds(T0);
			ZlibSize = Z.size();
#ifdef QOR_HAVE_BZIP2
			T0 = std::chrono::steady_clock::now();
			FBytes B = Bzip2Compress(In);
			Bzip2Time += Seconds(T0);
			Bzip2Size = B.size();
#endif
			benchmark::DoNotOptimize(Packed.data());
		}
		EngineDelete(Chain);
		State.counters["ratio"] = (double)ChainSize / (double)In.size();
		// Sizes come from the last iteration, times are sums over all of them. Both sides ran
		// equally often, so the quotient of the sums is that of the averages: 300 ms against 100
		// ms gives 3.
		State.counters["size_vs_zlib"] = (double)ChainSize / (double)ZlibSize;
		State.counters["time_vs_zlib"] = ChainTime / ZlibTime;
#ifdef QOR_HAVE_BZIP2
		State.counters["size_vs_bzip2"] = (double)ChainSize / (double)Bzip2Size;
		State.counters["time_vs_bzip2"] = ChainTime / Bzip2Time;
#endif
		(void)Bzip2Time;
		(void)Bzip2Size;
		State.SetBytesProcessed((int64_t)State.iterations() * (int64_t)In.size());
	}

	void BM_CodecChainDecode(benchmark::State& State)
	{
		const FBytes& In = Input((INT)State.range(0));
		FCodecChain* Chain = NewDownloadCodecChain();
		// Packed once before the loop, so the decode figures hold no encoding time.
		const FBytes Packed = ChainEncode(*Chain, In);
		const FBytes Z = ZlibCompress(In);
#ifdef QOR_HAVE_BZIP2
		const FBytes B = Bzip2Compress(In);
#endif
		double ChainTime = 0, ZlibTime = 0, Bzip2Time = 0;
		bool Same = true;
		for (auto _ : State)
		{
			auto T0 = std::chrono::steady_clock::now();
			FBytes Back = ChainDecode(*Chain, Packed);
			double T = Seconds(T0);
			ChainTime += T;
			State.SetIterationTime(T);
			// Compared after the clock is read, so the check costs no measured time. Once a
			// decoder has failed, Same stays false and later comparisons are skipped.
			Same = Same && Back == In;

			T0 = std::chrono::steady_clock::now();
			FBytes ZBack = ZlibUncompress(Z, In.size());
			ZlibTime += Seconds(T0);
			Same = Same && ZBack == In;
#ifdef QOR_HAVE_BZIP2
			T0 = std::chrono::steady_clock::now();
			FBytes BBack = Bzip2Uncompress(B, In.size());
			Bzip2Time += Seconds(T0);
			Same = Same && BBack == In;
#endif
		}
		EngineDelete(Chain);
		if (!Same)
			State.SkipWithError("a decoder did not give the input back");
		State.counters["time_vs_zlib"] = ChainTime / ZlibTime;
#ifdef QOR_HAVE_BZIP2
		State.counters["time_vs_bzip2"] = ChainTime / Bzip2Time;
#endif
		(void)Bzip2Time;
		State.SetBytesProcessed((int64_t)State.iterations() * (int64_t)In.size());
	}

	void InputKinds(benchmark::internal::Benchmark* B)
	{
		B->ArgName("input");
		B->Arg(0)->Arg(1)->Arg(2); // random, text, periodic
		// Manual time is needed because the loop body also runs the other packers and the
		// comparisons, which the library's own clock would include.
		B->UseManualTime()->Unit(benchmark::kMillisecond);
	}
} // namespace

BENCHMARK(BM_CodecChainEncode)->Apply(InputKinds);
BENCHMARK(BM_CodecChainDecode)->Apply(InputKinds);
