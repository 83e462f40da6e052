/*
 * Runs the client's half of the login as an exchange of text lines. Connect makes the driver and
 * sends the first line; from then on Tick lets the driver receive, and the server's lines come
 * back into ReceivedText, which answers them or changes the state IsReadyToJoin reads. "USES"
 * lines fill the server connection's package list and raise PackagesNeeded, "WELCOME" starts the
 * first download, and FileReceived lowers the count and asks for the next one. Failures are left
 * as text in ErrorText, which also keeps the map from loading.
 */
#include "net/login/NetPendingLevel.h"
#include "core/base/OutputDevice.h"
#include "core/config/Localize.h"
#include "core/containers/TextParse.h"
#include "core/object/CoreStartup.h"
#include "engine/game_engine/Client.h"
#include "engine/game_engine/Engine.h"
#include "net/adhoc/AdhocSession.h"
#include "net/connection/NetConnection.h"
#include "net/download/Download.h"
#include "net/driver/NetDriver.h"
#include "net/login/LoginLines.h"

IMPLEMENT_CLASS(UNetPendingLevel, "Engine", "NetPendingLevel", CF_Transient | CF_NetClass)

namespace
{
	UEngine* EngineObject(UObject* Engine) { return Cast<UEngine>(Engine); }

	void Progress(UObject* Engine, const TCHAR* Message, const TCHAR* Title, FLOAT Seconds)
	{
		if (UEngine* E = EngineObject(Engine))
			E->SetProgress(Message, Title, Seconds);
	}

	// A command for the engine's client (nothing on this console acts on
	// the ones the login passes on).
	void ClientCommand(UObject* Engine, const TCHAR* Command)
	{
		UEngine* E = EngineObject(Engine);
		if (E && E->Client)
			E->Client->Exec(Command, *GlobalLog);
	}

	// The order must match the LINE_ values below: MatchCommand returns an index into this table
	// and ReceivedText switches on it. "USES" is entry 5 here and LINE_Uses is 5 there, so a new
	// word needs its value at the same position.
	const TCHAR* const PendingWords[] = {"TRY_LAST_MATCH", "MAPFILE", "UPGRADE", "FAILURE", "FAILCODE", "USES", "USERFLAG", "CHALLENGE",
		"DLMGR", "WELCOME", "CHANGEMAP", "ServerKICKED", "HOSTQUIT", "SRV_SENDPACKAGE_OVER"};
	enum
	{
		LINE_TryLastMatch,
		LINE_MapFile,
		LINE_Upgrade,
		LINE_Failure,
		LINE_FailCode,
		LINE_Uses,
		LINE_UserFlag,
		LINE_Challenge,
		LINE_DownloadManager,
		LINE_Welcome,
		LINE_ChangeMap,
		LINE_ServerKicked,
		LINE_HostQuit,
		LINE_PackagesOver,
	};
}

void UNetPendingLevel::Connect(UObject* InEngine, const FURL& InURL)
{
	Engine = InEngine;
	URL = InURL;
	Welcomed = JoinSent = LonePlay = 0;
	PackagesNeeded = 0;
	ErrorText = "";
	ConnectSeconds = 0.f;
	// Set before the first step that can fail. The early returns below leave it set, and Destroy
	// clears it.
	GNetPendingLevelActive = 1;

	// Without a network device in the ini there is no network: the
	// engine reports it instead of stopping in the class load.
	TCHAR DeviceName[256];
	if (!ReadObjectNameConfig("System", "Engine.Engine", "NetworkDevice", DeviceName, (INT)sizeof(DeviceName)))
	{
		ErrorText = "No network device";
		return;
	}
	UClass* DriverClass = UObject::LoadClassByName(UNetDriver::GetClassObject(), nullptr, "ini:Engine.Engine.NetworkDevice", nullptr, 1);
	UNetDriver* Driver = DriverClass ? Cast<UNetDriver>(UObject::ConstructObject(DriverClass, UObject::GetTransientPackage(), FName())) : nullptr;
	if (!Driver)
		return;
	NetDriver = Driver;
	UDownload::StartCache();
	// A failed connect deletes the driver here and leaves NetDriver null. The next Tick then finds
	// no driver and reports the failure, keeping the text InitConnect put in ErrorText if there is
	// one.
	if (!Driver->InitConnect(this, URL, ErrorText) || !Driver->ServerConnection)
	{
		UObject::DeleteObject(Driver);
		NetDriver = nullptr;
		return;
	}
	UNetConnection* Server = Driver->ServerConnection;
	if (URL.HasOption("GETMAPFILE"))
		Server->Logf("GETMAPFILE");
	else
		Server->Logf("HELLO REVISION=0 MINVER=%i VER=%i", LoginLines::MinNetVersion, LoginLines::NetVersion);
	// Sends the first line now instead of leaving it for the flush in the first Tick.
	Server->FlushNet();
}

