/*
 * Turns one loaded resource into a running source and carries it from part to part.
 * CreateResourceSource chooses the source by type, and FinishCreate gives it format and resource
 * before Init builds it. In a sample source the PCM passes from the data source through decoder,
 * resampler and gain stage to the fader; a blank source only counts time. SwitchToNext on a sample
 * source detaches the kept stages with Reconfigure, then joins them again through Init. If that
 * fails the source is torn down and reports no position.
 */
#include "sound/tumsa/voices/SndResourceSource.h"

#include "sound/tumsa/base/SndError.h"
#include "sound/tumsa/base/SndMemory.h"
#include "sound/tumsa/base/SndVolume.h"
#include "sound/tumsa/manager/SndManager.h"
#include "sound/tumsa/voices/SndPanLaw.h"
#include "sound/tumsa/voices/SndMultiTrackSource.h"
#include "sound/tumsa/voices/SndResource.h"

#include <cstdio>
#include <initializer_list>

namespace
{
	bool IsPcm16(const SndFormat& F)
	{
		return F.Kind == SND_KIND_PCM && F.Bits == 16 && (F.Channels == 1 || F.Channels == 2);
	}

	SndFormat InputFormatOf(const SndResource* Resource)
	{
		// Describes what the decoder puts out, not what is stored: always 16 bits, whatever
		// Sample.Bits says. The rate is read from the union's Sample member, so Resource must be a
		// sample.
		return {SND_KIND_PCM, 16, SND_fn_lGetResourceChannelCount(Resource), Resource->Sample.Rate};
	}

	void Point(TTool* Tool, const SndResource* Resource)
	{
		if (Tool)
			Tool->Owner = (void*)Resource;
	}
}

// The decoder chain.

void* CDecoderChain::operator new(size_t Size) noexcept
{
	// The operator is noexcept, so a null from here makes the new expression give null without
	// running the constructor; Create relies on that for its null test.
	return SndMalloc(Size);
}

void CDecoderChain::operator delete(void* Block) noexcept
{
	SndFree(Block);
}

INT CDecoderChain::Create(CDecoderChain** Out, const SndFormat& Input, const SndFormat& Output, INT DecoderType,
	const SndResource* Resource)
{
	// *Out is read as well as written: it must be null or a live chain on entry. A reused chain
	// keeps the latency it took when it was made, and stays in *Out even when Configure fails.
	CDecoderChain* Chain = *Out;
	const bool Fresh = Chain == nullptr;
	if (Fresh)
	{
		Chain = new CDecoderChain;
		if (!Chain)
			return -1;
		Chain->LatencyOffset = CSndManager::GetOutputLatency();
	}
	if (!Chain->Configure(Input, Output, DecoderType, Resource))
	{
		if (Fresh)
			delete Chain;
		return -1;
	}
	*Out = Chain;
	return 0;
}

void CDecoderChain::Destroy(CDecoderChain** Chain)
{
	if (!Chain || !*Chain)
		return;
	(*Chain)->ReleaseStages();
	// The chain has no destructor to free its stages, so ReleaseStages has to run before this.
	delete *Chain;
	*Chain = nullptr;
}

void CDecoderChain::ReleaseStages()
{
	TFader::Destroy(&Fader);
	DestroyGainStage(&GainStage);
	TLinearResampler::Destroy(&Resampler);
	DestroyDecoder(Decoder);
	FaderInput = ResamplerInput = GainInput = -1;
}

INT CDecoderChain::Configure(const SndFormat& Input, const SndFormat& Output, INT Type, const SndResource* Resource)
{
	if (!IsPcm16(Input) || !IsPcm16(Output))
		return 0;
	InputFormat = Input;
	OutputFormat = Output;
	DecoderType = Type;
	return Build(Resource);
}

