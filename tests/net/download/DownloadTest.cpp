// The client's side of a package transfer: what the download keeps, where
// it keeps it, and what it tells the pending level.
#include "tests/net/download/DownloadFixture.h"

namespace
{
	class ChannelDownloadTest : public DownloadTest
	{
	protected:
		const FGuid Guid{0xA1B2C3D4, 0x1, 0xFFFFFFFF, 0x0BADF00D};
		std::string CacheIndex() const { return PackageFiles().GetFile("Cache/cache.ini"); }
	};
}

// A finished transfer lies in the cache under the GUID's 32 digits with
// the cache's extension, replacing an older file there, and the cache's
// index names it by its file name, stripped of line breaks and brackets.
TEST_F(ChannelDownloadTest, AFinishedFileIsKeptUnderItsGuid)
{
	const std::string Bytes = PackageBytes(Guid, 3000);
	AddServerPackage("Pkg", Guid, "Pkg.u", Bytes);
	AddClientPackage("Pkg", Guid, 3000, FPackageInfo::PKG_AllowDownload, "Pkg]\n[Evil].u");
	PackageFiles().SetFile("Cache/A1B2C3D400000001FFFFFFFF0BADF00D.uxx", "old");
	ASSERT_TRUE(Link->Client->StartDownload(0));
	Frames(30);
	ASSERT_EQ(ClientSide.Received, std::vector<std::string>{"0||0"});
	EXPECT_EQ(std::string(*UDownload::CacheFileName(Guid)), "Cache/A1B2C3D400000001FFFFFFFF0BADF00D.uxx");
	EXPECT_EQ(PackageFiles().GetFile("Cache/A1B2C3D400000001FFFFFFFF0BADF00D.uxx"), Bytes);
	EXPECT_EQ(CacheFiles(), std::vector<std::string>({"CACHE/A1B2C3D400000001FFFFFFFF0BADF00D.UXX", "CACHE/CACHE.INI"}));
	EXPECT_NE(CacheIndex().find("[Cache]"), std::string::npos) << CacheIndex();
	EXPECT_NE(CacheIndex().find("A1B2C3D400000001FFFFFFFF0BADF00D=PkgEvil.u"), std::string::npos) << CacheIndex();
	ASSERT_FALSE(ClientSide.Progress.empty());
	EXPECT_EQ(ClientSide.Progress.back(), "Done|Received 'Pkg'");
	EXPECT_EQ(Link->Client->Download, nullptr);
}

// Files that are not the announced package end with the size error and
// leave nothing in the cache: one byte short, a summary of another GUID,
// a file that is no package, a file of another generation than the
// server's.
TEST_F(ChannelDownloadTest, AFileThatIsNotTheAnnouncedOneIsNotKept)
{
	const struct
	{
		const char* What;
		std::string Bytes;
		INT Announced;
		INT ServerGeneration = 0;
	} Cases[] = {
		{"999 of 1000 bytes", PackageBytes(Guid, 999), 1000},
		{"another GUID", PackageBytes(FGuid(1, 2, 3, 4), 1000), 1000},
		{"no package", std::string(1000, 'x'), 1000},
		{"another generation", PackageBytes(Guid, 1000), 1000, 2},
	};
	for (const auto& C : Cases)
	{
		SCOPED_TRACE(C.What);
		TearDown();
		SetUp();
		AddServerPackage("Pkg", Guid, "Pkg.u", C.Bytes);
		const INT Index = AddClientPackage("Pkg", Guid, C.Announced);
		Link->Client->PackageMap->List[Index].RemoteGeneration = C.ServerGeneration;
		ASSERT_TRUE(Link->Client->StartDownload(0));
		Frames(20);
		EXPECT_EQ(ClientSide.Received, std::vector<std::string>{"0|Wrong size|0"});
		EXPECT_TRUE(CacheFiles().empty());
	}
}

// More than the announced size is never written.
TEST_F(ChannelDownloadTest, DataBeyondTheAnnouncedSizeEndsTheTransfer)
{
	AddServerPackage("Pkg", Guid, "Pkg.u", PackageBytes(Guid, 4000));
	AddClientPackage("Pkg", Guid, 1000);
	ASSERT_TRUE(Link->Client->StartDownload(0));
	Frames(20);
	EXPECT_EQ(ClientSide.Received, std::vector<std::string>{"0|Wrong size|0"});
	EXPECT_TRUE(CacheFiles().empty());
}

// A skip before the first data is refused; after it, an optional package
// sends "SKIP" in the closing bunch and the result is a skip without an
// error; a package that is not optional is never skipped.
TEST_F(ChannelDownloadTest, OnlyAnOptionalPackageIsSkippedOnceItsDataStarted)
{
	for (DWORD Flags : {(DWORD)FPackageInfo::PKG_ClientOptional, (DWORD)FPackageInfo::PKG_AllowDownload})
	{
		SCOPED_TRACE(Flags);
		TearDown();
		SetUp();
		AddServerPackage("Pkg", Guid, "Pkg.u", PackageBytes(Guid, 200000));
		AddClientPackage("Pkg", Guid, 200000, Flags);
		ASSERT_TRUE(Link->Client->StartDownload(0));
		UChannelDownload* Download = ClientDownload();
		ASSERT_NE(Download, nullptr);
		EXPECT_FALSE(Download->TrySkipFile());
		Frames(3);
		ASSERT_GT(Download->Transfered, 0);
		const bool bOptional = Flags == FPackageInfo::PKG_ClientOptional;
		EXPECT_EQ(Download->TrySkipFile() != 0, bOptional);
		if (!bOptional)
			continue;
		UChannel* Channel = Download->Ch;
		ASSERT_NE(Channel, nullptr);
		EXPECT_TRUE(Channel->Closing);
		Frames(5);
		EXPECT_EQ(ClientSide.Received, std::vector<std::string>{"0||1"});
		EXPECT_EQ(Link->Server->PackageMap->List.Num, 0);
		EXPECT_TRUE(CacheFiles().empty());
		EXPECT_EQ(ClientSide.Progress.back(), "Done|Skipped 'Pkg'");
	}
}

// The progress lines: the package's name, then the size in whole
// kilobytes and the share received.
TEST_F(ChannelDownloadTest, ProgressShowsKilobytesAndPercent)
{
	AddClientPackage("Pkg", Guid, 4096);
	AddClientPackage("Opt", Guid, 4096, FPackageInfo::PKG_ClientOptional);
	for (INT Index : {0, 1})
	{
		ASSERT_TRUE(Link->Client->StartDownload(Index));
		const std::vector<BYTE> Data(1024, 7);
		ClientDownload()->ReceiveData(Data.data(), (INT)Data.size());
	}
	ASSERT_EQ(ClientSide.Progress.size(), 2u);
	EXPECT_EQ(ClientSide.Progress[0], "Receiving Pkg|Size 4K, 25.0% done");
	EXPECT_EQ(ClientSide.Progress[1], "Optional Opt|Size 4K, 25.0% done");
}

// With every channel index taken the download ends at once: the report
// says so and nothing is left behind.
TEST_F(ChannelDownloadTest, NoFreeChannelEndsTheDownloadAtOnce)
{
	AddClientPackage("Pkg", Guid, 100);
	while (Link->Client->NewChannel(CHANNEL_File, 1))
	{
	}
	EXPECT_TRUE(Link->Client->StartDownload(0));
	EXPECT_EQ(ClientSide.Received, std::vector<std::string>{"0|No channel|0"});
	EXPECT_EQ(Link->Client->Download, nullptr);
	EXPECT_TRUE(CacheFiles().empty());
}
