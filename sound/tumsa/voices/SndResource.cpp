#include "sound/tumsa/voices/SndResource.h"

INT GetResourceChannelCount(const SndResource* Resource)
{
	if (!Resource)
		return 0;
	switch (Resource->Type)
	{
	case SND_RESOURCE_SAMPLE:
		return Resource->Sample.Channels;
	case SND_RESOURCE_MULTITRACK:
		return Resource->MultiTrack.Channels;
	case SND_RESOURCE_FORMAT_BLOCK:
		return Resource->FormatBlock.Channels;
	default:
		return 0;
	}
}
