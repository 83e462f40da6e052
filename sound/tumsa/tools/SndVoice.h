#pragma once
#include "sound/tumsa/tools/SndTool.h"

// A software voice: plays one resource (or a sequence of parts) through a
// chain of tools and offers the chain's last tool as its output, which the
// tool manager attaches to its mixer. The resource sources, the loop voice
// and the transition voice derive from it. There is no virtual destructor:
// the owner destroys each kind of voice through that kind's own
// destruction function.

struct SndResource;
struct Snd3DParams;

// Called with its argument when a voice's fade has run out.
typedef void (*SndFadeStopFunction)(void* Argument);

// A fade handed from one voice or fader to another: frames left, target,
// fading, current volume.
struct SndFadeState
{
	INT Words[4];
};

class CSoundVoice
{
public:
	static void* operator new(size_t Size) noexcept;
	static void operator delete(void* Block) noexcept;

	CSoundVoice() = default;
	CSoundVoice(const CSoundVoice&) = delete;
	CSoundVoice& operator=(const CSoundVoice&) = delete;

	// Kind 1, 16 bits, 1 or 2 channels (coded bytes are refused).
	virtual INT IsFormatSupported(const SndFormat& Format);
	// Copies the format when the most derived IsFormatSupported accepts it.
	virtual INT SetFormat(const SndFormat& Format);
	virtual void Pause() = 0;
	virtual void Resume() = 0;
	virtual void SetPos(SndFixed Time) = 0;
	// Stop and Argument: called when the fade has run out (null: nothing).
	virtual void StartFade(SndFixed Duration, INT Curve, SndFixed TargetDb, SndFadeStopFunction Stop, void* Argument) = 0;
	virtual void SetFadeVolume(SndFixed Db) = 0;
	virtual SndFixed GetPos() = 0;
	virtual void GetGains(SndFixed* OutLeft, SndFixed* OutRight) = 0;
	// The last tool of the voice's chain.
	virtual TTool* GetOutput() = 0;
	// The output's IsFinished; 0 without an output.
	virtual INT IsFinished();
	virtual void SetParams(const Snd3DParams& Params) = 0;
	virtual void SetTrackVolume(SndFixed TargetDb, SndFixed Duration, INT Curve, INT Track, INT Channel);
	virtual void SetTrackParam(SndFixed TargetDb, SndFixed Duration, INT Curve, INT Track, INT Channel);
	virtual void GetFadeState(SndFadeState* Out) = 0;
	virtual void SetFadeState(const SndFadeState& State) = 0;

	void GetFormat(SndFormat* Out) const { *Out = Format; }

	// The resource record the voice plays (not owned).
	SndResource* Resource = nullptr;
	// Set by the tool manager while the voice has lost its mixer input.
	INT StopRequested = 0;

protected:
	~CSoundVoice() = default;

	SndFormat Format = {0, 0, 0, 0};
};
