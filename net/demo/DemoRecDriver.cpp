#include "net/demo/DemoRecDriver.h"
#include "core/base/CoreGlobals.h"
#include "core/base/OutputDevice.h"
#include "core/base/PlatformTime.h"
#include "core/containers/TextParse.h"
#include "core/files/DevicePaths.h"
#include "core/files/FileErrors.h"
#include "core/files/FileManager.h"
#include "platform/FileTypes.h"
#include "core/object/Class.h"
#include "core/script/Script.h"
#include "engine/actor/InfoActors.h"
#include "engine/game_engine/GameEngine.h"
#include "engine/game_engine/SaveFileNames.h"
#include "engine/level/Level.h"
#include "engine/pawn/Controllers.h"
#include "engine/pawn/NavigationPoints.h"
#include "net/channel/Channel.h"
#include "net/login/LevelLines.h"

#include <cmath>
#include <cstring>

IMPLEMENT_CLASS(UDemoRecConnection, "Engine", "DemoRecConnection", CF_Transient | CF_Config)
IMPLEMENT_CLASS_FULL(UDemoRecDriver, "Engine", "DemoRecDriver", CF_Transient | CF_Config, "System", &UDemoRecDriver::StaticConstructor)

namespace
{
	// Connections of a demo take what the file holds as fast as it comes.
	constexpr INT DemoNetSpeed = 1000000;

	void PutWord(BYTE* Out, DWORD Value)
	{
		for (INT i = 0; i < 4; i++)
			Out[i] = (BYTE)(Value >> (8 * i));
	}
	DWORD GetWord(const BYTE* In) { return (DWORD)In[0] | ((DWORD)In[1] << 8) | ((DWORD)In[2] << 16) | ((DWORD)In[3] << 24); }

	BYTE NetModeOf(const ULevel* Level)
	{
		const ALevelInfo* Info = Level ? const_cast<ULevel*>(Level)->GetLevelInfo() : nullptr;
		return Info ? Info->NetMode : ALevelInfo::NM_Standalone;
	}

	// The frame waits on the seconds clock until Target: a sleep of what
	// is left, a few times over (a sleep may end early). The clock of a
	// recorded-input run moves with the sleeps themselves; a clock that a
	// sleep did not move is not waited on again.
	constexpr INT PacingSleeps = 4;
	void PaceTo(FLOAT Target)
	{
		FLOAT Now = GetSeconds();
		for (INT i = 0; i < PacingSleeps; i++)
		{
			const FLOAT Left = Target - Now;
			if (!(Left > 0.f))
				return;
			SleepSeconds(Left);
			const FLOAT After = GetSeconds();
			if (!(After > Now))
				return;
			Now = After;
		}
	}

	// Why a demo's file was refused: a name that climbs out of the save
	// folder or names another device is the likeliest cause of a path the
	// file service refuses.
	const TCHAR* DemoFileRefusal(INT Error)
	{
		if (Error == FILE_ERROR_INVALID_PATH)
			return "its name leads out of the save folder";
		return DescribeFileError(Error);
	}

	void SendClientMessage(UObject* Actor, const FString& Text)
	{
		if (!Actor)
			return;
		struct
		{
			FString Message;
			FName Type;
		} Parms = {Text, FName()};
		CallEventWith(Actor, FName("ClientMessage", FNAME_Add), &Parms, sizeof(Parms));
	}
}

FString DemoFilePath(const FString& Name)
{
	if (strchr(*Name, ':'))
		return Name;
	return SaveFolderPrefix() + Name;
}

void WriteDemoRecord(FArchive& Ar, FLOAT DeltaTime, INT Frame, const void* Data, INT Count)
{
	BYTE Header[DemoFile::HeaderBytes];
	DWORD DeltaBits = 0;
	memcpy(&DeltaBits, &DeltaTime, 4);
	PutWord(Header, DeltaBits);
	PutWord(Header + 4, (DWORD)Frame);
	PutWord(Header + 8, (DWORD)Count);
	Ar.Serialize(Header, DemoFile::HeaderBytes);
	if (Count > 0 && Data)
		Ar.Serialize(const_cast<void*>(Data), Count);
}

