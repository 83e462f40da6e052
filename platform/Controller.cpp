#include "platform/Controller.h"
#include "platform/Clock.h"

#include <atomic>

namespace
{
	std::atomic<int> SamplingMode{0};
	std::atomic<uint32_t> HeldButtons{0};
	std::atomic<uint32_t> KeyboardButtons{0};
	std::atomic<uint32_t> Stick{0x8080};
}

int PlatformCtrlSetSamplingMode(int Mode)
{
	return SamplingMode.exchange(Mode ? 1 : 0);
}

int PlatformCtrlPeekBufferPositive(FPadSample* Out, int Count)
{
	if (!Out || Count < 1)
		return -1;
	uint32_t S = Stick.load();
	Out->TimeStamp = PlatformMicroseconds32();
	Out->Buttons = HeldButtons.load() | KeyboardButtons.load();
	// In digital mode the stick reads centred.
	Out->StickX = SamplingMode.load() ? (uint8_t)(S & 0xFF) : 128;
	Out->StickY = SamplingMode.load() ? (uint8_t)(S >> 8) : 128;
	return 1;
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
