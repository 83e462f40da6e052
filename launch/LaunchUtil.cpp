/*
 * Thin wrappers over platform and engine services; the two movie functions share GlobalAllocator,
 * so a block must be freed while the allocator that made it is current.
 */
#include "launch/LaunchUtil.h"
#include "core/files/DevicePaths.h"
#include "core/config/Localize.h"
#include "core/base/Memory.h"
#include "platform/SystemEvents.h"

INT GetSystemLanguage()
{
	int Value = 0;
	INT Language = LANG_English;
	if (PlatformGetSystemLanguage(&Value) == 0 && (Value == LANG_French || Value == LANG_Spanish))
		Language = Value;
	GameLanguage = Language;
	return Language;
}

INT GetDataSourceDevice()
{
	return GetDataRoot();
}

FLOAT NormalizeStickAxis(INT Raw)
{
	// Only the low byte counts: 0x1C0 reads as 192 and gives 64 / 128 = 0.5.
	return (FLOAT)((Raw & 0xFF) - 128) * (1.f / 128.f);
}

void* MovieKitAlloc(DWORD Size)
{
	return GlobalAllocator ? GlobalAllocator->Malloc(Size, "") : nullptr;
}

void MovieKitFree(void* Block)
{
	if (Block && GlobalAllocator)
		GlobalAllocator->Free(Block);
}
