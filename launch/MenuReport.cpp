/*
 * Turns live menu state into short text by reading the runtime's page stack, the menu manager and
 * the ad hoc session, changing none of them. DescribeMenus formats each piece in a local buffer
 * and appends it with a bounded concatenation, so Out must already hold terminated text.
 */
#include "launch/MenuReport.h"
#include "frontend/menu/MenuManager.h"
#include "frontend/pages/MenuPage.h"
#include "frontend/pages/MenuPageRegistry.h"
#include "frontend/pages/PageInstances.h"
#include "core/containers/CString.h"
#include "net/adhoc/AdhocSession.h"
#include "ui/base/NameHash.h"
#include "ui/document/Page.h"
#include "ui/document/PageStack.h"
#include "ui/document/Runtime.h"

#include <string>

const char* MenuPageName(DWORD Id)
{
	// Ids are matched by hashing each registered name on every call; rows without a name are
	// skipped, and the first match wins.
	for (const FMenuPageId& Row : MenuPageIds)
		if (Row.Name && NameHash(Row.Name) == Id)
			return Row.Name;
	return nullptr;
}

void DescribeTopMenuPage(TCHAR* Out, INT OutSize)
{
	if (!Out || OutSize < 1)
		return;
	// Emptied before the runtime check, so a caller without a runtime still gets a terminated
	// string.
	Out[0] = 0;
	OrvelRuntime* Runtime = GetRuntime();
	if (!Runtime)
		return;
	const OrvelPageStack& Stack = Runtime->PageStack;
	// The count is tested first, so an empty stack never leads to GetEntry(-1).
	if (Stack.GetEntryCount() < 1 || !Stack.GetEntry(Stack.GetEntryCount() - 1).Page)
		FormatToBufferSized(Out, OutSize, "none");
	else
	{
		const DWORD Id = Stack.GetEntry(Stack.GetEntryCount() - 1).Page->Id;
		if (const char* Name = MenuPageName(Id))
			FormatToBufferSized(Out, OutSize, "%s", Name);
		else
			FormatToBufferSized(Out, OutSize, "0x%08X", Id);
	}
}

void DescribeMenus(TCHAR* Out, INT OutSize)
{
	if (!GetRuntime() || !Out || OutSize < 1)
		return;
	TCHAR Top[40];
	DescribeTopMenuPage(Top, sizeof(Top));
	TCHAR Part[48];
	FormatToBufferSized(Part, sizeof(Part), "; menu %s", Top);
	StrCatBounded(Out, Part, OutSize);
	// The front end's live profile ("none" before one is loaded).
	if (GMenuManager)
	{
		TCHAR Profile[48];
		const char* Name = GMenuManager->Options.ProfileName;
		FormatToBufferSized(Profile, sizeof(Profile), ", profile %.15s", Name[0] ? Name : "none");
		StrCatBounded(Out, Profile, OutSize);
		// The message the top page shows (a box's question, a failure).
		const FMenuPage* Top = GMenuManager->GetTopPageObject();
		if (OrvelInstance* Message = Top ? Top->MessageInstance() : nullptr)
		{
			// One line: a break or a quote inside becomes a space.
			std::string Text = ShownNarrowText(Message);
			// Without the unsigned cast, bytes from 0x80 up would be negative where char is signed
			// and would be blanked as control characters.
			for (char& C : Text)
				if ((unsigned char)C < ' ' || C == '"')
					C = ' ';
			TCHAR Said[96];
			// At most 11 + 80 + 1 characters and the terminator, 93 in all, so the closing quote
			// fits in Said.
			FormatToBufferSized(Said, sizeof(Said), ", message \"%.80s\"", Text.c_str());
			StrCatBounded(Out, Said, OutSize);
		}
	}
	// What a hosting console advertises on the ad hoc lobby.
	const AdhocSession& Session = AdhocSession::Get();
	if (Session.IsHosting())
	{
		TCHAR Part[280];
		FormatToBufferSized(Part, sizeof(Part), ", advertising %s", Session.GetAdvertisedText());
		StrCatBounded(Out, Part, OutSize);
	}
}