INT CDecoderChain::Build(const SndResource* Resource)
{
	bool Ok = true;
	// InputFormat is the input of the resampler, hence the output format of the decoder. A kept
	// decoder only takes the new format; DecoderType matters just when one is made.
	if (!Decoder)
		Ok = Create_TDecoder(&Decoder, InputFormat, DecoderType, Resource) == 0;
	else
		Ok = Decoder->SetOutputFormat(InputFormat) != 0;

	// The resampler changes the rate but not the channel count; the gain stage goes to the
	// output's channels. Mono at 22050 Hz for a stereo 48000 Hz output is resampled to mono at
	// 48000 Hz first.
	SndFormat ResamplerFormat = OutputFormat;
	if (ResamplerFormat.Channels != InputFormat.Channels)
		ResamplerFormat.Channels = InputFormat.Channels;
	if (Ok)
		Ok = Resampler ? Resampler->SetOutputFormat(ResamplerFormat) != 0 : TLinearResampler::Create(&Resampler, ResamplerFormat) == 0;
	if (Ok)
		Ok = GainStage ? GainStage->SetOutputFormat(OutputFormat) != 0 : CreateGainStage(&GainStage, OutputFormat) == 0;
	if (Ok)
		Ok = Fader ? Fader->SetOutputFormat(OutputFormat) != 0 : TFader::Create(&Fader, OutputFormat) == 0;
	if (Ok)
	{
		FaderInput = Fader->AttachInput(GainStage);
		GainInput = GainStage->AttachInput(Resampler);
		ResamplerInput = Resampler->AttachInput(Decoder);
		// Any handle but 0 counts as a failure, which is why Reconfigure detaches the old inputs
		// before the stages are built again.
		Ok = FaderInput == 0 && GainInput == 0 && ResamplerInput == 0;
	}
	Point(Decoder, Resource);
	Point(Resampler, Resource);
	Point(GainStage, Resource);
	Point(Fader, Resource);
	if (!Ok)
	{
		ReleaseStages();
		return 0;
	}
	return 1;
}

INT CDecoderChain::Reconfigure(const SndFormat& Input, const SndFormat& Output, INT Type, const SndResource* Resource)
{
	// Inputs are detached before any stage is destroyed, so no stage stays joined to one that is
	// gone. On success the chain is left unconnected, and Configure must follow before it can
	// play.
	bool Ok = true;
	if (Resampler && ResamplerInput != -1 && !Resampler->DetachInput(ResamplerInput))
		Ok = false;
	if (GainStage && GainInput != -1 && !GainStage->DetachInput(GainInput))
		Ok = false;
	if (Fader && FaderInput != -1 && !Fader->DetachInput(FaderInput))
		Ok = false;
	if (!Ok)
	{
		ReleaseStages();
		return 0;
	}
	FaderInput = ResamplerInput = GainInput = -1;
	for (TTool* Stage : {(TTool*)Decoder, (TTool*)Resampler, (TTool*)GainStage, (TTool*)Fader})
		if (Stage)
		{
			Stage->Reset();
			Point(Stage, Resource);
		}
	if (Decoder)
		Decoder->Description = Resource;
	// These tests compare with the previous resource's type and channels, so the members may only
	// be overwritten further down. Build makes whatever is dropped here anew.
	if (Type != DecoderType)
		DestroyDecoder(Decoder);
	if (Input.Channels != InputFormat.Channels)
		TLinearResampler::Destroy(&Resampler);
	if (!IsPcm16(Input) || !IsPcm16(Output))
	{
		ReleaseStages();
		return 0;
	}
	OutputFormat = Output;
	InputFormat = Input;
	DecoderType = Type;
	return 1;
}

void CDecoderChain::ApplyParameters(const Snd3DOutput& Settings)
{
	if (GainStage)
	{
		SndFixed Left = 0, Right = 0;
		if (OutputFormat.Channels == 1)
			Left = Right = SND_fn_xDbToLinear16(Settings.Volume);
		else if (Settings.Mode == SND_OUTPUT_PAN)
		{
			// At volume 0 dB, pan 64 leaves both sides at 0 dB; pan 96 keeps the right at 0 dB and
			// takes the left to T[32], about -6 dB.
			SndFixed LeftDb = 0, RightDb = 0;
			SND_fn_vGetStereoVolumes(Settings.Volume, Settings.Pan, &LeftDb, &RightDb);
			Left = SND_fn_xDbToLinear16(LeftDb);
			Right = SND_fn_xDbToLinear16(RightDb);
		}
		else if (Settings.Mode == SND_OUTPUT_ANGLE)
		{
			// PanAngle remembers the last angle so that the pan does not jump round the circle:
			// from 350 to a target of 10 it becomes 370, not 10.
			PanAngle = SND_fn_lStepAngle(PanAngle, Settings.Angle);
			const SndFixed Gain = SND_fn_xDbToLinear16(Settings.Volume);
			Left = SND_fn_xMul((SndFixed)(SND_fn_fGetLeftPanGain(PanAngle) * 65536.0f), Gain);
			Right = SND_fn_xMul((SndFixed)(SND_fn_fGetRightPanGain(PanAngle) * 65536.0f), Gain);
		}
		GainStage->SetGains(Left, Right);
	}
	if (Resampler)
		Resampler->SetDynamicPitch(Settings.Pitch);
}