// The connection.

void UDemoRecConnection::InitDemoConnection(UNetDriver* InDriver, const FURL& InURL)
{
	InitConnection(InDriver, InURL);
	MaxPacketSize = DemoFile::MaxPacketBytes;
	bSelfAcknowledged = 1;
}

void UDemoRecConnection::LowLevelSend(void* Data, INT Count)
{
	UDemoRecDriver* Demo = Cast<UDemoRecDriver>(Driver);
	if (!Demo || Demo->ServerConnection || !Demo->FileAr || Count < 0)
		return;
	WriteDemoRecord(*Demo->FileAr, Demo->LastDeltaTime, Demo->FrameNum, Data, Count);
}

void UDemoRecConnection::FlushNet()
{
	if (Driver && !Driver->ServerConnection)
		UNetConnection::FlushNet();
}

void UDemoRecConnection::HandleClientPlayer(UObject* Controller)
{
	UNetConnection::HandleClientPlayer(Controller);
	if (AActor* Actor = Cast<AActor>(Controller))
		Actor->ActorFlags5 |= AActor::bDemoOwned;
}

// The driver.

void UDemoRecDriver::StaticConstructor(UObject* Defaults)
{
	UNetDriver::StaticConstructor(Defaults);
	DeclareNativeProperty<UStrProperty>(Defaults->Class, "DemoSpectatorClass", offsetof(UDemoRecDriver, DemoSpectatorClass), PF_Config);
}

ULevel* UDemoRecDriver::NotifyLevel() const
{
	return Notify ? Notify->GetNotifyLevel() : nullptr;
}

void UDemoRecDriver::InitBase(const FURL& URL)
{
	DemoFilename = URL.Map;
	FrameNum = 0;
	ElapsedTime = 0.f;
	bDemoEnded = 0;
}

void UDemoRecDriver::Destroy()
{
	LowLevelDestroy();
	UNetDriver::Destroy();
}

void UDemoRecDriver::LowLevelDestroy()
{
	if (FileAr)
	{
		FArchive* File = FileAr;
		FileAr = nullptr;
		File->Close();
		delete File;
	}
}

