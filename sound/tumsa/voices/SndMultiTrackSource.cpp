/*
 * Builds and drives the tool graph that plays several tracks out of one data source, and moves
 * that graph from one resource to the next. Build is the centre: it creates the tools that are
 * missing, reuses those that exist and joins them, so it serves both a new source and a switch.
 * SwitchToNext therefore detaches every input and reconfigures the kept chains before it calls
 * Build again. A failure in either one tears the whole graph down, after which the calls for
 * single tracks do nothing. Volume and pan pass through Settings, which ComputeParams fills and
 * ApplyFinalGains turns into gains.
 */
#include "sound/tumsa/voices/SndMultiTrackSource.h"
#include "sound/tumsa/base/SndCounters.h"

#include "sound/tumsa/base/SndError.h"
#include "sound/tumsa/base/SndProjectSettings.h"
#include "sound/tumsa/base/SndVolume.h"
#include "sound/tumsa/data/SndDataPath.h"
#include "sound/tumsa/data/SndFile.h"
#include "sound/tumsa/manager/SndManager.h"
#include "sound/tumsa/voices/SndPanLaw.h"
#include "sound/tumsa/voices/SndResource.h"

#include <initializer_list>

namespace
{
	void Point(TTool* Tool, const SndResource* Resource)
	{
		if (Tool)
			Tool->Owner = (void*)Resource;
	}

	// A chain's tools, for pause and resume.
	template<class F>
	void EachChainTool(CDecoderChain* Chain, F Do)
	{
		if (!Chain)
			return;
		for (TTool* Tool : {(TTool*)Chain->Decoder, (TTool*)Chain->Resampler, (TTool*)Chain->GainStage, (TTool*)Chain->Fader})
			if (Tool)
				Do(Tool);
	}
}

// Track 0 is read unchecked, so the resource needs at least one track. Rates of 22050, 44100 and
// 32000 give 44100; no track is then resampled downwards before the mix.
INT CMultiTrackSource::HighestRate(const SndResource* Resource)
{
	const SndMultiTrackResource& M = Resource->MultiTrack;
	DWORD Rate = (DWORD)M.Tracks[0].Rate;
	for (INT T = 1; T < M.TrackCount; T++)
		if ((DWORD)M.Tracks[T].Rate > Rate)
			Rate = (DWORD)M.Tracks[T].Rate;
	return (INT)Rate;
}

// A location that is not streamed, or already has a length, comes back unchanged. A file size of 0
// or less is stored as 0.
SndDataLocation CMultiTrackSource::WholeFile(const SndDataLocation& Location)
{
	SndDataLocation Out = Location;
	if (Location.Streamed() && Location.Length() == 0)
	{
		char Name[SND_LOCATION_NAME_SIZE + 1];
		Location.FileName(Name, sizeof(Name));
		char Path[SND_PATH_SIZE];
		SND_fn_vFindDataFile(Name, Path, SND_PATH_SIZE);
		const INT Size = SndDataFileSize(Path);
		Out.Words[17] = Size > 0 ? (DWORD)Size : 0;
	}
	return Out;
}

INT CMultiTrackSource::Create(CResourceSource** Out, const SndDataLocation& Location, const SndFormat& Output, SndResource* Resource,
	const Snd3DParams& Params)
{
	if (!Out || !Resource || Resource->Type != SND_RESOURCE_MULTITRACK || Resource->MultiTrack.TrackCount < 2 ||
		Resource->MultiTrack.TrackCount > SND_MULTITRACK_MAX_TRACKS)
		return -1;
	CMultiTrackSource* Source = new CMultiTrackSource;
	if (!Source)
		return -1;
	Source->Release = &CMultiTrackSource::Destroy;
	Source->Location = WholeFile(Location);
	Source->Resource = Resource;
	// For a MultiTrack the Length field serves as the id of its channel table: Build looks the
	// table up by it, and the track setters compare their Channel with it.
	Source->ChannelTableId = Resource->Length;
	// The mix rate and the output format must be set before Build, which derives the formats of
	// the chains and the mixer from them.
	Source->MixRate = HighestRate(Resource);
	CResourceSource* Base = Source;
	if (!Source->SetFormat(Output) || !Source->Build())
	{
		Destroy(&Base);
		return -1;
	}
	Source->ComputeParams(Params);
	Source->Fader->SetFadeVolume(0);
	*Out = Source;
	SndCount(GSndPlayCounters.MultiTrackSources);
	return 0;
}

