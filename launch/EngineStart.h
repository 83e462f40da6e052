#pragma once
#include "core/base/Types.h"

class PSPFileManager;
class PSPErrorDevice;
class PSPFeedbackContext;

// Engine start-up and the main loop of a boot pass.

// The launcher's plain file manager and its error and warning devices.
extern PSPFileManager LaunchFileManager;
extern PSPErrorDevice LaunchErrorDevice;
extern PSPFeedbackContext LaunchWarnDevice;

class UClass;
class UGameEngine;

// The game engine's class and object of the boot pass (the object is also
// the game engine link); null until made, and without a usable class.
extern UClass* GameEngineClass;
extern UGameEngine* GameEngineObject;
// Makes the game engine of the class "ini:Engine.Engine.GameEngine" names
// (it must derive from UGameEngine) in the transient package; it installs
// itself as the game engine link. Nothing when a link is installed
// already (a host that brings its own engine); a class that cannot be
// loaded or made leaves the boot without an engine and says so.
void CreateGameEngine();
// The game's part of the state report: the current level's package name,
// its actor count, where the first viewport's player (its pawn, else the
// controller) stands, where its controller views from and its field of
// view, and the entry level's package name; "no level" without a current
// level.
void DescribeGameState(TCHAR* Out, INT OutSize);
// The state line QOR_STATE_REPORT prints: DescribeEngineState, "; ", then
// DescribeGameState.
void DescribeStateLine(TCHAR* Out, INT OutSize);
// Drops the pass's engine (its memory goes with the heap) with its link,
// its client's link and the saved games' store.
void ForgetGameEngine();

// The ini files of the build, appended to the command line once.
const TCHAR* IniSwitchesText();

// The names a boot makes from its map: the boot short name ("Menumap0"
// gives "ON_MEMU", offline "MENUMAP0"; any other map its own name until the
// mission list names it), the load stream (short name, "_NOSND" with
// "nosound", ".LIN"), the memory image (launch/MemoryImage.h) and the
// display-list cache (short name, ".DSL").
struct FBootFileNames
{
	TCHAR ShortName[256];
	TCHAR LoadStream[256];
	TCHAR Image[256];
	TCHAR Cache[256];
};
void GetBootMapShortName(const TCHAR* MapName, TCHAR* Out, INT OutSize);
void MakeBootFileNames(FBootFileNames& Names);
// The one-byte file "F" that a saved image leaves in the data root
// (online): "SERVER_LIN.LOG" listen, "CLIENT_LIN.LOG" joined, else
// "MENU_LIN.LOG".
void WriteImageMarkerFile();
// The display-list cache at the end of start-up: the cache recorded while
// the map loaded is relocated and, with "sle", saved as the map's ".DSL"
// and ".DSX" files; with "ll" the map's ".DSX" file is loaded instead (the
// volatile block taken, the frame lists made again, the power lock held
// meanwhile) and the system state made ready; a missing or refused file
// leaves the boot without a cache. Clears "sle" after saving and "ll"
// after loading.
void FinishDisplayListCacheStartup();

// Brings the engine up for the main loop: the ini switches go onto the
// command line, the volatile memory is taken, the ini cache is made (so
// that the mission list can be read before the core starts) and the map's
// loading image is shown (GetLoadingImageName without the language letter,
// ShowRawImage). From scratch every native class is registered and the
// core starts with the plain file manager (keeping that ini cache). Then
// the loading bar starts (StartProgressThread) and runs until the end. On
// the full path the game engine starts (its link's Init); with "mdm"
// the result is then saved as the map's image (and online the marker file
// written). With "mdu" (and not "mdm") the controller samples analog, the
// clocks restart and the map's memory image is restored instead, while the
// bar runs; a missing or refused image says so and the boot starts from
// scratch instead. Then the volatile block's top is given back (not
// joined), the system state is enabled, the system language read again and
// the loading bar stopped. With the setting QOR_STATE_REPORT the engine's
// state line (DescribeEngineState) goes to standard output.
void InitEngine(INT ArgC, const TCHAR* const* ArgV);

// The game engine, the render device, the audio subsystem, the HUD and
// the profile store are reached through their links
// (engine/game_engine/GameEngineLink.h, render_psp/RenderDeviceLink.h,
// sound/AudioSubsystemLink.h, engine/framework/HudSpriteLink.h,
// frontend/ProfileStoreLink.h); each does nothing until its subsystem
// installs itself.

// Frames counted since the loop began (static data).
extern INT MainLoopFrameCount;
// The frame on which the loop walks the three pools' free lists once.
constexpr INT POOL_WALK_FRAME = 30;
// The shortest frame the loop plays on live input (a quicker frame sleeps
// out the rest), so that N frames hold at least N times it of level time;
// a replayed input gives each frame its recorded step instead.
constexpr FLOAT MAIN_LOOP_MIN_FRAME_SECONDS = 0.01f;

// Runs frames until the engine's running flag is cleared or its
// request-exit flag is set. Each frame:
// - the step is the time since the previous frame (16.16 ticks of
//   GetSeconds, unsigned differences); under 0.01 s the loop sleeps in
//   10 ms steps until it is not and then takes exactly 0.01; over 0.2 s it
//   takes 0.2;
// - online, a joined client replaying or recording its load stream
//   finishes its start-up on frame 15 (again every 10 frames while the
//   server's map is still pending);
// - with a display-list cache (always offline) the system's callbacks
//   run, the system state ticks and the save-profile manager updates;
//   while the state is reloading, resumed or suspended the engine is not
//   ticked and "previous" stays, so the first tick afterwards gets 0.2 s;
//   the sound resumes on the first ready frame after a reload; without a
//   display that paces the frames such skipped frames sleep 10 ms. Without a
//   cache the loop polls the system's callbacks instead;
// - the frame is counted, the game engine ticks, its measured tick rate is
//   stored once a second, and on frame POOL_WALK_FRAME the pools' free lists are
//   walked;
// - with QOR_STATE_EVERY (and QOR_STATE_REPORT) every Nth frame prints its
//   digest line after the tick, and with QOR_RUN_FRAMES the loop ends after
//   that many frames (launch/RepeatableRun.h).
void MainLoop();
