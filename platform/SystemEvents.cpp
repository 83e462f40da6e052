/*
 * Collects power and exit events from host signals and direct calls, and hands them to registered
 * callbacks at points the program chooses. The power and exit handlers only set atomics or post a
 * semaphore; callbacks run later, on the thread that checks or sleeps for them. Power events merge
 * into one word until the next check, while exit events are counted. The WLAN signals are passed
 * straight on.
 */
#include "platform/SystemEvents.h"
#include "platform/AdhocNet.h"
#include "platform/HostSettings.h"

#include <semaphore.h>
#include <atomic>
#include <cerrno>
#include <csignal>
#include <cstdlib>
#include <mutex>

namespace
{
	constexpr uint32_t SuspendBits = POWER_STANDBY | POWER_SUSPENDING;
	constexpr uint32_t ResumeBits = POWER_RESUMING | POWER_RESUME_COMPLETE;
	// The battery level the host reports with its events.
	constexpr uint32_t HostBattery = 100;

	// Pending power events, merged into one word; when it holds both a
	// suspend and a resume, ResumeLast tells which came last.
	std::atomic<uint32_t> PendingBits{0};
	std::atomic<bool> ResumeLast{false};
	// Set by SIGTSTP: the process stops itself once the suspend has been
	// handled.
	std::atomic<bool> StopAfterSuspend{false};
	std::atomic<int> PowerLocks{0};
	std::atomic<bool> HoldSwitchSeen{false};
	constexpr int PowerTickTypes = 32;
	std::atomic<int> PowerTicks[PowerTickTypes] = {};

	FPlatformPowerCallback PowerCallbacks[POWER_CALLBACK_SLOTS] = {};
	std::atomic<FPlatformExitCallback> ExitCallback{nullptr};

	struct FExitEvents
	{
		// Counts posts, so an exit raised before anyone sleeps is still there for the first wait.
		sem_t Semaphore;
		FExitEvents() { sem_init(&Semaphore, 0, 0); }
	};
	FExitEvents ExitEvents;

	static_assert(std::atomic<uint32_t>::is_always_lock_free && std::atomic<bool>::is_always_lock_free,
		"the signal handlers need lock-free atomics");

	void OnExitSignal(int)
	{
		// The interrupted code may be about to read errno, and sem_post can change it.
		int Saved = errno;
		sem_post(&ExitEvents.Semaphore);
		errno = Saved;
	}

	void OnStopSignal(int)
	{
		PendingBits.fetch_or(POWER_SUSPENDING | HostBattery);
		ResumeLast.store(false);
		// Catching the signal cancels its usual stop; PlatformCheckCallbacks makes up for it after
		// the callbacks have run.
		StopAfterSuspend.store(true);
	}

	void OnContinueSignal(int)
	{
		PendingBits.fetch_or(ResumeBits | HostBattery);
		ResumeLast.store(true);
	}

	void OnWlanOffSignal(int)
	{
		PlatformTurnWlanSwitch(false);
	}

	void OnWlanOnSignal(int)
	{
		PlatformTurnWlanSwitch(true);
	}

	void Deliver(uint32_t Word)
	{
		// Updated before the callbacks, so one that asks PlatformHoldSwitchOn gets the state of
		// the word it was given.
		HoldSwitchSeen.store((Word & POWER_HOLD_SWITCH) != 0);
		for (FPlatformPowerCallback Callback : PowerCallbacks)
			if (Callback)
				Callback(Word);
	}

	void Install(int Signal, void (*Handler)(int))
	{
		struct sigaction Action = {};
		Action.sa_handler = Handler;
		sigemptyset(&Action.sa_mask);
		Action.sa_flags = SA_RESTART;
		sigaction(Signal, &Action, nullptr);
	}
}

int PlatformRegisterPowerCallback(int Slot, FPlatformPowerCallback Callback)
{
	if (Slot < 0 || Slot >= POWER_CALLBACK_SLOTS || !Callback || PowerCallbacks[Slot])
		return -1;
	PowerCallbacks[Slot] = Callback;
	return 0;
}

int PlatformUnregisterPowerCallback(int Slot)
{
	if (Slot < 0 || Slot >= POWER_CALLBACK_SLOTS || !PowerCallbacks[Slot])
		return -1;
	PowerCallbacks[Slot] = nullptr;
	return 0;
}

void PlatformRegisterExitCallback(FPlatformExitCallback Callback)
{
	ExitCallback.store(Callback);
}

