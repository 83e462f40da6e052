#pragma once
#include "sound/tumsa/tools/SndMixer.h"
#include "sound/tumsa/voices/SndResourceSource.h"
#include "sound/tumsa/voices/SndTrackRouter.h"

// The MultiTrack source: plays a resource of type 6, a MultiTrack stream
// of two to eight tracks. One data source feeds the track router; every
// track has a decoder chain (its own decoder, resampled to the highest
// track rate, the mix rate) and a track fader; a mixer at the mix rate
// sums the tracks, and a resampler to the output rate, a gain stage (the
// voice's volume and pan) and a fader finish the chain. Per-track fades
// (SetTrackVolume on a track chain's fader, SetTrackParam on the track
// fader) let music layers come and go on their own. The volumes of the
// resource's MultiTrack channel table are applied once to each new track.
// A MultiTrack is not repositioned. Lives in sound memory; used under the
// tool manager's lock.

class CMultiTrackSource final : public CResourceSource
{
public:
	static INT Create(CResourceSource** Out, const SndDataLocation& Location, const SndFormat& Output, SndResource* Resource,
		const Snd3DParams& Params);

	void Pause() override;
	void Resume() override;
	void SetPos(SndFixed) override {}
	void StartFade(SndFixed Duration, INT Curve, SndFixed TargetDb, SndFadeStopFunction, void*) override;
	void SetFadeVolume(SndFixed Db) override;
	// The first track's position.
	SndFixed GetPos() override;
	// The mean of the tracks' gains, times the final gains.
	void GetGains(SndFixed* OutLeft, SndFixed* OutRight) override;
	TTool* GetOutput() override { return Fader; }
	INT IsFinished() override { return Fader ? Fader->IsFinished() : 0; }
	void SetParams(const Snd3DParams& Params) override;
	void SetTrackVolume(SndFixed TargetDb, SndFixed Duration, INT Curve, INT Track, INT Channel) override;
	void SetTrackParam(SndFixed TargetDb, SndFixed Duration, INT Curve, INT Track, INT Channel) override;
	void GetFadeState(SndFadeState* Out) override;
	void SetFadeState(const SndFadeState& State) override;
	INT PrepareNext(const SndDataLocation& Location, SndResource* Next) override;
	INT SwitchToNext(const SndDataLocation& Location, SndResource* Next) override;

	// A streamed location without a length, as a resource holds it, with
	// its file's size (the stream runs to the file's end).
	static SndDataLocation WholeFile(const SndDataLocation& Location);

	INT GetTrackCount() const { return TrackCount; }
	INT GetMixRate() const { return MixRate; }
	const CDecoderChain* GetTrackChain(INT Track) const { return Track >= 0 && Track < TrackCount ? TrackChains[Track] : nullptr; }
	const TTrackRouter* GetRouter() const { return Router; }
	const TLinearResampler* GetResampler() const { return Resampler; }

private:
	~CMultiTrackSource();
	static void Destroy(CResourceSource** Source);
	INT Build();
	void TearDown();
	void ComputeParams(const Snd3DParams& Params);
	void ApplyFinalGains();
	static INT HighestRate(const SndResource* Resource);

	SndDataLocation Location = {};
	SSource* DataSource = nullptr;
	SSource* NextDataSource = nullptr;
	TTrackRouter* Router = nullptr;
	TMixer* Mixer = nullptr;
	TLinearResampler* Resampler = nullptr;
	TGainStage* GainStage = nullptr;
	TFader* Fader = nullptr;
	CDecoderChain* TrackChains[SND_MAX_TRACKS] = {};
	TFader* TrackFaders[SND_MAX_TRACKS] = {};
	INT TrackDecoderIds[SND_MAX_TRACKS] = {-1, -1, -1, -1, -1, -1, -1, -1};
	INT TrackFaderIds[SND_MAX_TRACKS] = {-1, -1, -1, -1, -1, -1, -1, -1};
	INT TrackMixerIds[SND_MAX_TRACKS] = {-1, -1, -1, -1, -1, -1, -1, -1};
	bool TrackVolumePending[SND_MAX_TRACKS] = {};
	INT SourceId = -1, MixerId = -1, ResamplerId = -1, GainId = -1;
	INT TrackCount = 0;
	INT MixRate = 0;
	INT ChannelTableId = 0;
	Snd3DOutput Settings = {SND_FIXED_ONE, 0, SND_OUTPUT_PAN, 64, 0, 0};
};
