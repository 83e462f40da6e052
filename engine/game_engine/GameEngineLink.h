#pragma once
#include "core/base/Types.h"

class UAudioSubsystem;
class UPrimitive;
class UObject;
class ULevel;
class FOutputDevice;
class FURL;

// What the launcher's start-up, main loop and system state ask of the game
// engine. The game engine object (UGameEngine, made from the class that
// "ini:Engine.Engine.GameEngine" names) carries this as a second interface,
// the way it carries FExec, and installs itself with SetGameEngineLink when
// it is constructed; until then the base class answers: no level, no
// pending level, and nothing happens. The measured tick rate is kept by the
// base class so that the main loop's value can be read before the engine
// object exists.
class FGameEngineLink
{
public:
	virtual ~FGameEngineLink() = default;

	// The game engine's init on the full start-up path (UGameEngine::Init):
	// loads the entry level and then the map of the command line.
	virtual void Init() {}
	// One frame of the engine with the frame's time (UGameEngine::Tick).
	virtual void Tick(FLOAT DeltaSeconds) { (void)DeltaSeconds; }
	// Frames per second, measured once a second by the main loop (the
	// engine's MeasuredTickRate).
	virtual void SetMeasuredTickRate(FLOAT Rate) { MeasuredTickRate = Rate; }
	virtual FLOAT GetMeasuredTickRate() { return MeasuredTickRate; }
	// Whether the engine has a level, and whether a joined client still
	// waits for the server's map (its pending level).
	virtual UBOOL HasLevel() { return 0; }
	virtual UBOOL HasPendingLevel() { return 0; }
	// The level's resume operation after a suspend (ULevel::OnResume):
	// recomputes the display-list addresses that static meshes keep into
	// the display-list cache. Called only when HasLevel answers true.
	virtual void ResumeLevel() {}
	// Shows a progress text with a title for Seconds, or clears it
	// (UEngine::SetProgress); levels pass theirs on.
	virtual void SetProgress(const TCHAR* Message, const TCHAR* Title, FLOAT Seconds)
	{
		(void)Message;
		(void)Title;
		(void)Seconds;
	}
	// Finishes a joined client's start-up once the server's map is in (the
	// main loop calls it on frame 15 or later).
	virtual void FinishJoinedStartup() {}
	// The engine's default collision primitive (a plain UPrimitive: the
	// owner's collision cylinder), which actors without a mesh use; none
	// without an engine.
	virtual UPrimitive* GetDefaultPrimitive() { return nullptr; }
	// The engine's audio subsystem (its Audio); none without one.
	virtual UAudioSubsystem* GetAudio() { return nullptr; }
	// The engine's command interpreter (UEngine::Exec): runs Cmd, writing
	// what it answers to Ar; whether the command was known. Until the
	// engine object brings its commands, nothing runs and nothing is
	// written.
	virtual UBOOL Exec(const TCHAR* Cmd, FOutputDevice& Ar)
	{
		(void)Cmd;
		(void)Ar;
		return 0;
	}

	// A word the other console sent over the network (the peer notices
	// "ISHOSTQUIT", "ISHOSTRESTART", "ISCLIENTQUIT", "ISCLIENTRESTART",
	// "HOSTQUIT", "CLIENTQUIT"), run as the engine's command; any other
	// text runs nothing. Whether a command took it.
	virtual UBOOL ExecPeerWord(const TCHAR* Word, FOutputDevice& Ar)
	{
		(void)Word;
		(void)Ar;
		return 0;
	}

	// How the game was started: 1 story mission (the default), 2 skirmish
	// on one console, 3 network game, 4 menu map.
	virtual INT GetStartMode() { return StartStoryMission; }

	static constexpr INT StartStoryMission = 1;
	static constexpr INT StartSkirmish = 2;
	static constexpr INT StartNetworkGame = 3;
	static constexpr INT StartMenuMap = 4;

	// Whether Engine (a level's engine) is a game engine; if so its
	// current level and its entry level (either may be null).
	virtual bool GetGameLevels(UObject* Engine, ULevel*& CurrentLevel, ULevel*& EntryLevel)
	{
		(void)Engine;
		CurrentLevel = EntryLevel = nullptr;
		return false;
	}
	// A player's request to travel (the engine's set-client-travel
	// operation): Engine is the level's engine; nothing happens until the
	// game engine brings its travel.
	virtual void SetClientTravel(UObject* Engine, UObject* Player, const TCHAR* URL, UBOOL bItems, BYTE TravelType)
	{
		(void)Engine;
		(void)Player;
		(void)URL;
		(void)bItems;
		(void)TravelType;
	}

	// The URL the game engine keeps for the current level (its last
	// travel), which the player's options update; none without an engine.
	virtual FURL* GetCurrentURL() { return nullptr; }
	// Asks the mission list to start its entry Entry with the given kind
	// (1 the main menu), role, difficulty and mode; without a game,
	// nothing starts.
	virtual void StartMission(INT Entry, INT Kind, INT Role, INT Difficulty, INT Mode)
	{
		(void)Entry;
		(void)Kind;
		(void)Role;
		(void)Difficulty;
		(void)Mode;
	}

protected:
	FLOAT MeasuredTickRate = 0.f;
};

// The game engine as the launcher sees it; never null.
extern FGameEngineLink* GameEngineLink;
// Installs the game engine's link; null puts the do-nothing base back.
void SetGameEngineLink(FGameEngineLink* Link);
// Whether a link other than the do-nothing base is installed.
bool GameEngineLinkInstalled();
