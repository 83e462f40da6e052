/*
 * Routes log text from its callers to the installed devices and provides the console feedback
 * device. The Log and Logf calls drop suppressed events, then pass finished text to the device's
 * Serialize. PSPFeedbackContext formats a line by event, keeps errors and warnings in lists,
 * prints to stdout and forwards the line to GlobalLog and AuxOut.
 */
#include "core/base/OutputDevice.h"
#include "core/base/CoreGlobals.h"
#include "core/base/FatalError.h"
#include "core/containers/CString.h"
#include "core/containers/TextParse.h"

#include <cstdio>
#include <cstdlib>
#include "platform/ImageSection.h"

namespace
{
	// The boot feedback context is never destroyed: its lists live in the
	// engine heap, which the process drops whole at exit.
	union FBootFeedbackContext
	{
		PSPFeedbackContext Device;
		FBootFeedbackContext() : Device() {}
		~FBootFeedbackContext() {}
	};
	ENGINE_IMAGE_DATA FBootFeedbackContext BootFeedbackContext;
}

ENGINE_IMAGE_DATA FOutputDeviceNull GlobalNull;
ENGINE_IMAGE_DATA FOutputDeviceNull LogDevice;
ENGINE_IMAGE_DATA FOutputDevice* GlobalLog = &LogDevice;
ENGINE_IMAGE_DATA FFeedbackContext* GlobalWarn = &BootFeedbackContext.Device;
ENGINE_IMAGE_DATA FOutputDeviceError* GlobalError = &BootErrorDevice;

PSPFeedbackContext& BootFeedback()
{
	return BootFeedbackContext.Device;
}

// A null argument keeps the device already installed; the error history is reset in either case.
void InstallOutputDevices(FOutputDevice* Log, FOutputDeviceError* Error, FFeedbackContext* Warn)
{
	ResetErrorHistory();
	if (Log)
		GlobalLog = Log;
	if (Error)
		GlobalError = Error;
	if (Warn)
		GlobalWarn = Warn;
}

bool IsLogEventSuppressed(EName Event)
{
	// Until the names are set up, no event counts as suppressed.
	if (!NamesInitialized || !FName::IsValidIndex(Event))
		return false;
	return (FName::NameToObjectFlags(FName::GetEntry(Event)->Flags) & NOF_Suppress) != 0;
}

// The flag belongs to the name, not to a device, so it silences the event on every device that
// logs through the calls below.
void SetLogEventSuppressed(FName Event, bool Suppressed)
{
	if (Suppressed)
		Event.SetFlags(NOF_Suppress);
	else
		Event.ClearFlags(NOF_Suppress);
}

void SuppressLogEvents(const TArray<FName>& Events)
{
	for (INT i = 0; i < Events.Num; i++)
		SetLogEventSuppressed(Events[i], true);
}

void FOutputDevice::Log(const TCHAR* Text)
{
	Log(NAME_Log, Text);
}

void FOutputDevice::Log(EName Event, const TCHAR* Text)
{
	if (!IsLogEventSuppressed(Event))
		Serialize(Text ? Text : "", Event);
}

void FOutputDevice::Logf(const TCHAR* Fmt, ...)
{
	// Checked before formatting, so a suppressed message costs no formatting work.
	if (IsLogEventSuppressed(NAME_Log))
		return;
	TCHAR Buffer[4096];
	va_list Args;
	va_start(Args, Fmt);
	FormatToBufferV(Buffer, (INT)sizeof(Buffer), Fmt, Args);
	va_end(Args);
	Serialize(Buffer, NAME_Log);
}

void FOutputDevice::LogfEvent(EName Event, const TCHAR* Fmt, ...)
{
	if (IsLogEventSuppressed(Event))
		return;
	TCHAR Buffer[4096];
	va_list Args;
	va_start(Args, Fmt);
	FormatToBufferV(Buffer, (INT)sizeof(Buffer), Fmt, Args);
	va_end(Args);
	Serialize(Buffer, Event);
}

