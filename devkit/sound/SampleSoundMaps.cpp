#include "devkit/sound/SampleSoundMaps.h"

#include "devkit/sound/SampleSound.h"
#include "devkit/sound/SndDataWriter.h"
#include "devkit/sound/SndMultiTrackWriter.h"
#include "sound/tumsa/data/SndAdpcm.h"
#include "sound/tumsa/data/SndDecoder.h"

#include <cstring>
#include <numeric>

namespace
{
	constexpr INT Rate = 44100;
	// A theme's second track plays at half the rate (the MultiTrack mixes
	// its tracks at the highest).
	constexpr INT BassRate = 22050;
	// The MultiTrack's chunks a part is cut into.
	constexpr INT ChunksPerPart = 30;
	constexpr SndFixed Fixed(double Seconds) { return (SndFixed)(Seconds * 65536.0); }

	// Resource ids: an event's own resource is its id with this bit set;
	// the mission's ambience adds the further ones below it.
	constexpr DWORD ResourceBit = 0x00008000;
	constexpr DWORD MusicStreamBit = 0x00000100;
	enum : DWORD
	{
		AmbienceWind = 0x00028101,
		AmbienceBirds = 0x00028102,
		AmbienceBirdCall = 0x00028103,
		AmbienceQuiet = 0x00028104,
		AmbienceCalls = 0x00028105,
	};

	// The shortest run of frames that holds a whole number of periods, at
	// least MinFrames long (for a loop without a seam).
	INT LoopFrames(double Tone, INT AtRate, INT MinFrames)
	{
		const INT Period = AtRate / std::gcd(AtRate, (INT)Tone);
		return (MinFrames + Period - 1) / Period * Period;
	}

	// A one-shot's tone with a short fade at each end, so that it does not
	// click.
	std::vector<SWORD> OneShot(double Tone, INT AtRate, double Seconds, double Amplitude)
	{
		const INT Frames = (INT)(Seconds * AtRate);
		std::vector<SWORD> Mono = SndSineFrames(Tone, AtRate, Frames, 1, Amplitude);
		const INT Ramp = AtRate / 100;
		for (INT i = 0; i < Ramp && i < Frames; i++)
		{
			const double Gain = (double)i / Ramp;
			Mono[(size_t)i] = (SWORD)(Mono[(size_t)i] * Gain);
			Mono[(size_t)(Frames - 1 - i)] = (SWORD)(Mono[(size_t)(Frames - 1 - i)] * Gain);
		}
		return Mono;
	}

	std::vector<SWORD> LoopTone(double Tone, double Amplitude)
	{
		return SndSineFrames(Tone, Rate, LoopFrames(Tone, Rate, 2048), 1, Amplitude);
	}

	void AddEvent(FSndBankWriter& Bank, const FSampleSoundEvent& E, DWORD Resource)
	{
		SndEvent Event = FSndBankWriter::PlayEvent(E.Id, Resource);
		if (E.Positioned)
			Event.Set(SND_EVT_3D, 1);
		// Themes link: one played where another plays takes over from it.
		if (E.Kind == ESampleSoundKind::Theme)
			Event.Set(SND_EVT_LINKABLE, 1);
		Bank.AddEvent(Event);
	}

	// A loop or one-shot of one tone in the given coding.
	void AddTone(FSndBankWriter& Bank, const FSampleSoundEvent& E, FSndBankSample (*Coded)(DWORD, const std::vector<SWORD>&, INT, INT))
	{
		const bool Loop = E.Seconds <= 0.0;
		FSndBankSample Sample = Coded(E.Id | ResourceBit, Loop ? LoopTone(E.Tone, E.Amplitude) : OneShot(E.Tone, Rate, E.Seconds, E.Amplitude), 1, Rate);
		Sample.Loop = Loop;
		Bank.AddSample(Sample);
		AddEvent(Bank, E, E.Id | ResourceBit);
	}

	std::string StreamName(const FSampleSoundEvent& E)
	{
		std::string Name = E.Name;
		for (char& C : Name)
			C = (char)toupper((unsigned char)C);
		return Name + ".MT4";
	}

	// A theme: one part, the streamed MultiTrack of its two tracks, played
	// for ever; a theme linked to it takes over at the part that follows,
	// the masked tracks fading out before and in after.
	void AddTheme(FSndBankWriter& Bank, const FSampleSoundEvent& E, DWORD Channel)
	{
		const DWORD Stream = E.Id | ResourceBit | MusicStreamBit;
		// Each track's frames last word: the first's give the part's length.
		Bank.AddStreamedMultiTrack(Stream, (INT)Channel,
			{{Rate, 16, 1, SND_DECODER_ADPCM, 0, (INT)(SampleThemePartSeconds * Rate)},
				{BassRate, 16, 1, SND_DECODER_IMA_ADPCM, 0, (INT)(SampleThemePartSeconds * BassRate)}},
			StreamName(E));
		FSndBankTheme Theme;
		Theme.Id = E.Id | ResourceBit;
		Theme.Parts = {{Stream, 0, 0, 1}};
		Theme.PassCount = 0;
		Theme.Duration = Fixed(SampleThemePartSeconds);
		Theme.SwitchMode = 3;
		Theme.TrackMask = 3;
		Theme.FadeIn = Theme.FadeOut = Fixed(SampleThemeFadeSeconds);
		Bank.AddTheme(Theme);
		AddEvent(Bank, E, Theme.Id);
	}