SndFixed CDecoderChain::GetPos()
{
	if (!Decoder)
		return SND_NO_TIME;
	const SndFixed Position = Decoder->GetPos();
	// Both values are markers, not times; taking the latency off would turn them into ordinary
	// positions.
	if (Position == SND_NO_TIME || Position == SND_FINISHED_TIME)
		return Position;
	return Position < LatencyOffset ? 0 : Position - LatencyOffset;
}

TTool* CDecoderChain::GetOutput() const
{
	if (Fader)
		return Fader;
	if (GainStage)
		return GainStage;
	return Decoder;
}

// The sample source.

INT CSampleSource::Create(CResourceSource** Out, const SndDataLocation& Location, const SndFormat& Output, SndResource* Resource,
	const Snd3DParams& Params)
{
	if (!Resource)
		return -1;
	CSampleSource* Source = new CSampleSource;
	// Location has to be set before FinishCreate, whose Init opens the data with it. A failed
	// allocation is passed on as null and becomes -1 there.
	if (Source)
		Source->Location = Location;
	return FinishCreate(Out, Source, Output, Resource, Params);
}

CSampleSource::~CSampleSource()
{
	TearDown();
}

void CSampleSource::Destroy(CResourceSource** Source)
{
	if (!Source || !*Source)
		return;
	delete static_cast<CSampleSource*>(*Source);
	*Source = nullptr;
}

void CSampleSource::TearDown()
{
	if (DataSource)
		SSource::Destroy(DataSource);
	if (NextDataSource)
		SSource::Destroy(NextDataSource);
	CDecoderChain::Destroy(&Chain);
	DecoderConnection = -1;
}

INT CSampleSource::Init()
{
	// SwitchToNext runs this again with the data source already open, so only a first run opens
	// one; an existing chain is configured anew instead of replaced.
	if (!DataSource && SSource::Create(&DataSource, Location, Resource) != 0)
	{
		TearDown();
		return 0;
	}
	const SndFormat Input = InputFormatOf(Resource);
	const INT Type = Resource->Sample.Coding;
	const bool Ok = Chain ? Chain->Configure(Input, Format, Type, Resource) != 0
						  : CDecoderChain::Create(&Chain, Input, Format, Type, Resource) == 0;
	if (!Ok || !Chain)
	{
		TearDown();
		return 0;
	}
	DecoderConnection = Chain->Decoder->AttachInput(DataSource);
	if (DecoderConnection != 0)
	{
		TearDown();
		return 0;
	}
	return 1;
}

void CSampleSource::Pause()
{
	for (TTool* Tool : {(TTool*)DataSource, Chain ? (TTool*)Chain->Decoder : nullptr, Chain ? (TTool*)Chain->Resampler : nullptr,
			 Chain ? (TTool*)Chain->GainStage : nullptr, Chain ? (TTool*)Chain->Fader : nullptr})
		if (Tool)
			Tool->Pause();
}

void CSampleSource::Resume()
{
	for (TTool* Tool : {(TTool*)DataSource, Chain ? (TTool*)Chain->Decoder : nullptr, Chain ? (TTool*)Chain->Resampler : nullptr,
			 Chain ? (TTool*)Chain->GainStage : nullptr, Chain ? (TTool*)Chain->Fader : nullptr})
		if (Tool)
			Tool->Resume();
}

void CSampleSource::SetPos(SndFixed Time)
{
	if (Chain && Chain->Decoder)
		Chain->Decoder->SetPos(Time);
}

void CSampleSource::StartFade(SndFixed Duration, INT Curve, SndFixed TargetDb, SndFadeStopFunction, void*)
{
	if (Chain && Chain->Fader)
		Chain->Fader->StartFade(Duration, Curve, TargetDb);
}

void CSampleSource::SetFadeVolume(SndFixed Db)
{
	if (Chain && Chain->Fader)
		Chain->Fader->SetFadeVolume(Db);
}

SndFixed CSampleSource::GetPos()
{
	return Chain ? Chain->GetPos() : SND_NO_TIME;
}

void CSampleSource::GetGains(SndFixed* OutLeft, SndFixed* OutRight)
{
	if (Chain && Chain->GainStage)
		Chain->GainStage->GetEffectiveGains(OutLeft, OutRight);
	else
	{
		*OutLeft = SND_FIXED_ONE;
		*OutRight = SND_FIXED_ONE;
	}
}

TTool* CSampleSource::GetOutput()
{
	return Chain ? Chain->GetOutput() : nullptr;
}

