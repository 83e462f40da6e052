#pragma once
#include <cstdint>

// The system's power and exit events, its callbacks, the power lock and
// the system parameters, over the host.
//
// Events come from the host's signals (PlatformInstallSignalHandlers) or
// are raised directly (tests):
// - SIGINT, SIGTERM and SIGHUP raise an exit event (the user quitting from
//   the HOME menu);
// - SIGTSTP raises a suspending event; once the power callback has seen it
//   the process stops itself, as the console suspends;
// - SIGCONT raises the resuming and resume-complete events;
// - SIGUSR1 turns the WLAN switch off, SIGUSR2 on (platform/AdhocNet.h):
//   the user sliding the switch while the module runs;
// - SIGXFSZ is ignored: a write past the file-size limit fails instead.
// The signal handlers only set atomics and post the exit event's semaphore.

// Bits of the power callback's word.
constexpr uint32_t POWER_HOLD_SWITCH = 0x40000000u;
constexpr uint32_t POWER_STANDBY = 0x00080000u;
constexpr uint32_t POWER_RESUME_COMPLETE = 0x00040000u;
constexpr uint32_t POWER_RESUMING = 0x00020000u;
constexpr uint32_t POWER_SUSPENDING = 0x00010000u;
constexpr uint32_t POWER_BATTERY_MASK = 0x0000007Fu;

// Power callback slots of the power service.
constexpr int POWER_CALLBACK_SLOTS = 16;

typedef void (*FPlatformPowerCallback)(uint32_t PowerBits);
typedef void (*FPlatformExitCallback)();

// Registers a power callback in a slot: 0, or -1 for a bad slot or a slot
// in use. Unregistering answers 0, or -1 when the slot held none.
int PlatformRegisterPowerCallback(int Slot, FPlatformPowerCallback Callback);
int PlatformUnregisterPowerCallback(int Slot);
// The exit callback (one); null removes it.
void PlatformRegisterExitCallback(FPlatformExitCallback Callback);

// Runs the pending power events through the registered power callbacks on
// the calling thread (the console's callback check). While the power lock
// is held, events that suspend wait, and the events behind them with them.
void PlatformCheckCallbacks();

// Sleeps for ever with callbacks allowed: runs the exit callback for each
// exit event. Never returns.
[[noreturn]] void PlatformSleepWithCallbacks();

// Raising events.
void PlatformRaiseExitEvent();
void PlatformRaisePowerEvent(uint32_t PowerBits);
// Raises a power event that sets the hold switch on or off (with the
// host's battery level, as every event carries). A pending event that
// turned it the other way is overruled.
void PlatformSetHoldSwitch(bool On);
// The hold switch as the power callbacks last saw it.
bool PlatformHoldSwitchOn();
// Drops pending power events (tests).
void PlatformDiscardPowerEvents();

// Installs the signal handlers (once; later calls do nothing).
void PlatformInstallSignalHandlers();

// The power lock: while it is held the system defers a suspend. Unlocking
// more often than locking leaves it free.
void PlatformPowerLock();
void PlatformPowerUnlock();
int PlatformPowerLockCount();

// The power tick: tells the system that the user is active, so that it
// does not dim the display or go to standby (Type 0 all timers, 6 the
// display timers only). The host has no such timers; it counts the ticks
// of each type (0 .. 31; other types are refused with -1).
int PlatformPowerTick(int Type);
int PlatformPowerTickCount(int Type);

// The system's language parameter (0 Japanese, 1 English, 2 French,
// 3 Spanish, 4 German, 5 Italian, 6 Dutch, 7 Portuguese, 8 Russian,
// 9 Korean, 10 and 11 Chinese): the setting QOR_LANGUAGE, 1 when it is not
// set. Answers 0, or -1 when the setting is not one of those numbers.
int PlatformGetSystemLanguage(int* Out);
