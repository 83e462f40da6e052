/*
 * Checks that bytes written through a PSPMSFileManager writer come back unchanged through its
 * reader, and that only a writer which closes without error replaces the image the manager holds.
 * The tests open archives with the static calls that take the manager and 0, run Serialize, Seek
 * and Close, then look at Used, Capacity and a fresh reader. The tests delete the archives they
 * open.
 */
#include "core/base/CoreGlobals.h"
#include "core/files/PSPMSFileManager.h"

#include <gtest/gtest.h>
#include <string>

namespace
{
	// The i / 251 term shifts the sequence as it goes, since i * 7 alone would repeat every 256
	// bytes: byte 0 is 0, byte 256 is 1793, stored as 1. Data misplaced by 256 bytes therefore
	// fails the comparison.
	std::string StickPattern(size_t Size)
	{
		std::string Bytes(Size, '\0');
		for (size_t i = 0; i < Size; i++)
			Bytes[i] = (char)(i * 7 + i / 251);
		return Bytes;
	}

	// Sets the global BuildConfig for one scope. The destructor puts the old value back even when
	// a failed ASSERT returns from the test early.
	class FBuildConfig
	{
	public:
		explicit FBuildConfig(EBuildConfig Config) : Saved(BuildConfig) { BuildConfig = Config; }
		~FBuildConfig() { BuildConfig = Saved; }

	private:
		EBuildConfig Saved;
	};
}

TEST(PSPMSFileManager, ImageGrowsInBothBuildsAndRecordsItsLength)
{
	for (EBuildConfig Config : {BUILD_Offline, BUILD_Online})
	{
		// Must come before M, whose starting capacity depends on the build configuration in force
		// when it is constructed.
		FBuildConfig Use(Config);
		PSPMSFileManager M;
		EXPECT_EQ(M.Capacity, Config == BUILD_Offline ? MS_IMAGE_OFFLINE_SIZE : MS_IMAGE_ONLINE_SIZE);
		EXPECT_EQ(M.Used, 0);

		const std::string Bytes = StickPattern(400001);
		FArchive* W = PSPMSFileManager::CreateFileWriter(&M, 0);
		ASSERT_NE(W, nullptr);
		W->Serialize(const_cast<char*>(Bytes.data()), 3);
		W->Serialize(const_cast<char*>(Bytes.data()) + 3, (INT)Bytes.size() - 3);
		EXPECT_EQ(W->Tell(), 400001);
		// A seek back to patch a header writes out the buffer first.
		W->Seek(1);
		W->Serialize(const_cast<char*>("HD"), 2);
		EXPECT_EQ(W->Tell(), 3);
		EXPECT_TRUE(W->Close());
		delete W;
		// The length is the furthest byte written, not the position at Close, which was 3 after
		// the patch.
		EXPECT_EQ(M.Used, 400001);
		EXPECT_GE(M.Capacity, 400001);

		std::string Expected = Bytes;
		Expected.replace(1, 2, "HD");
		FArchive* R = PSPMSFileManager::CreateFileReader(&M, 0);
		ASSERT_NE(R, nullptr);
		EXPECT_EQ(R->TotalSize(), 400001);
		std::string Out(400001, '\0');
		R->Serialize(&Out[0], 400001);
		EXPECT_FALSE(R->IsError);
		EXPECT_TRUE(Out == Expected);
		// The end of the image ends the reading.
		char Past[4] = {'x', 'x', 'x', 'x'};
		R->Serialize(Past, 4);
		EXPECT_TRUE(R->IsError);
		EXPECT_EQ(std::string(Past, 4), std::string(4, '\0'));
		EXPECT_FALSE(R->Close());
		delete R;

		// A shorter save replaces the last one.
		W = PSPMSFileManager::CreateFileWriter(&M, 0);
		W->Serialize(const_cast<char*>("short"), 5);
		EXPECT_TRUE(W->Close());
		delete W;
		EXPECT_EQ(M.Used, 5);
		R = PSPMSFileManager::CreateFileReader(&M, 0);
		EXPECT_EQ(R->TotalSize(), 5);
		R->Seek(6);
		EXPECT_TRUE(R->IsError);
		delete R;
	}
}