void CSampleSource::SetParams(const Snd3DParams& Params)
{
	Snd3DOutput Settings = {};
	SND_fn_vFillVoiceSettingsForResource(Params, &Settings, CSndManager::GetSpatialMode(), Resource);
	// Only the local settings are clamped, so the report comes again at each call that asks for a
	// higher pitch.
	if (Resource->Sample.Streamed && Settings.Pitch > SND_FIXED_ONE)
	{
		char Message[1024];
		snprintf(Message, sizeof(Message),
			"Pitch factor cannot be greater than 1.0 for streamed resource 0x%x.\nPitch ratio will be clamp to 1.0)", Resource->Id);
		SndReportError(SND_ERR_OUT_OF_RANGE, Message, SND_SEVERITY_ERROR);
		Settings.Pitch = SND_FIXED_ONE;
	}
	Settings.Volume += Resource->VolumeOffset;
	if (Settings.Volume < SND_DB_FLOOR)
		Settings.Volume = SND_DB_FLOOR;
	if (Chain)
		Chain->ApplyParameters(Settings);
}

void CSampleSource::GetFadeState(SndFadeState* Out)
{
	if (Chain && Chain->Fader)
		Chain->Fader->GetFadeState(Out);
	else
		*Out = {};
}

void CSampleSource::SetFadeState(const SndFadeState& State)
{
	if (Chain && Chain->Fader)
		Chain->Fader->SetFadeState(State);
}

INT CSampleSource::PrepareNext(const SndDataLocation& Next, SndResource* NextResource)
{
	if (!DataSource)
		return 0;
	// When the first location word matches, the open data source readies the next part itself.
	// Otherwise a second source is opened beside it, replacing one prepared earlier, and
	// SwitchToNext swaps it in.
	if (Next.Words[0] == Location.Words[0])
		return DataSource->OpenNext(Next);
	if (NextDataSource)
		SSource::Destroy(NextDataSource);
	return SSource::Create(&NextDataSource, Next, NextResource) == 0 ? 1 : 0;
}

INT CSampleSource::SwitchToNext(const SndDataLocation& Next, SndResource* NextResource)
{
	// The decoder must let go of the old data source before that is destroyed or moved on.
	if (Chain && Chain->Decoder && DecoderConnection != -1 && !Chain->Decoder->DetachInput(DecoderConnection))
	{
		TearDown();
		return 0;
	}
	DecoderConnection = -1;
	if (NextDataSource)
	{
		if (DataSource)
			SSource::Destroy(DataSource);
		DataSource = NextDataSource;
		NextDataSource = nullptr;
	}
	if (!DataSource || !DataSource->SwitchTo(Next, NextResource))
	{
		TearDown();
		return 0;
	}
	if (Chain && !Chain->Reconfigure(InputFormatOf(NextResource), Format, NextResource->Sample.Coding, NextResource))
	{
		TearDown();
		return 0;
	}
	// Init reads both members, so they change first.
	Resource = NextResource;
	Location = Next;
	return Init();
}

// The blank part.

INT TBlank::Create(TBlank** Out, const SndFormat& Format, SndFixed Length)
{
	TBlank* Blank = new TBlank;
	if (!Blank)
		return -1;
	Blank->Rate = Format.Rate;
	// 16.16 seconds times the rate gives whole frames: 0x18000 (1.5 s) at 48000 Hz is 72000.
	// Duration is then worked out from the frames, so both agree.
	Blank->DurationFrames = SND_fn_xMul(Length, Format.Rate);
	if (Blank->DurationFrames <= 0)
	{
		delete Blank;
		return -1;
	}
	Blank->Duration = SND_fn_xDivFloat(Blank->DurationFrames, Format.Rate);
	return SndFinishToolCreation(Blank, Format, Out);
}

void TBlank::StartCountdown(SndFixed Seconds)
{
	Countdown = Seconds;
	CountdownActive = 1;
}

SndFixed TBlank::GetPos()
{
	return State == SND_TOOL_FINISHED ? SND_FINISHED_TIME : Elapsed;
}