UBOOL FFeedbackContext::YesNof(const TCHAR* Fmt, ...)
{
	TCHAR Buffer[4096];
	va_list Args;
	va_start(Args, Fmt);
	FormatToBufferV(Buffer, (INT)sizeof(Buffer), Fmt, Args);
	va_end(Args);
	return YesNo(Buffer);
}

UBOOL FFeedbackContext::StatusUpdatef(INT Numerator, INT Denominator, const TCHAR* Fmt, ...)
{
	TCHAR Buffer[4096];
	va_list Args;
	va_start(Args, Fmt);
	FormatToBufferV(Buffer, (INT)sizeof(Buffer), Fmt, Args);
	va_end(Args);
	return StatusUpdate(Numerator, Denominator, Buffer);
}

void PSPFeedbackContext::Serialize(const TCHAR* Text, EName Event)
{
	if (!Text)
		Text = "";
	TCHAR Buffer[1024];
	Buffer[0] = 0;
	const TCHAR* Line = Buffer;
	switch (Event)
	{
	case NAME_Title:
		return;
	case NAME_Heading:
		FormatToBuffer(Buffer, "--------------------%s--------------------", Text);
		break;
	case NAME_SubHeading:
		FormatToBuffer(Buffer, "%s...", Text);
		break;
	case NAME_Error:
	case NAME_Warning:
	case NAME_ExecWarning:
	case NAME_ScriptWarning:
	{
		const TCHAR* EventText = FName(Event).GetText();
		if (Context)
		{
			FString ContextText = Context->GetContext();
			TCHAR Lower[NAME_SIZE];
			StrCopyBounded(Lower, NAME_SIZE, EventText);
			// Lower-cases the copy, leaving the name's own text as it is: 'A' is 65, and adding 32
			// gives 'a'.
			for (TCHAR* P = Lower; *P; P++)
				if (*P >= 'A' && *P <= 'Z')
					*P = (TCHAR)(*P + 32);
			FormatToBuffer(Buffer, "%s : %s: %s", *ContextText, Lower, Text);
		}
		else
		{
			FormatToBuffer(Buffer, "%s: %s", EventText, Text);
		}
		if (Event == NAME_Error)
		{
			Errors.AddItem(FString(Buffer));
			ErrorCount++;
		}
		else
		{
			Warnings.AddItem(FString(Buffer));
			WarningCount++;
		}
		break;
	}
	case NAME_Progress:
		fputs(Text, stdout);
		// The carriage return lets the next progress text overwrite this one. With no newline the
		// flush is needed to show it, and the return keeps progress out of the other devices.
		fputs("\r", stdout);
		fflush(stdout);
		return;
	default:
		// Other events use the caller's text directly, so the size of Buffer does not limit them.
		Line = Text;
		break;
	}
	fputs(Line, stdout);
	fputs("\n", stdout);
	// Without the first test, this device would call itself without end when it is installed as
	// GlobalLog.
	if (this != GlobalLog && GlobalLog)
		GlobalLog->Serialize(Line, Event);
	if (AuxOut)
		AuxOut->Serialize(Line, Event);
	fflush(stdout);
}

// Empties both lists without freeing their storage or destroying their strings, so the allocator
// is not called. ErrorCount and WarningCount keep their values.
void PSPFeedbackContext::ForgetLists()
{
	FArray* Lists[] = {&Errors, &Warnings};
	for (FArray* List : Lists)
	{
		List->Data = nullptr;
		List->Num = List->Max = 0;
	}
}

UBOOL PSPFeedbackContext::YesNo(const TCHAR* Question)
{
	// Before the engine is ready the answer is yes, with nothing printed or read.
	if (!EngineReady)
		return 1;
	fputs(Question ? Question : "", stdout);
	fputs(" (Y/N): ", stdout);
	if (ParseSwitch(GetCommandLineText(), "Silent"))
	{
		fputs("Y", stdout);
		fflush(stdout);
		return 1;
	}
	fflush(stdout);
	TCHAR Answer[257];
	// End of input counts as no. Otherwise just the first character decides: "yes" is accepted, an
	// empty line is not.
	if (!fgets(Answer, (int)sizeof(Answer), stdin))
		return 0;
	return Answer[0] == 'Y' || Answer[0] == 'y';
}