UBOOL UDemoRecDriver::InitListen(FLevelNetNotify* InNotify, FURL& ListenURL, FString& Error)
{
	if (!UNetDriver::InitListen(InNotify, ListenURL, Error))
		return 0;
	InitBase(ListenURL);
	if (DemoFilename.Len() > DemoFile::MaxFileNameChars)
	{
		Error = FString::Printf("Demo file name longer than %i characters", DemoFile::MaxFileNameChars);
		return 0;
	}
	auto* Connection = (UDemoRecConnection*)UObject::ConstructObject(UDemoRecConnection::GetClassObject(), UObject::GetTransientPackage(), FName());
	Connection->InitDemoConnection(this, ListenURL);
	Connection->CurrentNetSpeed = DemoNetSpeed;
	Connection->State = USOCK_Open;
	Connection->InitOut();
	if (GlobalFileManager && !strchr(*DemoFilename, ':'))
		MakeSaveFolder(GlobalFileManager);
	FileWriteError = FILE_OK;
	FileAr = GlobalFileManager ? GlobalFileManager->CreateFileWriter(*DemoFilePath(DemoFilename)) : nullptr;
	ClientConnections.AddItem(Connection);
	if (!FileAr)
	{
		Error = FString::Printf("Couldn't open demo file %s for writing", *DemoFilename);
		if (FileWriteError != FILE_OK)
			Error += FString::Printf(" (%s)", DemoFileRefusal(FileWriteError));
		return 0;
	}

	ULevel* Level = NotifyLevel();
	const BYTE NetMode = NetModeOf(Level);
	UNetDriver* LevelDriver = Level ? Cast<UNetDriver>(Level->NetDriver) : nullptr;
	if (NetMode == ALevelInfo::NM_Client)
	{
		// A client records what its server sends: the server's packages.
		if (LevelDriver && LevelDriver->ServerConnection && LevelDriver->ServerConnection->PackageMap && MasterMap)
			MasterMap->CopyLinkers(LevelDriver->ServerConnection->PackageMap);
	}
	else if (UGameEngine* Engine = Level ? Cast<UGameEngine>(Level->Engine) : nullptr)
		Engine->BuildServerPackageMap(this, Level);

	Connection->NewChannel(CHANNEL_Control, 1, 0);

	const TCHAR* Kind = NetMode == ALevelInfo::NM_Client ? "NETCLIENTDEMO" : NetMode == ALevelInfo::NM_Standalone ? "CLIENTDEMO"
																												  : "SERVERDEMO";
	INT TickRate = NetServerMaxTickRate;
	if (NetMode == ALevelInfo::NM_DedicatedServer)
	{
		UEngine* Engine = Level ? Cast<UEngine>(Level->Engine) : nullptr;
		TickRate = (INT)std::floor((Engine ? Engine->GetMaxTickRate() : 0.f) + 0.5f);
	}
	const FString Extra = FString::Printf("%s TICKRATE=%d", Kind, TickRate);
	if (Level)
		WelcomeConnection(Level, Connection, *Extra);

	if (NetMode != ALevelInfo::NM_Client)
		SpawnDemoRecSpectator(Connection);
	else if (LevelDriver && LevelDriver->ServerConnection && LevelDriver->ServerConnection->Actor)
		((AActor*)LevelDriver->ServerConnection->Actor)->SendEvent(FName("StartClientDemoRec", FNAME_Add), nullptr);
	return 1;
}

void UDemoRecDriver::SpawnDemoRecSpectator(UNetConnection* Connection)
{
	(void)Connection;
	ULevel* Level = NotifyLevel();
	if (!Level || DemoSpectatorClass.IsEmpty())
		return;
	UClass* Class = UObject::LoadClassByName(AActor::GetClassObject(), nullptr, *DemoSpectatorClass, nullptr, 1);
	if (!Class)
		return;
	// The spectator starts where the first player start stands (the
	// origin without one); nothing there refuses it.
	FVector Location(0.f, 0.f, 0.f);
	FRotator Rotation(0, 0, 0);
	for (INT i = 0; i < Level->Actors.Num; i++)
		if (APlayerStart* Start = Cast<APlayerStart>(Level->Actors[i]))
		{
			Location = Start->Location;
			Rotation = Start->Rotation;
			break;
		}
	Level->SpawnActor(Class, FName(), Location, Rotation, nullptr, 1);
}

UBOOL UDemoRecDriver::InitConnect(FLevelNetNotify* InNotify, const FURL& ConnectURL, FString& Error)
{
	if (!UNetDriver::InitConnect(InNotify, ConnectURL, Error))
		return 0;
	InitBase(ConnectURL);
	auto* Connection = (UDemoRecConnection*)UObject::ConstructObject(UDemoRecConnection::GetClassObject(), UObject::GetTransientPackage(), FName());
	Connection->InitDemoConnection(this, ConnectURL);
	ServerConnection = Connection;
	Connection->CurrentNetSpeed = DemoNetSpeed;
	Connection->State = USOCK_Pending;
	if (DemoFilename.Len() > DemoFile::MaxFileNameChars)
	{
		Error = FString::Printf("Demo file name longer than %i characters", DemoFile::MaxFileNameChars);
		return 0;
	}
	FileAr = GlobalFileManager ? GlobalFileManager->CreateFileReader(*DemoFilePath(DemoFilename)) : nullptr;
	if (!FileAr)
	{
		Error = FString::Printf("Couldn't open demo file %s for reading", *DemoFilename);
		const INT Status = DataFileStatus(*DemoFilePath(DemoFilename));
		// A refused name says why; a file that is not there needs no more.
		if (Status == FILE_ERROR_INVALID_PATH || Status == FILE_ERROR_LINK)
			Error += FString::Printf(" (%s)", DemoFileRefusal(Status));
		return 0;
	}
	LoopURL = ConnectURL;
	bTimeDemo = ConnectURL.HasOption("timedemo");
	bLoop = ConnectURL.HasOption("loop");
	LastFrameTime = GetSeconds();
	return 1;
}

