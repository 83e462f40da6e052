#pragma once
#include "sound/tumsa/data/SndDecoder.h"
#include "sound/tumsa/data/SndSource.h"
#include "sound/tumsa/tools/SndFader.h"
#include "sound/tumsa/tools/SndGainStage.h"
#include "sound/tumsa/tools/SndResampler.h"
#include "sound/tumsa/tools/SndVoice.h"
#include "sound/tumsa/voices/SndVoiceSettings.h"

struct SndResource;

// Resource sources: one resource of the loaded project turned into a
// running chain of tools that produces its PCM at the output format of the
// voice that plays it. A sample (type 1) runs data source, decoder,
// resampler, gain stage and fader; a blank part (type 8) a tool that lets
// its time pass without writing a sample. A source can switch to the next
// part of a sequence itself (PrepareNext at the near end, SwitchToNext at
// the end), keeping whatever stages the next part can use, so that loops
// and sequences play without a gap. Sources live in sound memory and are
// used under the tool manager's lock.

// The decoder chain of one sample (or of one MultiTrack track).
struct CDecoderChain
{
	static void* operator new(size_t Size) noexcept;
	static void operator delete(void* Block) noexcept;

	SndFormat InputFormat = {0, 0, 0, 0};
	SndFormat OutputFormat = {0, 0, 0, 0};
	INT DecoderType = 0;
	TDecoder* Decoder = nullptr;
	TLinearResampler* Resampler = nullptr;
	TGainStage* GainStage = nullptr;
	TFader* Fader = nullptr;
	INT FaderInput = -1;
	INT ResamplerInput = -1;
	INT GainInput = -1;
	// The smoothed pan angle of the angle mode.
	INT PanAngle = 0;
	// The renderer's output latency, taken off every position.
	SndFixed LatencyOffset = 0;

	// Reuses *Out when there is one, else makes a chain; 0, or -1 (a new
	// chain freed again).
	static INT Create(CDecoderChain** Out, const SndFormat& Input, const SndFormat& Output, INT DecoderType,
		const SndResource* Resource);
	static void Destroy(CDecoderChain** Chain);
	// Both formats 16-bit PCM of 1 or 2 channels, then Build: 1 or 0.
	INT Configure(const SndFormat& Input, const SndFormat& Output, INT Type, const SndResource* Resource);
	// Makes the missing stages and connects them; any failure releases
	// every stage: 1 or 0.
	INT Build(const SndResource* Resource);
	// For the next resource of the same kind: disconnects and resets the
	// stages, dropping the decoder when its type changes and the resampler
	// when the channel count does. 1, or 0 with every stage released.
	INT Reconfigure(const SndFormat& Input, const SndFormat& Output, INT Type, const SndResource* Resource);
	void ApplyParameters(const Snd3DOutput& Settings);
	// The decoder's position less the latency (never below 0); "no
	// position" and "finished" pass through.
	SndFixed GetPos();
	// The fader, else the gain stage, else the decoder.
	TTool* GetOutput() const;
	void ReleaseStages();
};

class CResourceSource : public CSoundVoice
{
public:
	typedef void (*FRelease)(CResourceSource** Source);

	// Prepares the next part (its data readied or opened ahead): 1 or 0.
	virtual INT PrepareNext(const SndDataLocation& Location, SndResource* Next) = 0;
	// Goes on with the next part: 1, or 0 with the chain torn down.
	virtual INT SwitchToNext(const SndDataLocation& Location, SndResource* Next) = 0;
	void SetTrackVolume(SndFixed, SndFixed, INT, INT, INT) override {}
	void SetTrackParam(SndFixed, SndFixed, INT, INT, INT) override {}

	FRelease Release = nullptr;
	// The smoothed pan angle that a source without its own chain uses;
	// handed from one source to the next by the transition voice.
	INT PanAngle = 0;

protected:
	~CResourceSource() = default;

	// The end of a source's factory: a source just made (or not) takes
	// its release function, output format, resource and parameters and
	// sets itself up; 0 with *Out set, or -1 with the source destroyed.
	template<class TSource>
	static INT FinishCreate(CResourceSource** Out, TSource* Source, const SndFormat& Output, SndResource* Resource, const Snd3DParams& Params)
	{
		if (!Source)
			return -1;
		Source->Release = &TSource::Destroy;
		CResourceSource* Base = Source;
		if (!Source->SetFormat(Output))
		{
			TSource::Destroy(&Base);
			return -1;
		}
		Source->Resource = Resource;
		if (!Source->Init())
		{
			TSource::Destroy(&Base);
			return -1;
		}
		Source->SetParams(Params);
		*Out = Source;
		return 0;
	}
};

