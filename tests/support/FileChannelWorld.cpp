/*
 * Feeds hand-made bunches straight into a file channel at one end of a joined server and client
 * link, and checks size and cache rules as they are read. Start builds the object system, the
 * link, the download settings and the server's package list, and must run before an input; Stop
 * undoes the settings before the link and the object system go. One world serves many inputs, so
 * each run ends by deleting its channel, emptying the cache and mending the server's list. The
 * seeds use the same byte layout that the runner parses.
 */
#include "tests/support/FileChannelWorld.h"
#include "core/base/CoreGlobals.h"
#include "core/config/ConfigCache.h"
#include "core/config/Localize.h"
#include "net/connection/Bunch.h"
#include "devkit/package/PackageBuilder.h"
#include "net/channel/FileChannel.h"
#include "net/download/Download.h"
#include "tests/support/PackageFixture.h"

#include <cstring>

namespace
{
	// Sending is allowed; the server's end accepts the file channels.
	class FFileChannelNotify : public FTestNetNotify
	{
	public:
		UBOOL CanSendFile(UObject*, INT) override { return 1; }
	};
	// At namespace scope, so they outlive every link whose drivers point at them.
	FFileChannelNotify ServerSide, ClientSide;

	// The built file's length, the size both maps announce and the bound on sent data are all this
	// one number, so they have to change together.
	constexpr INT PackageSize = 3000;

	// Answers the entry's index in the map's list, counted from 0. The file itself is not looked
	// for: "Gone.u" is listed with 100 bytes though no such file is set.
	INT AddPackage(UPackageMap* Map, const char* Name, const FGuid& Guid, const char* FileName, INT Size, DWORD Flags)
	{
		FPackageInfo Info;
		Info.Parent = UObject::CreatePackage(nullptr, Name);
		Info.Guid = Guid;
		Info.FileName = FileName;
		Info.FileSize = Info.DownloadSize = Size;
		Info.PackageFlags = Flags;
		return Map->List.AddItem(Info);
	}

	// The length is a single byte, so a payload may hold at most 255 bytes; 256 would be written
	// as length 0.
	std::string Bunch(BYTE Control, const std::string& Payload)
	{
		return std::string(1, (char)Control) + std::string(1, (char)Payload.size()) + Payload;
	}

	// The file as the server's channel sends it: pieces of at most 255
	// bytes, the last one closing.
	std::string Pieces(const std::string& File)
	{
		std::string Out;
		// For 3000 bytes this makes eleven pieces of 255 and, from offset 2805, a closing one of
		// 195. An empty file gives no bunch at all.
		for (size_t At = 0; At < File.size(); At += 255)
			Out += Bunch(At + 255 >= File.size() ? 1 : 0, File.substr(At, 255));
		return Out;
	}

	// The 16 bytes are in the host's byte order: on a little-endian machine 0xA1B2C3D4 becomes D4
	// C3 B2 A1.
	std::string GuidWords(const FGuid& Guid)
	{
		std::string Words(16, '\0');
		memcpy(&Words[0], &Guid.A, 4);
		memcpy(&Words[4], &Guid.B, 4);
		memcpy(&Words[8], &Guid.C, 4);
		memcpy(&Words[12], &Guid.D, 4);
		return Words;
	}

	// A string as a bunch carries it: its length with the terminator as a
	// compact index, the characters and the terminator.
	std::string BunchText(const char* Text)
	{
		// "SKIP" gives length 5 and six bytes in all. The one-byte length suits only short texts.
		const size_t Length = strlen(Text) + 1;
		return std::string(1, (char)Length) + std::string(Text, Length);
	}
}

const FGuid FFileChannelWorld::PackageGuid{0xA1B2C3D4, 0x1, 0xFFFFFFFF, 0x0BADF00D};

const std::string& FFileChannelWorld::PackageBytes()
{
	static const std::string Bytes = [] {
		FPackageBuilder Builder;
		Builder.PackageFlags = FPackageInfo::PKG_AllowDownload;
		Builder.Guid[0] = PackageGuid.A;
		Builder.Guid[1] = PackageGuid.B;
		Builder.Guid[2] = PackageGuid.C;
		Builder.Guid[3] = PackageGuid.D;
		std::string Built = Builder.Build();
		// Padding with 'p', or cutting, brings the file to exactly the size the package lists
		// announce.
		Built.resize(PackageSize, 'p');
		return Built;
	}();
	return Bytes;
}

// The caller owns the link and deletes it. The notify objects and the download permission are set
// before the greeting is sent, so they are in place when the two steps carry it across.
FTestNetLink* MakeDownloadLink(FTestNetNotify* ServerNotify, FTestNetNotify* ClientNotify)
{
	FTestNetLink* Link = new FTestNetLink(41);
	Link->ServerDriver->Notify = ServerNotify;
	Link->ClientDriver->Notify = ClientNotify;
	Link->ServerDriver->AllowDownloads = 1;
	Link->ClientControl()->Serialize("HELLO", NAME_Log);
	for (INT i = 0; i < 2; i++)
		Link->Step(0.1f);
	return Link;
}

