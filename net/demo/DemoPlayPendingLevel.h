#pragma once
#include "engine/level/PendingLevel.h"

class UDemoRecDriver;

// Playing a demo back looks to the engine like joining a server: this
// pending level connects the demo driver ("ini:Engine.Engine.
// DemoRecordingDevice") to the file, takes every channel the file opens
// and answers its recorded "USES" and "WELCOME" lines. Once welcomed with
// every package present, the engine loads the recorded map and the level
// goes on playing the file through the same driver.
class UDemoPlayPendingLevel : public UPendingLevel
{
	DECLARE_CLASS(UDemoPlayPendingLevel, UPendingLevel, UObject)
public:
	UDemoPlayPendingLevel() {}
	// Makes and connects the driver; DemoRecDriver stays null when that
	// fails (the driver's text in ErrorText).
	void Connect(UObject* InEngine, const FURL& InURL);
	void Destroy() override;

	UDemoRecDriver* GetDriver() const;
	// The driver's frame clock, its dispatch and its flush.
	void Tick(FLOAT DeltaSeconds);
	// Nothing goes to a file.
	void SendJoin() { JoinSent = 1; }
	UBOOL TrySkipFile() { return 0; }
	bool IsReadyToJoin() const { return Welcomed && !JoinSent && ErrorText.IsEmpty(); }

	// The driver's notify object.
	INT CanAcceptConnection() override { return 0; }
	UBOOL CanOpenChannel(UObject* Channel) override
	{
		(void)Channel;
		return 1;
	}
	void ReceivedText(UObject* Connection, const TCHAR* Text) override;

	// The warnings the welcome gave for missing packages (one each).
	INT MissingPackageWarnings = 0;

private:
	void ReceivedUses(UObject* Connection, const TCHAR* Rest);
	void ReceivedWelcome(UObject* Connection, const TCHAR* Rest);
};
