/*
 * Gives the skirmish pages null-checked access to the mission list and the menu music, and turns
 * mode, skill and mission numbers into text keys, a briefing and a picture. The state itself stays
 * in GMissionList and GMenuManager, so a value set by one page is read back by the next. Without
 * the mission list the setters do nothing and the getter returns 0.
 */
#include "frontend/pages/SkirmishFlow.h"
#include "frontend/menu/MenuManager.h"
#include "frontend/pages/MenuPage.h"
#include "frontend/pages/PageInstances.h"
#include "core/containers/String.h"
#include "game/rules/MissionList.h"
#include "platform/ImageSection.h"
#include "ui/base/NameHash.h"
#include "ui/document/Project.h"
#include "ui/element/ElementKind.h"
#include "ui/element/ImageElement.h"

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

const char* SkirmishModeKey(INT Mode)
{
	static const char* const Keys[] = {"MODE_OBJECTIVE", "MODE_TIME", "MODE_DEFENSE", "MODE_TOUR"};
	// The range test guards the array: 3 gives "MODE_TOUR", while 4 or -1 gives null, so callers
	// reduce a running counter before passing it.
	return Mode >= 0 && Mode <= 3 ? Keys[Mode] : nullptr;
}

const char* SkirmishSkillKey(INT Skill)
{
	static const char* const Keys[] = {"SKILL_EASY", "SKILL_NORMAL", "SKILL_DEFFICULT", "SKILL_AUTHENTIC"};
	return Skill >= 0 && Skill <= 3 ? Keys[Skill] : nullptr;
}

void ShowSkirmishBriefing(OrvelInstance* Briefing, OrvelInstance* Picture, INT Index, INT Mode)
{
	if (!GMissionList)
		return;
	const FMissionList& Missions = *GMissionList;
	FString Text;
	if (Mode >= 1 && Mode <= 3)
		Missions.GetSkirmishModeBriefing(Text, Mode);
	else
		Missions.GetBriefing(Text, Index, MK_NetSkirmish);
	SetInstanceNarrowText(Briefing, *Text);

	FString Image;
	Missions.GetImage(Image, Index, MK_SoloSkirmish);
	OrvelElement* Element = GetInstanceElement(Picture);
	OrvelProject* Document = GMenuManager ? GMenuManager->FindDocument("QOR_Menu.mgb") : nullptr;
	// The static_cast is unchecked, so the element's kind has to be tested first. If the element
	// or the document is missing, the picture stays as it was.
	if (Element && Element->GetKind() == ORVEL_KIND_IMAGE && Document)
		static_cast<OrvelImageElement*>(Element)->Image = Document->FindResource(NameHash(*Image));
}
