#include "launch/MenuReport.h"
#include "frontend/menu/MenuManager.h"
#include "core/containers/CString.h"
#include "ui/base/NameHash.h"
#include "ui/document/Page.h"
#include "ui/document/PageStack.h"
#include "ui/document/Runtime.h"

namespace
{
	// The pages of the front end's page registry that have names (the
	// skirmish join page has only its id).
	const char* const MenuReportPages[] = {"P_MainMenu", "P_Story", "P_Skirmish", "P_Difficulty", "P_SkrCoopPause", "P_SkirmishMode", "P_Pause",
		"P_Completed", "P_Failed", "P_ChaptersB", "P_SkirmishMission", "P_SkirmishStart", "P_Options", "P_Game", "P_Audio", "P_Cheat",
		"P_CntFailed", "P_LOAD", "P_Controls", "P_SkrPause", "P_Profile", "P_CreateProfile", "Dialog", "P_MemoryCard", "P_Observe"};
}

const char* MenuPageName(DWORD Id)
{
	for (const char* Name : MenuReportPages)
		if (NameHash(Name) == Id)
			return Name;
	return nullptr;
}

void DescribeMenus(TCHAR* Out, INT OutSize)
{
	OrvelRuntime* Runtime = GetRuntime();
	if (!Runtime || !Out || OutSize < 1)
		return;
	const OrvelPageStack& Stack = Runtime->PageStack;
	TCHAR Part[48];
	if (Stack.GetEntryCount() < 1 || !Stack.GetEntry(Stack.GetEntryCount() - 1).Page)
		FormatToBufferSized(Part, sizeof(Part), "; menu none");
	else
	{
		const DWORD Id = Stack.GetEntry(Stack.GetEntryCount() - 1).Page->Id;
		if (const char* Name = MenuPageName(Id))
			FormatToBufferSized(Part, sizeof(Part), "; menu %s", Name);
		else
			FormatToBufferSized(Part, sizeof(Part), "; menu 0x%08X", Id);
	}
	StrCatBounded(Out, Part, OutSize);
	// The front end's live profile ("none" before one is loaded).
	if (GMenuManager)
	{
		TCHAR Profile[48];
		const char* Name = GMenuManager->Options.ProfileName;
		FormatToBufferSized(Profile, sizeof(Profile), ", profile %.15s", Name[0] ? Name : "none");
		StrCatBounded(Out, Profile, OutSize);
	}
}