CMultiTrackSource::~CMultiTrackSource()
{
	TearDown();
}

void CMultiTrackSource::Destroy(CResourceSource** Source)
{
	if (!Source || !*Source)
		return;
	delete static_cast<CMultiTrackSource*>(*Source);
	*Source = nullptr;
}

// Goes through all track slots rather than TrackCount, since Build can fail with only some of them
// filled. The router and the data sources go last, after the tools that pull from them. Setting
// TrackCount to 0 makes the track setters return at once and GetPos answer SND_NO_TIME.
void CMultiTrackSource::TearDown()
{
	for (INT T = 0; T < SND_MAX_TRACKS; T++)
	{
		CDecoderChain::Destroy(&TrackChains[T]);
		TFader::Destroy(&TrackFaders[T]);
		TrackDecoderIds[T] = TrackFaderIds[T] = TrackMixerIds[T] = -1;
		TrackVolumePending[T] = false;
	}
	TFader::Destroy(&Fader);
	DestroyGainStage(&GainStage);
	TLinearResampler::Destroy(&Resampler);
	TMixer::Destroy(&Mixer);
	DestroyTrackRouter(Router);
	if (DataSource)
		SSource::Destroy(DataSource);
	if (NextDataSource)
		SSource::Destroy(NextDataSource);
	SourceId = MixerId = ResamplerId = GainId = -1;
	TrackCount = 0;
}

