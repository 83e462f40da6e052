#include "launch/MenuReport.h"
#include "frontend/menu/MenuManager.h"
#include "frontend/pages/MenuPage.h"
#include "frontend/pages/MenuPageRegistry.h"
#include "core/containers/CString.h"
#include "ui/base/NameHash.h"
#include "ui/document/Page.h"
#include "ui/document/PageStack.h"
#include "ui/document/Runtime.h"

const char* MenuPageName(DWORD Id)
{
	for (const FMenuPageId& Row : MenuPageIds)
		if (Row.Name && NameHash(Row.Name) == Id)
			return Row.Name;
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
		// The top screen's own message, by its key.
		const FMenuPage* Top = GMenuManager->GetTopPageObject();
		if (const TCHAR* Message = Top ? Top->ShownMessage() : nullptr)
		{
			TCHAR Part[48];
			FormatToBufferSized(Part, sizeof(Part), ", message %.32s", Message);
			StrCatBounded(Out, Part, OutSize);
		}
	}
}
