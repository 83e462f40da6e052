#include "devkit/sound/SampleSound.h"

#include "devkit/level/BootMaps.h"
#include "devkit/sound/SampleSoundMaps.h"
#include "devkit/sound/SndEventTableWriter.h"
#include "devkit/sound/SndMapsWriter.h"
#include "devkit/sound/SndProjectWriter.h"

#include <cctype>
#include <cstring>
#include <filesystem>
#include <fstream>

const FSampleSoundEvent SampleSoundEvents[26] = {
	{"MenuTheme", 0x00040001, "Fix", ESampleSoundKind::Theme, 165.0, 0.0, false, 110.0, 5000.0},
	{"CalmTheme", 0x00040002, "Fix", ESampleSoundKind::Theme, 196.0, 0.0, false, 98.0, 3000.0},
	{"TenseTheme", 0x00040003, "Fix", ESampleSoundKind::Theme, 233.0, 0.0, false, 117.0, 10000.0},
	{"MenuAmbience", 0x00010001, "Menumap0", ESampleSoundKind::Tone, 220.0, 0.0, false, 0.0, 6000.0},
	{"MissionAmbience", 0x00020001, "M01_BEACH", ESampleSoundKind::Ambience, 330.0, 0.0, false, 0.0, 3000.0},
	{"CrateHum", 0x00020002, "M01_BEACH", ESampleSoundKind::Tone, 550.0, 0.0, true, 0.0, 8000.0},
	{"ScriptChime", 0x00020003, "M01_BEACH", ESampleSoundKind::Tone, 880.0, 1.0, true, 0.0, 8000.0},
	{"FountainWater", 0x00020004, "M01_BEACH", ESampleSoundKind::Tone, 770.0, 0.0, true, 0.0, 6000.0},
	// The soldiers' footstep, a tenth of a second.
	{"StepTone", 0x00020005, "M01_BEACH", ESampleSoundKind::Tone, 2200.0, 0.1, false, 0.0, 8000.0},
	// The player's zoom in and out, a tenth of a second each.
	{"ZoomIn", 0x00020006, "M01_BEACH", ESampleSoundKind::Tone, 2600.0, 0.1, false, 0.0, 8000.0},
	{"ZoomOut", 0x00020007, "M01_BEACH", ESampleSoundKind::Tone, 2900.0, 0.1, false, 0.0, 8000.0},
	// The network menu map's entry holds the menu's.
	{"MenuAmbience", 0x00010001, "Menumap01", ESampleSoundKind::Tone, 220.0, 0.0, false, 0.0, 6000.0},
	// The front end's cues (the package "UI"), a tenth of a second each,
	// and its music (the package "Music"): the menus' two loops and the
	// mission's two endings.
	{"Click", 0x00040011, "Fix", ESampleSoundKind::Tone, 1000.0, 0.1, false, 0.0, 8000.0},
	{"Back", 0x00040012, "Fix", ESampleSoundKind::Tone, 600.0, 0.1, false, 0.0, 8000.0},
	{"Continue", 0x00040013, "Fix", ESampleSoundKind::Tone, 1200.0, 0.1, false, 0.0, 8000.0},
	{"highlight", 0x00040014, "Fix", ESampleSoundKind::Tone, 1900.0, 0.1, false, 0.0, 8000.0},
	{"menu", 0x00040021, "Fix", ESampleSoundKind::Tone, 245.0, 0.0, false, 0.0, 5000.0},
	{"menu_online", 0x00040022, "Fix", ESampleSoundKind::Tone, 294.0, 0.0, false, 0.0, 5000.0},
	{"mission_completed", 0x00040023, "Fix", ESampleSoundKind::Tone, 392.0, 0.5, false, 0.0, 6000.0},
	{"mission_failed", 0x00040024, "Fix", ESampleSoundKind::Tone, 147.0, 0.5, false, 0.0, 6000.0},
	// The guns (devkit/game/SampleGunSounds.h): the MG42's loop, held for
	// a burst, and its stop, a fifth of a second; the Thompson's burst, a
	// third of a second once a firing sequence.
	{"MG42Loop", 0x00020008, "M01_BEACH", ESampleSoundKind::Tone, 1470.0, 0.0, false, 0.0, 8000.0},
	{"MG42Stop", 0x00020009, "M01_BEACH", ESampleSoundKind::Tone, 3150.0, 0.2, false, 0.0, 8000.0},
	{"ThompsonBurst", 0x0002000A, "M01_BEACH", ESampleSoundKind::Tone, 3675.0, 0.3, false, 0.0, 8000.0},
	// The mortar's shot, four tenths of a second (devkit/game/SampleMortar.h).
	{"MortarShot", 0x0002000B, "M01_BEACH", ESampleSoundKind::Tone, 4410.0, 0.4, false, 0.0, 8000.0},
	// The crossing's (devkit/game/SampleCrossingGuns.h): the tanks' coaxial
	// and bow machine guns' bursts, loops held for a burst.
	{"TankCoaxBurst", 0x00030001, "M02_CROSSING", ESampleSoundKind::Tone, 1260.0, 0.0, false, 0.0, 8000.0},
	{"TankBowBurst", 0x00030002, "M02_CROSSING", ESampleSoundKind::Tone, 1764.0, 0.0, false, 0.0, 8000.0},
};

