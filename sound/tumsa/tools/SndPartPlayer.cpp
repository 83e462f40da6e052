/*
 * Passes PCM from one input straight into the caller's buffer while tracking how much of it has
 * been heard. GetData runs in three stages: the pull loop, where answers set flags and call the
 * owner; the position step, which runs down the start countdown or the gap; and the stop
 * countdown. Owner callbacks may swap the input midway, so Input is read again on each pass of the
 * loop.
 */
#include "sound/tumsa/tools/SndPartPlayer.h"
#include "sound/tumsa/manager/SndManager.h"

TPartPlayerOwner TPartPlayer::NoOwner;

TPartPlayer::TPartPlayer() : Latency(CSndManager::GetOutputLatency())
{
}

INT TPartPlayer::Create(TPartPlayer** Out, const SndFormat& Format)
{
	return SndFinishToolCreation(new TPartPlayer, Format, Out);
}

INT TPartPlayer::LatencyFrames() const
{
	return SND_fn_xMul(Latency, OutputFormat.Rate);
}

INT TPartPlayer::IsInputFormatSupported(const SndFormat& F)
{
	return F.Kind == OutputFormat.Kind && F.Bits == OutputFormat.Bits && F.Channels == OutputFormat.Channels && F.Rate == OutputFormat.Rate;
}

INT TPartPlayer::SetOutputFormat(const SndFormat& F)
{
	if (!TTool::SetOutputFormat(F) || F.Bits != 16)
		return 0;
	BytesPerFrame = F.Channels * 2;
	return 1;
}

INT TPartPlayer::AttachInput(TTool* Tool)
{
	if (!Tool)
		return -1;
	SndFormat F;
	Tool->GetOutputFormat(&F);
	if (F.Kind != SND_KIND_PCM || !IsInputFormatSupported(F))
		return -1;
	StartLeft = NoLatency ? 0 : LatencyFrames();
	Input = Tool;
	return 0;
}

INT TPartPlayer::DetachInput(INT)
{
	if (!Input)
		return 0;
	Input = nullptr;
	return 1;
}

SndFixed TPartPlayer::GetPos()
{
	return NoLatency ? SND_NO_TIME : SND_fn_xDivFloat(Position, OutputFormat.Rate);
}

void TPartPlayer::StopAfter(SndFixed Seconds)
{
	StopPending = 1;
	StopCounted = 0;
	// Counted in requested frames, so the stop runs out even when the input delivers nothing; 0
	// seconds stops at the end of the next block.
	StopLength = SND_fn_xMul(OutputFormat.Rate, Seconds);
}

INT TPartPlayer::GetData(SndRequest& Request, INT* OutFrames, TTool*)
{
	*OutFrames = 0;
	if (State == SND_TOOL_FINISHED)
		return C_FINISHED;
	if (State == SND_TOOL_PAUSED)
		return C_PAUSED;
	const INT Count = Request.Count < 0 ? 0 : Request.Count;

	// The pull.
	INT Total = 0;
	INT Remaining = Count;
	INT Result = C_FINISHED;
	bool EmptyEnd = false;
	while (Remaining != 0 && !InputEnded && Input)
	{
		SndRequest Part = {Remaining, (BYTE*)Request.Data + (size_t)Total * BytesPerFrame};
		INT Got = 0;
		INT Code = Input->GetData(Part, &Got, this);
		switch (Code)
		{
		case C_FINISHED:
			InputEnded = 1;
			// During a gap the ended part is still being heard, so finishing waits until the gap
			// has run out.
			if (!InGap)
				State = SND_TOOL_FINISHED;
			break;
		case C_END_OF_STREAM:
		case C_SILENT_END_OF_STREAM:
			if (!NearEndDone)
				PartOwner->OnNearEnd();
			NearEndDone = 0;
			PartOwner->OnPartEnd();
			InGap = 1;
			GapLeft = NoLatency ? 0 : LatencyFrames();
			break;
		case C_STREAM_SWITCHED:
		case C_SILENT_STREAM_SWITCHED:
			if (NoLatency && InGap)
				InGap = 0;
			if (InGap)
			{
				NearEndDeferred = 1;
				Code = C_OK;
			}
			else
			{
				PartOwner->OnNearEnd();
				NearEndDone = 1;
			}
			break;
		default:
			break;
		}
		if (Got < 0)
			Got = 0;
		if (Got > Remaining)
			Got = Remaining;
		Total += Got;
		Remaining -= Got;
		Result = Code;
		if (Code == C_FAILED || Code == C_DATA_NOT_READY)
			break;
		// An input that brings nothing would be asked for ever.
		const bool PartEnd = Code == C_END_OF_STREAM || Code == C_SILENT_END_OF_STREAM;
		if (Got == 0)
		{
			if (!PartEnd || EmptyEnd)
				break;
			// A second empty end in a row stops the loop, so a run of empty parts cannot hold it
			// for ever.
			EmptyEnd = true;
		}
		else
			EmptyEnd = false;
	}

	// The heard position and the gap.
	if (StartPending)
	{
		StartLeft -= Total;
		if (StartLeft <= 0)
		{
			// The overshoot counts as heard: with 100 frames left and 256 delivered, StartLeft
			// becomes -156 and Position starts at 156.
			Position = -StartLeft;
			StartPending = 0;
		}
	}
	else if (InGap)
	{
		GapLeft -= Count;
		if (GapLeft > 0)
			Position += Count;
		else
		{
			PartOwner->OnHeard();
			// Follows OnHeard, which concerns the old part, while the held-back near end belongs
			// to the new one. NearEndDone keeps that part's end from reporting it twice.
			if (NearEndDeferred)
			{
				NearEndDeferred = 0;
				PartOwner->OnNearEnd();
				NearEndDone = 1;
			}
			if (InputEnded || !Input)
				State = SND_TOOL_FINISHED;
			InGap = 0;
			Position = -GapLeft;
		}
	}
	else
		Position += Total;
	*OutFrames = Total;

	// The stop countdown.
	if (StopPending)
	{
		StopCounted += Count;
		if (StopCounted >= StopLength || !Input)
		{
			PartOwner->OnStopped();
			StopPending = 0;
			InGap = 0;
			InputEnded = 0;
			Position = 0;
			StartLeft = NoLatency ? 0 : LatencyFrames();
			StartPending = 1;
		}
	}

	// Result is also C_FINISHED when the loop pulled nothing, as after the input has ended; during
	// a gap the caller must keep asking.
	if (Result == C_FINISHED && InGap)
		return C_DATA_NOT_READY;
	return Result;
}
