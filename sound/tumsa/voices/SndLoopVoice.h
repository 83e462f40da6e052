#pragma once
#include "sound/tumsa/tools/SndPartPlayer.h"
#include "sound/tumsa/tools/SndVoice.h"
#include "sound/tumsa/voices/SndResourceSource.h"

// The voice of a looping resource: a sample plays its intro (from its
// start to the loop start) once and then its loop part (from the loop
// start to its end) for ever; a looping MultiTrack repeats whole. A part
// player pulls the current part's source and tells the voice when the part
// nears its end (the loop part is prepared) and when it ends (the source
// switches to the loop part), so the seams have no gap. Under the tool
// manager's lock.
class CLoopVoice final : public CSoundVoice, private TPartPlayerOwner
{
public:
	// 0 with *Out set, or -1 with nothing made.
	static INT Create(CLoopVoice** Out, const SndFormat& Format, SndResource* Resource, const Snd3DParams& Params);
	static void Destroy(CLoopVoice** Voice);

	void Pause() override;
	void Resume() override;
	// Once in the loop, times count from the start of the intro.
	void SetPos(SndFixed Time) override;
	void StartFade(SndFixed, INT, SndFixed, SndFadeStopFunction, void*) override {}
	void SetFadeVolume(SndFixed) override {}
	SndFixed GetPos() override;
	void GetGains(SndFixed* OutLeft, SndFixed* OutRight) override;
	TTool* GetOutput() override { return Player; }
	INT IsFinished() override;
	// Doppler is never applied; a streamed resource's pitch stays at 1.0
	// at most.
	void SetParams(const Snd3DParams& Params) override;
	void SetTrackVolume(SndFixed TargetDb, SndFixed Duration, INT Curve, INT Track, INT Channel) override;
	void SetTrackParam(SndFixed TargetDb, SndFixed Duration, INT Curve, INT Track, INT Channel) override;
	void GetFadeState(SndFadeState*) override {}
	void SetFadeState(const SndFadeState&) override {}

	const SndDataLocation& GetIntroLocation() const { return IntroLocation; }
	const SndDataLocation& GetLoopLocation() const { return LoopLocation; }
	SndFixed GetIntroLength() const { return IntroLength; }
	INT IsInLoop() const { return InLoop; }

private:
	CLoopVoice();
	~CLoopVoice();
	void OnNearEnd() override;
	void OnPartEnd() override;

	SndDataLocation IntroLocation = {};
	SndDataLocation LoopLocation = {};
	CResourceSource* Source = nullptr;
	TPartPlayer* Player = nullptr;
	INT InputId = -1;
	INT InLoop = 0;
	SndFixed IntroLength = 0;
	Snd3DParams Params;
};
