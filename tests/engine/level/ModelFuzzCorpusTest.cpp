// The model fuzz target's corpus: replayed through the target's checks,
// and written from the rooms devkit builds.
#include "core/serialize/MemoryArchive.h"
#include "engine/render/BitmapMaterial.h"
#include "tests/engine/level/ModelRooms.h"
#include "tests/fuzz/ModelFuzzCheck.h"
#include "tests/support/FuzzCorpus.h"

#include <cstdlib>
#include <filesystem>
#include <fstream>

namespace
{
	// A model's stored form as the target's input.
	std::vector<uint8_t> ModelInput(UModel& Model, uint8_t Choice)
	{
		TArray<BYTE> Bytes;
		FBufferWriter Writer(Bytes);
		ModelFuzzVersions(Choice, Writer.Ver, Writer.LicenseeVer);
		Model.Serialize(Writer);
		std::vector<uint8_t> Input = {Choice};
		Input.insert(Input.end(), Bytes.begin(), Bytes.end());
		return Input;
	}
}

// Every seed keeps the target's rules; the rooms load whole.
TEST_F(ModelRoomsTest, ModelFuzzCorpusReplays)
{
	const std::vector<FCorpusInput> Inputs = ReadFuzzCorpus("Model");
	ASSERT_FALSE(Inputs.empty()) << FuzzCorpusFolder("Model");
	UModel* Model = NewModel({});
	for (const FCorpusInput& Input : Inputs)
	{
		SCOPED_TRACE(Input.Name);
		const char* Fault = RunModelFuzzInput(*Model, Input.Bytes.data(), Input.Bytes.size());
		EXPECT_EQ(Fault, nullptr) << Fault;
		if (Input.Name.rfind("rooms-", 0) == 0 || Input.Name.rfind("lightmaps-", 0) == 0)
		{
			EXPECT_GT(Model->NodeList.Num, 0);
		}
	}
}

// Writes the seeds: QOR_WRITE_MODEL_CORPUS=1 refreshes
// tests/fuzz/corpus/Model.
TEST_F(ModelRoomsTest, WriteModelCorpus)
{
	if (!getenv("QOR_WRITE_MODEL_CORPUS"))
		GTEST_SKIP() << "set QOR_WRITE_MODEL_CORPUS to write the corpus";
	namespace fs = std::filesystem;
	const fs::path Folder = FuzzCorpusFolder("Model");
	fs::create_directories(Folder);
	auto Write = [&Folder](const std::string& Name, const std::vector<uint8_t>& Bytes) {
		std::ofstream Out(Folder / Name, std::ios::binary);
		Out.write((const char*)Bytes.data(), (std::streamsize)Bytes.size());
	};
	UModel* Box = NewModel(BoxRoomFixture());
	Box->BuildRenderData();
	Write("rooms-box", ModelInput(*Box, 0));
	Write("rooms-box-old", ModelInput(*Box, 0x82)); // licensee version 4, package 129
	Write("rooms-two", ModelInput(*NewModel(TwoRoomsFixture()), 2));
	Write("rooms-ramp", ModelInput(*NewModel(RampRoomFixture()), 5));
	// Rooms with light maps: a block, its atlas and the atlas's pixels, as
	// they stand and with a pixel count the atlas's size does not give.
	auto WithLightMaps = [this](INT PixelBytes) {
		UModel* Lit = NewModel(BoxRoomFixture());
		Lit->BuildRenderData();
		FSurfaceLightMap* Block = new (Lit->LightMapList.AddNew()) FSurfaceLightMap();
		Block->Width = Block->Height = 8;
		Block->LightRecords.AddItem(FModelLightRecord());
		Block->LightRecords[0].ByteData.AddItem(3);
		FLightMapTexture* Atlas = new (Lit->LightMapTextureList.AddNew()) FLightMapTexture();
		Atlas->LightMaps.AddItem(0);
		Atlas->Pixels.Format = TF_RGBA8;
		Atlas->Pixels.Width = Atlas->Pixels.Height = 8;
		for (INT i = 0; i < PixelBytes; i++)
			Atlas->Pixels.Bytes.AddItem((BYTE)i);
		Lit->NodeList[0].LightMapIndex = 0;
		return Lit;
	};
	Write("lightmaps-box", ModelInput(*WithLightMaps(8 * 8 * 4), 0));
	Write("lightmaps-box-old", ModelInput(*WithLightMaps(8 * 8 * 4), 0x82));
	Write("lightmaps-damaged-pixels", ModelInput(*WithLightMaps(100), 3)); // licensee version 8
	UModel* Loop = NewModel(BoxRoomFixture());
	Loop->NodeList.Last().FrontChild = 0;
	Write("damaged-loop", ModelInput(*Loop, 0));
	std::vector<uint8_t> Cut = ModelInput(*NewModel(TwoRoomsFixture()), 1);
	Cut.resize(Cut.size() / 3);
	Write("damaged-cut", Cut);
}
