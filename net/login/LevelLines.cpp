/*
 * Handles the text lines that reach a loaded level over the control channel. LevelReceivedText
 * deals with user flags itself, then sends the line to the client or the server handler, depending
 * on whether the driver has a server connection. On the server a login runs in order: HELLO stores
 * a challenge, LOGIN checks the answer and starts the welcome, HAVE and SKIP adjust the package
 * list, and JOIN spawns the player. What one line learns is kept on the connection for the next.
 * Refusals send their reason first and then mark the connection closed.
 */
#include "net/login/LevelLines.h"
#include "core/base/OutputDevice.h"
#include "core/base/PlatformTime.h"
#include "core/base/Random.h"
#include "core/containers/TextParse.h"
#include "engine/actor/GameInfoLink.h"
#include "engine/actor/GameInfos.h"
#include "engine/actor/InfoActors.h"
#include "engine/framework/MenuManagerLink.h"
#include "engine/game_engine/Client.h"
#include "engine/game_engine/Engine.h"
#include "engine/level/Level.h"
#include "engine/pawn/Controllers.h"
#include "net/connection/ChildConnection.h"
#include "net/connection/NetConnection.h"
#include "net/driver/NetDriver.h"
#include "net/level/LevelNet.h"
#include "net/login/LoginLines.h"

namespace
{
	// The matched index is used directly as a value of the enum below, so the words and the enum
	// must keep the same order. A new word needs its entry at the same position in both.
	const TCHAR* const ClientWords[] = {"FAILURE", "SERVERPINGANSWER", "CHANGEMAP", "ISHOSTQUIT", "ISHOSTRESTART", "ClientKICKED",
		"ServerKICKED", "JoinFailed", "HOSTQUIT", "SRV_SENDPACKAGE_OVER"};
	enum
	{
		CLIENT_Failure,
		CLIENT_PingAnswer,
		CLIENT_ChangeMap,
		CLIENT_IsHostQuit,
		CLIENT_IsHostRestart,
		CLIENT_ClientKicked,
		CLIENT_ServerKicked,
		CLIENT_JoinFailed,
		CLIENT_HostQuit,
		CLIENT_PackagesOver,
	};
	// The same pairing by position holds for these words and the SERVER_ values.
	const TCHAR* const ServerWords[] = {"GETMAPFILE", "MAPFILE", "HELLO", "NETSPEED", "HAVE", "SKIP", "ISCLIENTQUIT", "ISCLIENTRESTART", "LOGIN",
		"JOIN", "JOINSPLIT", "DISABLESPLIT", "SERVERPING", "CLIENTQUIT", "KICKED", "CLIENTSLEQUIT"};
	enum
	{
		SERVER_GetMapFile,
		SERVER_MapFile,
		SERVER_Hello,
		SERVER_NetSpeed,
		SERVER_Have,
		SERVER_Skip,
		SERVER_IsClientQuit,
		SERVER_IsClientRestart,
		SERVER_Login,
		SERVER_Join,
		SERVER_JoinSplit,
		SERVER_DisableSplit,
		SERVER_ServerPing,
		SERVER_ClientQuit,
		SERVER_Kicked,
		SERVER_ClientSleQuit,
	};
	// N is taken from the array itself, so the search length follows the table. No match gives -1,
	// which falls to the default case of the switches.
	template<INT N> INT Match(const TCHAR* Text, const TCHAR* const (&Words)[N], const TCHAR*& Rest)
	{
		return LoginLines::MatchCommand(Text, Words, N, Rest);
	}

	const TCHAR* MapPackageName(ULevel* Level)
	{
		UObject* Outer = Level->GetOuter();
		return Outer ? Outer->GetName() : "";
	}

	UEngine* EngineOf(ULevel* Level) { return Cast<UEngine>(Level->Engine); }

	// Only marks the connection closed; the object stays, so callers may still use the pointer
	// afterwards.
	void Close(UNetConnection* Connection) { Connection->State = USOCK_Closed; }

	// Sends one line and flushes it at once.
	void Reply(UNetConnection* Connection, const FString& Line)
	{
		// The line goes in as an argument, not as the format, so a percent sign in an error text
		// or name is sent as it is. Callers that also close must reply first.
		Connection->Logf("%s", *Line);
		Connection->FlushNet();
	}

	APlayerController* ControllerOf(UNetConnection* Connection) { return Cast<APlayerController>((UObject*)Connection->Actor); }

