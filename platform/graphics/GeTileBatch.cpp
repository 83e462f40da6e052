#include "platform/graphics/GeTileBatch.h"

#include "platform/graphics/GeTextureUnit.h"
#include "platform/graphics/GeWorkers.h"

#include <cstddef>
#include <cstring>

namespace
{
	constexpr size_t START_SPANS = 4096;
	constexpr size_t MAX_SPRITES = 64;
	constexpr int PALETTE_ENTRIES = 512;
	constexpr int SHARES_PER_WORKER = 2;
	// How far ahead of the entry being added the batch's entries are taken
	// for writing.
	constexpr size_t JOBS_AHEAD = 4;
	// How far ahead of the job being shaded a share's worker asks for the
	// lines of the next.
	constexpr size_t SHADE_AHEAD = 2;

	// Whether a kept primitive's prepared spans are New's byte for byte,
	// its interpolants' pointer aside.
	bool SamePrepared(const FGePreparedSpans& Kept, const FGePreparedSpans& New)
	{
		constexpr size_t At = offsetof(FGePreparedSpans, I), After = At + sizeof(New.I);
		const char *K = (const char*)&Kept, *N = (const char*)&New;
		return memcmp(K, N, At) == 0 && memcmp(K + After, N + After, sizeof(FGePreparedSpans) - After) == 0;
	}
} // namespace

FGeTileBatch::FGeTileBatch()
{
	Jobs.reserve(1024);
	Prepared.reserve(1024);
	JobSpans.reserve(1024);
	Copies.reserve(1024);
	Spans.reserve(8192);
}

FGeTileBatch::~FGeTileBatch() = default;

bool FGeTileBatch::SameTarget(const FGeFragmentSetup& F) const
{
	return Jobs.empty() || (F.Colour == Colour && F.Depth == Depth && F.Stride == Stride && F.DepthStride == DepthStride && F.Format == Format);
}

const FGeFragmentSetup* FGeTileBatch::KeepSetup(const FGeFragmentSetup& F, uint64_t Revision)
{
	// The revision is the registers'; what the primitive's vertices add
	// (through mode, the texture) is compared.
	const FGeFragmentSetup* Last = SetupsUsed > 0 ? Setups[SetupsUsed - 1].get() : nullptr;
	if (Last && Revision == SetupRevision && (Last->Texture != nullptr) == (F.Texture != nullptr) && Last->DepthRange == F.DepthRange && Last->Fog == F.Fog)
		return Last;
	// Kept from batch to batch, as the sprites' columns are.
	if (SetupsUsed == Setups.size())
		Setups.push_back(std::make_unique<FGeFragmentSetup>());
	FGeFragmentSetup* Kept = Setups[SetupsUsed++].get();
	*Kept = F;
	SetupRevision = Revision;
	return Kept;
}

FGeSpriteTexels* FGeTileBatch::NewSprite()
{
	if (SpritesUsed == Sprites.size())
		Sprites.push_back(std::make_unique<FGeSpriteTexels>());
	return Sprites[SpritesUsed++].get();
}

bool FGeTileBatch::SpritesFull() const
{
	return SpritesUsed >= MAX_SPRITES;
}

const uint32_t* FGeTileBatch::KeepPalette(const uint32_t* Palette, uint64_t Generation)
{
	if (PalettesUsed > 0 && Generation == PaletteGeneration)
		return Palettes[PalettesUsed - 1].get();
	if (PalettesUsed == Palettes.size())
		Palettes.push_back(std::make_unique<uint32_t[]>(PALETTE_ENTRIES));
	uint32_t* Kept = Palettes[PalettesUsed++].get();
	memcpy(Kept, Palette, PALETTE_ENTRIES * sizeof(uint32_t));
	PaletteGeneration = Generation;
	return Kept;
}

