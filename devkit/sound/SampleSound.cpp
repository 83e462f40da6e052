#include "devkit/sound/SampleSound.h"

#include "devkit/sound/SndBankWriter.h"
#include "devkit/sound/SndDataWriter.h"
#include "devkit/sound/SndEventTableWriter.h"
#include "devkit/sound/SndProjectWriter.h"

#include <cctype>
#include <cmath>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <numeric>

const FSampleSoundEvent SampleSoundEvents[5] = {
	{"MenuAmbience", 0x00010001, "MENUMAP0_NL", 220.0, 0.0},
	{"MissionAmbience", 0x00010002, "MENUMAP0_NL", 330.0, 0.0},
	{"CrateHum", 0x00010003, "MENUMAP0_NL", 550.0, 0.0},
	{"ScriptChime", 0x00010004, "MENUMAP0_NL", 880.0, 1.0},
	{"MenuMusic", 0x00030001, "MUSIC", 165.0, 0.0},
};

const FSampleSoundEvent SampleLocalisedEvent = {"LanguageBlip", 0x00020001, "MENUMAP0_L", 440.0, 0.25};

namespace
{
	constexpr INT Rate = 44100;
	constexpr double Amplitude = 8000.0;
	// A resource's id is its event's with this bit set.
	constexpr DWORD ResourceBit = 0x00008000;
	// The sample project's default roll-off (16.16 sound-engine units of 100
	// engine units): full volume to 3, silent from 29.
	constexpr INT RollOff[4] = {3 << 16, -1, 10 << 16, 29 << 16};

	const struct
	{
		const char* Folder;
		double Tone;
	} Languages[] = {{"INT", 440.0}, {"FRA", 495.0}, {"ESP", 660.0}};

	// The shortest run of frames that holds a whole number of periods, at
	// least MinFrames long (for a loop without a seam).
	INT LoopFrames(double Tone, INT MinFrames)
	{
		const INT Hz = (INT)Tone;
		const INT Period = Rate / std::gcd(Rate, Hz);
		return (MinFrames + Period - 1) / Period * Period;
	}

	void AddTone(FSndBankWriter& Bank, const FSampleSoundEvent& Event, double Tone)
	{
		// A loop is a few hundredths of a second.
		const bool Loop = Event.Seconds <= 0.0;
		const INT Frames = Loop ? LoopFrames(Tone, 2048) : (INT)(Event.Seconds * Rate);
		std::vector<SWORD> Mono = SndSineFrames(Tone, Rate, Frames, 1, Amplitude);
		if (!Loop)
		{
			// A short fade at each end keeps the one-shots from clicking.
			const INT Ramp = Rate / 100;
			for (INT i = 0; i < Ramp && i < Frames; i++)
			{
				const double Gain = (double)i / Ramp;
				Mono[(size_t)i] = (SWORD)(Mono[(size_t)i] * Gain);
				Mono[(size_t)(Frames - 1 - i)] = (SWORD)(Mono[(size_t)(Frames - 1 - i)] * Gain);
			}
		}
		FSndBankSample Sample = SndBankPcmSample(Event.Id | ResourceBit, Mono, 1, Rate);
		Sample.Loop = Loop;
		Bank.AddSample(Sample);
		Bank.AddEvent(FSndBankWriter::PlayEvent(Event.Id, Event.Id | ResourceBit));
	}

	bool SameNoCase(const char* A, const char* B)
	{
		for (; *A && *B; A++, B++)
			if (std::toupper((unsigned char)*A) != std::toupper((unsigned char)*B))
				return false;
		return *A == *B;
	}

	bool WriteFile(const std::string& Path, const std::vector<BYTE>& Bytes)
	{
		std::ofstream F(Path, std::ios::binary | std::ios::trunc);
		F.write((const char*)Bytes.data(), (std::streamsize)Bytes.size());
		return (bool)F;
	}
}

double SampleLocalisedTone(const char* LanguageFolder)
{
	for (const auto& L : Languages)
		if (LanguageFolder && SameNoCase(L.Folder, LanguageFolder))
			return L.Tone;
	return 0.0;
}

const FSampleSoundEvent* FindSampleSoundEvent(const char* Name)
{
	if (!Name)
		return nullptr;
	for (const FSampleSoundEvent& E : SampleSoundEvents)
		if (!strcmp(E.Name, Name))
			return &E;
	return !strcmp(SampleLocalisedEvent.Name, Name) ? &SampleLocalisedEvent : nullptr;
}

bool WriteSampleSound(const std::string& SystemFolder)
{
	const std::string Sounds = SystemFolder + "/SOUNDS";
	std::error_code Error;
	std::filesystem::create_directories(Sounds, Error);
	if (Error)
		return false;

	FSndBankWriter MapBank, Music;
	for (const FSampleSoundEvent& E : SampleSoundEvents)
		AddTone(strcmp(E.Bank, "MUSIC") ? MapBank : Music, E, E.Tone);
	bool Ok = WriteFile(Sounds + "/MENUMAP0_NL.SB4", MapBank.Write()) && WriteFile(Sounds + "/MUSIC.SB4", Music.Write());
	for (const auto& L : Languages)
	{
		FSndBankWriter Localised;
		AddTone(Localised, SampleLocalisedEvent, L.Tone);
		std::filesystem::create_directories(Sounds + "/" + L.Folder, Error);
		Ok = Ok && !Error && WriteFile(Sounds + "/" + L.Folder + "/MENUMAP0_L.SB4", Localised.Write());
	}

	FSndEventTableMap Names;
	Names.Name = "MENUMAP0";
	for (const FSampleSoundEvent& E : SampleSoundEvents)
		Names.Events.push_back({E.Name, E.Id});
	Names.Events.push_back({SampleLocalisedEvent.Name, SampleLocalisedEvent.Id});
	Ok = Ok && WriteFile(Sounds + "/QORAUDIO.ET4", SndWriteEventTable({Names}));

	FSndProjectWriter Project;
	Project.Localised = true;
	Project.EventNames = true;
	for (INT i = 0; i < 4; i++)
		Project.RollOff[(size_t)i] = RollOff[i];
	Project.Files = {{"QORAudio.SP4", false}, {"QORAudio.ET4", false}, {"MENUMAP0_NL.SB4", false},
		{"MENUMAP0_L.SB4", true}, {"MUSIC.SB4", false}};
	return Ok && WriteFile(Sounds + "/QORAUDIO.SP4", Project.Write());
}
