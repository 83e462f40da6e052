#include "frontend/ProfileStoreLink.h"

namespace
{
	FProfileStoreLink NoProfileStore;
}

// Kept out of the memory image (it points at code).
FProfileStoreLink* ProfileStoreLink = &NoProfileStore;

void SetProfileStoreLink(FProfileStoreLink* Link)
{
	ProfileStoreLink = Link ? Link : &NoProfileStore;
}