const FSampleSoundEvent SampleLocalisedEvents[2] = {
	{"LanguageBlip", 0x00010101, "Menumap0", ESampleSoundKind::Tone, 440.0, 0.25, false, 0.0, 8000.0},
	{"LanguageBlip", 0x00020101, "M01_BEACH", ESampleSoundKind::Tone, 440.0, 0.25, false, 0.0, 8000.0},
};

const double SampleBirdCallTones[3] = {1320.0, 1540.0, 1760.0};

const char* const SampleSoundMaps[5] = {"Fix", "Menumap0", "Menumap01", "M01_BEACH", "M02_CROSSING"};

namespace
{
	// The sample project's default roll-off (16.16 sound-engine units of 100
	// engine units): full volume to 3, silent from 29.
	constexpr INT RollOff[4] = {3 << 16, -1, 10 << 16, 29 << 16};
	// The music's MultiTrack channel.
	constexpr DWORD MusicChannel = 1;

	const struct
	{
		const char* Folder;
		double Tone;
	} Languages[] = {{"INT", 440.0}, {"FRA", 495.0}, {"ESP", 660.0}};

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

	// The events of a map entry, common then localised, as the event table
	// lists them.
	FSndEventTableMap EventNames(const char* Map)
	{
		FSndEventTableMap Names;
		Names.Name = Map;
		for (const FSampleSoundEvent& E : SampleSoundEvents)
			if (!strcmp(E.Map, Map))
				Names.Events.push_back({E.Name, E.Id});
		const char* Owner = SampleLocalisedOwner(Map);
		for (const FSampleSoundEvent& E : SampleLocalisedEvents)
			if (!strcmp(E.Map, Owner))
				Names.Events.push_back({E.Name, E.Id});
		return Names;
	}

	// One maps file: a block of each map entry in its half.
	std::vector<BYTE> MapsFile(bool Localised, double LanguageTone)
	{
		FSndMapsWriter Maps;
		DWORD Id = 1;
		for (const char* Map : SampleSoundMaps)
		{
			const bool Fix = !strcmp(Map, "Fix");
			const FSndBankWriter Bank = Localised ? SampleLocalisedMapContents(Map, LanguageTone) : SampleMapContents(Map, MusicChannel);
			Maps.Maps.push_back({Map, Id++, Fix, SndMapBlockFromBank(Bank, Fix, Localised)});
		}
		return Maps.Write();
	}
}

double SampleLocalisedTone(const char* LanguageFolder)
{
	for (const auto& L : Languages)
		if (LanguageFolder && SameNoCase(L.Folder, LanguageFolder))
			return L.Tone;
	return 0.0;
}

const char* SampleLocalisedOwner(const char* Map)
{
	return !strcmp(Map, NetworkMenuMapName) ? MenuMapName : Map;
}

const FSampleSoundEvent* FindSampleSoundEvent(const char* Name, const char* Map)
{
	if (!Name)
		return nullptr;
	for (const FSampleSoundEvent& E : SampleSoundEvents)
		if (!strcmp(E.Name, Name) && (!Map || !strcmp(E.Map, Map)))
			return &E;
	for (const FSampleSoundEvent& E : SampleLocalisedEvents)
		if (!strcmp(E.Name, Name) && (!Map || !strcmp(E.Map, Map)))
			return &E;
	return nullptr;
}

std::vector<FSampleSoundFile> SampleSoundFiles()
{
	std::vector<FSampleSoundFile> Out = {{"MAPS.SM4", MapsFile(false, 0.0)}};
	for (const auto& L : Languages)
		Out.push_back({std::string(L.Folder) + "/MAPS.LM4", MapsFile(true, L.Tone)});
	std::vector<FSndProjectFile> Files = {{"QORAudio.SP4", false}, {"QORAudio.ET4", false}, {"MAPS.SM4", false}, {"MAPS.LM4", true}};
	for (FSampleMusicStream& Stream : SampleMusicStreams())
	{
		Files.push_back({Stream.FileName, false});
		Out.push_back({Stream.FileName, std::move(Stream.Bytes)});
	}

	std::vector<FSndEventTableMap> Names;
	for (const char* Map : SampleSoundMaps)
		Names.push_back(EventNames(Map));
	Out.push_back({"QORAUDIO.ET4", SndWriteEventTable(Names)});

	FSndProjectWriter Project;
	Project.Tag = "MAP ";
	Project.Localised = true;
	Project.EventNames = true;
	// Three themes' parts may stream at once while one hands over.
	Project.MaxStreams = 4;
	// The streaming ring holds a block and a half for each stream.
	Project.PrefetchLength = 6 << 16;
	for (INT i = 0; i < 4; i++)
		Project.RollOff[(size_t)i] = RollOff[i];
	Project.NamedLists = {{"Music", MusicChannel}};
	Project.Files = Files;
	Out.push_back({"QORAUDIO.SP4", Project.Write()});
	return Out;
}

bool WriteSampleSound(const std::string& SystemFolder)
{
	const std::string Sounds = SystemFolder + "/SOUNDS";
	for (const FSampleSoundFile& File : SampleSoundFiles())
	{
		const std::filesystem::path Path = std::filesystem::path(Sounds) / File.Path;
		std::error_code Error;
		std::filesystem::create_directories(Path.parent_path(), Error);
		if (Error || !WriteFile(Path.string(), File.Bytes))
			return false;
	}
	return true;
}
