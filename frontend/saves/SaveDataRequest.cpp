#include "frontend/saves/SaveDataRequest.h"

namespace
{
	FSaveDataRequest NoSaveData;
}

// Kept out of the memory image (it points at code); the launcher installs
// its request again after an image.
FSaveDataRequest* SaveDataRequest = &NoSaveData;

void SetSaveDataRequest(FSaveDataRequest* Request)
{
	SaveDataRequest = Request ? Request : &NoSaveData;
}
