#include "core/base/FatalError.h"
#include "core/base/CoreGlobals.h"
#include "core/base/CoreHost.h"
#include "core/base/PlatformTime.h"
#include "core/containers/CString.h"
#include "core/containers/TextParse.h"
#include "platform/ExitCodes.h"
#include "platform/HostProcess.h"

#include <cstdio>
#include <cstring>
#include "platform/ImageSection.h"

TCHAR ErrorHistory[ERROR_HISTORY_SIZE];
UBOOL CriticalError = 0;
TCHAR FatalErrorText[4096];
ENGINE_IMAGE_DATA PSPErrorDevice BootErrorDevice;

namespace
{
	void ShutdownAfterError()
	{
		CoreHost->ShutdownAfterError();
	}

	void PrintHistory()
	{
		fputs(ErrorHistory, stdout);
		fputs("\n\nExiting due to error\n", stdout);
		fflush(stdout);
	}

	// The message, cut at 127 characters, then a blank line.
	INT RecordMessage(const TCHAR* Text)
	{
		StrCopyBounded(ErrorHistory, ERROR_HISTORY_SIZE, Text);
		StrCatBounded(ErrorHistory, "\r\n\r\n", ERROR_HISTORY_SIZE);
		return (INT)strlen(ErrorHistory);
	}
}

void ResetErrorHistory()
{
	StrCopyBounded(ErrorHistory, ERROR_HISTORY_SIZE, "General protection fault!\r\n\r\nHistory: ");
}

void FatalExit()
{
	CoreHost->BeforeFatalExit();
	PlatformExitProcess(EXIT_CODE_FATAL_ERROR);
}

void PSPErrorDevice::Serialize(const TCHAR* Text, EName InEvent)
{
	if (!CriticalError)
	{
		CriticalError = 1;
		Event = InEvent;
		ShutdownAfterError();
		MessageLength = RecordMessage(Text ? Text : "");
		if (EngineActive)
		{
			const TCHAR* History = CoreHost->LocalizeCoreError("History");
			StrCatBounded(ErrorHistory, History ? History : "History", ERROR_HISTORY_SIZE);
			StrCatBounded(ErrorHistory, ": ", ERROR_HISTORY_SIZE);
		}
		else
		{
			HandleError();
		}
	}
	if (EngineActive)
	{
		// While the engine runs nothing more may happen: show the history
		// and stop here.
		PrintHistory();
		FatalExit();
	}
	RequestExit(1);
}

void PSPErrorDevice::HandleError()
{
	EngineActive = 0;
	EngineRunning = 0;
	CriticalError = 1;
	ShutdownAfterError();
	if (Event == NAME_FriendlyError && MessageLength >= 0 && MessageLength < ERROR_HISTORY_SIZE)
		ErrorHistory[MessageLength] = 0;
	else
		ErrorHistory[ERROR_HISTORY_SIZE - 1] = 0;
	PrintHistory();
}

void FatalErrorf(const TCHAR* Fmt, ...)
{
	// A fatal error raised while one is being reported only stops.
	static bool Reporting = false;
	if (Reporting)
		FatalExit();
	Reporting = true;
	va_list Args;
	va_start(Args, Fmt);
	FormatToBufferV(FatalErrorText, (INT)sizeof(FatalErrorText), Fmt, Args);
	va_end(Args);
	if (!CriticalError)
	{
		if (GlobalError)
			GlobalError->Serialize(FatalErrorText, NAME_Critical);
		if (!CriticalError)
		{
			// The error device did not report it (a device that writes
			// nothing): report it here.
			CriticalError = 1;
			RecordMessage(FatalErrorText);
			PrintHistory();
		}
	}
	FatalExit();
}