bool UDemoRecDriver::ReadWord(void* Out)
{
	if (!FileAr || FileAr->IsError || FileAr->AtEnd())
		return false;
	BYTE Bytes[4];
	FileAr->Serialize(Bytes, 4);
	if (FileAr->IsError)
		return false;
	const DWORD Value = GetWord(Bytes);
	memcpy(Out, &Value, 4);
	return true;
}

UBOOL UDemoRecDriver::UpdateDemoTime(FLOAT& DeltaSeconds)
{
	const FLOAT Now = GetSeconds();
	if (ServerConnection)
	{
		if (LastFrameTime < Now - 1.f)
			LastFrameTime = Now - 1.f;
		if (LastFrameTime > Now)
			LastFrameTime = Now;
		FrameNum++;
		ULevel* Level = NotifyLevel();
		if (Level && Level->bPrecacheDone && StartFrame == 0)
		{
			PlaybackStartTime = Now;
			StartFrame = FrameNum;
		}
		if (ServerConnection->State == USOCK_Open && FileAr && !FileAr->IsError && !FileAr->AtEnd())
		{
			const INT Start = FileAr->Tell();
			FLOAT RecordDelta = 0.f;
			INT Frame = 0;
			if (ReadWord(&RecordDelta) && ReadWord(&Frame) && std::isfinite(RecordDelta))
			{
				FileAr->Seek(Start);
				// A damaged delta is held to a second: the wait never
				// stalls a frame for longer.
				if (RecordDelta < 0.f)
					RecordDelta = 0.f;
				if (RecordDelta > DemoFile::MaxFrameDelta)
					RecordDelta = DemoFile::MaxFrameDelta;
				if (!bTimeDemo)
					PaceTo(LastFrameTime + RecordDelta);
				DeltaSeconds = RecordDelta;
			}
			else if (!FileAr->IsError)
				FileAr->Seek(Start);
		}
		LastDeltaTime = DeltaSeconds;
		LastFrameTime = GetSeconds();
		return 0;
	}
	DemoFrameTime += DeltaSeconds;
	if (NetModeOf(NotifyLevel()) != ALevelInfo::NM_DedicatedServer)
	{
		const FLOAT Interval = NetServerMaxTickRate > 0 ? 1.f / (FLOAT)NetServerMaxTickRate : 0.f;
		// The frames' summed delta counts too: the seconds clock is a
		// float, which past a few seconds of running cannot tell two
		// frames of a sixtieth from a thirtieth.
		if (Now - LastClientRecordTime < Interval && DemoFrameTime < Interval)
			return 0;
	}
	FrameNum++;
	LastClientRecordTime = Now;
	LastDeltaTime = DemoFrameTime;
	DemoFrameTime = 0.f;
	if (FileAr)
		WriteDemoRecord(*FileAr, LastDeltaTime, FrameNum, nullptr, 0);
	return 1;
}

void UDemoRecDriver::TickFlush()
{
	UNetDriver::TickFlush();
	// What a frame recorded reaches the file with it: a stop at any moment
	// leaves the demo playable up to its last whole frame.
	if (FileAr && !ServerConnection)
		FileAr->Flush();
}