	void ClientLine(ULevel* Level, UNetConnection* Connection, UNetDriver* Driver, const TCHAR* Text)
	{
		const TCHAR* Rest = nullptr;
		UNetConnection* Server = Driver->ServerConnection;
		switch (Match(Text, ClientWords, Rest))
		{
		case CLIENT_Failure:
			LeaveMatchmakingRoom(Level->Engine);
			break;
		case CLIENT_IsHostQuit:
			MenuManagerLink->SetPeerNotice(FMenuManagerLink::PEER_HostQuit);
			break;
		case CLIENT_IsHostRestart:
			MenuManagerLink->SetPeerNotice(FMenuManagerLink::PEER_HostRestart);
			break;
		case CLIENT_ClientKicked:
			Close(Connection);
			break;
		case CLIENT_ServerKicked:
			// The state test makes a repeated line do nothing: the answer is sent and the
			// matchmaking room left only while the server connection is not yet closed.
			if (Server && Server->State != USOCK_Closed)
			{
				Reply(Server, "ClientKICKED");
				Close(Server);
				LeaveMatchmakingRoom(Level->Engine);
			}
			break;
		case CLIENT_JoinFailed:
			if (Server)
				Close(Server);
			// The reason has to be set before the page is opened, and a failure already on show
			// keeps its own.
			if (!GConnectionFailureShown)
				GNetFailureReason = NET_FAILURE_ConnectError;
			OpenConnectionFailedPage();
			break;
		case CLIENT_HostQuit:
			// The host left the game it had: the link to it is lost (a page
			// already up keeps its own reason).
			if (!GConnectionFailureShown)
				GNetFailureReason = NET_FAILURE_Lost;
			OpenConnectionFailedPage();
			break;
		// SERVERPINGANSWER, CHANGEMAP and SRV_SENDPACKAGE_OVER also end here, along with unknown
		// lines, and change nothing.
		default:
			break;
		}
	}

	void Hello(ULevel* Level, UNetConnection* Connection, const TCHAR* Rest)
	{
		// A peer that leaves out either key is taken to have the default version for it.
		INT MinVersion = LoginLines::DefaultPeerVersion, Version = LoginLines::DefaultPeerVersion;
		ParseInt(Rest, "MINVER=", MinVersion);
		ParseInt(Rest, "VER=", Version);
		// The two version ranges must overlap. If this side spoke 10 to 20, a peer with 15 to 25
		// would settle on 20, the lower of the two maxima, while a peer with 5 to 9 would be told
		// to upgrade.
		if (Version < LoginLines::MinNetVersion || MinVersion > LoginLines::NetVersion)
		{
			Reply(Connection, FString::Printf("UPGRADE MINVER=%i VER=%i", LoginLines::MinNetVersion, LoginLines::NetVersion));
			Close(Connection);
			return;
		}
		Connection->NegotiatedVersion = Version < LoginLines::NetVersion ? Version : LoginLines::NetVersion;
		// The cycle counter; in a run whose frames a peer paces, the
		// random generator (QOR_SEED makes it repeat): the challenge's
		// digits decide how much of the connection's first frames the
		// login takes.
		Connection->Challenge = Connection->Driver && Connection->Driver->FramesPaced() ? RandomInt() : (INT)GetCycles();
		ALevelInfo* Info = Level->GetLevelInfo();
		AGameInfo* Game = Info ? Cast<AGameInfo>(Info->Game) : nullptr;
		const INT Stats = Game && (Game->GameInfoFlags & AGameInfo::bEnableStatLogging) ? 1 : 0;
		Reply(Connection, FString::Printf("CHALLENGE VER=%i CHALLENGE=%i STATS=%i LEVEL=%s", Connection->NegotiatedVersion, Connection->Challenge, Stats, MapPackageName(Level)));
	}

	// Needs the Challenge that Hello stored. A missing RESPONSE, a missing engine and a wrong
	// answer all end in the same refusal.
	void Login(ULevel* Level, UNetConnection* Connection, const TCHAR* Rest)
	{
		INT Response = 0;
		UEngine* Engine = EngineOf(Level);
		if (!ParseInt(Rest, "RESPONSE=", Response) || !Engine || Engine->ChallengeResponse(Connection->Challenge) != Response)
		{
			Reply(Connection, "FAILURE CHALLENGE");
			Close(Connection);
			return;
		}
		// This is set before PreLogin has its say, so a refused connection is logged in as well as
		// closed. Join therefore has to test both.
		Connection->LoggedIn = 1;
		TCHAR URLText[LoginLines::LoginURLSize] = {};
		ParseText(Rest, "URL=", URLText, LoginLines::LoginURLSize);
		Connection->RequestURL = URLText;
		// The options keep their question mark: "Arena?Name=A" gives "?Name=A". A URL without one
		// gives empty options.
		const TCHAR* Question = strchr(URLText, '?');
		const FString Options(Question ? Question : "");
		const FString Address = Connection->LowLevelGetRemoteAddress();
		FString Error, FailCode;
		ALevelInfo* Info = Level->GetLevelInfo();
		GameInfoLink->PreLogin(Info ? Cast<AGameInfo>(Info->Game) : nullptr, Options, Address, Error, FailCode);
		// A non-empty Error is the refusal. Both lines are queued with Logf and flushed together
		// before the close.
		if (!Error.IsEmpty())
		{
			Connection->Logf("FAILURE %s", *Error);
			if (!FailCode.IsEmpty())
				Connection->Logf("FAILCODE %s", *FailCode);
			Connection->FlushNet();
			Close(Connection);
			return;
		}
		WelcomeConnection(Level, Connection, "");
	}

