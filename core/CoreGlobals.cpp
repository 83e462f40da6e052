/*
 * Defines the start-up, loading and run flags, all off, and an online build.
 */
#include "core/CoreGlobals.h"

UBOOL PackageLoadBypass = 0;
UBOOL LinearLoadReplay = 0;
UBOOL LinearLoadRecord = 0;
INT   EngineStarted = 0;
UBOOL EngineActive = 0;
UBOOL EngineReady = 0;
UBOOL EngineRunning = 0;
UBOOL ScriptingEnabled = 0;
EBuildConfig BuildConfig = BUILD_Online;
