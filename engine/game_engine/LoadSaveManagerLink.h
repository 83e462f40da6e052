#pragma once
#include "core/base/Types.h"

class UObject;
class UClass;
class UClient;
class FOutputDevice;

// The profile and save-game manager (ULoadSaveManager, in the front end)
// as the client reaches it. The client makes its manager from the class
// "ini:Engine.Engine.LoadSaveManager" names, which must derive from the
// manager class; the front end installs its own link with
// SetLoadSaveManagerLink when it registers that class. Until then there is
// no manager class, so a client keeps no manager.
class FLoadSaveManagerLink
{
public:
	virtual ~FLoadSaveManagerLink() = default;

	// The class every manager derives from (ULoadSaveManager), or null.
	virtual UClass* GetManagerClass() { return nullptr; }
	// The manager's initialisation with its client, once after it is made.
	virtual void InitManager(UObject* Manager, UClient* Client)
	{
		(void)Manager;
		(void)Client;
	}
	// The manager's commands: 1 when it took Cmd.
	virtual UBOOL ExecManager(UObject* Manager, const TCHAR* Cmd, FOutputDevice& Ar)
	{
		(void)Manager;
		(void)Cmd;
		(void)Ar;
		return 0;
	}
};

// The manager as the client reaches it; never null.
extern FLoadSaveManagerLink* LoadSaveManagerLink;
// Installs a link; null puts the do-nothing base back.
void SetLoadSaveManagerLink(FLoadSaveManagerLink* Link);