INT TBlank::GetData(SndRequest& Request, INT* OutFrames, TTool*)
{
	*OutFrames = 0;
	if (State == SND_TOOL_FINISHED)
		return C_FINISHED;
	if (State == SND_TOOL_PAUSED)
		return C_PAUSED;
	// With a duration of 1.0 s, a rate of 32000 and blocks of 8000 frames (0.25 s), the first two
	// calls return silent, as 0.5 s left is not under the threshold. The third reports the near
	// end, the fourth is silent again and reaches exactly 1.0, and the fifth ends the stream with
	// 0 frames.
	const SndFixed Block = SND_fn_xDivFloat(Request.Count, Rate);
	const SndFixed End = Elapsed + Block;
	if (Duration < End)
	{
		// SetPos stores any time, so Elapsed may lie past the end and make this negative; that
		// counts as 0 frames.
		const INT Left = SND_fn_xMul(Duration - Elapsed, Rate);
		*OutFrames = Left < 0 ? 0 : (Left > Request.Count ? Request.Count : Left);
		State = SND_TOOL_FINISHED;
		Elapsed = SND_FINISHED_TIME;
		NearEndNotified = 0;
		return C_SILENT_END_OF_STREAM;
	}
	Elapsed = End;
	if (CountdownActive)
	{
		Countdown -= Block;
		if (Countdown <= 0)
			CountdownActive = 0;
	}
	*OutFrames = Request.Count;
	// NearEndNotified keeps this to one report per run. A blank shorter than the threshold reports
	// on its first block, unless that block already passes the end.
	if (Duration - End < NearEndThreshold && !NearEndNotified)
	{
		NearEndNotified = 1;
		return C_SILENT_STREAM_SWITCHED;
	}
	return C_SILENT;
}

// The blank source.

INT CBlankSource::Create(CResourceSource** Out, const SndFormat& Output, SndResource* Resource, const Snd3DParams& Params)
{
	if (!Resource)
		return -1;
	return FinishCreate(Out, new CBlankSource, Output, Resource, Params);
}

CBlankSource::~CBlankSource()
{
	SndDestroyTool(&Blank);
}

void CBlankSource::Destroy(CResourceSource** Source)
{
	if (!Source || !*Source)
		return;
	delete static_cast<CBlankSource*>(*Source);
	*Source = nullptr;
}

INT CBlankSource::Init()
{
	const SndFormat BlankFormat = {SND_KIND_PCM, 16, Format.Channels, Format.Rate};
	// Success is judged by the pointer, not the result, so Blank must be null on entry. A length
	// that gives no frame makes Init fail.
	TBlank::Create(&Blank, BlankFormat, Resource->Length);
	return Blank ? 1 : 0;
}

void CBlankSource::Pause()
{
	// A finished blank is left alone, so that the state GetPos and GetData test for stays as it
	// is.
	if (Blank && Blank->GetState() != SND_TOOL_FINISHED)
		Blank->Pause();
}

void CBlankSource::Resume()
{
	if (Blank && Blank->GetState() != SND_TOOL_FINISHED)
		Blank->Resume();
}

void CBlankSource::SetPos(SndFixed Time)
{
	if (Blank)
		Blank->SetPos(Time);
}

void CBlankSource::StartFade(SndFixed Duration, INT, SndFixed, SndFadeStopFunction, void*)
{
	if (Blank)
		Blank->StartCountdown(Duration);
}

void CBlankSource::SetFadeVolume(SndFixed)
{
	if (Blank)
		Blank->StopCountdown();
}

SndFixed CBlankSource::GetPos()
{
	return Blank ? Blank->GetPos() : SND_NO_TIME;
}

void CBlankSource::GetGains(SndFixed* OutLeft, SndFixed* OutRight)
{
	*OutLeft = SND_FIXED_ONE;
	*OutRight = SND_FIXED_ONE;
}

INT CBlankSource::SwitchToNext(const SndDataLocation&, SndResource* Next)
{
	// Nothing is reused here: the next part gets a new blank, which starts with no time elapsed
	// and its near end not yet reported.
	SndDestroyTool(&Blank);
	Resource = Next;
	return Next ? Init() : 0;
}

// The entry.

INT CreateResourceSource(CResourceSource** Out, const SndDataLocation& Location, const SndFormat& Output, SndResource* Resource,
	const Snd3DParams& Params)
{
	if (!Out || !Resource)
		return -1;
	switch (Resource->Type)
	{
	case SND_RESOURCE_SAMPLE:
		return CSampleSource::Create(Out, Location, Output, Resource, Params);
	case SND_RESOURCE_SILENCE:
		return CBlankSource::Create(Out, Output, Resource, Params);
	case SND_RESOURCE_MULTITRACK:
		return CMultiTrackSource::Create(Out, Location, Output, Resource, Params);
	// Containers such as themes, sequences and switches have no source of their own; *Out is left
	// untouched.
	default:
		return -1;
	}
}

void DestroyResourceSource(CResourceSource** Source)
{
	// The sources' destructors are not public, so the deletion goes through the function
	// FinishCreate stored, which knows the concrete class and clears the pointer.
	if (Source && *Source && (*Source)->Release)
		(*Source)->Release(Source);
}
