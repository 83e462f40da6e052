/*
 * Gives voices their shared defaults: only 16-bit PCM formats are accepted, the finished state
 * comes from the chain's last tool, and track volume and parameter calls do nothing unless a
 * derived voice overrides them.
 */
#include "sound/tumsa/tools/SndVoice.h"
#include "sound/tumsa/base/SndMemory.h"

void* CSoundVoice::operator new(size_t Size) noexcept
{
	return SndMalloc(Size);
}

void CSoundVoice::operator delete(void* Block) noexcept
{
	SndFree(Block);
}

INT CSoundVoice::IsFormatSupported(const SndFormat& F)
{
	return F.Kind == SND_KIND_PCM && F.Bits == 16 && (F.Channels == 1 || F.Channels == 2);
}

INT CSoundVoice::SetFormat(const SndFormat& F)
{
	if (!IsFormatSupported(F))
		return 0;
	Format = F;
	return 1;
}

INT CSoundVoice::IsFinished()
{
	TTool* Output = GetOutput();
	return Output ? Output->IsFinished() : 0;
}

void CSoundVoice::SetTrackVolume(SndFixed, SndFixed, INT, INT, INT)
{
}

void CSoundVoice::SetTrackParam(SndFixed, SndFixed, INT, INT, INT)
{
}
