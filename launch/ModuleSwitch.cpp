/*
 * Turns a map change into the next boot's command line and carries it there. SwitchGameModule
 * builds the line with BuildModuleSwitchLine, records the target in ModuleSwitchState and asks
 * SwitchStaysInModule which way to go. Staying replaces the command line and raises the exit and
 * reboot flags. Leaving shuts down sound, volatile memory and the power callback, then StartModule
 * packs the line into ModuleHandOverLine and replaces the process. That step does not return, so
 * the cleanup has to come before it.
 */
#include "launch/ModuleSwitch.h"
#include "net/adhoc/AdhocSession.h"
#include "sound/AudioSubsystemLink.h"
#include "launch/BootScreens.h"
#include "launch/LaunchMain.h"
#include "launch/StageReport.h"
#include "launch/SystemCallbacks.h"
#include "launch/VolatileMemory.h"
#include "launch/RepeatableRun.h"
#include "platform/InputRecording.h"
#include "core/base/CoreGlobals.h"
#include "game/rules/MissionList.h"
#include "core/files/DevicePaths.h"
#include "core/files/LinearLoad.h"
#include "core/base/PlatformTime.h"
#include "core/containers/CString.h"
#include "core/base/CoreGlobals.h"
#include "core/containers/TextParse.h"
#include "platform/Clock.h"
#include "platform/HostProcess.h"
#include "platform/HostSettings.h"

#include <cstdio>
#include <cstring>
#include "platform/ImageSection.h"

ENGINE_IMAGE_DATA constinit FModuleSwitchState ModuleSwitchState;
const TCHAR* ModuleExecutableNames[2] = {"qoron", "qoroff"};
BYTE ModuleHandOverLine[HAND_OVER_LINE_SIZE];

namespace
{
	constexpr DWORD RetryMicros = 100000;
	constexpr DWORD SettleMicros = 500000;

	// With no movie in the URL the options follow it directly, so joining "Map01" gives
	// "Map01?port=7777 "; the blank at the end separates the switches that come after.
	const TCHAR* TypeOptions(INT Type)
	{
		switch (Type)
		{
		case MODULE_SWITCH_HostSkirmish: return "?GAME=jexGameplay.WargameSkirmish?maxplayers=2?Listen ";
		case MODULE_SWITCH_JoinSkirmish: return "?port=7777 ";
		default: return "";
		}
	}
}

namespace
{
	bool IsUrlBlank(TCHAR C)
	{
		return (BYTE)C <= ' ' || C == 127;
	}
}

INT MovieSwitchLength(const TCHAR* Word)
{
	// The word up to the next blank, as the mission list's start line
	// holds it: a movie switch only by the list's own rule.
	if (!Word)
		return 0;
	// A word that would fill the buffer is refused, which leaves room for the closing zero: the
	// longest accepted has MOVIE_PATH_SIZE - 1 characters.
	INT Len = 0;
	while (Word[Len] && !IsUrlBlank(Word[Len]))
		if (++Len >= MOVIE_PATH_SIZE)
			return 0;
	TCHAR Movie[MOVIE_PATH_SIZE];
	memcpy(Movie, Word, Len);
	Movie[Len] = 0;
	return IsMovieSwitch(Movie) ? Len : 0;
}

const TCHAR* ModuleExecutableName(UBOOL Offline)
{
	return ModuleExecutableNames[Offline ? 1 : 0];
}

INT ModuleExecutablePath(UBOOL Offline, TCHAR* Out, INT OutSize)
{
	if (!Out || OutSize < 1)
		return -1;
	return PlatformSiblingExecutable(ModuleExecutableName(Offline), Out, (size_t)OutSize);
}

const TCHAR* DataDeviceSwitchText(INT DataDevice)
{
	switch (DataDevice)
	{
	case DATA_ROOT_Host: return " -HOST ";
	case DATA_ROOT_MemoryStick: return " -MSUMD ";
	default: return "";
	}
}

void BuildModuleSwitchLine(const TCHAR* URL, INT Type, TCHAR* Out, INT OutSize)
{
	if (!Out || OutSize < 3)
		return;
	Out[0] = ' ';
	Out[1] = ' ';
	INT Len = 2;
	TCHAR Movies[2][MOVIE_PATH_SIZE] = {};
	INT MovieCount = 0;
	// For a mission, "Map 01 -FM_A.BIK" becomes "  Map_01 -FM_A.BIK " before the later switches
	// are added. The blank before a movie is dropped with it; a blank before another word, a third
	// movie included, turns into "_" and the word stays part of the URL.
	for (const TCHAR* P = URL ? URL : ""; *P && Len < OutSize - 1; P++)
	{
		if (IsUrlBlank(*P))
		{
			const TCHAR* Word = P;
			while (IsUrlBlank(*Word))
				Word++;
			const INT WordLen = MovieSwitchLength(Word);
			if (WordLen > 0 && MovieCount < 2)
			{
				StrCopyBounded(Movies[MovieCount++], WordLen + 1, Word);
				// P stops on the movie's last character, so that the loop's own step reaches the
				// blank that may lead to the next movie.
				P = Word + WordLen - 1;
				continue;
			}
		}
		Out[Len++] = IsUrlBlank(*P) ? '_' : *P;
	}
	Out[Len] = 0;
	for (INT i = 0; i < MovieCount; i++)
	{
		StrCatBounded(Out, " ", OutSize);
		StrCatBounded(Out, Movies[i], OutSize);
		StrCatBounded(Out, " ", OutSize);
	}
	StrCatBounded(Out, TypeOptions(Type), OutSize);
	if (NoSoundCarried)
		StrCatBounded(Out, " -NOSOUND ", OutSize);
	StrCatBounded(Out, DataDeviceSwitchText(GetDataRoot()), OutSize);
	if (LinearLoadReplayGiven)
		StrCatBounded(Out, " -ll ", OutSize);
	if (UseImageSwitch)
		StrCatBounded(Out, " -mdu ", OutSize);
}

