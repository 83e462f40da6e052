/*
 * Drives both ends of a login by hand: lines are logged on one end of a test link, flushed,
 * delivered and ticked into the other. SetUp builds the link that the other helpers share; a test
 * then puts a pending level on its client side or, through MakeServerLevel, a listening level on
 * its server side.
 */
#include "tests/net/login/LoginFixture.h"
#include "engine/level/NetDriverLink.h"
#include "engine/actor/InfoActors.h"
#include "tests/support/ActorChannelWorld.h"

void LoginTest::SetUp()
{
	ASSERT_NE(StartNetProbeWorld(), nullptr);
	ULoginTestEngine::GetClassObject();
	ULoginTestDriver::GetClassObject();
	// The system ini names the driver, as the sample's does.
	Ini = std::make_unique<FLoginTestIni>();
	Link = std::make_unique<FTestNetLink>(72);
	Link->ServerDriver->KeepAliveTime = 0.f;
	// The upper bound for a client's NETSPEED: a request for 20000 ends at 10000.
	Link->ServerDriver->MaxClientRate = 10000;
	ULoginTestDriver::Peer = Link.get();
	Engine = (ULoginTestEngine*)UObject::ConstructObject(ULoginTestEngine::GetClassObject(), UObject::GetTransientPackage(), FName());
	ULoginTestEngine::Progress.clear();
}

void LoginTest::TearDown()
{
	// Peer only borrows the link that Link owns, so it is cleared before the link is destroyed.
	ULoginTestDriver::Peer = nullptr;
	Link.reset();
	Ini.reset();
	StopNetProbeWorld();
}

UNetPendingLevel* LoginTest::MakePending(const TCHAR* URLText)
{
	return MakePending(FURL(nullptr, URLText, TK_Absolute));
}

UNetPendingLevel* LoginTest::MakePending(const FURL& URL)
{
	return Cast<UNetPendingLevel>(NetDriverLink->CreatePendingLevel(Engine, URL));
}

void LoginTest::PendingFrame(UNetPendingLevel* Pending, FLOAT DeltaSeconds)
{
	NetDriverLink->TickPendingLevel(Pending, DeltaSeconds);
	Link->ServerDriver->TickDispatch(DeltaSeconds);
	if (Pending->NetDriver)
		Link->Deliver();
	Link->ServerDriver->TickFlush();
}

void LoginTest::ServerSays(UNetPendingLevel* Pending, const std::vector<std::string>& Lines)
{
	// The server end's control channel opens with the client's first
	// line ("HELLO").
	if (!Link->Server->ChannelTable[0])
		PendingFrame(Pending, 0.01f);
	for (const std::string& Line : Lines)
		Link->Server->Logf("%s", Line.c_str());
	Link->Server->FlushNet();
	Link->Deliver();
	// The server's driver is not ticked here, so a test that wants the client's answer runs a
	// further frame.
	NetDriverLink->TickPendingLevel(Pending, 0.01f);
}

void LoginTest::MakeServerLevel()
{
	ServerLevel = MakeNetLevel("ServerMap", ALevelInfo::NM_ListenServer);
	ServerLevel->Engine = Engine;
	ServerLevel->NetDriver = Link->ServerDriver;
	ServerLevelNotify.Level = ServerLevel;
	Link->ServerDriver->Notify = &ServerLevelNotify;
	Link->ClientDriver->KeepAliveTime = 0.f;
}

void LoginTest::ServerFrames(INT Count)
{
	for (INT i = 0; i < Count; i++)
	{
		Link->ClientDriver->TickDispatch(0.02f);
		Link->ServerDriver->TickDispatch(0.02f);
		Link->Deliver();
		for (UNetConnection* C : Link->ServerDriver->ClientConnections)
			NetDriverLink->ServerTickConnection(ServerLevel, C, 0.02f);
		// Flushing comes last so that lines the package stage logs in this frame go out with it.
		Link->ClientDriver->TickFlush();
		Link->ServerDriver->TickFlush();
	}
}

void LoginTest::ClientSays(const std::vector<std::string>& Lines, INT Frames)
{
	for (const std::string& Line : Lines)
		Link->Client->Logf("%s", Line.c_str());
	Link->Client->FlushNet();
	ServerFrames(Frames);
}

std::vector<std::string> LoginTest::TakeClientLines()
{
	std::vector<std::string> Lines;
	Lines.swap(Link->ClientNotify.Lines);
	return Lines;
}

std::string LoginTest::GoodLogin(const std::string& URL)
{
	return "LOGIN RESPONSE=" + std::to_string(Engine->ChallengeResponse(Link->Server->Challenge)) + " URL=" + URL;
}

void LoginTest::AddServerPackages(INT Count)
{
	UPackageMap* Master = Link->ServerDriver->MasterMap;
	for (INT i = 0; i < Count; i++)
	{
		FPackageInfo Info;
		Info.Parent = UObject::CreatePackage(nullptr, *FString::Printf("Pkg%02d", i));
		// The path mixes a device prefix and both kinds of slash, yet "USES" must announce only
		// Pkg00.u.
		Info.FileName = FString::Printf("disc0:/PSP_GAME/USRDIR/System\\Pkg%02d.u", i);
		// The first word differs for each package: 11111111 for i = 0, 22222222 for i = 1. From i
		// = 15 the product wraps (to 11111110), but an odd factor keeps the values distinct.
		Info.Guid = FGuid(0x11111111u * (DWORD)(i + 1), 2, 3, 4);
		Info.FileSize = 1000 + i;
		Info.LocalGeneration = 1;
		Master->List.AddItem(Info);
	}
}