// Expects all inputs to be detached, as they are in a new source and after the detaching in
// SwitchToNext. TrackCount must still hold the previous number of tracks, because the difference
// shows which tracks are new. Returns 1, or 0 with everything torn down.
INT CMultiTrackSource::Build()
{
	const SndMultiTrackResource& M = Resource->MultiTrack;
	if (M.TrackCount < 2 || M.TrackCount > SND_MAX_TRACKS)
	{
		TearDown();
		return 0;
	}
	// Tracks beyond the count go; new ones wait for their channel volume.
	for (INT T = M.TrackCount; T < SND_MAX_TRACKS; T++)
	{
		CDecoderChain::Destroy(&TrackChains[T]);
		TFader::Destroy(&TrackFaders[T]);
		TrackDecoderIds[T] = TrackFaderIds[T] = TrackMixerIds[T] = -1;
		TrackVolumePending[T] = false;
	}
	// Going from three tracks to five marks tracks 3 and 4; a first build starts from 0 and marks
	// them all.
	for (INT T = TrackCount; T < M.TrackCount; T++)
		TrackVolumePending[T] = true;
	TrackCount = M.TrackCount;

	bool Ok = DataSource || SSource::Create(&DataSource, Location, Resource) == 0;
	if (Ok && !Router)
		Ok = CreateTrackRouter(&Router, TrackCount) == 0;
	if (Ok)
	{
		Point(Router, Resource);
		SourceId = Router->AttachInput(DataSource);
		Ok = SourceId != -1;
	}
	INT LargestBlock = 0;
	for (INT T = 0; Ok && T < TrackCount; T++)
	{
		const SndTrackRecord& Track = M.Tracks[T];
		const SndFormat Input = {SND_KIND_PCM, 16, Track.Channels, Track.Rate};
		// Every chain ends at the mix rate and with the output's channels, so the mixer gets
		// tracks of one format whatever each was stored in.
		const SndFormat ChainOutput = {SND_KIND_PCM, 16, Format.Channels, MixRate};
		// The tests differ because Configure and SetOutputFormat report success with a non-zero
		// value, while the Create functions return 0.
		Ok = TrackChains[T] ? TrackChains[T]->Configure(Input, ChainOutput, Track.DecoderType, Resource) != 0
							: CDecoderChain::Create(&TrackChains[T], Input, ChainOutput, Track.DecoderType, Resource) == 0;
		Ok = Ok && TrackChains[T] && TrackChains[T]->Decoder;
		if (Ok)
		{
			TrackDecoderIds[T] = TrackChains[T]->Decoder->AttachInput(Router);
			// A track's decoder and fader have one input each, which must get id 0. For the
			// router, the mixer and the final tools only -1 counts as a failure.
			Ok = TrackDecoderIds[T] == 0;
		}
		if (Ok)
		{
			TTool* ChainOut = TrackChains[T]->GetOutput();
			SndFormat OutFormat;
			ChainOut->GetOutputFormat(&OutFormat);
			Ok = TrackFaders[T] ? TrackFaders[T]->SetOutputFormat(OutFormat) != 0 : TFader::Create(&TrackFaders[T], OutFormat) == 0;
			if (Ok)
			{
				Point(TrackFaders[T], Resource);
				TrackFaderIds[T] = TrackFaders[T]->AttachInput(ChainOut);
				Ok = TrackFaderIds[T] == 0;
			}
		}
		if (Ok)
		{
			const INT Block = TrackChains[T]->Decoder->GetInputBlockSize();
			if (Block > LargestBlock)
				LargestBlock = Block;
		}
	}
	// One router feeds all the decoders, so its size comes from the track with the largest input
	// block.
	if (Ok)
		Router->SetLargestInputBlock(LargestBlock + 8);

	// This differs from the output format only in its rate; the resampler behind the mixer makes
	// up that difference.
	const SndFormat MixFormat = {Format.Kind, Format.Bits, Format.Channels, MixRate};
	if (Ok)
		Ok = Mixer ? Mixer->SetOutputFormat(MixFormat) != 0 : TMixer::Create(&Mixer, MixFormat) == 0;
	for (INT T = 0; Ok && T < TrackCount; T++)
	{
		TrackMixerIds[T] = Mixer->AttachInput(TrackFaders[T]);
		Ok = TrackMixerIds[T] != -1;
	}
	if (Ok && !Resampler)
		Ok = TLinearResampler::Create(&Resampler, Format) == 0;
	if (Ok)
	{
		MixerId = Resampler->AttachInput(Mixer);
		Ok = MixerId != -1;
	}
	if (Ok && !GainStage)
		Ok = CreateGainStage(&GainStage, Format) == 0;
	if (Ok)
	{
		ResamplerId = GainStage->AttachInput(Resampler);
		Ok = ResamplerId != -1;
	}
	if (Ok && !Fader)
		Ok = TFader::Create(&Fader, Format) == 0;
	if (Ok)
	{
		GainId = Fader->AttachInput(GainStage);
		Ok = GainId != -1;
	}
	for (TTool* Tool : {(TTool*)Mixer, (TTool*)Resampler, (TTool*)GainStage, (TTool*)Fader})
		Point(Tool, Resource);
	// Registration waits until every track has a decoder. After a switch the router's earlier
	// registrations have already been cleared.
	for (INT T = 0; Ok && T < TrackCount; T++)
		Ok = Router->RegisterTrack(TrackChains[T]->Decoder, T) != 0;
	if (!Ok)
	{
		TearDown();
		return 0;
	}

	ApplyFinalGains();
	const SndTrackTable* Table = FindMultiTrackChannel((DWORD)ChannelTableId);
	for (INT T = 0; T < TrackCount; T++)
	{
		// Only new tracks get their starting levels here, so this step does not overwrite the
		// fader levels of a track that carries on. A track the table does not cover starts at 0
		// dB.
		if (TrackVolumePending[T] && TrackChains[T])
		{
			const SndFixed Volume = Table && Table->Entries && T < Table->Count ? Table->Entries[T] : 0;
			if (TrackChains[T]->Fader)
				TrackChains[T]->Fader->SetFadeVolume(Volume);
			TrackFaders[T]->SetFadeVolume(0);
		}
		// The track's own volume is applied on every build, new track or not, as the next resource
		// may give the same slot another volume. Pitch stays at 1.0 and pan at the centre, since
		// both are handled after the mix.
		const Snd3DOutput Track = {SND_FIXED_ONE, M.Tracks[T].Volume, SND_OUTPUT_PAN, 64, 0, 0};
		TrackChains[T]->ApplyParameters(Track);
		TrackVolumePending[T] = false;
	}
	return 1;
}

