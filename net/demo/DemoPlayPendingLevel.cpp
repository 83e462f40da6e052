/*
 * Drives a demo file through the login steps of a network join. Connect builds the driver and
 * opens the file, and each Tick lets the driver feed recorded datagrams to its connection, whose
 * text lines come back through ReceivedText. USES lines fill the connection's package list, which
 * the later WELCOME line checks against the packages found here. The outcome is left in Welcomed,
 * ErrorText and the connection's State, which the driver reads to go on or end.
 */
#include "net/demo/DemoPlayPendingLevel.h"
#include "core/base/CoreGlobals.h"
#include "core/base/OutputDevice.h"
#include "core/containers/TextParse.h"
#include "core/object/CoreStartup.h"
#include "core/script/Script.h"
#include "engine/game_engine/Client.h"
#include "engine/game_engine/Engine.h"
#include "engine/game_engine/Viewport.h"
#include "net/demo/DemoRecDriver.h"
#include "net/login/LoginLines.h"

IMPLEMENT_CLASS(UDemoPlayPendingLevel, "Engine", "DemoPlayPendingLevel", CF_Transient | CF_Config)

namespace
{
	// MatchCommand's result is switched on as an index into this table, so the enum below must
	// keep the same order.
	const TCHAR* const DemoWords[] = {"USES", "WELCOME"};
	enum
	{
		LINE_Uses,
		LINE_Welcome,
	};

	// The player's console: the first viewport's actor, when there is one.
	void ConsoleMessage(UObject* Engine, const FString& Text)
	{
		UEngine* E = Cast<UEngine>(Engine);
		UViewport* Viewport = E && E->Client ? FirstViewportOf(E->Client) : nullptr;
		if (!Viewport || !Viewport->Actor)
			return;
		// Handed over as a raw block with its size, so the fields must match the event's
		// parameters in order and type.
		struct
		{
			FString Message;
			FName Type;
		} Parms = {Text, FName()};
		CallEventWith((UObject*)Viewport->Actor, FName("ClientMessage", FNAME_Add), &Parms, sizeof(Parms));
	}
}

void UDemoPlayPendingLevel::Connect(UObject* InEngine, const FURL& InURL)
{
	Engine = InEngine;
	URL = InURL;
	Welcomed = JoinSent = LonePlay = 0;
	PackagesNeeded = 0;
	ErrorText = "";
	TCHAR DeviceName[256];
	// Only tests that the entry exists; the class is then loaded through the same key.
	if (!ReadObjectNameConfig("System", "Engine.Engine", "DemoRecordingDevice", DeviceName, (INT)sizeof(DeviceName)))
	{
		ErrorText = "No demo recording device";
		return;
	}
	UClass* DriverClass = UObject::LoadClassByName(UDemoRecDriver::GetClassObject(), nullptr, "ini:Engine.Engine.DemoRecordingDevice", nullptr, 1);
	UDemoRecDriver* Driver = DriverClass ? Cast<UDemoRecDriver>(UObject::ConstructObject(DriverClass, UObject::GetTransientPackage(), FName())) : nullptr;
	if (!Driver)
	{
		ErrorText = "No demo recording device";
		return;
	}
	DemoRecDriver = Driver;
	if (!Driver->InitConnect(this, URL, ErrorText))
	{
		// Cleared before the delete, so GetDriver can't return a driver that is being destroyed.
		DemoRecDriver = nullptr;
		UObject::DeleteObject(Driver);
	}
}

void UDemoPlayPendingLevel::Destroy()
{
	// A driver the engine did not take with the map goes with the level.
	if (UObject* Driver = DemoRecDriver)
	{
		DemoRecDriver = nullptr;
		UObject::DeleteObject(Driver);
	}
	UPendingLevel::Destroy();
}

UDemoRecDriver* UDemoPlayPendingLevel::GetDriver() const
{
	return Cast<UDemoRecDriver>(DemoRecDriver);
}