void UNetPendingLevel::Destroy()
{
	GNetPendingLevelActive = 0;
	// The drivers the engine did not take with the map go with the level.
	for (UObject** Driver : {&NetDriver, &DemoRecDriver})
		if (*Driver)
		{
			// The member is cleared before the delete, so code that runs while the driver is
			// destroyed gets null from GetDriver, not a half-destroyed object.
			UObject* Doomed = *Driver;
			*Driver = nullptr;
			UObject::DeleteObject(Doomed);
		}
	UPendingLevel::Destroy();
}

UNetDriver* UNetPendingLevel::GetDriver() const
{
	return Cast<UNetDriver>(NetDriver);
}

UNetConnection* UNetPendingLevel::GetServerConnection() const
{
	UNetDriver* Driver = GetDriver();
	return Driver ? Driver->ServerConnection : nullptr;
}

void UNetPendingLevel::Tick(FLOAT DeltaSeconds)
{
	UNetDriver* Driver = GetDriver();
	UNetConnection* Server = GetServerConnection();
	if (!Driver || !Server)
	{
		// An earlier text says more about the cause than this general one, so it is kept.
		if (ErrorText.IsEmpty())
			ErrorText = LocalizeError("ConnectionFailed", "Engine");
		return;
	}
	// Time counts only while the connection is pending. A long download after it has opened does
	// not use up the 30 seconds.
	if (Server->State == USOCK_Pending)
		ConnectSeconds += DeltaSeconds;
	if (Server->State == USOCK_Closed)
	{
		if (ErrorText.IsEmpty())
			ErrorText = LocalizeError("ConnectionFailed", "Engine");
		return;
	}
	if (AdhocSession::Get().GetLastEventValue() != 0)
	{
		ErrorText = LocalizeError("WLANError", "Engine");
		return;
	}
	Driver->TickDispatch(DeltaSeconds);
	// A line received may have ended the driver's connection.
	if (GetDriver())
		GetDriver()->TickFlush();
	if (ConnectSeconds > PendingTimeOutSeconds)
		ErrorText = LocalizeError("PendingTimeOut", "Engine");
}

void UNetPendingLevel::SendJoin()
{
	// Set even when there is no connection to send on, so that IsReadyToJoin turns false and the
	// same level is not loaded a second time.
	JoinSent = 1;
	if (UNetConnection* Server = GetServerConnection())
	{
		Server->Logf("JOIN");
		Server->FlushNet();
	}
}

UBOOL UNetPendingLevel::TrySkipFile()
{
	UNetConnection* Server = GetServerConnection();
	UDownload* Download = Server ? Cast<UDownload>(Server->Download) : nullptr;
	return Download && Download->TrySkipFile();
}