void FGeTileBatch::Add(const FGePreparedSpans& NewPrepared, const FGeInterpolants& I, const FGeSpan* NewSpans, int Count, int FirstRow, int LastRow, uint32_t WriteFirst, uint32_t WriteEnd, FGeSetupHold* Hold, bool Plain, bool Same)
{
	if (Count <= 0)
		return;
	if (Jobs.empty())
	{
		Shares = ShareCount();
		while (ShareJobs.size() < (size_t)Shares)
			ShareJobs.emplace_back().reserve(1024);
		const FGeFragmentSetup& F = *NewPrepared.Setup;
		Colour = F.Colour, Depth = F.Depth, Stride = F.Stride, DepthStride = F.DepthStride, Format = F.Format;
		WrittenFirst = WriteFirst, WrittenEnd = WriteEnd;
	}
	else
	{
		WrittenFirst = WriteFirst < WrittenFirst ? WriteFirst : WrittenFirst;
		WrittenEnd = WriteEnd > WrittenEnd ? WriteEnd : WrittenEnd;
	}
	SpanTotal += (size_t)Count;
	// The batch's entries were last read by the workers, from batch to
	// batch: the lines a few entries on are asked for now, so that the
	// stores here do not each wait for theirs.
	if (Jobs.size() + JOBS_AHEAD < Jobs.capacity())
		PlatformGePrefetchForWrite(Jobs.data() + Jobs.size() + JOBS_AHEAD, sizeof(FJob));
	if (JobSpans.size() + JOBS_AHEAD < JobSpans.capacity())
		PlatformGePrefetchForWrite(JobSpans.data() + JobSpans.size() + JOBS_AHEAD, sizeof(FJobSpans));
	// Compared where they lie, all but the interpolants (the kept ones
	// hold none): a copy on the stack to compare had the list's thread
	// read back at once, in wide loads, what it had just stored field by
	// field, and each such load waits for those stores to drain.
	if (Prepared.empty() || (!Same && !SamePrepared(Prepared.back(), NewPrepared)))
	{
		FGePreparedSpans& Kept = Prepared.emplace_back();
		memcpy(&Kept, &NewPrepared, sizeof(Kept));
		Kept.I = nullptr;
	}
	const uint32_t At = (uint32_t)Prepared.size() - 1;
	uint32_t First = 0;
	// Filled in place, field by field, for the same reason (the entry
	// built as a temporary was copied by wide loads of it).
	FJob& Job = Jobs.emplace_back();
	Job.Prepared = At;
	Job.Plain = Hold && Plain;
	if (Hold)
	{
		Job.I = &I;
		Job.Spans = NewSpans;
		Job.Copy = 0;
		if (Holds.empty() || Holds.back() != Hold)
		{
			Hold->Holders++;
			Holds.push_back(Hold);
		}
	}
	else
	{
		Job.I = nullptr;
		Job.Spans = nullptr;
		Job.Copy = (uint32_t)Copies.size();
		FGeInterpolants& Copy = Copies.emplace_back(I);
		if (Plain)
			PlatformGeUntexturedPlanes(&Copy);
		First = (uint32_t)Spans.size();
		Spans.insert(Spans.end(), NewSpans, NewSpans + Count);
	}
	// The first and last rows tell the bands; each band finds its own
	// rows when it is shaded.
	const int FirstBand = FirstRow / BAND_ROWS, LastBand = LastRow / BAND_ROWS;
	JobSpans.push_back({First, (uint32_t)Count, (uint16_t)FirstBand, (uint16_t)LastBand});
	Deal((uint32_t)Jobs.size() - 1, FirstBand, LastBand);
}

int FGeTileBatch::ShareCount()
{
	// Band b in share b % Shares, which worker b % workers takes first:
	// two shares a worker, so that a worker that keeps up takes some of
	// another's that does not.
	const int Threads = FGeWorkers::Get().Threads();
	return (Threads > 1 ? Threads - 1 : 1) * SHARES_PER_WORKER;
}

void FGeTileBatch::Deal(uint32_t Job, int FirstBand, int LastBand)
{
	int Share = FirstBand % Shares;
	for (int Band = FirstBand; Band <= LastBand && Band < FirstBand + Shares; Band++)
	{
		std::vector<FShareJob>& Dealt = ShareJobs[(size_t)Share];
		// Last read by the share's worker, as the entries above were.
		if (Dealt.size() + JOBS_AHEAD < Dealt.capacity())
			PlatformGePrefetchForWrite(Dealt.data() + Dealt.size() + JOBS_AHEAD, sizeof(FShareJob));
		Dealt.push_back({Job, (uint32_t)Band});
		Share = Share + 1 == Shares ? 0 : Share + 1;
	}
}

bool FGeTileBatch::Full() const
{
	return Jobs.size() >= START_JOBS || SpanTotal >= START_SPANS || SpritesFull();
}

