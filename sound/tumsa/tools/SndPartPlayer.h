#pragma once
#include "sound/tumsa/tools/SndTool.h"

// The part player: plays a sound made of consecutive resource parts (one
// sample after another, a looping sample, the parts of a theme). It pulls
// frames from one input (the current resource source's output) and hands
// them on unchanged, and tells its owner (`TPartPlayerOwner`) when the part
// is near its end (prepare the next), when it has ended (switch the input
// to the next part), when the end has been heard, and when a requested
// stop has run out. The callbacks run inside GetData and may detach and
// attach the input; the pull goes on with the new input for the rest of
// the block.
//
// Input answers: 4 and 7 end the part (onNearEnd first unless it already
// ran for the part, then onPartEnd); 5 and 8 pass the near-end point; 3,
// 7 and 8 wrote nothing, and pass up unchanged.
//
// The heard position lags the frames produced by the renderer's output
// latency, read once when the player is made: a start countdown of that
// many frames, and after an end a gap of that many frames requested
// (whatever was produced) before onHeard. A near end reported inside the
// gap is held back until onHeard; while an ended part is still being
// heard the block answers C_DATA_NOT_READY. With noLatency there is no
// gap and no position.
//
// A pull that brings no frames ends the block's pull, except right after
// an end of part (the callback may have attached the next part's input).

// What the part player tells its owner (a voice made of parts); each does
// nothing unless the owner overrides it.
class TPartPlayerOwner
{
public:
	virtual ~TPartPlayerOwner() = default;
	virtual void OnNearEnd() {}
	virtual void OnPartEnd() {}
	virtual void OnHeard() {}
	virtual void OnStopped() {}
};

class TPartPlayer : public TTool
{
public:
	TPartPlayer();

	// 0, or -1 unless the input's format equals the player's.
	INT AttachInput(TTool* Input) override;
	INT ReplaceInput(TTool*, INT) override { return 0; }
	// Any id: 1 when an input was attached.
	INT DetachInput(INT Id) override;
	INT IsInputFormatSupported(const SndFormat& Format) override;
	// 16 bits only.
	INT SetOutputFormat(const SndFormat& Format) override;
	// The heard position in 16.16 seconds; none with noLatency.
	SndFixed GetPos() override;
	INT GetData(SndRequest& Request, INT* OutFrames, TTool* Caller) override;
	// Forgets the input; state and counters stay.
	void Reset() override { Input = nullptr; }

	static INT Create(TPartPlayer** Out, const SndFormat& Format);
	static void Destroy(TPartPlayer** Player) { SndDestroyTool(Player); }

	// The owner told of the part's near end, end, heard end and run-out
	// stop (none: nobody is told).
	void SetPartOwner(TPartPlayerOwner* NewOwner) { PartOwner = NewOwner ? NewOwner : &NoOwner; }
	// onStopped after Seconds (16.16) of requested frames, at the end of
	// the block that reaches them; the player then starts over.
	void StopAfter(SndFixed Seconds);
	void SetNoLatency(INT Value) { NoLatency = Value; }

	// Inspection: the heard position in frames.
	INT GetPositionFrames() const { return Position; }

private:
	INT LatencyFrames() const;

	INT NoLatency = 0;
	TTool* Input = nullptr;
	static TPartPlayerOwner NoOwner;
	TPartPlayerOwner* PartOwner = &NoOwner;
	INT StopPending = 0;
	INT StopLength = 0;
	INT StopCounted = 0;
	INT InputEnded = 0;
	INT InGap = 0;
	INT NearEndDeferred = 0;
	INT GapLeft = 0;
	INT NearEndDone = 0;
	INT BytesPerFrame = 0;
	INT Position = 0;
	INT StartLeft = 0;
	INT StartPending = 1;
	SndFixed Latency = 0;
};