	// The mission's ambience: the wind (a block ADPCM loop) under a
	// sequence that plays a bird call drawn at random, then a pause, for
	// ever; the two as the layers of a multilayer.
	void AddMissionAmbience(FSndBankWriter& Bank, const FSampleSoundEvent& E)
	{
		FSndBankSample Wind = SndBankBlockAdpcmSample(AmbienceWind, LoopTone(E.Tone, E.Amplitude), 1, Rate);
		Wind.Loop = true;
		Bank.AddSample(Wind);
		FSndBankRandom Calls;
		Calls.Id = AmbienceBirdCall;
		for (INT i = 0; i < 3; i++)
		{
			Bank.AddSample(SndBankPcmSample(AmbienceCalls + (DWORD)i, OneShot(SampleBirdCallTones[i], 22050, 0.15, 5000.0), 1, 22050));
			Calls.Entries.push_back({AmbienceCalls + (DWORD)i, 0x5555, 0});
		}
		Bank.AddSilence(AmbienceQuiet, Fixed(0.6));
		Bank.AddRandom(Calls);
		FSndBankSequence Birds;
		Birds.Id = AmbienceBirds;
		Birds.Elements = {AmbienceBirdCall, AmbienceQuiet};
		Birds.LoopFlag = 1;
		Birds.LoopStart = 0;
		Birds.LoopEnd = 1;
		Birds.LoopCount = 0;
		Bank.AddSequence(Birds);
		Bank.AddMultiLayer(E.Id | ResourceBit, {{AmbienceWind, -1, 0}, {AmbienceBirds, -1, 0}});
		AddEvent(Bank, E, E.Id | ResourceBit);
	}

	// The coding each tone of the maps is written in.
	FSndBankSample HardwareTone(DWORD Id, const std::vector<SWORD>& Mono, INT, INT AtRate)
	{
		return SndBankHardwareSample(Id, Mono, AtRate, false);
	}
}

std::vector<FSampleMusicStream> SampleMusicStreams()
{
	std::vector<FSampleMusicStream> Out;
	for (const FSampleSoundEvent& E : SampleSoundEvents)
	{
		if (E.Kind != ESampleSoundKind::Theme)
			continue;
		FSndMultiTrackLayout L;
		L.Tracks.push_back({SndWriteBlockAdpcm(SndSineFrames(E.Tone, Rate, (INT)(SampleThemePartSeconds * Rate), 1, E.Amplitude), 1, 512, 4).Bytes,
			(DWORD)(SND_ADPCM_LEADING_BYTES + SND_ADPCM_HEADER_SIZE), 0});
		L.Tracks.push_back({SndWriteImaAdpcm(SndSineFrames(E.Bass, BassRate, (INT)(SampleThemePartSeconds * BassRate), 1, E.Amplitude * 0.6), 1).Bytes,
			(DWORD)TImaAdpcm::HEADER_SIZE, 0});
		L.ChunkSize = 12 + 4 * (DWORD)L.Tracks.size();
		for (FSndMultiTrackTrack& T : L.Tracks)
		{
			T.BytesPerChunk = (DWORD)((T.Stream.size() - T.InitialBytes + ChunksPerPart - 1) / ChunksPerPart);
			L.ChunkSize += T.BytesPerChunk;
		}
		Out.push_back({StreamName(E), SndWriteMultiTrack(L)});
	}
	return Out;
}

FSndBankWriter SampleMapContents(const char* Map, DWORD MusicChannel)
{
	FSndBankWriter Bank;
	for (const FSampleSoundEvent& E : SampleSoundEvents)
	{
		if (strcmp(E.Map, Map))
			continue;
		if (E.Kind == ESampleSoundKind::Theme)
			AddTheme(Bank, E, MusicChannel);
		else if (E.Kind == ESampleSoundKind::Ambience)
			AddMissionAmbience(Bank, E);
		else if (!strcmp(E.Name, "ScriptChime"))
			AddTone(Bank, E, &HardwareTone);
		else if (!strcmp(E.Name, "CrateHum") || !strcmp(E.Name, "MenuAmbience"))
			AddTone(Bank, E, &SndBankImaAdpcmSample);
		else
			AddTone(Bank, E, &SndBankBlockAdpcmSample);
	}
	return Bank;
}

FSndBankWriter SampleLocalisedMapContents(const char* Map, double Tone)
{
	FSndBankWriter Bank;
	const char* Owner = SampleLocalisedOwner(Map);
	for (const FSampleSoundEvent& E : SampleLocalisedEvents)
		if (!strcmp(E.Map, Owner))
		{
			FSampleSoundEvent AtTone = E;
			AtTone.Tone = Tone;
			AddTone(Bank, AtTone, &SndBankPcmSample);
		}
	return Bank;
}
