// The memory-image fuzz target's corpus: replayed through the target's
// checks, and written by the image writer itself (the images of the fuzz
// layout are a few kilobytes).
#include "tests/launch/LaunchFixture.h"
#include "tests/fuzz/ImageFuzzCheck.h"
#include "tests/support/FuzzCorpus.h"
#include "platform/FileDevices.h"

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

namespace
{
	class FImageFuzzCorpusTest : public FLaunchTest
	{
	protected:
		void SetUp() override
		{
			FLaunchTest::SetUp();
			UseRoot(DATA_ROOT_Host);
		}

		// An image of the fuzz layout as the writer makes it, with the
		// scratchpad holding a pattern (a few runs of one byte, so that
		// compressed chunks stay small) while it is written.
		std::string WriteImage(UBOOL Compressed, BYTE Seed)
		{
			BYTE* Scratchpad = (BYTE*)PlatformPtr(SCRATCHPAD_BASE);
			std::vector<BYTE> Saved(Scratchpad, Scratchpad + SCRATCHPAD_SIZE);
			for (DWORD i = 0; i < SCRATCHPAD_SIZE; i++)
				Scratchpad[i] = (BYTE)(Seed + (i / 97) * 7);
			INT Fd = PlatformIoOpen("host0:/FUZZ.MDI", FILE_OPEN_WRITE | FILE_OPEN_CREATE | FILE_OPEN_TRUNCATE, FILE_MODE_WriteData);
			EXPECT_GE(Fd, 0);
			UBOOL Written = WriteMemoryImage(Fd, FuzzImageLayout(), Compressed);
			EXPECT_EQ(PlatformIoClose(Fd), FILE_OK);
			memcpy(Scratchpad, Saved.data(), Saved.size());
			EXPECT_TRUE(Written);
			return Get(HostDir + "/FUZZ.MDI");
		}

		static FImageCheckResult Check(const std::string& Bytes)
		{
			return CheckImageInput((const BYTE*)Bytes.data(), Bytes.size());
		}
	};
}

// Every seed is answered and leaves memory alone; the valid ones pass.
TEST(FuzzCorpus, MemoryImage)
{
	const std::vector<FCorpusInput> Inputs = ReadFuzzCorpus("MemoryImage");
	ASSERT_FALSE(Inputs.empty()) << FuzzCorpusFolder("MemoryImage");
	for (const FCorpusInput& Input : Inputs)
	{
		SCOPED_TRACE(Input.Name);
		FImageCheckResult Result = CheckImageInput(Input.Bytes.data(), Input.Bytes.size());
		EXPECT_TRUE(Result.Untouched);
		EXPECT_TRUE(Result.Answered);
		if (Input.Name.rfind("valid-", 0) == 0)
		{
			EXPECT_TRUE(Result.Accepted);
		}
	}
}

// What the writer makes for the fuzz layout passes the check, raw and
// compressed; damage is refused.
TEST_F(FImageFuzzCorpusTest, WriterImagesPassTheCheck)
{
	for (UBOOL Compressed : {0, 1})
	{
		SCOPED_TRACE(Compressed ? "compressed" : "raw");
		const std::string Image = WriteImage(Compressed, 3);
		ASSERT_FALSE(Image.empty());
		EXPECT_LT(Image.size(), 8192u);
		EXPECT_TRUE(Check(Image).Accepted);
		EXPECT_EQ((BYTE)Image[0], Compressed ? IMAGE_FORMAT_COMPRESSED : IMAGE_FORMAT_RAW);
		std::string Cut = Image.substr(0, Image.size() - 1);
		EXPECT_FALSE(Check(Cut).Accepted);
		std::string Flipped = Image;
		Flipped[Flipped.size() - 10] ^= 0x10;
		FImageCheckResult Result = Check(Flipped);
		EXPECT_FALSE(Result.Accepted);
		EXPECT_TRUE(Result.Untouched && Result.Answered);
	}
}

// Writes the seeds: QOR_WRITE_IMAGE_CORPUS=1 refreshes
// tests/fuzz/corpus/MemoryImage.
TEST_F(FImageFuzzCorpusTest, WriteImageCorpus)
{
	if (!getenv("QOR_WRITE_IMAGE_CORPUS"))
		GTEST_SKIP() << "set QOR_WRITE_IMAGE_CORPUS to write the corpus";
	namespace fs = std::filesystem;
	const fs::path Folder = FuzzCorpusFolder("MemoryImage");
	fs::create_directories(Folder);
	auto Write = [&Folder](const std::string& Name, const std::string& Bytes) {
		std::ofstream Out(Folder / Name, std::ios::binary);
		Out.write(Bytes.data(), (std::streamsize)Bytes.size());
	};
	const std::string Raw = WriteImage(0, 1), Packed = WriteImage(1, 2);
	Write("valid-raw", Raw);
	Write("valid-compressed", Packed);
	Write("cut-header", Packed.substr(0, 30));
	Write("cut-block", Packed.substr(0, Packed.size() - 7));
	std::string Trailing = Raw + "xyz";
	Write("trailing-bytes", Trailing);
}
