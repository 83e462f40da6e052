// The audio subsystem over a project in map mode, as the engine hands it
// its levels: the maps file's fix and the entry of the level the engine has
// loaded come in with their event names, so "PLAY NAME=" finds their
// events; a travel to another level changes the entry and keeps the fix.
#include "devkit/sound/SndEventTableWriter.h"
#include "devkit/sound/SndMapsWriter.h"
#include "sound/tumsa/banks/SndEventNames.h"
#include "sound/tumsa/banks/SndMaps.h"
#include "sound/tumsa/banks/SndProject.h"
#include "sound/tumsa/events/SndEventState.h"
#include "tests/sound/audio/TumsaAudioFixture.h"
#include "tests/support/CurrentMap.h"

#include <fstream>
#include <optional>

namespace
{
	struct FMapEvent
	{
		const char* Map;
		bool Fix;
		const char* Name;
		DWORD Id;
	};
	// One event a map, each playing a long silence.
	const FMapEvent MapEvents[] = {
		{"Fix", true, "FixDrone", 0x00050001},
		{"Menumap0", false, "MenuTone", 0x00060001},
		{"M01_BEACH", false, "BeachTone", 0x00070001},
	};

	class FTumsaAudioMapsTest : public FTumsaAudioTest
	{
	protected:
		std::optional<FCurrentMap> Map;

		void SetUp() override
		{
			FTumsaAudioTest::SetUp();
			WriteMapProject();
			Map.emplace("Menumap0.jexmap");
		}
		void TearDown() override
		{
			FTumsaAudioTest::TearDown();
			Map.reset();
		}

		void WriteMapProject()
		{
			const std::string Sounds = Root + "/host/Sounds";
			FSndMapsWriter Maps;
			std::vector<FSndEventTableMap> Names;
			DWORD MapId = 1;
			for (const FMapEvent& E : MapEvents)
			{
				FSndBankWriter B;
				B.AddSilence(E.Id | 0x8000, 100 * SND_FIXED_ONE);
				B.AddEvent(FSndBankWriter::PlayEvent(E.Id, E.Id | 0x8000));
				Maps.Maps.push_back({E.Map, MapId++, E.Fix, SndMapBlockFromBank(B, E.Fix, false)});
				Names.push_back({E.Map, {{E.Name, E.Id}}});
			}
			Write(Sounds + "/MAPS.SM4", Maps.Write());
			Write(Sounds + "/QORAUDIO.ET4", SndWriteEventTable(Names));
			FSndProjectWriter Project;
			Project.Tag = "MAP ";
			Project.EventNames = true;
			Project.Files = {{"QORAudio.SP4", false}, {"QORAudio.ET4", false}, {"MAPS.SM4", false}};
			Write(Sounds + "/QORAUDIO.SP4", Project.Write());
		}
		static void Write(const std::string& Path, const std::vector<BYTE>& Bytes)
		{
			std::ofstream(Path, std::ios::binary).write((const char*)Bytes.data(), (std::streamsize)Bytes.size());
		}

		// Whether a record of the event plays in the sound engine.
		static bool Playing(DWORD EventId)
		{
			for (SndPlayingEvent* R = GSnd.Playing.Head; R; R = R->Next)
				if (R->Event && R->Event->Id() == EventId)
					return true;
			return false;
		}
	};
}

TEST_F(FTumsaAudioMapsTest, TheFixAndTheLevelsEntryLoadWithTheirEventNames)
{
	Make();
	ASSERT_EQ(Audio->Init(), 1);
	EXPECT_EQ(SND_fn_lGetLoadMode(), SND_LOAD_MODE_MAP);
	EXPECT_STREQ(SndLoadedMapName(true), "Fix");
	EXPECT_STREQ(SndLoadedMapName(false), "Menumap0");
	EXPECT_EQ(SND_fn_lGetEventIdFromName("FixDrone"), 0x00050001);
	EXPECT_EQ(SND_fn_lGetEventIdFromName("MenuTone"), 0x00060001);
	EXPECT_EQ(SND_fn_lGetEventIdFromName("BeachTone"), -1);

	// The console's PLAY finds both by name.
	Audio->Exec("PLAY NAME=MenuTone", *GlobalLog);
	Audio->Exec("PLAY NAME=FixDrone", *GlobalLog);
	EXPECT_TRUE(Playing(0x00060001));
	EXPECT_TRUE(Playing(0x00050001));

	// A travel: the map loading asks for the new level's sounds. The menu's
	// event goes with its map; the fix's plays on.
	Map->Set("Maps/M01_BEACH.jexmap");
	Audio->LoadMapBanks();
	Audio->Update(nullptr);
	EXPECT_STREQ(SndLoadedMapName(true), "Fix");
	EXPECT_STREQ(SndLoadedMapName(false), "M01_BEACH");
	EXPECT_FALSE(Playing(0x00060001));
	EXPECT_TRUE(Playing(0x00050001));
	EXPECT_EQ(SND_fn_lGetEventIdFromName("MenuTone"), -1);
	EXPECT_EQ(SND_fn_lGetEventIdFromName("BeachTone"), 0x00070001);
	EXPECT_NE(SND_fn_pGetEventById(0x00070001), nullptr);
	EXPECT_EQ(SND_fn_pGetEventById(0x00060001), nullptr);

	// The entry level has no entry of its own: what is loaded stays.
	Map->Set("Entry");
	Audio->LoadMapBanks();
	EXPECT_STREQ(SndLoadedMapName(false), "M01_BEACH");

	// The project's unload takes both.
	Audio->Destroy();
	EXPECT_STREQ(SndLoadedMapName(true), "");
	EXPECT_STREQ(SndLoadedMapName(false), "");
}