void UNetPendingLevel::ReceivedText(UObject* ConnectionObject, const TCHAR* Text)
{
	UNetConnection* Connection = Cast<UNetConnection>(ConnectionObject);
	if (!Connection || !Text)
		return;
	const TCHAR* Rest = nullptr;
	// A line with an unknown word gives -1 and falls to the default case, which ignores it. Rest
	// is set only by a match, so it is used only inside the cases.
	switch (LoginLines::MatchCommand(Text, PendingWords, (INT)(sizeof(PendingWords) / sizeof(PendingWords[0])), Rest))
	{
	case LINE_TryLastMatch:
		if (URL.HasOption("Live") && URL.GetOption("wascycle=", nullptr))
			ClientCommand(Engine, "XLIVE TRY_LAST_MATCH");
		else if (UNetDriver* Driver = GetDriver())
			Driver->Exec("RETRY_XNET", *GlobalLog);
		break;
	case LINE_MapFile:
	{
		// Only one plain file name reaches the command handler: anything
		// else could make the command say more than a name.
		FString File;
		ParseString(Rest, "FILE=", File);
		if (LoginLines::IsPlainFileName(*File))
			ClientCommand(Engine, *FString::Printf("XLIVE PROCESS_MAPFILE %s", *File));
		break;
	}
	case LINE_Upgrade:
	{
		INT ServerMinVersion = 0, ServerVersion = 0;
		ParseInt(Rest, "MINVER=", ServerMinVersion);
		ParseInt(Rest, "VER=", ServerVersion);
		// With NetVersion at 2226, a server minimum of 2300 opens the upgrade menu, while a
		// minimum of 2000 shows the message that the server is outdated.
		if (ServerMinVersion > LoginLines::NetVersion)
			// This build is too old: the player's upgrade menu.
			Progress(Engine, "", "", -1.f);
		else
			Progress(Engine, LocalizeError("ConnectionFailed", "Engine"), LocalizeError("ServerOutdated", "Engine"), 6.f);
		break;
	}
	case LINE_Failure:
		LeaveMatchmakingRoom(Engine);
		Progress(Engine, "Rejected By Server", Rest, 10.f);
		break;
	case LINE_FailCode:
		break;
	case LINE_Uses:
		ReceivedUses(Connection, Rest);
		break;
	case LINE_UserFlag:
		Connection->UserFlags = atoi(Rest);
		break;
	case LINE_Challenge:
		ReceivedChallenge(Connection, Rest);
		break;
	case LINE_DownloadManager:
		ReceivedDownloadMethod(Connection, Rest);
		break;
	case LINE_Welcome:
	{
		FString Map;
		if (ParseString(Rest, "LEVEL=", Map))
			URL.Map = Map;
		ParseBool(Rest, "LONE=", LonePlay);
		ParseInt(Rest, "CHALLENGE=", Connection->Challenge);
		// The server sends its "USES" lines before "WELCOME", so the list is complete when the
		// first download is chosen. Welcomed alone does not allow the join: with two packages
		// still needed, IsReadyToJoin stays false until FileReceived has brought the count to 0.
		RequestNextPackage(Connection);
		Welcomed = 1;
		break;
	}
	case LINE_ChangeMap:
	case LINE_HostQuit:
		// Closing the state is enough to end the login: the next Tick sees USOCK_Closed and fills
		// in ErrorText if it is empty.
		if (UNetConnection* Server = GetServerConnection())
			Server->State = USOCK_Closed;
		break;
	case LINE_ServerKicked:
		if (UNetConnection* Server = GetServerConnection())
			if (Server->State != USOCK_Closed)
			{
				// The answer is written and flushed before the state changes to closed. The state
				// test above makes a repeated kick do nothing.
				Server->Logf("ClientKICKED");
				Server->FlushNet();
				Server->State = USOCK_Closed;
				LeaveMatchmakingRoom(Engine);
			}
		break;
	default:
		break;
	}
}

void UNetPendingLevel::ReceivedUses(UNetConnection* Connection, const TCHAR* Rest)
{
	UPackageMap* Map = Connection->PackageMap;
	if (!Map)
		return;
	TCHAR Name[LoginLines::PackageNameSize];
	FPackageInfo Info;
	const LoginLines::EUsesLine Read = LoginLines::ReadUsesLine(Rest, Map->List.Num, Info, Name);
	// A line with a name that is not plain is dropped without an error, and the login goes on.
	if (Read == LoginLines::USES_NotPlain)
		return;
	if (Read == LoginLines::USES_TooMany)
	{
		// A server that keeps announcing is not followed.
		Connection->State = USOCK_Closed;
		if (ErrorText.IsEmpty())
			ErrorText = LocalizeError("ConnectionFailed", "Engine");
		return;
	}
	// A package this console has neither by name nor in the cache by its
	// GUID must come from the server before the map can load.
	TCHAR Found[PACKAGE_PATH_SIZE] = "";
	// When the line itself already carries PKG_Need, the search for a local file is skipped and
	// the package is downloaded.
	if (!(Info.PackageFlags & FPackageInfo::PKG_Need) && !FindPackageFile(Name, &Info.Guid, Found))
		Info.PackageFlags |= FPackageInfo::PKG_Need;
	// The entry is added after its flags are final, because RequestNextPackage looks for PKG_Need
	// in the list. Were the flag set only on Info afterwards, PackagesNeeded would count a package
	// that no download ever clears.
	Map->List.AddItem(Info);
	// The join waits for every needed package.
	if (Info.PackageFlags & FPackageInfo::PKG_Need)
		PackagesNeeded++;
}