// Works from the output end back to the data source, reaching the tools inside each chain as well
// as those around it.
void CMultiTrackSource::Pause()
{
	for (TTool* Tool : {(TTool*)Fader, (TTool*)GainStage, (TTool*)Resampler, (TTool*)Mixer})
		if (Tool)
			Tool->Pause();
	for (INT T = 0; T < TrackCount; T++)
	{
		EachChainTool(TrackChains[T], [](TTool* Tool) { Tool->Pause(); });
		if (TrackFaders[T])
			TrackFaders[T]->Pause();
	}
	if (Router)
		Router->Pause();
	if (DataSource)
		DataSource->Pause();
}

void CMultiTrackSource::Resume()
{
	for (TTool* Tool : {(TTool*)Fader, (TTool*)GainStage, (TTool*)Resampler, (TTool*)Mixer})
		if (Tool)
			Tool->Resume();
	for (INT T = 0; T < TrackCount; T++)
	{
		EachChainTool(TrackChains[T], [](TTool* Tool) { Tool->Resume(); });
		if (TrackFaders[T])
			TrackFaders[T]->Resume();
	}
	if (Router)
		Router->Resume();
	if (DataSource)
		DataSource->Resume();
}

void CMultiTrackSource::StartFade(SndFixed Duration, INT Curve, SndFixed TargetDb, SndFadeStopFunction, void*)
{
	if (Fader)
		Fader->StartFade(Duration, Curve, TargetDb);
}

void CMultiTrackSource::SetFadeVolume(SndFixed Db)
{
	if (Fader)
		Fader->SetFadeVolume(Db);
}

SndFixed CMultiTrackSource::GetPos()
{
	return TrackCount > 0 && TrackChains[0] ? TrackChains[0]->GetPos() : SND_NO_TIME;
}

// Two tracks with gains of 65536 and 32768 have a mean of 49152; a final gain of 32768 (0.5) makes
// that 24576. A track without a gain stage counts as 1.0, and a missing chain makes both results
// 0. The sums are 64 bits wide so that adding the tracks cannot overflow.
void CMultiTrackSource::GetGains(SndFixed* OutLeft, SndFixed* OutRight)
{
	uint64_t Left = 0, Right = 0;
	for (INT T = 0; T < TrackCount; T++)
	{
		if (!TrackChains[T])
		{
			*OutLeft = *OutRight = 0;
			return;
		}
		SndFixed L = SND_FIXED_ONE, R = SND_FIXED_ONE;
		if (TrackChains[T]->GainStage)
			TrackChains[T]->GainStage->GetEffectiveGains(&L, &R);
		Left += (DWORD)L;
		Right += (DWORD)R;
	}
	if (TrackCount <= 0)
	{
		*OutLeft = *OutRight = 0;
		return;
	}
	SndFixed FinalLeft = SND_FIXED_ONE, FinalRight = SND_FIXED_ONE;
	if (GainStage)
		GainStage->GetEffectiveGains(&FinalLeft, &FinalRight);
	*OutLeft = SND_fn_xMul((SndFixed)(DWORD)(Left / (DWORD)TrackCount), FinalLeft);
	*OutRight = SND_fn_xMul((SndFixed)(DWORD)(Right / (DWORD)TrackCount), FinalRight);
}

