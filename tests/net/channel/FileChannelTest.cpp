// The file channel's sending side over the test transport: the client's
// download asks by GUID, the server end streams the file in reliable
// bunches sized to the packet room, the last one closing the channel.
#include "tests/net/download/DownloadFixture.h"

#include <algorithm>

namespace
{
	struct FSentBunch
	{
		INT Bytes = 0;
		bool bCloses = false;
		bool bReliable = false;
	};

	class FileChannelTest : public DownloadTest
	{
	protected:
		const FGuid Guid{0x11, 0x22, 0x33, 0x44};
		std::vector<FSentBunch> Sent;

		// Frames of the transport in which each bunch the server's file
		// channel queues is noted before the client's acknowledgement can
		// release it.
		void StreamFrames(INT Count)
		{
			INT Seen = 0;
			for (INT i = 0; i < Count; i++)
			{
				Link->ClientDriver->TickDispatch(0.1f);
				Link->ServerDriver->TickDispatch(0.1f);
				Link->Deliver();
				Link->ClientDriver->TickFlush();
				Link->ServerDriver->TickFlush();
				UFileChannel* Channel = ServerChannel();
				if (!Channel)
					continue;
				INT Index = 0;
				for (FOutBunch* Out = Channel->OutQueue; Out; Out = Out->NextBunch, Index++)
					if (Out->Sequence > Seen)
					{
						Seen = Out->Sequence;
						Sent.push_back({Out->GetNumBytes(), Out->bCloses != 0, Out->bReliable != 0});
					}
			}
		}
		// The client asks for its package 0, served from Size bytes.
		void Transfer(INT Size, INT FramesToRun = 40)
		{
			AddServerPackage("Pkg", Guid, "Pkg.u", PackageBytes(Guid, Size));
			AddClientPackage("Pkg", Guid, Size);
			ASSERT_TRUE(Link->Client->StartDownload(0));
			StreamFrames(FramesToRun);
		}
		bool Opened(const std::string& Name) const
		{
			const auto& List = PackageFiles().Opened;
			return std::find(List.begin(), List.end(), FMemoryFileManager::Key(Name)) != List.end() ||
				std::find(List.begin(), List.end(), Name) != List.end();
		}
	};
}

// Each bunch takes what the packet has room for; a file of exactly two
// such payloads ends with the second, which closes the channel, and no
// empty bunch follows. The client then holds the whole file.
TEST_F(FileChannelTest, AFileOfTwoFullPayloadsEndsWithItsLastDataBunch)
{
	Transfer(6000);
	ASSERT_GE(Sent.size(), 3u);
	const INT First = Sent[0].Bytes, Second = Sent[1].Bytes;
	ASSERT_GT(First, 0);
	ASSERT_GT(Second, 0);

	TearDown();
	SetUp();
	Sent.clear();
	Transfer(First + Second);
	ASSERT_EQ(Sent.size(), 2u);
	EXPECT_EQ(Sent[0].Bytes, First);
	EXPECT_FALSE(Sent[0].bCloses);
	EXPECT_EQ(Sent[1].Bytes, Second);
	EXPECT_TRUE(Sent[1].bCloses);
	EXPECT_TRUE(Sent[1].bReliable);
	EXPECT_EQ(ServerChannel(), nullptr);
	ASSERT_EQ(ClientSide.Received.size(), 1u);
	EXPECT_EQ(ClientSide.Received[0], "0||0");
	EXPECT_EQ(PackageFiles().GetFile(*UDownload::CacheFileName(Guid)), PackageBytes(Guid, First + Second));
}

// Packets that carry nothing else (no acknowledgements to repeat) leave
// more room than a bunch can hold: each bunch still takes only what it
// carries, and the client gets every byte.
TEST_F(FileChannelTest, EveryByteArrivesWhateverThePacketsHold)
{
	const std::string Bytes = PackageBytes(Guid, 9000);
	AddServerPackage("Pkg", Guid, "Pkg.u", Bytes);
	AddClientPackage("Pkg", Guid, 9000);
	ASSERT_TRUE(Link->Client->StartDownload(0));
	Link->Deliver();
	// The server streams while nothing comes back.
	for (INT i = 0; i < 10; i++)
	{
		Link->ServerDriver->TickDispatch(0.1f);
		Link->ServerDriver->TickFlush();
	}
	Frames(20);
	ASSERT_EQ(ClientSide.Received, std::vector<std::string>{"0||0"});
	EXPECT_EQ(PackageFiles().GetFile(*UDownload::CacheFileName(Guid)), Bytes);
}

// An empty file: the first tick after the request sends one empty
// reliable bunch that closes the channel.
TEST_F(FileChannelTest, AnEmptyFileSendsOneEmptyClosingBunch)
{
	Transfer(0, 10);
	ASSERT_EQ(Sent.size(), 1u);
	EXPECT_EQ(Sent[0].Bytes, 0);
	EXPECT_TRUE(Sent[0].bCloses);
	EXPECT_TRUE(Sent[0].bReliable);
	EXPECT_EQ(ClientSide.Received.size(), 1u);
}

