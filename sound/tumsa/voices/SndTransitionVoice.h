#pragma once
#include "sound/tumsa/tools/SndPartPlayer.h"
#include "sound/tumsa/tools/SndVoice.h"
#include "sound/tumsa/voices/SndResourceSource.h"

// The voice of a theme: plays one part after another without a gap. It
// keeps a window of three parts (current, next, after next); at the near
// end of the current part it prepares the next (in the same source when
// both are of one resource type, else in a second source) and queues the
// advance hook, at the end it switches, and when the new part is heard it
// queues the part-started hook. The hooks run later through the tool
// manager's deferred calls, never inside the mix. Game thread, under the
// tool lock; the player's callbacks run inside its pull.
class CTransitionVoice final : public CSoundVoice, private TPartPlayerOwner
{
public:
	// First part required; 0 with *Out set, or -1.
	static INT Create(CTransitionVoice** Out, const SndFormat& Format, SndResource* First, SndResource* Next,
		const Snd3DParams& Params);
	static void Destroy(CTransitionVoice** Voice);
	static void SetUserData(CTransitionVoice* Voice, void* User);
	void* GetUserData() const { return User; }
	// Into the window: 1, or 0 when a first part's source cannot be made.
	static INT AddPart(CTransitionVoice* Voice, SndResource* Part);

	void Pause() override;
	void Resume() override;
	void SetPos(SndFixed Time) override;
	// Stop is called once the fade's time has run out and both sources
	// are gone.
	void StartFade(SndFixed Duration, INT Curve, SndFixed TargetDb, SndFadeStopFunction Stop, void* Argument) override;
	void SetFadeVolume(SndFixed) override {}
	SndFixed GetPos() override;
	void GetGains(SndFixed* OutLeft, SndFixed* OutRight) override;
	TTool* GetOutput() override { return Player; }
	void SetParams(const Snd3DParams& Params) override;
	void SetTrackVolume(SndFixed TargetDb, SndFixed Duration, INT Curve, INT Track, INT Channel) override;
	void SetTrackParam(SndFixed TargetDb, SndFixed Duration, INT Curve, INT Track, INT Channel) override;
	void GetFadeState(SndFadeState*) override {}
	void SetFadeState(const SndFadeState&) override {}

	const CResourceSource* GetCurrentSource() const { return Current; }
	const CResourceSource* GetNextSource() const { return NextSource; }
	SndResource* GetCurrentPart() const { return CurrentPart; }
	SndResource* GetNextPart() const { return NextPart; }
	SndResource* GetPartAfterNext() const { return AfterNext; }
	INT IsAdvanceQueued() const { return AdvanceQueued; }

private:
	CTransitionVoice();
	~CTransitionVoice();
	void OnNearEnd() override;
	void OnPartEnd() override;
	void OnHeard() override;
	void OnStopped() override;
	static SndDataLocation LocationOf(const SndResource* Part);
	void Detach();
	INT AttachCurrent();

	void* User = nullptr;
	TPartPlayer* Player = nullptr;
	INT InputId = -1;
	CResourceSource* Current = nullptr;
	CResourceSource* NextSource = nullptr;
	SndResource* CurrentPart = nullptr;
	SndResource* NextPart = nullptr;
	SndResource* AfterNext = nullptr;
	INT AdvanceQueued = 0;
	INT Fading = 0;
	SndFadeStopFunction Stop = nullptr;
	void* StopArgument = nullptr;
	Snd3DParams Params;
};
