#pragma once
#include "core/containers/Name.h"
#include "core/containers/String.h"

class UObject;

// Output devices: everything the engine reports goes through one
// Serialize(text, event) operation. The event is a built-in name that
// selects the formatting and lets single events be silenced.
class FOutputDevice
{
public:
	virtual ~FOutputDevice() = default;
	virtual void Serialize(const TCHAR* Text, EName Event) = 0;
	virtual void Flush() {}

	// Unless the event is suppressed, sends the text with "Log" (or the
	// given event).
	void Log(const TCHAR* Text);
	void Log(EName Event, const TCHAR* Text);
	// Unless the event is suppressed, formats (cut at 4095 characters) and
	// sends the result; a suppressed event is not even formatted.
	void Logf(const TCHAR* Fmt, ...) __attribute__((format(printf, 2, 3)));
	void LogfEvent(EName Event, const TCHAR* Fmt, ...) __attribute__((format(printf, 3, 4)));
};

// The error device: records the first fatal error and ends the program.
class FOutputDeviceError : public FOutputDevice
{
public:
	virtual void HandleError() = 0;
};

// Writes nothing.
class FOutputDeviceNull : public FOutputDevice
{
public:
	void Serialize(const TCHAR*, EName) override {}
};

// A string that collects what is written to it, each text appended as it
// comes (no line breaks added).
class FStringOutputDevice : public FString, public FOutputDevice
{
public:
	void Serialize(const TCHAR* Text, EName Event) override
	{
		(void)Event;
		if (Text)
			*this += Text;
	}
};

// Names the current context of warnings (the package or object at work).
class FContextSupplier
{
public:
	virtual ~FContextSupplier() = default;
	virtual FString GetContext() = 0;
};

// The device for warnings, errors and progress, which can also ask a
// yes/no question.
class FFeedbackContext : public FOutputDevice
{
public:
	// Formats the question and asks it (see YesNo).
	UBOOL YesNof(const TCHAR* Fmt, ...) __attribute__((format(printf, 2, 3)));
	UBOOL StatusUpdatef(INT Numerator, INT Denominator, const TCHAR* Fmt, ...) __attribute__((format(printf, 4, 5)));

	virtual UBOOL YesNo(const TCHAR* Question) = 0;
	virtual void BeginSlowTask(const TCHAR* Task, UBOOL StatusWindow)
	{
		(void)Task;
		(void)StatusWindow;
	}
	virtual void EndSlowTask() {}
	virtual UBOOL StatusUpdate(INT Numerator, INT Denominator, const TCHAR* Text)
	{
		(void)Numerator;
		(void)Denominator;
		(void)Text;
		return 1;
	}
	virtual void SetContext(FContextSupplier* InContext) { (void)InContext; }
	// A finding of a level tool's map check about Object (severity 0 an
	// error, 1 a warning). The console keeps no map checks: dropped.
	virtual void AddMapCheck(INT Severity, UObject* Object, const TCHAR* Text)
	{
		(void)Severity;
		(void)Object;
		(void)Text;
	}
};

// The console's feedback context: writes to standard output and keeps the
// warnings and errors it has seen. Lines go on to GlobalLog (unless this is
// GlobalLog) and to the further device when one is set.
class PSPFeedbackContext : public FFeedbackContext
{
public:
	INT WarningCount = 0;
	INT ErrorCount = 0;
	INT SlowTaskDepth = 0;
	FContextSupplier* Context = nullptr;
	FOutputDevice* AuxOut = nullptr;
	TArray<FString> Errors;
	TArray<FString> Warnings;

	void Serialize(const TCHAR* Text, EName Event) override;
	// Yes without asking until the engine is ready; yes without reading
	// input with the switch "Silent"; otherwise reads a line from standard
	// input and answers yes for "Y" or "y".
	UBOOL YesNo(const TCHAR* Question) override;
	void BeginSlowTask(const TCHAR*, UBOOL) override { SlowTaskDepth++; }
	void EndSlowTask() override { SlowTaskDepth--; }
	void SetContext(FContextSupplier* InContext) override { Context = InContext; }
	// Lets go of the warning and error lists without freeing them: the
	// heap they lie in has been started afresh under them.
	void ForgetLists();
};

// The console feedback context that GlobalWarn starts as; it is never
// destroyed. A harness that starts the engine heap afresh has it forget its
// lists first (they lie in the heap).
PSPFeedbackContext& BootFeedback();

// The active devices. Before the core start-up installs its own they are a
// log device that writes nothing, a console feedback context and a console
// error device.
extern FOutputDevice* GlobalLog;
extern FFeedbackContext* GlobalWarn;
extern FOutputDeviceError* GlobalError;
// Devices that write nothing: GlobalNull for helpers that need an error
// device, LogDevice as the start-up's log device.
extern FOutputDeviceNull GlobalNull;
extern FOutputDeviceNull LogDevice;

// What the core start-up does with its devices: puts the first text into
// the error history and installs the three devices.
void InstallOutputDevices(FOutputDevice* Log, FOutputDeviceError* Error, FFeedbackContext* Warn);

// Log events never written: a suppressed event's name entry carries the
// suppress flag. The settings fill the list at start-up.
bool IsLogEventSuppressed(EName Event);
void SetLogEventSuppressed(FName Event, bool Suppressed);
void SuppressLogEvents(const TArray<FName>& Events);