void FGeTileBatch::ShadeShare(void* Arg, int Share)
{
	// The bands of the share are those whose number leaves Share over
	// Shares: each band by the same worker from batch to batch, so that
	// its rows of the target stay in one cache. Job after job, each in the
	// share's bands it reaches, so every band takes the jobs in order.
	const FGeTileBatch& B = *(const FGeTileBatch*)Arg;
	const int Shares = B.Shares;
	const FGeSpan* All = B.Spans.data();
	const std::vector<FShareJob>& Mine = B.ShareJobs[(size_t)Share];
	for (size_t k = 0; k < Mine.size(); k++)
	{
		const FShareJob& Dealt = Mine[k];
		if (k + SHADE_AHEAD < Mine.size())
		{
			// The interpolants and spans of the job a few on, which the core
			// that set it up wrote, asked for while this one shades.
			const FShareJob& Next = Mine[k + SHADE_AHEAD];
			const FJob& Ahead = B.Jobs[Next.Job];
			const FGeInterpolants* I = Ahead.I ? Ahead.I : &B.Copies[Ahead.Copy];
			for (size_t Line = 0; Line < sizeof(FGeInterpolants); Line += 64)
				__builtin_prefetch((const char*)I + Line);
			const FJobSpans& NJ = B.JobSpans[Next.Job];
			const FGeSpan* NS = Ahead.Spans ? Ahead.Spans : All + NJ.First;
			const int Skip = ((int)Next.Band - (int)NJ.FirstBand) * BAND_ROWS;
			__builtin_prefetch(NS + (Skip < (int)NJ.Count ? Skip : 0));
		}
		const size_t j = Dealt.Job;
		const FJobSpans& J = B.JobSpans[j];
		int Band = (int)Dealt.Band;
		const FJob& Job = B.Jobs[j];
		const FGeSpan* First = Job.Spans ? Job.Spans : All + J.First;
		const FGeSpan* End = First + J.Count;
		FGePreparedSpans P = B.Prepared[Job.Prepared];
		P.I = Job.I ? Job.I : &B.Copies[Job.Copy];
		FGeInterpolants Plain;
		if (Job.Plain)
		{
			Plain = *P.I;
			PlatformGeUntexturedPlanes(&Plain);
			P.I = &Plain;
		}
		// The spans come in increasing rows, one a row at most, so the
		// first at or below Top lies no further on than Top's distance in
		// rows from the span at hand: the walk jumps there and steps back
		// over the rows that had no span (seldom any), instead of reading
		// every span of the bands between.
		for (; Band <= J.LastBand && First < End; Band += Shares)
		{
			const int Top = Band * BAND_ROWS, Bottom = Top + BAND_ROWS;
			if (First->Y < Top)
			{
				const FGeSpan* Guess = First + (Top - First->Y);
				Guess = Guess < End ? Guess : End;
				while (Guess[-1].Y >= Top)
					Guess--;
				First = Guess;
			}
			const FGeSpan* Last = First;
			while (Last < End && Last->Y < Bottom)
				Last++;
			if (Last != First)
				P.Shade(P, First, (int)(Last - First));
			First = Last;
		}
	}
}

void FGeTileBatch::Flush()
{
	Start();
	Wait();
}

void FGeTileBatch::Start(bool AfterAll)
{
	if (Jobs.empty() || Started)
		return;
	Started = true;
	// The jobs were dealt for the threads there were at the first; should
	// their number have changed since, they are dealt again.
	if (ShareCount() != Shares)
	{
		for (int s = 0; s < Shares; s++)
			ShareJobs[(size_t)s].clear();
		Shares = ShareCount();
		while (ShareJobs.size() < (size_t)Shares)
			ShareJobs.emplace_back().reserve(1024);
		for (size_t j = 0; j < JobSpans.size(); j++)
			Deal((uint32_t)j, JobSpans[j].FirstBand, JobSpans[j].LastBand);
	}
	FGeWorkers::Get().StartOwned(SHARES_PER_WORKER, &ShadeShare, this, AfterAll, &Run);
}

bool FGeTileBatch::Shaded() const
{
	return !Started || FGeWorkers::Get().Ended(Run);
}

void FGeTileBatch::Wait()
{
	if (!Started)
		return;
	FGeWorkers::Get().WaitRun(Run);
	Started = false;
	for (FGeSetupHold* Hold : Holds)
		Hold->Holders--;
	Holds.clear();
	for (int s = 0; s < Shares; s++)
		ShareJobs[(size_t)s].clear();
	Jobs.clear();
	Prepared.clear();
	JobSpans.clear();
	Copies.clear();
	Spans.clear();
	SpanTotal = 0;
	SetupsUsed = 0;
	SpritesUsed = 0;
	PalettesUsed = 0;
	PaletteGeneration = ~0ull;
}
