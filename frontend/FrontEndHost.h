#pragma once
#include "core/base/Types.h"

// What the front end asks of the program that runs it (the launcher
// answers, launch/FrontEndHostLink.cpp): the boot copy of the options
// record, the start's flags, the power and indicator flags, the movie
// volume, and the one clock that menus and notices read. The defaults
// answer as a program without a launcher would: no boot copy, data from
// the host folders, every flag clear, a real-time clock of zero.
class FFrontEndHost
{
public:
	virtual ~FFrontEndHost() = default;

	// The 256-byte boot copy of the options record taken from graphics
	// memory at the start of the boot pass, or null.
	virtual const BYTE* GetOptionsBootCopy() { return nullptr; }
	// Whether this is the program's first start (no arguments).
	virtual bool FirstStartFlag() { return false; }
	// The game's language: 1 English, 2 French, 3 Spanish.
	virtual INT GameLanguage() { return 1; }
	// Whether a recorded load stream is being replayed (the menus start no
	// memory-stick work meanwhile).
	virtual bool LoadStreamReplaying() { return false; }
	// Where the game data comes from: 1 the disc, anything else the
	// development folders.
	virtual INT GetDataSourceDevice() { return 0; }
	// The power switch: a suspend asked for, and a resume that the pages
	// notice and clear.
	virtual bool SuspendPending() { return false; }
	virtual bool ResumedFlag() { return false; }
	virtual void ClearResumedFlag() {}
	// The offline module, the hidden memory-stick indicator, the resume
	// picture held back, and a checkpoint saved since the last look.
	virtual bool OfflineModule() { return false; }
	virtual bool IndicatorHidden() { return false; }
	virtual void SetIndicatorHidden(bool Hidden) { (void)Hidden; }
	virtual bool SuppressResumePicture() { return false; }
	virtual void SetSuppressResumePicture(bool Suppress) { (void)Suppress; }
	virtual bool CheckpointSaved() { return false; }
	virtual void SetCheckpointSaved(bool Saved) { (void)Saved; }
	// The volume level (0..5) the movie player plays at.
	virtual void SetMovieVolume(INT Level) { (void)Level; }
	// Microseconds: the clock every menu timer reads. A recorded-input run
	// answers the replay's own time, so the timers repeat from run to run.
	virtual QWORD NowMicros() { return 0; }
};

// The host in use; never null.
extern FFrontEndHost* FrontEndHost;
// Installs a host; null puts the do-nothing default back.
void SetFrontEndHost(FFrontEndHost* Host);
