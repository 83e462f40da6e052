#pragma once
#include "sound/tumsa/tools/SndTool.h"
#include "sound/tumsa/tools/SndVoice.h"

// The fader: the last stage of a decoder chain. It passes its input's PCM
// through unchanged and, before each block it pulls, sets its input's
// volume (the gain stage) to the fade volume plus a fixed offset. A fade
// runs from the volume reached to a target over a time along one of the
// fade curves, counted in the frames pulled, so it follows the audio
// rather than the game's clock: one curve evaluation per block. A fade
// started during a fade goes on from the volume reached; a duration of 0
// sets the volume at once. The four-word fade state (frames left, target,
// fading, current) hands a running fade to another fader. An input answer
// of 2 or 4 finishes the fader.

class TFader : public TTool
{
public:
	// 0 (the connection id), or -1 when an input is attached already. Any
	// input format is taken.
	INT AttachInput(TTool* Input) override;
	INT ReplaceInput(TTool* Input, INT Id) override;
	INT DetachInput(INT Id) override;
	INT IsInputFormatSupported(const SndFormat&) override { return 1; }
	// The offset added to the fade volume.
	void SetVolume(SndFixed Db) override { Offset = Db; }
	SndFixed GetPos() override;
	INT GetData(SndRequest& Request, INT* OutFrames, TTool* Caller) override;

	static INT Create(TFader** Out, const SndFormat& Format);
	static void Destroy(TFader** Fader) { SndDestroyTool(Fader); }

	// Duration in 16.16 seconds, target in 16.16 dB.
	void StartFade(SndFixed Duration, INT Curve, SndFixed TargetDb);
	// The volume at once; a running fade stops.
	void SetFadeVolume(SndFixed Db);
	void GetFadeState(SndFadeState* Out) const;
	void SetFadeState(const SndFadeState& In);

	bool IsFading() const { return Fading != 0; }
	SndFixed GetCurrent() const { return Current; }

private:
	TTool* Input = nullptr;
	SndFixed Offset = 0;
	INT FramesLeft = 0;
	SndFixed Target = 0;
	INT Fading = 0;
	SndFixed Duration = 0;
	INT Curve = 0;
	SndFixed Start = 0;
	SndFixed Current = 0;
};
