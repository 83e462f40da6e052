// The sample pages whose item links differ from the plain order: the
// difficulty page's items wrap around (up from the first reaches the last
// and down from the last the first, so the page skips its locked top item
// through this ring), and on the mission complete page the skirmish's
// enemies line stands apart from the story's CONTINUE and QUIT lines (the
// story hides it, and Down from QUIT must not reach it).
#include "devkit/menu/SampleMenus.h"
#include "devkit/menu/MenuDocumentWriter.h"

#include <cstring>

void LinkSampleItemRing(const char* PageName, std::vector<FMenuDocInstance*>& Items)
{
	if (!PageName || Items.size() < 2)
		return;
	if (strcmp(PageName, "P_Difficulty") == 0)
	{
		Items.front()->Neighbours[0] = Items.back()->Id;
		Items.back()->Neighbours[1] = Items.front()->Id;
	}
	else if (strcmp(PageName, "P_Completed") == 0 && Items.size() == 3)
	{
		Items[1]->Neighbours[1] = 0;
		Items[2]->Neighbours[0] = 0;
	}
}