void UDemoRecDriver::TickDispatch(FLOAT DeltaSeconds)
{
	UNetDriver::TickDispatch(DeltaSeconds);
	// A stopped or ended demo reads nothing more.
	if (!ServerConnection || (ServerConnection->State != USOCK_Pending && ServerConnection->State != USOCK_Open) || bDemoEnded)
		return;
	BYTE Buffer[DemoFile::PlaybackBufferBytes];
	// Where a record that cannot be read began (-1: the file ended whole).
	INT Damaged = INDEX_NONE;
	for (;;)
	{
		if (!FileAr || FileAr->IsError || FileAr->AtEnd())
			break;
		const INT Start = FileAr->Tell();
		Damaged = Start;
		FLOAT RecordDelta = 0.f;
		INT Frame = 0;
		if (!ReadWord(&RecordDelta) || !ReadWord(&Frame) || !std::isfinite(RecordDelta))
			break;
		if (Frame > FrameNum)
		{
			FileAr->Seek(Start);
			return;
		}
		INT Count = 0;
		const bool LoggingIn = ServerConnection->State == USOCK_Pending;
		if (!ReadWord(&Count) || Count < 0 || Count > DemoFile::PlaybackBufferBytes)
			break;
		if (Count)
		{
			if (FileAr->TotalSize() != INDEX_NONE && FileAr->Tell() + Count > FileAr->TotalSize())
				break;
			FileAr->Serialize(Buffer, Count);
			if (FileAr->IsError)
				break;
			ServerConnection->ProcessDatagram(Buffer, Count);
		}
		// What the packet said may have closed the connection (its
		// control channel closed, a package missing): the demo ends
		// there, the rest of the file unread.
		if (!ServerConnection || ServerConnection->State == USOCK_Closed)
			break;
		// While logging in, a record a frame; the record that ends the
		// login (the welcome) ends the frame too: the actors recorded after
		// it wait for the level the engine loads now, which their channels
		// need.
		if (LoggingIn || ServerConnection->State == USOCK_Pending)
		{
			FrameNum = Frame;
			return;
		}
		Damaged = INDEX_NONE;
	}
	if (Damaged != INDEX_NONE && ServerConnection && ServerConnection->State != USOCK_Closed)
		GlobalLog->Logf("Demo %s is damaged at byte %d: its playback ends there", *DemoFilename, Damaged);
	EndDemo();
}

void UDemoRecDriver::EndDemo()
{
	if (!ServerConnection)
		return;
	ServerConnection->State = USOCK_Closed;
	bDemoEnded = 1;
	const FLOAT Seconds = GetSeconds() - PlaybackStartTime;
	const INT Frames = FrameNum - StartFrame;
	FString Text;
	if (bTimeDemo)
		Text = FString::Printf("Demo %s ended: %d frames in %lf seconds (%.3f fps)", *DemoFilename, Frames, (double)Seconds,
			Seconds > 0.f ? (double)Frames / (double)Seconds : 0.0);
	else
		Text = FString::Printf("Demo %s ended: %d frames in %lf seconds", *DemoFilename, Frames, (double)Seconds);
	GlobalLog->Logf("%s", *Text);
	SendClientMessage((UObject*)ServerConnection->Actor, Text);
	if (bLoop)
		if (ULevel* Level = NotifyLevel())
			Level->Exec(*FString::Printf("DEMOPLAY %s", *LoopURL.ToString()), *GlobalLog);
}

UBOOL UDemoRecDriver::Exec(const TCHAR* Cmd, FOutputDevice& Ar)
{
	if (bDemoEnded)
		return 0;
	const TCHAR* Str = Cmd;
	if (ParseCommandWord(Str, "DEMOREC") || ParseCommandWord(Str, "DEMOPLAY"))
	{
		Ar.Logf(ServerConnection ? "Demo playback currently active: %s" : "Demo recording currently active: %s", *DemoFilename);
		return 1;
	}
	if (ParseCommandWord(Str, "STOPDEMO"))
	{
		bLoop = 0;
		Ar.Logf("Demo %s stopped at frame %d", *DemoFilename, FrameNum);
		if (ServerConnection)
			ServerConnection->State = USOCK_Closed;
		else
		{
			ULevel* Level = NotifyLevel();
			if (Level && Level->DemoRecDriver == this)
				Level->DemoRecDriver = nullptr;
			UObject::DeleteObject(this);
		}
		return 1;
	}
	return 0;
}
