// The sample pages whose items wrap around: up from the first reaches the
// last and down from the last the first (the difficulty page skips its
// locked top item through this ring).
#include "devkit/menu/SampleMenus.h"
#include "devkit/menu/MenuDocumentWriter.h"

#include <cstring>

void LinkSampleItemRing(const char* PageName, std::vector<FMenuDocInstance*>& Items)
{
	if (!PageName || strcmp(PageName, "P_Difficulty") != 0 || Items.size() < 2)
		return;
	Items.front()->Neighbours[0] = Items.back()->Id;
	Items.back()->Neighbours[1] = Items.front()->Id;
}
