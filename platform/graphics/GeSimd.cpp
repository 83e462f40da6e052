/*
 * Offers AVX2 only when the processor, asked once, has it and the switch, on at first, still
 * allows it.
 */
#include "platform/graphics/GeSimd.h"

#include <atomic>

namespace
{
	std::atomic<bool> Avx2Allowed{true};

	bool ProcessorHasAvx2()
	{
		static const bool Has = __builtin_cpu_supports("avx2");
		return Has;
	}
} // namespace

bool PlatformGeAvx2()
{
	return ProcessorHasAvx2() && Avx2Allowed.load(std::memory_order_relaxed);
}

void PlatformGeAllowAvx2(bool Allow)
{
	Avx2Allowed.store(Allow);
}
