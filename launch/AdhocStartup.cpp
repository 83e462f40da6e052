#include "launch/AdhocStartup.h"
#include "core/base/CoreGlobals.h"
#include "core/containers/CString.h"
#include "core/containers/TextParse.h"
#include "net/adhoc/AdhocSession.h"
#include "net/adhoc/NetconfDialog.h"
#include "platform/AdhocNet.h"
#include "platform/Clock.h"
#include "platform/MovieKit.h"

#include <cstdio>
#include <cstring>

namespace
{
	constexpr const TCHAR* FallBackMap = "menumap01";
	constexpr const TCHAR* DefaultGroup = "QORLEVEL";

	bool OnMenuMap()
	{
		return StrCompareNoCaseN(StartMapName, "menumap", 7) == 0;
	}
}

void FallBackToMenuMap()
{
	// The network message rides on the menu map's URL, ahead of the
	// switches: at the end of the line it would join the last switch's
	// value (the user ini's file name, which start-up appends).
	static const TCHAR FallBackUrl[] = "menumap01.jexmap?QTP=6";
	const TCHAR* Line = GetCommandLineText();
	if (strncmp(Line, FallBackUrl, sizeof(FallBackUrl) - 1) == 0 && (Line[sizeof(FallBackUrl) - 1] == ' ' || Line[sizeof(FallBackUrl) - 1] == 0))
		return;
	TCHAR NewLine[COMMAND_LINE_SIZE];
	NewLine[0] = 0;
	StrCatBounded(NewLine, FallBackUrl, COMMAND_LINE_SIZE);
	StrCatBounded(NewLine, " ", COMMAND_LINE_SIZE);
	if (const TCHAR* Switches = strchr(Line, '-'))
		StrCatBounded(NewLine, Switches, COMMAND_LINE_SIZE);
	SetCommandLineText(NewLine);
	StrCopyBounded(StartMapName, START_MAP_NAME_SIZE, FallBackMap);
	ListenSwitch = 0;
	JoinedSwitch = 0;
	MenuMapMode = 1;
}

bool ChooseAdhocGroup(TCHAR Group[9], INT& Action)
{
	StrCopyBounded(Group, 9, DefaultGroup);
	Action = 0;
	if (ListenSwitch)
	{
		BYTE Mac[6];
		if (PlatformWlanGetEtherAddr(Mac) < 0)
			return false;
		snprintf(Group, 9, "%02X%02X%02X%02X", Mac[2], Mac[3], Mac[4], Mac[5]);
		Action = 1;
		return true;
	}
	if (JoinedSwitch)
	{
		const TCHAR* Line = GetCommandLineText();
		const TCHAR* Map = StartMapName[0] ? strstr(Line, StartMapName) : nullptr;
		if (!Map)
			return false;
		const TCHAR* At = Map - 1;
		while (At >= Line && (*At == ' ' || *At == '\t' || *At == '/'))
			At--;
		// "hh:hh:hh:hh" ending at At: the address's last four bytes.
		if (At - 10 < Line)
			return false;
		const TCHAR* Digits = At - 10;
		TCHAR Out[9];
		for (INT Pair = 0; Pair < 4; Pair++)
		{
			Out[Pair * 2] = Digits[Pair * 3];
			Out[Pair * 2 + 1] = Digits[Pair * 3 + 1];
		}
		Out[8] = 0;
		StrCopyBounded(Group, 9, Out);
		Action = 2;
		return true;
	}
	return true;
}

void RunAdhocBootStep()
{
	if (AdhocSession::LoadNetModules() < 0)
		FallBackToMenuMap();
	if (OnMenuMap())
		return;
	AdhocSession& Session = AdhocSession::Get();
	if (!Session.Init())
		FallBackToMenuMap();
	TCHAR Group[9];
	INT Action = 0;
	if (!ChooseAdhocGroup(Group, Action))
		FallBackToMenuMap();
	RunNetconfDialog(Action, Group);
	// The group's pause before its state is read; a replay that does not
	// wait for the host's clock has nothing to wait for (the dialog
	// closes only once the connection has reached the session).
	if (PlatformMoviePicturesWait())
		PlatformDelayMicroseconds(100000);
	const bool Connected = Session.GetState() == ADHOC_STATE_Connected;
	printf("Ad hoc group %s: %s\n", Group, Connected ? "connected" : "not connected");
	if (!Connected)
		FallBackToMenuMap();
	if (OnMenuMap())
	{
		printf("The boot goes to the menu map: %s\n", GetCommandLineText());
		Session.ShutdownIfActive();
	}
	fflush(stdout);
}
