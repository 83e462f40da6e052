/*
 * Declares the natives of the message class and of the message manager from script signature
 * texts. AddMessageScript runs both tables through Declare, the message's first, and the first
 * text that fails is logged and ends the work.
 */
#include "devkit/game/MessageScript.h"
#include "core/base/CoreGlobals.h"
#include "core/object/Class.h"
#include "devkit/game/JexAIScript.h"
#include "game/scripts/Messages.h"

namespace
{
	const TCHAR* const ManagerNatives[] = {
		"void DistributeMessages()",
		"void SendMessage(jexMessage Msg)",
		"void PostMessage(jexMessage Msg)",
		"void RemoveListener(Actor A)",
		"void AddListener(Actor A)",
		"int FindListener(Actor A)",
	};
	const TCHAR* const MessageNatives[] = {
		"bool ShouldBeDeliveredTo(Actor Listener)",
		"bool IsDupe(jexMessage Other)",
		"vector GetLocation()",
	};

	bool Declare(UClass* Class, const TCHAR* const* Texts, INT Count)
	{
		for (INT i = 0; i < Count; i++)
			if (!DeclareGameNative(Class, Texts[i]))
			{
				GlobalWarn->Logf("The message native %s.%s does not declare", Class->GetName(), Texts[i]);
				return false;
			}
		return true;
	}
}

bool AddMessageScript()
{
	// The counts come from the arrays themselves, so a new signature needs only its table row; the
	// && leaves the manager untouched when a message native fails.
	return Declare(UjexMessage::GetClassObject(), MessageNatives, (INT)(sizeof(MessageNatives) / sizeof(MessageNatives[0]))) &&
		Declare(AjexMessageManager::GetClassObject(), ManagerNatives, (INT)(sizeof(ManagerNatives) / sizeof(ManagerNatives[0])));
}