void PlatformCheckCallbacks()
{
	// A lock holds back the whole word, including a resume merged with the suspend, so their order
	// is kept for later.
	if (PowerLocks.load() > 0 && (PendingBits.load() & SuspendBits))
		return;
	// Taken and cleared in one step, so an event arriving from here on lands in the next word.
	uint32_t Bits = PendingBits.exchange(0);
	bool Stop = StopAfterSuspend.exchange(false);
	if (!Bits)
		return;
	bool EndsSuspended = (Bits & SuspendBits) != 0;
	if ((Bits & SuspendBits) && (Bits & ResumeBits))
	{
		// Bits of neither kind, such as the battery level, go out with both words. A suspend
		// followed by a resume is delivered as two calls in that order.
		uint32_t Common = Bits & ~(SuspendBits | ResumeBits);
		uint32_t Suspend = Common | (Bits & SuspendBits);
		uint32_t Resume = Common | (Bits & ResumeBits);
		bool ResumeCameLast = ResumeLast.load();
		Deliver(ResumeCameLast ? Suspend : Resume);
		Deliver(ResumeCameLast ? Resume : Suspend);
		EndsSuspended = !ResumeCameLast;
	}
	else
	{
		Deliver(Bits);
	}
	// Skipped when a resume came last, since the process has already been continued. After a real
	// stop, SIGCONT queues the resume for the next check.
	if (Stop && EndsSuspended)
		raise(SIGSTOP);
}

void PlatformSleepWithCallbacks()
{
	for (;;)
	{
		// A signal can interrupt the wait; only a real post may reach the callback.
		while (sem_wait(&ExitEvents.Semaphore) != 0 && errno == EINTR)
		{
		}
		if (FPlatformExitCallback Callback = ExitCallback.load())
			Callback();
	}
}

void PlatformRaiseExitEvent()
{
	sem_post(&ExitEvents.Semaphore);
}

void PlatformRaisePowerEvent(uint32_t PowerBits)
{
	PendingBits.fetch_or(PowerBits);
	// When both kinds are given at once, the resume counts as the later one.
	if (PowerBits & ResumeBits)
		ResumeLast.store(true);
	else if (PowerBits & SuspendBits)
		ResumeLast.store(false);
}

void PlatformSetHoldSwitch(bool On)
{
	if (On)
		PendingBits.fetch_or(POWER_HOLD_SWITCH | HostBattery);
	else
	{
		PendingBits.fetch_and(~POWER_HOLD_SWITCH);
		// Keeps the word non-zero, so the next check delivers it and the switch is seen as off.
		PendingBits.fetch_or(HostBattery);
	}
}

bool PlatformHoldSwitchOn()
{
	return HoldSwitchSeen.load();
}

void PlatformDiscardPowerEvents()
{
	PendingBits.store(0);
	StopAfterSuspend.store(false);
}

void PlatformInstallSignalHandlers()
{
	static std::once_flag Once;
	std::call_once(Once, [] {
		Install(SIGINT, OnExitSignal);
		Install(SIGTERM, OnExitSignal);
		Install(SIGHUP, OnExitSignal);
		Install(SIGTSTP, OnStopSignal);
		Install(SIGCONT, OnContinueSignal);
		Install(SIGUSR1, OnWlanOffSignal);
		Install(SIGUSR2, OnWlanOnSignal);
		// A write past the host's file-size limit fails with its reason
		// instead of ending the process.
		signal(SIGXFSZ, SIG_IGN);
	});
}

void PlatformPowerLock()
{
	PowerLocks.fetch_add(1);
}

void PlatformPowerUnlock()
{
	int Count = PowerLocks.load();
	// A failed exchange reloads Count, so the test for zero is repeated and an unmatched unlock
	// can't make the count negative.
	while (Count > 0 && !PowerLocks.compare_exchange_weak(Count, Count - 1))
	{
	}
}

int PlatformPowerLockCount()
{
	return PowerLocks.load();
}

int PlatformPowerTick(int Type)
{
	if (Type < 0 || Type >= PowerTickTypes)
		return -1;
	PowerTicks[Type].fetch_add(1);
	return 0;
}

int PlatformPowerTickCount(int Type)
{
	return Type >= 0 && Type < PowerTickTypes ? PowerTicks[Type].load() : 0;
}

int PlatformGetSystemLanguage(int* Out)
{
	const char* Text = PlatformGetSetting("QOR_LANGUAGE");
	// Stands when the setting is absent or empty. A refused setting returns -1 and leaves Out
	// untouched.
	int Value = 1;
	if (Text && *Text && !PlatformNumberSetting("QOR_LANGUAGE", 0, 11, Value))
		return -1;
	if (Out)
		*Out = Value;
	return 0;
}