	void Join(ULevel* Level, UNetConnection* Connection)
	{
		// A connection that already has its player is left alone, so a repeated JOIN spawns no
		// second one.
		if (!Connection->LoggedIn || Connection->State == USOCK_Closed || Connection->Actor)
			return;
		// HAVE and SKIP may have changed the package list since the welcome, so the map is
		// computed from the final list before the player is spawned.
		if (Connection->PackageMap)
			Connection->PackageMap->Compute();
		const FURL URL(nullptr, *Connection->RequestURL, TK_Absolute);
		FString Error;
		if (!Level->SpawnPlayActor(Connection, 3, URL, Error))
		{
			Reply(Connection, FString::Printf("FAILURE %s", *Error));
			Close(Connection);
		}
	}

	// A child without a player does not count, even if its gamepad number matches.
	UChildConnection* ChildWithGamepad(UNetConnection* Connection, INT Gamepad)
	{
		for (UChildConnection* Child : Connection->Children)
			if (Child && Child->Actor && Child->SplitGamepad == Gamepad)
				return Child;
		return nullptr;
	}

	void JoinSplit(ULevel* Level, UNetConnection* Connection, UNetDriver* Driver, const TCHAR* Rest)
	{
		if (!Connection->Actor)
			return;
		INT Gamepad = -1;
		ParseInt(Rest, "GAMEPAD=", Gamepad);
		// The main player's own URL stands in when the line carries no OPTIONS.
		FString Options = Connection->RequestURL;
		ParseString(Rest, "OPTIONS=", Options);
		// A repeated request for a gamepad already in play is dropped without an answer.
		if (ChildWithGamepad(Connection, Gamepad))
			return;
		// The replication pass serves the main player and four more.
		if (Connection->Children.Num >= LoginLines::MaxSplitChildren)
		{
			Reply(Connection, "SPLITFAILURE Too many split-screen players");
			return;
		}
		UNetConnection* Child = Driver->CreateChildConnection(Connection);
		if (!Child)
		{
			Reply(Connection, "SPLITFAILURE No split-screen connection");
			return;
		}
		const FURL URL(nullptr, *Options, TK_Absolute);
		FString Error;
		if (Level->SpawnPlayActor(Child, 3, URL, Error))
		{
			Child->SplitGamepad = Gamepad;
			return;
		}
		Reply(Connection, FString::Printf("SPLITFAILURE %s", *Error));
		// The failed child has to leave the list before it is deleted, or Children would keep a
		// pointer to a dead object.
		const INT Listed = Connection->Children.FindItem((UChildConnection*)Child);
		if (Listed != INDEX_NONE)
			Connection->Children.Remove(Listed);
		UObject::DeleteObject(Child);
	}

	// Ends up deleting the child connection that holds the given gamepad. A line without GAMEPAD
	// is ignored, so the initial 0 is never acted on.
	void DisableSplit(UNetConnection* Connection, const TCHAR* Rest)
	{
		INT Gamepad = 0;
		if (!ParseInt(Rest, "GAMEPAD=", Gamepad))
			return;
		if (Connection->SplitGamepad == Gamepad)
		{
			// The console's first player leaves: the first child's player
			// takes the main connection, the leaving one the child's.
			if (Connection->Children.Num == 0 || !Connection->Children[0])
				return;
			// With the main player on pad 0 and the first child on pad 1, a request for pad 0
			// swaps players and pads. The main connection then has pad 1, and the loop below finds
			// pad 0 on the child and deletes that.
			UChildConnection* First = Connection->Children[0];
			APlayerController* Main = ControllerOf(Connection);
			APlayerController* Other = ControllerOf(First);
			Connection->Actor = Other;
			First->Actor = Main;
			const INT Pad = Connection->SplitGamepad;
			Connection->SplitGamepad = First->SplitGamepad;
			First->SplitGamepad = Pad;
			// The players' links back must follow the swap, so that the child about to be deleted
			// belongs to the player who leaves.
			if (Main)
				Main->Player = First;
			if (Other)
				Other->Player = Connection;
		}
		for (INT i = 0; i < Connection->Children.Num; i++)
		{
			UChildConnection* Child = Connection->Children[i];
			if (Child && Child->SplitGamepad == Gamepad)
			{
				// Taken off the list first, then deleted. The return matters too, since the
				// removal has shifted the later entries.
				Connection->Children.Remove(i);
				UObject::DeleteObject(Child);
				return;
			}
		}
	}

