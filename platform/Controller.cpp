/*
 * Keeps the controller's state in separate atomics, so that setters and readers on different
 * threads need no lock. Each setter replaces a whole word; a read takes the latched pair or else
 * combines the live sources. A stick travels as one word, X in the low byte and Y in the next, so
 * its two axes cannot come from different stores.
 */
#include "platform/Controller.h"
#include "platform/Clock.h"

#include <atomic>

namespace
{
	constexpr uint32_t CentredStick = 0x8080;

	std::atomic<int> SamplingMode{0};
	std::atomic<uint32_t> HeldButtons{0};
	std::atomic<uint32_t> KeyboardButtons{0};
	std::atomic<uint32_t> Stick{CentredStick};
	std::atomic<uint32_t> WindowStick{CentredStick};
	// Bit 16 of the latched stick word marks a latch in force.
	constexpr uint32_t LatchOn = 0x10000;
	std::atomic<uint32_t> LatchedButtons{0};
	std::atomic<uint32_t> LatchedStick{0};
	std::atomic<uint64_t> LiveReads{0};
}

int PlatformCtrlSetSamplingMode(int Mode)
{
	return SamplingMode.exchange(Mode ? 1 : 0);
}

int PlatformCtrlPeekBufferPositive(FPadSample* Out, int Count)
{
	if (!Out || Count < 1)
		return -1;
	uint32_t Latched = LatchedStick.load();
	uint32_t S;
	if (Latched & LatchOn)
	{
		S = Latched & 0xFFFF;
		Out->Buttons = LatchedButtons.load();
	}
	else
	{
		uint32_t FromWindow = WindowStick.load();
		// A window stick at exactly (128, 128) counts as not deflected and gives way to Stick.
		S = FromWindow != CentredStick ? FromWindow : Stick.load();
		Out->Buttons = HeldButtons.load() | KeyboardButtons.load();
		LiveReads.fetch_add(1);
	}
	Out->TimeStamp = PlatformMicroseconds32();
	// In digital mode the stick reads centred.
	Out->StickX = SamplingMode.load() ? (uint8_t)(S & 0xFF) : 128;
	Out->StickY = SamplingMode.load() ? (uint8_t)(S >> 8) : 128;
	return 1;
}

uint64_t PlatformCtrlLiveReads()
{
	return LiveReads.load();
}

void PlatformCtrlSetButtons(uint32_t Buttons)
{
	HeldButtons.store(Buttons);
}

void PlatformCtrlSetStick(uint8_t X, uint8_t Y)
{
	Stick.store((uint32_t)X | ((uint32_t)Y << 8));
}

void PlatformCtrlSetKeyboardButtons(uint32_t Buttons)
{
	KeyboardButtons.store(Buttons);
}

void PlatformCtrlSetWindowStick(uint8_t X, uint8_t Y)
{
	WindowStick.store((uint32_t)X | ((uint32_t)Y << 8));
}

void PlatformCtrlLatch(uint32_t Buttons, uint8_t X, uint8_t Y)
{
	LatchedButtons.store(Buttons);
	// Stored after the buttons: a read that sees this flag finds buttons at least as new as this
	// latch's.
	LatchedStick.store(LatchOn | (uint32_t)X | ((uint32_t)Y << 8));
}

void PlatformCtrlUnlatch()
{
	LatchedStick.store(0);
}
