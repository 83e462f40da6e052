#include "sound/tumsa/data/SndFile.h"

INT SndFileRead(INT Descriptor, INT Size, void* Buffer)
{
	(void)Descriptor;
	(void)Size;
	(void)Buffer;
	return 0;
}