bool FFileChannelWorld::Start()
{
	StartNetClasses();
	Link = MakeDownloadLink(&ServerSide, &ClientSide);
	Settings.Start("[Errors]\nNetSize=Wrong size\n[Progress]\nReceiveFile=Receiving %s\nSuccess=Done\n");
	PackageFiles().SetFile("Pkg.u", PackageBytes());
	AddPackage(Link->Server->PackageMap, "Pkg", PackageGuid, "Pkg.u", PackageSize, FPackageInfo::PKG_AllowDownload);
	AddPackage(Link->Server->PackageMap, "Gone", FGuid(1, 2, 3, 4), "Gone.u", 100, FPackageInfo::PKG_AllowDownload);
	return true;
}

void FDownloadSettings::Start(const char* EngineTexts)
{
	System = (USystem*)UObject::ConstructObject(USystem::GetClassObject(), UObject::GetTransientPackage(), FName("DownloadSystem", FNAME_Add));
	// Rooted, so that a garbage collection does not free it while GlobalSystem points at it.
	UObject::AddToRoot(System);
	System->CachePath = "Cache";
	System->CacheExt = ".uxx";
	GlobalSystem = System;
	SavedConfig = GlobalConfigCache;
	SavedPlatform = PlatformFileManager;
	PlatformFileManager = GlobalFileManager;
	// The texts have to be in the file manager before the configuration cache is made and asked
	// for them.
	PackageFiles().SetFile("Engine.int", EngineTexts);
	Texts = (FConfigCacheIni*)CreateConfigCacheIni();
	Texts->Init("game.ini", "user.ini", 0);
	GlobalConfigCache = Texts;
}

void FDownloadSettings::Stop()
{
	// The global goes back first, so it never points at the deleted cache.
	GlobalConfigCache = SavedConfig;
	delete Texts;
	Texts = nullptr;
	PlatformFileManager = SavedPlatform;
	GlobalSystem = nullptr;
}

void FFileChannelWorld::Stop()
{
	Settings.Stop();
	delete Link;
	Link = nullptr;
	StopPackageSystem();
}