// A new image is written beside the last one, which reads back unchanged
// until the new one is complete; a write that fails (past the bound, a bad
// seek) or a writer dropped without closing leaves the last image.
TEST(PSPMSFileManager, AFailedWriteLeavesTheLastImage)
{
	PSPMSFileManager M;
	auto ReadAll = [&M]() {
		// Sized from Used, so the read asks for exactly the image's length and does not run past
		// its end.
		std::string Out((size_t)M.Used, '\0');
		FArchive* R = PSPMSFileManager::CreateFileReader(&M, 0);
		R->Serialize(Out.data(), (INT)Out.size());
		delete R;
		return Out;
	};
	FArchive* W = PSPMSFileManager::CreateFileWriter(&M, 0);
	ASSERT_NE(W, nullptr);
	W->Serialize(const_cast<char*>("last"), 4);
	EXPECT_TRUE(W->Close());
	delete W;
	ASSERT_EQ(ReadAll(), "last");

	W = PSPMSFileManager::CreateFileWriter(&M, 0);
	const std::string Block = StickPattern(1 << 20);
	W->Serialize(const_cast<char*>(Block.data()), (INT)Block.size());
	// Two blocks of 1048576 bytes make 2097152, which fills MS_IMAGE_LIMIT; the single byte
	// written afterwards sets the error.
	W->Serialize(const_cast<char*>(Block.data()), (INT)Block.size());
	EXPECT_FALSE(W->IsError) << "the bound holds exactly this much";
	EXPECT_EQ(ReadAll(), "last") << "the new image is not the manager's yet";
	W->Serialize(const_cast<char*>(Block.data()), 1);
	EXPECT_TRUE(W->IsError);
	EXPECT_FALSE(W->Close());
	delete W;
	EXPECT_EQ(ReadAll(), "last");
	EXPECT_LE(M.Capacity, MS_IMAGE_LIMIT);

	W = PSPMSFileManager::CreateFileWriter(&M, 0);
	W->Serialize(const_cast<char*>("new"), 3);
	// The three bytes before this were accepted, yet the bad seek alone makes Close refuse the
	// whole image.
	W->Seek(MS_IMAGE_LIMIT + 1);
	EXPECT_TRUE(W->IsError);
	EXPECT_FALSE(W->Close());
	delete W;
	EXPECT_EQ(ReadAll(), "last");

	W = PSPMSFileManager::CreateFileWriter(&M, 0);
	W->Serialize(const_cast<char*>("new"), 3);
	delete W;
	EXPECT_EQ(ReadAll(), "last") << "a writer dropped before it closed";

	// A whole image up to the bound takes the last one's place.
	W = PSPMSFileManager::CreateFileWriter(&M, 0);
	W->Serialize(const_cast<char*>(Block.data()), (INT)Block.size());
	W->Serialize(const_cast<char*>(Block.data()), (INT)Block.size());
	EXPECT_TRUE(W->Close());
	delete W;
	EXPECT_EQ(M.Used, MS_IMAGE_LIMIT);
	EXPECT_TRUE(ReadAll() == Block + Block);
}

TEST(PSPMSFileManager, InterfaceAndSingleton)
{
	PSPMSFileManager* M = PSPMSFileManager::Get();
	ASSERT_NE(M, nullptr);
	EXPECT_EQ(PSPMSFileManager::Get(), M);
	// With a valid manager, 1 and 2 give null where the other tests pass 0. The calls by file name
	// find nothing, though Delete still reports success.
	EXPECT_EQ(PSPMSFileManager::CreateFileReader(M, 1), nullptr);
	EXPECT_EQ(PSPMSFileManager::CreateFileWriter(M, 2), nullptr);
	EXPECT_EQ(PSPMSFileManager::CreateFileReader((PSPMSFileManager*)nullptr, 0), nullptr);
	EXPECT_EQ(M->CreateFileReader("save.dat"), nullptr);
	EXPECT_EQ(M->CreateFileWriter("save.dat"), nullptr);
	EXPECT_EQ(M->FileSize("save.dat"), -1);
	EXPECT_FALSE(M->FileExists("save.dat"));
	EXPECT_TRUE(M->Delete("save.dat"));
}