void UNetPendingLevel::ReceivedChallenge(UNetConnection* Connection, const TCHAR* Rest)
{
	ParseInt(Rest, "VER=", Connection->NegotiatedVersion);
	ParseInt(Rest, "CHALLENGE=", Connection->Challenge);
	INT Stats = 0;
	ParseInt(Rest, "STATS=", Stats);
	FString ServerMap;
	ParseString(Rest, "LEVEL=", ServerMap);

	// The copy is taken before the loop below removes the "game=" options from URL; taken later,
	// the login would lack them. That loop runs from the end because a removal moves later entries
	// down: with matches at 1 and 2, removing 2 first leaves 1 in its place.
	FURL Login = URL;
	Login.Host = "";
	// The pending level forgets its "game=" options; the server still
	// hears them in the login.
	for (INT i = URL.Options.Num - 1; i >= 0; i--)
		if (!strncasecmp(*URL.Options[i], "game=", 5))
			URL.Options.Remove(i);

	Connection->Logf("NETSPEED %i", Connection->CurrentNetSpeed);
	UEngine* E = EngineObject(Engine);
	// Without an engine the response is 0, and the login is still sent.
	const INT Response = E ? E->ChallengeResponse(Connection->Challenge) : 0;
	Connection->Logf("LOGIN RESPONSE=%i URL=%s", Response, *Login.ToString());
	Connection->FlushNet();
}

void UNetPendingLevel::ReceivedDownloadMethod(UNetConnection* Connection, const TCHAR* Rest)
{
	FDownloadMethod Method;
	ParseString(Rest, "CLASS=", Method.ClassName);
	ParseString(Rest, "PARAMS=", Method.Params);
	ParseBool(Rest, "COMPRESSION=", Method.Compression);
	Method.Class = FindRegisteredDownloadClass(*Method.ClassName);
	// A method whose class is not registered here is dropped, so the entries added below have a
	// class to make a download from.
	if (!Method.Class)
		return;
	// The package limit also bounds this list, but here further lines are only ignored and the
	// connection stays open.
	if (Connection->DownloadMethods.Num >= LoginLines::MaxAnnouncedPackages)
		return;
	Connection->DownloadMethods.AddItem(Method);
}

// Works with FileReceived in a loop that handles one package at a time: the first flagged entry is
// started, and its result leads back here. When StartDownload fails, FileReceived drops a method
// and calls this again, so the recursion ends once a single method is left. With three methods
// that fail at once there are three attempts, then the error text.
void UNetPendingLevel::RequestNextPackage(UNetConnection* Connection)
{
	UPackageMap* Map = Connection->PackageMap;
	for (INT i = 0; Map && i < Map->List.Num; i++)
		if (Map->List[i].PackageFlags & FPackageInfo::PKG_Need)
		{
			// A package the server needs here that no transfer can bring
			// fails the login instead of waiting for ever.
			if (!Connection->StartDownload(i))
				FileReceived(Connection, i, "no download method", 0);
			return;
		}
	if (Connection->Download)
	{
		// The connection lets go of the download before it is deleted, so TrySkipFile cannot reach
		// a deleted object.
		UObject* Download = Connection->Download;
		Connection->Download = nullptr;
		UObject::DeleteObject(Download);
	}
}

void UNetPendingLevel::FileReceived(UObject* ConnectionObject, INT PackageIndex, const TCHAR* Error, UBOOL bSkipped)
{
	UNetConnection* Connection = Cast<UNetConnection>(ConnectionObject);
	UPackageMap* Map = Connection ? Connection->PackageMap : nullptr;
	if (!Map || PackageIndex < 0 || PackageIndex >= Map->List.Num)
		return;
	if (Error && *Error)
	{
		if (Connection->DownloadMethods.Num >= 2)
		{
			// The method at the front is given up for the rest of the login, not just for this
			// package; the next in the list takes its place. The last one is kept, and its failure
			// becomes the error text.
			Connection->DownloadMethods.Remove(0);
			RequestNextPackage(Connection);
		}
		else if (ErrorText.IsEmpty())
		{
			const FPackageInfo& Info = Map->List[PackageIndex];
			const FString Name = Info.Parent ? FString(Info.Parent->GetName()) : FString();
			ErrorText = LoginLines::FormatTwoTexts(LocalizeError("DownloadFailed", "Engine"), *Name, Error);
		}
		return;
	}
	FPackageInfo& Info = Map->List[PackageIndex];
	// The flag is tested so that a package reported twice lowers PackagesNeeded only once. A
	// second decrement would let the count reach 0 with another package still needed, or pass
	// below 0 and block the join.
	if (Info.PackageFlags & FPackageInfo::PKG_Need)
	{
		Info.PackageFlags &= ~FPackageInfo::PKG_Need;
		PackagesNeeded--;
	}
	// Info refers into the list, so it must not be used after this removal. Later packages move
	// down by one index, which does no harm to the next request because it searches from 0 again.
	if (bSkipped)
		Map->List.Remove(PackageIndex);
	RequestNextPackage(Connection);
}