// Only fills Settings and touches no tool; SetParams passes the pitch and gains on afterwards.
void CMultiTrackSource::ComputeParams(const Snd3DParams& Params)
{
	SND_fn_vFillVoiceSettingsForResource(Params, &Settings, CSndManager::GetSpatialMode(), Resource);
	if (Settings.Pitch > SND_FIXED_ONE)
	{
		SndReportError(SND_ERR_OUT_OF_RANGE,
			"Pitch factor cannot be greater than 1.0 for MultiTrack resources.\nPitch ratio will be clamp to 1.0)", SND_SEVERITY_ERROR);
		Settings.Pitch = SND_FIXED_ONE;
	}
}

void CMultiTrackSource::SetParams(const Snd3DParams& Params)
{
	ComputeParams(Params);
	if (Resampler)
		Resampler->SetDynamicPitch(Settings.Pitch);
	ApplyFinalGains();
}

void CMultiTrackSource::ApplyFinalGains()
{
	if (!GainStage)
		return;
	SndFixed Volume = Settings.Volume + Resource->VolumeOffset;
	if (Volume < SND_DB_FLOOR)
		Volume = SND_DB_FLOOR;
	SndFixed Left = 0, Right = 0;
	if (Format.Channels == 1)
		Left = Right = SND_fn_xDbToLinear16(Volume);
	else if (Settings.Mode == SND_OUTPUT_PAN)
	{
		// Only a resource with fewer than two channels is panned; a stereo one stays at the centre
		// and keeps its own left and right.
		const INT Pan = SND_fn_lGetResourceChannelCount(Resource) < 2 ? Settings.Pan : 64;
		SndFixed LeftDb = 0, RightDb = 0;
		SND_fn_vGetStereoVolumes(Volume, Pan, &LeftDb, &RightDb);
		Left = SND_fn_xDbToLinear16(LeftDb);
		Right = SND_fn_xDbToLinear16(RightDb);
	}
	else if (Settings.Mode == SND_OUTPUT_ANGLE)
	{
		// PanAngle is kept between calls because the gains repeat only after 720 steps: the next
		// angle has to be reached from the last one, not taken from Settings directly.
		PanAngle = SND_fn_lStepAngle(PanAngle, Settings.Angle);
		const SndFixed Gain = SND_fn_xDbToLinear16(Volume);
		Left = SND_fn_xMul((SndFixed)(SND_fn_fGetLeftPanGain(PanAngle) * 65536.0f), Gain);
		Right = SND_fn_xMul((SndFixed)(SND_fn_fGetRightPanGain(PanAngle) * 65536.0f), Gain);
	}
	GainStage->SetGains(Left, Right);
}

// This fader and the one SetTrackParam moves sit in series on the track, so their levels add up in
// dB. A call meant for another channel table is ignored.
void CMultiTrackSource::SetTrackVolume(SndFixed TargetDb, SndFixed Duration, INT Curve, INT Track, INT Channel)
{
	if (Track < 0 || Track >= TrackCount || Channel != ChannelTableId || !TrackChains[Track] || !TrackChains[Track]->Fader)
		return;
	TrackChains[Track]->Fader->StartFade(Duration, Curve, TargetDb);
}

void CMultiTrackSource::SetTrackParam(SndFixed TargetDb, SndFixed Duration, INT Curve, INT Track, INT Channel)
{
	if (Track < 0 || Track >= TrackCount || Channel != ChannelTableId || !TrackChains[Track] || !TrackFaders[Track])
		return;
	TrackFaders[Track]->StartFade(Duration, Curve, TargetDb);
}

void CMultiTrackSource::GetFadeState(SndFadeState* Out)
{
	if (Fader)
		Fader->GetFadeState(Out);
	else
		*Out = {};
}

void CMultiTrackSource::SetFadeState(const SndFadeState& State)
{
	if (Fader)
		Fader->SetFadeState(State);
}

// When the first location word matches the current one, the running data source opens the next
// part itself. Otherwise a second source is made ready and waits in NextDataSource for
// SwitchToNext; one prepared earlier is replaced.
INT CMultiTrackSource::PrepareNext(const SndDataLocation& NextPart, SndResource* NextResource)
{
	const SndDataLocation Next = WholeFile(NextPart);
	if (DataSource && Next.Words[0] == Location.Words[0])
		return DataSource->OpenNext(Next);
	if (NextDataSource)
		SSource::Destroy(NextDataSource);
	return SSource::Create(&NextDataSource, Next, NextResource) == 0 ? 1 : 0;
}

