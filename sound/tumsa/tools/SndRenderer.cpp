/*
 * Supplies the renderer's defaults: sound-memory allocation, a latency of zero, and an Initialize
 * that leaves the stored output format alone when it refuses a new one.
 */
#include "sound/tumsa/tools/SndRenderer.h"
#include "sound/tumsa/base/SndMemory.h"

void* TRenderer::operator new(size_t Size) noexcept
{
	return SndMalloc(Size);
}

void TRenderer::operator delete(void* Block) noexcept
{
	SndFree(Block);
}

SndFixed TRenderer::GetLatencyTime()
{
	return 0;
}

SndFixed TRenderer::GetLatency()
{
	return GetLatencyTime();
}

INT TRenderer::Initialize(const SndFormat& F)
{
	if (F.Kind == 0 || F.Bits != 16 || (F.Channels != 1 && F.Channels != 2))
		return 0;
	OutputFormat = F;
	return 1;
}