const char* RunFileChannelFuzzInput(FFileChannelWorld& World, const uint8_t* Bytes, size_t Size)
{
	// An empty input has no byte to choose a side and counts as passed.
	if (Size < 1)
		return nullptr;
	const bool Client = Bytes[0] & 1;
	UNetConnection* Side = Client ? (UNetConnection*)World.Link->Client : (UNetConnection*)World.Link->Server;
	UPackageMap* Map = Side->PackageMap;
	UFileChannel* Channel = nullptr;
	INT Announced = 0;
	if (Client)
	{
		// The client's map lists what the server's "USES" lines named.
		Map->List.Empty();
		// Bit 1 matters only on the client's side: a first byte of 3 picks "Gone" with 100 bytes
		// announced, 1 picks "Pkg" with 3000. The list was emptied above, so the two entries sit
		// at indices 0 and 1, as StartDownload is given them.
		const bool Missing = Bytes[0] & 2;
		AddPackage(Map, "Pkg", FFileChannelWorld::PackageGuid, "Pkg.u", PackageSize, FPackageInfo::PKG_AllowDownload | FPackageInfo::PKG_Need);
		AddPackage(Map, "Gone", FGuid(1, 2, 3, 4), "Gone.u", 100, FPackageInfo::PKG_ClientOptional | FPackageInfo::PKG_Need);
		Announced = Missing ? 100 : PackageSize;
		if (!Side->StartDownload(Missing ? 1 : 0))
			return nullptr;
		UChannelDownload* Download = Cast<UChannelDownload>(Side->Download);
		Channel = Download ? Download->Ch : nullptr;
	}
	else
	{
		Channel = (UFileChannel*)Side->NewChannel(CHANNEL_File, 0);
	}
	if (!Channel)
		return "no file channel";
	// Kept apart because the channel may be gone later; from then on the table entry is compared
	// with the pointer without reading through it.
	const INT ChannelIndex = Channel->ChannelIndex;
	const char* Fault = nullptr;
	bool Gone = false;
	// A bunch needs both its header bytes, so a single byte left at the end is ignored. With the
	// input 01 00 05 61 62 the length says 5 but only two bytes remain, and Take becomes 2.
	for (size_t Pos = 1; Pos + 2 <= Size && !Fault && !Gone;)
	{
		const uint8_t Control = Bytes[Pos];
		const size_t Length = Bytes[Pos + 1];
		Pos += 2;
		const size_t Take = Length < Size - Pos ? Length : Size - Pos;
		// A copy of just those bytes, so that a read past them is seen.
		std::vector<uint8_t> Payload(Bytes + Pos, Bytes + Pos + Take);
		Pos += Take;
		FInBunch In(Side);
		// The reader counts in bits, hence the factor of 8.
		FBitReader Reader(Payload.empty() ? nullptr : Payload.data(), (INT)Payload.size() * 8);
		In.SetData(Reader, (INT)Payload.size() * 8);
		In.bReliable = 1;
		In.ChannelIndex = ChannelIndex;
		In.ChannelType = CHANNEL_File;
		Channel->ReceivedBunch(In);
		if (Client)
		{
			// Looked up again after each bunch, since reading one may end the download.
			UDownload* Download = Cast<UDownload>(Side->Download);
			if (Download && Download->Transfered > Announced)
				Fault = "the download took more than the announced size";
		}
		else
		{
			// A tick may remove the channel, so the table is checked before each one.
			for (INT Frame = 0; Frame < 3 && Side->ChannelTable[ChannelIndex] == Channel; Frame++)
				Channel->Tick();
			if (Side->ChannelTable[ChannelIndex] != Channel)
				Gone = true;
			else if (Channel->SendFile && (Channel->SentData < 0 || Channel->SentData > PackageSize))
				Fault = "the channel sent more than its file";
		}
		// The closing bit is not set on the bunch itself: it ends the loop, and the deletion below
		// takes the channel away.
		if (Control & 1)
			break;
	}
	if (!Gone && Side->ChannelTable[ChannelIndex] == Channel)
		UObject::DeleteObject(Channel);
	if (Client && !Fault)
	{
		// This holds only after the deletion above, which is expected to take the download with
		// it.
		if (Side->Download)
			Fault = "the download outlived its channel";
		// Only a file of the announced package's size and tag (what the
		// download checks) stays in the cache, besides its index.
		for (const auto& File : PackageFiles().Files)
		{
			// The file manager's names are matched in upper case, though the cache folder is set
			// as "Cache".
			if (File.first.rfind("CACHE/", 0) != 0 || File.first == "CACHE/CACHE.INI")
				continue;
			// The size is compared first, so the four tag bytes are read only from a file of 100
			// or 3000 bytes.
			if ((INT)File.second.size() != Announced || memcmp(File.second.data(), FFileChannelWorld::PackageBytes().data(), 4) != 0)
				Fault = "the cache keeps a file that is not the announced package";
		}
		// The cache's index goes too, so nothing received carries over to the next input.
		for (auto It = PackageFiles().Files.begin(); It != PackageFiles().Files.end();)
			It = It->first.rfind("CACHE/", 0) == 0 ? PackageFiles().Files.erase(It) : std::next(It);
	}
	// The server's map keeps its two packages for the next input (a skip
	// drops one).
	UPackageMap* ServerMap = World.Link->Server->PackageMap;
	if (ServerMap->List.Num != 2)
	{
		ServerMap->List.Empty();
		AddPackage(ServerMap, "Pkg", FFileChannelWorld::PackageGuid, "Pkg.u", PackageSize, FPackageInfo::PKG_AllowDownload);
		AddPackage(ServerMap, "Gone", FGuid(1, 2, 3, 4), "Gone.u", 100, FPackageInfo::PKG_AllowDownload);
	}
	return Fault;
}

std::vector<std::pair<std::string, std::string>> FileChannelSeeds()
{
	const std::string File = FFileChannelWorld::PackageBytes();
	// These are the first bytes 0, 1 and 3. The count form is needed for the zero, as a literal
	// "\0" would make an empty string.
	const std::string Server(1, '\0'), Client(1, '\1'), Missing(1, '\3');
	const std::string Guid = GuidWords(FFileChannelWorld::PackageGuid);
	// The same file under another GUID (its summary's words changed), and
	// with a byte of its body changed (which the download does not see).
	std::string OtherGuid = File, OtherByte = File;
	const size_t GuidAt = File.find(Guid);
	// Flipping the lowest bit of the first GUID byte is enough to make it another package, while
	// size and tag stay the same.
	if (GuidAt != std::string::npos)
		OtherGuid[GuidAt] ^= 1;
	OtherByte[File.size() / 2] ^= 1;
	return {
		{"server-request", Server + Bunch(0, Guid)},
		{"server-request-unknown", Server + Bunch(0, GuidWords(FGuid(5, 6, 7, 8)))},
		{"server-request-missing-file", Server + Bunch(0, GuidWords(FGuid(1, 2, 3, 4)))},
		{"server-request-then-skip", Server + Bunch(0, Guid) + Bunch(0, BunchText("SKIP"))},
		{"server-request-short", Server + Bunch(0, Guid.substr(0, 7))},
		{"client-whole", Client + Pieces(File)},
		{"client-cut", Client + Pieces(File.substr(0, File.size() / 3))},
		{"client-one-more", Client + Pieces(File + "x")},
		{"client-other-guid", Client + Pieces(OtherGuid)},
		{"client-other-byte", Client + Pieces(OtherByte)},
		{"client-missing-package", Missing + Pieces(File.substr(0, 100))},
	};
}