UBOOL SwitchStaysInModule(INT Type)
{
	if (!UseImageSwitch)
		return 0;
	// The offline module keeps missions and restarts for the menu map and both skirmish types; the
	// online one keeps those three, and a mission only when MenuMapMode is off.
	bool Common = Type == MODULE_SWITCH_HostSkirmish || Type == MODULE_SWITCH_JoinSkirmish || Type == MODULE_SWITCH_MenuMap;
	if (IsOfflineBuild())
		return !Common;
	return !MenuMapMode || Common;
}

INT MakeModuleHandOverLine(const TCHAR* CommandLine, BYTE* Out, INT OutSize)
{
	size_t Len = CommandLine ? strlen(CommandLine) : 0;
	// OutSize is tested before the subtraction, since the unsigned result would wrap for a buffer
	// below 4 bytes.
	if (!Out || OutSize < 4 || Len > (size_t)OutSize - 4)
		return 0;
	Out[0] = ' ';
	Out[1] = 0;
	memcpy(Out + 2, CommandLine ? CommandLine : "", Len);
	Out[2 + Len] = 0;
	Out[3 + Len] = 0;
	return (INT)Len + 4;
}

INT SplitModuleHandOverLine(const BYTE* Block, INT Size, const TCHAR** Args, INT MaxArgs)
{
	INT Count = 0;
	INT Start = 0;
	for (INT i = 0; Block && i < Size && Count < MaxArgs; i++)
	{
		if (Block[i] == 0)
		{
			// The stored pointers lead into Block, so it must outlive them. The line "abc" makes a
			// block of 7 bytes that splits into " ", "abc" and "".
			Args[Count++] = (const TCHAR*)Block + Start;
			Start = i + 1;
		}
	}
	return Count;
}

void StartModule(UBOOL Offline, const TCHAR* CommandLine)
{
	// A line too long for the block is replaced by an empty one, so the start goes on, but without
	// the map and switches.
	INT Size = MakeModuleHandOverLine(CommandLine, ModuleHandOverLine, HAND_OVER_LINE_SIZE);
	if (!Size)
		Size = MakeModuleHandOverLine("", ModuleHandOverLine, HAND_OVER_LINE_SIZE);
	const TCHAR* Args[3];
	INT Count = SplitModuleHandOverLine(ModuleHandOverLine, Size, Args, 3);

	TCHAR Path[4096];
	bool Found = ModuleExecutablePath(Offline, Path, sizeof(Path)) >= 0;
	// The run's stages go on in the next module's report.
	HandOverStageReport();
	bool Reported = false;
	for (;;)
	{
		// The first text of the block stands where the module's path is:
		// the host passes the path itself there.
		INT Error = Found ? PlatformExecModule(Path, Count > 1 ? Args + 1 : Args, Count > 1 ? Count - 1 : 0) : 0;
		// A successful start replaces the process, so this line is reached only without one; the
		// message goes out once, not on every pass.
		if (!Reported)
		{
			fprintf(stderr, "Cannot start the module %s beside this program%s%s; trying again\n", ModuleExecutableName(Offline),
				Found ? ": " : "", Found ? strerror(Error) : "");
			Reported = true;
		}
		if (SystemExitRequested.load())
			EndRun(0);
		PlatformDelayMicroseconds(RetryMicros);
	}
}

void SwitchGameModule(const TCHAR* URL, INT Type)
{
	PollSystemCallbacks();
	if (!IsOfflineBuild())
	{
		AdhocSession::Get().CloseLobbySocket();
		AdhocSession::Get().ShutdownIfActive();
	}
	StrCopyBounded(ModuleSwitchState.LoadingImageURL, sizeof(ModuleSwitchState.LoadingImageURL), URL ? URL : "");
	PollSystemCallbacks();
	ModuleSwitchState.CheckpointSaved = 0;

	TCHAR Text[LAUNCH_COMMAND_LINE_SIZE + 2];
	BuildModuleSwitchLine(URL, Type, Text, sizeof(Text));
	// The next boot's command line, beside the state lines.
	if (PlatformGetSetting("QOR_STATE_REPORT"))
	{
		printf("Module switch %d: %s\n", (int)Type, Text + 2);
		fflush(stdout);
	}
	// MODULE_SWITCH_MenuMap leaves the flag as it was. The flag changes before the choice to stay
	// or leave, so a switch inside the module updates it too.
	if (Type == MODULE_SWITCH_HostSkirmish || Type == MODULE_SWITCH_JoinSkirmish)
		ModuleSwitchState.OfflineModuleFlag = 0;
	else if (Type != MODULE_SWITCH_MenuMap)
		ModuleSwitchState.OfflineModuleFlag = 1;

	if (SwitchStaysInModule(Type))
	{
		ExitRequested.store(1);
		RebootRequested = 1;
		SetCommandLineText(Text + 2);
		return;
	}

	// The target map's loading image stays on the screen while the next
	// module starts.
	ShowMapLoadingImage(ModuleSwitchState.LoadingImageURL, 1);

	AudioSubsystemLink->Destroy();
	PollSystemCallbacks();
	ReleaseVolatileMemory(0);
	UnregisterPowerCallback();
	// A replay that does not wait for the host's clock has nothing to let
	// settle: the next module's sound and pictures follow its frames.
	if (!(PlatformInputReplaying() && ReplayWithoutWait()))
		PlatformDelayMicroseconds(SettleMicros);
	StartModule(ModuleSwitchState.OfflineModuleFlag, Text + 2);
}
