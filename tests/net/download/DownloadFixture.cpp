/*
 * Records what a package transfer reports on each side and prepares the two linked ends it runs
 * between. SetUp wires both recorders into a fresh link and swaps in engine globals and texts,
 * which TearDown puts back. A test lists a package on the ends, starts the download and calls
 * Frames to move the data.
 */
#include "tests/net/download/DownloadFixture.h"
#include "core/base/CoreGlobals.h"
#include "core/config/Localize.h"

UBOOL FDownloadNotify::CanSendFile(UObject* Connection, INT PackageIndex)
{
	(void)Connection;
	SendAsked.push_back(PackageIndex);
	// The default of -1 matches no list index, so nothing is refused until a test names an index.
	return PackageIndex != RefuseSendIndex;
}

void FDownloadNotify::FileReceived(UObject* Connection, INT PackageIndex, const TCHAR* Error, UBOOL bSkipped)
{
	(void)Connection;
	// A null error becomes an empty field: entry 0 reads "0||0" when received and "0||1" when
	// skipped.
	Received.push_back(std::to_string(PackageIndex) + "|" + (Error ? Error : "") + "|" + std::to_string(bSkipped));
}

void FDownloadNotify::ShowProgress(const TCHAR* Message, const TCHAR* Title, FLOAT Seconds)
{
	(void)Seconds;
	Progress.push_back(std::string(Message ? Message : "") + "|" + (Title ? Title : ""));
}

void DownloadTest::SetUp()
{
	NetTest::SetUp();
	// Some tests repeat TearDown and SetUp in a loop, so the recorders are emptied before the new
	// link takes their addresses.
	ServerSide = FDownloadNotify();
	ClientSide = FDownloadNotify();
	Link.reset(MakeDownloadLink(&ServerSide, &ClientSide));
	SavedStarted = EngineStarted;
	SavedLanguage = GameLanguage;
	GameLanguage = LANG_English;
	Settings.Start("[Errors]\nNetSize=Wrong size\nChAllocate=No channel\nNetRefused=Not sent: %s\n[Progress]\nReceiveFile=Receiving %s\n"
				   "ReceiveOptionalFile=Optional %s\nReceiveSize=Size %iK, %3.1f%% done\nSuccess=Done\n");
	EngineStarted = 1;
}

void DownloadTest::TearDown()
{
	EngineStarted = SavedStarted;
	GameLanguage = SavedLanguage;
	Settings.Stop();
	Link.reset();
	NetTest::TearDown();
}

std::string DownloadTest::PackageBytes(const FGuid& Guid, INT Size, DWORD Flags)
{
	FPackageBuilder Builder;
	Builder.PackageFlags = Flags;
	Builder.Guid[0] = Guid.A;
	Builder.Guid[1] = Guid.B;
	Builder.Guid[2] = Guid.C;
	Builder.Guid[3] = Guid.D;
	std::string Bytes = Builder.Build();
	// Padded or cut to fit, so a Size of 999 gives exactly 999 bytes whatever the builder made.
	if ((INT)Bytes.size() < Size)
		Bytes.resize(Size, 'p');
	else
		Bytes.resize(Size);
	return Bytes;
}

INT DownloadTest::AddServerPackage(const char* Name, const FGuid& Guid, const std::string& FileName, const std::string& Bytes, INT AnnouncedSize)
{
	FPackageInfo Info;
	Info.Parent = UObject::CreatePackage(nullptr, Name);
	Info.Guid = Guid;
	Info.FileName = FileName.c_str();
	// A negative size announces the real one; 4000 bytes with 1000 passed are listed as 1000.
	Info.FileSize = AnnouncedSize >= 0 ? AnnouncedSize : (INT)Bytes.size();
	Info.PackageFlags = FPackageInfo::PKG_AllowDownload;
	if (!FileName.empty())
		PackageFiles().SetFile(FileName, Bytes);
	return Link->Server->PackageMap->List.AddItem(Info);
}

INT DownloadTest::AddClientPackage(const char* Name, const FGuid& Guid, INT Size, DWORD Flags, const char* FileName)
{
	FPackageInfo Info;
	Info.Parent = UObject::CreatePackage(nullptr, Name);
	Info.Guid = Guid;
	Info.FileName = FileName;
	Info.FileSize = Info.DownloadSize = Size;
	Info.PackageFlags = Flags | FPackageInfo::PKG_Need;
	return Link->Client->PackageMap->List.AddItem(Info);
}

void DownloadTest::Frames(INT Count)
{
	for (INT i = 0; i < Count; i++)
		Link->Step(0.1f);
}

UFileChannel* DownloadTest::ServerChannel() const
{
	return Cast<UFileChannel>(Link->Server->ChannelTable[1]);
}

UChannelDownload* DownloadTest::ClientDownload() const
{
	return Cast<UChannelDownload>(Link->Client->Download);
}

std::vector<std::string> DownloadTest::CacheFiles() const
{
	std::vector<std::string> Names;
	// The file manager's keys are upper case, and rfind from position 0 matches only at the start.
	for (const auto& File : PackageFiles().Files)
		if (File.first.rfind("CACHE/", 0) == 0)
			Names.push_back(File.first);
	return Names;
}
