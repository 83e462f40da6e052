/*
 * Checks a description before its offsets are used, and answers questions about a loaded sample.
 * The resource queries go through SampleOf, so the sample fields are read only when the type says
 * they are there.
 */
#include "sound/tumsa/renderer/SndSampleDescription.h"
#include "sound/tumsa/voices/SndResource.h"

#include <climits>

bool SndSampleRecordFits(const SndSampleRecord& R, DWORD Size)
{
	if (R.Rate <= 0 || R.Rate > 192000 || R.Channels < 1 || R.Channels > 2)
		return false;
	if (!R.SoftwareMixing && R.Size < (DWORD)SND_HW_SAMPLE_HEADER + 16)
		return false;
	// Offset is tested first so that the subtraction cannot wrap; adding Offset and Size instead
	// could overflow. In 1000 bytes, an offset of 900 leaves room for 100.
	return R.Offset <= Size && R.Size <= Size - R.Offset;
}

namespace
{
	const SndSampleResource* SampleOf(const SndResource* Resource)
	{
		return Resource && Resource->Type == SND_RESOURCE_SAMPLE ? &Resource->Sample : nullptr;
	}
}

SndFixed SND_fn_lGetSampleDuration(const SndResource* Resource)
{
	const SndSampleResource* S = SampleOf(Resource);
	if (!S || S->Rate <= 0)
		return 0;
	const uint64_t Count = S->Coding == 1 ? (uint64_t)(DWORD)S->FrameCount
										  : (S->DataSize > (DWORD)SND_HW_SAMPLE_HEADER ? S->DataSize - SND_HW_SAMPLE_HEADER : 0);
	// 64 bits are needed, since 65536 frames already overflow 32 once scaled. 22050 frames at
	// 44100 Hz give 32768, half a second; durations past INT_MAX are held there.
	const uint64_t Fixed = Count * 65536u / (uint64_t)(DWORD)S->Rate;
	return Fixed > (uint64_t)INT_MAX ? INT_MAX : (SndFixed)Fixed;
}

void SND_fn_vGetSampleFormat(const SndResource* Resource, INT* Out)
{
	if (!Out)
		return;
	const SndSampleResource* S = SampleOf(Resource);
	Out[0] = S ? S->Bits : 0;
	Out[1] = S ? S->Channels : 0;
	Out[2] = S ? S->Rate : 0;
}

INT SND_fn_lGetSampleChannels(const SndResource* Resource)
{
	const SndSampleResource* S = SampleOf(Resource);
	return S ? S->Channels : 0;
}

INT SND_fn_bIsSampleToolManaged(const SndResource* Resource)
{
	const SndSampleResource* S = SampleOf(Resource);
	return S && S->SoftwareMixing ? 1 : 0;
}

INT SND_fn_bIsSampleStreamed(const SndResource* Resource)
{
	const SndSampleResource* S = SampleOf(Resource);
	return S && S->Streamed ? 1 : 0;
}

INT SND_fn_bIsRecordStreamed(const SndSampleRecord* Record)
{
	return Record && Record->Streamed ? 1 : 0;
}

INT SND_fn_lGetVoicesPerSample(INT)
{
	return 1;
}
