#include "frontend/pages/SkirmishFlow.h"
#include "frontend/menu/MenuManager.h"
#include "game/rules/MissionList.h"
#include "platform/ImageSection.h"

ENGINE_IMAGE_DATA BYTE GSleepDuringConnect = 0;

INT SkirmishReturnPage()
{
	return GMissionList ? GMissionList->QTP : 0;
}

void SetSkirmishReturnPage(INT Page)
{
	if (GMissionList)
		GMissionList->QTP = Page;
}

void SetSkirmishKind(INT Kind)
{
	if (GMissionList)
		GMissionList->SetKind(Kind);
}

void SetSkirmishRole(INT Role)
{
	if (GMissionList)
		GMissionList->SetSessionRole(Role);
}

void StopSkirmishMusic()
{
	if (GMenuManager)
	{
		GMenuManager->StopMusic("menu_online");
		GMenuManager->StopMusic("menu");
	}
}