INT CMultiTrackSource::SwitchToNext(const SndDataLocation& NextPart, SndResource* NextResource)
{
	const SndDataLocation Next = WholeFile(NextPart);
	bool Ok = NextResource && NextResource->Type == SND_RESOURCE_MULTITRACK;
	// A failed detach only clears Ok, so the remaining inputs are still detached before the graph
	// is torn down.
	if (Router && SourceId != -1 && !Router->DetachInput(SourceId))
		Ok = false;
	for (INT T = 0; T < TrackCount; T++)
	{
		CDecoderChain* Chain = TrackChains[T];
		if (Chain && Chain->Decoder && TrackDecoderIds[T] != -1 && !Chain->Decoder->DetachInput(TrackDecoderIds[T]))
			Ok = false;
		if (TrackFaders[T] && TrackFaderIds[T] != -1 && !TrackFaders[T]->DetachInput(TrackFaderIds[T]))
			Ok = false;
		if (Mixer && TrackMixerIds[T] != -1 && !Mixer->DetachInput(TrackMixerIds[T]))
			Ok = false;
		TrackDecoderIds[T] = TrackFaderIds[T] = TrackMixerIds[T] = -1;
	}
	if (Resampler && MixerId != -1 && !Resampler->DetachInput(MixerId))
		Ok = false;
	if (GainStage && ResamplerId != -1 && !GainStage->DetachInput(ResamplerId))
		Ok = false;
	if (Fader && GainId != -1 && !Fader->DetachInput(GainId))
		Ok = false;
	SourceId = MixerId = ResamplerId = GainId = -1;
	if (!Ok)
	{
		TearDown();
		return 0;
	}
	for (TTool* Tool : {(TTool*)Router, (TTool*)Mixer, (TTool*)Resampler, (TTool*)GainStage, (TTool*)Fader})
		if (Tool)
		{
			Tool->Reset();
			Point(Tool, NextResource);
		}
	if (Router)
		Router->ClearRegistrations();
	// A source made by PrepareNext takes over here; without one, the current source is switched to
	// the next part.
	if (NextDataSource)
	{
		if (DataSource)
			SSource::Destroy(DataSource);
		DataSource = NextDataSource;
		NextDataSource = nullptr;
	}
	// The router is kept, and Build passes a track count only to a router it creates, so the new
	// count has to be set here.
	if (!DataSource || !DataSource->SwitchTo(Next, NextResource) || !Router ||
		!Router->SetTrackCount(NextResource->MultiTrack.TrackCount))
	{
		TearDown();
		return 0;
	}
	MixRate = HighestRate(NextResource);
	const SndFormat ChainOutput = {SND_KIND_PCM, 16, Format.Channels, MixRate};
	// Only tracks present on both sides are reconfigured. From four tracks to two, Build destroys
	// the other two chains; from two to four, it creates the missing ones.
	const INT Count = NextResource->MultiTrack.TrackCount < TrackCount ? NextResource->MultiTrack.TrackCount : TrackCount;
	for (INT T = 0; T < Count; T++)
		if (TrackChains[T])
		{
			const SndTrackRecord& Track = NextResource->MultiTrack.Tracks[T];
			const SndFormat Input = {SND_KIND_PCM, 16, Track.Channels, Track.Rate};
			if (!TrackChains[T]->Reconfigure(Input, ChainOutput, Track.DecoderType, NextResource))
			{
				TearDown();
				return 0;
			}
			if (TrackFaders[T])
				TrackFaders[T]->Reset();
		}
	// Build reads these three, so they change first. TrackCount is left alone for Build to compare
	// with the new count.
	Resource = NextResource;
	Location = Next;
	ChannelTableId = NextResource->Length;
	return Build() ? 1 : 0;
}