class CSampleSource final : public CResourceSource
{
public:
	static INT Create(CResourceSource** Out, const SndDataLocation& Location, const SndFormat& Output, SndResource* Resource,
		const Snd3DParams& Params);

	void Pause() override;
	void Resume() override;
	void SetPos(SndFixed Time) override;
	// The stop function belongs to the voice that plays the source.
	void StartFade(SndFixed Duration, INT Curve, SndFixed TargetDb, SndFadeStopFunction, void*) override;
	void SetFadeVolume(SndFixed Db) override;
	SndFixed GetPos() override;
	void GetGains(SndFixed* OutLeft, SndFixed* OutRight) override;
	TTool* GetOutput() override;
	void SetParams(const Snd3DParams& Params) override;
	void GetFadeState(SndFadeState* Out) override;
	void SetFadeState(const SndFadeState& State) override;
	INT PrepareNext(const SndDataLocation& Location, SndResource* Next) override;
	INT SwitchToNext(const SndDataLocation& Location, SndResource* Next) override;

	const CDecoderChain* GetChain() const { return Chain; }
	const SSource* GetDataSource() const { return DataSource; }
	const SSource* GetNextDataSource() const { return NextDataSource; }

private:
	friend class CResourceSource;
	~CSampleSource();
	static void Destroy(CResourceSource** Source);
	INT Init();
	void TearDown();

	SndDataLocation Location = {};
	INT DecoderConnection = -1;
	SSource* DataSource = nullptr;
	SSource* NextDataSource = nullptr;
	CDecoderChain* Chain = nullptr;
};

// Lets a blank part's time pass: no sample is written; 3 (silent) per
// block, 8 once under half a second before the end, then 7 with the
// frames left.
class TBlank : public TTool
{
public:
	INT AttachInput(TTool*) override { return -1; }
	INT ReplaceInput(TTool*, INT) override { return 0; }
	INT DetachInput(INT) override { return 0; }
	INT IsInputFormatSupported(const SndFormat&) override { return 0; }
	void SetVolume(SndFixed) override {}
	void SetPosByte(INT) override {}
	INT GetPosByte() override { return SND_NO_TIME; }
	void SetPos(SndFixed Time) override { Elapsed = Time; }
	SndFixed GetPos() override;
	INT GetDataByte(SndRequest&, INT*, TTool* = nullptr) override { return -1; }
	INT GetData(SndRequest& Request, INT* OutFrames, TTool* Caller) override;
	void Reset() override { State = SND_TOOL_RUNNING; }

	// 0, or -1 when the length gives no frame at the rate.
	static INT Create(TBlank** Out, const SndFormat& Format, SndFixed Length);
	void StartCountdown(SndFixed Seconds);
	void StopCountdown() { CountdownActive = 0; }

	INT CountdownActive = 0;
	SndFixed Countdown = 0;
	INT NearEndNotified = 0;
	INT DurationFrames = 0;
	SndFixed Duration = 0;
	SndFixed Elapsed = 0;
	INT Rate = 0;
	SndFixed NearEndThreshold = 0x8000;
};

class CBlankSource final : public CResourceSource
{
public:
	static INT Create(CResourceSource** Out, const SndFormat& Output, SndResource* Resource, const Snd3DParams& Params);

	void Pause() override;
	void Resume() override;
	void SetPos(SndFixed Time) override;
	// Counts the time down; the volume stays.
	void StartFade(SndFixed Duration, INT Curve, SndFixed TargetDb, SndFadeStopFunction, void*) override;
	void SetFadeVolume(SndFixed Db) override;
	SndFixed GetPos() override;
	void GetGains(SndFixed* OutLeft, SndFixed* OutRight) override;
	TTool* GetOutput() override { return Blank; }
	void SetParams(const Snd3DParams&) override {}
	void GetFadeState(SndFadeState*) override {}
	void SetFadeState(const SndFadeState&) override {}
	INT PrepareNext(const SndDataLocation&, SndResource*) override { return 1; }
	INT SwitchToNext(const SndDataLocation& Location, SndResource* Next) override;

private:
	friend class CResourceSource;
	~CBlankSource();
	static void Destroy(CResourceSource** Source);
	INT Init();

	TBlank* Blank = nullptr;
};

// By the resource's type: 1 a sample source, 6 a MultiTrack source
// (SndMultiTrackSource.h), 8 a blank source (the location unused); 0 with
// *Out set, or -1.
INT CreateResourceSource(CResourceSource** Out, const SndDataLocation& Location, const SndFormat& Output, SndResource* Resource,
	const Snd3DParams& Params);
// Through the source's release function; the pointer becomes null.
void DestroyResourceSource(CResourceSource** Source);