// UpdateDemoTime must run first: it advances FrameNum, and TickDispatch puts back records of a
// later frame. FrameNum starts at 0, so a record of frame 1 is read on the first tick only because
// the count is already 1. It also takes DeltaSeconds by reference and, once the connection is
// open, may replace it with the recorded delta.
void UDemoPlayPendingLevel::Tick(FLOAT DeltaSeconds)
{
	UDemoRecDriver* Driver = GetDriver();
	if (!Driver)
		return;
	Driver->UpdateDemoTime(DeltaSeconds);
	Driver->TickDispatch(DeltaSeconds);
	// Looked up again because the dispatch runs the file's lines and may end the demo; the earlier
	// pointer is not relied on after it.
	if (GetDriver())
		GetDriver()->TickFlush();
}

void UDemoPlayPendingLevel::ReceivedText(UObject* Connection, const TCHAR* Text)
{
	if (!Connection || !Text)
		return;
	const TCHAR* Rest = nullptr;
	switch (LoginLines::MatchCommand(Text, DemoWords, (INT)(sizeof(DemoWords) / sizeof(DemoWords[0])), Rest))
	{
	case LINE_Uses:
		ReceivedUses(Connection, Rest);
		break;
	case LINE_Welcome:
		ReceivedWelcome(Connection, Rest);
		break;
	default:
		break;
	}
}

void UDemoPlayPendingLevel::ReceivedUses(UObject* ConnectionObject, const TCHAR* Rest)
{
	UNetConnection* Connection = Cast<UNetConnection>(ConnectionObject);
	UPackageMap* Map = Connection ? Connection->PackageMap : nullptr;
	if (!Map)
		return;
	// The file is outside input: its lines pass the login's checks.
	TCHAR Name[LoginLines::PackageNameSize];
	FPackageInfo Info;
	const LoginLines::EUsesLine Read = LoginLines::ReadUsesLine(Rest, Map->List.Num, Info, Name);
	if (Read == LoginLines::USES_NotPlain)
		return;
	if (Read == LoginLines::USES_TooMany)
	{
		// Closing stops ProcessPacket at its next item and makes TickDispatch end the demo.
		Connection->State = USOCK_Closed;
		if (ErrorText.IsEmpty())
			ErrorText = "Too many packages for demo playback";
		return;
	}
	Map->List.AddItem(Info);
}

void UDemoPlayPendingLevel::ReceivedWelcome(UObject* ConnectionObject, const TCHAR* Rest)
{
	UNetConnection* Connection = Cast<UNetConnection>(ConnectionObject);
	UPackageMap* Map = Connection ? Connection->PackageMap : nullptr;
	bool Missing = false;
	for (INT i = 0; Map && i < Map->List.Num; i++)
	{
		const FPackageInfo& Info = Map->List[i];
		const TCHAR* Name = Info.Parent ? Info.Parent->GetName() : "";
		TCHAR Found[PACKAGE_PATH_SIZE];
		if (FindPackageFile(Name, &Info.Guid, Found))
			continue;
		MissingPackageWarnings++;
		const FString Warning = FString::Printf("Warning: missing package '%s' for demo playback", Name);
		GlobalWarn->Logf("%s", *Warning);
		ConsoleMessage(Engine, Warning);
		// The loop goes on past the first missing package so that each one is warned about, but
		// only the first is named in ErrorText. With the second and third of three missing, there
		// are two warnings and the error names the second.
		if (!Missing)
		{
			ErrorText = FString::Printf("Missing package '%s' for demo playback", Name);
			Connection->State = USOCK_Closed;
		}
		Missing = true;
	}
	if (Missing)
		return;
	// The map loads under the name the recording gives it; the URL's map
	// named the demo file.
	FString Level;
	if (ParseString(Rest, "LEVEL=", Level) && LoginLines::IsPlainPackageName(*Level))
		URL.Map = Level;
	// The welcome is the end of the login: from here the driver plays
	// each recorded frame whole.
	if (UDemoRecDriver* Driver = GetDriver())
		Driver->ElapsedTime = 0.f;
	// Only a pending connection opens; a closed one stays closed. TickDispatch noted the pending
	// state before this datagram, so the welcome's record still ends its frame.
	if (Connection->State == USOCK_Pending)
		Connection->State = USOCK_Open;
	Welcomed = 1;
}