	void ServerLine(ULevel* Level, UNetConnection* Connection, UNetDriver* Driver, const TCHAR* Text)
	{
		const TCHAR* Rest = nullptr;
		switch (Match(Text, ServerWords, Rest))
		{
		case SERVER_GetMapFile:
			Reply(Connection, FString::Printf("MAPFILE FILE=%s", MapPackageName(Level)));
			break;
		case SERVER_MapFile:
		{
			FString File;
			ParseString(Rest, "FILE=", File);
			UEngine* Engine = EngineOf(Level);
			// The name becomes part of a command line, so one with spaces, separators or other
			// special characters is dropped without a reply.
			if (LoginLines::IsPlainFileName(*File) && Engine && Engine->Client)
				Engine->Client->Exec(*FString::Printf("XLIVE PROCESS_MAPFILE %s", *File), *GlobalLog);
			break;
		}
		case SERVER_Hello:
			Hello(Level, Connection, Rest);
			break;
		case SERVER_NetSpeed:
			// Text that is not a number reads as 0, which the clamp raises to the minimum speed.
			Connection->CurrentNetSpeed = LoginLines::ClampNetSpeed(atoi(Rest), Driver->MaxClientRate);
			break;
		case SERVER_Have:
		{
			FGuid Guid;
			ParseGuid(Rest, "GUID=", Guid);
			// A malformed GUID (the zero GUID) matches no package.
			for (INT i = 0; Guid.IsValid() && Connection->PackageMap && i < Connection->PackageMap->List.Num; i++)
				if (Connection->PackageMap->List[i].Guid == Guid)
					ParseInt(Rest, "GEN=", Connection->PackageMap->List[i].RemoteGeneration);
			break;
		}
		case SERVER_Skip:
		{
			FGuid Guid;
			ParseGuid(Rest, "GUID=", Guid);
			for (INT i = 0; Guid.IsValid() && Connection->PackageMap && i < Connection->PackageMap->List.Num; i++)
				if (Connection->PackageMap->List[i].Guid == Guid)
				{
					// The loop must stop after the removal, because the entries behind it have
					// moved down by one.
					Connection->PackageMap->List.Remove(i);
					break;
				}
			break;
		}
		case SERVER_IsClientQuit:
			if (Connection->LoggedIn)
				MenuManagerLink->SetPeerNotice(FMenuManagerLink::PEER_ClientQuit);
			break;
		case SERVER_IsClientRestart:
			if (Connection->LoggedIn)
				MenuManagerLink->SetPeerNotice(FMenuManagerLink::PEER_ClientRestart);
			break;
		case SERVER_Login:
			Login(Level, Connection, Rest);
			break;
		case SERVER_Join:
			Join(Level, Connection);
			break;
		case SERVER_JoinSplit:
			JoinSplit(Level, Connection, Driver, Rest);
			break;
		case SERVER_DisableSplit:
			DisableSplit(Connection, Rest);
			break;
		case SERVER_ServerPing:
			if (Connection->LoggedIn)
				Reply(Connection, "SERVERPINGANSWER");
			break;
		case SERVER_ClientQuit:
			if (Connection->LoggedIn)
			{
				if (ALevelInfo* Info = Level->GetLevelInfo())
					Info->LevelFlags |= ALevelInfo::bClientQuit;
				// The level flag and the menu notice are both set before the connection is marked
				// closed.
				MenuManagerLink->SetClientLeft();
				Close(Connection);
			}
			break;
		case SERVER_Kicked:
			Close(Connection);
			break;
		case SERVER_ClientSleQuit:
			if (Connection->LoggedIn)
			{
				Close(Connection);
				RequestExit(0);
			}
			break;
		default:
			break;
		}
	}
}

void LevelReceivedText(ULevel* Level, UNetConnection* Connection, const TCHAR* Text)
{
	UNetDriver* Driver = Level ? Cast<UNetDriver>(Level->NetDriver) : nullptr;
	if (!Driver || !Connection || !Text)
		return;
	const TCHAR* Rest = nullptr;
	// Parsing moves Rest and leaves Text at the start of the line, so the handlers below still see
	// the whole command.
	if (ParseCommandWord(Rest = Text, "USERFLAG"))
	{
		Connection->UserFlags = atoi(Rest);
		return;
	}
	if (Driver->ServerConnection)
		ClientLine(Level, Connection, Driver, Text);
	else
		ServerLine(Level, Connection, Driver, Text);
}