// Refusals: downloads not allowed (no file is opened, the notify is not
// asked), a GUID the map does not list, a file above the size limit, and
// a name the channel's buffer cannot hold whole. Each is an empty close;
// the client's next request at the same index is heard again.
TEST_F(FileChannelTest, RefusedRequestsOpenNoFile)
{
	const std::string LongName = std::string(300, 'd') + ".u";
	const struct
	{
		const char* What;
		DWORD Allow;
		INT MaxSize;
		bool bListed;
		std::string FileName;
	} Cases[] = {
		{"downloads off", 0, 0, true, "Pkg.u"},
		{"not listed", 1, 0, false, "Pkg.u"},
		{"above the limit", 1, 100, true, "Pkg.u"},
		{"name too long", 1, 0, true, LongName},
	};
	for (const auto& C : Cases)
	{
		SCOPED_TRACE(C.What);
		TearDown();
		SetUp();
		Link->ServerDriver->AllowDownloads = C.Allow;
		Link->ServerDriver->MaxDownloadSize = C.MaxSize;
		AddServerPackage("Pkg", C.bListed ? Guid : FGuid(9, 9, 9, 9), C.FileName, PackageBytes(Guid, 500));
		AddClientPackage("Pkg", Guid, 500);
		PackageFiles().Opened.clear();
		for (INT Try = 0; Try < 2; Try++)
		{
			ClientSide.Received.clear();
			ASSERT_TRUE(Link->Client->StartDownload(0));
			Frames(6);
			ASSERT_EQ(ClientSide.Received.size(), 1u) << Try;
			EXPECT_EQ(ClientSide.Received[0], "0|Not sent: Pkg|0");
			EXPECT_EQ(ServerChannel(), nullptr);
		}
		// (The size limit asks the file's size, which the test's file
		// manager answers with a reader.)
		if (!C.MaxSize)
		{
			EXPECT_FALSE(Opened(C.FileName));
		}
		if (!C.Allow)
		{
			EXPECT_TRUE(ServerSide.SendAsked.empty());
		}
		EXPECT_TRUE(CacheFiles().empty());
	}
}

// Two entries with one GUID, the first refused by the notify object: the
// second is tried and served.
TEST_F(FileChannelTest, TheNextEntryWithTheGuidIsTriedAfterARefusal)
{
	AddServerPackage("Pkg", Guid, "First.u", PackageBytes(Guid, 700));
	const std::string Second = PackageBytes(Guid, 900);
	AddServerPackage("Pkg", Guid, "Second.u", Second);
	AddClientPackage("Pkg", Guid, 900);
	ServerSide.RefuseSendIndex = 0;
	ASSERT_TRUE(Link->Client->StartDownload(0));
	Frames(2);
	ASSERT_NE(ServerChannel(), nullptr);
	EXPECT_EQ(ServerSide.SendAsked, std::vector<INT>({0, 1}));
	EXPECT_EQ(ServerChannel()->PackageIndex, 1);
	EXPECT_STREQ(ServerChannel()->SourceFilename, "Second.u");
	EXPECT_FALSE(Opened("First.u"));
	Frames(20);
	ASSERT_EQ(ClientSide.Received.size(), 1u);
	EXPECT_EQ(ClientSide.Received[0], "0||0");
	EXPECT_EQ(PackageFiles().GetFile(*UDownload::CacheFileName(Guid)), Second);
}

// While a file streams, "SKIP" in any case drops the package from the
// connection's map; anything else is answered with a close.
TEST_F(FileChannelTest, SkipInAnyCaseCancelsTheTransfer)
{
	for (const char* Word : {"skip", "Other"})
	{
		SCOPED_TRACE(Word);
		TearDown();
		SetUp();
		AddServerPackage("Pkg", Guid, "Pkg.u", PackageBytes(Guid, 100000));
		AddClientPackage("Pkg", Guid, 100000);
		ASSERT_TRUE(Link->Client->StartDownload(0));
		Frames(2);
		UFileChannel* Server = ServerChannel();
		ASSERT_NE(Server, nullptr);
		ASSERT_NE(Server->SendFile, nullptr);
		const bool bSkip = std::string(Word) == "skip";
		// Written as the client would write "SKIP", in the word's case.
		UChannel* Client = Link->Client->ChannelTable[1];
		FOutBunch Bunch(Client, bSkip ? 1 : 0);
		Bunch.bReliable = 1;
		FString Text(Word);
		Bunch << Text;
		Client->SendBunch(&Bunch, 0);
		Link->Client->FlushNet();
		Link->Deliver();
		EXPECT_EQ(Link->Server->PackageMap->List.Num, bSkip ? 0 : 1);
		if (bSkip)
			EXPECT_EQ(ServerChannel(), nullptr);
		else
			EXPECT_TRUE(Server->Closing);
	}
}

// The sending side's description: the file, the bytes sent of its size,
// then the channel's state.
TEST_F(FileChannelTest, DescribeShowsTheFileAndItsProgress)
{
	AddServerPackage("Pkg", Guid, "Pkg.u", PackageBytes(Guid, 5000));
	AddClientPackage("Pkg", Guid, 5000);
	ASSERT_TRUE(Link->Client->StartDownload(0));
	Link->ClientDriver->TickDispatch(0.1f);
	Link->ServerDriver->TickDispatch(0.1f);
	Link->Deliver();
	UFileChannel* Server = ServerChannel();
	ASSERT_NE(Server, nullptr);
	Server->SentData = 1000;
	EXPECT_EQ(std::string(*Server->Describe()), "File='Pkg.u', Sent=1000/5000 State=open");
	auto* Client = (UFileChannel*)Link->Client->ChannelTable[1];
	EXPECT_EQ(std::string(*Client->Describe()), "File='', Received=0/5000 State=open");
}
